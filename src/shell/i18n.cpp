#include "shell/i18n.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "config/platform_internal.h"
#include "config/runtime_paths.h"
#include "shell/i18n_internal.h"

namespace kvr::i18n {

namespace {

// The translators this module installed, or null: ours, and Qt's for its own texts. GUI thread only.
QPointer<QTranslator>& installed_translator() {
    static QPointer<QTranslator> translator;
    return translator;
}
QPointer<QTranslator>& installed_qt_translator() {
    static QPointer<QTranslator> translator;
    return translator;
}
QPointer<QTranslator>& installed_qt_overlay() {
    static QPointer<QTranslator> translator;
    return translator;
}

void remove(QPointer<QTranslator>& slot) {
    if (slot) {
        QCoreApplication::removeTranslator(slot);
        delete slot.data();
    }
    slot = nullptr;
}

// Loads `file` and installs it into `slot`; false (nothing installed) when it does not load.
bool install(QCoreApplication& app, QPointer<QTranslator>& slot, const std::filesystem::path& file) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QString::fromStdString(file.string()))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    slot = translator;
    return true;
}

bool is_supported(std::string_view code) {
    return std::any_of(SUPPORTED_LANGUAGES.begin(), SUPPORTED_LANGUAGES.end(),
                       [code](const auto& entry) { return entry.first == code; });
}

std::string language_part(std::string_view name) { return std::string(name.substr(0, name.find('_'))); }

// The stored code when it is an offered one, else empty.
std::string stored_code(QSettings* settings) {
    if (!settings) return {};
    const std::string stored = settings->value(SETTINGS_KEY, QString()).toString().toStdString();
    return is_supported(stored) ? stored : std::string();
}

bool is_folder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

std::optional<std::filesystem::path> translations_dir_for_(const char* env_value,
                                                           const std::optional<std::filesystem::path>& bundle,
                                                           const char* source_root) {
    if (env_value && *env_value) return std::filesystem::path(env_value);
    if (bundle && is_folder(*bundle / "translations")) return *bundle / "translations";
    if (source_root) {
        std::error_code ec;
        const auto folder = std::filesystem::weakly_canonical(std::filesystem::path(source_root) / "translations", ec);
        if (!ec && is_folder(folder)) return folder;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> _translations_dir() {
    std::optional<std::filesystem::path> bundle;
    try {
        bundle = runtime_paths::bundle_dir();
    } catch (...) {  // the executable's folder cannot be found: no bundle folder
    }
    return translations_dir_for_(std::getenv(TRANSLATIONS_ENV_VAR_), bundle, platform::build_tree_source_root());
}

std::optional<std::filesystem::path> _qm_path(const std::string& lang_code, const char* prefix) {
    const auto folder = _translations_dir();
    if (!folder) return std::nullopt;
    const auto file = *folder / (prefix + lang_code + ".qm");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    return file;
}

std::string detect_language_for_(QSettings* settings, const QLocale& system_locale) {
    if (std::string stored = stored_code(settings); !stored.empty()) return stored;
    const std::string name = system_locale.name().toStdString();
    if (is_supported(name)) return name;
    if (system_locale.language() == QLocale::Chinese)
        return system_locale.script() == QLocale::TraditionalChineseScript ? "zh_TW" : "zh_CN";
    const std::string language = language_part(name);
    for (const auto& [code, native_name] : SUPPORTED_LANGUAGES)
        if (language_part(code) == language) return std::string(code);
    return "en";
}

std::string detect_initial_language(QSettings* settings) { return detect_language_for_(settings, QLocale::system()); }

bool install_translator(QCoreApplication& app, const std::string& lang_code) {
    remove(installed_translator());
    remove(installed_qt_overlay());
    remove(installed_qt_translator());
    // Numbers, sizes and dates (the file dialog's among them) in the interface language.
    QLocale::setDefault(lang_code == "en" ? QLocale(QLocale::English, QLocale::UnitedStates)
                                          : QLocale(QString::fromStdString(lang_code)));
    if (lang_code == "en") return false;
    // Qt's first: the translator installed last is asked first, so our catalogue has the last word.
    if (const auto qt_catalogue = _qm_path(lang_code, QT_CATALOGUE_PREFIX_))
        install(app, installed_qt_translator(), *qt_catalogue);
    if (const auto overlay = _qm_path(lang_code, QT_OVERLAY_PREFIX_)) install(app, installed_qt_overlay(), *overlay);
    const auto catalogue = _qm_path(lang_code);
    return catalogue && install(app, installed_translator(), *catalogue);
}

bool set_language(QCoreApplication& app, const std::string& lang_code, QSettings* settings) {
    const bool ok = install_translator(app, lang_code);
    if (settings) settings->setValue(SETTINGS_KEY, QString::fromStdString(lang_code));
    return ok || lang_code == "en";
}

std::string current_language(QSettings* settings) { return detect_initial_language(settings); }

}  // namespace kvr::i18n
