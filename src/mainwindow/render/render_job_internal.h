#pragma once
// Private helpers of the render job, reachable from tests.
#include <cstdint>
#include <vector>

#include "dsp/audio_block.h"

namespace kvr::gui::detail {

// Input frames per chunk: the larger of 1 and the integer part of seconds x rate.
std::int64_t chunk_samples_for(double seconds, int sample_rate);

// `rows` with one more column: the echo reference over take frames [first, first + rows.frames), zero where
// `echo_ref` is absent or shorter.
dsp::AudioBlock with_echo_ref_column(const dsp::AudioView& rows, const std::vector<float>* echo_ref,
                                     std::int64_t first);

}  // namespace kvr::gui::detail
