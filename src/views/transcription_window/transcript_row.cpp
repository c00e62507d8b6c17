#include "views/transcription_window/transcript_row_internal.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include "views/base/html_escape.h"

namespace kvr::views {

namespace {

void fill(QTextDocument& doc, const QString& text, bool rich, const QFont& font) {
    doc.setDocumentMargin(0);  // as QLabel's own document
    doc.setDefaultFont(font);
    if (rich)
        doc.setHtml(text);
    else
        doc.setPlainText(text);
}

}  // namespace

void TranscriptText::set_content(const QString& text, Qt::TextFormat format,
                                 const std::vector<std::pair<int, int>>& measured,
                                 std::shared_ptr<QTextDocument> prepared) {
    heights_.clear();
    measure_.reset();
    // A selection in the old text would otherwise outlive it until QLabel reads the new text (at the next press);
    // QLabel drops it when its text changes.
    if ((text != this->text() || format != textFormat()) && hasSelectedText()) setSelection(0, 0);
    if (prepared) {
        if (prepared->thread() != QThread::currentThread()) prepared->moveToThread(QThread::currentThread());
        if (prepared->thread() == QThread::currentThread() && prepared->defaultFont() == font())
            measure_ = std::move(prepared);
    }
    setTextFormat(format);
    setText(text);
    const QMargins m = contentsMargins();
    for (const auto& [width, height] : measured)
        if (heights_.size() < KEPT_WIDTHS)
            heights_.emplace(width + 2 * margin() + m.left() + m.right(), height + 2 * margin() + m.top() + m.bottom());
}

int TranscriptText::text_height(const QString& text, bool rich, const QFont& font, int width) {
    QTextDocument doc;
    fill(doc, text, rich, font);
    return height_at(doc, width);
}

std::shared_ptr<QTextDocument> TranscriptText::document_for(const QString& text, bool rich, const QFont& font) {
    auto doc = std::make_shared<QTextDocument>();
    fill(*doc, text, rich, font);
    return doc;
}

int TranscriptText::height_at(QTextDocument& doc, int width) {
    if (doc.textWidth() != std::max(0, width)) doc.setTextWidth(std::max(0, width));
    return static_cast<int>(std::ceil(doc.size().height()));
}

void TranscriptText::release(QTextDocument& doc) { doc.moveToThread(nullptr); }

QTextDocument& TranscriptText::measure() const {
    if (!measure_) {
        measure_ = std::make_unique<QTextDocument>();
        const Qt::TextFormat format = textFormat();
        fill(*measure_, text(), format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text())),
             font());
    }
    return *measure_;
}

int TranscriptText::heightForWidth(int width) const {
    if (!wordWrap() || width < 0) return QLabel::heightForWidth(width);
    if (const auto found = heights_.find(width); found != heights_.end()) return found->second;
    const QMargins m = contentsMargins();
    const int frame = 2 * margin() + m.left() + m.right();
    const int height = height_at(measure(), width - frame) + 2 * margin() + m.top() + m.bottom();
    if (heights_.size() >= KEPT_WIDTHS) heights_.clear();
    heights_.emplace(width, height);
    return height;
}

QSize TranscriptText::sizeHint() const {
    if (!wordWrap()) return QLabel::sizeHint();
    // The layouts size the label by heightForWidth; the hint's height is the one known for the widest width so
    // far (a line before any), so that asking for the hint never lays the text out.
    const int width = fontMetrics().averageCharWidth() * HINT_CHARS;
    return {width, heights_.empty() ? fontMetrics().height() : heights_.rbegin()->second};
}

QSize TranscriptText::minimumSizeHint() const {
    if (!wordWrap()) return QLabel::minimumSizeHint();
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void TranscriptText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        heights_.clear();
        measure_.reset();
        updateGeometry();
    }
    QLabel::changeEvent(event);
}

void TranscriptText::paintEvent(QPaintEvent* event) {
    // QLabel draws every line of its text on each paint, laying it out first when its width changed: this label
    // draws the lines in view from its own document, as QLabel would. A style sheet's colours reach QLabel's paint
    // by a way of its own, and an alignment other than the leading edge is laid out by QLabel: both go to QLabel.
    if (!wordWrap() || text().isEmpty() || (alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft ||
        style()->inherits("QStyleSheetStyle")) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextDocument& doc = measure();
    height_at(doc, area.width());
    const qreal height = doc.size().height();
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += std::max((area.height() - height) / 2, qreal(0));
    else if (alignment() & Qt::AlignBottom)
        top += std::max(area.height() - height, qreal(0));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    if (foregroundRole() != QPalette::Text && isEnabled())
        context.palette.setColor(QPalette::Text, context.palette.color(foregroundRole()));
    if (const int start = selectionStart(); start >= 0 && hasSelectedText()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(&doc);
        selection.cursor.setPosition(std::min(start, doc.characterCount() - 1));
        selection.cursor.setPosition(
            std::min(start + static_cast<int>(selectedText().size()), doc.characterCount() - 1),
            QTextCursor::KeepAnchor);
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        selection.format.setBackground(context.palette.brush(group, QPalette::Highlight));
        selection.format.setForeground(context.palette.brush(group, QPalette::HighlightedText));
        QStyleOption option;
        option.initFrom(this);
        if (style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this))
            selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        context.selections.append(selection);
    }
    painter.translate(area.left(), top);
    const QRectF shown =
        QRectF(event->rect()).translated(-area.left(), -top) & QRectF(0, 0, area.width(), area.height());
    painter.setClipRect(shown);
    context.clip = shown;
    doc.documentLayout()->draw(&painter, context);
}

TranscriptRow::TranscriptRow(const QString& label, const QString& settings) {
    setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 9, 12, 10);
    outer->setSpacing(3);
    auto* head = new QHBoxLayout();
    head->setSpacing(10);
    name_ = new QLabel();
    name_->setObjectName(QStringLiteral("rowName"));
    name_->setTextFormat(Qt::RichText);
    name_->setWordWrap(true);
    head->addWidget(name_, 1);
    score_ = new QLabel();
    score_->setObjectName(QStringLiteral("rowScore"));
    QFont score_font = score_->font();
    score_font.setStyleHint(QFont::Monospace);
    score_font.setPointSizeF(score_font.pointSizeF() + SCORE_PT_BUMP);
    score_->setFont(score_font);
    score_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    head->addWidget(score_, 0);
    outer->addLayout(head);
    text_ = new TranscriptText();
    text_->setObjectName(QStringLiteral("rowText"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(text_);
    set_label(label, settings);
}

void TranscriptRow::set_label(const QString& label, const QString& settings) {
    label_ = label;
    QString head = QStringLiteral("<b>") + html_escape(label) + QStringLiteral("</b>");
    if (!settings.isEmpty()) head += QStringLiteral("&nbsp;&nbsp;&nbsp;") + html_escape(settings);
    name_->setText(head);
}

void TranscriptRow::set_muted(const QString& message) {
    muted_ = true;
    score_->setText(QString());
    // A style sheet set again repolishes the label even when unchanged: set only what changes.
    const QString muted_style = QStringLiteral("color: palette(mid); font-style: italic;");
    if (text_->styleSheet() != muted_style) text_->setStyleSheet(muted_style);
    // The message is shown literally: escaped while the label renders rich text (after a marked-up transcript),
    // and, while Qt still guesses the format, wrapped so that its guess is rich text showing the escaped form.
    const Qt::TextFormat format = text_->textFormat();
    if (format == Qt::RichText) {
        text_->set_content(html_escape(message), format);
    } else if (format == Qt::AutoText && Qt::mightBeRichText(message)) {
        text_->set_content(QStringLiteral("<span>") + html_escape(message) + QStringLiteral("</span>"), format);
    } else {
        text_->set_content(message, format);
    }
}

void TranscriptRow::set_transcript(const QString& text, const QString& html,
                                   const std::vector<std::pair<int, int>>& measured,
                                   std::shared_ptr<QTextDocument> prepared) {
    muted_ = false;
    if (!text_->styleSheet().isEmpty()) text_->setStyleSheet(QString());
    if (!html.isEmpty())
        text_->set_content(html, Qt::RichText, measured, std::move(prepared));
    else
        text_->set_content(text, Qt::PlainText, measured, std::move(prepared));
}

void TranscriptRow::set_score(const QString& text, bool best, const QString& tooltip) {
    score_->setToolTip(tooltip);
    if (text.isEmpty()) {
        score_->setText(QString());
        return;
    }
    score_->setTextFormat(Qt::RichText);
    const QString escaped = html_escape(text);
    score_->setText(best ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped);
}

void TranscriptRow::set_score_pending(const QString& text) {
    score_->setTextFormat(Qt::RichText);
    score_->setText(QStringLiteral("<i><span style=\"color:") + score_->palette().color(QPalette::Mid).name() +
                    QStringLiteral(";\">") + html_escape(text) + QStringLiteral("</span></i>"));
}

RowSeparator::RowSeparator() {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Plain);
    setFixedHeight(1);
    setStyleSheet(QStringLiteral("color: palette(midlight);"));
}

std::pair<QString, QString> _diff_colours(const QWidget* widget) {
    const QColor window = widget->palette().brush(QPalette::Window).color();
    if (window.lightness() < 128) return {QStringLiteral("#ffb454"), QStringLiteral("#ff6b6b")};
    return {QStringLiteral("#b26a00"), QStringLiteral("#c0392b")};
}

QString _diff_html(const std::vector<transcription::AlignedSpan>& spans, const QString& extra_colour,
                   const QString& missing_colour) {
    const auto run = [](const QString& colour, const char* open, const std::string& text, const char* close) {
        return QStringLiteral("<span style=\"color:") + colour + QStringLiteral(";\">") + QLatin1String(open) +
               html_escape(QString::fromStdString(text)) + QLatin1String(close) + QStringLiteral("</span>");
    };
    QString out;
    bool any = false;
    for (const transcription::AlignedSpan& span : spans) {
        QString part;
        if (span.kind == "equal") {
            part = html_escape(QString::fromStdString(span.hyp));
        } else {
            if (!span.hyp.empty()) part += run(extra_colour, "{+", span.hyp, "+}");
            if (!span.ref.empty()) part += run(missing_colour, "[-", span.ref, "-]");
        }
        if (part.isEmpty()) continue;
        if (any) out += QString::fromStdString(span.sep);
        out += part;
        any = true;
    }
    return out;
}

}  // namespace kvr::views
