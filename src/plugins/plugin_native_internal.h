#pragma once
// Internals of the native plugin loader, shared with its tests: the ABI constants of the native record, the
// mapped module (handle plus filled record), private copies, path resolution, the BLOB buffers handed to a
// plugin, and the platform-parameterised loader entry. Same thread rules as plugin_native.h.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/platform_internal.h"
#include "plugins/param_config.h"
#include "plugins/plugin_abi.h"
#include "plugins/plugin_api.h"
#include "plugins/plugin_native.h"

namespace kvr::plugin_native {

// ---- ABI constants of the native record (the shared ones are in plugins/plugin_abi.h) -------------------

using namespace plugin_abi;

// The BLOB sub-type of a generalized-beamformer calibration (the C header's BLOB_TYPE_ZIZ_CALIB).
inline constexpr int ABI_BLOB_ZIZ_CALIB = 1;
// Size of the host's zero-filled record buffer: the version-3 record plus the reserved tail.
inline constexpr std::size_t ABI_RECORD_BYTES = 128 + ABI_RESERVED_BYTES;
// The native plugin suffix; a plugin folder holds exactly one such file.
inline constexpr std::string_view PLUGIN_EXT = ".kvp";
// Suffixes a plugin file may carry (compared lower-cased).
inline constexpr std::array<std::string_view, 3> PLUGIN_FILE_SUFFIXES{".kvp", ".dll", ".so"};
// A plugin entry point as the C type `F` it has for this call shape (the record stores every entry point in
// its MULTI shape; SINGLE plugins store theirs through a cast, and are called through the inverse one).
template <class F, class G>
F as_fn(G fn) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(fn));
}

namespace detail {

// Everything decoded once per interface, shared by the plugin and its streams. Immutable but for `lock`.
struct Core {
    plugin::PluginInfo info;
    std::filesystem::path dll_path;  // absolute, resolved
    std::string file_name;           // dll_path's last component
    std::string abi_symbol;
    // Guards the making and removing of this interface's private module copies (not re-entrant).
    std::mutex lock;
};

// One mapping of a module file and the interface record its accessor filled (kept together: the record's
// function pointers point into the mapping). Destroying it unmaps the module, then deletes `tmp_path` when
// set (a file already gone, or one the system refuses to delete, is left to the system).
class Module {
public:
    // Maps `path` (the plugin file or a copy of it) and fills a zero-filled record through `symbol`. On
    // Windows `directory` joins the loader's search folders for the mapping. Throws PluginError
    // "failed to load {name}: {error}" ({name}: the file name of `path`) or "{name}: no export named
    // {symbol}". `delete_after` is deleted when the module goes (and at once when mapping fails).
    static std::shared_ptr<Module> load(const std::filesystem::path& path, const std::string& symbol,
                                        const std::filesystem::path& directory,
                                        std::optional<std::filesystem::path> delete_after = std::nullopt);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const abi_interface_t& abi() const { return *abi_; }
    const std::optional<std::filesystem::path>& tmp_path() const { return tmp_path_; }

    // Unmaps now (the record stays readable but its function pointers are dead), then deletes tmp_path.
    // Returns the loader's error text when unmapping failed. Idempotent.
    std::optional<std::string> release() noexcept;

private:
    Module() = default;
    void* handle_ = nullptr;
    std::unique_ptr<abi_interface_t> abi_;
    std::optional<std::filesystem::path> tmp_path_;
};

}  // namespace detail

// ---- Module files ---------------------------------------------------------------------------------------

// A new copy of `source` in the temporary folder, named "{stem}_{unique}{suffix}", created exclusively and
// keeping the source's times and permission bits. Operating-system errors pass through
// (std::filesystem::filesystem_error).
std::filesystem::path copy_to_temp(const std::filesystem::path& source);

// Copies the plugin file of `core` and maps the copy, under core.lock. The copy is deleted again when the
// mapping fails. Pair every module with one close_private_module.
std::shared_ptr<detail::Module> open_private_module(detail::Core& core);

// Unmaps a private module and deletes its copy, under core.lock. An unmap failure is reported (PluginError)
// after the copy is deleted.
void close_private_module(detail::Core& core, std::shared_ptr<detail::Module> module);

// Deletes a file, ignoring a missing file and every error of the system.
void remove_quietly(const std::filesystem::path& path) noexcept;

// ---- Paths and loading ------------------------------------------------------------------------------------

// The absolute path of the plugin file `dll` names: the file itself (suffix .kvp, .dll or .so in any case),
// or the one *.kvp entry of a folder. Throws PluginError "{path} must contain exactly one .kvp plugin; found
// {n}", "not a .kvp plugin: {name}" or "no such file or directory: {path}".
std::filesystem::path resolve_plugin_path(const std::filesystem::path& dll);

// load_plugins for the system `os`: refuses with "{name}: native .kvp plugins are not supported on {os}.
// Rebuild the plugin as a .kvp2 (wasm) module, which loads on every platform." before anything else where
// native plugins do not exist.
std::vector<std::shared_ptr<Plugin>> load_plugins_for(platform::OsKind os, const std::filesystem::path& dll,
                                                      bool private_copy);

// Maps the plugin file `path` in a child process and calls each accessor of `symbols` there (and the version
// function of every record with the ABI magic that names one), waiting up to the plugins' time limit
// (plugin_wasm::setup_bounds().limit). Returns once the child has ended normally; throws PluginError "{name}:
// {what} did not return (it ran past its time limit of {limit}); the plugin is refused", "{name}: {what} crashed
// (signal {n}, {text}); the plugin is refused" or "{name}: {what} ended the process (exit status {n}); the plugin
// is refused", {what} naming the call the child was in ("the interface accessor {symbol}", "the version function
// of {symbol}" or "mapping the plugin"). The child is killed at the limit. Does nothing on Windows.
void probe_in_child(const std::filesystem::path& path, const std::vector<std::string>& symbols);

// A BLOB value as memory a plugin can read: the address, its size in bytes and the storage to keep alive
// (the buffer and everything it points into). None for no value (null, an EQ description, anything that is
// neither a calibration nor bytes). Throws PluginError "'{name}' takes a buffer" (a calibration for another
// sub-type), "'{name}' takes a calibration" (anything else for a ZIZ_CALIB parameter), or ZizError.
struct BlobBuffer {
    const void* data = nullptr;
    std::uint32_t size = 0;
    std::shared_ptr<const void> storage;
    bool held = false;  // a calibration: the storage holds further allocations the buffer points into
};
std::optional<BlobBuffer> blob_buffer(const std::string& name, int blob_type, const plugin_params::ParamValue* value);

}  // namespace kvr::plugin_native
