// The selector's popup driven as a user does: placement below, above or on the roomier side inside the bounds
// the combo itself uses, the scrolling list, selection by clicking rows, the swallowed release of the opening
// press, the 50 ms guard after a hide, and the native list.
#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "support/pump_events.h"
#include "views/selector/cascading_combo.h"
#include "views/selector/cascading_combo_internal.h"
#include "views/selector/popup_rows_internal.h"
#include "views/base/views_module.h"

namespace kvr::views {
namespace {

// A window holding one combo at a chosen height; the items are rows with descriptions unless told otherwise.
class Popup : public testing::Test {
protected:
    void SetUp() override {
        window_.setGeometry(0, 0, 400, 600);
        combo_ = new CascadingComboBox(&window_);
        combo_->setFixedHeight(20);
        window_.show();
        ASSERT_TRUE(test::pump_until([&] { return window_.isVisible(); }));
    }
    void TearDown() override {
        combo_->hidePopup();
        test::pump_until([&] { return !combo_->just_hid_; });
        PopupReleaseSwallowFilter::instance()->armed_ = false;
    }
    void place(int y) { combo_->setGeometry(10, y, 200, 20); }
    void rows(int n, int current = 0, const QString& group = {}) {
        combo_->clear();
        for (int i = 0; i < n; ++i) {
            combo_->addItem(QStringLiteral("Mode %1").arg(i));
            combo_->setItemData(i, QStringLiteral("Description of mode %1").arg(i), DescriptionRole);
            if (!group.isEmpty() && i == 0) combo_->setItemData(i, group, MenuGroupRole);
        }
        combo_->setCurrentIndex(current);
        combo_->rebuild_menu();
    }
    void open() {
        combo_->showPopup();
        ASSERT_TRUE(test::pump_until([&] { return combo_->menu_->isVisible(); }));
    }
    QPoint below() const { return combo_->mapToGlobal(combo_->rect().bottomLeft()); }
    QPoint above() const { return combo_->mapToGlobal(combo_->rect().topLeft()); }
    int room_below() const { return combo_->popup_bounds().bottom() - below().y(); }
    int room_above() const { return above().y() - combo_->popup_bounds().top(); }
    AlgoRowWidget* row(int i) const { return qobject_cast<AlgoRowWidget*>(combo_->row_by_index_.value(i).data()); }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

    QWidget window_;
    CascadingComboBox* combo_ = nullptr;
};

TEST_F(Popup, TheBoundsAreTheWindowsClientAreaOnTheScreen) {
    const QRect expected =
        QRect(window_.mapToGlobal(QPoint(0, 0)), window_.size()).intersected(window_.screen()->availableGeometry());
    EXPECT_EQ(combo_->popup_bounds(), expected);
}

TEST_F(Popup, FitsBelowOpensBelowCoveringTheLastPixelRow) {
    place(10);
    rows(3);
    open();
    EXPECT_EQ(combo_->menu_->geometry().topLeft(), below());
    EXPECT_EQ(combo_->scroll_area_, nullptr);
}

TEST_F(Popup, TooTallBelowButFitsAboveOpensAboveWithItsBottomOnTheCombosTop) {
    rows(6);
    const int menu_h = combo_->menu_->sizeHint().height();
    place(600 - 20 - menu_h / 2);
    ASSERT_GT(menu_h, room_below());
    ASSERT_LE(menu_h, room_above());
    open();
    EXPECT_EQ(combo_->menu_->geometry().left(), above().x());
    EXPECT_EQ(combo_->menu_->geometry().bottom() + 1, above().y());
}

TEST_F(Popup, TallerThanBothSidesWithEqualRoomGoesBelowCapped) {
    place(290);  // equal room above and below in a 600-high window
    ASSERT_EQ(room_below(), room_above());
    rows(40, 0, "Group");  // a submenu: no scrolling list, a capped menu
    ASSERT_GT(combo_->menu_->sizeHint().height(), room_below());
    open();
    EXPECT_EQ(combo_->scroll_area_, nullptr);
    EXPECT_EQ(combo_->menu_->geometry().topLeft(), below());
    EXPECT_EQ(combo_->menu_->maximumHeight(), room_below());
    EXPECT_EQ(combo_->menu_->geometry().height(), room_below());
}

TEST_F(Popup, AFlatListTallerThanBothSidesScrollsWithTheCurrentRowCentred) {
    place(200);
    rows(60, 30);
    ASSERT_GT(combo_->menu_->sizeHint().height(), room_below());
    open();
    ASSERT_NE(combo_->scroll_area_, nullptr);
    EXPECT_EQ(combo_->scroll_area_->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(combo_->menu_->geometry().height(), std::max(room_below(), room_above()));
    EXPECT_EQ(combo_->menu_->geometry().topLeft(), below()) << "more room below";
    QWidget* current = combo_->row_by_index_.value(30);
    const int view_h = combo_->scroll_area_->viewport()->height();
    const int expected = current->y() - static_cast<int>(std::floor((view_h - current->height()) / 2.0));
    EXPECT_GT(expected, 0);
    EXPECT_EQ(combo_->scroll_area_->verticalScrollBar()->value(), expected);
    EXPECT_TRUE(row(30)->is_current_);
    window_.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/popup_window.png"));
    combo_->menu_->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/popup_scrolling_list.png"));

    combo_->hidePopup();
    ASSERT_TRUE(test::pump_until([&] { return !combo_->just_hid_; }));
    combo_->setCurrentIndex(-1);
    open();
    ASSERT_NE(combo_->scroll_area_, nullptr);
    EXPECT_EQ(combo_->scroll_area_->verticalScrollBar()->value(), 0) << "no current item: the top";
}

TEST_F(Popup, AfterTheWindowGrowsTheNextShowRebuildsAndOpensUnscrolled) {
    window_.setGeometry(0, 0, 400, 300);
    place(100);
    rows(12, 6);
    open();
    ASSERT_NE(combo_->scroll_area_, nullptr);
    combo_->hidePopup();
    ASSERT_TRUE(test::pump_until([&] { return !combo_->just_hid_; }));
    window_.setGeometry(0, 0, 400, 600);
    place(10);
    ASSERT_TRUE(test::pump_until([&] { return window_.height() == 600; }));
    open();
    EXPECT_EQ(combo_->scroll_area_, nullptr);
    EXPECT_EQ(combo_->menu_->geometry().height(), combo_->menu_->sizeHint().height());
    combo_->menu_->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/popup_cascading.png"));
}

TEST_F(Popup, ClickingAnotherRowClosesThenSelectsOnceAndNeverActivates) {
    place(10);
    rows(4, 1);
    QSignalSpy changed(combo_, &QComboBox::currentIndexChanged);
    QSignalSpy activated(combo_, &QComboBox::activated);
    QTest::mousePress(combo_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(test::pump_until([&] { return combo_->menu_->isVisible(); }));
    QTest::mouseRelease(combo_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(combo_->menu_->isVisible()) << "the opening press's release was swallowed";
    EXPECT_FALSE(PopupReleaseSwallowFilter::instance()->armed_);

    click(row(1));  // the current item: nothing changes
    EXPECT_FALSE(combo_->menu_->isVisible());
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(test::pump_until([&] { return !combo_->just_hid_; }));

    open();
    QTest::mouseRelease(combo_, Qt::LeftButton);  // the opening release
    AlgoRowWidget* previous = row(1);
    AlgoRowWidget* chosen = row(3);
    click(chosen);
    EXPECT_FALSE(combo_->menu_->isVisible());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(combo_->currentIndex(), 3);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_FALSE(previous->is_current_);
    EXPECT_TRUE(chosen->is_current_);
}

TEST_F(Popup, TheOpeningReleaseIsSwallowedAlsoWhenTheMenuOpenedAbove) {
    rows(6);
    place(600 - 30);
    QTest::mousePress(combo_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(test::pump_until([&] { return combo_->menu_->isVisible(); }));
    ASSERT_LT(combo_->menu_->geometry().bottom(), above().y());
    QTest::mouseRelease(combo_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(combo_->menu_->isVisible());
    QSignalSpy changed(combo_, &QComboBox::currentIndexChanged);
    click(row(2));
    EXPECT_EQ(changed.count(), 1) << "the next release reaches the menu";
}

TEST_F(Popup, AClickOnTheFaceWhileOpenClosesWithoutReopening) {
    place(10);
    rows(3);
    open();
    QTest::mouseRelease(combo_, Qt::LeftButton);
    combo_->menu_->hide();  // what the press outside the popup does first
    QTest::mousePress(combo_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_FALSE(combo_->menu_->isVisible());
    EXPECT_FALSE(combo_->view()->isVisible());
}

TEST_F(Popup, AShowWithin50msOfAHideIsDroppedEvenWhenTheItemsBecamePlain) {
    place(10);
    rows(3);
    open();
    combo_->hidePopup();
    combo_->clear();
    combo_->addItems({"plain a", "plain b"});
    combo_->rebuild_menu();
    combo_->showPopup();
    EXPECT_FALSE(combo_->menu_->isVisible());
    EXPECT_FALSE(combo_->view()->isVisible());
    EXPECT_FALSE(combo_->just_hid_) << "dropped once";
    combo_->showPopup();
    ASSERT_TRUE(test::pump_until([&] { return combo_->view()->isVisible(); })) << "plain items: the native list";
    combo_->hidePopup();
    EXPECT_TRUE(test::pump_until([&] { return !combo_->view()->isVisible(); }));
}

// Built on show: a rebuild of the closed popup only drops the menu, and the show builds it from the items as they
// are then (texts, current mark); an open popup is still rebuilt at once, and the native list still serves
// plain items.
TEST_F(Popup, AMenuBuiltOnShowIsMadeFromTheItemsAsTheyAreWhenItOpens) {
    place(10);
    combo_->set_menu_built_on_show(true);
    const auto shown = [&] {
        QStringList out;
        for (int i = 0; i < combo_->count(); ++i)
            if (AlgoRowWidget* r = row(i)) out << r->name_ + (r->is_current_ ? "*" : "");
        return out;
    };
    rows(3);
    EXPECT_TRUE(combo_->menu_->actions().isEmpty()) << "closed: nothing built";
    combo_->setItemText(1, "Renamed");
    combo_->setCurrentIndex(2);
    open();
    EXPECT_EQ(shown(), (QStringList{"Mode 0", "Renamed", "Mode 2*"}));

    combo_->addItem("Mode 3");
    combo_->setItemData(3, "Description of mode 3", DescriptionRole);
    combo_->rebuild_menu();
    EXPECT_TRUE(combo_->menu_->isVisible());
    EXPECT_EQ(shown(), (QStringList{"Mode 0", "Renamed", "Mode 2*", "Mode 3"})) << "open: rebuilt at once";

    combo_->hidePopup();
    ASSERT_TRUE(test::pump_until([&] { return !combo_->just_hid_; }));
    combo_->rebuild_menu();
    EXPECT_TRUE(combo_->menu_->actions().isEmpty());
    combo_->clear();
    combo_->addItems({"plain a", "plain b"});
    combo_->rebuild_menu();
    combo_->showPopup();
    ASSERT_TRUE(test::pump_until([&] { return combo_->view()->isVisible(); })) << "plain items: the native list";
    EXPECT_TRUE(combo_->menu_->actions().isEmpty());
}

// Counts the mouse releases a widget receives.
class ReleaseCounter : public QWidget {
public:
    using QWidget::QWidget;
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

TEST_F(Popup, OpeningFromTheKeyboardLeavesTheSwallowArmedForTheNextReleaseAnywhere) {
    place(10);
    rows(3);
    auto* other = new ReleaseCounter(&window_);
    other->setGeometry(250, 10, 50, 50);
    other->show();
    combo_->setFocus();
    QTest::keyClick(combo_, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(test::pump_until([&] { return combo_->menu_->isVisible(); }));
    EXPECT_TRUE(PopupReleaseSwallowFilter::instance()->armed_);
    combo_->hidePopup();
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(other->releases, 0) << "swallowed";
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(other->releases, 1);
}

TEST_F(Popup, TheSwallowFilterIsOneAndPassesPressesMovesAndKeys) {
    PopupReleaseSwallowFilter* filter = PopupReleaseSwallowFilter::instance();
    EXPECT_EQ(PopupReleaseSwallowFilter::instance(), filter);
    filter->arm();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    EXPECT_FALSE(filter->eventFilter(&window_, &press));
    EXPECT_FALSE(filter->eventFilter(&window_, &move));
    EXPECT_FALSE(filter->eventFilter(&window_, &key));
    EXPECT_TRUE(filter->eventFilter(&window_, &release)) << "any button, any receiver";
    EXPECT_FALSE(filter->eventFilter(&window_, &release)) << "one shot";
}

TEST_F(Popup, ARebuildOfAnOpenPopupReplacesItOrHidesItWhenTheItemsBecamePlain) {
    place(200);
    rows(60, 0);
    open();
    ASSERT_NE(combo_->scroll_area_, nullptr);
    combo_->scroll_area_->verticalScrollBar()->setValue(137);
    combo_->rebuild_menu();
    ASSERT_NE(combo_->scroll_area_, nullptr);
    EXPECT_EQ(combo_->scroll_area_->verticalScrollBar()->value(), 137) << "a still-scrolling list keeps its place";
    EXPECT_EQ(combo_->menu_->geometry().topLeft(), below());
    combo_->clear();
    combo_->addItems({"plain"});
    combo_->rebuild_menu();
    EXPECT_FALSE(combo_->menu_->isVisible());
}

TEST_F(Popup, AKitCascadeWithHeaderRowsOpensItsSubmenu) {
    place(10);
    const QString sep = QStringLiteral(" \u00B7 ");
    const std::vector<std::pair<QString, QVariant>> kits = {{"Tabletop Vantrel (Orv)", {}},
                                                            {"Modules Vantrel (Tembrel)" + sep + "QM400", "Modules"},
                                                            {"Modules Vantrel (Tembrel)" + sep + "QM410", "Modules"}};
    for (const auto& [name, group] : kits) {
        combo_->addItem(name);
        const int i = combo_->count() - 1;
        combo_->setItemData(i, i == 0 ? QString("/no/such/photo.png") : QString(""), KitImagePathRole);
        if (group.isValid()) combo_->setItemData(i, group, VariantKeyRole);
        if (i == 2) combo_->setItemData(i, true, DevOnlyRole);
    }
    combo_->rebuild_menu();
    open();
    QAction* header = combo_->menu_->actions().at(1);
    ASSERT_NE(header->menu(), nullptr);
    auto* header_row = qobject_cast<KitRowWidget*>(combo_->row_widgets_.value(header));
    ASSERT_NE(header_row, nullptr);
    EXPECT_FALSE(header_row->dev_only_) << "one item below is not development-only";
    combo_->menu_->setActiveAction(header);
    ASSERT_TRUE(test::pump_until([&] { return header->menu()->isVisible(); }));
    EXPECT_TRUE(header_row->hover_);
    combo_->menu_->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/popup_kit_cascade.png"));
    header->menu()->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/popup_kit_submenu.png"));
    QSignalSpy changed(combo_, &QComboBox::currentIndexChanged);
    QTest::mouseRelease(combo_, Qt::LeftButton);  // the opening release
    click(combo_->row_by_index_.value(2));
    EXPECT_EQ(combo_->currentIndex(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(header->menu()->isVisible());
    EXPECT_FALSE(combo_->menu_->isVisible());
}

}  // namespace
}  // namespace kvr::views
