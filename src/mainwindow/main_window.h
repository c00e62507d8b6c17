#pragma once
// The main window: a shell and composition root. It owns one part per subsystem (each a class of its own in
// src/mainwindow/), hands them the MainWindowContext, keeps the constructor, `_build_ui`, the event overrides
// and the wiring, and forwards its public operations to the parts. Parts reach their siblings only through
// the small interfaces of part_links.h, which the window fills once it has built the parts. GUI thread only.
#include <QMainWindow>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/main_window_context.h"
#include "mainwindow/main_window_menus.h"
#include "mainwindow/main_window_status.h"
#include "mainwindow/main_window_toolbar.h"
#include "mainwindow/parts/companions/companion_windows.h"
#include "mainwindow/parts/devices/device_selection.h"
#include "mainwindow/parts/files/loaded_files.h"
#include "mainwindow/parts/live/live_recording.h"
#include "mainwindow/parts/plugins/plugin_part.h"
#include "mainwindow/parts/tracks/tracks.h"
#include "mainwindow/rules/benchmark_data.h"
#include "mainwindow/rules/part_links.h"

class QAction;
class QActionGroup;
class QBoxLayout;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QShortcut;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolBar;
class QVBoxLayout;

namespace kvr::views {
class CascadingComboBox;
class NoWheelComboBox;
}  // namespace kvr::views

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
    Factory<PluginPart> plugins;
    Factory<BenchmarkData> benchmark_data;
};

class EmptyHintWidget;
class ScrollContent;

// The card area as main_window.cpp builds it: the scrolled column of cards and the empty hint, stacked.
struct CardArea {
    ScrollContent* files_host = nullptr;  // the card area's content; cards go into `files_layout`
    QVBoxLayout* files_layout = nullptr;
    QScrollArea* files_scroll = nullptr;
    EmptyHintWidget* empty_hint = nullptr;  // page 0 of `files_stack_host`, shown while no card exists
    QStackedWidget* files_stack_host = nullptr;
};

// The window's timers, owned by it and firing on the GUI thread.
struct WindowTimers {
    QTimer* playhead = nullptr;       // 33 ms: the playhead
    QTimer* results = nullptr;        // 30 ms: the result-queue drain
    QTimer* device_change = nullptr;  // 500 ms single shot: hot-plug debounce (started by hot-plug)
    QTimer* mem_log = nullptr;        // 60 s: the memory line
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Seconds of capture preallocated for a live take.
    static constexpr int RECORDER_MAX_SEC = 300;
    // Input channels of the Torvu board's raw capture, assumed until a device is chosen.
    static constexpr int RECORDER_INPUT_CHANNELS = gui::RECORDER_INPUT_CHANNELS;

    // `context` is copied; what it borrows must outlive the window. Leaves the window maximised, not shown.
    explicit MainWindow(MainWindowContext context, MainWindowParts parts = {});
    ~MainWindow() override;

    MainWindowContext& context() { return context_; }
    LoadedFiles& loaded_files() { return *loaded_files_; }
    Tracks& tracks() { return *tracks_; }
    DeviceSelection& device_selection() { return *device_selection_; }
    LiveRecording& live_recording() { return *live_recording_; }
    CompanionWindows& companion_windows() { return *companion_windows_; }
    PluginPart& plugins() { return *plugins_; }
    BenchmarkData& benchmark_data() { return *benchmark_data_; }
    // What the parts are handed of one another and of the window (filled once the parts and widgets exist).
    const PartLinks& part_links() const { return links_; }
    // The audio objects over the context's backend (PortAudio when none); they open nothing until used.
    audio::AudioPlayer& player() { return *audio_.player; }
    audio::LiveMonitor& live_monitor() { return *audio_.live_monitor; }
    audio::InputBroker& input_broker() { return *audio_.input_broker; }
    // The development release channel is on (fixed for the run); Automatic Normalization (setting
    // "auto_normalize").
    bool dev_channel() const { return dev_channel_; }
    bool auto_normalize() const { return auto_normalize_; }
    const WindowTimers& timers() const { return timers_; }

    // Forwarders to the parts.
    // A drop while the shipped kits bind (MainWindowContext::shipped_kits_later) is held by the files part
    // (LoadedFiles::open_or_hold) until on_shipped_kits_bound; the held drops then open, in their order, on the
    // event loop's next turn.
    void open_dropped(const QStringList& paths);
    void toggle_play_pause() { live_recording_->toggle_play_pause(); }
    void undo_last() { loaded_files_->undo_last(); }
    void on_devices_probed() { device_selection_->on_devices_probed(); }
    // Once the shipped kits are bound (or their binding failed): the files part is told (its held drops open);
    // the kit lists of the menus (Help > the kits' manuals, File > Samples) are filled again from the registry;
    // then, when the window was built to wait for the kits (MainWindowContext::shipped_kits_later), the start's
    // changes of the kits follow, once. The binding thread takes the development channel's beamformer
    // registration from the files part (LoadedFiles::take_bundled_ziz_registration).
    virtual void on_shipped_kits_bound();

    // Texts of the window (title, toolbar, hint, status-bar hint) in the interface language; again on every
    // language change.
    void retranslate_ui();
    // Every menu title, action text and status tip in the interface language.
    void retranslate_menubar();
    // Installs the language's catalogue, stores the choice and restarts the update library in that language.
    void on_language_changed(const std::string& lang_code);
    // Options > Automatic Normalization: stores the option and re-shows every track pane (a pure rescale).
    void on_auto_normalize_toggled(bool on);
    // The one hand-off to the desktop's default handler; true when the desktop took the path. Catches nothing.
    bool reveal_in_os(const QString& path);
    // Opens a located manual, or the manual `name` looked up now; failures go to the status bar.
    void open_manual_path(const std::filesystem::path& path);
    void open_manual(const std::string& name);
    // Help and Debug actions; each reports its own problems in the status bar.
    void on_check_update_clicked();
    void on_view_logs_clicked();
    void on_open_benchmark_clicked();
    // Debug > View Settings File and "Ctrl+Shift+S": flushes the settings and opens their file.
    void on_view_settings_clicked();

    // The Help menu's Changelog and Third-Party Licenses and the Debug menu's Update Orv Firmware: each runs a
    // new modal dialog with the window as parent (help_actions.cpp; the menu bar connects them).
    void on_changelog_clicked();
    void on_licenses_clicked();
    void on_update_orv_firmware_clicked();

    // The slot of the results timer: hands every queued worker message to its part, in order. A pass ends once
    // it has run for DRAIN_BUDGET; what it left is taken in the next turn of the event loop, after the input and
    // timers that wait meanwhile.
    static constexpr std::chrono::milliseconds DRAIN_BUDGET{6};
    void drain_results();
    // The slot of the memory-log timer: one "[mem] ..." line.
    void log_memory_now();

    // The window's widgets, grouped by the file that builds them (the menu bar: main_window_menus.cpp; the
    // toolbar row: main_window_toolbar.cpp; the status bar: main_window_status.cpp; the card area:
    // main_window.cpp). Made once by `_build_ui`, owned by the window through their Qt parents; the parts are
    // handed what they use through their links.
    const MenuBarItems& menus() const { return menus_; }
    const ToolbarWidgets& toolbar() const { return toolbar_; }
    const CardArea& card_area() const { return card_area_; }
    const StatusBarItems& status_bar_items() const { return status_line_.items(); }

Q_SIGNALS:
    // Core Audio's device change, emitted on its thread and queued to the GUI thread.
    void coreaudio_devices_changed();

protected:
    void showEvent(QShowEvent* event) override;
    // Status tips go to the status bar's right label (the drop hint when empty), never to its message area.
    bool event(QEvent* event) override;
    // Closes the companion windows, then the player, the live monitor and the input broker, and cancels and
    // joins every loader; never refuses.
    void closeEvent(QCloseEvent* event) override;
    // A language change re-texts the menu bar and the window.
    void changeEvent(QEvent* event) override;
    // Hands Windows' device-change messages to hot-plug; never consumes an event.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    friend class MainWindowInternals;  // tests' view of the window's own state (main_window_internal.h)

    // The constructor's steps, in order: the context's services; the size and place on the screen; the parts,
    // the audio objects and the settings read once; the widgets and the parts' links; the timers; the start's
    // changes of the settings and the kits.
    void _provide_services();
    void _place_on_screen();
    void _make_parts(const MainWindowParts& parts);
    void _build_and_attach();
    void _start_timers();
    void _settle_start();

    void _build_ui();
    void _build_card_area();
    void _fill_toolbar_host();
    void _add_chipset_picker(QBoxLayout* row);
    void _attach_toolbar_row();
    void _connect_shortcuts();
    void _build_menubar();
    void _build_file_menu(QMenuBar* bar);
    void _build_help_menu(QMenuBar* bar);
    // Help > manuals: one entry per kit with a manual (the entries made before are replaced).
    void _fill_kit_manuals();
    void _build_debug_menu(QMenuBar* bar);
    void _retranslate_help_and_debug();
    std::optional<std::filesystem::path> _kit_manual_path_of(const std::string& hw_label) const;
    // Hands `path` to the desktop; a refusal or failure shows `failure_template` ("{path}", "{error}").
    void _reveal_or_report(const QString& path, const char* failure_template, const QString& path_for_message);
    // The start's changes of the kits, in order: the plugins' autoload scheduled, then (development channel)
    // the shipped generalized beamformers registered.
    void _change_kits_for_start();
    void _dispatch(ResultMessage message);
    // The toolbar's device widgets and the services the device part uses (main_window_toolbar.cpp).
    DeviceWidgets _device_widgets();
    // Fills `links_` from the parts and the widgets `_build_ui` made.
    void _fill_part_links();

    MenuBarItems menus_;
    ToolbarWidgets toolbar_;
    CardArea card_area_;
    StatusLine status_line_;
    WindowTimers timers_;
    MainWindowContext context_;
    // Declared before the parts, so the parts (whose live mic monitor borrows them) are destroyed first.
    struct AudioObjects {
        std::unique_ptr<audio::AudioPlayer> player;
        std::unique_ptr<audio::LiveMonitor> live_monitor;
        std::unique_ptr<audio::InputBroker> input_broker;
    } audio_;
    bool dev_channel_ = false;
    bool auto_normalize_ = true;
    // Declared before the parts: they borrow it.
    PartLinks links_;
    std::unique_ptr<LoadedFiles> loaded_files_;
    std::unique_ptr<Tracks> tracks_;
    std::unique_ptr<DeviceSelection> device_selection_;
    std::unique_ptr<LiveRecording> live_recording_;
    std::unique_ptr<CompanionWindows> companion_windows_;
    std::unique_ptr<PluginPart> plugins_;
    std::unique_ptr<BenchmarkData> benchmark_data_;
    std::optional<bool> first_show_done_;
};

// The development switch: `env_channel` (the KVR_UPDATE_CHANNEL variable) trimmed when non-empty, else the
// stored "update_channel" (default "stable"); on only for exactly "development".
bool is_development_channel_(const char* env_channel, const std::string& stored_channel);

}  // namespace kvr::gui
