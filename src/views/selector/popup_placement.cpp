// The selector's popup: what opens on a show request (the list for plain items, else the cascading menu),
// where it opens (below, else above, else the roomier side, inside the window's client area and the screen's
// available area), the scrolling list of a flat list too tall for either side, dismissal with its 50 ms guard,
// and the process-wide swallow of the release that follows the opening press.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

#include "views/selector/cascading_combo.h"
#include "views/selector/cascading_combo_internal.h"
#include "views/selector/popup_rows_internal.h"

namespace kvr::views {

namespace {

constexpr int UNLIMITED_HEIGHT = 16777215;
constexpr int CHROME_PROBE_PX = 100;

int floor_div(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }

}  // namespace

// ---- PopupReleaseSwallowFilter

PopupReleaseSwallowFilter* PopupReleaseSwallowFilter::instance() {
    static PopupReleaseSwallowFilter* filter = nullptr;  // GUI thread only; lives for the process
    if (!filter) {
        filter = new PopupReleaseSwallowFilter();
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(filter);
    }
    return filter;
}

void PopupReleaseSwallowFilter::arm() { armed_ = true; }

bool PopupReleaseSwallowFilter::eventFilter(QObject*, QEvent* event) {
    if (armed_ && event->type() == QEvent::MouseButtonRelease) {
        armed_ = false;
        return true;
    }
    return false;
}

// ---- showing and dismissal

void CascadingComboBox::showPopup() {
    if (just_hid_) {
        just_hid_ = false;
        return;
    }
    if (!has_cascading_content()) {
        QComboBox::showPopup();
        return;
    }
    if (menu_->actions().isEmpty() || scroll_area_) _rebuild_menu_now();
    if (menu_->actions().isEmpty()) {
        QComboBox::showPopup();
        return;
    }
    const auto [pos, menu_h] = place_menu();
    PopupReleaseSwallowFilter::instance()->arm();
    menu_->popup(pos);
    menu_->setGeometry(QRect(pos, QSize(menu_->sizeHint().width(), menu_h)));
    scroll_to_current();
}

void CascadingComboBox::hidePopup() {
    if (menu_->isVisible()) menu_->hide();
    QComboBox::hidePopup();
}

void CascadingComboBox::mark_just_hid() {
    just_hid_ = true;
    QTimer::singleShot(JUST_HID_MS_, this, &CascadingComboBox::clear_just_hid);
}

void CascadingComboBox::clear_just_hid() { just_hid_ = false; }

// ---- placement

QRect CascadingComboBox::popup_bounds() const {
    const QWidget* win = window();
    const QRect bounds(win->mapToGlobal(QPoint(0, 0)), win->size());
    QScreen* screen = win->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? bounds.intersected(screen->availableGeometry()) : bounds;
}

std::pair<QPoint, int> CascadingComboBox::place_menu() {
    const QPoint below = mapToGlobal(rect().bottomLeft());
    const QPoint above_anchor = mapToGlobal(rect().topLeft());
    menu_->setMaximumHeight(UNLIMITED_HEIGHT);
    int menu_h = menu_->sizeHint().height();
    const QRect bounds = popup_bounds();
    const int room_below = bounds.bottom() - below.y();
    const int room_above = above_anchor.y() - bounds.top();
    bool goes_below = true;
    if (menu_h > room_below && menu_h > room_above) {
        const int room = std::max(room_below, room_above);
        if (const int scrolling_h = build_scrolling_menu(room); scrolling_h != 0) {
            menu_h = scrolling_h;
        } else {
            menu_->setMaximumHeight(std::max(room, 1));
            menu_h = std::min(menu_h, room);
        }
        goes_below = room_below >= room_above;
    } else {
        goes_below = menu_h <= room_below;
    }
    const QPoint pos = goes_below ? below : QPoint(above_anchor.x(), above_anchor.y() - menu_h);
    return {pos, menu_h};
}

int CascadingComboBox::build_scrolling_menu(int room) {
    const QList<QAction*> actions = menu_->actions();
    if (actions.isEmpty()) return 0;
    for (QAction* action : actions)
        if (action->menu() || !row_widgets_.value(action)) return 0;
    clear_menu();

    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<QWidget*> rows;
    for (int idx = 0; idx < count(); ++idx) {
        QWidget* row = make_row(idx, display_text(itemText(idx)));
        if (!row) continue;
        row->setEnabled(item_enabled(idx));
        row->installEventFilter(row_hover_filter_);
        layout->addWidget(row);
        rows.append(row);
    }
    int max_w = 0;
    int min_h = rows.front()->sizeHint().height();
    for (QWidget* row : rows) {
        max_w = std::max(max_w, row->sizeHint().width());
        min_h = std::min(min_h, row->sizeHint().height());
    }
    for (QWidget* row : rows) row->setFixedWidth(max_w);

    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidgetResizable(true);
    area->setWidget(container);
    area->setFixedWidth(max_w + area->verticalScrollBar()->sizeHint().width());
    area->setFixedHeight(CHROME_PROBE_PX);
    auto* action = new QWidgetAction(menu_);
    action->setDefaultWidget(area);
    menu_->addAction(action);
    const int chrome = menu_->sizeHint().height() - CHROME_PROBE_PX;
    area->setFixedHeight(std::max(room - chrome, min_h));
    scroll_area_ = area;
    return area->height() + chrome;
}

void CascadingComboBox::scroll_to_current() {
    if (!scroll_area_) return;
    const QWidget* row = row_by_index_.value(currentIndex());
    if (!row) return;
    const int view_h = scroll_area_->viewport()->height();
    scroll_area_->verticalScrollBar()->setValue(row->y() - floor_div(view_h - row->height(), 2));
}

}  // namespace kvr::views
