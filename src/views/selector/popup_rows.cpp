#include "views/selector/popup_rows_internal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

#include "views/base/dev_badge.h"
#include "views/base/dev_badge_internal.h"
#include "views/base/views_module.h"

namespace kvr::views {

namespace {

constexpr int KIT_ROW_SPACING = 8;
constexpr int BUTTON_SIDE = 18;
constexpr int HIGHLIGHTED_DESC_ALPHA = 190;
const QColor DESC_COLOUR(QStringLiteral("#777"));

// The two-line layout shared by the algorithm row and the list delegate.
struct AlgoRowText {
    QFont name_font;
    QFont desc_font;
    QString name;
    QString desc;
};

QFont with_points(const QFont& base, int points, bool bold, bool italic) {
    QFont font(base);
    font.setPointSize(points);
    if (bold) font.setBold(true);
    if (italic) font.setItalic(true);
    return font;
}

// Natural size; `chip_room` widens the name line (the chip after a development-only name).
QSize algo_row_size(const AlgoRowText& row, int chip_room) {
    const QFontMetrics name_fm(row.name_font);
    int h = 2 * AlgoRowWidget::PAD_Y + name_fm.height();
    int widest = name_fm.horizontalAdvance(row.name) + chip_room;
    if (!row.desc.isEmpty()) {
        const QFontMetrics desc_fm(row.desc_font);
        const QStringList lines = row.desc.split(QLatin1Char('\n'));
        h += AlgoRowWidget::GAP + static_cast<int>(lines.size()) * desc_fm.height();
        for (const QString& line : lines) widest = std::max(widest, desc_fm.horizontalAdvance(line));
    }
    return {widest + 2 * AlgoRowWidget::PAD_X, h};
}

// Draws the name at the top-left inset of `rect` and the description lines under it; returns the name's x.
void paint_algo_text(QPainter& painter, const QRect& rect, const AlgoRowText& row, const QColor& name_colour,
                     const QColor& desc_colour) {
    const QFontMetrics name_fm(row.name_font);
    const int x = rect.left() + AlgoRowWidget::PAD_X;
    int y = rect.top() + AlgoRowWidget::PAD_Y + name_fm.ascent();
    painter.setFont(row.name_font);
    painter.setPen(name_colour);
    painter.drawText(x, y, row.name);
    if (row.desc.isEmpty()) return;
    const QFontMetrics desc_fm(row.desc_font);
    painter.setFont(row.desc_font);
    painter.setPen(desc_colour);
    y += AlgoRowWidget::GAP + desc_fm.ascent();
    for (const QString& line : row.desc.split(QLatin1Char('\n'))) {
        painter.drawText(x, y, line);
        y += desc_fm.height();
    }
}

int chip_room(const QFont& base) { return DEV_BADGE_GAP + dev_badge_size(base).width(); }

bool inside(const QWidget* widget, const QMouseEvent* event) {
    return widget->rect().contains(event->position().toPoint());
}

}  // namespace

// ---- AlgoRowWidget

AlgoRowWidget::AlgoRowWidget(const QString& name, const QString& desc, bool is_current, QWidget* parent, bool dev_only)
    : QWidget(parent), name_(name), desc_(desc), is_current_(is_current), dev_only_(dev_only) {
    setMouseTracking(true);
    setMinimumSize(sizeHint());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont AlgoRowWidget::row_name_font() const { return with_points(font(), NAME_PT, true, false); }
QFont AlgoRowWidget::row_desc_font() const { return with_points(font(), DESC_PT, false, true); }

QSize AlgoRowWidget::sizeHint() const {
    return algo_row_size({row_name_font(), row_desc_font(), name_, desc_}, dev_only_ ? chip_room(font()) : 0);
}

void AlgoRowWidget::set_hover(bool hover) {
    if (hover == hover_) return;
    hover_ = hover;
    update();
}

void AlgoRowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && inside(this, event)) Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

void AlgoRowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    QColor name_colour = pal.color(QPalette::Text);
    QColor desc_colour = DESC_COLOUR;
    if (is_current_ || hover_) {
        painter.fillRect(rect(), pal.color(QPalette::Highlight));
        name_colour = pal.color(QPalette::HighlightedText);
        desc_colour = name_colour;
        desc_colour.setAlpha(HIGHLIGHTED_DESC_ALPHA);
    }
    const AlgoRowText row{row_name_font(), row_desc_font(), name_, desc_};
    if (dev_only_) {
        const QFontMetrics name_fm(row.name_font);
        const QPixmap chip = dev_badge_pixmap(font(), name_colour, devicePixelRatioF());
        const double bh = chip.height() / chip.devicePixelRatio();
        const double bx = dev_badge_x(name_fm, rect().left() + PAD_X, name_);
        const double by = rect().top() + PAD_Y + (name_fm.height() - bh) / 2;
        painter.drawPixmap(QPointF(bx, by), chip);
    }
    paint_algo_text(painter, rect(), row, name_colour, desc_colour);
}

// ---- ImagePopup

ImagePopup::ImagePopup(QWidget* parent) : QLabel(parent) {}

void ImagePopup::paintEvent(QPaintEvent*) {
    const QPixmap pix = pixmap();
    if (pix.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, pix);
}

// ---- KitRowWidget

KitRowWidget::KitRowWidget(const QString& name, const QString& image_path, QWidget* parent, bool submenu,
                           bool is_current, bool dev_only)
    : QWidget(parent), image_path_(image_path), dev_only_(dev_only), current_(is_current) {
    setMouseTracking(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(PAD_X, PAD_Y, PAD_X, PAD_Y);
    layout->setSpacing(KIT_ROW_SPACING);
    if (!image_path.isEmpty()) {
        btn_ = new QToolButton(this);
        btn_->setText(QStringLiteral("\u24D8"));
        btn_->setAutoRaise(true);
        btn_->setFocusPolicy(Qt::NoFocus);
        btn_->setFixedSize(BUTTON_SIDE, BUTTON_SIDE);
        btn_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; margin: 0px; }"));
        QFont glyph_font = btn_->font();
        glyph_font.setPointSize(NAME_PT);
        btn_->setFont(glyph_font);
        btn_->installEventFilter(this);
        layout->addWidget(btn_);
    } else {
        auto* placeholder = new QWidget(this);
        placeholder->setFixedSize(BUTTON_SIDE, BUTTON_SIDE);
        layout->addWidget(placeholder);
    }
    label_ = new QLabel(name, this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label_, 1);
    if (submenu) {
        auto* chevron = new QLabel(QStringLiteral("\u25B8"), this);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        chevron->setStyleSheet(QStringLiteral("color: palette(mid);"));
        layout->addWidget(chevron);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sync_label_color();
}

QSize KitRowWidget::sizeHint() const {
    QSize size = QWidget::sizeHint();
    if (dev_only_) size.rwidth() += chip_room(label_->font());
    return size;
}

void KitRowWidget::set_is_current(bool current) {
    current_ = current;
    sync_label_color();
}

void KitRowWidget::sync_label_color() {
    const QColor colour = palette().color(current_ || hover_ ? QPalette::HighlightedText : QPalette::Text);
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexRgb)));
}

void KitRowWidget::set_hover(bool hover) {
    if (hover == hover_) return;
    hover_ = hover;
    sync_label_color();
    update();
}

bool KitRowWidget::eventFilter(QObject* watched, QEvent* event) {
    if (btn_ && watched == btn_) {
        if (event->type() == QEvent::Enter) show_image_popup();
        if (event->type() == QEvent::Leave) hide_image_popup();
    }
    return QWidget::eventFilter(watched, event);
}

void KitRowWidget::show_image_popup() {
    if (image_path_.isEmpty()) return;
    if (!image_popup_) {
        const QPixmap photo(image_path_);
        if (photo.isNull()) return;  // tried again on the next hover
        auto* popup = new ImagePopup(this);
        popup->setPixmap(photo.scaledToHeight(IMG_H, Qt::SmoothTransformation));
        popup->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        popup->setAttribute(Qt::WA_TransparentForMouseEvents);
        popup->setAttribute(Qt::WA_ShowWithoutActivating);
        popup->adjustSize();
        image_popup_ = popup;
    }
    const QPoint top_right = mapToGlobal(rect().topRight());
    image_popup_->move(top_right.x() + GAP_PX, top_right.y());
    image_popup_->show();
}

void KitRowWidget::hide_image_popup() {
    if (image_popup_) image_popup_->hide();
}

void KitRowWidget::hideEvent(QHideEvent* event) {
    hide_image_popup();
    QWidget::hideEvent(event);
}

void KitRowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && inside(this, event)) Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

void KitRowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const bool active = current_ || hover_;
    painter.fillRect(rect(), pal.color(QPalette::Base));
    if (active) painter.fillRect(rect(), pal.color(QPalette::Highlight));
    if (!dev_only_) return;
    const QColor colour = pal.color(active ? QPalette::HighlightedText : QPalette::Text);
    const QPixmap chip = dev_badge_pixmap(label_->font(), colour, devicePixelRatioF());
    const QRect geo = label_->geometry();
    const double bh = chip.height() / chip.devicePixelRatio();
    const double bx = dev_badge_x(QFontMetrics(label_->font()), geo.left(), label_->text());
    const double by = geo.center().y() - bh / 2 + 1;
    painter.drawPixmap(QPointF(bx, by), chip);
}

// ---- RowHoverFilter

RowHoverFilter::RowHoverFilter(QObject* parent) : QObject(parent) {}

bool RowHoverFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave) return false;
    if (watched->isWidgetType()) set_row_hover_(static_cast<QWidget*>(watched), type == QEvent::Enter);
    return false;
}

void set_row_hover_(QWidget* row, bool hover) {
    if (auto* algo = qobject_cast<AlgoRowWidget*>(row))
        algo->set_hover(hover);
    else if (auto* kit = qobject_cast<KitRowWidget*>(row))
        kit->set_hover(hover);
}

// ---- DescItemDelegate

namespace {

AlgoRowText delegate_row(const QStyleOptionViewItem& option, const QModelIndex& index) {
    return {with_points(option.font, AlgoRowWidget::NAME_PT, true, false),
            with_points(option.font, AlgoRowWidget::DESC_PT, false, true), index.data(Qt::DisplayRole).toString(),
            index.data(DescriptionRole).toString()};
}

}  // namespace

QSize DescItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return algo_row_size(delegate_row(option, index), 0);
}

void DescItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    painter->save();
    painter->fillRect(option.rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    QColor name_colour = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor desc_colour = selected ? name_colour : DESC_COLOUR;
    if (selected) desc_colour.setAlpha(HIGHLIGHTED_DESC_ALPHA);
    paint_algo_text(*painter, option.rect, delegate_row(option, index), name_colour, desc_colour);
    painter->restore();
}

}  // namespace kvr::views
