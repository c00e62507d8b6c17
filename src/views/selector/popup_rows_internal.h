#pragma once
// The rich rows of the selector's cascading popup and their companions: AlgoRowWidget (bold name, dim italic
// description lines), KitRowWidget (kit name with an "ⓘ" button whose hover shows the product photo),
// ImagePopup (the photo window), RowHoverFilter (hover marks of rows sharing one action in the scrolling
// list) and DescItemDelegate (two-line rows for a plain list; nothing creates it).
// GUI thread only. Rows are owned by the menu actions that show them; a row's photo window is its child.
#include <QLabel>
#include <QStyledItemDelegate>
#include <QWidget>

class QToolButton;

namespace kvr::views {

class AlgoRowWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int NAME_PT = 10;
    static constexpr int DESC_PT = 8;
    static constexpr int PAD_X = 8;
    static constexpr int PAD_Y = 4;
    static constexpr int GAP = 2;

    AlgoRowWidget(const QString& name, const QString& desc, bool is_current, QWidget* parent = nullptr,
                  bool dev_only = false);

    QSize sizeHint() const override;
    // Records the hover mark and repaints, only when it changes.
    void set_hover(bool hover);
    QFont row_name_font() const;
    QFont row_desc_font() const;

    QString name_;
    QString desc_;
    // The combo's current item; written by the selector, which repaints the row itself.
    bool is_current_ = false;
    bool dev_only_ = false;
    bool hover_ = false;

Q_SIGNALS:
    // A left-button release inside the row.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The photo window of a kit row: draws its pixmap with a painter of its own, so a disabled row does not fade it.
class ImagePopup : public QLabel {
    Q_OBJECT
public:
    explicit ImagePopup(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class KitRowWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int NAME_PT = 10;
    static constexpr int PAD_X = 8;
    static constexpr int PAD_Y = 4;
    static constexpr int IMG_H = 240;
    static constexpr int GAP_PX = 12;

    KitRowWidget(const QString& name, const QString& image_path, QWidget* parent = nullptr, bool submenu = false,
                 bool is_current = false, bool dev_only = false);

    QSize sizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void set_hover(bool hover);
    // The current-item mark: setting it recolours the name at once; the writer repaints the row.
    bool is_current() const { return current_; }
    void set_is_current(bool current);
    void sync_label_color();
    void show_image_popup();
    void hide_image_popup();

    QString image_path_;
    bool dev_only_ = false;
    bool hover_ = false;
    bool current_ = false;
    ImagePopup* image_popup_ = nullptr;
    QToolButton* btn_ = nullptr;
    QLabel* label_ = nullptr;

Q_SIGNALS:
    void clicked();

protected:
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Enter and Leave of a row set its hover mark; every event goes on to its target.
class RowHoverFilter : public QObject {
    Q_OBJECT
public:
    explicit RowHoverFilter(QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// set_hover on a row of either kind; anything else is left alone.
void set_row_hover_(QWidget* row, bool hover);

// Two-line rows (bold name, dim description from DescriptionRole) for the list popup of a plain combo.
class DescItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kvr::views
