#pragma once
// The spectrogram's per-sample, per-bin and per-value loops, in float and several lanes at a time: the windowed
// frame, the power of each bin in decibels, the batched FFT they feed, and the pass of the levels' percentile.
// Decibels agree with 10 log10 of the power in double to about 2e-7 of their size (far below a colour step of
// 0.3 dB), so pictures match the double form up to float rounding.
// Pure functions, any thread; a SpectrogramFft serves one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kvr::views {

// Frames per FFT call: bounds the work arrays whatever the recording's length, and small enough that a
// batch's decibels stay in the cache while they are spread over the picture's rows.
inline constexpr int SPECTROGRAM_FFT_BATCH_ = 32;

// The decibel value of one bin's power: -120 for NaN, 10 log10(1e-12) for a power below 1e-12, +inf for an
// infinite power, else 10 log10(power) in float.
float spectrogram_power_db_(float power);

// db[k] = spectrogram_power_db_(re^2 + im^2) of the `count` interleaved (re, im) pairs at `spectrum`.
void spectrogram_bins_db_(const float* spectrum, int count, float* db);

// dst[i] = x * window[i] for the `n` samples x = src[i * stride], non-finite samples taken as 0.
void spectrogram_windowed_frame_(const float* src, std::int64_t stride, const float* window, int n, float* dst);

// Appends to `above` every value greater than `threshold` (in their order) and returns how many equal it.
// NaN values are neither.
std::size_t spectrogram_split_above_(std::span<const float> values, float threshold, std::vector<float>& above);

// A batched real FFT of up to `batch` frames of `size` points over its own arrays (from FFTW's allocator, each
// frame's spectrum starting on a 64-byte boundary so FFTW's vector code applies to every frame). Plans may use
// the vector unit (their spectra agree to rounding across machines); they are made and destroyed under the
// program-wide planner lock. Throws std::bad_alloc when FFTW cannot make the plan.
class SpectrogramFft {
public:
    SpectrogramFft(int size, int batch);
    ~SpectrogramFft();
    SpectrogramFft(const SpectrogramFft&) = delete;
    SpectrogramFft& operator=(const SpectrogramFft&) = delete;

    int bins() const { return size_ / 2 + 1; }
    // Frame i's `size` input samples, then (after execute) its bins() interleaved (re, im) pairs.
    float* frame(int i) { return in_ + static_cast<std::size_t>(i) * size_; }
    const float* spectrum(int i) const { return out_ + static_cast<std::size_t>(i) * spectrum_stride_; }
    // Transforms all `batch` frames.
    void execute();

private:
    struct Plan;
    int size_;
    std::size_t spectrum_stride_;  // floats from one frame's spectrum to the next
    float* in_ = nullptr;
    float* out_ = nullptr;
    std::unique_ptr<Plan> plan_;
};

}  // namespace kvr::views
