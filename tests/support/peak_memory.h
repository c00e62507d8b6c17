#pragma once
// This process's resident sizes as Linux reports them in /proc/self/status, for tests and benches that check
// what an operation costs in memory (never its time).
#include <fstream>
#include <optional>
#include <string>

namespace kvr::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kMemoryInstrumented = true;  // shadow memory makes resident sizes meaningless
#else
inline constexpr bool kMemoryInstrumented = false;
#endif

// A "<key>: <n> kB" line of /proc/self/status; none when it is missing.
inline std::optional<long> status_kib(const std::string& wanted) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long kib = 0;
        if (key == wanted && status >> kib) return kib;
    }
    return std::nullopt;
}

// The peak resident size in KiB since the last reset_peak(); none where Linux keeps no peak.
inline std::optional<long> peak_kib() { return status_kib("VmHWM:"); }
// Starts a new peak at the present resident size; false where that cannot be done.
inline bool reset_peak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }
inline std::optional<long> resident_kib() { return status_kib("VmRSS:"); }

}  // namespace kvr::test
