// The selector's closed face: sizing from the combo's own font metrics, the pinned width of display-mapped
// combos, the colours and text the style is asked to draw, selection (enabling, row marks, refit), index
// changes made inside Qt, and the wheel.
#include <QApplication>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "support/pump_events.h"
#include "views/selector/cascading_combo.h"
#include "views/selector/cascading_combo_internal.h"
#include "views/base/dev_badge.h"
#include "views/base/dev_badge_internal.h"
#include "views/selector/popup_rows_internal.h"
#include "views/base/views_module.h"

namespace kvr::views {
namespace {

// Records what the face asks the style to draw.
class RecordingStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ComboBoxLabel) {
            const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            label_text = combo->currentText;
            label_colour = combo->palette.color(QPalette::Text);
            label_enabled = combo->state & State_Enabled;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QString label_text;
    mutable QColor label_colour;
    mutable bool label_enabled = false;
};

int advance(const QWidget& w, const QString& text) { return w.fontMetrics().horizontalAdvance(text); }

int widest_raw(const CascadingComboBox& c) {
    int w = 0;
    for (int i = 0; i < c.count(); ++i) w = std::max(w, advance(c, c.itemText(i)));
    return w;
}

int chrome(const CascadingComboBox& c) { return face_chrome_(c.QComboBox::sizeHint().width(), widest_raw(c)); }

int chip_room(const CascadingComboBox& c) { return DEV_BADGE_GAP + dev_badge_size(c.font()).width(); }

TEST(ComboFace, TheSizeHintExampleAndChromeNeverNegative) {
    EXPECT_EQ(face_size_hint_(QSize(200, 24), 150, 60, 12, 0), QSize(122, 24));
    EXPECT_EQ(face_chrome_(200, 150), 50);
    EXPECT_EQ(face_chrome_(100, 150), 0);
    EXPECT_EQ(face_size_hint_(QSize(100, 24), 150, 60, 12, 30), QSize(102, 24));
}

TEST(ComboFace, CurrentSelectionSizingFromTheDisplayedCurrentText) {
    CascadingComboBox combo;
    EXPECT_EQ(combo.sizeHint(), combo.QComboBox::sizeHint()) << "no items";
    combo.addItems({"Short", "A considerably longer item text"});
    combo.setCurrentIndex(0);
    const int m = advance(combo, "M");
    EXPECT_EQ(combo.sizeHint().width(), advance(combo, "Short") + chrome(combo) + m);
    EXPECT_EQ(combo.minimumSizeHint(), combo.sizeHint());
    combo.set_display_fn([](const QString& t) { return "[" + t + "]"; });
    EXPECT_EQ(combo.sizeHint().width(), advance(combo, "[Short]") + chrome(combo) + m) << "chrome from raw texts";
    combo.setItemData(0, true, DevOnlyRole);
    EXPECT_EQ(combo.sizeHint().width(), advance(combo, "[Short]") + chrome(combo) + m + chip_room(combo));
    EXPECT_EQ(combo.sizeHint().height(), combo.QComboBox::sizeHint().height());
}

TEST(ComboFace, WidestSizingIsCappedNarrowsToTheCurrentItemAndReservesChipRoomForANonCurrentDevItem) {
    CascadingComboBox combo;
    combo.set_size_to_widest(true);
    const QString very_long(200, QLatin1Char('W'));
    combo.addItems({"a", very_long});
    combo.setCurrentIndex(0);
    const QFontMetrics fm = combo.fontMetrics();
    const int m = advance(combo, "M");
    EXPECT_EQ(combo.sizeHint().width(), fm.averageCharWidth() * 64 + chrome(combo) + m);
    // Where its row lacks the room it narrows, down to its current item's width, a long item's to a readable
    // start and the ellipsis.
    EXPECT_EQ(combo.minimumSizeHint().width(), advance(combo, "a") + chrome(combo) + m);
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.minimumSizeHint().width(), fm.averageCharWidth() * CascadingComboBox::READABLE_FACE_CHARS +
                                                   fm.horizontalAdvance(QChar(0x2026)) + chrome(combo));
    combo.setCurrentIndex(0);
    combo.setItemText(1, "bb");
    EXPECT_EQ(combo.sizeHint().width(), advance(combo, "bb") + chrome(combo) + m);
    combo.setItemData(1, true, DevOnlyRole);
    EXPECT_EQ(combo.dev_face_extra(), chip_room(combo));
    combo.set_size_to_widest(false);
    EXPECT_EQ(combo.dev_face_extra(), 0) << "only the current item counts without widest sizing";
}

TEST(ComboFace, ThePinnedMinimumIsTheWidestLabelPlusChrome) {
    CascadingComboBox combo;
    combo.refresh_display_width();
    EXPECT_EQ(combo.full_display_width(), std::nullopt);
    combo.addItems({"k1", "kit2"});
    EXPECT_EQ(combo.full_display_width(), std::nullopt) << "no display function";
    const auto label = [](const QString& id) { return "Kit called " + id + " with a thirty char label"; };
    combo.set_display_fn(label);
    combo.refresh_display_width();
    const int widest_label = std::max(advance(combo, label("k1")), advance(combo, label("kit2")));
    EXPECT_EQ(combo.minimumWidth(), widest_label + chrome(combo));
    combo.set_display_fn(nullptr);
    combo.refresh_display_width();
    EXPECT_EQ(combo.minimumWidth(), widest_label + chrome(combo)) << "an earlier pin stays";
}

TEST(ComboFace, ADisabledCurrentItemIsDrawnInTheActiveTextColourWithTheMappedText) {
    RecordingStyle style;
    CascadingComboBox combo;
    combo.setStyle(&style);
    combo.addItems({"k1", "k2"});
    auto* model = qobject_cast<QStandardItemModel*>(combo.model());
    combo.setCurrentIndex(1);
    model->item(1)->setEnabled(false);
    combo.set_display_fn([](const QString& t) { return "Label of " + t; });
    combo.resize(combo.sizeHint());
    combo.grab();
    EXPECT_TRUE(style.label_enabled);
    EXPECT_EQ(style.label_colour, combo.palette().color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(style.label_text, "Label of k2");
    combo.setEnabled(false);
    combo.grab();
    EXPECT_FALSE(style.label_enabled) << "a disabled combo looks disabled";
    combo.setStyle(nullptr);
}

TEST(ComboFace, TheChipFollowsTheMappedTextAndStopsAtTheFieldsEnd) {
    const QFontMetrics fm(QApplication::font());
    const QRect field(4, 2, 300, 20);
    const double raw = face_chip_x_(fm, field, "k1", 27);
    const double mapped = face_chip_x_(fm, field, "Kit with a long label", 27);
    EXPECT_EQ(mapped, dev_badge_x(fm, 4, "Kit with a long label"));
    EXPECT_GT(mapped, raw);
    EXPECT_EQ(face_chip_x_(fm, field, QString(100, QLatin1Char('W')), 27), field.right() - 27.0);

    CascadingComboBox combo;
    combo.addItems({"k1", "k2"});
    combo.setItemData(1, true, DevOnlyRole);
    combo.set_display_fn([](const QString& t) { return "Development kit " + t; });
    combo.setCurrentIndex(1);
    combo.resize(combo.sizeHint());
    combo.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/combo_face_dev.png"));
}

// A row for each item, as the popup builder registers them.
struct Rows {
    explicit Rows(CascadingComboBox& combo) {
        for (int i = 0; i < combo.count(); ++i) {
            auto* row = new AlgoRowWidget(combo.itemText(i), "", i == combo.currentIndex(), &holder);
            row->setGeometry(0, i * 30, 200, 30);
            combo.row_by_index_.insert(i, row);
            counters.push_back(std::make_unique<Counter>(row));
        }
        holder.resize(200, 30 * combo.count());
        holder.show();
        test::pump_until([this] { return holder.isVisible(); });
        QApplication::processEvents();
        for (auto& c : counters) c->paints = 0;
    }
    struct Counter : QObject {
        explicit Counter(QWidget* w) : row(static_cast<AlgoRowWidget*>(w)) { w->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
        AlgoRowWidget* row;
        int paints = 0;
    };
    QWidget holder;
    std::vector<std::unique_ptr<Counter>> counters;
};

TEST(ComboSelection, SetCurrentIndexEnablesTheItemMovesTheMarksAndRefits) {
    CascadingComboBox combo;
    combo.addItems({"One", "Two", "A much longer third item"});
    combo.setCurrentIndex(0);
    auto* model = qobject_cast<QStandardItemModel*>(combo.model());
    model->item(2)->setEnabled(false);
    Rows rows(combo);
    combo.setCurrentIndex(2);
    EXPECT_TRUE(model->item(2)->isEnabled());
    EXPECT_EQ(combo.sizeHint().width(),
              advance(combo, "A much longer third item") + chrome(combo) + advance(combo, "M"));
    EXPECT_FALSE(rows.counters[0]->row->is_current_);
    EXPECT_TRUE(rows.counters[2]->row->is_current_);
    ASSERT_TRUE(test::pump_until([&] { return rows.counters[0]->paints > 0 && rows.counters[2]->paints > 0; }));
    QApplication::processEvents();
    EXPECT_EQ(rows.counters[1]->paints, 0) << "a row already right is not touched";

    combo.setCurrentIndex(-1);
    for (auto& c : rows.counters) EXPECT_FALSE(c->row->is_current_);
}

TEST(ComboSelection, IndexChangesMadeInsideQtMoveTheMarksToo) {
    CascadingComboBox combo;
    combo.addItems({"One", "Two", "Three"});
    combo.setCurrentIndex(0);
    Rows rows(combo);
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    ASSERT_EQ(combo.currentIndex(), 1);
    EXPECT_FALSE(rows.counters[0]->row->is_current_);
    EXPECT_TRUE(rows.counters[1]->row->is_current_);
}

TEST(NoWheelCombo, TheWheelLeavesTheItemAndIsLeftForThePanelBehind) {
    QWidget panel;
    auto* combo = new NoWheelComboBox(&panel);
    combo->addItems({"a", "b", "c"});
    combo->setCurrentIndex(1);
    panel.show();
    ASSERT_TRUE(test::pump_until([&] { return combo->isVisible(); }));
    for (const int delta : {-120, 120, -360}) {
        const QPointF at(5, 5);
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        // Ignored: Qt hands a platform wheel event on to the parents (a scrolling panel scrolls). A synthesized
        // one, as here, stops at its receiver, so the test checks the mark.
        EXPECT_FALSE(wheel.isAccepted()) << delta;
        EXPECT_EQ(combo->currentIndex(), 1) << delta;
    }
    QComboBox plain(&panel);  // the base combo, for contrast
    plain.addItems({"a", "b", "c"});
    plain.setCurrentIndex(1);
    QWheelEvent wheel(QPointF(5, 5), plain.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&plain, &wheel);
    EXPECT_NE(plain.currentIndex(), 1);
}

TEST(ComboMenuStyle, TheStyleSheetText) {
    EXPECT_EQ(CascadingComboBox::menu_qss(),
              "QMenu::item { padding: 3px 10px 3px 10px; }QMenu::item:selected {  background: palette(highlight);  "
              "color: palette(highlighted-text);}QMenu { padding: 4px 0px; background: palette(base); }");
    EXPECT_TRUE(CascadingComboBox::menu_qss(27).startsWith("QMenu::item { padding: 3px 27px 3px 10px; }"));
    CascadingComboBox combo;
    EXPECT_EQ(combo.menu_->styleSheet(), CascadingComboBox::menu_qss());
}

}  // namespace
}  // namespace kvr::views
