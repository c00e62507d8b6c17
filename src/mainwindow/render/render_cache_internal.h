#pragma once
// The helpers of render_cache.h that only its folder uses, reachable from tests.
#include "mainwindow/render/render_cache.h"

namespace kvr::gui {

// A block of kit output as float32 with NaN replaced by 0.0, +inf by 1.0 and -inf by -1.0; the block itself
// (no copy) when every sample is finite. Any thread.
dsp::AudioBlock _sanitize(dsp::AudioBlock chunk);

// The same for float64 samples (`channels` per frame; `one_d`: a mono column): converted to float32 first, so
// a value beyond the float32 range becomes an infinity and is then replaced like one.
dsp::AudioBlock _sanitize(std::span<const double> chunk, std::size_t channels = 1, bool one_d = true);

}  // namespace kvr::gui
