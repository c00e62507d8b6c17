// The selector's cascading popup: which items need it, filing them into nested submenus by group, the entry
// form of each item, common row widths, the one hover highlight of the cascade, and choosing an item.
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QWidgetAction>

#include <algorithm>
#include <functional>
#include <map>

#include "views/selector/cascading_combo.h"
#include "views/selector/cascading_combo_internal.h"
#include "views/selector/popup_rows_internal.h"
#include "views/base/views_module.h"

namespace kvr::views {

namespace {

constexpr int UNLIMITED_HEIGHT = 16777215;

QString level_sep() {
    return QString::fromUtf8(GROUP_LEVEL_SEP.data(), static_cast<qsizetype>(GROUP_LEVEL_SEP.size()));
}

QStringList group_path(const QString& group) { return group.split(level_sep()); }

// Whether `path` begins with the levels of `prefix`.
bool starts_with(const QStringList& path, const QStringList& prefix) {
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

bool is_text(const QVariant& value) {
    return value.isValid() && !value.isNull() && value.typeId() == QMetaType::QString;
}

}  // namespace

QString shorten_under_group_(QString display, const QString& group) {
    if (group.isEmpty()) return display;
    const QString sep = level_sep();
    for (const QString& level : group_path(group)) {
        if (display.startsWith(level + sep)) {
            display.remove(0, level.size() + sep.size());
        } else if (display.startsWith(level + QLatin1Char(' '))) {
            display.remove(0, level.size() + 1);
        } else if (const QString suffix = QStringLiteral(" (") + level + QLatin1Char(')'); display.endsWith(suffix)) {
            display.chop(suffix.size());
        }
    }
    return display;
}

bool CascadingComboBox::has_cascading_content() const {
    for (int i = 0; i < count(); ++i) {
        if (menu_group(i)) return true;
        if (!itemData(i, DescriptionRole).toString().isEmpty()) return true;
        if (!itemData(i, KitImagePathRole).toString().isEmpty()) return true;
    }
    return false;
}

std::optional<QString> CascadingComboBox::menu_group(int idx) const {
    const QVariant group = itemData(idx, MenuGroupRole);
    if (group.isValid() && !group.isNull()) return group.toString();
    const QVariant variant = itemData(idx, VariantKeyRole);
    if (variant.isValid() && !variant.isNull()) return variant.toString();
    return std::nullopt;
}

bool CascadingComboBox::item_enabled(int idx) const {
    const auto* standard = qobject_cast<const QStandardItemModel*>(model());
    if (!standard || idx < 0 || idx >= standard->rowCount()) return true;
    const QStandardItem* item = standard->item(idx);
    return item ? item->isEnabled() : true;
}

void CascadingComboBox::set_menu_built_on_show(bool enabled) { menu_built_on_show_ = enabled; }

void CascadingComboBox::rebuild_menu() {
    if (menu_built_on_show_ && !menu_->isVisible()) {
        clear_menu();  // the next show builds it
        updateGeometry();
        return;
    }
    _rebuild_menu_now();
}

void CascadingComboBox::_rebuild_menu_now() {
    const bool was_open = menu_->isVisible();
    std::optional<int> scroll_value;
    if (was_open && scroll_area_) scroll_value = scroll_area_->verticalScrollBar()->value();
    build_menu();
    if (!was_open) return;
    if (menu_->actions().isEmpty()) {
        menu_->hide();
        return;
    }
    const auto [pos, height] = place_menu();
    menu_->setGeometry(QRect(pos, QSize(menu_->sizeHint().width(), height)));
    if (scroll_value && scroll_area_)
        scroll_area_->verticalScrollBar()->setValue(*scroll_value);
    else
        scroll_to_current();
}

void CascadingComboBox::build_menu() {
    clear_menu();
    updateGeometry();
    const int n = count();
    if (n == 0 || !has_cascading_content()) return;
    populate_menu(n);
}

void CascadingComboBox::clear_menu() {
    for (const QMetaObject::Connection& connection : menu_connections_) QObject::disconnect(connection);
    menu_connections_.clear();
    if (scroll_area_)
        for (const QPointer<QWidget>& row : row_by_index_)
            if (row) row->removeEventFilter(row_hover_filter_);
    // Submenus of this build are unreachable once the popup's entries go; release them with it.
    for (QMenu* menu : open_menus_)
        if (menu && menu != menu_) menu->deleteLater();
    open_menus_.clear();
    row_widgets_.clear();
    row_by_index_.clear();
    scroll_area_ = nullptr;
    menu_->clear();
    menu_->setMaximumHeight(UNLIMITED_HEIGHT);
}

QWidget* CascadingComboBox::make_row(int idx, const QString& display) {
    const QString desc = itemData(idx, DescriptionRole).toString();
    const QVariant kit_image = itemData(idx, KitImagePathRole);
    const bool dev_only = itemData(idx, DevOnlyRole).toBool();
    const bool is_current = idx == currentIndex();
    QWidget* row = nullptr;
    if (!desc.isEmpty()) {
        auto* algo = new AlgoRowWidget(display, desc, is_current, nullptr, dev_only);
        connect(algo, &AlgoRowWidget::clicked, this, [this, idx] { on_row_clicked(idx); });
        row = algo;
    } else if (is_text(kit_image)) {
        auto* kit = new KitRowWidget(display, kit_image.toString(), nullptr, false, is_current, dev_only);
        connect(kit, &KitRowWidget::clicked, this, [this, idx] { on_row_clicked(idx); });
        row = kit;
    } else {
        return nullptr;
    }
    row_by_index_.insert(idx, row);
    return row;
}

void CascadingComboBox::add_action(QMenu* menu, int idx, bool strip_variant) {
    QString display = itemText(idx);
    if (strip_variant) {
        const std::optional<QString> group = menu_group(idx);
        if (group && !group->isEmpty()) display = shorten_under_group_(display, *group);
    } else {
        display = display_text(display);
    }
    const bool enabled = item_enabled(idx);
    if (QWidget* row = make_row(idx, display)) {
        auto* action = new QWidgetAction(menu);
        action->setDefaultWidget(row);
        action->setEnabled(enabled);
        menu->addAction(action);
        row_widgets_.insert(action, row);
        return;
    }
    QAction* action = menu->addAction(display);
    action->setEnabled(enabled);
    row_widgets_.insert(action, nullptr);
    row_by_index_.insert(idx, nullptr);
    connect(action, &QAction::triggered, this, [this, idx] { on_row_clicked(idx); });
}

void CascadingComboBox::populate_menu(int n) {
    // Buckets by group value in order of first appearance; the top level (no group) is one bucket too.
    std::vector<std::optional<QString>> bucket_order;
    std::vector<std::vector<int>> buckets;
    bool uses_kit_rows = false;
    for (int idx = 0; idx < n; ++idx) {
        const std::optional<QString> group = menu_group(idx);
        auto it = std::find(bucket_order.begin(), bucket_order.end(), group);
        if (it == bucket_order.end()) {
            bucket_order.push_back(group);
            buckets.emplace_back();
            it = bucket_order.end() - 1;
        }
        buckets[static_cast<std::size_t>(it - bucket_order.begin())].push_back(idx);
        uses_kit_rows = uses_kit_rows || is_text(itemData(idx, KitImagePathRole));
    }

    // Every item under `path` (nested levels included) is development-only, and there is one.
    auto dev_only_under = [&](const QStringList& path) {
        bool any = false;
        for (std::size_t b = 0; b < bucket_order.size(); ++b) {
            if (!bucket_order[b] || !starts_with(group_path(*bucket_order[b]), path)) continue;
            for (int idx : buckets[b]) {
                if (!itemData(idx, DevOnlyRole).toBool()) return false;
                any = true;
            }
        }
        return any;
    };

    std::map<QStringList, QMenu*> menus_by_path{{QStringList{}, menu_}};
    std::vector<QMenu*> submenus;
    bool native_submenu_titles = false;
    std::function<QMenu*(const QStringList&)> menu_for = [&](const QStringList& path) -> QMenu* {
        if (const auto it = menus_by_path.find(path); it != menus_by_path.end()) return it->second;
        QMenu* parent = menu_for(path.mid(0, path.size() - 1));
        const QString title = path.back();
        QMenu* menu = nullptr;
        if (uses_kit_rows) {
            menu = new QMenu(parent);
            menu->setStyleSheet(menu_->styleSheet());
            auto* header = new KitRowWidget(display_text(title), QString(), nullptr, true, false, dev_only_under(path));
            auto* action = new QWidgetAction(parent);
            action->setDefaultWidget(header);
            action->setMenu(menu);
            parent->addAction(action);
            row_widgets_.insert(action, header);
        } else {
            menu = parent->addMenu(title);
            menu->setStyleSheet(menu_qss());
            native_submenu_titles = true;
        }
        menus_by_path[path] = menu;
        submenus.push_back(menu);
        return menu;
    };

    for (std::size_t b = 0; b < bucket_order.size(); ++b) {
        QMenu* target = bucket_order[b] ? menu_for(group_path(*bucket_order[b])) : menu_;
        for (int idx : buckets[b]) add_action(target, idx, bucket_order[b].has_value());
    }

    if (native_submenu_titles)
        menu_->setStyleSheet(
            menu_qss(MENU_ITEM_PAD_PX + style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this)));
    else
        menu_->setStyleSheet(menu_qss());
    normalize_row_widths(menu_);
    for (QMenu* menu : submenus) normalize_row_widths(menu);

    open_menus_ = {menu_};
    for (QMenu* menu : submenus) open_menus_.append(menu);
    for (QMenu* menu : open_menus_) {
        menu_connections_.push_back(connect(menu, &QMenu::hovered, this, &CascadingComboBox::on_menu_hover));
        menu_connections_.push_back(
            connect(menu, &QMenu::aboutToHide, this, &CascadingComboBox::on_menu_about_to_hide));
    }
}

void CascadingComboBox::normalize_row_widths(QMenu* menu) {
    QList<QWidget*> widgets;
    for (QAction* action : menu->actions())
        if (auto* widget_action = qobject_cast<QWidgetAction*>(action); widget_action && widget_action->defaultWidget())
            widgets.append(widget_action->defaultWidget());
    if (widgets.isEmpty()) return;
    int max_w = 0;
    for (QWidget* w : widgets) max_w = std::max(max_w, w->sizeHint().width());
    for (QWidget* w : widgets) {
        w->setMinimumWidth(max_w);
        w->setMaximumWidth(max_w);
    }
}

void CascadingComboBox::on_menu_hover(QAction* action) {
    for (auto it = row_widgets_.cbegin(); it != row_widgets_.cend(); ++it)
        if (QWidget* row = it.value()) set_row_hover_(row, it.key() == action);
}

void CascadingComboBox::on_menu_about_to_hide() {
    for (const QPointer<QWidget>& row : row_widgets_)
        if (row) set_row_hover_(row, false);
}

void CascadingComboBox::on_row_clicked(int idx) {
    for (auto it = open_menus_.crbegin(); it != open_menus_.crend(); ++it)
        if (*it && (*it)->isVisible()) (*it)->hide();
    setCurrentIndex(idx);
}

}  // namespace kvr::views
