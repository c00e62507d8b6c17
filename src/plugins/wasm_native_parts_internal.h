#pragma once
// What the compiled tier's sources share (internal to kvr_plugins): the translation (wasm_native_translate.cpp,
// with its passes over the C source in wasm_native_c_passes.cpp and wasm_native_nan_pass.cpp) for the driver
// (wasm_native_tier.cpp), which hands every object it loads the runtime's table (wasm_native_runtime.cpp). Any
// thread may call these.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::wasm_engine::native {

// Nested wasm calls allowed per instance before "call stack exhausted" (a runaway recursion must trap
// long before it reaches the end of a worker thread's stack).
inline constexpr std::uint32_t MAX_CALL_DEPTH = 1500;

// The table of runtime functions handed to every loaded object; its layout is the glue's `struct kvr_rt_api`.
struct RuntimeApi;
extern const RuntimeApi runtime_api;

// A module translated to C: the source to compile and the header it includes as "m.h".
struct Translation {
    std::string c_source;
    std::string header;
};

// Reads, validates and translates `wasm` (its object's key `key` built in); nothing (with the reason) when the
// tier cannot run it. Stops with TranslationStopped as its limits say (TranslationLimits).
std::optional<Translation> translate(std::span<const std::uint8_t> wasm, const std::string& key, std::string& why);

// What ends a translation on this thread before its end: a cancel flag set, a deadline passed. Set for the
// thread creating it while it lives (stack object); translation_stop_point reads it.
class TranslationLimits {
public:
    TranslationLimits(const std::atomic<bool>* cancel, std::optional<std::chrono::steady_clock::time_point> deadline);
    ~TranslationLimits();
    TranslationLimits(const TranslationLimits&) = delete;
    TranslationLimits& operator=(const TranslationLimits&) = delete;

    const std::atomic<bool>* cancel;
    std::optional<std::chrono::steady_clock::time_point> deadline;

private:
    const TranslationLimits* outer_;
};

// How a translation was stopped: cancelled, or out of time.
class TranslationStopped : public std::exception {
public:
    explicit TranslationStopped(bool cancelled) : cancelled(cancelled) {}
    const char* what() const noexcept override {
        return cancelled ? "the translation was cancelled" : "the translation ran out of time";
    }
    bool cancelled;
};

// Where a translation may stop: the translation and its passes call it between their steps and once per line they
// read. Every so many calls it reads this thread's TranslationLimits and throws TranslationStopped when one is
// reached; nothing without limits.
void translation_stop_point();

// The passes over the translation's C source (wasm_native_c_passes.cpp), applied by translate in this order:
// each float result that can be seen canonicalised to the interpreter's NaN; in a module with its own memory,
// each function's loads and stores working on a local copy of the memory record; and runs of straight-line
// accesses through that copy tested once, then translated unchecked beside their checked form.
std::string canonicalise_nans(const std::string& source);  // wasm_native_nan_pass.cpp
std::string hoist_memory_record(const std::string& source);
std::string check_runs_once(const std::string& source);
// Within the unchecked copy of a run (its lines, as check_runs_once writes them): float stores whose values
// were canonicalised only to be stored, stored as they are and tested together (wasm_native_nan_pass.cpp).
std::vector<std::string> group_checked_stores(const std::vector<std::string>& lines);

// What the passes read lines with: whether a line ends straight-line code (a label, a branch, a block
// boundary), and a line without its leading and trailing blanks.
bool ends_straight_line(std::string_view line);
std::string_view trim(std::string_view s);

}  // namespace kvr::wasm_engine::native
