#include "views/base/dev_badge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "views/base/dev_badge_internal.h"

namespace kvr::views {

std::map<DevBadgeKey, QPixmap>& _dev_badge_cache() {
    static std::map<DevBadgeKey, QPixmap> cache;
    return cache;
}

QFont _dev_badge_font(const QFont& base) {
    QFont font(base);
    font.setPointSize(DEV_BADGE_PT);
    font.setBold(true);
    font.setItalic(false);
    return font;
}

double dev_badge_x_from_(double origin, bool empty_text, double advance, double last_right_bearing) {
    if (empty_text) return origin + DEV_BADGE_GAP;
    return origin + advance - std::max(0.0, last_right_bearing) + DEV_BADGE_GAP;
}

double dev_badge_x(const QFontMetrics& fm, double origin, const QString& text) {
    if (text.isEmpty()) return dev_badge_x_from_(origin, true, 0, 0);
    return dev_badge_x_from_(origin, false, fm.horizontalAdvance(text), fm.rightBearing(text.back()));
}

QSize dev_badge_size(const QFont& base) {
    const QFontMetrics fm(_dev_badge_font(base));
    return {fm.horizontalAdvance(QString::fromLatin1(DEV_BADGE_TEXT)) + 2 * DEV_BADGE_PAD_X,
            fm.height() + 2 * DEV_BADGE_PAD_Y};
}

QPixmap dev_badge_pixmap(const QFont& base, const QColor& color, double dpr) {
    const DevBadgeKey key{base.family(), color.rgba(), std::round(dpr * 100.0) / 100.0};
    auto& cache = _dev_badge_cache();
    if (const auto it = cache.find(key); it != cache.end()) return it->second;

    const QSize size = dev_badge_size(base);
    const int w_px = static_cast<int>(std::ceil(size.width() * dpr));
    const int h_px = static_cast<int>(std::ceil(size.height() * dpr));
    QPixmap pixmap(w_px, h_px);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    const double lw = w_px / dpr;
    const double lh = h_px / dpr;
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(0.5, 0.5, lw - 1, lh - 1), 3, 3);
        painter.setFont(_dev_badge_font(base));
        painter.drawText(QRectF(0, 0, lw, lh), Qt::AlignCenter, QString::fromLatin1(DEV_BADGE_TEXT));
    }
    cache.emplace(key, pixmap);
    return pixmap;
}

}  // namespace kvr::views
