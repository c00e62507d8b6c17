#pragma once
// The picture of the Pellavine device that the sphere widget draws: the shipped PNG, found beside the
// executable or at the top of the source tree, trimmed of its transparent or near-white margin. GUI thread only
// (pixmaps).
#include <QPixmap>
#include <QString>

namespace kvr::views {

// The file name the sphere widget loads.
inline constexpr char PELLAVINE_PICTURE_FILE[] = "pellavine_front.png";

}  // namespace kvr::views
