// Loading a WebAssembly plugin as the console program's --dump-kvp and --plugin do: the bytes as a .kvp2 file,
// every interface read (instantiation, accessors, descriptor calls, the record and its strings and tables), then
// a stream opened (creation and configuration) and closed on the first ones. The module's code runs, in the
// interpreter, under the loader's bounds (tighter here, so that a module that spins to its bound costs a second, not
// ten). Refusals are PluginError, traps and other engine failures EngineError (both UserError).
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/errors.h"
#include "plugins/plugin_wasm.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_runtime_internal.h"

namespace {

// Streams opened per input: the first interfaces' (a module of a hundred interfaces, as the kit module, would
// otherwise cost seconds per run).
constexpr int MAX_STREAMS = 2;

std::filesystem::path module_file() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("kvr_fuzz_plugin_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        kvr::wasm_runtime::use_backend_for_testing(kvr::wasm_engine::Backend::Interpreter);
        kvr::plugin_wasm::set_setup_bounds_for_testing(
            kvr::plugin_wasm::SetupBounds{std::uint64_t{1} << 22, std::chrono::milliseconds(2000)});
        return dir / "fuzz.kvp2";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = module_file();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        int streams = 0;
        for (const auto& plugin : kvr::plugin_wasm::load_plugins(path, /*force_reload=*/true)) {
            try {
                (void)plugin->to_string();
                if (streams++ < MAX_STREAMS) plugin->open_stream()->close();
            } catch (const kvr::UserError&) {}
            plugin->close();
        }
    } catch (const kvr::UserError&) {}
    return 0;
}
