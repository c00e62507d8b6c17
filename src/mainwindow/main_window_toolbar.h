#pragma once
// The main window's toolbar row as main_window_toolbar.cpp builds it: the controls of `host`, mounted in the
// locked toolbar `row`, made once by `_build_ui` and owned by the window through their Qt parents. GUI thread.

class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;
class QWidget;

namespace kvr::views {
class CascadingComboBox;
class NoWheelComboBox;
}  // namespace kvr::views

namespace kvr::gui {

// `chipset_combo` and `chipset_label` are null when no benchmark platform is known.
struct ToolbarWidgets {
    QWidget* host = nullptr;  // the toolbar row's controls, mounted in `row`
    QToolBar* row = nullptr;
    QPushButton* add_recorder_btn = nullptr;
    QPushButton* spec_btn = nullptr;  // checkable: spectrogram view
    QLabel* chipset_label = nullptr;
    views::NoWheelComboBox* chipset_combo = nullptr;  // rows: friendly label, data: platform id
    QLabel* input_label = nullptr;
    QLabel* input_status_label = nullptr;
    QLabel* input_fallback_label = nullptr;
    views::CascadingComboBox* input_device_combo = nullptr;
    QLabel* output_label = nullptr;
    QComboBox* device_combo = nullptr;
    QLabel* device_warn = nullptr;
    QLabel* aec_output_label = nullptr;
    QComboBox* aec_device_combo = nullptr;
};

}  // namespace kvr::gui
