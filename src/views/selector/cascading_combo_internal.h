#pragma once
// The selector combo's private pieces, reachable from tests.
#include <QMenu>
#include <QFontMetrics>
#include <QRect>
#include <QSize>

#include "views/selector/cascading_combo.h"

namespace kvr::views {

// The combo's popup menu: a QMenu with a constructor of its own only.
class CascadingPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit CascadingPopupMenu(QWidget* parent = nullptr);
};

// One per process, installed once on the application at the first cascading show: swallows the next mouse
// release (any button, any receiver) after it is armed, so the release of the press that opened a popup never
// reaches the menu. Presses, moves and keys pass. GUI thread only.
class PopupReleaseSwallowFilter : public QObject {
    Q_OBJECT
public:
    static PopupReleaseSwallowFilter* instance();
    void arm();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool armed_ = false;

private:
    PopupReleaseSwallowFilter() = default;
};

// An item's text under group `group`: per level, at most one of the prefix "<level> · ", the prefix
// "<level> " or the suffix " (<level>)" is dropped, outermost level first.
QString shorten_under_group_(QString display, const QString& group);

// The face's width from its measures: content + chrome + slack + chip room, where chrome is what the base hint
// budgets besides the widest raw text (never negative); the height is the base hint's.
QSize face_size_hint_(QSize base, int widest_model, int content, int slack, int dev_extra);
// The chrome alone: max(base width - widest raw text, 0).
int face_chrome_(int base_width, int widest_model);

// Left edge of the face's chip: after `text` from the field's left edge, never past the field's right end.
double face_chip_x_(const QFontMetrics& fm, const QRect& field, const QString& text, double chip_width);

// How long after the popup menu starts hiding a show request is dropped.
inline constexpr int JUST_HID_MS_ = 50;

}  // namespace kvr::views
