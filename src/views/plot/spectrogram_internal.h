#pragma once
// The spectrogram computation of the track plots, its frequency ticks and its colour-level rules, reachable
// from tests. Pure functions without state; any thread (FFTW plans are made under the program-wide planner
// lock).
#include <array>
#include <cstdint>
#include <span>
#include <stop_token>
#include <utility>

#include "dsp/sample_gain.h"
#include "views/plot/spectrogram.h"

namespace kvr::views {

// Frequencies in Hz that get a labelled tick when they lie inside the plotted band, in this order.
inline constexpr std::array<int, 6> SPEC_LABELLED_HZ_ = {100, 1000, 10000, 20000, 40000, 80000};

// Analysis window length for a rate: 2^max(8, nearest integer to log2(max(rate, 1) * 4096 / 48000)).
std::int64_t spectrogram_segment_length_(std::int64_t sample_rate);

// The spectrogram of `audio` (one channel, `stride` floats between samples) at `sample_rate` Hz (> 0).
// Too short a buffer (under one analysis window) or a rate below 80 Hz gives the empty result, before any
// allocation. Non-finite samples are analysed as 0. A stop requested on `stop` ends the work early with the
// empty result. Every sample is analysed as `gain` reads it.
SpectrogramResult _compute_spectrogram(const float* audio, std::int64_t length, std::int64_t sample_rate,
                                       std::int64_t stride = 1, std::stop_token stop = {},
                                       const dsp::SampleGain& gain = {});
inline SpectrogramResult _compute_spectrogram(std::span<const float> audio, std::int64_t sample_rate) {
    return _compute_spectrogram(audio.data(), static_cast<std::int64_t>(audio.size()), sample_rate);
}

// Major (labelled) and minor ticks of the log-frequency axis over [log10_f_min, log10_f_max] (widened by 1e-9).
AxisTickLevels _spectrogram_freq_ticks(double log10_f_min, double log10_f_max);

// The 99.5th percentile of `values` with linear interpolation between order statistics (rank 0.995 (n - 1));
// NaN counts as the lowest value. `values` must not be empty.
double percentile_995_(std::span<const float> values);

// Whether a spectrogram can be drawn: every lane has an entry (non-null) and every entry has an image.
bool spectrogram_drawable_(std::span<const SpectrogramResult* const> lanes);

// Colour levels (low, high) shared by every lane: high = the largest lane percentile, low = high - 80 dB.
// Only for lanes that pass spectrogram_drawable_.
std::pair<double, double> spectrogram_levels_(std::span<const SpectrogramResult* const> lanes);

}  // namespace kvr::views
