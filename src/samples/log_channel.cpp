#include "samples/log_channel.h"

#include "common/diagnostics.h"

namespace kvr::log_channel {

void LogChannel::set_level(std::optional<Level> level) {
    threshold_.store(static_cast<int>(level.value_or(Level::Warning)));
}

bool LogChannel::enabled_for(Level level) const { return static_cast<int>(level) >= threshold_.load(); }

void LogChannel::write(Level level, std::string_view message) const {
    if (enabled_for(level)) kvr::diagnostic(message);
}

}  // namespace kvr::log_channel
