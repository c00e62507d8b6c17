#pragma once
// The selector combo of the GUI (Input picker, kit, Mode, render and stimulus combos) and the plain combo it
// builds on. CascadingComboBox keeps QComboBox's items, data, signals and model; its closed face is the native
// style's, drawn in enabled colours even when the current item is disabled, with the display text of an
// optional display function and the "DEV" chip of a development-only current item; it sizes itself to the
// current item (or, on request, to the widest one). Selections go through its setCurrentIndex, which keeps
// the current item enabled, moves the popup rows' current marks and refits the face; index changes made
// inside Qt (keyboard on the face, the list popup) do the same through currentIndexChanged. The popup is a
// cascading menu of rich rows, nested one submenu per group level, when the items carry groups, descriptions or
// photos, and the native list otherwise; a click on a row selects through setCurrentIndex (currentIndexChanged,
// never activated).
// GUI thread only; a combo is owned by its Qt parent.
#include <QComboBox>
#include <QMap>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QMenu;
class QScrollArea;
class QStylePainter;
class QStyleOptionComboBox;

namespace kvr::views {

class CascadingPopupMenu;
class RowHoverFilter;

// A combo box that ignores the mouse wheel: its item never changes under the wheel, and the event goes on to
// the parent (a scrolling panel behind it scrolls).
class NoWheelComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

class CascadingComboBox : public NoWheelComboBox {
    Q_OBJECT
public:
    static constexpr int MENU_ITEM_PAD_PX = 10;
    static constexpr int WIDEST_FACE_MAX_CHARS = 64;
    // The least a face sized to the widest item shows of a longer current item (average characters, and "…").
    static constexpr int READABLE_FACE_CHARS = 16;

    explicit CascadingComboBox(QWidget* parent = nullptr);

    // Sizes the face to the widest item (capped at 64 average characters) instead of the current one where the
    // layout has the room; where it has not, it narrows to the current item, a long one to a readable start.
    void set_size_to_widest(bool enabled);
    // Maps each item text to the text the face and the rows show; an empty function removes the mapping.
    void set_display_fn(std::function<QString(const QString&)> fn);
    // Pins the minimum width to the widest display text plus the style's chrome (and the chip room). Owners
    // with a display function call it after each change of the item set.
    void refresh_display_width();
    // Rebuilds the popup from the items; owners call it after filling or changing them. An open popup is
    // placed again (a scrolling list keeps its scroll position) or hidden when the items became plain.
    void rebuild_menu();
    // With `enabled`, rebuild_menu on a closed popup only drops the menu, and the next show builds it from the
    // items as they are then (an open popup is still rebuilt at once): for an owner that refills its items
    // more often than the popup is opened.
    void set_menu_built_on_show(bool enabled);
    // Plain items: the native list. Rich items (a group, a description or a photo path): the cascading menu,
    // below the face, else above, else on the roomier side; a flat list taller than both sides becomes a
    // scrolling list with the current row centred. A request within 50 ms of the menu hiding is dropped.
    void showPopup() override;
    // Hides the menu and the native list.
    void hidePopup() override;
    // Selects `i` (QComboBox's own selection and signals), enables that item, moves the rows' current marks
    // (only the rows that change repaint) and refits the face.
    void setCurrentIndex(int i);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // ---- private operations, reachable from tests and the popup's code
    static QString menu_qss(std::optional<int> right_pad = std::nullopt);
    QString display_text(const QString& text) const;
    std::optional<int> full_display_width() const;
    int dev_face_extra() const;
    // The face's size for the widest item (`to_widest`) or for the current one.
    QSize face_hint(bool to_widest) const;
    void paint_dev_badge(QStylePainter& painter, const QStyleOptionComboBox& opt) const;
    // Menu construction.
    bool has_cascading_content() const;
    void build_menu();
    void clear_menu();
    void populate_menu(int n);
    // MenuGroupRole when set (an empty text included), else VariantKeyRole, else no group.
    std::optional<QString> menu_group(int idx) const;
    void add_action(QMenu* menu, int idx, bool strip_variant);
    bool item_enabled(int idx) const;
    // The item's row (registered and wired to choose the item), or null for a plain entry.
    QWidget* make_row(int idx, const QString& display);
    void normalize_row_widths(QMenu* menu);
    void on_menu_hover(QAction* action);
    void on_menu_about_to_hide();
    void on_row_clicked(int idx);
    // Placement and dismissal.
    std::pair<QPoint, int> place_menu();
    QRect popup_bounds() const;
    int build_scrolling_menu(int room);
    void scroll_to_current();
    void mark_just_hid();
    void clear_just_hid();

    CascadingPopupMenu* menu_ = nullptr;
    QMap<QAction*, QPointer<QWidget>> row_widgets_;
    // The row that stands for each item (null for a plain entry).
    QMap<int, QPointer<QWidget>> row_by_index_;
    QList<QMenu*> open_menus_;
    QScrollArea* scroll_area_ = nullptr;
    RowHoverFilter* row_hover_filter_ = nullptr;
    bool just_hid_ = false;
    std::function<QString(const QString&)> display_fn_;
    bool size_to_widest_ = false;
    bool menu_built_on_show_ = false;
    // The hover and hide handlers of the current cascade, disconnected by the next clear.
    std::vector<QMetaObject::Connection> menu_connections_;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // rebuild_menu's work, whatever the menu's building mode.
    void _rebuild_menu_now();
    // Steps 2-4 of a selection: enable the item, move the row marks, refit the face.
    void _follow_current(int i);
};

}  // namespace kvr::views
