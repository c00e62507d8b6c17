#include "mainwindow/main_window_status.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "common/qt_text/placeholders.h"

namespace kvr::gui {

namespace {

QString drop_hint() { return QCoreApplication::translate("MainWindow", "Drag .wav or .flac onto the window to load"); }

// The hint is shown only from this width on (pixels); below, it is in the bar's tooltip only.
constexpr int MIN_HINT_WIDTH = 120;
// Left and right padding of the bar's labels (pixels).
constexpr int LABEL_PADDING = 8;

// A label of the message area or the error line: as wide as its text on one line when the bar has the room,
// else wrapped over as many lines as it needs (the bar grows), never cut.
class WrappedLabel final : public QLabel {
public:
    WrappedLabel() {
        setWordWrap(true);
        setContentsMargins(LABEL_PADDING, 0, LABEL_PADDING, 0);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        return {fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 1, fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }
};

// The hint: its whole text when the room allows, else shortened with "…" (text() stays whole).
class HintLabel final : public QLabel {
public:
    HintLabel() {
        setContentsMargins(LABEL_PADDING, 0, LABEL_PADDING, 0);
        QPalette grey = palette();
        grey.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
        setPalette(grey);
    }
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        return {fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 1, fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect room = contentsRect();
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

// Calls `fit` whenever the bar's width, or the width of one of its wrapped labels, changes.
class FitOnResize final : public QObject {
public:
    FitOnResize(QObject* parent, std::function<void()> fit) : QObject(parent), fit_(std::move(fit)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) fit_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fit_;
};

}  // namespace

void StatusLine::build(QMainWindow* window) {
    window_ = window;
    items_.status = window->statusBar();
    // The message area is the bar's first item, at its left edge: the bar paints its own copy of the current
    // message only left of its first item, so none shows; the label holds the message, wrapped when it must be.
    items_.message = new WrappedLabel;
    items_.message->setObjectName(QStringLiteral("status_message"));
    items_.message->hide();
    hint_ = drop_hint();
    items_.right_status = new HintLabel;
    items_.right_status->setText(hint_);
    items_.error_status = new WrappedLabel;
    items_.error_status->setObjectName(QStringLiteral("error_status"));
    // Every failure in one colour.
    items_.error_status->setStyleSheet(QStringLiteral("color: #b00020;"));
    items_.error_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    items_.error_status->hide();
    items_.error_details = new QPushButton(QCoreApplication::translate("MainWindow", "Details…"));
    items_.error_details->setObjectName(QStringLiteral("error_details"));
    items_.error_details->setFlat(true);
    items_.error_details->hide();
    QObject::connect(items_.error_details, &QPushButton::clicked, window, [this] { show_details(); });
    items_.status->addPermanentWidget(items_.message, 1);
    items_.status->addPermanentWidget(items_.error_status, 1);
    items_.status->addPermanentWidget(items_.error_details);
    items_.status->addPermanentWidget(items_.right_status);
    auto* refit = new FitOnResize(items_.status, [this] { fit(); });
    for (QWidget* watched : {static_cast<QWidget*>(items_.status), static_cast<QWidget*>(items_.message),
                             static_cast<QWidget*>(items_.error_status)})
        watched->installEventFilter(refit);
    QObject::connect(items_.status, &QStatusBar::messageChanged, window, [this](const QString&) {
        message_subjects_.clear();  // show_message sets them after the change
        refresh();
    });
}

void StatusLine::show_message(Wording text, std::vector<std::string> subjects) {
    message_ = std::move(text);
    items_.status->showMessage(message_.text());
    message_subjects_ = std::move(subjects);
}

void StatusLine::show_error(Wording text, std::string subject) {
    message_ = text;
    line_.add(std::move(text), std::move(subject));
    items_.status->showMessage(message_.text());
    refresh();
}

void StatusLine::take_off(const std::function<bool(ErrorLine&)>& drop) {
    const QStringList before = line_.texts();
    if (!drop(line_)) return;
    const QStringList after = line_.texts();
    const QString shown = items_.status->currentMessage();
    if (!shown.isEmpty() && before.contains(shown) && !after.contains(shown)) items_.status->clearMessage();
    refresh();
}

void StatusLine::withdraw(const std::string& subject) {
    if (subject.empty()) return;
    take_off([&](ErrorLine& line) { return line.withdraw(subject); });
    if (std::find(message_subjects_.begin(), message_subjects_.end(), subject) != message_subjects_.end())
        items_.status->clearMessage();
}

void StatusLine::show_tip(const QString& tip) {
    hint_ = tip.isEmpty() ? drop_hint() : tip;
    if (items_.right_status) items_.right_status->setText(hint_);
    fit();
}

void StatusLine::retranslate() {
    hint_ = drop_hint();
    if (items_.right_status) items_.right_status->setText(hint_);
    line_.reword();
    // The message in sight is worded again, about the same subjects, when it is the one show_message or
    // show_error put there with its wording; a plain text (or one shown another way) cannot be said in the new
    // language and goes rather than stay in the old one.
    if (items_.status && !items_.status->currentMessage().isEmpty()) {
        if (items_.status->currentMessage() != message_.text() || !message_.worded()) {
            items_.status->clearMessage();
        } else if (message_.reword()) {
            std::vector<std::string> subjects = message_subjects_;
            items_.status->showMessage(message_.text());
            message_subjects_ = std::move(subjects);
        }
    }
    if (items_.error_details) {
        items_.error_details->setText(QCoreApplication::translate("MainWindow", "Details…"));
        refresh();
    }
}

void StatusLine::refresh() {
    if (!items_.error_status) return;
    items_.error_status->setText(line_.summary());
    items_.error_status->setToolTip(line_.texts().join(QLatin1Char('\n')));
    items_.error_status->setVisible(!line_.empty());
    items_.error_details->setVisible(line_.count() > 1);
    // A failure is said once, on the error line; the message area shows what else is said.
    const QString message = items_.status->currentMessage();
    const bool on_error_line = !line_.empty() && line_.texts().back() == message;
    items_.message->setText(on_error_line ? QString() : message);
    items_.message->setVisible(!message.isEmpty() && !on_error_line);
    fit();
}

void StatusLine::fit() {
    QStatusBar* bar = items_.status;
    if (!bar || !items_.right_status) return;
    const int spacing = 6;        // QStatusBar's own between items
    int used = 2 * spacing + 16;  // the bar's margins and size grip
    for (QWidget* item : {static_cast<QWidget*>(items_.message), static_cast<QWidget*>(items_.error_status),
                          static_cast<QWidget*>(items_.error_details)})
        if (item && !item->isHidden()) used += item->sizeHint().width() + spacing;
    const int room = bar->width() - used;
    const int whole = items_.right_status->sizeHint().width();
    const bool shown = room >= std::min(whole, MIN_HINT_WIDTH);
    items_.right_status->setMaximumWidth(shown ? std::max(0, std::min(whole, room)) : 0);
    items_.right_status->setVisible(shown);
    // The bar is as tall as its wrapped labels need at their widths (the window's layout asks the bar for its
    // size, not its labels for theirs).
    int lines = bar->fontMetrics().height();
    for (QLabel* label : {items_.message, items_.error_status})
        if (label && !label->isHidden() && label->width() > 0)
            lines = std::max(lines, label->heightForWidth(label->width()));
    constexpr int BAR_MARGINS = 6;  // QStatusBar's own above and below its items
    if (bar->minimumHeight() != lines + BAR_MARGINS) bar->setMinimumHeight(lines + BAR_MARGINS);
    // The tooltip holds what the bar shows shortened or not at all.
    const QString message = items_.status->currentMessage();
    QString tip = message;
    if (!shown || room < whole) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n\n")) + hint_;
    bar->setToolTip(tip.isEmpty() ? QString()
                                  : QStringLiteral("<qt>") +
                                        tip.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                                        QStringLiteral("</qt>"));
}

void StatusLine::show_details() {
    auto* dialog = new QDialog(window_);
    dialog->setObjectName(QStringLiteral("error_details_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QCoreApplication::translate("MainWindow", "Problems"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(
        placeholders::fill(QCoreApplication::translate("MainWindow", "{count} problems were reported, oldest first:"),
                           {{"count", QString::number(line_.count())}})));
    auto* list = new QPlainTextEdit(line_.texts().join(QLatin1Char('\n')));
    list->setObjectName(QStringLiteral("error_details_list"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->resize(720, 320);
    dialog->show();
}

}  // namespace kvr::gui
