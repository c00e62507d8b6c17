#pragma once
// Internals of the WebAssembly plugin runtime shared by its own files (plugin interfaces, streams) and its
// tests: constants, the reverse lookup of cached module names, plugin path resolution, the C-string reader
// for module memory, the WASI stubs and the batching loop module. Any thread may call these; a Memory
// handle is used under its store's one-thread-at-a-time rule.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "plugins/wasm_engine.h"

namespace kvr::wasm_runtime {

// Fuel units loaded into every store that instantiate() makes while metering is on (2^62).
inline constexpr std::uint64_t FUEL_TANK = 4611686018427387904ULL;
// The WASI error code for a bad file descriptor, returned by the stubs.
inline constexpr std::int32_t WASI_ERRNO_BADF = 8;
// The extension of a WebAssembly plugin file.
inline constexpr std::string_view PLUGIN_EXT = ".kvp2";
// The folder beside a module file that holds its compiled-tier objects built ahead of time.
inline constexpr std::string_view NATIVE_TIER_FOLDER = "native-tier";
// The only import module a plugin may use.
inline constexpr std::string_view WASI_MODULE = "wasi_snapshot_preview1";

// Makes modules compiled from now on run in `backend` (for tests comparing the back ends): the shared engine
// is replaced by one with the same fuel switch; modules compiled earlier keep their back end.
void use_backend_for_testing(wasm_engine::Backend backend);

// Runs `hook` on the thread of each load_module that is about to read and compile a file, with the file's path
// held for it (empty: none). For tests that hold a compile open.
void set_load_hook_for_testing(std::function<void(const std::filesystem::path&)> hook);

// The file name under which the module cache holds this very compiled module (first match in insertion
// order), else "wasm module".
std::string module_filename(const wasm_engine::ModulePtr& module);

// The one .kvp2 file that `wasm` names: the file itself (extension compared case-insensitively) or the only
// "*.kvp2" entry of a folder, as an absolute path with links resolved as far as the path exists. Throws
// PluginError "<folder> must contain exactly one .kvp2 plugin; found <count>", "not a .kvp2 plugin: <file
// name>" or "no such file or directory: <absolute path>".
std::filesystem::path resolve_plugin_path(const std::filesystem::path& wasm);

// The NUL-terminated string at `ptr` in `mem`, decoded as UTF-8 with invalid sequences replaced by U+FFFD;
// empty text for address 0. Reads in windows of 256 bytes growing fourfold up to 1 MiB; throws PluginError
// "unterminated string at wasm offset <ptr>" when no terminator lies before the end of memory or within
// 1048575 bytes.
std::string read_cstr(const wasm_engine::Memory& mem, std::uint32_t ptr);

// WASI fd_write as the stub runs it, against the calling instance's memory: descriptors 1 and 2 copy the
// gathered buffers to the process's error stream, store the byte total at `nwritten_ptr` and return 0; any
// other descriptor returns 8 and touches nothing. Out-of-range iovec entries or buffers fail with
// MemoryAccessError (which the call turns into a failure of the wasm call that reached the stub).
std::int32_t fd_write(const wasm_engine::Memory& mem, std::int32_t fd, std::uint32_t iovs_ptr, std::uint32_t iovs_len,
                      std::uint32_t nwritten_ptr);

// The batching loop module's text: imports "abi" "process_block" (i32 i32 i32 for the multi-instance
// convention, i32 i32 for single) and exports "run_multi" (inst, in, out, n, in_stride, out_stride), which
// calls process_block n times, advancing the two addresses by their strides.
std::string loop_wat(bool multi);

// The loop module for one calling convention, compiled on the shared engine at most once per process
// (under a lock) and shared by every stream of that convention.
wasm_engine::ModulePtr loop_module(bool multi);

}  // namespace kvr::wasm_runtime
