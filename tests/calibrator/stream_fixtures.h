#pragma once
// Calibrations made by hand for the real-time engine's tests.
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "calibrator/record/calfile.h"

namespace kvr::calibrator::test {

// M capsules at nfft/hop/sr: unit weights 1/M per capsule (a plain average beam), noise floor 1e-3 in every bin,
// channels 0 .. M-1, reference capsule 0, nothing optional stored.
inline CalFile hand_calibration(int M, long long nfft, long long hop, long long sr) {
    const Index F = nfft / 2 + 1;
    std::vector<long long> channels;
    for (int m = 0; m < M; ++m) channels.push_back(m);
    return CalFile(CalFile::ComplexArray(Shape{F, M}, std::complex<double>(1.0 / M, 0.0)),
                   CalFile::RealArray(Shape{F}, 1e-3), channels, 0, nfft, hop, sr);
}

// A two-capsule scene at 16 kHz, nfft 512, hop 256: a talker straight ahead (the same signal on both capsules,
// steering 1) speaking harmonic syllables in the given windows, over noise independent per capsule at `noise_rms`.
struct Scene {
    NdArray<double> x;
    std::vector<double> talker;
};

inline bool in_windows(double t, const std::vector<std::pair<double, double>>& windows) {
    for (const auto& [a, b] : windows) {
        if (t >= a && t < b) return true;
    }
    return false;
}

inline Scene two_capsule_scene(double seconds, double noise_rms, const std::vector<std::pair<double, double>>& speech,
                               double step_at_s = -1.0, double step_db = 0.0) {
    const long long sr = 16000;
    const Index n = static_cast<Index>(seconds * sr);
    Scene sc{NdArray<double>({n, 2}), std::vector<double>(static_cast<std::size_t>(n), 0.0)};
    std::mt19937 rng(21);
    std::normal_distribution<double> g(0.0, 1.0);
    const double pi = 3.141592653589793;
    for (Index i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sr;
        double s = 0.0;
        if (in_windows(t, speech)) {
            const double env = 0.5 - 0.5 * std::cos(2 * pi * 4.0 * t);  // four syllables a second
            for (int h = 1; h <= 12; ++h) s += std::sin(2 * pi * 160.0 * h * t) / h;
            s *= 0.1 * env;
        }
        sc.talker[i] = s;
        const double rms = noise_rms * (step_at_s >= 0 && t >= step_at_s ? std::pow(10.0, step_db / 20.0) : 1.0);
        sc.x(i, 0) = s + rms * g(rng);
        sc.x(i, 1) = s + rms * g(rng);
    }
    return sc;
}

// The calibration of that scene: average beam toward the talker, the beam and null-beam noise of white noise at
// `noise_rms` (sum of the squared window is nfft / 2 per capsule), kappa their ratio.
inline CalFile scene_calibration(double noise_rms) {
    CalFile cal = hand_calibration(2, 512, 256, 16000);
    cal.d = CalFile::ComplexArray(Shape{257, 2}, 1.0);
    const double per_capsule = noise_rms * noise_rms * 256.0;
    cal.nb = CalFile::RealArray(Shape{257}, per_capsule / 2.0);
    cal.kappa = CalFile::RealArray(Shape{257}, 0.5);
    return cal;
}

inline double power_over(const std::vector<double>& y, double from_s, double to_s, double sr = 16000.0) {
    double sum = 0.0;
    const auto a = static_cast<std::size_t>(from_s * sr), b = static_cast<std::size_t>(to_s * sr);
    for (std::size_t i = a; i < b; ++i) sum += y[i] * y[i];
    return sum / static_cast<double>(b - a);
}

}  // namespace kvr::calibrator::test
