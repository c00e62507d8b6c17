#include "calibrator/stages/omni_score.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calibrator/base/frequency_bands.h"

namespace kvr::calibrator {
namespace {

// Mean over the given bins of the mean power over all frames, per channel, in T.
template <class T>
std::vector<T> band_power(const Spectrum<T>& X, const SpectrumShape& s, const std::vector<Index>& band) {
    std::vector<T> band_sum(static_cast<std::size_t>(s.channels), T(0));
    std::vector<T> frame_sum(static_cast<std::size_t>(s.channels));
    for (Index k : band) {
        std::fill(frame_sum.begin(), frame_sum.end(), T(0));
        for (Index t = 0; t < s.frames; ++t) {
            for (Index m = 0; m < s.channels; ++m) {
                const T magnitude = std::abs(X[(k * s.frames + t) * s.channels + m]);
                frame_sum[m] = frame_sum[m] + magnitude * magnitude;
            }
        }
        for (Index m = 0; m < s.channels; ++m) band_sum[m] = band_sum[m] + frame_sum[m] / static_cast<T>(s.frames);
    }
    for (T& value : band_sum) value = value / static_cast<T>(band.size());
    return band_sum;
}

}  // namespace

template <class T>
std::vector<double> omni_score(const Spectrum<T>& X, long long sr, long long nfft) {
    const SpectrumShape s = spectrum_shape(X.shape(), nfft);
    if (s.frames == 0) throw InvalidValueError("the omni score needs a spectrum with at least one frame");
    const std::vector<T> low = band_power(X, s, bins_between(s.bins, nfft, sr, 120.0, 400.0, "low band"));
    const std::vector<T> mid = band_power(X, s, bins_between(s.bins, nfft, sr, 1200.0, 4000.0, "mid band"));
    const T guard = static_cast<T>(1e-20);
    std::vector<T> tilt(low.size());
    T top = -std::numeric_limits<T>::infinity();
    bool any_nan = false;
    for (std::size_t m = 0; m < tilt.size(); ++m) {
        tilt[m] = T(10) * std::log10(low[m] + guard) - T(10) * std::log10(mid[m] + guard);
        any_nan = any_nan || std::isnan(tilt[m]);
        if (tilt[m] > top) top = tilt[m];
    }
    if (any_nan) top = std::numeric_limits<T>::quiet_NaN();
    std::vector<double> score(tilt.size());
    for (std::size_t m = 0; m < tilt.size(); ++m) score[m] = static_cast<double>(tilt[m] - top);
    return score;
}

template std::vector<double> omni_score(const Spectrum<float>&, long long, long long);
template std::vector<double> omni_score(const Spectrum<double>&, long long, long long);

}  // namespace kvr::calibrator
