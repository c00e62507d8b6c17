#pragma once
// The window's error line: every failure reported since the line was last cleared, in order, each with its
// mark (a number that grows with each report) and the subject it describes (a record's key, "playback"; empty:
// none). A failure stays on the line until the user acts (plays, records, loads: the window clears what was
// reported before that act's mark) or until the state it describes changes (its subject is withdrawn), never for a
// time only. A batch of files notes mark() when it starts and clears what earlier batches reported, so that the
// line sums up the failures of the latest batch (and what other parts report meanwhile), and a good load of a
// batch never hides its own batch's failures. Each report is kept as its wording (wording.h), so the line says
// it again in a new language. GUI thread only.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/base/wording.h"

namespace kvr::gui {

class ErrorLine {
public:
    // The mark the next report gets.
    std::uint64_t mark() const { return next_; }
    void add(Wording text, std::string subject = {}) {
        entries_.push_back({next_++, std::move(text), std::move(subject)});
    }
    // Words every report again in the interface language; true when any text changed.
    bool reword();
    // Forgets the reports made before `mark`; true when the line lost any.
    bool clear_before(std::uint64_t mark);
    // Forgets the reports about `subject` (not empty); true when the line lost any.
    bool withdraw(const std::string& subject);
    void clear() { entries_.clear(); }

    bool empty() const { return entries_.empty(); }
    int count() const { return static_cast<int>(entries_.size()); }
    // Every report's text, oldest first.
    QStringList texts() const;
    // What the line shows: empty, the one report, or "{count} problems; the latest: {text}".
    QString summary() const;

private:
    struct Entry {
        std::uint64_t mark;
        Wording text;
        std::string subject;
    };
    std::vector<Entry> entries_;
    std::uint64_t next_ = 1;
};

}  // namespace kvr::gui
