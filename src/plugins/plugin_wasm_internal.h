#pragma once
// Internals of the WebAssembly plugin interfaces and streams, shared with their tests: the ABI constants of
// the wasm32 record, the decoders of the record's pieces (channel maps, block names, string arrays,
// parameter tables) and the state a Plugin shares with its streams. Same thread rules as plugin_wasm.h.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/param_config.h"
#include "plugins/plugin_abi.h"
#include "plugins/plugin_api.h"
#include "plugins/plugin_wasm.h"
#include "plugins/wasm_engine.h"
#include "plugins/wasm_runtime.h"

namespace kvr::plugin_wasm {

// ---- ABI constants of the wasm32 record (the shared ones are in plugins/plugin_abi.h) --------------------

using namespace plugin_abi;

// Bytes of the wasm32 record the host reads; the host's buffer is HEADER_SIZE + ABI_RESERVED_BYTES.
inline constexpr std::uint32_t HEADER_SIZE = 88;
// Exports every plugin module must have, checked in this order.
inline constexpr std::array<std::string_view, 4> REQUIRED_EXPORTS{"memory", "__indirect_function_table", "calloc",
                                                                  "free"};

inline constexpr std::uint32_t PARAM_ENTRY_SIZE = 24;
inline constexpr std::uint32_t PARAM_UNION_OFFSET = 8;
inline constexpr std::uint32_t ENUM_OPTION_SIZE = 8;

// The most frames one batch call processes, unless one block alone is longer.
inline constexpr int MAX_BATCH_FRAMES = 16384;

// The shipped kit module's file name.
inline constexpr std::string_view BUNDLED_MODULE_NAME = "kvblock_vantrel_kits.kvp2";

// ---- Bounds on the calls made while a plugin is read, probed or created ------------------------------------

// Every call into a module while its interfaces are read (instantiation, the accessor, the descriptor calls),
// while an instance is made and configured, and the allocator calls around them, runs under these bounds (the
// processing calls of a stream under PROCESSING_BATCH_LIMIT, below; the shipped module's unbounded). The steps and the
// time are one budget for the whole reading of a file (every interface it holds) and one for each stream's opening,
// summed over all their calls; the memory bound caps each linear memory of the module during those calls. Over any of
// them, the plugin is refused. 128 MiB of memory: the interpreter's memory is one buffer that doubles as it grows, so a
// memory that has grown past 128 MiB has held twice that, the old buffer and the new, while it moved.
struct SetupBounds {
    std::uint64_t steps;
    std::chrono::milliseconds limit;
    std::uint64_t memory_bytes = std::uint64_t{128} << 20;
};
inline constexpr SetupBounds SETUP_BOUNDS{std::uint64_t{1} << 29, std::chrono::milliseconds(10000)};
// The bounds in force: SETUP_BOUNDS unless a test set others (nothing: SETUP_BOUNDS again). Any thread.
SetupBounds setup_bounds();
void set_setup_bounds_for_testing(std::optional<SetupBounds> bounds);

// The wall-clock limit on one batch call of a stream of any module but the shipped one (at most MAX_BATCH_FRAMES
// frames, 0.34 s of audio at 48 kHz): only a plugin some 90 times slower than real time passes it, also on a busy
// machine. Past it the plugin is stopped and the stream fails. The steps of the batch are not counted.
inline constexpr std::chrono::milliseconds PROCESSING_BATCH_LIMIT{30000};
// The limit in force: PROCESSING_BATCH_LIMIT unless a test set another (nothing: PROCESSING_BATCH_LIMIT again).
// Any thread; read when a stream opens.
std::chrono::milliseconds processing_batch_limit();
void set_processing_batch_limit_for_testing(std::optional<std::chrono::milliseconds> limit);

// Makes streams opened from now on process through the guarded code even where the module has copies without
// the guard (true), or through the copies again (false, the default): for the bench that compares the two.
void use_guarded_processing_for_testing(bool guarded);

// The budget of one file's reading or one stream's opening: while it lives, every bounded call of its thread
// (run_bounded, call_bounded) counts against it. Stack object of one thread.
class SetupBudget {
public:
    SetupBudget() : SetupBudget(setup_bounds()) {}

private:
    explicit SetupBudget(const SetupBounds& b) : bound_(b.steps, b.limit, b.memory_bytes) {}
    wasm_engine::CallBound bound_;
};

// Runs `job` under the budget in force on this thread (a SetupBudget), or under a budget of its own when there is
// none; a bound exceeded becomes PluginError "<file>: <what> did not return (it ran past ...); the plugin is
// refused", of the bound's kind (failure_of).
template <class Job>
decltype(auto) run_bounded(const std::string& file, std::string_view what, Job&& job) {
    std::optional<SetupBudget> own;
    if (!wasm_engine::CallBound::active()) own.emplace();
    try {
        return job();
    } catch (const wasm_engine::BoundExceeded& e) {
        throw plugin::PluginError(
            file + ": " + std::string(what) + " did not return (it " + e.what() + "); the plugin is refused",
            failure_of(e.reason()));
    }
}

// One bounded call of `f`.
std::vector<wasm_engine::Val> call_bounded(const wasm_engine::Func& f, std::span<const wasm_engine::Val> args,
                                           const std::string& file, std::string_view what);
inline std::vector<wasm_engine::Val> call_bounded(const wasm_engine::Func& f,
                                                  std::initializer_list<wasm_engine::Val> args, const std::string& file,
                                                  std::string_view what) {
    return call_bounded(f, std::span<const wasm_engine::Val>(args.begin(), args.size()), file, what);
}

// Whether `path` is the shipped kit module, whose translation (where its prebuilt tier is missing or does not
// match) is the program's own work: not charged to a file's budget, though a cancel still ends it.
bool is_shipped_module(const std::filesystem::path& path);
// The module of `path`, compiled (and, in the compiled tier, translated) under the budget in force on this thread
// (none for the shipped module). A bound exceeded meanwhile (its time, a cancel) refuses the plugin.
wasm_runtime::LoadedModule load_module_charged(const std::filesystem::path& path, bool force_reload);

// ---- Decoders ------------------------------------------------------------------------------------------

// `n` strings from a wasm32 array of string addresses at `ptr` (a null array or entry reads ""). An entry
// lying outside memory is refused with PluginError opened by `label`.
std::vector<std::string> read_cstr_array(const wasm_engine::Memory& mem, std::uint32_t ptr, int n,
                                         std::string_view label);

// The output names: each entry stripped of surrounding white space, "Output <k + 1>" when nothing is left.
std::vector<std::string> parse_output_names(const wasm_engine::Memory& mem, std::uint32_t ptr, int n,
                                            std::string_view label);

// A decoded parameter table: the descriptions and, in parallel, each entry's set-callback table index.
struct ParsedParams {
    std::vector<plugin_params::ParamDesc> params;
    std::vector<std::uint32_t> set_idx;
};

// Reads the parameter table at `ptr` up to its terminating entry (no table for 0). Unknown type codes are
// passed over, unknown applied codes read "static". Entries or options lying outside memory are refused
// with PluginError opened by `label`.
ParsedParams parse_params(const wasm_engine::Memory& mem, std::uint32_t ptr, std::string_view label);

// ---- State shared by a Plugin and its streams ----------------------------------------------------------

namespace detail {

// Everything decoded once per interface. Immutable.
struct Core {
    plugin::PluginInfo info;
    std::filesystem::path wasm_path;
    std::string file_name;
    std::string abi_symbol;
    wasm_runtime::LoadedModule loaded;
    std::array<std::uint32_t, 3> call_indices{};  // create, process_block, destroy
    std::vector<std::uint32_t> set_idx;           // per parameter of info.params
};

// The interface's closed flag and its own metadata instance; guarded by `mutex`, which is never held while
// module code runs.
struct OpenState {
    std::mutex mutex;
    bool closed = false;
    std::optional<wasm_runtime::Instantiated> metadata;
};

// The private parts of Plugin and PluginStream, for the runtime's own files and its tests.
struct Access {
    static const Core& core(const Plugin& p) { return *p.core_; }
    static void ensure_open(const Plugin& p) { p.ensure_open(); }
    // Blocks per batch: max(1, MAX_BATCH_FRAMES / block size).
    static int max_blocks(const PluginStream& s) { return s.max_blocks_; }
};

}  // namespace detail

using detail::Core;
using detail::OpenState;

// Fails with PluginError "plugin '<version>' already closed" once the interface is closed.
inline void ensure_open(const Plugin& p) { detail::Access::ensure_open(p); }

// Places one BLOB value in the module memory of `exports` with its malloc: a calibration as the block its
// wasm32 packing lays out for its address (size CALIB_SIZE_WASM32), non-empty bytes as a copy (size their
// length). Returns (address, size), or nothing when the value is no calibration and no non-empty bytes.
// The caller owns the block. Throws PluginError for a value of the wrong kind for the parameter's sub-type,
// missing exports, no malloc and an allocation that fails or lies outside memory.
std::optional<std::pair<std::uint32_t, std::uint32_t>> blob_to_module(const Core& core,
                                                                      const plugin_params::ParamDesc& p,
                                                                      const plugin_params::ParamValue* value,
                                                                      const wasm_engine::Instance* exports);

// ---- The shipped kit module's location -----------------------------------------------------------------

// Replaces the folders bundled_kvblock_wasm() searches (tests only); nothing restores the built-in ones.
void set_bundled_search_dirs(std::optional<std::vector<std::filesystem::path>> dirs);

}  // namespace kvr::plugin_wasm
