#include "shell/display_check.h"

#include <QSettings>
#include <QString>
#include <QTranslator>
#include <QtGlobal>

#include <dlfcn.h>

#include <cstdlib>

#include "common/qt_text/placeholders.h"
#include "config/platform_support.h"
#include "config/runtime_paths.h"
#include "shell/i18n.h"
#include "shell/i18n_internal.h"

namespace kvr::display_check {

namespace {

constexpr char CONTEXT[] = "DisplayCheck";
const char* const UNSET_TEXT = QT_TRANSLATE_NOOP(
    "DisplayCheck",
    "No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset. Start the program in a desktop session, "
    "or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).");
const char* const CANNOT_CONNECT_TEXT = QT_TRANSLATE_NOOP(
    "DisplayCheck",
    "Cannot open the display {display}. Start the program in a desktop session, or run it under xvfb-run "
    "(xvfb-run KelvarinthVantrelInterface).");

std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string stored_language_text(const char* context, const char* source) {
    try {
        QSettings settings(QString::fromStdString(runtime_paths::settings_file().string()), QSettings::IniFormat);
        const std::string lang = i18n::detect_initial_language(&settings);
        if (lang == "en") return source;
        const auto catalogue = i18n::_qm_path(lang);
        QTranslator translator;
        if (catalogue && translator.load(QString::fromStdString(catalogue->string()))) {
            const QString text = translator.translate(context, source);
            if (!text.isEmpty()) return text.toStdString();
        }
    } catch (...) {  // no settings folder, no catalogue: English
    }
    return source;
}

namespace {

QString translated(const char* source) { return QString::fromStdString(stored_language_text(CONTEXT, source)); }

}  // namespace

DisplayEnvironment environment() {
    return {env_text("DISPLAY"), env_text("WAYLAND_DISPLAY"), env_text("QT_QPA_PLATFORM"),
            env_text("XDG_SESSION_TYPE")};
}

Problem find_problem(const DisplayEnvironment& env, const std::function<bool(const std::string&)>& x11_connects) {
    if (platform_support::WINDOWS || platform_support::MACOS) return Problem::none;
    if (env.display.empty() && env.wayland_display.empty() && env.qpa_platform.empty()) return Problem::unset;
    const bool wayland_session = env.session_type == "wayland" && !env.wayland_display.empty();
    const bool x11_platform = env.qpa_platform.empty() ? !wayland_session : env.qpa_platform.starts_with("xcb");
    if (!x11_platform) return Problem::none;
    if (env.display.empty()) return env.qpa_platform.empty() ? Problem::none : Problem::cannot_connect;
    return x11_connects(env.display) ? Problem::none : Problem::cannot_connect;
}

bool x11_connects(const std::string& display) {
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(library, "xcb_connect"));
    const auto has_error = reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "xcb_disconnect"));
    if (!connect || !has_error || !disconnect) {
        dlclose(library);
        return true;
    }
    void* connection = connect(display.c_str(), nullptr);
    const bool ok = connection && has_error(connection) == 0;
    if (!ok) {
        if (connection) disconnect(connection);  // also frees a connection in its error state
        dlclose(library);
        return false;
    }
    // Kept open for the process's life, with its library: a bare X server (Xvfb, as xvfb-run starts it) resets
    // once its last client leaves and takes no connection meanwhile, so a probe that let go would have Qt's own
    // connection, made right after, refused on a busy machine.
    static void* const held = connection;
    if (held != connection) {
        disconnect(connection);  // a later probe: the first one's connection already holds the server
        dlclose(library);
    }
    return true;
}

std::string message(Problem problem, const std::string& name) {
    if (problem == Problem::unset) return translated(UNSET_TEXT).toStdString();
    return placeholders::fill(translated(CANNOT_CONNECT_TEXT), {{"display", QString::fromStdString(name)}})
        .toStdString();
}

std::optional<std::string> display_problem() {
    const DisplayEnvironment env = environment();
    const Problem problem = find_problem(env, x11_connects);
    if (problem == Problem::none) return std::nullopt;
    return message(problem, env.display.empty() ? env.qpa_platform : env.display);
}

}  // namespace kvr::display_check
