#pragma once
// The picture of the Pellavine device that the sphere widget draws: the shipped PNG, found beside the
// executable or at the top of the source tree, trimmed of its transparent or near-white margin. GUI thread only
// (pixmaps).
#include <QPixmap>
#include <QString>

namespace kvr::views {

// The file name the sphere widget loads.
inline constexpr char PELLAVINE_PICTURE_FILE[] = "pellavine_front.png";

// The cropped picture of the first candidate that exists (the bundle folder when there is one, then the
// source-tree top); an empty pixmap when none exists. A file that exists but cannot be decoded gives an empty
// pixmap, and the later candidate is not tried. Never throws for a missing file.
QPixmap _load_pellavine_pixmap(const QString& filename);

// `pix` cut to the box of its content: a pixel counts when its alpha is above 32 and one of red, green, blue is
// below 230; a row or column counts when more than max(1, int(1 % of the longer side)) of its pixels do. `pix`
// itself (the same cache key) when it is empty, has no content, or its content box is the whole picture.
QPixmap _crop_to_content(const QPixmap& pix);

}  // namespace kvr::views
