// WebAssembly plugin files and the shipped kit module, read under the setup bounds: the bounds in force, the
// module of a file loaded and charged to its budget, every interface of a file read under one budget, and the
// search for the shipped kit module. Interfaces and instances are in plugin_wasm.cpp.
#include "plugins/plugin_wasm.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "config/runtime_paths.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_runtime_internal.h"

namespace kvr::plugin_wasm {

namespace fs = std::filesystem;
using wasm_engine::Val;

namespace {
std::mutex g_bounds_mutex;
std::optional<SetupBounds> g_bounds_override;  // guarded by g_bounds_mutex
}  // namespace

SetupBounds setup_bounds() {
    std::lock_guard lock(g_bounds_mutex);
    return g_bounds_override.value_or(SETUP_BOUNDS);
}

void set_setup_bounds_for_testing(std::optional<SetupBounds> bounds) {
    std::lock_guard lock(g_bounds_mutex);
    g_bounds_override = bounds;
}

std::vector<Val> call_bounded(const wasm_engine::Func& f, std::span<const Val> args, const std::string& file,
                              std::string_view what) {
    return run_bounded(file, what, [&] { return f.call(args); });
}

bool is_shipped_module(const fs::path& path) {
    const std::optional<fs::path> shipped = bundled_kvblock_wasm();
    std::error_code ec;
    return shipped && fs::equivalent(*shipped, path, ec);
}

wasm_runtime::LoadedModule load_module_charged(const fs::path& path, bool force_reload) {
    const std::string file = path.filename().string();
    try {
        return wasm_runtime::load_module(path, force_reload);
    } catch (const wasm_engine::BoundExceeded& e) {
        throw PluginError(
            file + ": preparing the module did not finish (it " + std::string(e.what()) + "); the plugin is refused",
            failure_of(e.reason()));
    }
}

// ---- plugin files and the shipped kit module ------------------------------------------------------------------

std::vector<std::shared_ptr<Plugin>> load_plugins(const fs::path& wasm, bool force_reload) {
    const fs::path path = wasm_runtime::resolve_plugin_path(wasm);
    // One budget for the whole file: the module's translation (the shipped module's excepted), its start-up code
    // and every call that reads any of its interfaces.
    std::optional<SetupBudget> budget;
    if (!is_shipped_module(path)) budget.emplace();
    wasm_runtime::LoadedModule loaded = load_module_charged(path, force_reload);
    if (!budget) budget.emplace();
    std::vector<std::string> symbols;
    for (const auto& e : loaded.module->exports())
        if (e.name.find(ABI_EXPORT_TOKEN) != std::string::npos) symbols.push_back(e.name);
    std::sort(symbols.begin(), symbols.end());  // byte order of UTF-8 = code-point order
    if (symbols.empty())
        throw PluginError(path.filename().string() +
                              " exports no *get_abi_interface* function -- not a plugin built against the kvblock ABI "
                              "interface.",
                          plugin::PluginFailure::NoInterface);
    wasm_runtime::Instantiated ctx_instance = run_bounded(path.filename().string(), "the module's start-up code", [&] {
        return wasm_runtime::instantiate(loaded.module, *loaded.linker);
    });
    const DecodeContext context{loaded, ctx_instance.exports};
    std::vector<std::shared_ptr<Plugin>> out;
    out.reserve(symbols.size());
    for (const std::string& symbol : symbols) out.push_back(std::make_shared<Plugin>(path, symbol, context));
    return out;
}

namespace {

std::mutex g_search_mutex;
std::optional<std::vector<fs::path>> g_search_override;

std::vector<fs::path> bundled_search_dirs() {
    {
        std::lock_guard lock(g_search_mutex);
        if (g_search_override) return *g_search_override;
    }
    return runtime_paths::data_dirs();
}

}  // namespace

void set_bundled_search_dirs(std::optional<std::vector<fs::path>> dirs) {
    std::lock_guard lock(g_search_mutex);
    g_search_override = std::move(dirs);
}

std::optional<fs::path> bundled_kvblock_wasm() {
    for (const fs::path& dir : bundled_search_dirs()) {
        const fs::path candidate = dir / BUNDLED_MODULE_NAME;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<Plugin>> load_bundled_interfaces(bool force_reload) {
    const auto path = bundled_kvblock_wasm();
    if (!path) return {};
    try {
        return load_plugins(*path, force_reload);
    } catch (const PluginError&) {
        return {};
    }
}

}  // namespace kvr::plugin_wasm
