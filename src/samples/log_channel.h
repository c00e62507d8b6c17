#pragma once
// Named log channels of the sample library ("sample_library", "ca_certs"). A record at or above the channel's
// level goes to the diagnostics sink as the bare message (no level, time or channel name); below it, it is
// dropped. Nothing configures a level by default, so warnings pass and info and debug lines are dropped.
// Any thread may log and set the level.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace kvr::log_channel {

enum class Level : int { Debug = 10, Info = 20, Warning = 30 };

class LogChannel {
public:
    explicit LogChannel(std::string name) : name_(std::move(name)) {}
    LogChannel(const LogChannel&) = delete;
    LogChannel& operator=(const LogChannel&) = delete;

    const std::string& name() const { return name_; }
    // The lowest level written; none restores the default (warnings only).
    void set_level(std::optional<Level> level);
    bool enabled_for(Level level) const;

    void debug(std::string_view message) const { write(Level::Debug, message); }
    void info(std::string_view message) const { write(Level::Info, message); }
    void warning(std::string_view message) const { write(Level::Warning, message); }

private:
    void write(Level level, std::string_view message) const;

    std::string name_;
    std::atomic<int> threshold_{static_cast<int>(Level::Warning)};
};

}  // namespace kvr::log_channel
