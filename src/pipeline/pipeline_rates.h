#pragma once
// The downsample-only pipeline-rate policy: a kit runs at one of its advertised rates at or below the input
// rate, never above it. Pure functions over a hardware entry and the registry; any thread that may read the
// registry.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "registry/kit_registry.h"

namespace kvr::processors {

using kit_registry::PluginPtr;

// Rates (Hz) a kit pipeline can run at, highest first.
inline constexpr std::array<int, 3> PIPELINE_SAMPLE_RATES{48000, 32000, 16000};

// Exactly the rates the kit advertises: its representative interface's supported rates, else its
// `required_sample_rate`. Throws std::out_of_range("required_sample_rate") when it has neither.
std::set<int> kit_supported_rates(const kit_registry::HardwareEntry& cfg);

// The highest kit rate not above input_sr; none when every rate is above it.
std::optional<int> default_pipeline_rate(int input_sr, const std::set<int>& kit_rates);

// Every rate a track on `hardware` may run at for input at input_sr, highest first: [input_sr] for External
// (none) and for an id without an entry; empty when the kit cannot run at this input rate.
std::vector<int> available_pipeline_rates(const kit_registry::Registry& registry,
                                          const std::optional<std::string>& hardware, int input_sr);

}  // namespace kvr::processors
