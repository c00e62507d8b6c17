#include "calibrator_scenes.h"

#include <cmath>
#include <numbers>
#include <random>

#include "calibrator/base/filters.h"
#include "calibrator/stages/stft.h"

namespace kvr::calibrator::test {

NdArray<double> samples(const std::vector<std::vector<float>>& channels) {
    const Index M = static_cast<Index>(channels.size());
    const Index n = channels.empty() ? 0 : static_cast<Index>(channels[0].size());
    NdArray<double> x(Shape{n, M});
    for (Index m = 0; m < M; ++m) {
        for (Index i = 0; i < n; ++i) x(i, m) = channels[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)];
    }
    return x;
}

Spectrum<double> spectrum(const std::vector<std::vector<float>>& channels, int nfft, int hop) {
    Spectrum<double> X = stft(samples(channels), nfft, hop);
    if (X.ndim() == 2) X = X.reshaped(Shape{X.dim(0), X.dim(1), 1});
    return X;
}

BinGrid<double> channel_power(const Spectrum<double>& X, Index m) {
    BinGrid<double> P(Shape{X.dim(0), X.dim(1)});
    for (Index f = 0; f < X.dim(0); ++f) {
        for (Index t = 0; t < X.dim(1); ++t) P(f, t) = std::norm(X(f, t, m));
    }
    return P;
}

NdArray<std::complex<double>> weighted_covariance(const Spectrum<double>& X, const BinGrid<double>& p,
                                                  bool complement) {
    const Index F = X.dim(0), T = X.dim(1), M = X.dim(2);
    NdArray<std::complex<double>> phi(Shape{F, M, M});
    for (Index f = 0; f < F; ++f) {
        double total = 0.0;
        for (Index t = 0; t < T; ++t) {
            const double w = complement ? 1.0 - p(f, t) : p(f, t);
            total += w;
            for (Index i = 0; i < M; ++i) {
                for (Index k = 0; k < M; ++k) phi(f, i, k) += w * X(f, t, i) * std::conj(X(f, t, k));
            }
        }
        for (Index e = 0; e < M * M; ++e) phi[f * M * M + e] /= total + 1e-12;
    }
    return phi;
}

double beam_power(const Spectrum<double>& X, const NdArray<std::complex<double>>& w, Index lo_bin, Index hi_bin) {
    const Index T = X.dim(1), M = X.dim(2);
    double total = 0.0;
    for (Index f = lo_bin; f < hi_bin; ++f) {
        for (Index t = 0; t < T; ++t) {
            std::complex<double> y;
            for (Index m = 0; m < M; ++m) y += std::conj(w(f, m)) * X(f, t, m);
            total += std::norm(y);
        }
    }
    return total;
}

double channel_band_power(const Spectrum<double>& X, Index m, Index lo_bin, Index hi_bin) {
    double total = 0.0;
    for (Index f = lo_bin; f < hi_bin; ++f) {
        for (Index t = 0; t < X.dim(1); ++t) total += std::norm(X(f, t, m));
    }
    return total;
}

std::vector<std::vector<float>> wind_bursts(std::size_t capsules, double fs, double seconds, std::uint32_t seed,
                                            double rms, const std::vector<Burst>& bursts) {
    const std::size_t n = static_cast<std::size_t>(std::llround(fs * seconds));
    const NdArray<double> high_pass = butter2_highpass(20.0, fs);
    const double low_pass = std::exp(-2.0 * std::numbers::pi * 300.0 / fs);  // two one-pole sections at 300 Hz
    std::vector<std::vector<float>> out;
    for (std::size_t c = 0; c < capsules; ++c) {
        const std::vector<float> white =
            kit_scene::white_noise(fs, seconds, seed * 131u + static_cast<std::uint32_t>(c));
        NdArray<double> x(Shape{static_cast<Index>(n)});
        double s1 = 0.0, s2 = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            s1 = low_pass * s1 + (1.0 - low_pass) * white[i];
            s2 = low_pass * s2 + (1.0 - low_pass) * s1;
            x[static_cast<Index>(i)] = s2;
        }
        const NdArray<double> band = sosfilt(high_pass, x);
        double energy = 0.0;
        for (Index i = 0; i < band.size(); ++i) energy += band[i] * band[i];
        const double scale = rms / std::sqrt(energy / static_cast<double>(std::max<std::size_t>(n, 1)) + 1e-30);
        std::vector<float> channel(n, 0.0f);
        for (const Burst& b : bursts) {
            const double ramp = 0.05 * fs;
            const double from = b.start_s * fs, to = b.end_s * fs;
            for (std::size_t i = static_cast<std::size_t>(std::max(from, 0.0)); i < n && static_cast<double>(i) < to;
                 ++i) {
                const double edge = std::min(static_cast<double>(i) - from, to - static_cast<double>(i));
                const double g = edge >= ramp ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / ramp);
                channel[i] = static_cast<float>(band[static_cast<Index>(i)] * scale * g);
            }
        }
        out.push_back(std::move(channel));
    }
    return out;
}

std::vector<std::vector<float>> mix(const std::vector<std::vector<float>>& a,
                                    const std::vector<std::vector<float>>& b) {
    std::vector<std::vector<float>> out;
    for (std::size_t c = 0; c < a.size(); ++c) out.push_back(kit_scene::add(a[c], b[c]));
    return out;
}

RoomTake room_take(double fs, double seconds, double t60) {
    const std::vector<float> talker = kit_scene::speech_like(fs, seconds, 21, 0.1);
    std::mt19937 rng(5);
    std::normal_distribution<double> n(0.0, 1.0);
    const std::size_t len = talker.size(), tail_start = 800, tail_len = static_cast<std::size_t>(t60 * fs);
    const double tau = t60 / 6.9 * fs;
    const Index rows = static_cast<Index>(len);
    NdArray<double> direct(Shape{rows, 2}), late(Shape{rows, 2}), both(Shape{rows, 2});
    for (Index m = 0; m < 2; ++m) {
        std::vector<double> tail(tail_len);
        for (std::size_t k = 0; k < tail_len; ++k) tail[k] = 0.03 * n(rng) * std::exp(-static_cast<double>(k) / tau);
        const std::size_t lag = static_cast<std::size_t>(3 * m);
        for (std::size_t i = 0; i < len; ++i) {
            const Index r = static_cast<Index>(i);
            direct(r, m) = i >= lag ? talker[i - lag] : 0.0;
            double sum = 0.0;
            for (std::size_t k = 0; k < tail_len && k + tail_start <= i; ++k)
                sum += tail[k] * talker[i - tail_start - k];
            late(r, m) = sum;
            both(r, m) = direct(r, m) + sum;
        }
    }
    return {std::move(direct), std::move(late), std::move(both)};
}

}  // namespace kvr::calibrator::test
