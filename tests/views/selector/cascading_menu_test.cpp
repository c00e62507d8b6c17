// The cascading popup's construction: filing by group into nested submenus, text shortening, entry forms,
// common row widths, header DEV marks, one hover highlight across the cascade, and rebuilds.
#include <QApplication>
#include <QStandardItemModel>
#include <QStyle>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "views/selector/cascading_combo.h"
#include "views/selector/cascading_combo_internal.h"
#include "views/selector/popup_rows_internal.h"
#include "views/base/views_module.h"

namespace kvr::views {
namespace {

const QString SEP = QStringLiteral(" \u00B7 ");

struct Item {
    QString text;
    QVariant group = {};    // MenuGroupRole
    QVariant variant = {};  // VariantKeyRole
    QString desc = {};
    QVariant kit_image = {};
    bool dev = false;
};

void fill(CascadingComboBox& combo, const std::vector<Item>& items) {
    combo.clear();
    for (const Item& item : items) {
        combo.addItem(item.text);
        const int i = combo.count() - 1;
        if (item.group.isValid()) combo.setItemData(i, item.group, MenuGroupRole);
        if (item.variant.isValid()) combo.setItemData(i, item.variant, VariantKeyRole);
        if (!item.desc.isEmpty()) combo.setItemData(i, item.desc, DescriptionRole);
        if (item.kit_image.isValid()) combo.setItemData(i, item.kit_image, KitImagePathRole);
        if (item.dev) combo.setItemData(i, true, DevOnlyRole);
    }
    combo.rebuild_menu();
}

QString row_text(QWidget* row) {
    if (auto* algo = qobject_cast<AlgoRowWidget*>(row)) return algo->name_;
    if (auto* kit = qobject_cast<KitRowWidget*>(row)) return kit->label_->text();
    return "?";
}

// "A, C, G{B, D}": entries in order, a submenu's entries in braces; "-" marks a disabled entry.
QString describe(QMenu* menu) {
    QStringList parts;
    for (QAction* action : menu->actions()) {
        QString text = action->text();
        if (auto* wa = qobject_cast<QWidgetAction*>(action); wa && wa->defaultWidget())
            text = row_text(wa->defaultWidget());
        if (!action->isEnabled()) text = "-" + text;
        if (action->menu()) text += "{" + describe(action->menu()) + "}";
        parts << text;
    }
    return parts.join(", ");
}

TEST(CascadeFiling, TopLevelThenSubmenusInOrderOfFirstAppearance) {
    CascadingComboBox combo;
    fill(combo, {{"A"}, {"B", "G"}, {"C"}, {"D", "G"}});
    EXPECT_EQ(describe(combo.menu_), "A, C, G{B, D}");
    fill(combo, {{"B", "G"}, {"A"}});
    EXPECT_EQ(describe(combo.menu_), "G{B}, A");
    fill(combo, {{"X", "G" + SEP + "H"}, {"Y", "G"}});
    EXPECT_EQ(describe(combo.menu_), "G{H{X}, Y}");
    fill(combo, {{"A", "", "V"}, {"B", {}, "V"}, {"C", "M", "V"}});
    EXPECT_EQ(describe(combo.menu_), "{A}, V{B}, M{C}") << "an empty group forms a submenu; MenuGroupRole wins";
}

TEST(CascadeFiling, TheShorteningTable) {
    struct Case {
        QString text, group, shown;
    };
    const Case cases[] = {
        {"G" + SEP + "X", "G", "X"},
        {"G X", "G", "X"},
        {"X (G)", "G", "X"},
        {"GX", "G", "GX"},
        {"X", "G", "X"},
        {"G" + SEP + "H" + SEP + "X", "G" + SEP + "H", "X"},
        {"G H X", "G" + SEP + "H", "X"},
        {"H X (G)", "G" + SEP + "H", "X"},
    };
    for (const Case& c : cases) EXPECT_EQ(shorten_under_group_(c.text, c.group), c.shown) << c.text.toStdString();
    CascadingComboBox combo;
    combo.set_display_fn([](const QString& t) { return "<" + t + ">"; });
    fill(combo, {{"Top"}, {"G X", "G"}, {"Kept", "G"}});
    EXPECT_EQ(describe(combo.menu_), "<Top>, G{X, Kept}") << "the display function on top-level items only";
    fill(combo, {{"Top"}, {"Full text", ""}});
    EXPECT_EQ(describe(combo.menu_), "<Top>, {Full text}");
}

TEST(CascadeForms, RowsByRoleAndPlainListWithoutRichContent) {
    CascadingComboBox combo;
    fill(combo, {{"A", {}, {}, {}, QString("")}, {"B", {}, {}, {}, QString("")}});
    EXPECT_FALSE(combo.has_cascading_content()) << "empty photo paths alone keep the list";
    EXPECT_TRUE(combo.menu_->actions().isEmpty());
    fill(combo,
         {{"A", {}, {}, {}, QString("")}, {"B", {}, {}, {}, QString("/photos/b.png")}, {"C"}, {"D", {}, {}, "Desc"}});
    ASSERT_EQ(combo.menu_->actions().size(), 4);
    EXPECT_TRUE(qobject_cast<KitRowWidget*>(combo.row_by_index_.value(0)));
    EXPECT_TRUE(qobject_cast<KitRowWidget*>(combo.row_by_index_.value(1)));
    EXPECT_TRUE(combo.row_by_index_.contains(2));
    EXPECT_EQ(combo.row_by_index_.value(2), nullptr) << "no path: a plain action";
    EXPECT_TRUE(qobject_cast<AlgoRowWidget*>(combo.row_by_index_.value(3)));
    fill(combo, {});
    EXPECT_TRUE(combo.menu_->actions().isEmpty());
}

TEST(CascadeForms, DisabledItemsAreDisabledEntriesAlsoInSubmenus) {
    CascadingComboBox combo;
    fill(combo, {{"A", {}, {}, "d"}, {"B", "G", {}, "d"}, {"C", "G"}});
    auto* model = qobject_cast<QStandardItemModel*>(combo.model());
    model->item(1)->setEnabled(false);
    model->item(2)->setEnabled(false);
    combo.rebuild_menu();
    EXPECT_EQ(describe(combo.menu_), "A, G{-B, -C}");
}

TEST(CascadeRows, WidgetRowsOfOneMenuShareTheWidestWidth) {
    struct Fixed : QWidget {
        explicit Fixed(int w) : w_(w) {}
        QSize sizeHint() const override { return {w_, 20}; }
        int w_;
    };
    CascadingComboBox combo;
    QMenu menu;
    for (int w : {120, 180}) {
        auto* action = new QWidgetAction(&menu);
        action->setDefaultWidget(new Fixed(w));
        menu.addAction(action);
    }
    QAction* plain = menu.addAction("plain");
    combo.normalize_row_widths(&menu);
    for (QAction* action : menu.actions()) {
        if (action == plain) continue;
        QWidget* w = static_cast<QWidgetAction*>(action)->defaultWidget();
        EXPECT_EQ(w->minimumWidth(), 180);
        EXPECT_EQ(w->maximumWidth(), 180);
    }
}

KitRowWidget* header_of(CascadingComboBox& combo, QMenu* menu, int i) {
    return qobject_cast<KitRowWidget*>(combo.row_widgets_.value(menu->actions().at(i)));
}

TEST(CascadeRows, AHeaderIsMarkedDevWhenEveryItemBelowItIs) {
    CascadingComboBox combo;
    const QVariant p = QString("");
    fill(combo, {{"A", "G", {}, {}, p, true},
                 {"B", "G", {}, {}, p, true},
                 {"C", "K", {}, {}, p, true},
                 {"D", "K", {}, {}, p, false}});
    EXPECT_TRUE(header_of(combo, combo.menu_, 0)->dev_only_);
    EXPECT_FALSE(header_of(combo, combo.menu_, 1)->dev_only_);
    fill(combo, {{"A", "G", {}, {}, p, true}, {"B", "G" + SEP + "H", {}, {}, p, false}});
    QMenu* g = combo.menu_->actions().at(0)->menu();
    EXPECT_FALSE(header_of(combo, combo.menu_, 0)->dev_only_) << "an item under G · H is not development-only";
    EXPECT_FALSE(header_of(combo, g, 1)->dev_only_);
    fill(combo, {{"A", "G", {}, {}, p, true}, {"B", "G" + SEP + "H", {}, {}, p, true}});
    EXPECT_TRUE(header_of(combo, combo.menu_, 0)->dev_only_);
}

TEST(CascadeRows, OneHoverHighlightAcrossTheWholeCascade) {
    CascadingComboBox combo;
    fill(combo, {{"A", {}, {}, "da"}, {"B", "G", {}, "db"}, {"C", "G", {}, "dc"}});
    QMenu* g = combo.menu_->actions().at(1)->menu();
    ASSERT_NE(g, nullptr);
    combo.on_menu_hover(combo.menu_->actions().at(0));
    auto* a = qobject_cast<AlgoRowWidget*>(combo.row_by_index_.value(0));
    auto* b = qobject_cast<AlgoRowWidget*>(combo.row_by_index_.value(1));
    EXPECT_TRUE(a->hover_);
    g->setActiveAction(g->actions().at(0));  // the submenu reports the hover itself
    EXPECT_FALSE(a->hover_);
    EXPECT_TRUE(b->hover_);
    int highlighted = 0;
    for (const QPointer<QWidget>& row : combo.row_widgets_) {
        if (auto* algo = qobject_cast<AlgoRowWidget*>(row.data())) highlighted += algo->hover_;
    }
    EXPECT_EQ(highlighted, 1);
}

// Reaches the protected QObject::receivers to count the connections of a signal: through a pointer to the
// member named in a derived class, called on the menu as the QObject it is (no cast to a type it is not).
struct Receivers : QMenu {
    static int of(QMenu* menu, const char* signal) {
        int (QObject::*count)(const char*) const = &Receivers::receivers;
        return (menu->*count)(signal);
    }
};

TEST(CascadeRebuild, TwiceGivesTheSameCascadeWithNoHandlerConnectedTwice) {
    CascadingComboBox combo;
    const std::vector<Item> items = {{"A", {}, {}, "d"}, {"B", "G", {}, "d"}, {"C", "G" + SEP + "H", {}, "d"}};
    fill(combo, items);
    const QString first = describe(combo.menu_);
    const int hovered = Receivers::of(combo.menu_, SIGNAL(hovered(QAction*)));
    const int about_to_hide = Receivers::of(combo.menu_, SIGNAL(aboutToHide()));
    combo.rebuild_menu();
    combo.rebuild_menu();
    EXPECT_EQ(describe(combo.menu_), first);
    EXPECT_EQ(Receivers::of(combo.menu_, SIGNAL(hovered(QAction*))), hovered);
    EXPECT_EQ(Receivers::of(combo.menu_, SIGNAL(aboutToHide())), about_to_hide);
    EXPECT_EQ(hovered, 1);
    EXPECT_EQ(about_to_hide, 2) << "the rows' hover reset and the hide guard";
    for (QMenu* menu : combo.open_menus_) EXPECT_EQ(Receivers::of(menu, SIGNAL(hovered(QAction*))), 1);
    EXPECT_EQ(combo.open_menus_.size(), 3);
}

TEST(CascadeStyle, NativeTitlesWidenTheRightPaddingKitHeadersDoNot) {
    CascadingComboBox combo;
    fill(combo, {{"A"}, {"B", "G"}});
    const int w = combo.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &combo);
    EXPECT_EQ(combo.menu_->styleSheet(), CascadingComboBox::menu_qss(10 + w));
    EXPECT_EQ(combo.menu_->actions().at(1)->menu()->styleSheet(), CascadingComboBox::menu_qss());
    fill(combo, {{"A", {}, {}, {}, QString("/p.png")}, {"B", "G", {}, {}, QString("")}});
    EXPECT_EQ(combo.menu_->styleSheet(), CascadingComboBox::menu_qss());
}

}  // namespace
}  // namespace kvr::views
