#pragma once
// Interface translations: the offered languages, the language the interface starts in, the translators
// installed in the application (ours and Qt's, for the toolkit's own texts), and the user's choice in the
// settings store ("ui_language").
// Catalogues "kvr_postprocess_gui_<code>.qm", Qt's "qtbase_<code>.qm" and our overlay of it "qtoverlay_<code>.qm" (the
// toolkit's texts Qt's catalogue lacks) are looked for in
// POSTPROCESS_TRANSLATIONS_DIR when it is set, else in the bundle's "translations" folder, else in the source
// tree's (runs from the build tree only).
// GUI thread only. Writes no diagnostics; nothing here throws for a missing language or catalogue.
#include <array>
#include <string>
#include <string_view>
#include <utility>

class QCoreApplication;
class QSettings;

namespace kvr::i18n {

// Code and native name of each offered language, in the order of the Languages menu.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 7> SUPPORTED_LANGUAGES = {{
    {"en", "English"},
    {"fr", "Français"},
    {"zh_CN", "简体中文"},
    {"zh_TW", "繁體中文"},
    {"ja", "日本語"},
    {"ko", "한국어"},
    {"hi", "हिन्दी"},
}};

// The language to start in: the stored choice when it is an offered code, else the system locale's best
// match, else "en". Always one of the codes.
std::string detect_initial_language(QSettings* settings = nullptr);

// Removes the translators this module installed (on every call, also for "en"), then loads and installs Qt's
// catalogue and ours of `lang_code`. True when our catalogue was installed; false for "en" and for a missing or
// broken one (the interface then shows English). A missing Qt catalogue leaves Qt's texts English and changes
// nothing else. The translators are children of `app`.
bool install_translator(QCoreApplication& app, const std::string& lang_code);

// The user's switch: installs the language and stores `lang_code` (whatever the outcome) when `settings` is
// given. True when the interface now shows that language (a catalogue was installed, or the code is "en").
bool set_language(QCoreApplication& app, const std::string& lang_code, QSettings* settings = nullptr);

// The stored choice when it is an offered code; otherwise the language detection gives, which is the one the
// interface was started in.
std::string current_language(QSettings* settings = nullptr);

}  // namespace kvr::i18n
