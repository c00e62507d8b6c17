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

void PopupReleaseSwallowFilter::arm() { _armed = true; }

bool PopupReleaseSwallowFilter::eventFilter(QObject*, QEvent* event) {
    if (_armed && event->type() == QEvent::MouseButtonRelease) {
        _armed = false;
        return true;
    }
    return false;
}

// ---- showing and dismissal

void CascadingComboBox::showPopup() {
    if (_just_hid) {
        _just_hid = false;
        return;
    }
    if (!_has_cascading_content()) {
        QComboBox::showPopup();
        return;
    }
    if (_menu->actions().isEmpty() || _scroll_area) _rebuild_menu_now();
    if (_menu->actions().isEmpty()) {
        QComboBox::showPopup();
        return;
    }
    const auto [pos, menu_h] = _place_menu();
    PopupReleaseSwallowFilter::instance()->arm();
    _menu->popup(pos);
    _menu->setGeometry(QRect(pos, QSize(_menu->sizeHint().width(), menu_h)));
    _scroll_to_current();
}

void CascadingComboBox::hidePopup() {
    if (_menu->isVisible()) _menu->hide();
    QComboBox::hidePopup();
}

void CascadingComboBox::_mark_just_hid() {
    _just_hid = true;
    QTimer::singleShot(JUST_HID_MS_, this, &CascadingComboBox::_clear_just_hid);
}

void CascadingComboBox::_clear_just_hid() { _just_hid = false; }

// ---- placement

QRect CascadingComboBox::_popup_bounds() const {
    const QWidget* win = window();
    const QRect bounds(win->mapToGlobal(QPoint(0, 0)), win->size());
    QScreen* screen = win->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? bounds.intersected(screen->availableGeometry()) : bounds;
}

std::pair<QPoint, int> CascadingComboBox::_place_menu() {
    const QPoint below = mapToGlobal(rect().bottomLeft());
    const QPoint above_anchor = mapToGlobal(rect().topLeft());
    _menu->setMaximumHeight(UNLIMITED_HEIGHT);
    int menu_h = _menu->sizeHint().height();
    const QRect bounds = _popup_bounds();
    const int room_below = bounds.bottom() - below.y();
    const int room_above = above_anchor.y() - bounds.top();
    bool goes_below = true;
    if (menu_h > room_below && menu_h > room_above) {
        const int room = std::max(room_below, room_above);
        if (const int scrolling_h = _build_scrolling_menu(room); scrolling_h != 0) {
            menu_h = scrolling_h;
        } else {
            _menu->setMaximumHeight(std::max(room, 1));
            menu_h = std::min(menu_h, room);
        }
        goes_below = room_below >= room_above;
    } else {
        goes_below = menu_h <= room_below;
    }
    const QPoint pos = goes_below ? below : QPoint(above_anchor.x(), above_anchor.y() - menu_h);
    return {pos, menu_h};
}

int CascadingComboBox::_build_scrolling_menu(int room) {
    const QList<QAction*> actions = _menu->actions();
    if (actions.isEmpty()) return 0;
    for (QAction* action : actions)
        if (action->menu() || !_row_widgets.value(action)) return 0;
    _clear_menu();

    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<QWidget*> rows;
    for (int idx = 0; idx < count(); ++idx) {
        QWidget* row = _make_row(idx, _disp(itemText(idx)));
        if (!row) continue;
        row->setEnabled(_item_enabled(idx));
        row->installEventFilter(_row_hover_filter);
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
    auto* action = new QWidgetAction(_menu);
    action->setDefaultWidget(area);
    _menu->addAction(action);
    const int chrome = _menu->sizeHint().height() - CHROME_PROBE_PX;
    area->setFixedHeight(std::max(room - chrome, min_h));
    _scroll_area = area;
    return area->height() + chrome;
}

void CascadingComboBox::_scroll_to_current() {
    if (!_scroll_area) return;
    const QWidget* row = _row_by_index.value(currentIndex());
    if (!row) return;
    const int view_h = _scroll_area->viewport()->height();
    _scroll_area->verticalScrollBar()->setValue(row->y() - floor_div(view_h - row->height(), 2));
}

}  // namespace kvr::views
