#pragma once
// The translation module's private names, reachable from tests.
#include <QLocale>

#include <filesystem>
#include <optional>
#include <string>

#include "shell/i18n.h"

namespace kvr::i18n {

inline constexpr char SETTINGS_KEY[] = "ui_language";
inline constexpr char TRANSLATIONS_ENV_VAR_[] = "POSTPROCESS_TRANSLATIONS_DIR";
inline constexpr char CATALOGUE_PREFIX_[] = "kvr_postprocess_gui_";
// Qt's catalogue of its own texts (dialogs, standard buttons, context menus), staged in the same folder.
inline constexpr char QT_CATALOGUE_PREFIX_[] = "qtbase_";
// Ours, over Qt's: the toolkit's texts its catalogue of a language lacks (translations/qt/qtoverlay_<code>.ts).
inline constexpr char QT_OVERLAY_PREFIX_[] = "qtoverlay_";

// The translations folder from its three sources: `env_value` when set and not empty (unchanged, existing or
// not); else `bundle`/translations when that is a directory; else `source_root`/translations when that is a
// directory; else no folder.
std::optional<std::filesystem::path> translations_dir_for_(const char* env_value,
                                                           const std::optional<std::filesystem::path>& bundle,
                                                           const char* source_root);
// The folder for this process (environment, bundle folder, build-tree source root).
std::optional<std::filesystem::path> _translations_dir();
// The catalogue `prefix` + `lang_code` + ".qm" in that folder when it exists (ours by default).
std::optional<std::filesystem::path> _qm_path(const std::string& lang_code, const char* prefix = CATALOGUE_PREFIX_);

// Detection against a given system locale.
std::string detect_language_for_(QSettings* settings, const QLocale& system_locale);

}  // namespace kvr::i18n
