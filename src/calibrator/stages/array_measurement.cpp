// Array measurement from a take's own recording: span-to-frame conversion, segment and blind calibration,
// segment finding and the MVDR weights of a calibration.
#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>

#include "calibrator/stages/array_measurement.h"
#include "calibrator/base/linalg.h"
#include "calibrator/base/stats.h"
#include "calibrator/stages/array_measurement_internal.h"

namespace kvr::calibrator {

std::vector<Index> frames_in_(std::pair<double, double> span, double sr, double hop, Index n_frames, double guard_s) {
    const double a_frames = ((span.first + guard_s) * sr) / hop;
    const double b_frames = ((span.second - guard_s) * sr) / hop;
    if (!std::isfinite(a_frames) || !std::isfinite(b_frames)) {
        throw InvalidValueError("a span must be a pair of finite times in seconds");
    }
    // Clamp in double before converting, so no value outside the integer range is ever converted.
    const Index a = static_cast<Index>(std::max(0.0, std::trunc(a_frames)));
    const Index b = static_cast<Index>(std::clamp(std::trunc(b_frames), 0.0, static_cast<double>(n_frames)));
    std::vector<Index> frames;
    for (Index t = a; t < b; ++t) frames.push_back(t);
    return frames;
}

namespace {

using Matrix = Eigen::MatrixXcd;
using Vector = Eigen::VectorXcd;
constexpr double kGuard = 1e-20;

void check_spectrum(const Shape& shape) {
    if (shape.size() != 3) throw InvalidValueError("a spectrum must have the shape (bins, frames, capsules)");
}

void check_ref(std::optional<int> ref, Index M) {
    if (ref && (*ref < 0 || *ref >= M)) throw InvalidValueError("the reference capsule must lie in 0 ... M-1");
}

// The capsule with the largest summed speech power over summed noise power; the first on ties.
int ref_by_snr(const std::vector<Matrix>& speech, const std::vector<Matrix>& noise, Index M) {
    int best = 0;
    double best_snr = -1.0;
    for (Index m = 0; m < M; ++m) {
        double ps = 0.0, pn = 0.0;
        for (std::size_t f = 0; f < speech.size(); ++f) {
            ps += speech[f](m, m).real();
            pn += noise[f](m, m).real();
        }
        const double snr = ps / (pn + kGuard);
        if (snr > best_snr) {
            best_snr = snr;
            best = static_cast<int>(m);
        }
    }
    return best;
}

double mean_diagonal(const Matrix& phi) { return phi.trace().real() / static_cast<double>(phi.rows()); }

Matrix loaded(const Matrix& phi, double load) {
    return phi + Matrix::Identity(phi.rows(), phi.cols()) * (load * mean_diagonal(phi) + kGuard);
}

Vector unit_vector(Index M, int ref) {
    Vector u = Vector::Zero(M);
    u(ref) = 1.0;
    return u;
}

// The smallest loading (geometric bisection between diag_load and 10.0, 24 steps) whose distortionless beam
// reaches the white-noise-gain target; a singular system counts as too little loading.
double wng_loading(const Matrix& pn, const Vector& d, double diag_load, double target) {
    double lo = diag_load, hi = 10.0;
    const double tr = mean_diagonal(pn);
    for (int step = 0; step < 24; ++step) {
        const double mid = std::sqrt(lo * hi);
        const Matrix a = pn + Matrix::Identity(pn.rows(), pn.cols()) * (mid * tr + kGuard);
        Vector wv;
        try {
            wv = lu_solve(a, d);
        } catch (const LinAlgError&) {
            lo = mid;
            continue;
        }
        wv /= (d.dot(wv) + kGuard);
        if (wv.squaredNorm() > target) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return hi;
}

Calibration make_record(const std::vector<Vector>& d, const std::vector<Matrix>& pn, const std::vector<double>& coh,
                        int ref) {
    const Index F = static_cast<Index>(d.size());
    const Index M = F > 0 ? d[0].size() : 0;
    Calibration c;
    c.d = NdArray<std::complex<double>>({F, M});
    c.Phi_nn = NdArray<std::complex<double>>({F, M, M});
    c.noise_psd.resize(static_cast<std::size_t>(F));
    for (Index f = 0; f < F; ++f) {
        const auto fi = static_cast<std::size_t>(f);
        for (Index m = 0; m < M; ++m) {
            c.d(f, m) = d[fi](m);
            for (Index n = 0; n < M; ++n) c.Phi_nn(f, m, n) = pn[fi](m, n);
        }
        c.noise_psd[fi] = pn[fi](ref, ref).real();
    }
    c.ref = ref;
    c.coherent = coh;
    return c;
}

// Steering and coherence of one bin from the speech-frame covariance and the loaded noise covariance: the
// principal eigenvector of the whitened speech covariance mapped back through pn, normalised to `ref`; the unit
// vector where the coherence (lambda - 1)/lambda is below 0.15. Throws LinAlgError.
std::pair<Vector, double> generalised_steering(const Matrix& phi_x, const Matrix& pn, int ref) {
    const Index M = pn.rows();
    const Matrix l = cholesky(pn);
    const Matrix li = inverse(l);
    Matrix w = li * phi_x * li.adjoint();
    w = (0.5 * (w + w.adjoint())).eval();
    const auto [ev, vecs] = eigh(w);
    const double lambda = ev(M - 1);
    Vector v = pn * (li.adjoint() * vecs.col(M - 1));
    v /= (v(ref) + kGuard);
    const double coh = std::clamp((lambda - 1.0) / (lambda + kGuard), 0.0, 1.0);
    return {coh < 0.15 ? unit_vector(M, ref) : v, coh};
}

Vector mvdr_bin(const Matrix& pn, const Vector& d) {
    const Vector q = lu_solve(pn, d);
    return q / (d.dot(q) + kGuard);
}

// The speech frames above the floor against the 99th percentile of their mean power, when at least 8 pass.
template <class T>
std::vector<Index> above_speech_floor(const Spectrum<T>& X, const std::vector<Index>& si, double floor_db) {
    const Index F = X.dim(0), M = X.dim(2);
    std::vector<double> p(si.size(), 0.0);
    for (std::size_t i = 0; i < si.size(); ++i) {
        double sum = 0.0;
        for (Index f = 0; f < F; ++f) {
            for (Index m = 0; m < M; ++m) sum += std::norm(std::complex<double>(X(f, si[i], m)));
        }
        p[i] = sum / static_cast<double>(F * M);
    }
    const double thr = std::pow(10.0, floor_db / 10.0) * percentile(std::span<const double>(p), 99.0);
    std::vector<Index> keep;
    for (std::size_t i = 0; i < si.size(); ++i) {
        if (p[i] > thr) keep.push_back(si[i]);
    }
    return keep.size() >= 8 ? keep : si;
}

}  // namespace

template <class T>
std::optional<Calibration> calibrate(const Spectrum<T>& X, long long sr, long long hop,
                                     std::pair<double, double> speech_span, std::pair<double, double> noise_span,
                                     std::optional<int> ref, double diag_load, double speech_floor_db,
                                     const std::string& steering, std::optional<double> wng_db) {
    check_spectrum(X.shape());
    const Index F = X.dim(0), T_ = X.dim(1), M = X.dim(2);
    check_ref(ref, M);
    const auto si = frames_in_(speech_span, static_cast<double>(sr), static_cast<double>(hop), T_);
    const auto ni = frames_in_(noise_span, static_cast<double>(sr), static_cast<double>(hop), T_);
    if (si.size() < 8 || ni.size() < 8) return std::nullopt;
    const auto speech = above_speech_floor(X, si, speech_floor_db);
    const auto phi_ss = frame_covariances_(X, speech);
    const auto phi_nn = frame_covariances_(X, ni);
    const int r = ref ? *ref : ref_by_snr(phi_ss, phi_nn, M);

    std::vector<Vector> d(static_cast<std::size_t>(F));
    std::vector<double> coh(static_cast<std::size_t>(F));
    std::vector<Matrix> pn(static_cast<std::size_t>(F));
    const double target = wng_db ? std::pow(10.0, -*wng_db / 10.0) : 0.0;
    for (std::size_t f = 0; f < d.size(); ++f) {
        const auto [ev, vecs] = eigh(phi_ss[f]);
        if (steering == "evec") {
            const Vector v = vecs.col(M - 1);
            d[f] = v / (v(r) + kGuard);
        } else {
            d[f] = phi_ss[f].col(r) / (phi_ss[f](r, r) + kGuard);
        }
        coh[f] = std::clamp(ev(M - 1) / (ev.sum() + kGuard), 0.0, 1.0);
        if (coh[f] < 0.35) d[f] = unit_vector(M, r);
        const double load = wng_db ? wng_loading(phi_nn[f], d[f], diag_load, target) : diag_load;
        pn[f] = loaded(phi_nn[f], load);
    }
    Calibration c = make_record(d, pn, coh, r);
    c.n_speech_frames = static_cast<Index>(speech.size());
    c.n_noise_frames = static_cast<Index>(ni.size());
    return c;
}

NdArray<std::complex<double>> mvdr_from_calibration(const Calibration& c) {
    const Index F = c.d.dim(0), M = c.d.dim(1);
    NdArray<std::complex<double>> w({F, M});
    for (Index f = 0; f < F; ++f) {
        const Vector wf = mvdr_bin(c.Phi_nn.bin(f), c.d.bin(f));
        for (Index m = 0; m < M; ++m) w(f, m) = wf(m);
    }
    return w;
}

template <class T>
std::pair<std::vector<Index>, std::vector<Index>> find_segments(const Spectrum<T>& X, long long sr, long long hop,
                                                                double min_noise_s) {
    check_spectrum(X.shape());
    const Index F = X.dim(0), T_ = X.dim(1), M = X.dim(2);
    if (T_ < 1) throw InvalidValueError("segment finding needs at least one frame");
    std::vector<double> e(static_cast<std::size_t>(T_));
    for (Index t = 0; t < T_; ++t) {
        double strongest = 0.0;
        for (Index m = 0; m < M; ++m) {
            double sum = 0.0;
            for (Index f = 0; f < F; ++f) sum += std::norm(std::complex<double>(X(f, t, m)));
            strongest = m == 0 ? sum / static_cast<double>(F) : std::max(strongest, sum / static_cast<double>(F));
        }
        e[static_cast<std::size_t>(t)] = 10.0 * std::log10(strongest + kGuard);
    }
    const double lo = percentile(std::span<const double>(e), 10.0);
    const double hi = percentile(std::span<const double>(e), 90.0);
    const double thr = lo + 0.45 * (hi - lo);
    std::vector<Index> speech, quiet;
    Index best_len = 0, best_a = -1, cur_a = -1;
    const auto close_run = [&](Index end) {
        if (end - cur_a > best_len) {
            best_len = end - cur_a;
            best_a = cur_a;
        }
        cur_a = -1;
    };
    for (Index t = 0; t < T_; ++t) {
        const bool is_speech = e[static_cast<std::size_t>(t)] > thr;
        (is_speech ? speech : quiet).push_back(t);
        if (!is_speech && cur_a < 0) cur_a = t;
        if (is_speech && cur_a >= 0) close_run(t);
    }
    if (cur_a >= 0) close_run(T_);
    const auto need = static_cast<Index>(std::trunc(min_noise_s * static_cast<double>(sr) / static_cast<double>(hop)));
    if (best_a < 0 || best_len < need) return {speech, quiet};
    const Index pad = std::max<Index>(1, best_len / 10);
    std::vector<Index> noise;
    for (Index t = best_a + pad; t < best_a + best_len - pad; ++t) noise.push_back(t);
    return {speech, noise};
}

namespace {

std::vector<Index> kept(const std::vector<Index>& frames, const std::vector<bool>& on) {
    std::vector<Index> out;
    for (Index t : frames) {
        if (t < static_cast<Index>(on.size()) && on[static_cast<std::size_t>(t)]) out.push_back(t);
    }
    return out;
}

}  // namespace

template <class T>
std::optional<Calibration> calibrate_blind(const Spectrum<T>& X, long long sr, long long hop, std::optional<int> ref,
                                           const std::optional<std::vector<bool>>& keep,
                                           const std::optional<std::vector<bool>>& drop, double diag_load) {
    check_spectrum(X.shape());
    const Index F = X.dim(0), M = X.dim(2);
    check_ref(ref, M);
    auto [si, ni] = find_segments(X, sr, hop);
    if (drop) {
        auto si2 = frames_not_dropped_(si, *drop);
        auto ni2 = frames_not_dropped_(ni, *drop);
        if (si2.size() >= 32 && ni2.size() >= 16) {
            si = std::move(si2);
            ni = std::move(ni2);
        }
    }
    if (keep) {
        auto si2 = kept(si, *keep);
        if (si2.size() >= 32) si = std::move(si2);
    }
    if (si.size() < 16 || ni.size() < 16) return std::nullopt;
    const auto phi_x = frame_covariances_(X, si);
    const auto phi_nn = frame_covariances_(X, ni);
    const int r = ref ? *ref : ref_by_snr(phi_x, phi_nn, M);
    std::vector<Vector> d(static_cast<std::size_t>(F));
    std::vector<double> coh(static_cast<std::size_t>(F));
    std::vector<Matrix> pn(static_cast<std::size_t>(F));
    for (std::size_t f = 0; f < d.size(); ++f) {
        pn[f] = loaded(phi_nn[f], diag_load);
        std::tie(d[f], coh[f]) = generalised_steering(phi_x[f], pn[f], r);
    }
    Calibration c = make_record(d, pn, coh, r);
    c.n_speech_frames = static_cast<Index>(si.size());
    c.n_noise_frames = static_cast<Index>(ni.size());
    c.noise_frames = ni;
    return c;
}

StreamingCalibration::StreamingCalibration(Index F, Index M, long long sr, long long hop, int ref, double tc_noise_s,
                                           double tc_speech_s, long long update_every, double diag_load)
    : F_(F),
      M_(M),
      ref_(ref),
      an_(std::exp(-static_cast<double>(hop) / (tc_noise_s * static_cast<double>(sr)))),
      as_(std::exp(-static_cast<double>(hop) / (tc_speech_s * static_cast<double>(sr)))),
      update_every_(update_every),
      diag_load_(diag_load) {
    if (F < 1 || M < 1) throw InvalidValueError("a streaming calibration needs at least one bin and one capsule");
    check_ref(ref, M);
    if (update_every < 1) throw InvalidValueError("update_every must be at least 1");
    Phi_nn_ = NdArray<std::complex<double>>({F, M, M});
    Phi_x_ = NdArray<std::complex<double>>({F, M, M});
    w_ = NdArray<std::complex<double>>({F, M});
    for (Index f = 0; f < F; ++f) {
        for (Index m = 0; m < M; ++m) {
            Phi_nn_(f, m, m) = 1e-6;
            Phi_x_(f, m, m) = 1.01e-6;
        }
        w_(f, ref) = 1.0;
    }
}

const NdArray<std::complex<double>>& StreamingCalibration::push(const NdArray<std::complex<double>>& Xf, bool frozen) {
    if (frozen) return w_;
    if (Xf.shape() != Shape{F_, M_}) throw InvalidValueError("a pushed frame must have the shape (F, M)");
    double p = 0.0;
    for (Index i = 0; i < Xf.size(); ++i) p += std::norm(Xf[i]);
    p /= static_cast<double>(F_ * M_);
    const bool speech = is_speech_(p);
    NdArray<std::complex<double>>& phi = speech ? Phi_x_ : Phi_nn_;
    const double a = speech ? as_ : an_;
    for (Index f = 0; f < F_; ++f) {
        const Vector x = Xf.bin(f);
        phi.bin(f) = a * phi.bin(f) + (1.0 - a) * (x * x.adjoint());
    }
    ++(speech ? n_speech_ : n_noise_);
    ++k_;
    if (k_ % update_every_ == 0 && n_noise_ > 20 && n_speech_ > 20) refresh_();
    return w_;
}

bool StreamingCalibration::is_speech_(double frame_power) {
    const double level = 10.0 * std::log10(frame_power + kGuard);
    lvl_hist_.push_back(level);
    if (lvl_hist_.size() > 4000) lvl_hist_.erase(lvl_hist_.begin());
    if (lvl_hist_.size() < 40) return false;
    const double lo = percentile(std::span<const double>(lvl_hist_), 10.0);
    const double hi = percentile(std::span<const double>(lvl_hist_), 90.0);
    return level > lo + 0.45 * (hi - lo);
}

void StreamingCalibration::refresh_() {
    NdArray<std::complex<double>> w({F_, M_});
    try {
        for (Index f = 0; f < F_; ++f) {
            const Matrix pn = loaded(Phi_nn_.bin(f), diag_load_);
            const Vector wf = mvdr_bin(pn, generalised_steering(Phi_x_.bin(f), pn, ref_).first);
            for (Index m = 0; m < M_; ++m) w(f, m) = wf(m);
        }
    } catch (const LinAlgError&) {
        return;  // the weights in force stay
    }
    w_ = std::move(w);
}

#define KVR_CALIB_INSTANTIATE(T)                                                                               \
    template std::optional<Calibration> calibrate<T>(                                                          \
        const Spectrum<T>&, long long, long long, std::pair<double, double>, std::pair<double, double>,        \
        std::optional<int>, double, double, const std::string&, std::optional<double>);                        \
    template std::pair<std::vector<Index>, std::vector<Index>> find_segments<T>(const Spectrum<T>&, long long, \
                                                                                long long, double);            \
    template std::optional<Calibration> calibrate_blind<T>(                                                    \
        const Spectrum<T>&, long long, long long, std::optional<int>, const std::optional<std::vector<bool>>&, \
        const std::optional<std::vector<bool>>&, double);
KVR_CALIB_INSTANTIATE(float)
KVR_CALIB_INSTANTIATE(double)
#undef KVR_CALIB_INSTANTIATE

}  // namespace kvr::calibrator
