#pragma once
// The device picture's candidate list and loader over given folders, for the tests. GUI thread only.
#include <QPixmap>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "views/doa_sphere/device_picture.h"

namespace kvr::views {

// bundle / filename (when `bundle` is set), then source_root / filename.
std::vector<std::filesystem::path> _pellavine_picture_candidates(const std::string& filename,
                                                                 const std::optional<std::filesystem::path>& bundle,
                                                                 const std::filesystem::path& source_root);
// The cropped picture of the first candidate that exists; empty when none does.
QPixmap _load_first_pixmap(const std::vector<std::filesystem::path>& candidates);

}  // namespace kvr::views
