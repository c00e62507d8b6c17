#pragma once
// The scores of a Transcription window's rows, computed from plain inputs on any thread (no widget, no window
// field), and the slot through which a scoring worker hands its table back. Long transcripts make scoring slow
// (character alignments grow with the product of the two lengths), so the window scores on the GUI thread only
// below a budget and on a worker above it; a table is adopted only when it answers the latest request.
// ScoreSlot is shared by the window and its worker; every member is guarded by its mutex except `abandoned`.
#include <QFont>
#include <QString>
#include <QTextDocument>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "transcription/scoring.h"

namespace kvr::views {

struct ScoreInputs {
    long long generation = 0;
    std::string reference;  // trimmed
    std::string metric;     // one of SCORE_METRIC_KEYS
    bool show_diff = true;
    QString extra_colour;
    QString missing_colour;
    std::vector<std::pair<int, std::string>> transcripts;  // (row index, transcript), oldest entry first
    // The transcript labels' font and the widths they may have (with and without the rows' scroll bar): each
    // row's text is measured at those widths with the table, so the window need not lay it out to size the row.
    QFont text_font;
    std::vector<int> text_widths;
};

struct RowScore {
    int idx = 0;
    QString text;                 // empty: no score
    std::optional<double> value;  // the metric's value; absent: no score or "no score (...)"
    QString tooltip;
    QString markup;                                 // empty: plain prose
    std::vector<std::pair<int, int>> text_heights;  // (width, height) of the shown text at the inputs' widths
    // The shown text's document for the label, parsed but never laid out, and left to no thread (none without
    // widths).
    std::shared_ptr<QTextDocument> document;
};

struct ScoreTable {
    long long generation = 0;
    std::vector<RowScore> rows;  // in the order of the inputs' transcripts
    std::optional<int> best;     // set only when at least two rows have a value
};

// The score text of a value in `metric` ("WER 12.3 %" ...), translated.
QString metric_value_text(const std::string& metric, double value);

// One row's (text, value, score) against the reference; the empty reference scores nothing.
struct ScoredText {
    QString text;
    std::optional<double> value;
    std::optional<transcription::ScoreRecord> result;
};
ScoredText score_one(const std::string& reference, const std::string& transcript, const std::string& metric);

// Every row's score, tooltip and markup, and the best row (the lowest value; a tie goes to the older entry).
// `stop`, when given and set, ends the work before the next row (the partial table is never adopted).
ScoreTable compute_scores(const ScoreInputs& inputs, const std::atomic<bool>* stop = nullptr);

// Character cells the scoring aligns: the sum over transcripts of (reference + 1) x (transcript + 1) bytes.
double score_cost(const ScoreInputs& inputs);

class ScoreSlot {
public:
    // Leaves a request for the worker (replacing an older one not yet taken); true when no worker is running,
    // so the caller starts one.
    bool request(ScoreInputs inputs);
    // The worker's next request; none ends the worker (then a later request starts a new one).
    std::optional<ScoreInputs> next();
    void deliver(ScoreTable table);
    // The latest table delivered, once.
    std::optional<ScoreTable> take();

    std::atomic<bool> abandoned{false};  // the window is gone: the worker stops after its current table

private:
    std::mutex mutex_;
    std::optional<ScoreInputs> pending_;  // guarded by mutex_
    std::optional<ScoreTable> done_;      // guarded by mutex_
    bool running_ = false;                // guarded by mutex_
};

}  // namespace kvr::views
