#include "calibrator/base/frequency_bands.h"

#include <algorithm>
#include <cmath>

namespace kvr::calibrator {

double bin_spacing_hz(long long nfft, long long sr) {
    const double period = 1.0 / static_cast<double>(sr);
    return 1.0 / (static_cast<double>(nfft) * period);
}

std::vector<Index> bins_between(Index bins, long long nfft, long long sr, double lo_hz, double hi_hz,
                                const std::string& what) {
    const double spacing = bin_spacing_hz(nfft, sr);
    std::vector<Index> band;
    for (Index k = 0; k < bins; ++k) {
        const double f = static_cast<double>(k) * spacing;
        if (f > lo_hz && f < hi_hz) band.push_back(k);
    }
    if (band.empty()) {
        throw InvalidValueError("the " + what + " holds no frequency bin at " + std::to_string(sr) + " Hz with " +
                                std::to_string(nfft) + "-point frames");
    }
    return band;
}

std::pair<Index, Index> speech_band_by_index(Index bins, long long sr) {
    const double half_rate = static_cast<double>(sr) / 2.0;
    auto edge = [&](long long hz) {
        const double position = static_cast<double>(bins * hz) / half_rate;
        return std::clamp<Index>(static_cast<Index>(std::trunc(std::clamp(position, -1.0, 1e15))), 0, bins);
    };
    const Index i0 = edge(300), i1 = edge(4000);
    if (i1 <= i0) {
        throw InvalidValueError("the speech band holds no frequency bin at " + std::to_string(sr) + " Hz with " +
                                std::to_string(bins) + " bins");
    }
    return {i0, i1};
}

SpectrumShape spectrum_shape(const Shape& shape, long long nfft) {
    if (shape.size() != 3) {
        throw InvalidValueError("a spectrum shaped (bins, frames, channels) is needed, got " +
                                std::to_string(shape.size()) + " dimensions");
    }
    const SpectrumShape s{shape[0], shape[1], shape[2]};
    if (nfft > 0 && nfft / 2 + 1 != s.bins) {
        throw InvalidValueError("a spectrum of " + std::to_string(s.bins) + " bins does not come from " +
                                std::to_string(nfft) + "-point frames");
    }
    return s;
}

}  // namespace kvr::calibrator
