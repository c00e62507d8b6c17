#include "calibrator/stages/capsule_roles.h"

#include <algorithm>
#include <cmath>

#include "calibrator/base/frequency_bands.h"
#include "calibrator/base/stats.h"
#include "calibrator/stages/capsule_roles_internal.h"
#include "calibrator/stages/omni_score.h"

namespace kvr::calibrator {
namespace {

template <class P>
void check_mask(const BinGrid<P>& p, const SpectrumShape& s) {
    if (p.shape() != Shape{s.bins, s.frames}) {
        throw InvalidValueError("the speech-presence mask must be shaped (bins, frames) like the spectrum");
    }
}

// The middle value, or the mean of the two middle values, computed in V.
template <class V>
V median_in(std::vector<V> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / V(2);
}

template <class T>
T power_of(std::complex<T> x) {
    const T magnitude = std::abs(x);
    return magnitude * magnitude;
}

}  // namespace

template <class T, class P>
std::vector<double> channel_consensus(const Spectrum<T>& X, const BinGrid<P>& p, long long sr) {
    using V = common_real_t<T, P>;
    using C = std::complex<V>;
    const SpectrumShape s = spectrum_shape(X.shape());
    check_mask(p, s);
    const Index M = s.channels;
    if (M < 2) return {1.0};
    const auto [i0, i1] = speech_band_by_index(s.bins, sr);
    std::vector<C> pooled(static_cast<std::size_t>(M * M), C(0)), bin(pooled.size());
    for (Index k = i0; k < i1; ++k) {
        std::fill(bin.begin(), bin.end(), C(0));
        for (Index t = 0; t < s.frames; ++t) {
            const V weight = static_cast<V>(p[k * s.frames + t]);
            const std::complex<T>* x = X.data() + (k * s.frames + t) * M;
            for (Index i = 0; i < M; ++i) {
                const C weighted = weight * static_cast<C>(x[i]);
                for (Index j = 0; j < M; ++j) bin[i * M + j] += weighted * std::conj(static_cast<C>(x[j]));
            }
        }
        for (std::size_t e = 0; e < pooled.size(); ++e) pooled[e] += bin[e];
    }
    std::vector<V> scale(static_cast<std::size_t>(M));
    for (Index i = 0; i < M; ++i) scale[i] = std::sqrt(nan_max(pooled[i * M + i].real(), static_cast<V>(1e-20)));
    std::vector<double> consensus(static_cast<std::size_t>(M));
    std::vector<V> row;
    for (Index i = 0; i < M; ++i) {
        row.clear();
        for (Index j = 0; j < M; ++j) {
            if (j != i) row.push_back(std::abs(pooled[i * M + j]) / (scale[i] * scale[j] + static_cast<V>(1e-20)));
        }
        consensus[i] = static_cast<double>(median_in(row));
    }
    return consensus;
}

template <class T, class P>
int pick_reference_channel(const Spectrum<T>& X, const BinGrid<P>& p, long long sr,
                           const std::optional<std::vector<double>>& consensus, bool prefer_omni) {
    using V = common_real_t<T, P>;
    const SpectrumShape s = spectrum_shape(X.shape());
    check_mask(p, s);
    const Index M = s.channels;
    if (consensus && static_cast<Index>(consensus->size()) != M) {
        throw InvalidValueError("the consensus must hold one value per channel");
    }
    const auto [i0, i1] = speech_band_by_index(s.bins, sr);
    std::vector<V> speech(static_cast<std::size_t>(M), V(0)), noise(speech.size(), V(0));
    V speech_weight(0), noise_weight(0);
    for (Index k = i0; k < i1; ++k) {
        for (Index t = 0; t < s.frames; ++t) {
            const V presence = static_cast<V>(p[k * s.frames + t]);
            const V absence = V(1) - presence;
            speech_weight += presence;
            noise_weight += absence;
            for (Index m = 0; m < M; ++m) {
                const V power = static_cast<V>(power_of(X[(k * s.frames + t) * M + m]));
                speech[m] += presence * power;
                noise[m] += absence * power;
            }
        }
    }
    std::vector<double> score(static_cast<std::size_t>(M));
    for (Index m = 0; m < M; ++m) {
        const V ps = speech[m] / (speech_weight + static_cast<V>(1e-9));
        const V pn = noise[m] / (noise_weight + static_cast<V>(1e-9));
        score[m] = static_cast<double>(ps / nan_max(pn, static_cast<V>(1e-20)));
        if (consensus) score[m] = score[m] * nan_max((*consensus)[m], 0.001);
    }
    std::vector<double> osc;
    if (prefer_omni && M > 1) osc = omni_score(X, sr, 2 * (s.bins - 1));
    return reference_among(score, osc, consensus);
}

int reference_among(std::span<const double> score, std::span<const double> osc,
                    const std::optional<std::vector<double>>& consensus) {
    if (!osc.empty()) {
        const double top = osc[argmax(osc)], bottom = osc[argmin(osc)];
        if (top - bottom > 6.0) {
            std::vector<std::size_t> near;
            for (std::size_t m = 0; m < osc.size(); ++m) {
                if (osc[m] >= top - 3.0) near.push_back(m);
            }
            if (consensus) {
                const double med = median(std::span<const double>(*consensus));
                std::vector<std::size_t> vetted;
                for (std::size_t m : near) {
                    if ((*consensus)[m] >= 0.45 * med) vetted.push_back(m);
                }
                if (!vetted.empty()) near = std::move(vetted);
            }
            std::vector<double> near_score;
            for (std::size_t m : near) near_score.push_back(score[m]);
            return static_cast<int>(near[argmax(std::span<const double>(near_score))]);
        }
    }
    return static_cast<int>(argmax(score));
}

std::optional<std::pair<Index, Index>> lobe_capsules(std::span<const double> osc) {
    const auto omni = static_cast<Index>(argmax(osc)), gradient = static_cast<Index>(argmin(osc));
    if (omni == gradient || osc[gradient] > -6.0) return std::nullopt;
    return std::pair(omni, gradient);
}

std::optional<std::pair<Index, Index>> steering_capsules(std::span<const double> osc) {
    std::vector<Index> omni_like, gradients;
    for (std::size_t m = 0; m < osc.size(); ++m) {
        if (osc[m] > -3.0) omni_like.push_back(static_cast<Index>(m));
        if (osc[m] <= -3.0) gradients.push_back(static_cast<Index>(m));
    }
    if (omni_like.size() != 1 || gradients.empty()) return std::nullopt;
    return std::pair(omni_like[0], gradients[0]);
}

template <class T>
std::optional<std::vector<bool>> lobe_frames(const Spectrum<T>& X, long long sr, long long nfft,
                                             const std::string& want, double margin) {
    const SpectrumShape s = spectrum_shape(X.shape(), nfft);
    if (s.channels < 2 || (want != "plus" && want != "minus")) return std::nullopt;
    const std::optional<std::pair<Index, Index>> pair = lobe_capsules(omni_score(X, sr, nfft));
    if (!pair) return std::nullopt;
    const auto [o, g] = *pair;
    const std::vector<Index> band = bins_between(s.bins, nfft, sr, 300.0, 3000.0, "lobe band");
    const T count = static_cast<T>(band.size());
    std::vector<bool> mask(static_cast<std::size_t>(s.frames));
    for (Index t = 0; t < s.frames; ++t) {
        T num(0), den(0);
        for (Index k : band) {
            const std::complex<T> w = X[(k * s.frames + t) * s.channels + o];
            const std::complex<T> gr = X[(k * s.frames + t) * s.channels + g];
            num += (w * std::conj(gr)).real();
            den += std::abs(w) * std::abs(gr);
        }
        const double index = static_cast<double>((num / count) / (den / count + static_cast<T>(1e-20)));
        mask[t] = want == "plus" ? index > margin : index < -margin;
    }
    return mask;
}

template <class T>
std::optional<NdArray<std::complex<double>>> fixed_steering(const Spectrum<T>& X, long long sr, long long nfft,
                                                            const std::string& mode) {
    const SpectrumShape s = spectrum_shape(X.shape(), nfft);
    if (s.channels < 2) return std::nullopt;
    const std::optional<std::pair<Index, Index>> pair = steering_capsules(omni_score(X, sr, nfft));
    if (!pair) return std::nullopt;
    const auto [o, g] = *pair;
    const auto [i0, i1] = speech_band_by_index(s.bins, sr);
    const Index M = s.channels;
    std::vector<T> frame_power(static_cast<std::size_t>(s.frames), T(0));
    for (Index k = i0; k < i1; ++k) {
        for (Index t = 0; t < s.frames; ++t) {
            for (Index m = 0; m < M; ++m) frame_power[t] += power_of(X[(k * s.frames + t) * M + m]);
        }
    }
    for (T& value : frame_power) value = value / static_cast<T>((i1 - i0) * M);
    const double loud_from = percentile(std::span<const T>(frame_power), 75.0);
    T plus(0), minus(0);
    Index count = 0;
    for (Index k = i0; k < i1; ++k) {
        for (Index t = 0; t < s.frames; ++t) {
            if (!(static_cast<double>(frame_power[t]) >= loud_from)) continue;
            const std::complex<T> w = X[(k * s.frames + t) * M + o], gr = X[(k * s.frames + t) * M + g];
            plus += power_of(w + gr);
            minus += power_of(w - gr);
            ++count;
        }
    }
    plus = plus / static_cast<T>(count);
    minus = minus / static_cast<T>(count);
    const double toward = plus >= minus ? 1.0 : -1.0;
    NdArray<std::complex<double>> d(Shape{s.bins, M});
    for (Index k = 0; k < s.bins; ++k) {
        d(k, o) = 1.0;
        d(k, g) = mode == "front" ? toward : -toward;
    }
    return d;
}

#define KVR_CAPSULE_ROLES(T, P)                                                                       \
    template std::vector<double> channel_consensus(const Spectrum<T>&, const BinGrid<P>&, long long); \
    template int pick_reference_channel(const Spectrum<T>&, const BinGrid<P>&, long long,             \
                                        const std::optional<std::vector<double>>&, bool);
KVR_CAPSULE_ROLES(float, float)
KVR_CAPSULE_ROLES(float, double)
KVR_CAPSULE_ROLES(double, float)
KVR_CAPSULE_ROLES(double, double)
#undef KVR_CAPSULE_ROLES
template std::optional<std::vector<bool>> lobe_frames(const Spectrum<float>&, long long, long long, const std::string&,
                                                      double);
template std::optional<std::vector<bool>> lobe_frames(const Spectrum<double>&, long long, long long, const std::string&,
                                                      double);
template std::optional<NdArray<std::complex<double>>> fixed_steering(const Spectrum<float>&, long long, long long,
                                                                     const std::string&);
template std::optional<NdArray<std::complex<double>>> fixed_steering(const Spectrum<double>&, long long, long long,
                                                                     const std::string&);

}  // namespace kvr::calibrator
