// Proves that the runtime's public header compiles on its own.
#include "plugins/wasm_runtime.h"

static_assert(std::is_base_of_v<kvr::plugin::PluginError, kvr::plugin::WasmAbort>,
              "handlers of PluginError catch WasmAbort");
