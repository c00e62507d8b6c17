#pragma once
// The echo calibration's correlation and derived sizes, reachable from tests.
#include <cstddef>
#include <span>
#include <vector>

namespace kvr::echo_calibration::internal {

inline constexpr double ONSET_WINDOW_S = 0.005;  // the onset search starts this long before the peak
inline constexpr double ONSET_FRACTION = 0.3;    // fraction of the peak that marks the arrival's onset

// The upper edge of the sweep and of the band: min(SWEEP_F1, 0.45 x sr).
double upper_band_edge(int sr);
// The transform length for `frames` captured frames and a sweep of `sweep` samples: the smallest power of two
// not below their sum.
int correlation_length(std::size_t frames, std::size_t sweep);
// The longest lag searched plus one: MAX_LATENCY_S x sr, rounded.
int max_lag(int sr);

// Band-limited GCC-PHAT of one captured column `x` against the sweep `s`: the absolute values of lags
// 0 ... max_lag - 1 of the phase-transformed cross-correlation (inverse transform scaled by 1/m), band edges
// inclusive; fewer when the transform is shorter than max_lag.
std::vector<double> gcc_band(std::span<const double> x, std::span<const double> s, int sr, int max_lag);

// The median of `values` by selection (an even count: the mean of the two middle values); reorders them.
double median_in_place(std::vector<double>& values);

}  // namespace kvr::echo_calibration::internal
