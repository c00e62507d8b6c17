#include "views/base/monitor_button.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

#if defined(KVR_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace kvr::views {

std::optional<bool> system_font_covers_(char32_t code) {
#if defined(KVR_HAVE_FONTCONFIG)
    // The fonts of the current configuration (the one Qt's font database reads) whose character set holds the
    // code point; one family name asked of each, only to keep the list small.
    FcCharSet* charset = FcCharSetCreate();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    std::optional<bool> covered;
    if (charset && pattern && objects && FcCharSetAddChar(charset, static_cast<FcChar32>(code)) &&
        FcPatternAddCharSet(pattern, FC_CHARSET, charset)) {
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
            covered = fonts->nfont > 0;
            FcFontSetDestroy(fonts);
        }
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    if (charset) FcCharSetDestroy(charset);
    return covered;
#else
    (void)code;
    return std::nullopt;
#endif
}

namespace {

bool system_family_has_glyph(const QString& family, char32_t code) {
    return QRawFont::fromFont(QFont(family)).supportsCharacter(static_cast<uint>(code));
}

MonitorFontProbe system_probe() {
    return {[] { return QFontDatabase::families(); }, system_family_has_glyph, system_font_covers_};
}

MonitorFontProbe& probe() {
    static MonitorFontProbe current = system_probe();
    return current;
}

std::optional<bool>& mic_glyph_available() {
    static std::optional<bool> cached;
    return cached;
}

bool any_has(const MonitorFontProbe& fonts, const QStringList& families, char32_t code) {
    for (const QString& family : families) {
        if (fonts.family_has_glyph(family, code)) return true;
    }
    return false;
}

// The families tried one by one: the installed emoji families in their list's order, then every installed one.
bool family_scan_covers(const MonitorFontProbe& fonts, char32_t code) {
    const QStringList installed = fonts.installed_families();
    QStringList emoji;
    for (std::string_view name : EMOJI_FAMILIES_) {
        const QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        if (installed.contains(family)) emoji << family;
    }
    return any_has(fonts, emoji, code) || any_has(fonts, installed, code);
}

}  // namespace

bool system_family_scan_covers_(char32_t code) {
    return family_scan_covers({[] { return QFontDatabase::families(); }, system_family_has_glyph}, code);
}

QString monitor_button_text() {
    std::optional<bool>& available = mic_glyph_available();
    if (!available) {
        const MonitorFontProbe& fonts = probe();
        if (fonts.any_font_covers) available = fonts.any_font_covers(MIC_GLYPH_);
        if (!available) available = family_scan_covers(fonts, MIC_GLYPH_);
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
