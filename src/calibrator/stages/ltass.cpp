#include "calibrator/stages/ltass.h"

#include <cmath>
#include <string>

#include "calibrator/base/frequency_bands.h"
#include "calibrator/stages/stft.h"
#include "calibrator/stages/ltass_internal.h"

namespace kvr::calibrator {
namespace {

constexpr double kHalfThirdOctave = 1.122462048309373;  // 2^(1/6)
constexpr double kThird = 1.0 / 3.0;

// Mean over the mid bands (centres in [300, 3000] Hz).
double mid_mean(const std::array<double, 23>& values) {
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (LTASS_F_[i] >= 300.0 && LTASS_F_[i] <= 3000.0) {
            sum += values[i];
            ++count;
        }
    }
    return sum / count;
}

}  // namespace

std::array<double, 23> ltass_band_levels_(const std::vector<double>& S, long long sr, long long nfft) {
    const double spacing = bin_spacing_hz(nfft, sr);
    const Index bins = static_cast<Index>(S.size());
    std::array<double, 23> level{};
    for (std::size_t i = 0; i < LTASS_F_.size(); ++i) {
        const double lo = LTASS_F_[i] / kHalfThirdOctave, hi = LTASS_F_[i] * kHalfThirdOctave;
        double sum = 0.0;
        Index count = 0;
        for (Index k = 0; k < bins; ++k) {
            const double f = static_cast<double>(k) * spacing;
            if (f >= lo && f < hi) {
                sum += S[k];
                ++count;
            }
        }
        if (count == 0) {  // the bin nearest the band centre stands in
            const double centre = std::sqrt(lo * hi);
            Index nearest = 0;
            for (Index k = 1; k < bins; ++k) {
                if (std::abs(static_cast<double>(k) * spacing - centre) <
                    std::abs(static_cast<double>(nearest) * spacing - centre)) {
                    nearest = k;
                }
            }
            sum = S[nearest];
            count = 1;
        }
        level[i] = 10.0 * std::log10(sum / static_cast<double>(count) + 1e-20);
    }
    return level;
}

std::array<double, 23> ltass_correction_(const std::array<double, 23>& band_db, const UBFConfig& cfg) {
    const double standard_mid = mid_mean(LTASS_DB_), measured_mid = mid_mean(band_db);
    std::array<double, 23> diff{};
    for (std::size_t i = 0; i < diff.size(); ++i) {
        double d = (LTASS_DB_[i] - standard_mid) - (band_db[i] - measured_mid);
        if (cfg.ltass_cut_only) {
            d = std::min(d, 0.0);
        } else if (d > 0.0) {
            d = 0.5 * d;
        }
        diff[i] = std::clamp(d, -cfg.ltass_max_db, cfg.ltass_max_db);
    }
    return diff;
}

std::vector<double> ltass_bin_gains_db_(const std::array<double, 23>& correction, long long sr, long long nfft) {
    const std::size_t n = correction.size();
    std::array<double, 23> d{};
    for (std::size_t i = 0; i < n; ++i) {
        const double left = correction[i == 0 ? 0 : i - 1], right = correction[i + 1 == n ? i : i + 1];
        d[i] = left * kThird + correction[i] * kThird + right * kThird;
    }
    const double spacing = bin_spacing_hz(nfft, sr);
    std::vector<double> gain(static_cast<std::size_t>(nfft / 2 + 1));
    for (std::size_t k = 0; k < gain.size(); ++k) {
        const double f = static_cast<double>(k) * spacing;
        if (f < LTASS_F_.front()) {
            gain[k] = d.front();
        } else if (f >= LTASS_F_.back()) {
            gain[k] = d.back();
        } else {
            std::size_t j = 0;
            while (!(f < LTASS_F_[j + 1])) ++j;
            const double slope = (d[j + 1] - d[j]) / (LTASS_F_[j + 1] - LTASS_F_[j]);
            gain[k] = slope * (f - LTASS_F_[j]) + d[j];
        }
    }
    return gain;
}

template <class T>
NdArray<double> ltass_shape(const Signal<T>& y, long long sr, const BinGrid<double>& p_speech, const UBFConfig& cfg) {
    const int nfft = static_cast<int>(cfg.nfft), hop = static_cast<int>(cfg.hop);
    const Spectrum<double> Y = stft(y, nfft, hop);
    if (Y.ndim() != 2) throw InvalidValueError("LTASS equalisation needs a single-channel signal");
    const Index F = Y.dim(0), frames = Y.dim(1);
    if (p_speech.ndim() != 2 || p_speech.dim(1) == 0 || (p_speech.dim(0) != F && p_speech.dim(0) != 1)) {
        throw InvalidValueError("the speech presence must be shaped (bins or 1, frames) with at least one frame");
    }
    const Index rows = p_speech.dim(0), p_frames = p_speech.dim(1);
    std::vector<double> S(static_cast<std::size_t>(F));
    for (Index k = 0; k < F; ++k) {
        double weighted = 0.0, weight = 0.0;
        for (Index t = 0; t < frames; ++t) {
            const double w = p_speech((rows == 1 ? 0 : k), std::min(t, p_frames - 1));
            weighted += std::norm(Y[k * frames + t]) * w;
            weight += w;
        }
        S[k] = weighted / (weight + 1e-09);
    }
    const std::vector<double> gain_db =
        ltass_bin_gains_db_(ltass_correction_(ltass_band_levels_(S, sr, nfft), cfg), sr, nfft);
    Spectrum<double> Z(Y.shape());
    for (Index k = 0; k < F; ++k) {
        const double gain = std::pow(10.0, gain_db[k] / 20.0);
        for (Index t = 0; t < frames; ++t) Z[k * frames + t] = Y[k * frames + t] * gain;
    }
    return istft(Z, nfft, hop, y.dim(0));
}

template NdArray<double> ltass_shape(const Signal<float>&, long long, const BinGrid<double>&, const UBFConfig&);
template NdArray<double> ltass_shape(const Signal<double>&, long long, const BinGrid<double>&, const UBFConfig&);

}  // namespace kvr::calibrator
