#include "views/base/monitor_button.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

namespace kvr::views {

namespace {

MonitorFontProbe system_probe() {
    return {[] { return QFontDatabase::families(); },
            [](const QString& family, char32_t code) {
                return QRawFont::fromFont(QFont(family)).supportsCharacter(static_cast<uint>(code));
            }};
}

MonitorFontProbe& probe() {
    static MonitorFontProbe current = system_probe();
    return current;
}

std::optional<bool>& mic_glyph_available() {
    static std::optional<bool> cached;
    return cached;
}

bool any_has(const QStringList& families) {
    for (const QString& family : families) {
        if (probe().family_has_glyph(family, MIC_GLYPH_)) return true;
    }
    return false;
}

}  // namespace

QString monitor_button_text() {
    std::optional<bool>& available = mic_glyph_available();
    if (!available) {
        const QStringList installed = probe().installed_families();
        QStringList emoji;
        for (std::string_view name : EMOJI_FAMILIES_) {
            const QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
            if (installed.contains(family)) emoji << family;
        }
        available = any_has(emoji) || any_has(installed);
    }
    if (*available) return QString::fromUcs4(&MIC_GLYPH_, 1);
    return QStringLiteral("L");
}

void set_monitor_font_probe_(MonitorFontProbe replacement) {
    probe() = std::move(replacement);
    mic_glyph_available().reset();
}

void reset_monitor_button_cache_() { mic_glyph_available().reset(); }

}  // namespace kvr::views
