#pragma once
// Around the polar spectra: logarithmic frequency binning, capsule noise synthesised from its PSD, the
// input-referred noise with its A-weighted SNR, and closing the circle of angles for polar plots.
// Pure functions; noise_from_psd makes its own generator per call, so any thread may call these at once.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "polar/polar_records.h"

namespace kvr::polar_pattern {

// The mean of `power` ([..., F] over ascending `freqs`) per geometric bin between `bins` edges spanning
// frange; empty bins outside the filled stretch dropped, inside it filled by linear interpolation over the
// centres. (centres [M], values [..., M]). Throws PolarError "no spectrum inside the frequency range".
std::pair<std::vector<double>, NdArray<double>> log_bin(std::span<const double> freqs, const NdArray<double>& power,
                                                        std::array<double, 2> frange = {100.0, 20000.0},
                                                        int bins = LOG_BINS);

// n samples of noise whose one-sided PSD is `psd` (point k at k * spacing Hz), random phases from a PCG64
// seeded with `seed`. Throws InvalidValueError for an empty psd.
std::vector<double> noise_from_psd(std::span<const double> psd, double spacing, std::size_t n, double fs,
                                   std::uint64_t seed);

// (input-referred noise [n_out, Fn] in dB re 1 Pa^2/Hz, A-weighted SNR [n_out] at SNR_SPL_DB); NaN rows and
// values for outputs without two valid sensitivity points or with a silent noise.
std::pair<NdArray<double>, std::vector<double>> snr_against_noise(std::span<const double> sens_freqs,
                                                                  const NdArray<double>& sens_db,
                                                                  std::span<const double> noise_freqs,
                                                                  const NdArray<double>& noise_db);

// The angles wrapped into [-180, 180), sorted ascending and closed (first + 360), and each array reordered
// along its first axis alike with its first row repeated at the end.
std::pair<std::vector<double>, std::vector<NdArray<double>>> close_circle(std::span<const double> angles,
                                                                          const std::vector<NdArray<double>>& arrays);

}  // namespace kvr::polar_pattern
