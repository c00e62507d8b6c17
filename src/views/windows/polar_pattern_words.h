#pragma once
// The Polar Pattern window's words for what a run reports: the stage it has reached and what a finished run
// warns of, each in the interface language with its numbers as that language writes them; and why the index
// leaves a mode out, for the pane's polar button. The computation reports kinds and numbers; its English lines
// (polar_pattern::english_text) go to the log only, and the index's own reasons are never shown. Any thread
// (translation is thread-safe); the window words them on the GUI thread, again after a language change.
#include <QString>

#include <vector>

#include "polar/polar_index.h"
#include "polar/polar_records.h"

namespace kvr::views {

QString polar_progress_text(const polar_pattern::PolarProgress& progress);
QString polar_warning_text(const polar_pattern::PolarWarning& warning);
// Every warning of a run, one a line.
QString polar_warnings_text(const std::vector<polar_pattern::PolarWarning>& warnings);
// Why a mode has no polar pattern, as a phrase; empty for SkipKind::Unnamed.
QString polar_skip_text(polar_pattern::SkipKind kind);

}  // namespace kvr::views
