#pragma once
// The face of a track pane's live-monitor button: a microphone pictograph where an installed font draws it,
// else "L". Decided once per run, on first use (after the application exists). Where the font database is
// fontconfig's, one query over the installed fonts answers for the code point; elsewhere the families are
// tried one by one (the usual emoji families first). GUI thread only.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace kvr::views {

inline constexpr char32_t MIC_GLYPH_ = U'\U0001F3A4';
inline constexpr std::array<std::string_view, 10> EMOJI_FAMILIES_ = {
    "Segoe UI Emoji", "Segoe UI Symbol",     "Apple Color Emoji", "Noto Color Emoji", "Noto Emoji",
    "Twemoji",        "Twitter Color Emoji", "JoyPixels",         "EmojiOne Color",   "Symbola"};

QString monitor_button_text();

// The font queries behind the decision, replaceable by tests: the installed families in database order and
// whether a family's resolved font draws a code point, and the one query that answers whether any installed
// font covers a code point (none, or no answer from it: the families are tried). Resetting forgets the cached
// answer.
struct MonitorFontProbe {
    std::function<QStringList()> installed_families;
    std::function<bool(const QString& family, char32_t code)> family_has_glyph;
    std::function<std::optional<bool>(char32_t code)> any_font_covers = {};
};
// The system's one query (fontconfig's font list for a character set of the one code point); no answer where
// the font database is not fontconfig's or fontconfig fails.
std::optional<bool> system_font_covers_(char32_t code);
// The system's family-by-family scan for the code point, as the decision runs it without the one query.
bool system_family_scan_covers_(char32_t code);
void set_monitor_font_probe_(MonitorFontProbe probe);
void reset_monitor_button_cache_();

}  // namespace kvr::views
