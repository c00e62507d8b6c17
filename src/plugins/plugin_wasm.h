#pragma once
// WebAssembly plugins: .kvp2 modules and the shipped kit module kvblock_vantrel_kits.kvp2. A Plugin is one
// vantrel-kit ABI interface read out of a module's wasm32 memory and validated; a PluginStream runs it in a
// store of its own, block by block, in batches. Also the by-name calls of the shipped kit module's exports
// (WasmLibrary) that the DoA engines use.
// Ownership and threads: a Plugin shares the cached compiled module with its streams and is immutable apart
// from its closed state, so any thread may open streams on it; each stream owns its store and is used by one
// thread at a time; a WasmLibrary owns its store and is used by one thread at a time.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/block_framer.h"
#include "plugins/param_config.h"
#include "plugins/plugin_abi.h"
#include "plugins/plugin_api.h"
#include "plugins/plugin_error.h"
#include "plugins/wasm_engine.h"
#include "plugins/wasm_runtime.h"

namespace kvr::plugin_wasm {

using plugin::PluginError;
using plugin::WasmAbort;
using plugin::SUPPORTED_SAMPLE_RATES;

namespace detail {
struct Core;
struct OpenState;
struct Access;
}  // namespace detail

// What Plugin::create_instance made: the instance handle (0 for a single-instance interface), its block size
// in frames (1..65535) and the module addresses of the creation BLOB blocks the instance borrows (to be
// freed, with the module's free, after destroy).
struct CreatedInstance {
    std::uint32_t inst = 0;
    int block_size = 0;
    std::vector<std::uint32_t> keep;
};

// What load_plugins shares with the interfaces it makes from one file: the cached module and its linker and
// one instance to decode every interface record from (not kept by the interfaces).
struct DecodeContext {
    wasm_runtime::LoadedModule loaded;
    wasm_engine::Instance exports;
};

class PluginStream;

// One ABI interface of a WebAssembly module.
class Plugin final : public plugin::Plugin {
public:
    // Decodes the interface whose accessor export is `symbol` (absent: the module must export exactly one
    // name containing "get_abi_interface") from the .kvp2 file `wasm` or the folder holding exactly one. The
    // interface makes and keeps its own metadata instance until close. Throws PluginError with the refusal
    // of the first failing check; errors of the engine itself (a trap while the module fills the record or
    // runs its version function, an entry point of another type) pass through unconverted.
    explicit Plugin(const std::filesystem::path& wasm, std::optional<std::string> symbol = std::nullopt);
    // The loader's form: decodes from the shared context's instance and keeps no instance of its own.
    Plugin(const std::filesystem::path& wasm, std::string symbol, const DecodeContext& context);
    ~Plugin() override;

    const plugin::PluginInfo& info() const override;
    // The accessor export this interface was decoded from, and the module file it came from.
    const std::string& abi_symbol() const;
    const std::filesystem::path& module_path() const;
    std::unique_ptr<plugin::PluginStream> open_stream(int output_channel = 0,
                                                      const std::optional<plugin_params::ParamConfig>& config = {},
                                                      std::optional<int> sample_rate = {}) const override;
    void close() override;
    // "<Plugin(wasm) '1.0' block=beam abi=v3 in=4 loopback=[15, 15, 0, 1] out=1 interleaved single
    //  torvu=[0, 1] wav=[0, 1, 2, 3] dir=/plugins/beam>" (one line; "loopback=..." only with loopback inputs).
    std::string to_string() const override;

    // Creates the ABI instance in the store of `exports` (a fresh instance of this interface's module):
    // calls create with the creation parameters taken from `config` (defaults for absent names) at
    // `sample_rate` (absent or 0: the interface's sample_rate). Throws PluginError for an arity mismatch, a
    // failed create, a block size of 0 and BLOB values that cannot be placed; traps pass through. Every
    // scratch cell, and on failure every placed block, is freed again.
    CreatedInstance create_instance(const wasm_engine::Instance& exports,
                                    const std::optional<plugin_params::ParamConfig>& config = {},
                                    std::optional<int> sample_rate = {}) const;

    // Hands every static and dynamic parameter with a set callback its configured value (else its default)
    // through `table`, the instance's own function table. Returns the module addresses of the calibrations
    // the instance now borrows (to be freed after destroy). Without `exports` no BLOB value can be placed.
    std::vector<std::uint32_t> apply_config(const wasm_engine::Table& table, std::uint32_t inst,
                                            const std::optional<plugin_params::ParamConfig>& config,
                                            const wasm_engine::Instance* exports = nullptr) const;

private:
    friend class PluginStream;
    friend struct detail::Access;
    // Fails with PluginError "plugin '<version>' already closed" once the interface is closed.
    void ensure_open() const;

    std::shared_ptr<const detail::Core> core_;
    std::shared_ptr<detail::OpenState> state_;
};

// One running instance of a Plugin in a store of its own.
class PluginStream final : public plugin::FramedStream {
public:
    // Opens the stream: checks the rate against the interface's supported rates and the output channel
    // against its outputs, checks that the interface is open, instantiates its module afresh, creates and
    // configures the instance (BIQUADS EQ values designed at the stream's rate), links the batching loop and
    // allocates the batch buffers. Throws PluginError; engine errors pass through. Nothing is rolled back on
    // failure: the half-built store is dropped.
    PluginStream(const Plugin& plugin, int output_channel = 0,
                 const std::optional<plugin_params::ParamConfig>& config = {}, std::optional<int> sample_rate = {});
    ~PluginStream() override;

    int sample_rate() const override { return shape_.sample_rate; }
    int block_size() const override { return block_; }
    void close() override;
    std::optional<std::uint64_t> fuel_setup() const override;
    std::optional<std::uint64_t> fuel_consumed() const override;

private:
    friend struct detail::Access;
    // Runs the blocks through the module: input staged in its memory, one call of the batching loop.
    void run_blocks(const plugin::Blocks& blocks) override;
    std::string quoted_version() const override;
    // "<file>: process_block() of <accessor> did not return (it ran past ...); the plugin is stopped".
    plugin::PluginError stopped_error() const;

    std::shared_ptr<const detail::Core> core_;
    plugin_abi::StreamShape shape_;
    std::optional<wasm_engine::Store> store_;
    std::optional<wasm_engine::Instance> exports_;
    std::optional<wasm_engine::Memory> mem_;
    std::optional<wasm_engine::Func> free_;
    std::optional<wasm_engine::Func> dtor_;
    std::optional<wasm_engine::Func> run_multi_;
    std::optional<std::uint64_t> fuel_setup_;
    std::optional<std::uint64_t> fuel_open_;
    std::optional<std::uint64_t> fuel_final_;
    // The wall-clock limit on each batch call; none for the shipped module, processed through the unguarded copies.
    std::optional<std::chrono::milliseconds> batch_limit_;
    // Set once a batch ran past its limit: the module was stopped mid-call and is never entered again.
    bool stopped_ = false;
    std::string stop_reason_;
    plugin::PluginFailure stop_kind_ = plugin::PluginFailure::TimeLimit;
    std::uint32_t inst_ = 0;
    int block_ = 0;
    int max_blocks_ = 1;
    std::uint32_t in_buf_ = 0;
    std::uint32_t out_buf_ = 0;
    std::vector<std::uint32_t> blob_ptrs_;
};

// The kind of plugin refusal a sandbox bound exceeded is: its steps or its time, its memory, the user's cancel.
plugin::PluginFailure failure_of(wasm_engine::BoundExceeded::Reason reason);

// Every ABI interface of the .kvp2 file `wasm` (or the folder holding exactly one), one per export whose
// name contains "get_abi_interface", in export-name order. The module is compiled once (force_reload
// compiles it again) and instantiated once for all of them. The first failure ends the call: PluginError
// "<file> exports no *get_abi_interface* function -- not a plugin built against the kvblock ABI interface."
// or a refusal of path resolution, compilation, instantiation or decoding.
std::vector<std::shared_ptr<Plugin>> load_plugins(const std::filesystem::path& wasm, bool force_reload = false);

// The shipped kit module: bundle_dir()/kvblock_vantrel_kits.kvp2 in an installed build, else the copy at the
// root of the source tree; absent when neither file exists.
std::optional<std::filesystem::path> bundled_kvblock_wasm();

// The shipped kit module's interfaces, or an empty list when it is missing or any PluginError (WasmAbort
// included) refuses it. Other errors pass through.
std::vector<std::shared_ptr<Plugin>> load_bundled_interfaces(bool force_reload = false);

// An export a WasmLibrary was asked for and the module does not have. what() is the export's name. Not a
// PluginError: callers that treat an export as optional catch exactly this.
class MissingExportError : public UserError {
public:
    explicit MissingExportError(const std::string& export_name) : UserError(export_name) {}
};

// One instance of a module, called by export name. Owns its store; one thread at a time.
class WasmLibrary {
public:
    explicit WasmLibrary(wasm_runtime::Instantiated instantiated);
    WasmLibrary(WasmLibrary&&) noexcept = default;
    WasmLibrary& operator=(WasmLibrary&&) noexcept = default;

    wasm_engine::Store& store() { return store_; }
    const wasm_engine::Instance& exports() const { return exports_; }
    // The export "memory" (EngineError when the module has none).
    wasm_engine::Memory memory() const;
    bool has_export(std::string_view name) const;

    // Calls the exported function `name` with `args`; MissingExportError when there is no such export.
    std::vector<wasm_engine::Val> call(std::string_view name, std::span<const wasm_engine::Val> args) const;
    std::vector<wasm_engine::Val> call(std::string_view name, std::initializer_list<wasm_engine::Val> args) const;
    // The same, each number converted to the export's declared parameter type (i32 and i64 truncate toward
    // zero, f32 rounds to nearest).
    std::vector<wasm_engine::Val> call_numbers(std::string_view name, std::span<const double> args) const;

private:
    wasm_engine::Func func(std::string_view name) const;
    wasm_engine::Store store_;
    wasm_engine::Instance exports_;
};

// A WasmLibrary over a fresh instance of the shipped kit module (compiled once, shared with every other
// user). Throws PluginError "kvblock_vantrel_kits.kvp2 not found" when no copy is on disk.
WasmLibrary open_bundled_instance();

}  // namespace kvr::plugin_wasm
