#include "common/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kvr {
namespace {

std::mutex g_sink_mutex;
DiagnosticSink g_sink;  // empty: standard error

void write_to_stderr(std::string_view line) {
    std::string whole(line);
    whole += '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void diagnostic(std::string_view line) noexcept {
    try {
        std::lock_guard lock(g_sink_mutex);
        if (g_sink) g_sink(line);
        else write_to_stderr(line);
    } catch (...) {  // a failing sink loses the line; the caller's work goes on
    }
}

DiagnosticSink set_diagnostic_sink(DiagnosticSink sink) {
    std::lock_guard lock(g_sink_mutex);
    DiagnosticSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

}  // namespace kvr
