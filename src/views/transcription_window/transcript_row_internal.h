#pragma once
// One track's block in the Transcription window (its mode and settings, its score, its transcript), the
// hairline between two blocks, and the coloured wdiff markup of a transcript against its reference.
// GUI thread only; rows and separators are owned by the window's rows layout once inserted.
#include <QFrame>
#include <QFont>
#include <QLabel>
#include <QTextDocument>
#include <QString>

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "transcription/definitions.h"

class QLabel;
class QWidget;

namespace kvr::views {

// A transcript's label. QLabel lays a long marked-up transcript out again for every width it is asked about and
// once more to put its own width back, several times per layout pass, and draws every line of it on each paint,
// which for a few thousand words takes a large part of a second per row. This label keeps a document of its own
// with the text as QLabel shows it (parsed ahead on another thread when given one), answers each
// width once until the text or the font changes (or from heights measured ahead), gives size hints that need no
// layout, and paints the lines in view from its document, with the selection QLabel keeps; QLabel still handles
// the mouse, the selection and its menu (the first press makes QLabel read the text).
class TranscriptText : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // setTextFormat and setText in one step, dropping what was measured; `measured` holds (width, height) of the
    // text at some widths, measured elsewhere by text_height.
    // text at some widths, measured elsewhere by text_height; `prepared`, when given, is the text's document from
    // document_for in this label's font (taken over; a document of another font is dropped).
    void set_content(const QString& text, Qt::TextFormat format, const std::vector<std::pair<int, int>>& measured = {},
                     std::shared_ptr<QTextDocument> prepared = {});
    // The height of `text` (rich when `rich`) laid out at `width` in `font`, as this label measures it; any
    // thread.
    static int text_height(const QString& text, bool rich, const QFont& font, int width);
    // `text` as this label shows it in `font`, not laid out; any thread. Hand it to the GUI thread with release,
    // and never lay it out before: a layout keeps the font engines of its thread, which end with that thread.
    static std::shared_ptr<QTextDocument> document_for(const QString& text, bool rich, const QFont& font);
    // Leaves the document to no thread, so that the thread of the label that takes it over can take it.
    static void release(QTextDocument& doc);
    bool hasHeightForWidth() const override { return wordWrap(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr std::size_t KEPT_WIDTHS = 8;
    static constexpr int HINT_CHARS = 80;  // the width asked for, in average characters
    QTextDocument& measure() const;
    // The document's height laid out at `width` (it stays laid out at that width).
    static int height_at(QTextDocument& doc, int width);
    mutable std::shared_ptr<QTextDocument> measure_;  // the text as QLabel shows it; made on first use
    mutable std::map<int, int> heights_;              // width -> height
};

class TranscriptRow : public QFrame {
    Q_OBJECT
public:
    static constexpr int SCORE_PT_BUMP = 1;

    explicit TranscriptRow(const QString& label, const QString& settings = {});

    // The head: the label in bold, then three no-break spaces and the settings line when there is one.
    void set_label(const QString& label, const QString& settings = {});
    // A greyed italic message in place of a transcript; empties the score text (its tool tip stays).
    void set_muted(const QString& message);
    // The transcript: rich text when `html` is non-empty, else plain text; `measured` and `prepared` as for
    // set_content.
    void set_transcript(const QString& text, const QString& html = {},
                        const std::vector<std::pair<int, int>>& measured = {},
                        std::shared_ptr<QTextDocument> prepared = {});
    // The score, bold when `best`; the tool tip is always replaced, also by an empty one.
    void set_score(const QString& text, bool best = false, const QString& tooltip = {});
    // A score being worked out again: `text` greyed and in italics in place of the score; the tool tip stays.
    void set_score_pending(const QString& text);

    QLabel* name_ = nullptr;
    QLabel* score_ = nullptr;
    TranscriptText* text_ = nullptr;
    bool muted_ = false;
    QString label_;
};

class RowSeparator : public QFrame {
    Q_OBJECT
public:
    RowSeparator();
};

// (colour of text heard but not in the reference, colour of reference text not heard) for the widget's window
// colour: the dark-theme pair below lightness 128, else the light-theme pair.
std::pair<QString, QString> _diff_colours(const QWidget* widget);

// The alignment as rich text: equal runs escaped, changes as coloured "{+heard+}" and "[-expected-]" runs; parts
// joined by their spans' separators, never before the first.
QString _diff_html(const std::vector<transcription::AlignedSpan>& spans, const QString& extra_colour,
                   const QString& missing_colour);

}  // namespace kvr::views
