#pragma once
// FileWidget: the card the main window shows for one recording or for the live-recording slot: a header (name,
// kit picker, DoA / Ambisonics / Transcription, Section picker, Record and Export or Duplicate and Swap, + Add
// Track, close) over the echo-reference pane and the track panes. The card decides nothing about recordings,
// kits or tracks: every user action leaves it as a signal whose first argument is the card's current
// `file_path`; the main window drives it through its setters. Programmatic changes of its pickers emit
// nothing. Its kind (loaded recording or live slot) is fixed at construction; the buttons the other kind has
// are null members and every setter touching them does nothing there.
// Ownership: child widgets and panes are owned by the card (Qt parent-child). GUI thread only.
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kvr::kit_registry {
class Registry;
}
namespace kvr::views {
class CascadingComboBox;
class EchoReferencePane;
class PlotPane;
class TrackPane;
class NoWheelComboBox;
}  // namespace kvr::views

namespace kvr::gui {

// What a card asks about kits. Empty members take their defaults.
struct FileCardKits {
    // Names, families, versions and groups of kit labels; null: the process-wide registry.
    const kit_registry::Registry* registry = nullptr;
    // A kit's photo; empty: the shipped photo found under the kit's asset keys (`kit_image_path`).
    std::function<std::optional<std::filesystem::path>(const std::string& label)> image_path;
    // Whether only the development channel lists the kit; empty: false for every label (until the gating
    // rules are built).
    std::function<bool(const std::string& label)> is_dev_only;
    // Whether the kit drives the DoA camera; empty: the registry's DoA camera block of the kit.
    std::function<bool(const std::string& label)> has_doa_camera;
};

class FileWidget : public QFrame {
    Q_OBJECT
public:
    // `sample_rates_hz` none or empty: 16000, 32000, 48000. `tooltip` none or empty: `file_path` (loaded
    // recordings only; the live slot's name has no tooltip). `parent`: the widget whose layout the card goes
    // into, so that its widgets take the window's style sheet as they are made, not all again when placed.
    FileWidget(const QString& file_path, const QString& basename, const QStringList& hardware_labels,
               const std::optional<std::vector<int>>& sample_rates_hz = std::nullopt, bool is_recorder = false,
               const std::optional<QString>& tooltip = std::nullopt, FileCardKits kits = {}, QWidget* parent = nullptr);

    // The card's registry key; replaced when the recording behind the card is swapped.
    QString file_path;

    // ---- Live-slot controls and setters
    void apply_record_btn_style(const QString& state);
    // "recording", "recorded", "idle" or any other text; true is "recording", false "recorded".
    void set_recorder_state(const QString& state);
    void set_recorder_state(bool recording) {
        set_recorder_state(QString::fromLatin1(recording ? "recording" : "recorded"));
    }
    void set_recorder_state(const char* state) { set_recorder_state(QString::fromUtf8(state)); }
    void enable_recorder_export(bool enabled);
    // Record enabled, or disabled with `why` as its tooltip (a disabled button shows no status tip).
    void set_record_enabled(bool enabled, const QString& why = QString());
    void set_add_track_enabled(bool enabled);
    void set_basename(const QString& basename);
    void set_source_path(const QString& path);
    void set_recording_actions_enabled(bool enabled);
    // While the shipped kits are being prepared (their module built for this computer at a first start), a loaded
    // recording's card shows its recording and says that its kits are being prepared: its kit list, its Add Track,
    // Duplicate and Swap wait for them (each asks for the kits).
    void set_kits_pending(bool pending);
    bool kits_pending() const { return kits_pending_; }
    void refresh_export_btn_text();
    void set_doa_button_visible(bool visible);
    void set_ambisonics_button_visible(bool visible);
    void set_ambisonics_enabled(bool enabled);
    void set_transcription_button_visible(bool visible);

    // ---- Track list and sections
    // `color` none: the next colour of the rotation.
    views::TrackPane* add_proc_pane(const std::optional<QString>& color = std::nullopt);
    // Takes the pane out (deleted when the event loop runs again); false when the card has no such pane.
    bool remove_proc_pane(int proc_id);
    void refresh_remove_btn_states();
    QList<views::TrackPane*> processor_panes() const;
    // The echo-reference pane when it would show with the card, then the track panes.
    QList<views::PlotPane*> display_panes() const;
    // Empty `names`: hides the Section picker; else fills it, `default_idx` clamped into range. Emits nothing.
    void set_sections(const QStringList& names, int default_idx);

    // ---- Kit picker
    void apply_kit_dev_flags();
    void apply_kit_icons();
    void apply_vantrel_variant_tags();
    // The current row's kit label; "" when the picker has no rows.
    QString selected_hardware() const;
    // Not blocked: a change of the current text fires hardware_changed. False (nothing changes) when unlisted.
    bool set_selected_hardware(const QString& label);
    // Refills the rows, greys those whose flag is false, keeps the previous kit where it still fits. Silent.
    void set_hardware_options(const QStringList& labels,
                              const std::optional<std::vector<bool>>& enabled = std::nullopt);
    // A label pins the picker (current row made that label's, silently, when listed); none releases the pin.
    void set_hardware_locked(const std::optional<QString>& locked_label);
    void refresh_hw_combo_enabled();
    void reconcile_hw_recording_lock(bool is_recording);
    void refresh_kit_actions_enabled();

    // ---- Members, in construction order
    std::vector<int> sample_rates_hz_;
    std::vector<views::TrackPane*> proc_panes_;
    int color_idx_ = 0;
    const bool is_recorder_;
    QLabel* name_label_ = nullptr;
    QLabel* section_label_ = nullptr;                  // null on the live slot
    views::NoWheelComboBox* section_combo_ = nullptr;  // null on the live slot
    QLabel* hw_label_ = nullptr;
    views::CascadingComboBox* hardware_combo = nullptr;
    bool hw_recording_lock_ = false;
    bool hw_force_lock_ = false;
    bool recording_lock_ = false;
    bool kits_pending_ = false;
    bool recording_actions_enabled_ = true;
    bool add_track_enabled_ = true;
    QLabel* kits_pending_label_ = nullptr;  // shown while the kits are being prepared; null on the live slot
    QPushButton* doa_btn = nullptr;
    QPushButton* ambisonics_btn = nullptr;
    QPushButton* transcription_btn = nullptr;
    QPushButton* record_btn = nullptr;           // live slot only
    QPushButton* recorder_export_btn = nullptr;  // live slot only
    QPushButton* duplicate_btn = nullptr;        // loaded recordings only
    QPushButton* swap_btn = nullptr;             // loaded recordings only
    QPushButton* add_track_btn_ = nullptr;
    QPushButton* remove_file_btn_ = nullptr;
    QVBoxLayout* procs_layout_ = nullptr;
    views::EchoReferencePane* echo_ref_pane = nullptr;
    // The live slot's state; unset (empty) on a loaded recording's card.
    QString record_state_;

Q_SIGNALS:
    void hardware_changed(const QString& file_path, const QString& label);
    void remove_requested(const QString& file_path);
    void add_processor_clicked(const QString& file_path);
    void record_clicked(const QString& file_path);
    void export_wav_clicked(const QString& file_path);
    void doa_clicked(const QString& file_path);
    void ambisonics_clicked(const QString& file_path);
    void transcription_clicked(const QString& file_path);
    void section_changed(const QString& file_path, int index);
    void duplicate_requested(const QString& file_path);
    void swap_requested(const QString& file_path);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _retranslate_ui();
    void _build_header(QHBoxLayout* header, const QStringList& hardware_labels);
    QPushButton* _make_plain_button(const QString& text, void (FileWidget::*signal)(const QString&));
    const kit_registry::Registry& _registry() const;

    FileCardKits kits_;
};

}  // namespace kvr::gui
