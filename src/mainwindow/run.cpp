#include "mainwindow/run.h"

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QStatusBar>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/native_audio_messages.h"
#include "audio/portaudio_backend.h"
#include "audio/stream_reaper.h"
#include "common/cpu_state.h"
#include "common/qt_text/placeholders.h"
#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/qstr.h"
#include "config/platform_support.h"
#include "config/runtime_paths.h"
#include "config/version.h"
#include "mainwindow/base/asset_paths.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/run_internal.h"
#include "mainwindow/widgets/drop_targets.h"
#include "plugins/wasm_engine.h"
#include "plugins/wasm_runtime_internal.h"
#include "registry/kit_registry.h"
#include "shell/display_check.h"
#include "shell/guarded_application.h"
#include "shell/heartbeat.h"
#include "shell/i18n.h"
#include "shell/logging_setup.h"
#include "views/base/file_dialog_locale.h"
#include "views/base/font_configuration.h"
#include "views/plot/waveform_plot.h"

namespace kvr::gui {

namespace {

constexpr char APP_NAME[] = "Kelvarinth Vantrel Interface";
constexpr char ORGANISATION_NAME[] = "Kelvarinth";
constexpr char APP_ID[] = "com.kelvarinth.vantrel-tool";
// After the window's first show: long enough for the start's own turns to pass, well before a first drop.
constexpr int TICK_FONT_AFTER_SHOW_MS = 250;
const QStringList FALLBACK_FONT_FAMILIES = {"Microsoft YaHei UI", "Malgun Gothic", "Nirmala UI"};

}  // namespace

std::string update_feed_url_(const std::string& stored_channel, const PlatformFlags& platform) {
    const bool valid = std::find(VALID_UPDATE_CHANNELS_.begin(), VALID_UPDATE_CHANNELS_.end(), stored_channel) !=
                       VALID_UPDATE_CHANNELS_.end();
    std::string url =
        std::string(WINSPARKLE_APPCAST_BASE_URL) + "&update_channel=" + (valid ? stored_channel : "stable");
    if (!platform.windows)
        url += std::string("&os=") + (platform.linux_ ? "linux" : "macos") + "&arch=" + platform.arch;
    return url;
}

namespace {

const char* const HELP_TEXT = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: KelvarinthVantrelInterface [options] [file ...]\n"
    "\n"
    "Captures or loads multichannel recordings, runs them through Vantrel kits and compares the results.\n"
    "\n"
    "Arguments:\n"
    "  file           a recording (.wav, .flac) to open at start, or a plugin to load\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are accepted too. Without a display the program says so and exits "
    "with status 1.\n");

}  // namespace

std::optional<int> answer_information_options(const std::vector<std::string>& args, std::ostream& out) {
    for (const std::string& arg : args) {
        if (arg == "--") break;  // what follows is a path
        if (arg == "--version") {
            out << APP_NAME << " " << version::VERSION << "\n" << std::flush;
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            out << APP_NAME << " " << version::VERSION << "\n"
                << display_check::stored_language_text("CommandLine", HELP_TEXT) << std::flush;
            return 0;
        }
    }
    return std::nullopt;
}

QStringList command_line_recordings_(const std::vector<std::string>& args) {
    QStringList out;
    for (const std::string& arg : args) {
        if (arg.empty() || arg.front() == '-') continue;  // an option, not a path
        std::error_code ec;
        const std::filesystem::path path(arg);
        if (!std::filesystem::is_regular_file(path, ec)) {
            // A folder, a special file or a missing path: the drop says why it is not opened.
            out.push_back(QString::fromStdString(arg));
            continue;
        }
        if (is_plugin_path(QString::fromStdString(arg))) {
            out.push_back(QString::fromStdString(arg));
            continue;
        }
        if (is_recording_name(path.filename().string())) out.push_back(QString::fromStdString(arg));
    }
    return out;
}

std::vector<std::string> unknown_options_(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (!arg.empty() && arg.front() == '-') out.push_back(arg);
    }
    return out;
}

QString unknown_option_line_(const std::string& option) {
    return placeholders::fill(QCoreApplication::translate("CommandLine", "Unknown option ignored: {option}"),
                              {{"option", qstr(option)}});
}

namespace {

// While the application object is being made: its Qt messages wait in `lines` (guarded by `mutex`).
struct CreationMessages {
    std::mutex mutex;
    bool active = false;
    std::vector<std::string> lines;
};
CreationMessages& creation_messages() {
    static CreationMessages messages;
    return messages;
}

// Qt's fatal message when no platform plugin could start (no display could be opened).
constexpr std::string_view NO_PLATFORM_FATAL = "no Qt platform plugin could be initialized";

// The end of a start without a display: the waiting lines and the fatal one go to the log only, the display
// line to standard error (and the log); the log closes cleanly and the process ends with status 1 at once
// (the half-made application object must not be unwound).
[[noreturn]] void exit_without_display(const std::vector<std::string>& waiting, const std::string& fatal_line) {
    for (const std::string& line : waiting) logging_setup::write_log_only(line);
    logging_setup::write_log_only(fatal_line);
    try {
        const display_check::DisplayEnvironment env = display_check::environment();
        const std::string name = !env.display.empty()           ? env.display
                                 : !env.wayland_display.empty() ? env.wayland_display
                                                                : env.qpa_platform;
        std::cerr << display_check::message(display_check::Problem::cannot_connect, name) << "\n" << std::flush;
    } catch (...) {}
    logging_setup::shutdown_logging();
    std::fflush(nullptr);
    std::_Exit(1);
}

// Ends the waiting of the application object's messages and writes them out in order.
void release_creation_messages() {
    std::vector<std::string> lines;
    {
        CreationMessages& messages = creation_messages();
        std::lock_guard lock(messages.mutex);
        messages.active = false;
        lines.swap(messages.lines);
    }
    for (const std::string& line : lines) std::cerr << line << "\n";
    std::cerr << std::flush;
}

}  // namespace

void _qt_message_handler(QtMsgType mode, const QMessageLogContext& context, const QString& message) {
    std::string location;
    try {
        if (context.file && *context.file)
            location = " [" + std::string(context.file) + ":" + std::to_string(context.line) + "]";
    } catch (...) {
        location.clear();
    }
    const std::string text = message.toStdString();
    const std::string line = "[qt:" + std::string(qt_msg_label_(mode)) + "] " + text + location;
    {
        CreationMessages& messages = creation_messages();
        std::unique_lock lock(messages.mutex);
        if (messages.active) {
            if (mode == QtFatalMsg && text.find(NO_PLATFORM_FATAL) != std::string::npos) {
                std::vector<std::string> waiting = std::move(messages.lines);
                lock.unlock();
                exit_without_display(waiting, line);
            }
            if (mode != QtFatalMsg) {
                messages.lines.push_back(line);
                return;
            }
            // Any other fatal error: the waiting lines first, then the usual report.
            messages.active = false;
            for (const std::string& waiting : messages.lines) std::cerr << waiting << "\n";
            messages.lines.clear();
        }
    }
    try {
        std::cerr << line << "\n" << std::flush;
    } catch (...) {}
    if (mode == QtFatalMsg) {
        try {
            logging_setup::report_crash("Qt fatal error: " + text + location);
        } catch (...) {}
    }
}

RunServices default_run_services() {
    RunServices s;
    s.init_logging = logging_setup::init_logging;
    s.shutdown_logging = logging_setup::shutdown_logging;
    s.install_message_handler = [](QtMessageHandler handler) { qInstallMessageHandler(handler); };
    s.set_app_user_model_id = [](const std::string&) {};  // a Windows shell call; nothing elsewhere
    s.create_application = [](int& argc, char** argv) -> std::unique_ptr<QApplication> {
        return std::make_unique<shell::GuardedApplication>(argc, argv);
    };
    s.settings_file = runtime_paths::settings_file;
    s.detect_initial_language = [](QSettings& settings) { return i18n::detect_initial_language(&settings); };
    s.install_translator = i18n::install_translator;
    s.is_frozen = runtime_paths::is_frozen;
    s.platform = [] {
        return PlatformFlags{platform_support::WINDOWS, platform_support::MACOS, platform_support::LINUX,
                             platform_support::ARCH};
    };
    s.update_library_failure = winsparkle::load_failure;
    s.configure = winsparkle::configure;
    s.init = winsparkle::init;
    s.cleanup = winsparkle::cleanup;
    s.icon_path = icon_path;
    s.window_context = [] {
        MainWindowContext context;
        context.registry = &kit_registry::registry();
        context.audio = &audio::portaudio_backend();
        return context;
    };
    s.make_main_window = [](MainWindowContext context) { return std::make_unique<MainWindow>(std::move(context)); };
    s.begin_exit = [] { audio::stream_reaper().begin_exit(audio::EXIT_STOP_BUDGET_S); };
    s.bind_kits = [] { kit_registry::registry().bind_shipped_kits(); };
    s.prepare_kit_streams = [] {
        // A module stream runs its blocks through one of two loop modules (one or several instances per call);
        // both are small, and which one a kit needs is known only once its stream is made.
        wasm_runtime::loop_module(false);
        wasm_runtime::loop_module(true);
    };
    s.probe_audio_devices = [] {
        // The sound-file library is linked on first use: mapped here, the first drop's header read does not map
        // it (and the codec libraries it brings) on the GUI thread.
        sf_version_string();
        audio::portaudio_backend().open_library();  // the sound libraries' messages are routed once they are in
        audio::route_native_audio_messages([](std::string_view line) { logging_setup::write_log_only(line); });
        audio::portaudio_backend().initialize();
    };
    return s;
}

namespace {

// Step 4: the application object; its Qt messages, held since `hold_creation_messages`, follow once it exists
// (none when the services hand back none: the existing one is used).
void hold_creation_messages() {
    std::lock_guard lock(creation_messages().mutex);
    creation_messages().active = true;
}

std::unique_ptr<QApplication> make_application(int& argc, char** argv, const RunServices& services) {
    std::unique_ptr<QApplication> owned_app;
    try {
        owned_app = services.create_application(argc, argv);
    } catch (...) {
        release_creation_messages();
        throw;
    }
    release_creation_messages();
    return owned_app;
}

// Steps 5 to 7: the application's names, its desktop file on Linux and the font with its fallback families;
// returns the worker that loads the font database meanwhile.
std::jthread name_application(const RunServices& services) {
    QApplication::setApplicationName(APP_NAME);
    QApplication::setApplicationDisplayName(APP_NAME);
    QApplication::setOrganizationName(ORGANISATION_NAME);
    QApplication::setOrganizationDomain(qstr(ORGANISATION_DOMAIN));
    QApplication::setApplicationVersion(QString::fromLatin1(version::VERSION));
    if (services.platform().linux_) QGuiApplication::setDesktopFileName(APP_ID);
    QFont font = QApplication::font();
    font.setFamilies(QStringList{font.family()} + FALLBACK_FONT_FAMILIES);
    QApplication::setFont(font);
    return views::load_font_database_ahead(font);
}

// Steps 9 and 10: the interface language installed (returned), and the release channel stored when absent.
std::string settle_language_and_channel(QApplication& app, QSettings& settings, const RunServices& services) {
    const std::string lang = services.detect_initial_language(settings);
    services.install_translator(app, lang);
    views::install_file_dialog_locale(app);  // Qt's file dialogs in the interface language's locale
    const QString channel_key = qstr(UPDATE_CHANNEL_KEY_);
    if (!settings.contains(channel_key)) {
        settings.setValue(channel_key, QStringLiteral("stable"));
        settings.sync();
    }
    return lang;
}

// Step 11: in a shipped build on a known platform, the update library configured and started (cleaned up when
// the application quits); a build without it (every Linux one) starts without update checks.
void start_update_checks(QApplication* app, QSettings& settings, const std::string& lang, const RunServices& services) {
    const PlatformFlags platform = services.platform();
    if (!services.is_frozen() || !(platform.windows || platform.macos || platform.linux_)) return;
    if (const auto failure = services.update_library_failure()) {
        std::cerr << "WinSparkle: update checks are off: " << *failure << "\n" << std::flush;
        return;
    }
    const std::string stored =
        settings.value(qstr(UPDATE_CHANNEL_KEY_), QStringLiteral("stable")).toString().toStdString();
    // The library asks from its own thread: the quit is queued to the GUI thread.
    const auto quit = [app] { QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection); };
    services.configure(
        {update_feed_url_(stored, platform), std::string(WINSPARKLE_PUBLIC_KEY), [] { return true; }, quit, lang});
    services.init();
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [cleanup = services.cleanup] { cleanup(); });
}

// Step 14: the window over the services' context and the settings, built under the wait cursor.
std::unique_ptr<MainWindow> build_window(QSettings& settings, const RunServices& services) {
    MainWindowContext context = services.window_context();
    context.settings = &settings;
    context.shipped_kits_later = static_cast<bool>(services.bind_kits);
    // Once the window closes the process ends within the exit budget, however many streams hang in a driver.
    context.closing = services.begin_exit;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    std::unique_ptr<MainWindow> window;
    try {
        window = services.make_main_window(std::move(context));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return window;
}

// Device probing on the worker `probe`, started from the event loop's first turn, after the work the window's
// first show queued: that work asks for the devices, and asked while the probe initialises PortAudio it would
// wait for it before the window's first frame (before the probe, the answer is that there are none, as it is
// until the probe's refill). The pickers are refilled on the GUI thread when it is done.
void probe_devices_after_show(MainWindow* window, std::jthread& probe, const RunServices& services) {
    if (!services.probe_audio_devices) return;
    QTimer::singleShot(0, window, [&probe, probe_devices = services.probe_audio_devices, target = window] {
        probe = std::jthread([probe_devices, target] {
            logging_setup::run_guarded("audio-probe", [&] {
                try {
                    probe_devices();
                } catch (const std::exception& failure) {
                    diagnostic("[audio] device probing failed: " + failure_text(failure));
                    return;
                }
                QMetaObject::invokeMethod(
                    target, [target] { target->on_devices_probed(); }, Qt::QueuedConnection);
            });
        });
    });
}

// While the kit module is built for this computer (its prebuilt object missing or not matching), the status line
// says so, with the seconds it has taken so far. Made and destroyed on the thread that binds the kits, which the
// window outlives; the window's part of it lives on the GUI thread.
class PreparingKitsStatus {
public:
    explicit PreparingKitsStatus(MainWindow* window) {
        wasm_engine::set_unbudgeted_build_listener([window](bool building) {
            QMetaObject::invokeMethod(
                window, [window, building] { show(window, building); }, Qt::QueuedConnection);
        });
    }
    ~PreparingKitsStatus() { wasm_engine::set_unbudgeted_build_listener(nullptr); }
    PreparingKitsStatus(const PreparingKitsStatus&) = delete;
    PreparingKitsStatus& operator=(const PreparingKitsStatus&) = delete;

private:
    // GUI thread.
    static void show(MainWindow* window, bool building) {
        auto* timer = window->findChild<QTimer*>(QStringLiteral("preparingKitsTimer"));
        if (!building) {
            if (!timer) return;
            delete timer;
            window->statusBar()->clearMessage();
            return;
        }
        if (timer) return;
        timer = new QTimer(window);
        timer->setObjectName(QStringLiteral("preparingKitsTimer"));
        const auto since = std::chrono::steady_clock::now();
        const auto tell = [window, since] {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - since).count();
            window->statusBar()->showMessage(placeholders::fill(
                QCoreApplication::translate("MainWindow",
                                            "Preparing the kits for this computer (done once): {seconds} s so far…"),
                {{"seconds", QLocale().toString(static_cast<qlonglong>(seconds))}}));
        };
        QObject::connect(timer, &QTimer::timeout, window, tell);
        timer->start(1000);
        tell();
    }
};

// Steps 16 and 17: the command-line recordings dropped on the event loop's first turn (while the kits bind,
// their cards show them and wait for their kits: LoadedFiles::open_or_hold); the shipped kits bound on a worker
// (returned), the development channel's generalized beamformers made there after them, then the kit lists refilled
// and the waiting cards given their kits on the GUI thread, so the GUI thread never waits for the binding; then the
// kits' first streams are prepared.
std::jthread bind_kits_then_drop(MainWindow* window, const QStringList& recordings, const RunServices& services) {
    if (!recordings.isEmpty())
        QTimer::singleShot(0, window, [window, recordings] { window->open_dropped(recordings); });
    if (!services.bind_kits) return {};
    return std::jthread(
        [bind = services.bind_kits, prepare = services.prepare_kit_streams, target = window,
         bundled_ziz = window->loaded_files().take_bundled_ziz_registration()](const std::stop_token& stop) {
            logging_setup::run_guarded("kit-binding", [&] {
                // The run's end (the thread's stop request, made before it is joined) cancels a build of the kit module
                // that the binding waits for, so a Quit meanwhile ends the program at once.
                std::atomic<bool> cancel{false};
                const std::stop_callback on_stop(stop, [&cancel] { cancel.store(true); });
                try {
                    const wasm_engine::CallBound::CancelOn cancel_on(cancel);
                    const PreparingKitsStatus preparing(target);
                    bind();
                } catch (const std::exception& failure) {
                    diagnostic("[vantrel_kit] kit binding failed: " + failure_text(failure));
                } catch (...) {
                    diagnostic("[vantrel_kit] kit binding failed: unknown error");
                }
                if (stop.stop_requested()) return;  // the run has ended: nothing more to bind or prepare
                // Reading the calibrations takes a while: here rather than on the GUI thread (logs its failures).
                if (bundled_ziz) bundled_ziz();
                QMetaObject::invokeMethod(
                    target, [target] { target->on_shipped_kits_bound(); }, Qt::QueuedConnection);
                if (!prepare || stop.stop_requested()) return;
                try {
                    const wasm_engine::CallBound::CancelOn cancel_on(cancel);
                    prepare();
                } catch (const std::exception& failure) {
                    diagnostic("[vantrel_kit] kit stream preparation failed: " + failure_text(failure));
                } catch (...) {
                    diagnostic("[vantrel_kit] kit stream preparation failed: unknown error");
                }
            });
        });
}

}  // namespace

int run(int& argc, char** argv, const RunServices& services) {
    services.init_logging(version::VERSION);                // 1
    services.install_message_handler(_qt_message_handler);  // 2
    try {                                                   // 3
        services.set_app_user_model_id(APP_ID);
    } catch (...) {}
    hold_creation_messages();
    // Read while the application object is made (it loads the platform's libraries); joined when the run ends.
    const std::jthread font_configuration = views::read_font_configuration_ahead();
    const std::unique_ptr<QApplication> owned_app = make_application(argc, argv, services);  // 4
    // The arguments the application object left: its own options (-platform, -style, ...) are no paths.
    const std::vector<std::string> paths(argv + std::min(argc, 1), argv + argc);
    cpu_state::clear_upper_vector_state();  // making the application object leaves it dirty (Qt's string hash)
    QApplication* app = owned_app ? owned_app.get() : qobject_cast<QApplication*>(QCoreApplication::instance());
    shell::Heartbeat::from_environment(app);                        // measuring only: off unless asked for
    const std::jthread font_database = name_application(services);  // 5, 6, 7

    QSettings settings(QString::fromStdString(services.settings_file().string()), QSettings::IniFormat);  // 8
    const std::string lang = settle_language_and_channel(*app, settings, services);                       // 9, 10
    // Named on standard error (which the log keeps too); the program opens as without them.
    for (const std::string& option : unknown_options_(paths))
        std::cerr << unknown_option_line_(option).toStdString() << "\n" << std::flush;
    start_update_checks(app, settings, lang, services);         // 11
    QObject::connect(app, &QCoreApplication::aboutToQuit, app,  // 12
                     [shutdown = services.shutdown_logging] { shutdown(); });
    if (const auto icon = services.icon_path())
        app->setWindowIcon(QIcon(QString::fromStdString(icon->string())));  // 13

    const std::unique_ptr<MainWindow> window = build_window(settings, services);  // 14
    window->show();                                                               // 15
    // The track plots' tick-label font is loaded in a turn of its own once the window is up, not by the first
    // plot's first replot in a turn that a card's other work fills.
    QTimer::singleShot(TICK_FONT_AFTER_SHOW_MS, window.get(), [] { views::WaveformPlot::load_tick_font(); });
    // The workers are joined before the window goes (declared after it).
    std::jthread probe;
    probe_devices_after_show(window.get(), probe, services);
    const std::jthread kits = bind_kits_then_drop(window.get(), command_line_recordings_(paths), services);  // 16, 17
    return QApplication::exec();                                                                             // 18
}

}  // namespace kvr::gui
