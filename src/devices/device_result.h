#pragma once
// What the device operations share: their (ok, message) result and the waiting they do, injectable so that
// tests run pauses and deadlines in no time. Plain values and functions; any thread may use them.
#include <exception>
#include <functional>
#include <string>

namespace kvr::devices {

// The outcome of a device operation: `message` is "ok" on success and a text written for the user otherwise.
struct DeviceResult {
    bool ok = false;
    std::string message;
    bool operator==(const DeviceResult&) const = default;
};

// Blocks the calling thread for `seconds`.
using SleepFn = std::function<void(double seconds)>;
// Seconds on a monotonic clock (any origin).
using ClockFn = std::function<double()>;

void real_sleep(double seconds);
double real_monotonic_seconds();

// The text of a caught failure: what() of a std::exception, else "unknown error".
std::string exception_text(const std::exception_ptr& error);

}  // namespace kvr::devices
