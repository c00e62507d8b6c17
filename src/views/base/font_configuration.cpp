#include "views/base/font_configuration.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#if defined(KVR_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace kvr::views {

std::jthread read_font_configuration_ahead() {
#if defined(KVR_HAVE_FONTCONFIG)
    // A failure here is fontconfig's to report again when the font database reads the configuration.
    return std::jthread([] { FcInit(); });
#else
    return {};
#endif
}

std::jthread load_font_database_ahead(const QFont& application_font) {
    return std::jthread([font = application_font] {
        static_cast<void>(QFontDatabase::families());
        QFont bold = font;
        bold.setBold(true);
        for (const QFont& f : {font, bold}) QFontMetricsF(f).height();
    });
}

}  // namespace kvr::views
