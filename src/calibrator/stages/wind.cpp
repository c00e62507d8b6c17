#include "calibrator/stages/wind.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "calibrator/base/frequency_bands.h"
#include "calibrator/base/stats.h"
#include "calibrator/stages/wind_internal.h"

namespace kvr::calibrator {
namespace {

// Per frame and capsule (T, M) the level 10*log10(mean over the band's bins of |X|^2 + 1e-20).
template <class T>
std::vector<T> band_levels(const Spectrum<T>& X, const SpectrumShape& s, const std::vector<Index>& band) {
    std::vector<T> level(static_cast<std::size_t>(s.frames * s.channels));
    for (Index t = 0; t < s.frames; ++t) {
        for (Index m = 0; m < s.channels; ++m) {
            T sum(0);
            for (Index k : band) sum += std::norm(X[(k * s.frames + t) * s.channels + m]);
            level[t * s.channels + m] = T(10) * std::log10(sum / static_cast<T>(band.size()) + static_cast<T>(1e-20));
        }
    }
    return level;
}

SpectrumShape framed_shape(const Shape& shape, long long nfft) {
    const SpectrumShape s = spectrum_shape(shape, nfft);
    if (s.frames == 0) throw InvalidValueError("the wind stages need a spectrum with at least one frame");
    return s;
}

// Column m of a (T, M) table.
template <class T>
std::vector<T> column(const std::vector<T>& table, const SpectrumShape& s, Index m) {
    std::vector<T> out(static_cast<std::size_t>(s.frames));
    for (Index t = 0; t < s.frames; ++t) out[t] = table[t * s.channels + m];
    return out;
}

}  // namespace

template <class T>
double lf_mid_ratio_db_(const Spectrum<T>& X, long long sr, long long nfft) {
    const SpectrumShape s = framed_shape(X.shape(), nfft);
    const std::vector<T> lf = band_levels(X, s, bins_between(s.bins, nfft, sr, 20.0, 150.0, "low band"));
    const std::vector<T> mid = band_levels(X, s, bins_between(s.bins, nfft, sr, 500.0, 2000.0, "speech band"));
    std::vector<double> per_capsule;
    for (Index m = 0; m < s.channels; ++m) {
        std::vector<T> ratio(static_cast<std::size_t>(s.frames));
        for (Index t = 0; t < s.frames; ++t) ratio[t] = lf[t * s.channels + m] - mid[t * s.channels + m];
        per_capsule.push_back(percentile(std::span<const T>(ratio), 90.0));
    }
    return median(std::span<const double>(per_capsule));
}

template <class T>
std::vector<double> wind_evidence(const Spectrum<T>& X, long long sr, long long nfft, long long hop, double smooth_s) {
    const SpectrumShape s = framed_shape(X.shape(), nfft);
    if (s.channels < 2) return std::vector<double>(static_cast<std::size_t>(s.frames), 0.0);
    const std::vector<Index> band = bins_between(s.bins, nfft, sr, 20.0, 300.0, "wind band");
    const T capsules = static_cast<T>(s.channels), bins = static_cast<T>(band.size());
    std::vector<T> level(static_cast<std::size_t>(s.frames)), incoherence(level.size());
    for (Index t = 0; t < s.frames; ++t) {
        T coherent(0), total(0);
        for (Index k : band) {
            std::complex<T> sum(0);
            T power(0);
            for (Index m = 0; m < s.channels; ++m) {
                const std::complex<T> x = X[(k * s.frames + t) * s.channels + m];
                sum += x;
                power += std::norm(x);
            }
            coherent += std::norm(sum / capsules);
            total += power / capsules;
        }
        incoherence[t] = nan_clip_unit(T(1) - (coherent / bins) / (total / bins + static_cast<T>(1e-20)));
        // The mean over capsules of the band's mean power: the same sum in the other order.
        level[t] = T(10) * std::log10(total / bins + static_cast<T>(1e-20));
    }
    const T quiet = static_cast<T>(percentile(std::span<const T>(level), 25.0));
    const double a = std::exp(-static_cast<double>(hop) / (smooth_s * static_cast<double>(sr)));
    const T a_t = static_cast<T>(a), b_t = static_cast<T>(1.0 - a);
    std::vector<double> out(level.size());
    T acc(0);
    for (Index t = 0; t < s.frames; ++t) {
        const T ev = incoherence[t] * nan_clip_unit((level[t] - quiet) / T(12));
        if (t == 0) acc = ev;
        acc = a_t * acc + b_t * ev;
        out[t] = static_cast<double>(nan_clip_unit(acc));
    }
    return out;
}

template <class T>
int calmest_channel(const Spectrum<T>& X, long long sr, long long nfft, const std::vector<double>& wind, double onset) {
    const SpectrumShape s = framed_shape(X.shape(), nfft);
    const std::vector<T> lf = band_levels(X, s, bins_between(s.bins, nfft, sr, 20.0, 300.0, "wind band"));
    std::vector<bool> windy(static_cast<std::size_t>(s.frames));
    Index windy_count = 0;
    for (Index t = 0; t < s.frames; ++t) {
        windy[t] = static_cast<std::size_t>(t) < wind.size() && wind[t] > onset;
        windy_count += windy[t] ? 1 : 0;
    }
    const bool over_windy = windy_count > 8;
    std::vector<T> excess(static_cast<std::size_t>(s.channels));
    for (Index m = 0; m < s.channels; ++m) {
        const std::vector<T> levels = column(lf, s, m);
        const T calm = static_cast<T>(percentile(std::span<const T>(levels), 25.0));
        T sum(0);
        for (Index t = 0; t < s.frames; ++t) {
            if (!over_windy || windy[t]) sum += levels[t] - calm;
        }
        excess[m] = sum / static_cast<T>(over_windy ? windy_count : s.frames);
    }
    return static_cast<int>(argmin(std::span<const T>(excess)));
}

template <class T>
NdArray<std::complex<double>> apply_wind_fallback(const Spectrum<T>& Y, const Spectrum<T>& X, int omni_ch,
                                                  const std::vector<double>& wind, double onset, double full,
                                                  long long sr, long long nfft, std::optional<double> cutoff_hz) {
    using C = std::complex<T>;
    const bool band_limited = cutoff_hz && *cutoff_hz > 0.0;
    const SpectrumShape s = spectrum_shape(X.shape(), band_limited ? nfft : 0);
    if (Y.ndim() != 2 || Y.dim(0) != s.bins) {
        throw InvalidValueError("the beam spectrum must be shaped (bins, frames) like the capsule spectra");
    }
    if (omni_ch < 0 || omni_ch >= s.channels) {
        throw InvalidValueError("capsule " + std::to_string(omni_ch) + " is not one of the " +
                                std::to_string(s.channels) + " capsules");
    }
    const Index F = s.bins;
    const Index frames = std::min({Y.dim(1), s.frames, static_cast<Index>(wind.size())});
    NdArray<std::complex<double>> out(Shape{F, frames});
    if (frames == 0) return out;
    T beam_power(0), capsule_power(0);
    for (Index k = 0; k < F; ++k) {
        for (Index t = 0; t < frames; ++t) {
            beam_power += std::norm(Y[k * Y.dim(1) + t]);
            capsule_power += std::norm(X[(k * s.frames + t) * s.channels + omni_ch]);
        }
    }
    const T count = static_cast<T>(F * frames), guard = static_cast<T>(1e-20);
    const T match = std::sqrt(beam_power / count + guard) / std::sqrt(capsule_power / count + guard);
    const double spacing = bin_spacing_hz(nfft, sr);
    for (Index k = 0; k < F; ++k) {
        const bool in_band = !band_limited || static_cast<double>(k) * spacing < *cutoff_hz;
        for (Index t = 0; t < frames; ++t) {
            const double a = in_band ? nan_clip_unit((wind[t] - onset) / std::max(full - onset, 1e-6)) : 0.0;
            const C beam = Y[k * Y.dim(1) + t];
            const C capsule = X[(k * s.frames + t) * s.channels + omni_ch] * match;
            out[k * frames + t] = (1.0 - a) * std::complex<double>(beam) + a * std::complex<double>(capsule);
        }
    }
    return out;
}

template double lf_mid_ratio_db_(const Spectrum<float>&, long long, long long);
template double lf_mid_ratio_db_(const Spectrum<double>&, long long, long long);
template std::vector<double> wind_evidence(const Spectrum<float>&, long long, long long, long long, double);
template std::vector<double> wind_evidence(const Spectrum<double>&, long long, long long, long long, double);
template int calmest_channel(const Spectrum<float>&, long long, long long, const std::vector<double>&, double);
template int calmest_channel(const Spectrum<double>&, long long, long long, const std::vector<double>&, double);
template NdArray<std::complex<double>> apply_wind_fallback(const Spectrum<float>&, const Spectrum<float>&, int,
                                                           const std::vector<double>&, double, double, long long,
                                                           long long, std::optional<double>);
template NdArray<std::complex<double>> apply_wind_fallback(const Spectrum<double>&, const Spectrum<double>&, int,
                                                           const std::vector<double>&, double, double, long long,
                                                           long long, std::optional<double>);

}  // namespace kvr::calibrator
