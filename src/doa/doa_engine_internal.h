#pragma once
// Internals of the spaced-cardioid tracker, reachable from its tests: the record sizes and feed rows of the
// engine's memory layout, the export check, the geometry hand-over and the export-list probe.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "doa/doa_engine.h"
#include "plugins/plugin_wasm.h"
#include "registry/mic_geometry.h"

namespace kvr::doa_engine::detail {

inline constexpr int TRACK_SIZE = 20;
inline constexpr int DIRECTION_SIZE = 16;
inline constexpr int CONFIG_SIZE = 24;
// Rows of the 8-wide board feed that carry the four cardioids.
inline constexpr std::array<int, 4> ENGINE_Y_ROWS{1, 3, 5, 7};

// Returns when `lib` exports `name`; else throws DoaEngineError "This build of kvblock_vantrel_kits.kvp2 has no
// <name>(), so <what> can't be used. Rebuild it with 'build.bat wasm'."
void require_export(const plugin_wasm::WasmLibrary& lib, std::string_view name, std::string_view what);

// Hands `mics` (millimetres; becoming metres here), the feed row of each and the feed width to the engine
// before create. The two scratch blocks are freed whatever happens. Throws DoaEngineError for a refused
// geometry, a missing geometry export or an allocation the module refuses.
void push_mic_geometry(const plugin_wasm::WasmLibrary& lib, const std::vector<MicRecord>& mics,
                       const std::vector<int>& cols, int n_in);

// Whether the shipped module's export list names `name` (no instance); false on any failure.
bool module_exports(std::string_view name);

}  // namespace kvr::doa_engine::detail
