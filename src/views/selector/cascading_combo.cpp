#include "views/selector/cascading_combo.h"

#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>

#include "views/selector/cascading_combo_internal.h"
#include "views/base/dev_badge.h"
#include "views/base/dev_badge_internal.h"
#include "views/selector/popup_rows_internal.h"
#include "views/base/views_module.h"

namespace kvr::views {

void NoWheelComboBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

CascadingPopupMenu::CascadingPopupMenu(QWidget* parent) : QMenu(parent) {}

int face_chrome_(int base_width, int widest_model) { return std::max(base_width - widest_model, 0); }

QSize face_size_hint_(QSize base, int widest_model, int content, int slack, int dev_extra) {
    return {content + face_chrome_(base.width(), widest_model) + slack + dev_extra, base.height()};
}

double face_chip_x_(const QFontMetrics& fm, const QRect& field, const QString& text, double chip_width) {
    return std::min(dev_badge_x(fm, field.left(), text), field.right() - chip_width);
}

namespace {

// Writes a row's current mark; true when it changed.
bool set_row_current(QWidget* row, bool current) {
    if (auto* algo = qobject_cast<AlgoRowWidget*>(row)) {
        if (algo->is_current_ == current) return false;
        algo->is_current_ = current;
        return true;
    }
    if (auto* kit = qobject_cast<KitRowWidget*>(row)) {
        if (kit->is_current() == current) return false;
        kit->set_is_current(current);
        return true;
    }
    return false;
}

}  // namespace

CascadingComboBox::CascadingComboBox(QWidget* parent) : NoWheelComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    menu_ = new CascadingPopupMenu(this);
    menu_->setStyleSheet(menu_qss());
    row_hover_filter_ = new RowHoverFilter(this);
    connect(menu_, &QMenu::aboutToHide, this, &CascadingComboBox::mark_just_hid);
    // Index changes made inside Qt (keyboard on the face, the list popup) follow like calls on the combo.
    connect(this, &QComboBox::currentIndexChanged, this, &CascadingComboBox::_follow_current);
}

QString CascadingComboBox::menu_qss(std::optional<int> right_pad) {
    const int pad = MENU_ITEM_PAD_PX;
    const int right = right_pad.value_or(pad);
    return QStringLiteral("QMenu::item { padding: 3px ") + QString::number(right) + QStringLiteral("px 3px ") +
           QString::number(pad) +
           QStringLiteral(
               "px; }QMenu::item:selected {  background: palette(highlight);  "
               "color: palette(highlighted-text);}QMenu { padding: 4px 0px; background: palette(base); }");
}

QString CascadingComboBox::display_text(const QString& text) const { return display_fn_ ? display_fn_(text) : text; }

void CascadingComboBox::set_display_fn(std::function<QString(const QString&)> fn) {
    display_fn_ = std::move(fn);
    updateGeometry();
    update();
}

void CascadingComboBox::set_size_to_widest(bool enabled) {
    size_to_widest_ = enabled;
    updateGeometry();
}

int CascadingComboBox::dev_face_extra() const {
    if (count() == 0) return 0;
    bool needed = false;
    if (size_to_widest_) {
        for (int i = 0; i < count() && !needed; ++i) needed = itemData(i, DevOnlyRole).toBool();
    } else {
        needed = currentIndex() >= 0 && itemData(currentIndex(), DevOnlyRole).toBool();
    }
    return needed ? DEV_BADGE_GAP + dev_badge_size(font()).width() : 0;
}

QSize CascadingComboBox::sizeHint() const { return face_hint(size_to_widest_); }

QSize CascadingComboBox::face_hint(bool to_widest) const {
    const QSize base = QComboBox::sizeHint();
    const QString cur = currentText();
    if (count() == 0 || (cur.isEmpty() && !to_widest)) return base;
    const QFontMetrics fm = fontMetrics();
    int widest_model = 0;
    int widest_display = 0;
    for (int i = 0; i < count(); ++i) {
        widest_model = std::max(widest_model, fm.horizontalAdvance(itemText(i)));
        if (to_widest) widest_display = std::max(widest_display, fm.horizontalAdvance(display_text(itemText(i))));
    }
    const int content = to_widest ? std::min(widest_display, fm.averageCharWidth() * WIDEST_FACE_MAX_CHARS)
                                  : fm.horizontalAdvance(display_text(cur));
    return face_size_hint_(base, widest_model, content, fm.horizontalAdvance(QLatin1Char('M')), dev_face_extra());
}

// Sized to the widest entry where the row has the room; where it has not, it may narrow down to its current
// entry's width, and a long current entry down to a readable start and "…" (the face elides it; the list shows
// it whole).
QSize CascadingComboBox::minimumSizeHint() const {
    if (!size_to_widest_) return sizeHint();
    const QSize current = face_hint(false);
    const QFontMetrics fm = fontMetrics();
    const int text = fm.horizontalAdvance(display_text(currentText()));
    const int readable = fm.averageCharWidth() * READABLE_FACE_CHARS + fm.horizontalAdvance(QChar(0x2026));
    // Narrowed, the face also gives up the slack of one "M" it keeps beside a whole entry.
    const int cut = text > readable ? text - readable + fm.horizontalAdvance(QLatin1Char('M')) : 0;
    return QSize(current.width() - cut, current.height()).boundedTo(sizeHint());
}

std::optional<int> CascadingComboBox::full_display_width() const {
    if (!display_fn_ || count() == 0) return std::nullopt;
    const QFontMetrics fm = fontMetrics();
    int disp = 0;
    int model = 0;
    for (int i = 0; i < count(); ++i) {
        disp = std::max(disp, fm.horizontalAdvance(display_text(itemText(i))));
        model = std::max(model, fm.horizontalAdvance(itemText(i)));
    }
    return disp + face_chrome_(QComboBox::sizeHint().width(), model) + dev_face_extra();
}

void CascadingComboBox::refresh_display_width() {
    if (const auto width = full_display_width()) setMinimumWidth(*width);
}

void CascadingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    if (isEnabled()) {
        // The base option greys the face whenever the current item is disabled; the combo is still usable.
        opt.state |= QStyle::State_Enabled;
        QPalette pal = opt.palette;
        const QColor text = pal.color(QPalette::Active, QPalette::Text);
        const QColor button_text = pal.color(QPalette::Active, QPalette::ButtonText);
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(group, QPalette::Text, text);
            pal.setColor(group, QPalette::ButtonText, button_text);
        }
        pal.setCurrentColorGroup(QPalette::Active);
        opt.palette = pal;
    }
    if (display_fn_) opt.currentText = display_fn_(opt.currentText);
    if (size_to_widest_) {
        // A face narrowed below its entry shows the entry's start and "…".
        QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        if (!opt.currentIcon.isNull()) field.setLeft(field.left() + opt.iconSize.width() + 4);
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width() - dev_face_extra());
    }
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    paint_dev_badge(painter, opt);
}

void CascadingComboBox::paint_dev_badge(QStylePainter& painter, const QStyleOptionComboBox& opt) const {
    if (currentIndex() < 0 || !itemData(currentIndex(), DevOnlyRole).toBool()) return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).adjusted(1, 0, -1, 0);
    const QPixmap chip =
        dev_badge_pixmap(font(), opt.palette.color(QPalette::Active, QPalette::Text), devicePixelRatioF());
    const double bw = chip.width() / chip.devicePixelRatio();
    const double bh = chip.height() / chip.devicePixelRatio();
    const double x = face_chip_x_(QFontMetrics(font()), field, opt.currentText, bw);
    const double y = field.center().y() - bh / 2 + 1;
    painter.drawPixmap(QPointF(x, y), chip);
}

void CascadingComboBox::setCurrentIndex(int i) {
    QComboBox::setCurrentIndex(i);
    _follow_current(i);
}

void CascadingComboBox::_follow_current(int i) {
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    if (standard && i >= 0 && i < standard->rowCount()) {
        QStandardItem* item = standard->item(i);
        if (item && !item->isEnabled()) item->setEnabled(true);
    }
    for (auto it = row_by_index_.cbegin(); it != row_by_index_.cend(); ++it)
        if (QWidget* row = it.value(); row && set_row_current(row, it.key() == i)) row->update();
    updateGeometry();
}

}  // namespace kvr::views
