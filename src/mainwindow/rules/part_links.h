#pragma once
// What the main window's parts ask of one another and of the window: one small interface per part, holding only
// what its siblings read or ask of it, and the window's own objects the parts use. The shell fills a PartLinks
// once it has built every part and its widgets, and hands it to each part; a part never sees the window's class
// nor a sibling's. GUI thread only; everything here is borrowed from the window and outlives the parts.
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/records/loaded_file.h"
#include "mainwindow/records/undo_history.h"
#include "mainwindow/render/display_scale.h"
#include "mainwindow/render/render_cache.h"
#include "mainwindow/rules/kit_gating.h"
#include "mainwindow/rules/plugin_pane_config.h"
#include "mainwindow/rules/track_export.h"
#include "pipeline/source_stream.h"
#include "samples/sample_library.h"

class QAction;
class QIcon;
class QComboBox;
class QMenu;
class QShortcut;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace kvr::audio {
class AudioPlayer;
class InputBroker;
class LiveMonitor;
}  // namespace kvr::audio
namespace kvr::views {
class TrackPane;
struct PlotAudio;
}  // namespace kvr::views

namespace kvr::gui {

class FileWidget;
class MonitorFeed;

// A device found by a search: its index (none for a miss) and its name as the backend reports it.
struct DeviceChoice {
    std::optional<int> index;
    std::string name;
    bool operator==(const DeviceChoice&) const = default;
};

// The selected capture device, as the live recorder and the kit gating read it.
struct SelectedCaptureDevice {
    std::optional<int> index;  // none: no usable device (the no-device state)
    std::string name;          // the picker row's full text
    int channels = 12;
    bool is_torvu = true;
    int rate = 48000;
    bool fallback = false;  // captured through the shared-mode twin
    bool operator==(const SelectedCaptureDevice&) const = default;
};

// The files part: what is open and the card of a path.
class OpenFiles {
public:
    virtual ~OpenFiles() = default;
    // Registry key -> record; the cards in display order; the first card with that key, or null.
    virtual const std::map<std::string, LoadedFilePtr>& files() const = 0;
    virtual const std::vector<FileWidget*>& cards() const = 0;
    virtual FileWidget* file_widget_for(const std::string& file_path) const = 0;
    // The record under `key`, or null.
    LoadedFilePtr record_of(const std::string& key) const {
        const auto found = files().find(key);
        return found == files().end() ? nullptr : found->second;
    }
    virtual void restretch_files() = 0;
    virtual void handle_drop(const QStringList& paths, bool initial_load = false,
                             const std::optional<QString>& hw_hint = std::nullopt) = 0;
    virtual FileWidget* create_file_widget(const std::string& path, const LoadedFilePtr& lf, bool initial_load = false,
                                           bool is_recorder = false,
                                           const std::optional<QString>& hw_hint = std::nullopt,
                                           std::optional<int> index = std::nullopt) = 0;
    virtual void on_file_remove_requested(const std::string& file_path) = 0;
    // Registers `lf` under `key` (a live slot).
    virtual void register_record(const std::string& key, const LoadedFilePtr& lf) = 0;
    // The path itself when free, else "<path>#N"; the loading progress of a take fed by its capture.
    virtual std::string new_file_key(const std::string& path) const = 0;
    virtual void on_load_progress(const std::string& path, std::int64_t samples_so_far) = 0;
    // Appends an undo entry; the entries held.
    virtual void push_undo(UndoEntry entry) = 0;
    virtual std::size_t undo_depth() const = 0;
    // Monotonic seconds (the files part's clock seam).
    virtual double monotonic_now() const = 0;
    // Each track's last redraw (monotonic seconds) while its recording loads or its render lands; noting one;
    // forgetting a track's.
    virtual const std::map<int, double>& last_proc_redraw() const = 0;
    virtual void note_proc_redraw(int proc_id, double now) = 0;
    virtual void forget_proc_redraw(int proc_id) = 0;
};

// The tracks part, as the parts that find a track ask it: a track's pane and card, its time-axis links, its kit
// and sources, its settings and its lifecycle.
class TrackFinder {
public:
    virtual ~TrackFinder() = default;
    virtual std::pair<views::TrackPane*, FileWidget*> find_proc(int proc_id) const = 0;
    virtual std::optional<int> get_leader_proc_id() const = 0;
    virtual void update_x_links() = 0;
    // Track id -> the registry key its time axis was last fitted to: fitting one, forgetting one.
    virtual void fit_proc_xlimits(int proc_id, const std::string& key) = 0;
    virtual void forget_proc_xlimits(int proc_id) = 0;
    // A track's parameter configurations as they are now; storing them whole for a track (a restored one's).
    virtual TrackConfigs track_configs(int proc_id) const = 0;
    virtual void restore_track_configs(int proc_id, const TrackConfigs& configs) = 0;
    virtual KitGating gating() const = 0;
    virtual DeviceFacts device_facts() const = 0;
    virtual std::optional<std::string> pane_hw_id(views::TrackPane* pp, FileWidget* fw) const = 0;
    virtual int pane_output_sr(const std::optional<std::string>& hw_id, int input_sr,
                               views::TrackPane* pp = nullptr) const = 0;
    virtual bool pane_has_mode(int proc_id) const = 0;
    virtual bool fw_has_mode(FileWidget* fw) const = 0;
    virtual processors::SourceFactory lookup_factory(int proc_id, const std::string& source_label) const = 0;
    virtual bool is_raw_source(int proc_id) = 0;
    virtual void refresh_proc(int proc_id) = 0;
    virtual void refresh_metrics(views::TrackPane* pp) = 0;
    virtual void sync_hw_for_file(const std::string& file_path) = 0;
    virtual void rebuild_source_list_for_proc(int proc_id) = 0;
    virtual views::TrackPane* add_processor_pane(FileWidget* card,
                                                 const std::optional<QString>& color = std::nullopt) = 0;
    virtual void apply_saved_sample_rate(views::TrackPane* pane, std::optional<int> sample_rate) = 0;
    virtual std::vector<std::string> hw_labels_for() = 0;
    // The settings line of a track; its output as the export and the Transcription window read it.
    virtual std::string settings_summary(views::TrackPane* pp) = 0;
    virtual PaneAudio pane_audio_for(int proc_id) = 0;
    virtual void apply_recorder_config_for_family(FileWidget* card, const std::string& family) = 0;
    virtual std::vector<nlohmann::ordered_json> default_panes_for_family(const std::string& family) = 0;
    // A card's kit change and "+ Add Track".
    virtual void on_file_hw_changed(const std::string& file_path) = 0;
    virtual void on_add_processor_clicked(const std::string& file_path) = 0;
    virtual void refresh_doa_button(FileWidget* card) = 0;
    virtual bool loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) = 0;
    // A track whose card goes or is swapped: its time-axis fit and playback, and (`closing`) its buffer, Mode
    // rows and parameters.
    virtual void forget_track(views::TrackPane* pane, bool closing) = 0;
};

// The tracks part, as the parts that start, stop or read renders ask it: the buffers tracks show and the render
// jobs and cache entries behind them.
class RenderControl {
public:
    virtual ~RenderControl() = default;
    // What the track shows and plays (its buffer and the gain that buffer is read through), or nothing.
    virtual ShownAudio shown_buffer(int proc_id) const = 0;
    virtual std::optional<views::PlotAudio> raw_buffer_for(int proc_id) = 0;
    virtual void set_proc_audio(int proc_id, views::TrackPane* pane, const views::PlotAudio& buffer, int sample_rate,
                                std::optional<std::int64_t> valid_end) = 0;
    // The running renders `which` picks cancelled, with their partial buffers; the cache entries it picks.
    virtual void cancel_renders(const std::function<bool(const ProcCacheKey&)>& which) = 0;
    virtual void proc_cache_drop_by(const std::function<bool(const ProcCacheKey&)>& predicate) = 0;
    // The finished renders of the recording under `from` filed again under `to` (a duplicated card).
    virtual void copy_renders(const std::string& from, const std::string& to) = 0;
    // Some render job runs; every render, finished or partial, dropped (the plugins changed).
    virtual bool renders_running() const = 0;
    virtual void drop_all_renders() = 0;
    // Every render of the recording under `key` dropped: its cache entries, its jobs and their partial buffers.
    virtual void forget_recording_renders(const std::string& key) = 0;
    // Defers the renders of new tracks while the returned guard lives.
    virtual std::shared_ptr<void> defer_renders() = 0;
};

// The tracks part, as the parts that play or monitor ask it: the played track and the track the live monitor
// feeds.
class TrackPlayback {
public:
    virtual ~TrackPlayback() = default;
    // The track the player plays. Starting one makes it the played track with no resume pending; clearing the
    // resume leaves the player paused when the pending render lands.
    virtual std::optional<int> active_proc() const = 0;
    virtual void start_playing(int proc_id) = 0;
    virtual void clear_resume_after_render() = 0;
    // The track whose output the live monitor plays (none: no track); without a feed, nothing happens.
    virtual void set_monitored(std::optional<int> proc_id) = 0;
};

// The live-recording part: the slot that records, its echo pane and the monitored track.
class LiveSlot {
public:
    virtual ~LiveSlot() = default;
    virtual const std::optional<std::string>& recording_path() const = 0;
    virtual void clear_recording_path() = 0;
    // The track monitored live.
    virtual const std::optional<int>& monitored_proc() const = 0;
    // Stops the live monitor of a track that goes.
    virtual void forget_monitored(int proc_id) = 0;
    // Seconds of the play-from-here lock line.
    virtual const std::optional<double>& lock_time() const = 0;
    virtual void toggle_play_pause() = 0;
    virtual void fail_unplayed_echo_cal(const std::string& path, LoadedFile& lf) = 0;
    virtual void stop_echo_ref_playback(const std::string& file_path) = 0;
    virtual void resume_mic_monitor_after_recording() = 0;
    virtual void refresh_echo_ref_pane(FileWidget* card) = 0;
    virtual void update_monitor_btn_enabled_states() = 0;
    virtual void restart_mic_monitor_if_active(int proc_id) = 0;
    virtual void update_add_recorder_btn_state() = 0;
    virtual bool mic_monitor_running() const = 0;
    virtual void reassert_live_initial_range(const std::string& path) = 0;
    virtual void on_proc_clicked(int proc_id, double time_seconds) = 0;
    virtual void on_proc_double_clicked(int proc_id, double seconds) = 0;
    virtual void on_proc_monitor_toggled(int proc_id, bool enabled) = 0;
    virtual void apply_monitor_visibility() = 0;
    // A card's Echo Reference track: its Load, sample menu, Clear and click.
    virtual void on_echo_ref_load_clicked(const std::string& file_path) = 0;
    virtual void populate_aec_sample_menu(const std::string& file_path) = 0;
    virtual void on_echo_ref_clear_clicked(const std::string& file_path) = 0;
    virtual void on_echo_ref_pane_clicked(const std::string& file_path, double seconds) = 0;
};

// The device part: the capture device and the AEC output.
class CaptureDevices {
public:
    virtual ~CaptureDevices() = default;
    virtual SelectedCaptureDevice selected_capture_device() const = 0;
    virtual std::optional<int> aec_output_device() const = 0;
    virtual bool slot_live_audiodev(std::optional<bool> take_capture_is_torvu) const = 0;
    // Live slots route through a generic audio device.
    virtual bool live_audiodev() const = 0;
    virtual void refresh_aec_output_visible() = 0;
    virtual void update_input_status_widget() = 0;
    // The searches a DoA window's capture uses, the host API its kit names, and a rescan of the devices.
    virtual DeviceChoice find_kelvarinth_raw_wkm() = 0;
    virtual DeviceChoice find_doa_capture_device(const std::optional<std::string>& hint, int want_channels) const = 0;
    virtual void set_doa_audio_host_api(std::string api) = 0;
    virtual void rescan_audio_devices() = 0;
    // The Input picker's selected device index.
    virtual std::optional<int> input_device_index() const = 0;
};

// The companion windows part: what closing, loading and the tracks ask of DoA and Transcription windows.
class Companions {
public:
    virtual ~Companions() = default;
    // A card's DoA, Ambisonics and Transcription buttons.
    virtual void on_doa_clicked(const std::string& file_path) = 0;
    virtual void on_ambisonics_clicked(const std::string& file_path) = 0;
    virtual void on_transcription_clicked(const std::string& file_path) = 0;
    virtual void discard_doa_video_capture(const std::string& path) = 0;
    virtual void finalize_doa_video_capture(const std::string& path) = 0;
    virtual void close_doa_window(const std::string& path) = 0;
    virtual void close_transcription_window(const std::string& path) = 0;
    virtual void resync_transcription_window(const std::string& path) = 0;
    virtual bool has_transcription_windows() const = 0;
    virtual bool transcription_button_applies(FileWidget* card) = 0;
    virtual void sync_doa_engine_spec(FileWidget* card, const std::string& kit_id) = 0;
    virtual void set_doa_take_audio_t0(const std::string& path, double t0) = 0;
    virtual void arm_doa_video_capture(const std::string& path, const std::shared_ptr<LoadedFile>& lf,
                                       int sample_rate) = 0;
    virtual void raise_doa_window(const std::string& path) = 0;
    virtual bool ambisonics_button_applies(FileWidget* card) = 0;
    virtual bool doa_button_applies(FileWidget* card) = 0;
    virtual void sync_live_doa_window(FileWidget* card) = 0;
    // The DoA take's video beside a raw export: (status suffix, error).
    virtual std::pair<std::string, std::optional<std::string>> export_doa_take(const std::string& path,
                                                                               const std::string& wav_path) = 0;
};

// The plugins part: plugins and calibrations dropped on the window, samples and their downloads.
class PluginServices {
public:
    virtual ~PluginServices() = default;
    virtual void load_plugin_paths(const QStringList& paths) = 0;
    virtual void load_ziz_paths(const QStringList& paths) = 0;
    virtual QIcon sample_download_icon() = 0;
    // The sample manifest as last read; the sample mirror's folder, none when absent.
    virtual const sample_library::Manifest& sample_manifest() const = 0;
    virtual std::optional<std::filesystem::path> samples_dir() const = 0;
    virtual void start_sample_download(std::vector<sample_library::RemoteSample> entries, std::function<void()> on_done,
                                       std::function<void()> on_fail = {},
                                       std::map<std::string, std::filesystem::path> sources = {}) = 0;
    virtual std::optional<std::string> kit_hint_for_sample(const std::string& stem) const = 0;
};

// The window's own objects the parts use.
struct WindowLinks {
    QWidget* window = nullptr;  // the parent of dialogs and the context of timers
    audio::AudioPlayer* player = nullptr;
    audio::LiveMonitor* live_monitor = nullptr;
    audio::InputBroker* input_broker = nullptr;
    QVBoxLayout* card_layout = nullptr;    // the card area's column
    QStackedWidget* card_stack = nullptr;  // page 0: the empty hint, 1: the cards
    QComboBox* input_picker = nullptr;     // the toolbar's device pickers
    QComboBox* output_picker = nullptr;
    QComboBox* aec_picker = nullptr;
    QComboBox* chipset_picker = nullptr;  // null when no benchmark platform is known
    QAction* auto_normalize_action = nullptr;
    QMenu* samples_menu = nullptr;
    QShortcut* space_shortcut = nullptr;
    // The release channel, the Automatic Normalization option and the Spectrogram toggle, as they are now.
    std::function<bool()> dev_channel;
    std::function<bool()> auto_normalize;
    std::function<bool()> spectrogram_view;
};

// Everything a part is handed by the shell; null links in a part built without a window (tests).
struct PartLinks {
    MainWindowContext* context = nullptr;
    OpenFiles* files = nullptr;
    TrackFinder* tracks = nullptr;
    RenderControl* renders = nullptr;
    TrackPlayback* playback = nullptr;
    LiveSlot* live = nullptr;
    CaptureDevices* devices = nullptr;
    Companions* companions = nullptr;
    PluginServices* plugins = nullptr;
    WindowLinks window;
};

}  // namespace kvr::gui
