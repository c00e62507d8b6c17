#pragma once
// The pre-flight form of a live take: input device, hardware kit and maximum duration. It checks nothing
// itself; the opener runs it and reads the three choices after acceptance. GUI thread only.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QSpinBox;
class QPushButton;

namespace kvr::views {

class NoWheelComboBox;

struct InputDeviceChoice {
    int index = 0;  // the audio backend's device index
    QString name;
    int max_input_channels = 0;
};

class RecordingDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int DEFAULT_MAX_SEC = 300;

    RecordingDialog(std::vector<InputDeviceChoice> input_devices, const QStringList& hardware_labels,
                    const std::optional<QString>& default_hardware = std::nullopt, QWidget* parent = nullptr);

    // The chosen device's index; -1 when there is no input device (Start is then disabled).
    int selected_device_index() const;
    // The chosen row's text as shown, "  (N ch)" included.
    QString selected_device_name() const;
    // The chosen label; empty when no label was given.
    QString selected_hardware_label() const;
    // Seconds, within 5 to 3600.
    int max_duration_sec() const;

    std::vector<InputDeviceChoice> input_devices_;
    NoWheelComboBox* device_combo = nullptr;
    NoWheelComboBox* hw_combo = nullptr;
    QSpinBox* dur_spin = nullptr;
    QPushButton* start_btn_ = nullptr;
};

}  // namespace kvr::views
