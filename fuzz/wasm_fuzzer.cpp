// Reading a WebAssembly module: validation and compilation for the interpreter with fuel metering (as plugins
// are read), then its imports and exports. Nothing of the module runs. Refusals are CompileError.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/errors.h"
#include "plugins/wasm_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvr::wasm_engine;
    static const Engine engine(EngineConfig{true, Backend::Interpreter});
    try {
        const ModulePtr module = engine.compile(std::span<const std::uint8_t>(data, size));
        for (const ExportDesc& e : module->exports()) (void)module->find_export(e.name);
        (void)module->imports().size();
    } catch (const kvr::UserError&) {}
    return 0;
}
