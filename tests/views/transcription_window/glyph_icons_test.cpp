// The download and duplicate glyphs: sized by the style's small-icon metric, stroked in the palette's text colour
// (the disabled duplicate in the disabled text colour), transparent outside their strokes, never filled.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QWidget>

#include <memory>

#include "views/base/download_icon.h"
#include "views/base/duplicate_icon.h"
#include "views/base/glyph_icons_internal.h"

namespace {

using namespace kvr::views;

class SmallIconStyle : public QProxyStyle {
public:
    explicit SmallIconStyle(int size) : size_(size) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_SmallIconSize) return size_;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int size_;
};

struct StyledWidget {
    explicit StyledWidget(int size, QColor text = Qt::black, QColor disabled_text = QColor("#7f7f7f"))
        : style(new SmallIconStyle(size)) {
        widget.setStyle(style.get());
        QPalette pal = widget.palette();
        pal.setColor(QPalette::Active, QPalette::Text, text);
        pal.setColor(QPalette::Inactive, QPalette::Text, text);
        pal.setColor(QPalette::Disabled, QPalette::Text, disabled_text);
        widget.setPalette(pal);
    }
    ~StyledWidget() { widget.setStyle(nullptr); }
    std::unique_ptr<QStyle> style;
    QWidget widget;
};

QImage image_of(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The colour of the most opaque pixel.
QColor stroke_colour(const QImage& image) {
    QColor best(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > best.alpha()) best = image.pixelColor(x, y);
    return best;
}

TEST(GlyphIcons, PenWidthFollowsTheSmallIconSize) {
    for (const auto& [size, width] : {std::pair{16.0, 16.0 / 9.0}, {13.0, 1.5}, {9.0, 1.5}, {32.0, 32.0 / 9.0}}) {
        SCOPED_TRACE(size);
        const QPen pen = glyph::glyph_pen(Qt::black, size);
        EXPECT_DOUBLE_EQ(pen.widthF(), width);
        EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
        EXPECT_EQ(pen.joinStyle(), Qt::RoundJoin);
    }
}

TEST(GlyphIcons, PixmapsAreSmallIconSquares) {
    for (int size : {16, 13}) {
        SCOPED_TRACE(size);
        StyledWidget w(size);
        for (const QIcon& icon : {download_icon(&w.widget), duplicate_icon(&w.widget)}) {
            const QList<QSize> sizes = icon.availableSizes();
            ASSERT_FALSE(sizes.isEmpty());
            for (const QSize& s : sizes) EXPECT_EQ(s, QSize(size, size));
        }
    }
}

TEST(GlyphIcons, StrokesFollowThePaletteTextColour) {
    const struct {
        const char* name;
        QColor text;
    } palettes[] = {{"dark theme, light text", QColor("#f0f0f0")}, {"light theme, dark text", QColor("#101010")}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        StyledWidget w(16, p.text);
        for (const QIcon& icon : {download_icon(&w.widget), duplicate_icon(&w.widget)}) {
            const QColor c = stroke_colour(image_of(icon, 16));
            EXPECT_EQ(c.rgb(), p.text.rgb());
            EXPECT_GT(c.alpha(), 200);
        }
    }
}

TEST(GlyphIcons, DuplicateDisabledPixmapUsesTheDisabledTextColour) {
    StyledWidget w(16, Qt::black, QColor("#3a7bd5"));
    const QIcon icon = duplicate_icon(&w.widget);
    const QColor c = stroke_colour(image_of(icon, 16, QIcon::Disabled));
    EXPECT_EQ(c.rgb(), QColor("#3a7bd5").rgb());
    QPushButton button;
    button.setIcon(icon);
    button.setEnabled(false);
    EXPECT_EQ(stroke_colour(image_of(button.icon(), 16, QIcon::Disabled)).rgb(), QColor("#3a7bd5").rgb());
}

TEST(GlyphIcons, TransparentOutsideTheStrokesAndNothingFilled) {
    StyledWidget w(16);
    const QImage down = image_of(download_icon(&w.widget), 16);
    EXPECT_GT(down.pixelColor(8, 5).alpha(), 100) << "the shaft";
    EXPECT_GT(down.pixelColor(8, 13).alpha(), 100) << "the tray's floor";
    EXPECT_EQ(down.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(down.pixelColor(15, 0).alpha(), 0);
    EXPECT_EQ(down.pixelColor(4, 4).alpha(), 0);
    EXPECT_EQ(down.pixelColor(8, 11).alpha(), 0) << "inside the tray, below the arrow";

    const QImage dup = image_of(duplicate_icon(&w.widget), 16);
    EXPECT_GT(dup.pixelColor(2, 6).alpha(), 100) << "the back sheet's left edge";
    EXPECT_GT(dup.pixelColor(6, 2).alpha(), 100) << "the back sheet's top edge";
    EXPECT_GT(dup.pixelColor(13, 9).alpha(), 100) << "the front sheet's right edge";
    EXPECT_EQ(dup.pixelColor(0, 15).alpha(), 0);
    EXPECT_EQ(dup.pixelColor(15, 0).alpha(), 0);
    EXPECT_EQ(dup.pixelColor(8, 8).alpha(), 0) << "the front sheet is not filled";
    EXPECT_EQ(dup.pixelColor(10, 8).alpha(), 0) << "no back-sheet edge inside the front sheet";
    EXPECT_EQ(dup.pixelColor(8, 10).alpha(), 0) << "no back-sheet edge inside the front sheet";
}

}  // namespace
