#pragma once
// `run`: the GUI program's start-up on the main thread. Opens the diagnostic log, routes Qt's messages into it,
// creates the application object (and the GUI thread's heartbeat when the environment asks for it, see
// shell/heartbeat.h), opens the settings, installs the interface language, records the release
// channel, starts the update library in a shipped build where it can be loaded (else writes one "WinSparkle: "
// line and goes on), builds and shows the main window, queues the recordings named on the command line and
// runs the event loop, binding the shipped kits and probing the audio devices on workers meanwhile. Failures of the
// unguarded steps pass to the entry. RunServices holds every operation run calls outside this module, so tests can
// record the order.
#include <QApplication>
#include <QSettings>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "mainwindow/main_window.h"
#include "shell/winsparkle.h"

namespace kvr::gui {

// The operating system and architecture that the update feed names.
struct PlatformFlags {
    bool windows = false;
    bool macos = false;
    bool linux_ = false;
    std::string arch;
};

struct RunServices {
    std::function<void(const std::string& version)> init_logging;
    std::function<void()> shutdown_logging;
    std::function<void(QtMessageHandler)> install_message_handler;
    // Windows shell taskbar identity; failures are ignored.
    std::function<void(const std::string& app_id)> set_app_user_model_id;
    // The application object; a null result means: use the one that already exists (tests).
    std::function<std::unique_ptr<QApplication>(int& argc, char** argv)> create_application;
    std::function<std::filesystem::path()> settings_file;
    std::function<std::string(QSettings&)> detect_initial_language;
    std::function<bool(QCoreApplication&, const std::string& lang)> install_translator;
    std::function<bool()> is_frozen;
    std::function<PlatformFlags()> platform;
    // Whether the update library can be loaded: no value when it can, else the reason (every Linux build).
    std::function<std::optional<std::string>()> update_library_failure;
    std::function<void(const winsparkle::ConfigureArgs&)> configure;
    std::function<void()> init;
    std::function<void()> cleanup;
    std::function<std::optional<std::filesystem::path>()> icon_path;
    // The kit registry and audio backend handed to the window (the process-wide ones by default).
    std::function<MainWindowContext()> window_context;
    std::function<std::unique_ptr<MainWindow>(MainWindowContext)> make_main_window;
    // The window closes for good: the program's exit budget starts for the audio streams' stops, so that the
    // process ends within it however many streams hang in a driver (the process-wide stream reaper's exit, which
    // no later stop of the process escapes). Empty: nothing.
    std::function<void()> begin_exit;
    // Device probing, run on a worker once the window is shown (so it never delays the window): the audio
    // backend's initialisation, the sound libraries' own messages routed to the log (and the sound-file library,
    // which the program links on first use, mapped before a first drop reads a header with it). When it returns,
    // the window's pickers are refilled on the GUI thread; a failure is one "[audio] device probing failed: " line.
    // Empty: no probing.
    std::function<void()> probe_audio_devices;
    // Binding the shipped kit module into the window's kit registry, run on a worker once the window is shown
    // (the window is built without waiting for it; a query that needs the kits meanwhile waits for them).
    // When it returns, the window's kit lists are refilled on the GUI thread and the recordings named on the
    // command line are dropped; a failure is one "[vantrel_kit] kit binding failed: " line and the same follows.
    // Empty: nothing to bind, and the recordings are dropped right after the show.
    std::function<void()> bind_kits;
    // What a kit's first stream would otherwise build at the user's first pick (the compiled tier's block
    // loops, compiled or read from the cache), made on the kit-binding worker once the kits are bound and the
    // window was told; a failure is one "[vantrel_kit] kit stream preparation failed: " line, and the pick
    // makes what is missing as before. Empty: nothing made ahead.
    std::function<void()> prepare_kit_streams;
};

// The program's own services.
RunServices default_run_services();

// Returns the event loop's exit code. `argv` must outlive the call (the application object keeps it).
int run(int& argc, char** argv, const RunServices& services = default_run_services());

// The GUI program's answer to --help (-h) and --version among `args` (the program's name left out): the usage or
// the version written to `out`, with exit status 0; no value when neither is asked (the program starts).
std::optional<int> answer_information_options(const std::vector<std::string>& args, std::ostream& out);

}  // namespace kvr::gui
