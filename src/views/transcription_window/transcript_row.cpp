#include "views/transcription_window/transcript_row_internal.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

namespace kvr::views {

QString _html_escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&': out += QLatin1String("&amp;"); break;
            case '<': out += QLatin1String("&lt;"); break;
            case '>': out += QLatin1String("&gt;"); break;
            case '"': out += QLatin1String("&quot;"); break;
            case '\'': out += QLatin1String("&#x27;"); break;
            default: out += c;
        }
    }
    return out;
}

_TranscriptRow::_TranscriptRow(const QString& label, const QString& settings) {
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
    score_font.setPointSizeF(score_font.pointSizeF() + _SCORE_PT_BUMP);
    _score->setFont(score_font);
    _score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    head->addWidget(_score, 0);
    outer->addLayout(head);
    _text = new QLabel();
    _text->setObjectName(QStringLiteral("rowText"));
    _text->setWordWrap(true);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(_text);
    set_label(label, settings);
}

void _TranscriptRow::set_label(const QString& label, const QString& settings) {
    _label = label;
    QString head = QStringLiteral("<b>") + _html_escape(label) + QStringLiteral("</b>");
    if (!settings.isEmpty()) head += QStringLiteral("&nbsp;&nbsp;&nbsp;") + _html_escape(settings);
    _name->setText(head);
}

void _TranscriptRow::set_muted(const QString& message) {
    _muted = true;
    _score->setText(QString());
    // A style sheet set again repolishes the label even when unchanged: set only what changes.
    const QString muted_style = QStringLiteral("color: palette(mid); font-style: italic;");
    if (_text->styleSheet() != muted_style) _text->setStyleSheet(muted_style);
    // The message is shown literally: escaped while the label renders rich text (after a marked-up transcript),
    // and, while Qt still guesses the format, wrapped so that its guess is rich text showing the escaped form.
    if (_text->textFormat() == Qt::RichText) {
        _text->setText(_html_escape(message));
    } else if (_text->textFormat() == Qt::AutoText && Qt::mightBeRichText(message)) {
        _text->setText(QStringLiteral("<span>") + _html_escape(message) + QStringLiteral("</span>"));
    } else {
        _text->setText(message);
    }
}

void _TranscriptRow::set_transcript(const QString& text, const QString& html) {
    _muted = false;
    if (!_text->styleSheet().isEmpty()) _text->setStyleSheet(QString());
    if (!html.isEmpty()) {
        _text->setTextFormat(Qt::RichText);
        _text->setText(html);
    } else {
        _text->setTextFormat(Qt::PlainText);
        _text->setText(text);
    }
}

void _TranscriptRow::set_score(const QString& text, bool best, const QString& tooltip) {
    _score->setToolTip(tooltip);
    if (text.isEmpty()) {
        _score->setText(QString());
        return;
    }
    _score->setTextFormat(Qt::RichText);
    const QString escaped = _html_escape(text);
    _score->setText(best ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped);
}

_RowSeparator::_RowSeparator() {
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
               _html_escape(QString::fromStdString(text)) + QLatin1String(close) + QStringLiteral("</span>");
    };
    QString out;
    bool any = false;
    for (const transcription::AlignedSpan& span : spans) {
        QString part;
        if (span.kind == "equal") {
            part = _html_escape(QString::fromStdString(span.hyp));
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
