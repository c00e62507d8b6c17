#pragma once
// The plot summaries' pass budget, reachable from tests: the GUI thread's time spent appending the feeds' runs
// in the current pass over the posted events. GUI thread only.
#include <QtGlobal>

namespace kvr::views::summary_pass {

// Whether the current pass may append another run.
bool allows();
// Adds `ns` to the current pass's time; the first charge after a reset posts the next reset, which comes
// before any run handed on to the next pass.
void charge(qint64 ns);

}  // namespace kvr::views::summary_pass
