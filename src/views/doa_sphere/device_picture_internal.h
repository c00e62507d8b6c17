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

// The cropped picture of the first candidate that exists (the bundle folder when there is one, then the
// source-tree top); an empty pixmap when none exists. A file that exists but cannot be decoded gives an empty
// pixmap, and the later candidate is not tried. Never throws for a missing file.
QPixmap _load_pellavine_pixmap(const QString& filename);

// `pix` cut to the box of its content: a pixel counts when its alpha is above 32 and one of red, green, blue is
// below 230; a row or column counts when more than max(1, int(1 % of the longer side)) of its pixels do. `pix`
// itself (the same cache key) when it is empty, has no content, or its content box is the whole picture.
QPixmap _crop_to_content(const QPixmap& pix);

}  // namespace kvr::views
