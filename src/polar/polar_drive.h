#pragma once
// The polar kit drive: capsule signals laid out as the recording a kit mode reads, resampling through the
// pipeline's one-shot resampler, the track's kit run exactly as the track runs it, the output names of the
// figures, and the comparison of the track's settings with the reference run's option labels.
// No state between calls; a drive opens and closes its own plugin stream inside each call, so drives made from
// one interface may run on several threads at once.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dsp/audio_block.h"
#include "plugins/plugin_api.h"
#include "polar/polar_records.h"

namespace kvr::polar_pattern {

// A kit run: a recording [samples, width] at the request's pipeline rate in, the outputs [samples, outputs] out.
using Drive = std::function<dsp::AudioBlock(const dsp::AudioView&)>;

// Parameter name -> option label, in the interface's order.
using Labels = std::vector<std::pair<std::string, std::string>>;
// Parameter name -> (track label or "?", reference label), in the reference's order.
using Differences = std::vector<std::pair<std::string, std::pair<std::string, std::string>>>;

// The recording [N, max(cols) + 1] (2-D, float32): signal row of order[i]'s channel into column cols[i], other
// columns zero. `recorded` is [channel, N] in the order of `channels`. Throws PolarError "the measurement has
// no channel 'Q' (it has ['W', 'X'])" for a name not among `channels`. order and cols have equal lengths.
dsp::AudioBlock place_inputs(const NdArray<double>& recorded, const std::vector<std::string>& channels,
                             const std::vector<std::optional<std::string>>& order, const std::vector<int>& cols);

// x (1-D or 2-D) at out_rate: a float32 copy when the rates are equal, else the pipeline's one-shot resampler
// (floor(N * out / in) frames, delay removed).
dsp::AudioBlock resample(const dsp::AudioView& x, int in_rate, int out_rate);

// The labels of the track's values (absent values: none; absent descriptions: no labels). Blob parameters are
// left out; enums by option label (else the value's text), floats in %g, others as truncated integers.
// Throws InvalidValueError for a value that cannot be converted for its kind.
Labels config_labels(const std::vector<plugin_params::ParamDesc>* params, const plugin_params::ParamConfig* config);

// The reference entries whose label the track does not have ("?" where the track lacks the parameter).
Differences reference_differences(const std::vector<plugin_params::ParamDesc>* params,
                                  const plugin_params::ParamConfig* config,
                                  const std::vector<std::pair<std::string, std::string>>& reference);

}  // namespace kvr::polar_pattern
