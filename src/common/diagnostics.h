#pragma once
// The one place library code sends its diagnostic lines ("[plugin] ...", "[vantrel_config] ...") instead of
// writing to standard error itself. By default a line goes to standard error; a program may install its own
// sink (the GUI tees the lines into its log, a test collects them).
//
// Thread rules: any thread may call diagnostic() and set_diagnostic_sink(). Calls into the sink are
// serialized, so each line arrives whole and lines never interleave; a sink must not call diagnostic() or
// set_diagnostic_sink() itself. diagnostic() never throws: a sink that throws loses that one line.
#include <functional>
#include <string_view>

namespace kvr {

// Receives one line, without its line end.
using DiagnosticSink = std::function<void(std::string_view line)>;

// Hands one line (without a line end) to the current sink. The default sink writes the line and "\n" to
// standard error in one write and flushes it.
void diagnostic(std::string_view line) noexcept;

// Installs `sink` (an empty one restores the default) and returns the sink it replaces (empty when that
// was the default). The sink is held until replaced: one that refers to objects of the program must be
// replaced before they go.
DiagnosticSink set_diagnostic_sink(DiagnosticSink sink);

}  // namespace kvr
