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
    _heights.clear();
    _measure.reset();
    // A selection in the old text would otherwise outlive it until QLabel reads the new text (at the next press);
    // QLabel drops it when its text changes.
    if ((text != this->text() || format != textFormat()) && hasSelectedText()) setSelection(0, 0);
    if (prepared) {
        if (prepared->thread() != QThread::currentThread()) prepared->moveToThread(QThread::currentThread());
        if (prepared->thread() == QThread::currentThread() && prepared->defaultFont() == font())
            _measure = std::move(prepared);
    }
    setTextFormat(format);
    setText(text);
    const QMargins m = contentsMargins();
    for (const auto& [width, height] : measured)
        if (_heights.size() < KEPT_WIDTHS)
            _heights.emplace(width + 2 * margin() + m.left() + m.right(), height + 2 * margin() + m.top() + m.bottom());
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
    if (!_measure) {
        _measure = std::make_unique<QTextDocument>();
        const Qt::TextFormat format = textFormat();
        fill(*_measure, text(), format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text())),
             font());
    }
    return *_measure;
}

int TranscriptText::heightForWidth(int width) const {
    if (!wordWrap() || width < 0) return QLabel::heightForWidth(width);
    if (const auto found = _heights.find(width); found != _heights.end()) return found->second;
    const QMargins m = contentsMargins();
    const int frame = 2 * margin() + m.left() + m.right();
    const int height = height_at(measure(), width - frame) + 2 * margin() + m.top() + m.bottom();
    if (_heights.size() >= KEPT_WIDTHS) _heights.clear();
    _heights.emplace(width, height);
    return height;
}

QSize TranscriptText::sizeHint() const {
    if (!wordWrap()) return QLabel::sizeHint();
    // The layouts size the label by heightForWidth; the hint's height is the one known for the widest width so
    // far (a line before any), so that asking for the hint never lays the text out.
    const int width = fontMetrics().averageCharWidth() * HINT_CHARS;
    return {width, _heights.empty() ? fontMetrics().height() : _heights.rbegin()->second};
}

QSize TranscriptText::minimumSizeHint() const {
    if (!wordWrap()) return QLabel::minimumSizeHint();
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void TranscriptText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        _heights.clear();
        _measure.reset();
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
    _name = new QLabel();
    _name->setObjectName(QStringLiteral("rowName"));
    _name->setTextFormat(Qt::RichText);
    _name->setWordWrap(true);
    head->addWidget(_name, 1);
    _score = new QLabel();
    _score->setObjectName(QStringLiteral("rowScore"));
    QFont score_font = _score->font();
    score_font.setStyleHint(QFont::Monospace);
    score_font.setPointSizeF(score_font.pointSizeF() + SCORE_PT_BUMP);
    _score->setFont(score_font);
    _score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    head->addWidget(_score, 0);
    outer->addLayout(head);
    _text = new TranscriptText();
    _text->setObjectName(QStringLiteral("rowText"));
    _text->setWordWrap(true);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(_text);
    set_label(label, settings);
}

void TranscriptRow::set_label(const QString& label, const QString& settings) {
    _label = label;
    QString head = QStringLiteral("<b>") + html_escape(label) + QStringLiteral("</b>");
    if (!settings.isEmpty()) head += QStringLiteral("&nbsp;&nbsp;&nbsp;") + html_escape(settings);
    _name->setText(head);
}

void TranscriptRow::set_muted(const QString& message) {
    _muted = true;
    _score->setText(QString());
    // A style sheet set again repolishes the label even when unchanged: set only what changes.
    const QString muted_style = QStringLiteral("color: palette(mid); font-style: italic;");
    if (_text->styleSheet() != muted_style) _text->setStyleSheet(muted_style);
    // The message is shown literally: escaped while the label renders rich text (after a marked-up transcript),
    // and, while Qt still guesses the format, wrapped so that its guess is rich text showing the escaped form.
    const Qt::TextFormat format = _text->textFormat();
    if (format == Qt::RichText) {
        _text->set_content(html_escape(message), format);
    } else if (format == Qt::AutoText && Qt::mightBeRichText(message)) {
        _text->set_content(QStringLiteral("<span>") + html_escape(message) + QStringLiteral("</span>"), format);
    } else {
        _text->set_content(message, format);
    }
}

void TranscriptRow::set_transcript(const QString& text, const QString& html,
                                   const std::vector<std::pair<int, int>>& measured,
                                   std::shared_ptr<QTextDocument> prepared) {
    _muted = false;
    if (!_text->styleSheet().isEmpty()) _text->setStyleSheet(QString());
    if (!html.isEmpty())
        _text->set_content(html, Qt::RichText, measured, std::move(prepared));
    else
        _text->set_content(text, Qt::PlainText, measured, std::move(prepared));
}

void TranscriptRow::set_score(const QString& text, bool best, const QString& tooltip) {
    _score->setToolTip(tooltip);
    if (text.isEmpty()) {
        _score->setText(QString());
        return;
    }
    _score->setTextFormat(Qt::RichText);
    const QString escaped = html_escape(text);
    _score->setText(best ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped);
}

void TranscriptRow::set_score_pending(const QString& text) {
    _score->setTextFormat(Qt::RichText);
    _score->setText(QStringLiteral("<i><span style=\"color:") + _score->palette().color(QPalette::Mid).name() +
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
