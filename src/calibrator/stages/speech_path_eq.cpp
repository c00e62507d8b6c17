// The speech-path EQ against the reference stimulus.
#include "calibrator/stages/speech_path_eq.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <span>
#include <vector>

#include "calibrator/base/stats.h"
#include "calibrator/stages/array_measurement_internal.h"
#include "calibrator/stages/stft.h"

namespace kvr::calibrator {

namespace {

constexpr Index MIN_FRAMES = 8;
constexpr Index MIN_BINS = 8;
constexpr double ACTIVE_BELOW_P99 = 0.00031622776601683794;  // -35 dB
constexpr double NOISE_RISE_DB = 12.0;
constexpr Index NOISE_WINDOW = 20;  // frames t-10 ... t+9
constexpr Index NOISE_VOTES = 18;   // noise starts where more than this many of the window are noisy

// The frames of the clean prefix: where the stimulus sounds, before the capture's noise begins.
std::vector<Index> inferred_prefix(const Spectrum<double>& R, const Spectrum<double>& C, Index T) {
    const Index F = R.dim(0);
    std::vector<double> e(static_cast<std::size_t>(T)), cap_e(static_cast<std::size_t>(T));
    for (Index t = 0; t < T; ++t) {
        double r = 0.0, c = 0.0;
        for (Index f = 0; f < F; ++f) {
            r += std::norm(R(f, t));
            c += std::norm(C(f, t));
        }
        e[static_cast<std::size_t>(t)] = r / static_cast<double>(F);
        cap_e[static_cast<std::size_t>(t)] = 10.0 * std::log10(c / static_cast<double>(F) + 1e-20);
    }
    const double active_floor = ACTIVE_BELOW_P99 * percentile(std::span<const double>(e), 99.0);
    const double quiet_floor = percentile(std::span<const double>(cap_e), 20.0);
    std::vector<int> noisy(static_cast<std::size_t>(T));
    for (Index t = 0; t < T; ++t)
        noisy[static_cast<std::size_t>(t)] = cap_e[static_cast<std::size_t>(t)] > quiet_floor + NOISE_RISE_DB;
    Index first_noise = T;
    for (Index t = 0; t < T && first_noise == T; ++t) {
        // A capture shorter than the window counts over all of its frames.
        const Index lo = T < NOISE_WINDOW ? 0 : std::max<Index>(0, t - 10);
        const Index hi = T < NOISE_WINDOW ? T : std::min<Index>(T, t + 10);
        Index count = 0;
        for (Index u = lo; u < hi; ++u) count += noisy[static_cast<std::size_t>(u)];
        if (count > NOISE_VOTES) first_noise = t;
    }
    std::vector<Index> frames;
    for (Index t = 0; t < first_noise; ++t) {
        if (e[static_cast<std::size_t>(t)] > active_floor) frames.push_back(t);
    }
    return frames;
}

// Values at the invalid bins replaced by the linear interpolation of the valid ones (held beyond the ends).
void fill_invalid(std::vector<double>& curve, const std::vector<bool>& valid) {
    std::vector<std::size_t> known;
    for (std::size_t f = 0; f < curve.size(); ++f) {
        if (valid[f]) known.push_back(f);
    }
    std::size_t next = 0;
    for (std::size_t f = 0; f < curve.size(); ++f) {
        while (next < known.size() && known[next] < f) ++next;
        if (next < known.size() && known[next] == f) continue;
        if (next == 0) {
            curve[f] = curve[known.front()];
        } else if (next == known.size()) {
            curve[f] = curve[known.back()];
        } else {
            const std::size_t lo = known[next - 1], hi = known[next];
            const double x = static_cast<double>(f - lo) / static_cast<double>(hi - lo);
            curve[f] = curve[lo] + x * (curve[hi] - curve[lo]);
        }
    }
}

// The moving average of `width` bins with the ends repeated; bin f averages f - width/2 ... f - width/2 + width - 1.
std::vector<double> smoothed(const std::vector<double>& curve, int width) {
    const std::size_t half = static_cast<std::size_t>(width / 2);
    std::vector<double> padded(half, curve.front());
    padded.insert(padded.end(), curve.begin(), curve.end());
    padded.insert(padded.end(), half, curve.back());
    const double weight = 1.0 / width;
    std::vector<double> out(curve.size());
    for (std::size_t f = 0; f < out.size(); ++f) {
        double sum = 0.0;
        for (std::size_t k = 0; k < static_cast<std::size_t>(width); ++k) sum += padded[f + k] * weight;
        out[f] = sum;
    }
    return out;
}

}  // namespace

template <class T>
NdArray<double> speech_path_eq(const NdArray<T>& ref_sig, const NdArray<T>& cap, int sr, int nfft, int hop,
                               std::optional<std::pair<double, double>> speech_span, double max_boost_db,
                               double max_cut_db, int smooth_bins) {
    if (ref_sig.ndim() != 1 || cap.ndim() != 1) {
        throw InvalidValueError("the speech-path EQ needs one-dimensional signals");
    }
    if (smooth_bins < 1) throw InvalidValueError("smooth_bins must be at least 1");
    const Spectrum<double> R = stft(ref_sig, nfft, hop);
    const Spectrum<double> C = stft(cap, nfft, hop);
    const Index F = R.dim(0);
    const Index frames_both = std::min(R.dim(1), C.dim(1));
    NdArray<double> ones(Shape{F}, 1.0);
    const std::vector<Index> frames =
        speech_span ? frames_in_(*speech_span, sr, hop, frames_both) : inferred_prefix(R, C, frames_both);
    if (static_cast<Index>(frames.size()) < MIN_FRAMES) return ones;

    std::vector<double> sxx(static_cast<std::size_t>(F)), hi(static_cast<std::size_t>(F));
    const double count = static_cast<double>(frames.size());
    for (Index f = 0; f < F; ++f) {
        double xx = 0.0;
        std::complex<double> xy;
        for (Index t : frames) {
            xx += std::norm(R(f, t));
            xy += std::conj(R(f, t)) * C(f, t);
        }
        sxx[static_cast<std::size_t>(f)] = xx / count;
        const double h = std::abs(xy / count) / (xx / count + 1e-20);
        hi[static_cast<std::size_t>(f)] = 20.0 * std::log10(h + 1e-12);
    }
    const double strongest = *std::max_element(sxx.begin(), sxx.end());
    std::vector<bool> valid(sxx.size());
    Index n_valid = 0;
    for (std::size_t f = 0; f < sxx.size(); ++f) {
        valid[f] = sxx[f] > 1e-6 * strongest;
        n_valid += valid[f] ? 1 : 0;
    }
    if (n_valid < MIN_BINS) return ones;
    fill_invalid(hi, valid);
    hi = smoothed(hi, smooth_bins);
    const double centre = median(std::span<const double>(hi));
    NdArray<double> gain(Shape{F});
    for (Index f = 0; f < F; ++f) {
        const double corr = std::clamp(-(hi[static_cast<std::size_t>(f)] - centre), -max_cut_db, max_boost_db);
        gain[f] = std::pow(10.0, corr / 20.0);
    }
    return gain;
}

template NdArray<double> speech_path_eq(const NdArray<float>&, const NdArray<float>&, int, int, int,
                                        std::optional<std::pair<double, double>>, double, double, int);
template NdArray<double> speech_path_eq(const NdArray<double>&, const NdArray<double>&, int, int, int,
                                        std::optional<std::pair<double, double>>, double, double, int);

}  // namespace kvr::calibrator
