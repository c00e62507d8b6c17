#pragma once
// Native plugins: .kvp/.dll/.so modules (ELF on Linux, PE on Windows) that implement the vantrel-kit ABI.
// A Plugin is one ABI interface: its module mapped through the platform loader, its record validated and
// decoded. A PluginStream is one running instance: MULTI interfaces share the plugin's module (one handle per
// stream), SINGLE interfaces run on a private copy of the module file made for the stream and deleted when
// it closes.
// Ownership and threads: modules are shared (std::shared_ptr) by the plugin and the streams that call into
// them, so closing a plugin never unmaps code under a running stream; the module goes when its last user
// does. A Plugin's attributes are immutable; open_stream and close may run on any thread; each stream is
// driven by one thread at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plugins/block_framer.h"
#include "plugins/param_config.h"
#include "plugins/plugin_abi.h"
#include "plugins/plugin_api.h"
#include "plugins/plugin_error.h"

struct abi_interface_t;

namespace kvr::plugin_native {

using plugin::PluginError;

namespace detail {
struct Core;
class Module;
}  // namespace detail

// What one BLOB value or created instance borrows: owned storage that must outlive the instance.
using KeepList = std::vector<std::shared_ptr<const void>>;

// What create_instance made.
struct CreatedInstance {
    void* inst = nullptr;  // the handle create wrote (MULTI); null for SINGLE
    int block_size = 0;    // frames per process_block call, 1..65535
    KeepList keep;         // creation BLOB storage the instance borrows until destroy
};

class PluginStream;

// One ABI interface of a native plugin file.
class Plugin final : public plugin::Plugin, public std::enable_shared_from_this<Plugin> {
public:
    // Maps the plugin file `dll` (or the one .kvp in the folder `dll`), fetches the record of the accessor
    // `symbol` (absent: the file must export exactly one name containing "get_abi_interface") and validates
    // and decodes it. With `private_copy` the module is mapped from a fresh temporary copy of the file (a
    // reload that must see the file's current bytes). Throws PluginError; a plugin that fails validation is
    // unmapped and its temporary copy deleted before the error propagates. Plugins owned by a shared_ptr are
    // listed by open_plugins() until closed or destroyed.
    explicit Plugin(const std::filesystem::path& dll, std::optional<std::string> symbol = std::nullopt,
                    bool private_copy = false);
    ~Plugin() override;

    const plugin::PluginInfo& info() const override;
    std::unique_ptr<plugin::PluginStream> open_stream(int output_channel = 0,
                                                      const std::optional<plugin_params::ParamConfig>& config = {},
                                                      std::optional<int> sample_rate = {}) const override;
    // Drops the plugin's hold on its module and deletes a private canonical copy once the module is unmapped
    // (at once, unless a stream still runs on it). No stream can be opened afterwards. Idempotent; an unmap
    // failure is reported after the plugin counts as closed.
    void close() override;
    // "<Plugin '1.0' block=demo abi=v3 in=4 loopback=[15, 15, 0, 1] out=1 interleaved multi torvu=[2, 3]
    //  wav=[0, 1, 2, 3] dir=/path>" (one line; "loopback=..." only with loopback inputs).
    std::string to_string() const override;

    // Absolute, resolved path of the plugin file (also when mapped from a private copy).
    const std::filesystem::path& dll_path() const;
    // The accessor export this interface came from.
    const std::string& abi_symbol() const;
    // The private copy the canonical module was mapped from, while the plugin is open.
    std::optional<std::filesystem::path> canonical_tmp_path() const;
    bool closed() const;

    // Creates an instance through the `create` entry of `abi` (the canonical record for MULTI, a private
    // copy's record for SINGLE) at `sample_rate` (absent or 0: the plugin's sample_rate), passing the
    // creation parameters of `config` (defaults for absent names) as extra C arguments. Throws PluginError
    // "'{version}': create({rate}) failed (returned {rc})", "'{version}': create() reported block_size 0",
    // the BLOB refusals, ZizError, or InvalidValueError for a value that is no number or does not fit.
    CreatedInstance create_instance(const abi_interface_t& abi,
                                    const std::optional<plugin_params::ParamConfig>& config = {},
                                    std::optional<int> sample_rate = {}) const;

    // Pushes every static and dynamic value of `config` (defaults for absent names) through the setters of
    // `abi`'s parameter table onto the instance `inst`, in table order. Returns the calibration storage the
    // instance now borrows. Throws PluginError "'{name}' rejected ({rc})", the BLOB refusals, ZizError or
    // InvalidValueError; the first error stops the walk.
    KeepList apply_config(const abi_interface_t& abi, void* inst,
                          const std::optional<plugin_params::ParamConfig>& config) const;

private:
    friend class PluginStream;
    friend std::vector<std::shared_ptr<Plugin>> open_plugins();
    std::shared_ptr<detail::Module> module() const;

    std::shared_ptr<detail::Core> core_;
    mutable std::mutex lib_mutex_;         // guards lib_
    std::shared_ptr<detail::Module> lib_;  // the canonical module; null once closed
};

// One running instance of a native Plugin. Not thread-safe: one thread drives it at a time.
class PluginStream final : public plugin::FramedStream {
public:
    // Opens the stream: checks the rate (absent or 0: the plugin's sample_rate) and the output channel, maps a
    // private module copy for a SINGLE interface, creates the instance with the creation values of `config`,
    // then applies its static and dynamic values (BIQUADS EQ values designed at the stream's rate). Throws
    // PluginError "'{version}' does not support {rate} Hz (supported: {rates})", "'{version}': output channel
    // {oc} out of range (plugin has {n} output(s))", "plugin '{version}' already closed", and every error of
    // creation and configuration. A failed opening releases whatever it made (instance, private copy).
    PluginStream(const Plugin& plugin, int output_channel = 0,
                 const std::optional<plugin_params::ParamConfig>& config = {}, std::optional<int> sample_rate = {});
    ~PluginStream() override;

    int sample_rate() const override { return shape_.sample_rate; }
    int block_size() const override { return block_; }
    void close() override;

    bool closed() const { return closed_; }
    // The private module copy this stream runs on (SINGLE), while it is open.
    std::optional<std::filesystem::path> private_copy_path() const;

private:
    // Runs one block (the framer's runs hold one block each) through the instance.
    void run_blocks(const plugin::Blocks& blocks) override;
    // Calls the instance's destroy once it was created.
    void destroy_instance() noexcept;
    void release() noexcept;
    std::string quoted_version() const override;

    std::shared_ptr<detail::Core> core_;
    std::shared_ptr<detail::Module> module_;  // the module the instance lives in (canonical or private)
    bool private_module_ = false;
    const abi_interface_t* abi_ = nullptr;  // the record of module_
    plugin_abi::StreamShape shape_;
    int width_ = 1;  // output columns: the outputs when polyphonic, else 1
    void* inst_ = nullptr;
    bool created_ = false;
    int block_ = 0;
    std::vector<float> in_buf_;   // block_ x inputs, the call layout
    std::vector<float> out_buf_;  // block_ x outputs, the call layout
    KeepList blob_keep_;
};

// Every ABI interface of the plugin file `dll` (or the one .kvp in the folder `dll`): one Plugin per export
// whose name contains "get_abi_interface", in export-name order. A file loads whole or not at all. The file's
// accessors run first in a child process under the plugins' time limit (probe_in_child in
// plugin_native_internal.h), so a plugin whose accessor never returns, crashes or ends the process is refused
// instead of holding or ending the caller. Throws PluginError; on a system without native plugins the refusal
// comes before the path is looked at.
std::vector<std::shared_ptr<Plugin>> load_plugins(const std::filesystem::path& dll, bool private_copy = false);

// A snapshot of the native plugins (owned by a shared_ptr) whose module is mapped: a new list that later
// loads and closes do not change.
std::vector<std::shared_ptr<Plugin>> open_plugins();

}  // namespace kvr::plugin_native
