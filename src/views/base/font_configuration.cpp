#include "views/base/font_configuration.h"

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

}  // namespace kvr::views
