#pragma once
// What the compiled tier's three sources share (internal to kvr_plugins): the translation
// (wasm_native_translate.cpp) for the driver (wasm_native_tier.cpp), which hands every object it loads the
// runtime's table (wasm_native_runtime.cpp). Any thread may call these.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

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
// tier cannot run it.
std::optional<Translation> translate(std::span<const std::uint8_t> wasm, const std::string& key, std::string& why);

}  // namespace kvr::wasm_engine::native
