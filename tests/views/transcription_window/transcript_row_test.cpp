// A transcript row shows names, messages and scores literally (markup characters escaped), keeps the format
// rules of its transcript label, and the differences markup escapes the words but never the markers or colours.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QTextDocument>
#include <QThread>
#include <QWidget>

#include <memory>
#include <thread>

#include "views/transcription_window/transcript_row_internal.h"

namespace {

using kvr::transcription::AlignedSpan;
using namespace kvr::views;

TEST(TranscriptRow, HeadEscapesLabelAndSettingsAndAddsNothingForEmptySettings) {
    TranscriptRow row(QStringLiteral("Omni <A&B>"));
    EXPECT_EQ(row.name_->text(), QStringLiteral("<b>Omni &lt;A&amp;B&gt;</b>"));
    EXPECT_EQ(row.name_->textFormat(), Qt::RichText);
    row.set_label(QStringLiteral("Beam \"1\""), QStringLiteral("AI: 'On' \u00b7 Rate <48k>"));
    EXPECT_EQ(row.name_->text(),
              QStringLiteral("<b>Beam &quot;1&quot;</b>&nbsp;&nbsp;&nbsp;AI: &#x27;On&#x27; \u00b7 Rate &lt;48k&gt;"));
}

// The transcript label sizes itself as a word-wrapped QLabel would, from its own measure, from a height measured
// ahead (as a scoring worker does) and again after its text changes.
TEST(TranscriptRow, TheTranscriptLabelIsAsTallAsAQLabelOfTheSameTextAtEveryWidth) {
    QString words;
    for (int i = 0; i < 300; ++i) words += (i ? QStringLiteral(" ") : QString()) + QStringLiteral("word%1").arg(i);
    const QString marked =
        QStringLiteral("a <span style=\"color:#b26a00;\">{+") + words + QStringLiteral("+}</span> b");
    for (const auto& [text, format] : {std::pair{words, Qt::PlainText}, std::pair{marked, Qt::RichText}}) {
        SCOPED_TRACE(format);
        TranscriptText label;
        label.setWordWrap(true);
        QLabel reference;
        reference.setWordWrap(true);
        reference.setTextFormat(format);
        reference.setText(text);
        label.set_content(text, format);
        for (int width : {120, 333, 640, 333})
            EXPECT_EQ(label.heightForWidth(width), reference.heightForWidth(width)) << width;
        const int ahead = TranscriptText::text_height(text, format == Qt::RichText, label.font(), 500);
        EXPECT_EQ(ahead, reference.heightForWidth(500));
        label.set_content(text, format, {{500, ahead}});
        EXPECT_EQ(label.heightForWidth(500), ahead);
        label.set_content(QStringLiteral("short"), format);
        EXPECT_LT(label.heightForWidth(500), ahead);
        EXPECT_GT(label.sizeHint().height(), 0);
    }
}

// The transcript label paints its text itself, from its own document or from one made on another thread: the
// picture is a word-wrapped selectable QLabel's, with and without a selection, in a label taller than its text
// (centred, as QLabel does), and a new text drops the old selection.
TEST(TranscriptRow, TheTranscriptLabelDrawsWhatAQLabelOfTheSameTextDraws) {
    QString words;
    for (int i = 0; i < 120; ++i) words += (i ? QStringLiteral(" ") : QString()) + QStringLiteral("word%1").arg(i);
    const QString marked = QStringLiteral("a <span style=\"color:#b26a00;\">{+") + words +
                           QStringLiteral("+}</span> <span style=\"color:#c0392b;\">[-b &amp; c-]</span> d");
    struct Case {
        QString text;
        Qt::TextFormat format;
        bool prepared;
        int selection_length;
        int extra_height;
    };
    const Case cases[] = {
        {words, Qt::PlainText, false, 0, 0},  {marked, Qt::RichText, false, 0, 0},
        {marked, Qt::RichText, true, 0, 0},   {words, Qt::PlainText, true, 40, 0},
        {marked, Qt::RichText, true, 300, 0}, {marked, Qt::RichText, false, 25, 30},
    };
    const int width = 333;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " prepared " << c.prepared << " selection " << c.selection_length
                                        << " extra " << c.extra_height);
        TranscriptText label;
        label.setWordWrap(true);
        label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        QLabel reference;
        reference.setWordWrap(true);
        reference.setTextInteractionFlags(Qt::TextSelectableByMouse);
        reference.setTextFormat(c.format);
        reference.setText(c.text);
        std::shared_ptr<QTextDocument> prepared;
        if (c.prepared) {
            std::thread worker([&] {
                prepared = TranscriptText::document_for(c.text, c.format == Qt::RichText, label.font());
                TranscriptText::release(*prepared);
            });
            worker.join();
        }
        label.set_content(c.text, c.format, {}, prepared);
        if (c.prepared) {
            EXPECT_EQ(prepared->thread(), QThread::currentThread());
            EXPECT_GT(prepared.use_count(), 1) << "the label keeps the document it was given";
        }
        const QSize size(width, reference.heightForWidth(width) + c.extra_height);
        ASSERT_EQ(label.heightForWidth(width) + c.extra_height, size.height());
        label.resize(size);
        reference.resize(size);
        if (c.selection_length) {
            label.setSelection(5, c.selection_length);
            reference.setSelection(5, c.selection_length);
            ASSERT_EQ(label.selectedText(), reference.selectedText());
        }
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied), expected(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        expected.fill(Qt::white);
        label.render(&drawn);
        reference.render(&expected);
        EXPECT_TRUE(drawn == expected);
        if (c.selection_length) {
            label.set_content(QStringLiteral("other words"), c.format);
            EXPECT_FALSE(label.hasSelectedText()) << "a new text drops the old selection";
        }
    }
}

TEST(TranscriptRow, LayoutAndLabelsAsBuilt) {
    TranscriptRow row(QStringLiteral("Omni"));
    EXPECT_EQ(row.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(row.text_->textInteractionFlags(), Qt::TextSelectableByMouse);
    EXPECT_TRUE(row.text_->wordWrap());
    EXPECT_TRUE(row.name_->wordWrap());
    EXPECT_EQ(row.text_->textFormat(), Qt::AutoText);
    EXPECT_EQ(row.score_->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(row.score_->font().styleHint(), QFont::Monospace);
    EXPECT_DOUBLE_EQ(row.score_->font().pointSizeF(), row.name_->font().pointSizeF() + 1);
    const QMargins m = row.layout()->contentsMargins();
    EXPECT_EQ(m, QMargins(12, 9, 12, 10));
    EXPECT_EQ(row.layout()->spacing(), 3);
}

TEST(TranscriptRow, TranscriptPlainOrRichAndMutedStyleGoes) {
    TranscriptRow row(QStringLiteral("Omni"));
    row.set_muted(QStringLiteral("press Update to transcribe"));
    EXPECT_TRUE(row.text_->styleSheet().contains("italic"));
    row.set_transcript(QStringLiteral("a <b>bold</b> & plain"));
    EXPECT_EQ(row.text_->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.text_->text(), QStringLiteral("a <b>bold</b> & plain"));
    EXPECT_TRUE(row.text_->styleSheet().isEmpty());
    row.set_transcript(QStringLiteral("x"), QStringLiteral("<i>x</i>"));
    EXPECT_EQ(row.text_->textFormat(), Qt::RichText);
    EXPECT_EQ(row.text_->text(), QStringLiteral("<i>x</i>"));
    row.set_transcript(QStringLiteral("y"), QString());
    EXPECT_EQ(row.text_->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.text_->text(), QStringLiteral("y"));
}

TEST(TranscriptRow, MutedMessageIsShownLiterallyInEveryFormat) {
    {
        SCOPED_TRACE("after a marked-up transcript the format stays rich and the message is escaped");
        TranscriptRow row(QStringLiteral("Omni"));
        row.set_score(QStringLiteral("WER 1.0 %"), false, QStringLiteral("tip"));
        row.set_transcript(QStringLiteral("x"), QStringLiteral("<i>x</i>"));
        row.set_muted(QStringLiteral("<b>x</b> & y"));
        EXPECT_EQ(row.text_->textFormat(), Qt::RichText);
        EXPECT_EQ(row.text_->text(), QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; y"));
        EXPECT_EQ(row.text_->styleSheet(), QStringLiteral("color: palette(mid); font-style: italic;"));
        EXPECT_TRUE(row.score_->text().isEmpty());
        EXPECT_EQ(row.score_->toolTip(), QStringLiteral("tip"));
    }
    {
        SCOPED_TRACE("after a plain transcript the message goes in as it is");
        TranscriptRow row(QStringLiteral("Omni"));
        row.set_transcript(QStringLiteral("x"));
        row.set_muted(QStringLiteral("<b>x</b>"));
        EXPECT_EQ(row.text_->textFormat(), Qt::PlainText);
        EXPECT_EQ(row.text_->text(), QStringLiteral("<b>x</b>"));
    }
    {
        SCOPED_TRACE("before any transcript Qt's guess is kept but shows the message as text");
        TranscriptRow row(QStringLiteral("Omni"));
        row.set_muted(QStringLiteral("<b>x</b>"));
        EXPECT_EQ(row.text_->textFormat(), Qt::AutoText);
        QTextDocument doc;
        doc.setHtml(row.text_->text());
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("<b>x</b>"));
        row.set_muted(QStringLiteral("nothing to transcribe"));
        EXPECT_EQ(row.text_->text(), QStringLiteral("nothing to transcribe"));
    }
}

TEST(TranscriptRow, ScoreEscapedBoldOnlyWhenBestAndTooltipAlwaysReplaced) {
    TranscriptRow row(QStringLiteral("Omni"));
    row.set_score(QStringLiteral("WER <5 %"), false, QStringLiteral("1 substituted"));
    EXPECT_EQ(row.score_->text(), QStringLiteral("WER &lt;5 %"));
    EXPECT_EQ(row.score_->textFormat(), Qt::RichText);
    EXPECT_EQ(row.score_->toolTip(), QStringLiteral("1 substituted"));
    row.set_score(QStringLiteral("WER 2.0 %"), true);
    EXPECT_EQ(row.score_->text(), QStringLiteral("<b>WER 2.0 %</b>"));
    EXPECT_TRUE(row.score_->toolTip().isEmpty());
    row.set_score(QString(), true, QStringLiteral("kept"));
    EXPECT_TRUE(row.score_->text().isEmpty());
    EXPECT_EQ(row.score_->toolTip(), QStringLiteral("kept"));
}

TEST(TranscriptRow, SeparatorIsAOnePixelPlainLine) {
    RowSeparator sep;
    EXPECT_EQ(sep.frameShape(), QFrame::HLine);
    EXPECT_EQ(sep.frameShadow(), QFrame::Plain);
    EXPECT_EQ(sep.minimumHeight(), 1);
    EXPECT_EQ(sep.maximumHeight(), 1);
    EXPECT_EQ(sep.styleSheet(), QStringLiteral("color: palette(midlight);"));
}

TEST(DiffColours, LightnessBelow128IsDarkFrom128Light) {
    const struct {
        int lightness;
        const char* extra;
        const char* missing;
    } cases[] = {{127, "#ffb454", "#ff6b6b"},
                 {128, "#b26a00", "#c0392b"},
                 {0, "#ffb454", "#ff6b6b"},
                 {255, "#b26a00", "#c0392b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lightness);
        QWidget widget;
        QPalette pal = widget.palette();
        pal.setColor(QPalette::Window, QColor::fromHsl(0, 0, c.lightness));
        widget.setPalette(pal);
        ASSERT_EQ(widget.palette().color(QPalette::Window).lightness(), c.lightness);
        const auto [extra, missing] = _diff_colours(&widget);
        EXPECT_EQ(extra, QString::fromLatin1(c.extra));
        EXPECT_EQ(missing, QString::fromLatin1(c.missing));
    }
}

AlignedSpan span(const char* kind, const char* ref, const char* hyp, const char* sep = " ") {
    return AlignedSpan{kind, ref, hyp, sep};
}

QString extra(const char* text) { return QStringLiteral("<span style=\"color:#b26a00;\">{+%1+}</span>").arg(text); }
QString missing(const char* text) { return QStringLiteral("<span style=\"color:#c0392b;\">[-%1-]</span>").arg(text); }

TEST(DiffHtml, Cases) {
    const struct {
        const char* name;
        std::vector<AlignedSpan> spans;
        QString html;
    } cases[] = {
        {"empty sequence", {}, QString()},
        {"worked example",
         {span("equal", "the quick brown fox", "the quick brown fox"), span("substitute", "jumps", "jump"),
          span("equal", "over", "over"), span("delete", "the", ""), span("equal", "lazy dog", "lazy dog"),
          span("insert", "", "now")},
         "the quick brown fox " + extra("jump") + missing("jumps") + " over " + missing("the") + " lazy dog " +
             extra("now")},
        {"a leading separator is never written",
         {span("insert", "", "so", " "), span("equal", "a", "a")},
         extra("so") + " a"},
        {"empty parts drop their separators",
         {span("equal", "", ""), span("equal", "a", "a", "-"), span("substitute", "", "", "+"),
          span("equal", "b", "b", "_")},
         "a_b"},
        {"character spans join without spaces",
         {span("equal", "c", "c", ""), span("substitute", "a", "u", ""), span("equal", "t", "t", ""),
          span("equal", "s", "s", " ")},
         "c" + extra("u") + missing("a") + "t s"},
        {"markup characters escaped inside and outside the coloured runs",
         {span("equal", "a<b", "a<b"), span("substitute", "\"x\"", "'&'")},
         "a&lt;b " + QStringLiteral("<span style=\"color:#b26a00;\">{+&#x27;&amp;&#x27;+}</span>") +
             QStringLiteral("<span style=\"color:#c0392b;\">[-&quot;x&quot;-]</span>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_diff_html(c.spans, QStringLiteral("#b26a00"), QStringLiteral("#c0392b")), c.html);
    }
}

}  // namespace
