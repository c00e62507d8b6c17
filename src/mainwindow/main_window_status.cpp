#include "mainwindow/main_window_status.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <utility>

#include "common/qt_text/placeholders.h"

namespace kvr::gui {

namespace {

QString drop_hint() { return QCoreApplication::translate("MainWindow", "Drag .wav or .flac onto the window to load"); }

}  // namespace

void StatusLine::build(QMainWindow* window) {
    window_ = window;
    items_.status = window->statusBar();
    items_.right_status = new QLabel(drop_hint());
    items_.right_status->setStyleSheet(QStringLiteral("color: #555; padding: 0 8px;"));
    items_.error_status = new QLabel;
    items_.error_status->setObjectName(QStringLiteral("error_status"));
    items_.error_status->setStyleSheet(QStringLiteral("color: #b00020; padding: 0 8px;"));
    items_.error_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    items_.error_status->hide();
    items_.error_details = new QPushButton(QCoreApplication::translate("MainWindow", "Details…"));
    items_.error_details->setObjectName(QStringLiteral("error_details"));
    items_.error_details->setFlat(true);
    items_.error_details->hide();
    QObject::connect(items_.error_details, &QPushButton::clicked, window, [this] { show_details(); });
    items_.status->addPermanentWidget(items_.error_status, 1);
    items_.status->addPermanentWidget(items_.error_details);
    items_.status->addPermanentWidget(items_.right_status);
    // A message longer than the bar is cut off there: its tooltip holds it whole, wrapped (rich text wraps).
    QObject::connect(items_.status, &QStatusBar::messageChanged, window, [this](const QString& text) {
        items_.status->setToolTip(
            text.isEmpty() ? QString() : QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>"));
    });
}

void StatusLine::show_error(const QString& text, std::string subject) {
    items_.status->showMessage(text);
    line_.add(text, std::move(subject));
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

void StatusLine::show_tip(const QString& tip) {
    if (items_.right_status) items_.right_status->setText(tip.isEmpty() ? drop_hint() : tip);
}

void StatusLine::retranslate() {
    if (items_.right_status) items_.right_status->setText(drop_hint());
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
