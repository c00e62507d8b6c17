#pragma once
// The resampler's filter design and filtering kernel, reachable from tests: the prototype low-pass, the values
// derived from it, and the kernel forms the processor may run.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvr::resampler::detail {

inline constexpr double STOPBAND_DB = 80.0;    // stopband attenuation target A, dB
inline constexpr double PASSBAND_FRAC = 0.42;  // passband edge, fraction of the lower rate
inline constexpr double STOPBAND_FRAC = 0.5;   // stopband edge, fraction of the lower rate (its Nyquist)
// Most prototype taps a design may have (64 MiB of double coefficients): a rate pair with few common factors
// (9999991 -> 16000 Hz) would otherwise ask for gigabytes.
inline constexpr std::int64_t MAX_FILTER_TAPS = std::int64_t{1} << 23;

struct FilterDesign {
    std::int64_t L = 1;       // upsampling factor
    std::int64_t M = 1;       // downsampling factor
    std::int64_t n_taps = 0;  // a multiple of L
    std::int64_t K = 0;       // taps per branch, n_taps / L
    double beta = 0.0;        // Kaiser parameter
    double cutoff = 0.0;      // cycles per upsampled sample
    std::vector<double> h;    // n_taps coefficients summing to L
};

// Zeroth-order modified Bessel function of the first kind.
double bessel_i0(double x);

// The prototype filter for in_rate -> out_rate with upsampling factor L (rates positive whole numbers). Throws
// InvalidValueError when it would need more than MAX_FILTER_TAPS taps.
std::vector<double> design_lowpass(std::int64_t in_rate, std::int64_t out_rate, std::int64_t L);

// Everything derived for a rate pair (rates positive and different).
FilterDesign design(std::int64_t in_rate, std::int64_t out_rate);

// Group delay of the streaming filter in output frames, (K * L - 1) / 2 / M, and the number of leading
// output frames resample_oneshot skips (that delay rounded half to even).
double group_delay_out(const FilterDesign& d);
std::int64_t oneshot_skip(const FilterDesign& d);

// One filtering job: the frames a block of outputs reads and the bank they use.
struct FilterJob {
    const float* frames = nullptr;  // rows of `channels` float32 samples, row 0 being stream frame first_frame
    std::int64_t first_frame = 0;
    std::size_t channels = 0;
    const float* bank = nullptr;  // L rows of K taps, each branch time-reversed
    std::int64_t L = 1;
    std::int64_t M = 1;
    std::int64_t K = 0;
};

// The instruction sets the kernel is built for: portable (SSE on x86-64) and AVX without FMA, chosen at run
// time. Both give the same bits.
enum class FilterKernel { portable, avx };

// Whether this processor runs the kernel; the fastest one it runs.
bool filter_kernel_available(FilterKernel kernel);
FilterKernel fastest_filter_kernel();

// Writes outputs j0 .. j1 - 1 of the stream into y, one row of `channels` samples each. Output j of channel c,
// with u = j * M, m = u / L and p = u % L, is the float32 sum over k = 0 .. K - 1, in that order, of
// frame[m - (K - 1) + k][c] * bank[p][k], each product rounded before it is added. Every frame read must lie
// in job.frames. The kernel must be available.
void filter_outputs(FilterKernel kernel, const FilterJob& job, std::int64_t j0, std::int64_t j1, float* y);

}  // namespace kvr::resampler::detail
