#include "samples/log_channel.h"

#include <cstdio>
#include <string>

namespace kvr::log_channel {

void LogChannel::set_level(std::optional<Level> level) {
    threshold_.store(static_cast<int>(level.value_or(Level::Warning)));
}

bool LogChannel::enabled_for(Level level) const { return static_cast<int>(level) >= threshold_.load(); }

void LogChannel::write(Level level, std::string_view message) const {
    if (enabled_for(level)) diagnostic(message);
}

void diagnostic(std::string_view line) {
    // One write per line, so lines of concurrent writers never interleave.
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace kvr::log_channel
