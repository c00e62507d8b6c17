#include "mainwindow/base/gui_constants.h"

#include <algorithm>
#include <cctype>

namespace kvr::gui {

bool is_recording_name(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(SUPPORTED_INPUT_EXTS.begin(), SUPPORTED_INPUT_EXTS.end(), ext) != SUPPORTED_INPUT_EXTS.end();
}

std::string stem_of(std::string_view name) {
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace kvr::gui
