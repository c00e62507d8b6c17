#pragma once
// Collects the diagnostic lines written while it lives, from any thread (none reach standard error).
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/diagnostics.h"

namespace kvr::test {

class DiagnosticLines {
public:
    DiagnosticLines()
        : previous_(set_diagnostic_sink([this](std::string_view l) {
              std::lock_guard lock(mutex_);
              lines_.emplace_back(l);
          })) {}
    ~DiagnosticLines() { set_diagnostic_sink(std::move(previous_)); }
    DiagnosticLines(const DiagnosticLines&) = delete;
    DiagnosticLines& operator=(const DiagnosticLines&) = delete;

    // A copy of the lines so far, oldest first.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines that begin with `prefix`.
    std::vector<std::string> starting(std::string_view prefix) const {
        std::vector<std::string> out;
        for (std::string& l : lines())
            if (l.starts_with(prefix)) out.push_back(std::move(l));
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;  // guarded by mutex_
    DiagnosticSink previous_;
};

}  // namespace kvr::test
