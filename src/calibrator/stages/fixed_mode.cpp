// The fixed mode: capsule roles, lobe scores, the fixed-mode calibration, the front mask and the matching EQ.
#include <algorithm>
#include <cmath>

#include "calibrator/stages/array_measurement_internal.h"
#include "calibrator/stages/stft_internal.h"
#include "calibrator/stages/fixed_mode.h"
#include "calibrator/stages/omni_score.h"

namespace kvr::calibrator {

namespace {

constexpr double kGuard = 1e-20;

double bin_hz(Index k, long long sr, long long nfft) {
    return static_cast<double>(k) * static_cast<double>(sr) / static_cast<double>(nfft);
}

void check_capsule(int index, Index M, const char* what) {
    if (index < 0 || index >= M) throw InvalidValueError(std::string(what) + " must lie in 0 ... M-1");
}

// Mean power per bin and capsule over the frames, (F, M) flattened bin-major.
template <class T>
std::vector<double> mean_power(const Spectrum<T>& X, const std::vector<Index>& frames) {
    const Index F = X.dim(0), M = X.dim(2);
    std::vector<double> p(static_cast<std::size_t>(F * M), 0.0);
    const double n = static_cast<double>(std::max<std::size_t>(frames.size(), 1));
    for (Index f = 0; f < F; ++f) {
        for (Index t : frames) {
            for (Index m = 0; m < M; ++m)
                p[static_cast<std::size_t>(f * M + m)] += std::norm(std::complex<double>(X(f, t, m))) / n;
        }
    }
    return p;
}

// The centred moving average of `width` bins with the ends held.
std::vector<double> smoothed(const std::vector<double>& r, int width) {
    const Index F = static_cast<Index>(r.size()), half = width / 2;
    std::vector<double> out(r.size(), 0.0);
    for (Index k = 0; k < F; ++k) {
        double sum = 0.0;
        for (Index j = k - half; j < k - half + width; ++j)
            sum += r[static_cast<std::size_t>(std::clamp<Index>(j, 0, F - 1))];
        out[static_cast<std::size_t>(k)] = sum / width;
    }
    return out;
}

NdArray<std::complex<double>> stacked(const std::vector<Eigen::MatrixXcd>& phi, double load) {
    const Index F = static_cast<Index>(phi.size()), M = F > 0 ? phi[0].rows() : 0;
    NdArray<std::complex<double>> out({F, M, M});
    for (Index f = 0; f < F; ++f) {
        const auto& p = phi[static_cast<std::size_t>(f)];
        const double tr = p.trace().real() / static_cast<double>(M);
        out.bin(f) = p + Eigen::MatrixXcd::Identity(M, M) * (load * tr + kGuard);
    }
    return out;
}

}  // namespace

template <class T>
std::pair<int, std::vector<int>> capsule_roles(const Spectrum<T>& X, long long sr, long long nfft,
                                               std::optional<int> omni_hint) {
    const std::vector<double> score = omni_score(X, sr, nfft);
    const Index M = static_cast<Index>(score.size());
    if (omni_hint) check_capsule(*omni_hint, M, "omni_hint");
    const int omni =
        omni_hint ? *omni_hint : static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
    std::vector<int> grads;
    for (Index m = 0; m < M; ++m) {
        if (m != omni && score[static_cast<std::size_t>(m)] <= -3.0) grads.push_back(static_cast<int>(m));
    }
    return {omni, grads};
}

template <class T>
NdArray<double> lobe_scores(const Spectrum<T>& X, long long sr, long long nfft, int omni, const std::vector<int>& grads,
                            double sign) {
    const Index F = X.dim(0), T_ = X.dim(1), M = X.dim(2), G = static_cast<Index>(grads.size());
    check_capsule(omni, M, "omni");
    for (int g : grads) check_capsule(g, M, "a directional capsule");
    std::vector<Index> band;
    for (Index k = 0; k < F; ++k) {
        const double hz = bin_hz(k, sr, nfft);
        if (hz > 300.0 && hz < 3000.0) band.push_back(k);
    }
    const double nb = static_cast<double>(band.size());
    NdArray<double> L({T_, G});
    for (Index j = 0; j < G; ++j) {
        for (Index t = 0; t < T_; ++t) {
            double num = 0.0, den = 0.0;
            for (Index k : band) {
                const std::complex<double> w(X(k, t, omni)), g(X(k, t, grads[static_cast<std::size_t>(j)]));
                num += (w * std::conj(g)).real();
                den += std::abs(w) * std::abs(g);
            }
            L(t, j) = sign * (num / nb) / (den / nb + kGuard);
        }
    }
    return L;
}

template <class T>
std::optional<FixedCalibration> fixed_calibration(const Spectrum<T>& X, long long sr, long long hop, long long nfft,
                                                  int ref, double sign, std::optional<int> omni_hint, double margin,
                                                  double diag_load, const std::optional<std::vector<bool>>& drop,
                                                  int smooth_bins) {
    const Index F = X.dim(0), M = X.dim(2);
    check_capsule(ref, M, "ref");
    if (smooth_bins < 1) throw InvalidValueError("smooth_bins must be at least 1");
    const auto roles = capsule_roles(X, sr, nfft, omni_hint);
    const int omni = roles.first;
    const std::vector<int>& grads = roles.second;
    if (grads.empty()) return std::nullopt;
    auto [speech, noise] = find_segments(X, sr, hop);
    if (drop) {
        auto speech2 = frames_not_dropped_(speech, *drop), noise2 = frames_not_dropped_(noise, *drop);
        if (speech2.size() >= 32 && noise2.size() >= 16) {
            speech = std::move(speech2);
            noise = std::move(noise2);
        }
    }
    if (noise.size() < 16 || speech.empty()) return std::nullopt;
    const NdArray<double> L = lobe_scores(X, sr, nfft, omni, grads, sign);
    std::vector<Index> front, off;
    for (Index t : speech) {
        bool all_front = true, any_off = false;
        for (Index j = 0; j < L.dim(1); ++j) {
            all_front = all_front && L(t, j) > margin;
            any_off = any_off || L(t, j) < -margin;
        }
        if (all_front) front.push_back(t);
        if (any_off) off.push_back(t);
    }
    const auto p_sp = mean_power(X, front.size() >= 16 ? front : speech);
    const auto p_n = mean_power(X, noise);
    std::vector<double> clean(p_sp.size());
    for (std::size_t i = 0; i < clean.size(); ++i) clean[i] = std::max(p_sp[i] - p_n[i], 0.1 * p_sp[i]);
    const auto magnitude = [&](Index m) {
        std::vector<double> r(static_cast<std::size_t>(F));
        for (Index f = 0; f < F; ++f) {
            r[static_cast<std::size_t>(f)] = std::sqrt(clean[static_cast<std::size_t>(f * M + m)] /
                                                       (clean[static_cast<std::size_t>(f * M + omni)] + kGuard));
        }
        return r;
    };
    FixedCalibration c;
    c.d = NdArray<std::complex<double>>({F, M});
    for (Index m = 0; m < M; ++m) {
        const bool directional = std::find(grads.begin(), grads.end(), m) != grads.end();
        if (m == omni) {
            for (Index f = 0; f < F; ++f) c.d(f, m) = 1.0;
            continue;
        }
        const auto r = directional ? smoothed(magnitude(m), smooth_bins) : magnitude(m);
        for (Index f = 0; f < F; ++f) {
            c.d(f, m) = (directional ? sign : 1.0) * std::clamp(r[static_cast<std::size_t>(f)], 0.05, 4.0);
        }
    }
    if (ref != omni) {
        for (Index f = 0; f < F; ++f) {
            const std::complex<double> div = c.d(f, ref) + kGuard;
            for (Index m = 0; m < M; ++m) c.d(f, m) /= div;
        }
    }
    std::vector<Index> noise_set = noise;
    noise_set.insert(noise_set.end(), off.begin(), off.end());
    std::sort(noise_set.begin(), noise_set.end());
    noise_set.erase(std::unique(noise_set.begin(), noise_set.end()), noise_set.end());
    c.Phi_nn = stacked(frame_covariances_(X, noise_set), diag_load);
    c.Phi_nb = stacked(frame_covariances_(X, noise), 0.001);
    c.noise_psd.resize(static_cast<std::size_t>(F));
    for (Index f = 0; f < F; ++f) c.noise_psd[static_cast<std::size_t>(f)] = (*c.Phi_nb)(f, ref, ref).real();
    c.ref = ref;
    c.n_speech_frames = static_cast<Index>(front.size());
    c.n_noise_frames = static_cast<Index>(noise.size());
    c.coherent.assign(static_cast<std::size_t>(F), 1.0);
    c.noise_frames = noise;
    c.omni = omni;
    c.grads = grads;
    c.sign = sign;
    c.front_frames = front;
    return c;
}

template <class T>
NdArray<double> front_mask(const Spectrum<T>& X, long long sr, long long nfft, long long hop,
                           const FixedCalibration& fc, double floor_db, double smooth_t, double max_hz) {
    const Index F = X.dim(0), T_ = X.dim(1), M = X.dim(2);
    if (fc.grads.empty()) throw InvalidValueError("a front mask needs at least one directional capsule");
    check_capsule(fc.omni, M, "omni");
    for (int g : fc.grads) check_capsule(g, M, "a directional capsule");
    NdArray<double> m({F, T_});
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T_; ++t) {
            const std::complex<double> w(X(f, t, fc.omni));
            double worst = 0.0;
            for (std::size_t j = 0; j < fc.grads.size(); ++j) {
                const std::complex<double> g(X(f, t, fc.grads[j]));
                const double cue = fc.sign * (w * std::conj(g)).real() / (std::abs(w) * std::abs(g) + kGuard);
                worst = j == 0 ? cue : std::min(worst, cue);
            }
            m(f, t) = 1.0 / (1.0 + std::exp(-(worst + 0.1) / 0.08));
        }
    }
    if (smooth_t > 0.0) {
        if (auto s = smooth_t_(m, tc_to_alpha_(smooth_t, hop, sr))) m = std::move(*s);
    }
    std::vector<Index> hi, mid;
    for (Index k = 0; k < F; ++k) {
        const double hz = bin_hz(k, sr, nfft);
        if (hz > max_hz) hi.push_back(k);
        if (hz > 1000.0 && hz < 4000.0) mid.push_back(k);
    }
    if (!hi.empty() && !mid.empty()) {
        for (Index t = 0; t < T_; ++t) {
            double mean = 0.0;
            for (Index k : mid) mean += m(k, t);
            mean /= static_cast<double>(mid.size());
            for (Index k : hi) m(k, t) = mean;
        }
    }
    const double floor = std::pow(10.0, floor_db / 20.0);
    for (Index i = 0; i < m.size(); ++i) m[i] = floor + (1.0 - floor) * m[i];
    return m;
}

template <class T>
std::vector<double> matching_eq(const Spectrum<T>& Xref, const Spectrum<T>& Z, const FixedCalibration& fc, long long sr,
                                long long nfft, double max_db) {
    const Index F = Xref.dim(0);
    std::vector<double> ones(static_cast<std::size_t>(F), 1.0);
    if (!fc.front_frames || fc.front_frames->size() < 16 || !fc.noise_frames || fc.noise_frames->size() < 8) {
        return ones;
    }
    const Index T_ = std::min(Xref.dim(1), Z.dim(1));
    const auto below = [T_](const std::vector<Index>& frames) {
        std::vector<Index> out;
        for (Index t : frames) {
            if (t >= 0 && t < T_) out.push_back(t);
        }
        return out;
    };
    const auto front = below(*fc.front_frames), noise = below(*fc.noise_frames);
    if (front.empty() || noise.empty()) return ones;  // a mean over no frame would make every gain NaN
    const auto power = [](const Spectrum<T>& S, Index f, const std::vector<Index>& frames) {
        double sum = 0.0;
        for (Index t : frames) sum += std::norm(std::complex<double>(S(f, t)));
        return sum / static_cast<double>(frames.size());
    };
    std::vector<double> hdb(static_cast<std::size_t>(F)), hz(static_cast<std::size_t>(F));
    for (Index f = 0; f < F; ++f) {
        const double pr = power(Xref, f, front), nr = power(Xref, f, noise);
        const double po = power(Z, f, front), no = power(Z, f, noise);
        const double h2 = std::max(pr - nr, 0.1 * pr) / (std::max(po - no, 0.1 * po) + kGuard);
        hdb[static_cast<std::size_t>(f)] = 10.0 * std::log10(h2 + kGuard);
        hz[static_cast<std::size_t>(f)] = bin_hz(f, sr, nfft);
    }
    std::vector<double> out(static_cast<std::size_t>(F), 0.0);
    double level = 0.0;
    int level_bins = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (hz[i] > 0.0) {
            double sum = 0.0;
            int n = 0;
            for (std::size_t j = 0; j < out.size(); ++j) {
                if (hz[j] >= hz[i] * 0.8908987181403393 && hz[j] <= hz[i] * 1.122462048309373) {
                    sum += hdb[j];
                    ++n;
                }
            }
            out[i] = sum / n;
        }
        if (hz[i] > 300.0 && hz[i] < 3000.0) {
            level += out[i];
            ++level_bins;
        }
    }
    if (level_bins == 0) return ones;
    level /= level_bins;
    for (double& v : out) v = std::clamp(v - level, -max_db, max_db);
    const auto first_60 = std::find_if(hz.begin(), hz.end(), [](double h) { return h >= 60.0; });
    const double low = first_60 == hz.end() ? 0.0 : out[static_cast<std::size_t>(first_60 - hz.begin())];
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (hz[i] < 60.0) out[i] = low;
    }
    std::vector<double> gain(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) gain[i] = std::pow(10.0, out[i] / 20.0);
    return gain;
}

#define KVR_FIXED_INSTANTIATE(T)                                                                                       \
    template std::pair<int, std::vector<int>> capsule_roles<T>(const Spectrum<T>&, long long, long long,               \
                                                               std::optional<int>);                                    \
    template NdArray<double> lobe_scores<T>(const Spectrum<T>&, long long, long long, int, const std::vector<int>&,    \
                                            double);                                                                   \
    template std::optional<FixedCalibration> fixed_calibration<T>(const Spectrum<T>&, long long, long long, long long, \
                                                                  int, double, std::optional<int>, double, double,     \
                                                                  const std::optional<std::vector<bool>>&, int);       \
    template NdArray<double> front_mask<T>(const Spectrum<T>&, long long, long long, long long,                        \
                                           const FixedCalibration&, double, double, double);                           \
    template std::vector<double> matching_eq<T>(const Spectrum<T>&, const Spectrum<T>&, const FixedCalibration&,       \
                                                long long, long long, double);
KVR_FIXED_INSTANTIATE(float)
KVR_FIXED_INSTANTIATE(double)
#undef KVR_FIXED_INSTANTIATE

}  // namespace kvr::calibrator
