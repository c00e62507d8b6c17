#include "mainwindow/asset_paths.h"

namespace kvr::gui {

std::optional<std::filesystem::path> _icon_path() { return std::nullopt; }

}  // namespace kvr::gui
