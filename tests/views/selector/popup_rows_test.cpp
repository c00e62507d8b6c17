// The popup rows: sizes from the fonts' metrics, clicks, hover repaints, the kit row's photo window and the
// alignment of kit names with and without a photo.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "views/base/dev_badge.h"
#include "views/base/dev_badge_internal.h"
#include "views/selector/popup_rows_internal.h"

namespace kvr::views {
namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

QSize expected_algo_size(const AlgoRowWidget& row, const QString& name, const QStringList& lines, bool dev) {
    const QFontMetrics name_fm(row.row_name_font());
    const QFontMetrics desc_fm(row.row_desc_font());
    int widest = name_fm.horizontalAdvance(name) + (dev ? DEV_BADGE_GAP + dev_badge_size(row.font()).width() : 0);
    int h = 8 + name_fm.height();
    if (!lines.isEmpty()) h += 2 + static_cast<int>(lines.size()) * desc_fm.height();
    for (const QString& line : lines) widest = std::max(widest, desc_fm.horizontalAdvance(line));
    return {widest + 16, h};
}

TEST(AlgoRow, SizeFromTheNameAndEveryDescriptionLine) {
    const AlgoRowWidget plain("Beam", "", false);
    EXPECT_EQ(plain.sizeHint(), expected_algo_size(plain, "Beam", {}, false));
    EXPECT_EQ(plain.sizeHint().height(), 8 + QFontMetrics(plain.row_name_font()).height()) << "one line, no gap";
    EXPECT_EQ(plain.minimumSize(), plain.sizeHint());

    const AlgoRowWidget two("Beam", "first line\nsecond", false);
    EXPECT_EQ(two.sizeHint(), expected_algo_size(two, "Beam", {"first line", "second"}, false));
    const AlgoRowWidget trailing("Beam", "first line\nsecond\n", false);
    EXPECT_EQ(trailing.sizeHint().height(), two.sizeHint().height() + QFontMetrics(trailing.row_desc_font()).height())
        << "a trailing line counts";

    const QString wide = "a description line much wider than the name of the mode";
    const AlgoRowWidget by_desc("Beam", wide, false);
    const AlgoRowWidget by_desc_dev("Beam", wide, false, nullptr, true);
    EXPECT_EQ(by_desc.sizeHint().width(), QFontMetrics(by_desc.row_desc_font()).horizontalAdvance(wide) + 16);
    EXPECT_EQ(by_desc_dev.sizeHint().width(), by_desc.sizeHint().width()) << "the description sets the width alone";
    const AlgoRowWidget by_name_dev("A rather long mode name", "short", false, nullptr, true);
    EXPECT_EQ(by_name_dev.sizeHint(), expected_algo_size(by_name_dev, "A rather long mode name", {"short"}, true));
}

void release(QWidget* row, Qt::MouseButton button, QPoint at) {
    QMouseEvent event(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(row, &event);
}

TEST(Rows, OnlyALeftReleaseInsideTheRowClicks) {
    AlgoRowWidget algo("Beam", "desc", false);
    KitRowWidget kit("Kit", "", nullptr);
    for (QWidget* row : {static_cast<QWidget*>(&algo), static_cast<QWidget*>(&kit)}) {
        row->resize(row->sizeHint());
        QSignalSpy clicks(row, SIGNAL(clicked()));
        release(row, Qt::RightButton, QPoint(3, 3));
        release(row, Qt::LeftButton, QPoint(row->width() + 5, 3));
        EXPECT_EQ(clicks.count(), 0);
        release(row, Qt::LeftButton, QPoint(3, 3));
        EXPECT_EQ(clicks.count(), 1);
    }
}

TEST(Rows, SetHoverWithTheSameValueDoesNotRepaint) {
    AlgoRowWidget algo("Beam", "", false);
    KitRowWidget kit("Kit", "", nullptr);
    for (QWidget* row : {static_cast<QWidget*>(&algo), static_cast<QWidget*>(&kit)}) {
        row->resize(200, 30);
        row->show();
        ASSERT_TRUE(test::pump_until([&] { return row->isVisible(); }));
        QApplication::processEvents();
        PaintCounter counter(row);
        auto hover = [&](bool h) { set_row_hover_(row, h); };
        hover(false);
        QApplication::processEvents();
        EXPECT_EQ(counter.paints, 0);
        hover(true);
        EXPECT_TRUE(test::pump_until([&] { return counter.paints == 1; }));
        hover(true);
        QApplication::processEvents();
        EXPECT_EQ(counter.paints, 1);
    }
}

TEST(KitRow, NamesAlignWithAndWithoutAPhotoAndTheCurrentMarkRecolours) {
    test::TempDir dir;
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor("#20a040"));
    const QString path = QString::fromStdString(dir.file("kit.png"));
    ASSERT_TRUE(photo.save(path));
    KitRowWidget with_photo("Camera Board", path, nullptr);
    KitRowWidget without("Tabletop", "", nullptr);
    for (auto* row : {&with_photo, &without}) {
        row->resize(240, row->sizeHint().height());
        row->show();
    }
    ASSERT_TRUE(test::pump_until([&] { return with_photo.isVisible() && without.isVisible(); }));
    EXPECT_EQ(with_photo.label_->x(), without.label_->x());
    ASSERT_NE(with_photo.btn_, nullptr);
    EXPECT_EQ(with_photo.btn_->text(), QStringLiteral("\u24D8"));
    EXPECT_EQ(without.btn_, nullptr);

    const QString text_colour = without.palette().color(QPalette::Text).name();
    EXPECT_EQ(without.label_->styleSheet(), "color: " + text_colour + ";");
    without.set_is_current(true);
    EXPECT_EQ(without.label_->styleSheet(),
              "color: " + without.palette().color(QPalette::HighlightedText).name() + ";");
}

TEST(KitRow, ThePhotoOpens12PxRightOfTheRowTopsAlignedAndKeepsItsColoursWhenDisabled) {
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("kit.png"));
    KitRowWidget row("Camera Board", path, nullptr);
    row.resize(240, row.sizeHint().height());
    row.move(100, 100);
    row.show();
    ASSERT_TRUE(test::pump_until([&] { return row.isVisible(); }));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row.btn_, &enter);
    EXPECT_EQ(row.image_popup_, nullptr) << "no file yet: no window, tried again next time";

    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor("#20a040"));
    ASSERT_TRUE(photo.save(path));
    QApplication::sendEvent(row.btn_, &enter);
    ASSERT_NE(row.image_popup_, nullptr);
    EXPECT_TRUE(row.image_popup_->isVisible());
    EXPECT_EQ(row.image_popup_->height(), 240);
    EXPECT_EQ(row.image_popup_->width(), 320);
    const QPoint top_right = row.mapToGlobal(row.rect().topRight());
    EXPECT_EQ(row.image_popup_->pos(), QPoint(top_right.x() + 12, top_right.y()));

    row.setEnabled(false);
    const QImage shown = row.image_popup_->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(50, 50)), QColor("#20a040")) << "not faded by the disabled row";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row.btn_, &leave);
    EXPECT_FALSE(row.image_popup_->isVisible());
}

TEST(Rows, ScreenshotOfTheRowKinds) {
    QWidget panel;
    panel.resize(420, 200);
    auto* a = new AlgoRowWidget("Adaptive Beam", "A beamformer that dynamically switches polar\npatterns.", false,
                                &panel, true);
    auto* b = new AlgoRowWidget("Fixed Beam", "Current row", true, &panel);
    auto* k = new KitRowWidget("Tabletop Vantrel (Orv)", "", &panel, true, false, true);
    a->setGeometry(0, 0, 420, a->sizeHint().height());
    b->setGeometry(0, a->height(), 420, b->sizeHint().height());
    k->setGeometry(0, a->height() + b->height(), 420, k->sizeHint().height());
    const QImage shot = panel.grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(KVR_TEST_BINARY_DIR "/popup_rows.png")));

    // The current row alone is filled with the highlight; the others keep the base colour.
    const QPalette& pal = panel.palette();
    const auto at = [&](const QWidget* row, int x, int y) { return shot.pixel(row->x() + x, row->y() + y); };
    const QRgb base = pal.color(QPalette::Base).rgb();
    EXPECT_EQ(at(b, 1, 1), pal.color(QPalette::Highlight).rgb());
    EXPECT_EQ(at(a, 1, 1), base);
    EXPECT_EQ(at(k, 1, 1), base);

    // Something is drawn in a strip of the shot: a row's name, its description lines, a development badge.
    const auto inked = [&](const QWidget* row, QRect strip) {
        int n = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) n += at(row, x, y) != base;
        return n > 0;
    };
    const QFontMetrics name_fm(a->row_name_font());
    const QFontMetrics desc_fm(a->row_desc_font());
    const int name_end = 8 + name_fm.horizontalAdvance(a->name_);
    const int name_top = 4, desc_top = name_top + name_fm.height() + 2;
    EXPECT_TRUE(inked(a, QRect(8, name_top, name_end - 8, name_fm.height()))) << "the name";
    EXPECT_TRUE(inked(a, QRect(8, desc_top, 40, desc_fm.height()))) << "the first description line";
    EXPECT_TRUE(inked(a, QRect(8, desc_top + desc_fm.height(), 40, desc_fm.height()))) << "the second line";
    EXPECT_TRUE(inked(a, QRect(name_end + 1, name_top, 60, name_fm.height()))) << "the badge after the name";
    EXPECT_FALSE(inked(a, QRect(a->width() - 20, 0, 18, a->height()))) << "nothing past the widest line";
    const int kit_name_end = k->label_->x() + QFontMetrics(k->label_->font()).horizontalAdvance(k->label_->text());
    EXPECT_TRUE(inked(k, QRect(kit_name_end + 1, 0, 60, k->height() - 1))) << "the kit row's badge";
}

}  // namespace
}  // namespace kvr::views
