// kvr_wasm_precompile: the build step that compiles the shipped kit module for the compiled WebAssembly tier,
// so that users need no C compiler for it. Writes the objects for the plain and the fuel-metered module into
// an output folder beside the module, named by content hash, where the runtime finds them.
// Usage: kvr_wasm_precompile <module.kvp2> <output folder>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <vector>

#include "plugins/wasm_native_tier_internal.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvr_wasm_precompile <module.kvp2> <output folder>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "kvr_wasm_precompile: cannot read %s\n", argv[1]);
            return 1;
        }
        const std::vector<std::uint8_t> wasm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::filesystem::path out = argv[2];
        namespace native = kvr::wasm_engine::native;
        // Stale objects of earlier builds of the module are dropped: only the current ones stay in the bundle.
        std::error_code ec;
        std::filesystem::remove_all(out, ec);
        // The two objects compile side by side (each is one long run of the C compiler).
        auto plain =
            std::async(std::launch::async, [&] { native::build_into(native::translated_source(wasm, false), out); });
        native::build_into(native::translated_source(wasm, true), out);
        plain.get();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvr_wasm_precompile: %s\n", e.what());
        return 1;
    }
}
