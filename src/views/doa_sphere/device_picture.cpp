#include "views/doa_sphere/device_picture.h"

#include <QImage>

#include <algorithm>
#include <system_error>
#include <vector>

#include "config/runtime_paths.h"
#include "views/doa_sphere/device_picture_internal.h"

namespace kvr::views {

std::vector<std::filesystem::path> _pellavine_picture_candidates(const std::string& filename,
                                                                 const std::optional<std::filesystem::path>& bundle,
                                                                 const std::filesystem::path& source_root) {
    std::vector<std::filesystem::path> out;
    if (bundle) out.push_back(*bundle / filename);
    out.push_back(source_root / filename);
    return out;
}

QPixmap _load_first_pixmap(const std::vector<std::filesystem::path>& candidates) {
    for (const std::filesystem::path& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        return _crop_to_content(QPixmap(QString::fromStdString(path.string())));
    }
    return QPixmap();
}

QPixmap _load_pellavine_pixmap(const QString& filename) {
    return _load_first_pixmap(_pellavine_picture_candidates(filename.toStdString(), runtime_paths::bundle_dir(),
                                                            runtime_paths::repository_root()));
}

QPixmap _crop_to_content(const QPixmap& pix) {
    if (pix.isNull()) return pix;
    const QImage img = pix.toImage().convertToFormat(QImage::Format_RGBA8888);
    const int w = img.width(), h = img.height();
    std::vector<int> row_count(static_cast<std::size_t>(h), 0), col_count(static_cast<std::size_t>(w), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* px = img.constScanLine(y);
        for (int x = 0; x < w; ++x, px += 4) {
            const bool opaque = px[3] > 32;
            const bool not_white = px[0] < 230 || px[1] < 230 || px[2] < 230;
            if (opaque && not_white) {
                ++row_count[static_cast<std::size_t>(y)];
                ++col_count[static_cast<std::size_t>(x)];
            }
        }
    }
    const int thresh = std::max(1, static_cast<int>(0.01 * std::max(w, h)));
    const auto counts = [thresh](int c) { return c > thresh; };
    const auto first_row = std::find_if(row_count.begin(), row_count.end(), counts);
    const auto first_col = std::find_if(col_count.begin(), col_count.end(), counts);
    if (first_row == row_count.end() || first_col == col_count.end()) return pix;
    const int y0 = static_cast<int>(first_row - row_count.begin());
    const int x0 = static_cast<int>(first_col - col_count.begin());
    const int y1 =
        h - static_cast<int>(std::find_if(row_count.rbegin(), row_count.rend(), counts) - row_count.rbegin());
    const int x1 =
        w - static_cast<int>(std::find_if(col_count.rbegin(), col_count.rend(), counts) - col_count.rbegin());
    if (x0 == 0 && y0 == 0 && x1 == w && y1 == h) return pix;
    return pix.copy(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace kvr::views
