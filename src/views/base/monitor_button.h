#pragma once
// The face of a track pane's live-monitor button: a microphone pictograph where an installed font draws it,
// else "L". Decided once per run, on first use (after the application exists). GUI thread only.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace kvr::views {

inline constexpr char32_t MIC_GLYPH_ = U'\U0001F3A4';
inline constexpr std::array<std::string_view, 10> EMOJI_FAMILIES_ = {
    "Segoe UI Emoji", "Segoe UI Symbol", "Apple Color Emoji", "Noto Color Emoji", "Noto Emoji",
    "Twemoji",        "Twitter Color Emoji", "JoyPixels",       "EmojiOne Color",   "Symbola"};

QString monitor_button_text();

// The font queries behind the decision, replaceable by tests: the installed families in database order and
// whether a family's resolved font draws a code point. Resetting forgets the cached answer.
struct MonitorFontProbe {
    std::function<QStringList()> installed_families;
    std::function<bool(const QString& family, char32_t code)> family_has_glyph;
};
void set_monitor_font_probe_(MonitorFontProbe probe);
void reset_monitor_button_cache_();

}  // namespace kvr::views
