#include "views/spectrogram_internal.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <mutex>
#include <new>
#include <numbers>

#include "dsp/fft.h"

namespace kvr::views {

namespace {

// Frames transformed per FFTW call: bounds the work arrays whatever the recording's length.
constexpr int kFftBatch = 64;
constexpr std::int64_t kMaxFrames = 4096;

// A batched real FFT of `batch` frames of `size` points over its own arrays; plans are made and destroyed
// under the program-wide planner lock.
class BatchedRealFft {
public:
    BatchedRealFft(int size, int batch) : size_(size), bins_(size / 2 + 1), batch_(batch) {
        in_ = fftwf_alloc_real(static_cast<std::size_t>(size) * batch);
        out_ = fftwf_alloc_complex(static_cast<std::size_t>(bins_) * batch);
        if (in_ != nullptr && out_ != nullptr) {
            std::lock_guard lock(dsp::fftw_planner_mutex());
            plan_ = fftwf_plan_many_dft_r2c(1, &size_, batch, in_, nullptr, 1, size, out_, nullptr, 1, bins_,
                                            FFTW_ESTIMATE);
        }
        if (plan_ == nullptr) {
            release();
            throw std::bad_alloc();
        }
    }
    ~BatchedRealFft() { release(); }
    BatchedRealFft(const BatchedRealFft&) = delete;
    BatchedRealFft& operator=(const BatchedRealFft&) = delete;

    float* frame(int i) { return in_ + static_cast<std::size_t>(i) * size_; }
    const fftwf_complex* spectrum(int i) const { return out_ + static_cast<std::size_t>(i) * bins_; }
    void execute() { fftwf_execute(plan_); }

private:
    void release() {
        if (plan_ != nullptr) {
            std::lock_guard lock(dsp::fftw_planner_mutex());
            fftwf_destroy_plan(plan_);
            plan_ = nullptr;
        }
        fftwf_free(in_);
        fftwf_free(out_);
        in_ = nullptr;
        out_ = nullptr;
    }

    int size_;
    int bins_;
    int batch_;
    float* in_ = nullptr;
    fftwf_complex* out_ = nullptr;
    fftwf_plan plan_ = nullptr;
};

std::vector<float> hann_symmetric(int n) {
    std::vector<float> w(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        w[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1)));
    }
    return w;
}

float to_db(float power) {
    if (std::isnan(power)) return -120.0f;
    return static_cast<float>(10.0 * std::log10(std::max(static_cast<double>(power), 1e-12)));
}

QString frequency_label(int hz) {
    return hz < 1000 ? QString::number(hz) : QString::number(hz / 1000) + QStringLiteral("k");
}

// Decibel matrix D[bin][frame] of the kept bins (k >= first_bin) of every frame.
// Empty when a stop is requested on `stop` (checked between batches).
std::vector<float> power_db(const float* audio, std::int64_t stride, int n, std::int64_t hop, int n_frames,
                            int first_bin, int kept, const std::stop_token& stop) {
    const std::vector<float> window = hann_symmetric(n);
    std::vector<float> db(static_cast<std::size_t>(kept) * n_frames);
    BatchedRealFft fft(n, std::min(kFftBatch, n_frames));
    for (int start = 0; start < n_frames; start += kFftBatch) {
        if (stop.stop_requested()) return {};
        const int count = std::min(kFftBatch, n_frames - start);
        for (int f = 0; f < count; ++f) {
            const float* src = audio + (start + f) * hop * stride;
            float* dst = fft.frame(f);
            for (int i = 0; i < n; ++i) {
                const float x = src[i * stride];
                dst[i] = (std::isfinite(x) ? x : 0.0f) * window[static_cast<std::size_t>(i)];
            }
        }
        fft.execute();
        for (int f = 0; f < count; ++f) {
            const fftwf_complex* spectrum = fft.spectrum(f);
            for (int b = 0; b < kept; ++b) {
                const float re = spectrum[first_bin + b][0];
                const float im = spectrum[first_bin + b][1];
                db[static_cast<std::size_t>(b) * n_frames + start + f] = to_db(re * re + im * im);
            }
        }
    }
    return db;
}

}  // namespace

std::int64_t spectrogram_segment_length_(std::int64_t sample_rate) {
    const double ratio = static_cast<double>(std::max<std::int64_t>(sample_rate, 1)) * 4096.0 / 48000.0;
    const auto e = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::nearbyint(std::log2(ratio))), 8, 62);
    return std::int64_t{1} << e;
}

SpectrogramResult _compute_spectrogram(const float* audio, std::int64_t length, std::int64_t sample_rate,
                                       std::int64_t stride, std::stop_token stop) {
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
    const std::vector<float> db =
        power_db(audio, stride, static_cast<int>(n), hop, cols, static_cast<int>(first_bin), rows, stop);
    if (db.empty()) return {};

    const double nyquist = static_cast<double>(sample_rate) / 2.0;
    const double log_min = std::log10(SPEC_F_MIN);
    const double log_max = std::log10(nyquist);
    SpectrogramResult result;
    result.rows = rows;
    result.cols = cols;
    result.image.resize(static_cast<std::size_t>(rows) * cols);
    std::vector<double> freqs(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) freqs[static_cast<std::size_t>(i)] = double(first_bin + i) * sample_rate / n;
    for (int r = 0; r < rows; ++r) {
        float* out = result.image.data() + static_cast<std::size_t>(r) * cols;
        if (rows == 1) {
            std::copy_n(db.data(), cols, out);
            continue;
        }
        const double g = std::pow(10.0, log_min + r * (log_max - log_min) / (rows - 1));
        auto idx = static_cast<int>(std::lower_bound(freqs.begin(), freqs.end(), g) - freqs.begin());
        idx = std::clamp(idx, 1, rows - 1);
        const double f0 = freqs[static_cast<std::size_t>(idx - 1)];
        const double f1 = freqs[static_cast<std::size_t>(idx)];
        const auto a = static_cast<float>(std::clamp((g - f0) / std::max(f1 - f0, 1e-9), 0.0, 1.0));
        const float* lower = db.data() + static_cast<std::size_t>(idx - 1) * cols;
        const float* upper = db.data() + static_cast<std::size_t>(idx) * cols;
        for (int j = 0; j < cols; ++j) out[j] = (1.0f - a) * lower[j] + a * upper[j];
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

double percentile_995_(std::span<const float> values) {
    std::vector<float> v(values.begin(), values.end());
    auto key = [](float x) { return std::isnan(x) ? -std::numeric_limits<float>::infinity() : x; };
    auto less = [&](float a, float b) { return key(a) < key(b); };
    const double q = 0.995 * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(q));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(lo), v.end(), less);
    const double v_lo = key(v[lo]);
    if (lo + 1 >= v.size()) return v_lo;
    const double v_hi = key(*std::min_element(v.begin() + static_cast<std::ptrdiff_t>(lo) + 1, v.end(), less));
    return v_lo + (q - static_cast<double>(lo)) * (v_hi - v_lo);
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
