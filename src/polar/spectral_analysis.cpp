#include "polar/spectral_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/errors.h"
#include "common/parallel_for.h"
#include "polar/polar_numeric_internal.h"

namespace kvr::polar_pattern {

namespace {

constexpr double BAND_LOW = 0.8908987181403393;  // 2^(-1/6)
constexpr double BAND_HIGH = 1.122462048309373;  // 2^(1/6)

std::vector<double> padded_to(std::span<const double> x, std::size_t n) {
    std::vector<double> out(x.begin(), x.end());
    if (out.size() < n) out.resize(n, 0.0);
    return out;
}

// The shape of an array with its last axis replaced by `last`.
std::vector<std::size_t> with_last(const std::vector<std::size_t>& shape, std::size_t last) {
    std::vector<std::size_t> out = shape;
    if (out.empty())
        out.push_back(last);
    else
        out.back() = last;
    return out;
}

}  // namespace

double _db(double power) { return power > 0 ? 10.0 * std::log10(std::max(power, 1e-300)) : SILENT_DB; }

std::pair<std::vector<double>, std::vector<double>> welch_psd(std::span<const double> x_in, int fs, int nfft_in) {
    const auto nfft = static_cast<std::size_t>(nfft_in);
    const std::vector<double> x = padded_to(x_in, nfft);
    const std::size_t n_seg = (x.size() - nfft) / nfft + 1;
    const auto w = numeric::hann_symmetric(nfft);
    double s2 = 0.0;
    for (double v : w) s2 += v * v;
    std::vector<double> acc(nfft / 2 + 1, 0.0), seg(nfft);
    for (std::size_t k = 0; k < n_seg; ++k) {
        for (std::size_t i = 0; i < nfft; ++i) seg[i] = x[k * nfft + i] * w[i];
        const auto X = numeric::rfft(seg, nfft);
        for (std::size_t j = 0; j < acc.size(); ++j) acc[j] += std::norm(X[j]);
    }
    const double scale = static_cast<double>(fs) * s2;
    const std::size_t last_doubled = nfft % 2 == 0 ? nfft / 2 - 1 : acc.size() - 1;
    for (std::size_t j = 0; j < acc.size(); ++j) {
        acc[j] = acc[j] / static_cast<double>(n_seg) / scale;
        if (j >= 1 && j <= last_doubled) acc[j] *= 2.0;
    }
    return {numeric::rfft_freqs(nfft, fs), acc};
}

NdArray<double> power_stft(std::span<const double> x_in, int nfft_in, int hop_in) {
    const auto nfft = static_cast<std::size_t>(nfft_in), hop = static_cast<std::size_t>(hop_in);
    const std::vector<double> x = padded_to(x_in, nfft);
    const std::size_t frames = (x.size() - nfft) / hop + 1, bins = nfft / 2 + 1;
    std::vector<double> w(nfft);
    for (std::size_t i = 0; i < nfft; ++i)
        w[i] = 0.5 - 0.5 * std::cos((2.0 * std::numbers::pi * static_cast<double>(i)) / static_cast<double>(nfft));
    NdArray<double> out{{frames, bins}, std::vector<double>(frames * bins)};
    // Runs of frames on the thread pool, each frame into its own row: the same numbers as one after another.
    const std::size_t runs = std::min<std::size_t>(frames, 64);
    parallel::parallel_for(runs, [&](std::size_t run) {
        std::vector<double> frame(nfft);
        for (std::size_t k = run * frames / runs; k < (run + 1) * frames / runs; ++k) {
            for (std::size_t i = 0; i < nfft; ++i) frame[i] = x[k * hop + i] * w[i];
            const auto X = numeric::rfft(frame, nfft);
            for (std::size_t j = 0; j < bins; ++j) out.data[k * bins + j] = std::norm(X[j]);
        }
    });
    return out;
}

std::vector<bool> speech_frames(std::span<const double> clean, double range_db, int nfft, int hop) {
    const NdArray<double> P = power_stft(clean, nfft, hop);
    const std::size_t frames = P.shape[0], bins = P.shape[1];
    std::vector<double> energy(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        double sum = 0.0;
        for (std::size_t j = 0; j < bins; ++j) sum += P.data[k * bins + j];
        energy[k] = _db(sum);
    }
    const double threshold = *std::max_element(energy.begin(), energy.end()) - range_db;
    std::vector<bool> mask(frames);
    for (std::size_t k = 0; k < frames; ++k) mask[k] = energy[k] > threshold;
    return mask;
}

std::vector<double> masked_spectrum(std::span<const double> x, const std::vector<bool>& mask, int nfft, int hop) {
    const NdArray<double> P = power_stft(x, nfft, hop);
    const std::size_t bins = P.shape[1], n = std::min(P.shape[0], mask.size());
    std::vector<double> out(bins, 0.0);
    std::size_t selected = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (!mask[k]) continue;
        ++selected;
        for (std::size_t j = 0; j < bins; ++j) out[j] += P.data[k * bins + j];
    }
    if (selected > 0)
        for (double& v : out) v /= static_cast<double>(selected);
    return out;
}

NdArray<double> band_levels(std::span<const double> freqs, const NdArray<double>& spectrum,
                            std::span<const double> bands) {
    if (bands.empty()) throw InvalidValueError("band_levels needs at least one band");
    const std::size_t bins = spectrum.shape.back(), rows = spectrum.data.size() / std::max<std::size_t>(bins, 1);
    NdArray<double> out{with_last(spectrum.shape, bands.size()), std::vector<double>(rows * bands.size())};
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const double lo = bands[b] * BAND_LOW, hi = bands[b] * BAND_HIGH;
        for (std::size_t r = 0; r < rows; ++r) {
            double power = 0.0;
            for (std::size_t j = 0; j < bins && j < freqs.size(); ++j)
                if (freqs[j] >= lo && freqs[j] < hi) power += spectrum.data[r * bins + j];
            out.data[r * bands.size() + b] = _db(power);
        }
    }
    return out;
}

double a_weighting(double freq_hz) {
    const double f2 = freq_hz * freq_hz;
    const double R = 148693636.0 * (f2 * f2) / (f2 + 424.36000000000007) /
                     std::sqrt((f2 + 11599.29) * (f2 + 544496.4099999999)) / (f2 + 148693636.0);
    return R * 1.2589254117941673;
}

NdArray<double> relative_to_loudest(const NdArray<double>& db) {
    NdArray<double> out = db;
    if (db.shape.empty() || db.shape[0] == 0) return out;
    const std::size_t per = db.data.size() / db.shape[0];
    for (std::size_t p = 0; p < per; ++p) {
        double loudest = -std::numeric_limits<double>::infinity();
        for (std::size_t a = 0; a < db.shape[0]; ++a) {
            const double v = db.data[a * per + p];
            if (std::isnan(v) || std::isnan(loudest))
                loudest = std::numeric_limits<double>::quiet_NaN();
            else
                loudest = std::max(loudest, v);
        }
        for (std::size_t a = 0; a < db.shape[0]; ++a) out.data[a * per + p] = db.data[a * per + p] - loudest;
    }
    return out;
}

NdArray<double> _interp_freqs(std::span<const double> f_bins, const NdArray<double>& db,
                              std::span<const double> freqs) {
    if (freqs.empty()) throw InvalidValueError("_interp_freqs needs at least one frequency");
    if (f_bins.empty()) throw InvalidValueError("_interp_freqs needs at least one bin");
    const std::size_t F = f_bins.size(), rows = db.data.size() / F;
    NdArray<double> out{with_last(db.shape, freqs.size()), std::vector<double>(rows * freqs.size())};
    for (std::size_t k = 0; k < freqs.size(); ++k) {
        const bool outside = freqs[k] < f_bins[0] || freqs[k] > f_bins[F - 1];
        for (std::size_t r = 0; r < rows; ++r)
            out.data[r * freqs.size() + k] =
                outside ? std::numeric_limits<double>::quiet_NaN()
                        : numeric::interp(freqs[k], f_bins, std::span<const double>(db.data.data() + r * F, F));
    }
    return out;
}

}  // namespace kvr::polar_pattern
