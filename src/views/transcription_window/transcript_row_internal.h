#pragma once
// One track's block in the Transcription window (its mode and settings, its score, its transcript), the
// hairline between two blocks, and the coloured wdiff markup of a transcript against its reference.
// GUI thread only; rows and separators are owned by the window's rows layout once inserted.
#include <QFrame>
#include <QString>

#include <utility>
#include <vector>

#include "transcription/definitions.h"

class QLabel;
class QWidget;

namespace kvr::views {

// Text made safe for a rich-text label: & < > " ' become entities; nothing else changes.
QString _html_escape(const QString& text);

class _TranscriptRow : public QFrame {
    Q_OBJECT
public:
    static constexpr int _SCORE_PT_BUMP = 1;

    explicit _TranscriptRow(const QString& label, const QString& settings = {});

    // The head: the label in bold, then three no-break spaces and the settings line when there is one.
    void set_label(const QString& label, const QString& settings = {});
    // A greyed italic message in place of a transcript; empties the score text (its tool tip stays).
    void set_muted(const QString& message);
    // The transcript: rich text when `html` is non-empty, else plain text.
    void set_transcript(const QString& text, const QString& html = {});
    // The score, bold when `best`; the tool tip is always replaced, also by an empty one.
    void set_score(const QString& text, bool best = false, const QString& tooltip = {});

    QLabel* _name = nullptr;
    QLabel* _score = nullptr;
    QLabel* _text = nullptr;
    bool _muted = false;
    QString _label;
};

class _RowSeparator : public QFrame {
    Q_OBJECT
public:
    _RowSeparator();
};

// (colour of text heard but not in the reference, colour of reference text not heard) for the widget's window
// colour: the dark-theme pair below lightness 128, else the light-theme pair.
std::pair<QString, QString> _diff_colours(const QWidget* widget);

// The alignment as rich text: equal runs escaped, changes as coloured "{+heard+}" and "[-expected-]" runs; parts
// joined by their spans' separators, never before the first.
QString _diff_html(const std::vector<transcription::AlignedSpan>& spans, const QString& extra_colour,
                   const QString& missing_colour);

}  // namespace kvr::views
