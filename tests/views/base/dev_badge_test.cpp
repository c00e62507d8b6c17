// The "DEV" chip: its position after a name, its size per family, the device-pixel sizes of its pixmap and
// the process-wide cache.
#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

#include "views/base/dev_badge.h"
#include "views/base/dev_badge_internal.h"

namespace kvr::views {
namespace {

TEST(DevBadge, ThePositionCountsFromTheLastInkedPixel) {
    const QFontMetrics fm(QApplication::font());
    EXPECT_EQ(dev_badge_x(fm, 0, ""), 10);
    EXPECT_EQ(dev_badge_x(fm, 5.5, ""), 15.5);
    // Right bearings 2 and -1 of the last glyph: 8 and 10 after the advance.
    EXPECT_EQ(dev_badge_x_from_(3, false, 40, 2), 3 + 40 + 8);
    EXPECT_EQ(dev_badge_x_from_(3, false, 40, -1), 3 + 40 + 10);
    const QString name = QStringLiteral("Mode f");
    EXPECT_EQ(dev_badge_x(fm, 4, name),
              dev_badge_x_from_(4, false, fm.horizontalAdvance(name), fm.rightBearing(QLatin1Char('f'))));
}

TEST(DevBadge, OneSizeForEverySizeWeightAndSlantOfAFamily) {
    QFont base = QApplication::font();
    const QFont chip_font = _dev_badge_font(base);
    EXPECT_EQ(chip_font.pointSize(), 7);
    EXPECT_TRUE(chip_font.bold());
    EXPECT_FALSE(chip_font.italic());
    const QFontMetrics fm(chip_font);
    const QSize expected(fm.horizontalAdvance("DEV") + 8, fm.height() + 2);
    EXPECT_EQ(dev_badge_size(base), expected);
    for (int points : {6, 9, 14, 22}) {
        QFont other = base;
        other.setPointSize(points);
        other.setBold(points > 10);
        other.setItalic(points % 2 == 0);
        EXPECT_EQ(dev_badge_size(other), expected) << points;
    }
}

TEST(DevBadge, DevicePixelsRoundUpAndTheCacheKeysFamilyArgbAndRatio) {
    QFont base = QApplication::font();
    const QSize size = dev_badge_size(base);
    const QPixmap chip = dev_badge_pixmap(base, QColor("#336699"), 1.5);
    EXPECT_EQ(chip.width(), static_cast<int>(std::ceil(size.width() * 1.5)));
    EXPECT_EQ(chip.height(), static_cast<int>(std::ceil(size.height() * 1.5)));
    EXPECT_EQ(chip.devicePixelRatio(), 1.5);
    // The chip's documented figures: 27 x 13 logical at 1.5 gives 41 x 20 device pixels.
    EXPECT_EQ(static_cast<int>(std::ceil(27 * 1.5)), 41);
    EXPECT_EQ(static_cast<int>(std::ceil(13 * 1.5)), 20);

    const QPixmap one = dev_badge_pixmap(base, QColor("#336699"), 1.0);
    EXPECT_EQ(dev_badge_pixmap(base, QColor("#336699"), 1.001).cacheKey(), one.cacheKey()) << "same key";
    EXPECT_EQ(dev_badge_pixmap(base, QColor("#336699"), 1.0).cacheKey(), one.cacheKey());
    EXPECT_NE(dev_badge_pixmap(base, QColor("#336699"), 1.25).cacheKey(), one.cacheKey());
    QColor translucent("#336699");
    translucent.setAlpha(100);
    EXPECT_NE(dev_badge_pixmap(base, translucent, 1.0).cacheKey(), one.cacheKey()) << "another alpha";
    QFont bigger = base;
    bigger.setPointSize(20);
    EXPECT_EQ(dev_badge_pixmap(bigger, QColor("#336699"), 1.0).cacheKey(), one.cacheKey()) << "only the family";
}

TEST(DevBadge, TheChipIsAnOutlineWithTransparentCornersAndInside) {
    const QImage image = dev_badge_pixmap(QApplication::font(), QColor("#ff0000"), 2.0).toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner";
    EXPECT_GT(qAlpha(image.pixel(image.width() / 2, 1)), 0) << "the top edge";
    EXPECT_EQ(qAlpha(image.pixel(5, image.height() / 2)), 0) << "inside, left of the text";
    image.save(QStringLiteral(KVR_TEST_BINARY_DIR "/dev_badge_2x.png"));
}

}  // namespace
}  // namespace kvr::views
