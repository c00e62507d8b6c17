#include "mainwindow/run.h"

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <system_error>

#include "audio/portaudio_backend.h"
#include "config/platform_support.h"
#include "config/runtime_paths.h"
#include "config/version.h"
#include "mainwindow/asset_paths.h"
#include "mainwindow/gui_constants.h"
#include "mainwindow/gui_constants_internal.h"
#include "mainwindow/run_internal.h"
#include "registry/kit_registry.h"
#include "shell/guarded_application.h"
#include "shell/i18n.h"
#include "shell/logging_setup.h"

namespace kvr::gui {

namespace {

constexpr char APP_NAME[] = "Kelvarinth Vantrel Interface";
constexpr char ORGANISATION_NAME[] = "Kelvarinth";
constexpr char APP_ID[] = "com.kelvarinth.vantrel-tool";
const QStringList FALLBACK_FONT_FAMILIES = {"Microsoft YaHei UI", "Malgun Gothic", "Nirmala UI"};

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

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

QStringList command_line_recordings_(const std::vector<std::string>& args) {
    QStringList out;
    for (const std::string& arg : args) {
        std::error_code ec;
        const std::filesystem::path path(arg);
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::string ext = path.filename().string();
        const auto dot = ext.rfind('.');
        if (dot == std::string::npos) continue;
        ext = ext.substr(dot);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (std::find(SUPPORTED_INPUT_EXTS.begin(), SUPPORTED_INPUT_EXTS.end(), ext) != SUPPORTED_INPUT_EXTS.end())
            out.push_back(QString::fromStdString(arg));
    }
    return out;
}

void _qt_message_handler(QtMsgType mode, const QMessageLogContext& context, const QString& message) {
    std::string location;
    try {
        if (context.file && *context.file)
            location = " [" + std::string(context.file) + ":" + std::to_string(context.line) + "]";
    } catch (...) {
        location.clear();
    }
    const std::string text = message.toStdString();
    try {
        std::cerr << "[qt:" << qt_msg_label_(mode) << "] " << text << location << "\n" << std::flush;
    } catch (...) {
    }
    if (mode == QtFatalMsg) {
        try {
            logging_setup::report_crash("Qt fatal error: " + text + location);
        } catch (...) {
        }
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
    s.icon_path = _icon_path;
    s.window_context = [] {
        MainWindowContext context;
        context.registry = &kit_registry::registry();
        context.audio = &audio::portaudio_backend();
        return context;
    };
    s.make_main_window = [](MainWindowContext context) { return std::make_unique<MainWindow>(std::move(context)); };
    return s;
}

int run(int& argc, char** argv, const RunServices& services) {
    // The arguments as the process got them (the application object may take its own options out of argv).
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);

    services.init_logging(version::VERSION);                // 1
    services.install_message_handler(_qt_message_handler);  // 2
    try {                                                   // 3
        services.set_app_user_model_id(APP_ID);
    } catch (...) {
    }
    std::unique_ptr<QApplication> owned_app = services.create_application(argc, argv);  // 4
    QApplication* app = owned_app ? owned_app.get() : qobject_cast<QApplication*>(QCoreApplication::instance());
    QApplication::setApplicationName(APP_NAME);  // 5
    QApplication::setApplicationDisplayName(APP_NAME);
    QApplication::setOrganizationName(ORGANISATION_NAME);
    QApplication::setOrganizationDomain(qstr(ORGANISATION_DOMAIN));
    QApplication::setApplicationVersion(QString::fromLatin1(version::VERSION));
    if (services.platform().linux_) QGuiApplication::setDesktopFileName(APP_ID);  // 6
    QFont font = QApplication::font();                                            // 7
    font.setFamilies(QStringList{font.family()} + FALLBACK_FONT_FAMILIES);
    QApplication::setFont(font);

    QSettings settings(QString::fromStdString(services.settings_file().string()), QSettings::IniFormat);  // 8
    const std::string lang = services.detect_initial_language(settings);                                  // 9
    services.install_translator(*app, lang);
    const QString channel_key = qstr(UPDATE_CHANNEL_KEY_);  // 10
    if (!settings.contains(channel_key)) {
        settings.setValue(channel_key, QStringLiteral("stable"));
        settings.sync();
    }
    const PlatformFlags platform = services.platform();  // 11
    if (services.is_frozen() && (platform.windows || platform.macos || platform.linux_)) {
        // A build without the update library (every Linux one) starts without update checks.
        if (const auto failure = services.update_library_failure()) {
            std::cerr << "WinSparkle: update checks are off: " << *failure << "\n" << std::flush;
        } else {
            const std::string stored = settings.value(channel_key, QStringLiteral("stable")).toString().toStdString();
            // The library asks from its own thread: the quit is queued to the GUI thread.
            const auto quit = [app] {
                QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
            };
            services.configure({update_feed_url_(stored, platform), std::string(WINSPARKLE_PUBLIC_KEY),
                                [] { return true; }, quit, lang});
            services.init();
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [cleanup = services.cleanup] { cleanup(); });
        }
    }
    QObject::connect(app, &QCoreApplication::aboutToQuit, app,  // 12
                     [shutdown = services.shutdown_logging] { shutdown(); });
    if (const auto icon = services.icon_path())
        app->setWindowIcon(QIcon(QString::fromStdString(icon->string())));  // 13

    MainWindowContext context = services.window_context();  // 14
    context.settings = &settings;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    std::unique_ptr<MainWindow> window;
    try {
        window = services.make_main_window(std::move(context));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    window->show();  // 15

    const QStringList recordings = command_line_recordings_(args);  // 16
    if (!recordings.isEmpty())                                      // 17
        QTimer::singleShot(0, window.get(), [w = window.get(), recordings] { w->_on_drop(recordings); });
    return QApplication::exec();  // 18
}

}  // namespace kvr::gui
