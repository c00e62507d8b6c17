#pragma once
// Small helpers shared by the Transcription window's sources: the slot guard (every slot and timer callback
// catches everything and reports it through the crash-report hooks) and the filling of named placeholders in
// translated texts. GUI thread only.
#include <QString>

#include <exception>
#include <string>
#include <utility>

#include "common/failure_hooks.h"
#include "common/qt_text/qstr.h"

namespace kvr::views::transcription_window_support {

template <class Body>
void guarded(const char* where, Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        failure_hooks::report_unraisable("Exception in a Transcription window slot", where, std::current_exception());
    }
}

// `value` printed like printf's "%.<decimals>f" (round half to even on the exact binary value).
QString fixed(double value, int decimals);

}  // namespace kvr::views::transcription_window_support
