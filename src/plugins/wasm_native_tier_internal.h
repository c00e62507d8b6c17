#pragma once
// The engine adapter's compiled tier (internal to kvr_plugins, reachable from tests and the build-time
// precompiler): a module is translated to C with WABT's C writer, compiled by the system C compiler into a
// shared object, cached on disk by a content hash and loaded into the process for good (never unloaded).
// The translated code calls back into this file's runtime (memory, tables, traps) through a table of
// function pointers handed to each object when it is loaded; trap state is per thread, so a trap on one
// thread never unwinds another. Any thread may call everything here. A module's build (finding, translating,
// compiling and loading it) holds that module's key alone, never a lock: a call for any other module, or for one
// already loaded, goes on meanwhile; a second call for the same module waits for that build and takes its object.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <wasm-rt.h>

#include "plugins/wasm_engine.h"

namespace kvr::wasm_engine::native {

// The back end asked for by the environment variable KVR_WASM_BACKEND ("interpreter" or "compiled"; read
// once per process); the default back end when it is unset or names neither.
Backend backend_from_environment();

// Calls a function of one signature: unpacks `args` (one 64-bit slot per parameter, f32/i32 in the low
// bits), calls `fn` with the instance pointer first and stores the result (if any) in results[0].
using Invoker = void (*)(wasm_rt_function_ptr_t fn, void* instance, std::uint64_t* args, std::uint64_t* results);

// What the host keeps for each import of a loaded instance: a direct binding to a function of another
// compiled instance (same signature), or nothing (the host's import handler is called instead).
struct ImportContext {
    void* host = nullptr;         // the host's record of the importing instance
    wasm_rt_funcref_t direct[1];  // one per import; allocated with room for all of them
};

// A translated, compiled and loaded module. Immutable once made; shared by every module state compiled
// from the same bytes.
struct Object {
    std::string key;                // content hash (hex): module bytes, translation options, compiler
    std::filesystem::path file;     // the shared object it was loaded from
    std::size_t instance_size = 0;  // bytes of the translated module's instance struct
    std::uint32_t import_count = 0;
    std::uint32_t import_module_count = 0;
    void (*instantiate)(void* instance, void* context) = nullptr;  // runs the start function
    void (*free_instance)(void* instance) = nullptr;
    void* (*export_ptr)(void* instance, std::uint32_t index) = nullptr;  // function, memory, table or global
    std::uint32_t (*export_type)(std::uint32_t index) = nullptr;         // registered type id of a function
    std::uint32_t (*import_type)(std::uint32_t index) = nullptr;         // registered type id of an import
    std::uint32_t* (*depth_ptr)(void* instance) = nullptr;               // the instance's call depth counter
};
using ObjectPtr = std::shared_ptr<const Object>;

// Where compiled objects are looked for and kept.
struct BuildOptions {
    // Read-only folders searched first for "<key>.so" with its "<key>.so.sha256" (prebuilt at build time).
    std::vector<std::filesystem::path> prebuilt_dirs;
    // Writable cache folder; empty: cache_dir().
    std::filesystem::path cache_dir;
};

// The per-user cache folder: user_data_dir() / "wasm-native-cache", unless set_cache_dir changed it.
std::filesystem::path cache_dir();
void set_cache_dir(const std::filesystem::path& dir);

// How a module was obtained, for tests and the bench.
struct BuildStats {
    std::uint64_t compilations = 0;  // compiler runs that produced an object
    std::uint64_t cache_loads = 0;   // objects loaded from a cache or prebuilt folder
    std::uint64_t rejected = 0;      // cache entries found corrupt (digest mismatch or load failure)
};
BuildStats build_stats();

// The cache key of `wasm` (the exact bytes to translate) with this build's translation options and the
// system compiler's identity; nothing when no C compiler is found.
std::optional<std::string> cache_key(std::span<const std::uint8_t> wasm);

// The C compiler (its first --version line, or "no C compiler") and the flags translated modules are
// compiled with, for reports.
std::string compiler_description();

// The name of `wasm`'s object when built ahead of time (build_into): module bytes and translation options
// only, so a user without a compiler finds it.
std::string prebuilt_key(std::span<const std::uint8_t> wasm);

// Makes the next load_or_build of every module look on disk again, as a later run of the program would.
void forget_loaded_objects_for_testing();
// Runs `hook` with the cache key of each module that load_or_build is about to translate and compile, on the
// building thread, holding that key (empty: none). For tests that hold a build open.
void set_build_hook_for_testing(std::function<void(const std::string&)> hook);

// Translates, compiles (or finds in a cache) and loads `wasm`, a valid binary module whose imports are all
// functions. Returns nothing, with the reason in `failure`, when no compiler is available, the module uses
// what the tier does not support, or compilation fails. A cached entry whose digest does not match its
// file, or that fails to load, is never used: it is rebuilt.
ObjectPtr load_or_build(std::span<const std::uint8_t> wasm, const BuildOptions& options, std::string& failure);

// Builds the object for `wasm` into `out_dir` as "<prebuilt key>.so" and "<prebuilt key>.so.sha256" (the
// build-time step for the shipped module). Throws UserError when it cannot.
std::filesystem::path build_into(std::span<const std::uint8_t> wasm, const std::filesystem::path& out_dir);

// The module the compiled tier translates for `wasm`: guarded (wasm_fuel_internal.h) and, when `metered`, fuel
// instrumented first with its counter exported as FUEL_COUNTER_EXPORT.
std::vector<std::uint8_t> translated_source(std::span<const std::uint8_t> wasm, bool metered);

// Calls a translated function under this thread's trap guard. Returns true when it returned normally;
// false after a trap, with the trap's text in `trap_message`.
bool guarded_call(Invoker invoker, wasm_rt_function_ptr_t fn, void* instance, std::uint64_t* args,
                  std::uint64_t* results, std::string& trap_message);
// Runs an object's instantiate under the trap guard.
bool guarded_instantiate(const Object& object, void* instance, void* context, std::string& trap_message);

// Process-wide function type registry shared by every loaded object (call_indirect compares these ids).
std::uint32_t register_type(const FuncType& type);
const FuncType* type_of(std::uint32_t id);
Invoker invoker_of(std::uint32_t id);

// The host's handler of imports that are not bound directly: runs the import `index` of the instance whose
// ImportContext is `context`. Returns false after parking the failure (the caller then traps).
using ImportHandler = bool (*)(void* context, std::uint32_t index, std::uint64_t* args, std::uint64_t* results);
void set_import_handler(ImportHandler handler);

// The name of the export added to metered modules so that the compiled tier can read the fuel counter.
inline constexpr const char* FUEL_COUNTER_EXPORT = "kvr.fuel_counter";

}  // namespace kvr::wasm_engine::native
