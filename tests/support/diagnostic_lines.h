#pragma once
// Collects the diagnostic lines written while it lives (none reach standard error). The diagnostics sink
// serialises its calls; read lines() once the writers are done.
#include <string>
#include <string_view>
#include <vector>

#include "common/diagnostics.h"

namespace kvr::test {

class DiagnosticLines {
public:
    DiagnosticLines() : previous_(set_diagnostic_sink([this](std::string_view l) { lines_.emplace_back(l); })) {}
    ~DiagnosticLines() { set_diagnostic_sink(std::move(previous_)); }
    DiagnosticLines(const DiagnosticLines&) = delete;
    DiagnosticLines& operator=(const DiagnosticLines&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    DiagnosticSink previous_;
};

}  // namespace kvr::test
