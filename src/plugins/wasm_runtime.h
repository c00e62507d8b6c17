#pragma once
// The WebAssembly plugin runtime's generic layer: the one shared engine of the process (with the fuel switch
// fixed when it is made), the module cache that compiles each module file once together with the linker of
// inert WASI stubs built for it, and the instantiation of a cached module into a fresh store.
// Thread rules: every function here may be called from any thread; compiled modules and linkers are shared
// read-only; a Store returned by instantiate belongs to its caller and is entered by one thread at a time. The
// cache's lock is never held across a compile: while one file compiles, a lookup of any other goes on.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "plugins/plugin_error.h"
#include "plugins/wasm_engine.h"

namespace kvr::plugin {

// A module called WASI proc_exit (exit() or abort() in its C code) instead of returning: always the module's
// fault. Reaches the host code that made the wasm call as itself; handlers of PluginError catch it too.
class WasmAbort : public PluginError {
public:
    explicit WasmAbort(int exit_code);
    int exit_code() const { return exit_code_; }

private:
    int exit_code_;
};

}  // namespace kvr::plugin

namespace kvr::wasm_runtime {

// The shared engine, created on the first call with the fuel switch as it stands then; the same object until
// the process ends.
const wasm_engine::Engine& engine();

// Turns fuel metering on for the engine still to be made. Throws PluginError "enable_fuel_metering() must be
// called before any wasm module is compiled (before `import processors`)" once the engine exists without
// metering; a repeated call, or one after the engine was made with metering, does nothing.
void enable_fuel_metering();
bool fuel_metering_enabled();

// A compiled module with the linker made for it. Both are immutable and shared by every user.
struct LoadedModule {
    wasm_engine::ModulePtr module;
    std::shared_ptr<const wasm_engine::Linker> linker;
};

// The most bytes of code (its code section) a module file may hold: reading code takes the engine a few hundred
// bytes of memory per instruction, so 2 MiB of the densest code costs it about 300 MB. (The shipped kit module
// holds well under 1 MiB.)
inline constexpr std::uint64_t MAX_CODE_BYTES = std::uint64_t{2} << 20;
// The most entries a module file's sections may declare, counting its types' parameters and results, its
// imports, functions, tables, memories, globals, exports, table elements and data segments: the engine holds
// each at up to about 700 bytes per reading, however few bytes of the file declare it (a function takes one),
// so the cap costs it at most about 180 MB. (The shipped kit module declares about 1300.)
inline constexpr std::uint64_t MAX_DECLARED_ENTRIES = std::uint64_t{1} << 18;
// The most parameters, results and locals a module file's functions may hold together (each function its
// type's parameters and results, and its declared locals): the engine holds every one for each function and
// the compiled tier writes each out, at about 120 bytes apiece; a function of 29 bytes can declare a hundred
// million locals. (The shipped kit module's functions hold about 3700.)
inline constexpr std::uint64_t MAX_LOCAL_SLOTS = std::uint64_t{1} << 20;
// The most bytes a module file's data segments may hold together: the engine keeps about seven copies of them while
// it reads the module (a module of 480 MiB of data took the console program 3.4 GB; one of 64 MiB takes it about
// 470 MB), and no module's memory may hold more than the 128 MiB its setup is bounded to. (The shipped kit module's
// data takes 70 KB.)
inline constexpr std::uint64_t MAX_DATA_BYTES = std::uint64_t{64} << 20;

// Compiles the module file at `path` once and caches it with its linker under `path` exactly as given
// (callers pass absolute paths with links resolved). A cached entry is returned as the very same objects
// unless `force_reload`, which compiles the file again and replaces the entry when that succeeds. A call for a
// path that another thread is compiling waits for that compile (and then returns its entry, or compiles anew
// when forced or when it failed); calls for other paths do not wait for it.
// Throws PluginError "<file name>: not a valid wasm module: <engine's text>", a TooLarge one for code past
// MAX_CODE_BYTES, sections declaring more than MAX_DECLARED_ENTRIES, data past MAX_DATA_BYTES or functions
// holding more than MAX_LOCAL_SLOTS (each found from the file's section headers before the engine reads any of it), and
// make_linker's refusals;
// a failure leaves the cache as it was.
LoadedModule load_module(const std::filesystem::path& path, bool force_reload = false);

// A linker defining exactly the module's imports, all of which must come from "wasi_snapshot_preview1":
// fd_write copies the module's output for descriptors 1 and 2 to the process's error stream, proc_exit
// raises WasmAbort, every other import does nothing (returning 8, EBADF, when it has one result).
// `label` opens every refusal: "<label>: imports <module>.<name>, which this loader does not provide (only
// wasi_snapshot_preview1 stubs are supported)", "<label>: WASI import <name> has an unsupported signature
// (<n> results) -- no safe stub"; the first offending import in the module's order is reported.
std::shared_ptr<const wasm_engine::Linker> make_linker(const wasm_engine::ModulePtr& module, const std::string& label);

// A fresh store holding a new instance of `module`, and that instance's exports.
struct Instantiated {
    wasm_engine::Store store;
    wasm_engine::Instance exports;
};

// Creates a store on the shared engine (its fuel tank filled when metering is on), instantiates the module,
// running its start function, then calls its "_initialize" export once when it has one. A trap in the start
// function fails with PluginError "<file name>: trapped during instantiation: <trap text>" (file name as the
// module cache knows the module, else "wasm module"); a trap inside "_initialize" passes through as the
// engine's Trap, and WasmAbort passes through unchanged.
Instantiated instantiate(const wasm_engine::ModulePtr& module, const wasm_engine::Linker& linker);

}  // namespace kvr::wasm_runtime
