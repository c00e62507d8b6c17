#include "views/plot/spectrogram_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "views/plot/spectrogram_kernels.h"

namespace kvr::views {

namespace {

constexpr std::int64_t kMaxFrames = 4096;
// How many rows ahead the spread of a batch fetches the picture's lines it will write.
constexpr std::size_t kPrefetchRows = 8;

std::vector<float> hann_symmetric(int n) {
    std::vector<float> w(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        w[static_cast<std::size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1)));
    }
    return w;
}

QString frequency_label(int hz) {
    return hz < 1000 ? QString::number(hz) : QString::number(hz / 1000) + QStringLiteral("k");
}

// How one picture row is made from the decibels of the kept bins: (1 - a) db[lower] + a db[lower + 1], the two
// bins around the row's frequency; with a single row, a copy of bin 0.
struct RowMix {
    int lower = 0;
    float a = 0.0f;
};

// The mix of every row: row r at 10^(log_min + r (log_max - log_min) / (rows - 1)) Hz, between the kept bins
// at (first_bin + i) rate / n Hz.
std::vector<RowMix> row_mixes(std::int64_t first_bin, int rows, std::int64_t sample_rate, std::int64_t n,
                              double log_min, double log_max) {
    std::vector<RowMix> mixes(static_cast<std::size_t>(rows));
    if (rows == 1) return mixes;
    std::vector<double> freqs(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) freqs[static_cast<std::size_t>(i)] = double(first_bin + i) * sample_rate / n;
    for (int r = 0; r < rows; ++r) {
        const double g = std::pow(10.0, log_min + r * (log_max - log_min) / (rows - 1));
        auto idx = static_cast<int>(std::lower_bound(freqs.begin(), freqs.end(), g) - freqs.begin());
        idx = std::clamp(idx, 1, rows - 1);
        const double f0 = freqs[static_cast<std::size_t>(idx - 1)];
        const double f1 = freqs[static_cast<std::size_t>(idx)];
        const auto a = static_cast<float>(std::clamp((g - f0) / std::max(f1 - f0, 1e-9), 0.0, 1.0));
        mixes[static_cast<std::size_t>(r)] = {idx - 1, a};
    }
    return mixes;
}

// Spreads a batch over the picture: `db` holds `count` frames of `bins` decibels each (frame-major), `out`
// points at the batch's first column of row 0 of a picture `cols` wide. Each row gets `count` adjacent values.
void spread_batch(const float* db, int count, int bins, const std::vector<RowMix>& mixes, float* out, int cols) {
    const auto frame_step = static_cast<std::size_t>(bins);
    const auto row_step = static_cast<std::size_t>(cols);
    for (std::size_t r = 0; r < mixes.size(); ++r) {
        float* row = out + r * row_step;
        if (r + kPrefetchRows < mixes.size()) {
            // The picture is far larger than the cache: its lines for a later row are fetched while this row
            // is written.
            const float* later = row + kPrefetchRows * row_step;
            for (int f = 0; f < count; f += 16) __builtin_prefetch(later + f, 1);
            __builtin_prefetch(later + count - 1, 1);
        }
        const float* lower = db + mixes[r].lower;
        if (mixes.size() == 1) {
            for (int f = 0; f < count; ++f) row[f] = lower[f * frame_step];
            continue;
        }
        const float a = mixes[r].a;
        for (int f = 0; f < count; ++f) {
            row[f] = (1.0f - a) * lower[f * frame_step] + a * lower[f * frame_step + 1];
        }
    }
}

}  // namespace

std::int64_t spectrogram_segment_length_(std::int64_t sample_rate) {
    const double ratio = static_cast<double>(std::max<std::int64_t>(sample_rate, 1)) * 4096.0 / 48000.0;
    const auto e = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::nearbyint(std::log2(ratio))), 8, 62);
    return std::int64_t{1} << e;
}

SpectrogramResult _compute_spectrogram(const float* audio, std::int64_t length, std::int64_t sample_rate,
                                       std::int64_t stride, std::stop_token stop, const dsp::SampleGain& gain) {
    const std::int64_t n = spectrogram_segment_length_(sample_rate);
    // Refused before any allocation: too short a buffer, or a segment no FFT plan could hold (a rate above
    // 12 GHz, only ever an absurd header value).
    if (audio == nullptr || length < n || n > (std::int64_t{1} << 30)) return {};
    const std::int64_t hop = std::max(n / 4, (length - n + 1 + kMaxFrames - 1) / kMaxFrames);
    const std::int64_t n_frames = (length - n) / hop + 1;
    // First bin at or above SPEC_F_MIN: k * rate / n >= 40.
    std::int64_t first_bin = 0;
    while (first_bin <= n / 2 && static_cast<double>(first_bin) * sample_rate / n < SPEC_F_MIN) ++first_bin;
    const std::int64_t kept = n / 2 + 1 - first_bin;
    if (n_frames <= 0 || kept <= 0) return {};

    const int rows = static_cast<int>(kept);
    const int cols = static_cast<int>(n_frames);
    const double nyquist = static_cast<double>(sample_rate) / 2.0;
    const double log_min = std::log10(SPEC_F_MIN);
    const double log_max = std::log10(nyquist);
    const std::vector<RowMix> mixes = row_mixes(first_bin, rows, sample_rate, n, log_min, log_max);
    const std::vector<float> window = hann_symmetric(static_cast<int>(n));
    const int batch = static_cast<int>(std::min<std::int64_t>(SPECTROGRAM_FFT_BATCH_, n_frames));
    SpectrogramFft fft(static_cast<int>(n), batch);
    std::vector<float> db(static_cast<std::size_t>(batch) * rows);              // the batch's decibels, frame-major
    std::vector<float> gained(gain.applied ? static_cast<std::size_t>(n) : 0);  // one frame read through the gain
    SpectrogramResult result;
    result.rows = rows;
    result.cols = cols;
    result.image.resize(static_cast<std::size_t>(rows) * cols);
    // Frame-major work in batches: each frame is windowed, transformed and turned into decibels in place, and
    // the batch is then spread over the picture's rows, a run of adjacent columns in each.
    for (int start = 0; start < cols; start += batch) {
        if (stop.stop_requested()) return {};
        const int count = std::min(batch, cols - start);
        for (int f = 0; f < count; ++f) {
            const float* frame = audio + (start + f) * hop * stride;
            if (gain.applied) {
                // The frame read through the gain (finite, repaired as a scaled copy is), then windowed.
                for (std::size_t k = 0; k < gained.size(); ++k)
                    gained[k] = frame[static_cast<std::int64_t>(k) * stride];
                gain.apply(gained.data(), gained.size(), gained.data());
                spectrogram_windowed_frame_(gained.data(), 1, window.data(), static_cast<int>(n), fft.frame(f));
            } else {
                spectrogram_windowed_frame_(frame, stride, window.data(), static_cast<int>(n), fft.frame(f));
            }
        }
        fft.execute();
        for (int f = 0; f < count; ++f) {
            float* frame_db = db.data() + static_cast<std::size_t>(f) * rows;
            spectrogram_bins_db_(fft.spectrum(f) + 2 * first_bin, rows, frame_db);
        }
        spread_batch(db.data(), count, rows, mixes, result.image.data() + start, cols);
    }
    result.t_max = static_cast<double>((n_frames - 1) * hop + n) / static_cast<double>(sample_rate);
    result.log10_f_min = log_min;
    result.log10_f_max = log_max;
    return result;
}

AxisTickLevels _spectrogram_freq_ticks(double log10_f_min, double log10_f_max) {
    constexpr double eps = 1e-9;
    auto inside = [&](double hz) {
        const double l = std::log10(hz);
        return log10_f_min - eps <= l && l <= log10_f_max + eps;
    };
    AxisTickLevels levels;
    for (int hz : SPEC_LABELLED_HZ_) {
        if (inside(hz)) levels.major.push_back({std::log10(static_cast<double>(hz)), frequency_label(hz)});
    }
    const auto first = static_cast<int>(std::floor(log10_f_min));
    const auto last = static_cast<int>(std::ceil(log10_f_max));
    for (int k = first; k <= last; ++k) {
        for (int m = 1; m <= 9; ++m) {
            const double hz = m * std::pow(10.0, k);
            const bool labelled = std::any_of(SPEC_LABELLED_HZ_.begin(), SPEC_LABELLED_HZ_.end(),
                                              [&](int l) { return static_cast<double>(l) == hz; });
            if (!labelled && inside(hz)) levels.minor.push_back({std::log10(hz), QString()});
        }
    }
    return levels;
}

// An exact selection that reads the values once and copies only the loudest of them: a threshold below the
// wanted rank is taken from an evenly spaced sample, one pass counts the values equal to it and keeps those
// above it, and the two order statistics are selected among those. Should the threshold not lie below the
// rank (the sample being unlike the whole), or for few values, the selection runs over a copy of them all.
double percentile_995_(std::span<const float> values) {
    auto key = [](float x) { return std::isnan(x) ? -std::numeric_limits<float>::infinity() : x; };
    auto less = [&](float a, float b) { return key(a) < key(b); };
    const std::size_t n = values.size();
    const double q = 0.995 * static_cast<double>(n - 1);
    const auto lo = static_cast<std::size_t>(std::floor(q));
    auto interpolate = [&](double v_lo, double v_hi) { return v_lo + (q - static_cast<double>(lo)) * (v_hi - v_lo); };

    constexpr std::size_t kSample = 32768;
    if (n >= 4 * kSample) {
        std::vector<float> sample(kSample);
        const std::size_t step = n / kSample;
        for (std::size_t i = 0; i < kSample; ++i) sample[i] = values[i * step];
        const auto at = static_cast<std::ptrdiff_t>(0.99 * (kSample - 1));
        std::nth_element(sample.begin(), sample.begin() + at, sample.end(), less);
        const float threshold = key(sample[static_cast<std::size_t>(at)]);
        // A threshold of -inf would leave no value below it (NaN counts as -inf): nothing to gain.
        if (threshold != -std::numeric_limits<float>::infinity()) {
            std::vector<float> above;  // not NaN, so their own keys
            const std::size_t equal = spectrogram_split_above_(values, threshold, above);
            const std::size_t below = n - equal - above.size();
            if (below <= lo) {
                auto order_statistic = [&](std::size_t rank) -> double {
                    if (rank < below + equal) return threshold;
                    const auto i = static_cast<std::ptrdiff_t>(rank - below - equal);
                    std::nth_element(above.begin(), above.begin() + i, above.end());
                    return above[static_cast<std::size_t>(i)];
                };
                const double v_lo = order_statistic(lo);
                return lo + 1 >= n ? v_lo : interpolate(v_lo, order_statistic(lo + 1));
            }
        }
    }

    std::vector<float> v(values.begin(), values.end());
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(lo), v.end(), less);
    const double v_lo = key(v[lo]);
    if (lo + 1 >= v.size()) return v_lo;
    const double v_hi = key(*std::min_element(v.begin() + static_cast<std::ptrdiff_t>(lo) + 1, v.end(), less));
    return interpolate(v_lo, v_hi);
}

bool spectrogram_drawable_(std::span<const SpectrogramResult* const> lanes) {
    return std::all_of(lanes.begin(), lanes.end(), [](const SpectrogramResult* r) { return r && r->has_image(); });
}

std::pair<double, double> spectrogram_levels_(std::span<const SpectrogramResult* const> lanes) {
    double high = -std::numeric_limits<double>::infinity();
    for (const SpectrogramResult* lane : lanes) high = std::max(high, percentile_995_(lane->image));
    return {high - 80.0, high};
}

}  // namespace kvr::views
