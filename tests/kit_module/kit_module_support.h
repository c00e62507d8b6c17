// Shared helpers of the kit module suite: the shipped kit module loaded once through the WebAssembly runtime,
// interfaces looked up by group and name, whole-signal runs through a stream, and a hand-driven instance
// (create, set callbacks and process_block called one by one) for what a stream does not expose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/error_of.h"
#include "plugins/param_config.h"
#include "plugins/plugin_wasm.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_engine.h"
#include "plugins/wasm_runtime.h"

namespace kvr::kit_module_test {

using Columns = std::vector<std::vector<float>>;
using PluginPtr = std::shared_ptr<plugin_wasm::Plugin>;

// The built kit module (the copy staged in the bundle folder).
const std::filesystem::path& module_path();

// Every interface of the module, loaded once per process.
const std::vector<PluginPtr>& interfaces();

// The interface whose group and name are exactly these; fails the calling test (and returns nullptr) when
// there is none.
PluginPtr find(const std::string& group, const std::string& name);

// Runs `columns` (one per input, equal lengths) through a fresh stream of `iface` and returns every output
// column (one for a mono interface, all of them for a polyphonic one), as long as the input. Input is fed in
// chunks of `chunk` frames.
Columns run(const plugin_wasm::Plugin& iface, const Columns& columns,
            const std::optional<plugin_params::ParamConfig>& config = {}, int sample_rate = 0,
            std::size_t chunk = 4096);

using kvr::test::error_of;  // "" when f throws nothing

// One instance of an interface in a store of its own, driven call by call through the module's function
// table: the host's own create_instance and apply_config, and process_block on whole blocks.
class HandInstance {
public:
    HandInstance(const plugin_wasm::Plugin& iface, const std::optional<plugin_params::ParamConfig>& config,
                 int sample_rate);
    ~HandInstance();
    HandInstance(const HandInstance&) = delete;
    HandInstance& operator=(const HandInstance&) = delete;

    // The host's apply_config on this instance (throws as it does).
    void apply(const plugin_params::ParamConfig& config);
    // Processes the frames [from, from + blocks * block) of `columns`; returns the output columns.
    Columns process(const Columns& columns, std::size_t from, std::size_t blocks);
    int block_size() const { return block_; }

private:
    const plugin_wasm::Plugin& iface_;
    wasm_runtime::Instantiated inst_;
    std::uint32_t handle_ = 0;
    int block_ = 0;
    std::uint32_t in_ = 0, out_ = 0;
};

}  // namespace kvr::kit_module_test
