#pragma once
// The main window: a shell and composition root. It owns one part per subsystem (each a class of its own in
// src/mainwindow/), hands them the MainWindowContext, keeps the constructor, `_build_ui`, the event overrides
// and the wiring, and forwards its public operations to the parts. Parts reach their siblings only through
// the window's typed accessors. GUI thread only.
#include <QMainWindow>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mainwindow/companion_windows.h"
#include "mainwindow/device_selection.h"
#include "mainwindow/live_recording.h"
#include "mainwindow/loaded_files.h"
#include "mainwindow/main_window_context.h"
#include "mainwindow/plugin_loading.h"
#include "mainwindow/tracks.h"

class QTimer;

namespace kvr::audio {
class AudioPlayer;
class InputBroker;
class LiveMonitor;
}  // namespace kvr::audio

namespace kvr::gui {

class MainWindow;

// The parts a window is built with; an empty factory gives the standard part (tests hand in spies).
struct MainWindowParts {
    template <class Part>
    using Factory = std::function<std::unique_ptr<Part>(MainWindowContext&)>;
    Factory<LoadedFiles> loaded_files;
    Factory<Tracks> tracks;
    Factory<DeviceSelection> device_selection;
    Factory<LiveRecording> live_recording;
    Factory<CompanionWindows> companion_windows;
    Factory<PluginLoading> plugin_loading;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Seconds of capture preallocated for a live take.
    static constexpr int RECORDER_MAX_SEC = 300;
    // Input channels of the Torvu board's raw capture, assumed until a device is chosen.
    static constexpr int RECORDER_INPUT_CHANNELS = 12;

    // `context` is copied; what it borrows must outlive the window. Leaves the window maximised, not shown.
    explicit MainWindow(MainWindowContext context, MainWindowParts parts = {});
    ~MainWindow() override;

    MainWindowContext& context() { return context_; }
    LoadedFiles& loaded_files() { return *loaded_files_; }
    Tracks& tracks() { return *tracks_; }
    DeviceSelection& device_selection() { return *device_selection_; }
    LiveRecording& live_recording() { return *live_recording_; }
    CompanionWindows& companion_windows() { return *companion_windows_; }
    PluginLoading& plugin_loading() { return *plugin_loading_; }

    // Forwarders to the parts.
    void _on_drop(const QStringList& paths) { loaded_files_->_on_drop(paths); }

    // The Help menu's Changelog and Third-Party Licenses and the Debug menu's Update Orv Firmware: each runs a
    // new modal dialog with the window as parent (help_actions.cpp; the menu bar connects them).
    void _on_changelog_clicked();
    void _on_licenses_clicked();
    void _on_update_orv_firmware_clicked();

    // The slot of `result_timer`: hands every queued worker message to its part, in order.
    void _drain_results();
    // The slot of `_mem_log_timer`: one "[mem] ..." line.
    void _log_memory_snapshot();

    // The audio objects over the context's backend (PortAudio when none); they open nothing until used.
    // Declared before the parts, so the parts (whose live mic monitor borrows them) are destroyed first.
    std::unique_ptr<audio::AudioPlayer> player;
    std::unique_ptr<audio::LiveMonitor> live_monitor;
    std::unique_ptr<audio::InputBroker> _input_broker;

    // The development release channel is on (fixed for the run).
    bool _is_dev_channel = false;
    // Automatic normalisation of tracks (setting "auto_normalize").
    bool _auto_normalize = true;

    // Timers, owned by the window, firing on the GUI thread.
    QTimer* playhead_timer = nullptr;       // 33 ms: the playhead
    QTimer* result_timer = nullptr;         // 30 ms: the result-queue drain
    QTimer* _device_change_timer = nullptr;  // 500 ms single shot: hot-plug debounce (started by hot-plug)
    QTimer* _mem_log_timer = nullptr;       // 60 s: the memory line

signals:
    // Emitted by worker threads (sample downloads) and Core Audio's thread; queued to the GUI thread.
    void _sample_dl_total(int total);
    void _sample_dl_progress(int received);
    void _sample_dl_finished(QVariant outcome);
    void _coreaudio_devices_changed();

protected:
    void showEvent(QShowEvent* event) override;
    // Hands Windows' device-change messages to hot-plug; never consumes an event.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void _build_ui();
    void _remove_obsolete_keys(std::initializer_list<std::string_view> keys);
    void _register_bundled_ziz();
    void _dispatch(ResultMessage message);

    MainWindowContext context_;
    std::unique_ptr<LoadedFiles> loaded_files_;
    std::unique_ptr<Tracks> tracks_;
    std::unique_ptr<DeviceSelection> device_selection_;
    std::unique_ptr<LiveRecording> live_recording_;
    std::unique_ptr<CompanionWindows> companion_windows_;
    std::unique_ptr<PluginLoading> plugin_loading_;
    std::optional<bool> _first_show_done;
};

// The development switch: `env_channel` (the KVR_UPDATE_CHANNEL variable) trimmed when non-empty, else the
// stored "update_channel" (default "stable"); on only for exactly "development".
bool is_development_channel_(const char* env_channel, const std::string& stored_channel);

}  // namespace kvr::gui
