#pragma once
// Test helpers of the calibrator suites: synthetic recordings from the kit scene generator turned into the
// calibrator's arrays. Pure functions; any thread may call them.
#include <complex>
#include <cstdint>
#include <vector>

#include "calibrator/base/nd_array.h"
#include "scene.h"

namespace kvr::calibrator::test {

// Planar channels (one vector per capsule, equal lengths) as an (n, M) signal.
NdArray<double> samples(const std::vector<std::vector<float>>& channels);

// The (F, T, M) spectrum of planar channels.
Spectrum<double> spectrum(const std::vector<std::vector<float>>& channels, int nfft, int hop);

// |X[:, :, m]|^2 as an (F, T) periodogram.
BinGrid<double> channel_power(const Spectrum<double>& X, Index m);

// Speech-presence-weighted covariance stack (F, M, M): sum_t w[f, t] x x^H / (sum_t w[f, t] + 1e-12), with
// w = p or, when `complement` is set, 1 - p.
NdArray<std::complex<double>> weighted_covariance(const Spectrum<double>& X, const BinGrid<double>& p, bool complement);

// Per bin and frame y = w^H x of a spectrum (F, T, M) and weights (F, M); the total power over the bins
// [lo_bin, hi_bin) of the result.
double beam_power(const Spectrum<double>& X, const NdArray<std::complex<double>>& w, Index lo_bin, Index hi_bin);
// The total power of channel m over the bins [lo_bin, hi_bin).
double channel_band_power(const Spectrum<double>& X, Index m, Index lo_bin, Index hi_bin);

// Wind on an array: per capsule independent low-frequency noise (20-300 Hz), incoherent between capsules, in
// bursts [start_s, end_s) with 50 ms raised-cosine ramps, at `rms` inside a burst; `capsules` planar signals
// of `seconds` at fs, to be added to a rendered scene.
struct Burst {
    double start_s, end_s;
};
std::vector<std::vector<float>> wind_bursts(std::size_t capsules, double fs, double seconds, std::uint32_t seed,
                                            double rms, const std::vector<Burst>& bursts);

// A two-channel room take of a speech-like talker (seed 21, rms 0.1): each capsule hears the direct sound
// (capsule m delayed by 3m samples) and, from 50 ms on, an exponentially decaying diffuse tail of length t60 (its
// own noise per capsule, seed 5). The parts are kept apart: `both` = `direct` + `late`, each (n, 2).
struct RoomTake {
    NdArray<double> direct, late, both;
};
RoomTake room_take(double fs, double seconds, double t60);

// a + b, channel by channel.
std::vector<std::vector<float>> mix(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b);

}  // namespace kvr::calibrator::test
