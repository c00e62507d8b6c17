// Proves that the engine adapter's public header compiles on its own.
#include "plugins/wasm_engine.h"

static_assert(!std::is_copy_constructible_v<kvr::wasm_engine::Store>, "a store has one owner");
static_assert(std::is_nothrow_move_constructible_v<kvr::wasm_engine::Store>, "a store moves");
