#include "common/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kvr {
namespace {

struct SinkState {
    std::mutex mutex;
    DiagnosticSink sink;  // empty: standard error
};

// Never destroyed, so a line reported while the process exits (a static's destructor) still has a sink.
SinkState& state() {
    static SinkState* const instance = new SinkState;
    return *instance;
}

void write_to_stderr(std::string_view line) {
    std::string whole(line);
    whole += '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void diagnostic(std::string_view line) noexcept {
    try {
        SinkState& s = state();
        std::lock_guard lock(s.mutex);
        if (s.sink)
            s.sink(line);
        else
            write_to_stderr(line);
    } catch (...) {  // a failing sink loses the line; the caller's work goes on
    }
}

DiagnosticSink set_diagnostic_sink(DiagnosticSink sink) {
    SinkState& s = state();
    std::lock_guard lock(s.mutex);
    DiagnosticSink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

}  // namespace kvr
