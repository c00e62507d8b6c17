// Multi-frame MVDR: per-bin L x L statistics as Eigen products over the chosen frames, solved by LU.
#include <cmath>
#include <span>
#include <vector>

#include "calibrator/base/linalg.h"
#include "calibrator/base/stats.h"
#include "calibrator/stages/array_measurement_internal.h"
#include "calibrator/stages/mfmvdr_internal.h"

namespace kvr::calibrator {
namespace {

using Cd = std::complex<double>;
using MatCd = Eigen::Matrix<Cd, Eigen::Dynamic, Eigen::Dynamic>;
using VecCd = Eigen::Matrix<Cd, Eigen::Dynamic, 1>;

constexpr std::size_t kMinSpanFrames = 16;

// Mean over the chosen frames of s s^H (rows of the bin's (T, L) stack).
MatCd frame_covariance(const Spectrum<double>::ConstBinMatrix& bin, const std::vector<Index>& frames) {
    MatCd chosen(static_cast<Index>(frames.size()), bin.cols());
    for (std::size_t r = 0; r < frames.size(); ++r) chosen.row(static_cast<Index>(r)) = bin.row(frames[r]);
    MatCd R = chosen.transpose() * chosen.conjugate();
    return R / static_cast<double>(frames.size());
}

}  // namespace

template <class T>
std::vector<Index> louder_half_(const Spectrum<T>& Y, const std::vector<Index>& frames) {
    if (frames.empty()) return {};
    const Index F = Y.dim(0), T_ = Y.dim(1);
    std::vector<T> power;
    for (Index t : frames) {
        T sum = 0;
        for (Index f = 0; f < F; ++f) {
            const std::complex<T> v = Y[f * T_ + t];
            sum += v.real() * v.real() + v.imag() * v.imag();
        }
        power.push_back(sum / static_cast<T>(F));
    }
    const double mid = median(std::span<const T>(power));
    std::vector<Index> kept;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (static_cast<double>(power[i]) > mid) kept.push_back(frames[i]);
    }
    return kept;
}

template <class T>
Spectrum<double> stack_(const Spectrum<T>& Y, int L, int lookahead) {
    if (Y.ndim() != 2) throw InvalidValueError("the beam spectrum must have two axes (bins, frames)");
    if (L < 0) throw InvalidValueError("the number of stacked frames must not be negative");
    const Index F = Y.dim(0), T_ = Y.dim(1);
    Spectrum<double> S(Shape{F, T_, L});
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T_; ++t) {
            for (int k = 0; k < L; ++k) {
                const Index src = t + lookahead - k;
                if (src >= 0 && src < T_) S(f, t, k) = Cd(Y(f, src));
            }
        }
    }
    return S;
}

NdArray<Cd> mf_mvdr_filters_(const Spectrum<double>& S, const std::vector<Index>& speech_frames,
                             const std::vector<Index>& noise_frames, int lookahead, double diag_load,
                             double min_gain_db) {
    const Index F = S.dim(0), L = S.dim(2), c = lookahead;
    const double limit = std::pow(10.0, -min_gain_db / 10.0);
    NdArray<Cd> W(Shape{F, L});
    for (Index f = 0; f < F; ++f) {
        const Spectrum<double>::ConstBinMatrix view = S.bin(f);  // (T, L)
        const MatCd Rs = frame_covariance(view, speech_frames);
        MatCd Rn = frame_covariance(view, noise_frames);
        VecCd gamma(L);
        for (Index i = 0; i < L; ++i) gamma(i) = Rs(i, c) / (Rs(c, c) + 1e-20);
        double trace = 0.0;
        for (Index i = 0; i < L; ++i) trace += Rn(i, i).real();
        const double load = diag_load * (trace / static_cast<double>(L)) + 1e-20;
        for (Index i = 0; i < L; ++i) Rn(i, i) += load;
        const VecCd r = lu_solve(Rn, gamma);
        Cd den = 0.0;
        for (Index i = 0; i < L; ++i) den += std::conj(gamma(i)) * r(i);
        VecCd w = r / (den + 1e-20);
        double g = 0.0;
        for (Index i = 0; i < L; ++i) g += (std::conj(w(i)) * w(i)).real();
        if (g > limit) {
            w.setZero();
            w(c) = 1.0;
        }
        for (Index i = 0; i < L; ++i) W(f, i) = w(i);
    }
    return W;
}

template <class T>
std::optional<Spectrum<double>> mf_mvdr(const Spectrum<T>& Y, double sr, double hop,
                                        std::pair<double, double> speech_span, std::pair<double, double> noise_span,
                                        int L, int lookahead, double diag_load, double min_gain_db) {
    if (Y.ndim() != 2) throw InvalidValueError("the beam spectrum must have two axes (bins, frames)");
    if (L < 1 || lookahead < 0 || lookahead >= L) {
        throw InvalidValueError("the look-ahead must select one of the L stacked frames");
    }
    const Index F = Y.dim(0), T_ = Y.dim(1);
    const Spectrum<double> S = stack_(Y, L, lookahead);
    const std::vector<Index> si = frames_in_(speech_span, sr, hop, T_);
    const std::vector<Index> ni = frames_in_(noise_span, sr, hop, T_);
    if (si.size() < kMinSpanFrames || ni.size() < kMinSpanFrames) return std::nullopt;
    const std::vector<Index> speech = louder_half_(Y, si);
    if (speech.empty()) return std::nullopt;
    const NdArray<Cd> W = mf_mvdr_filters_(S, speech, ni, lookahead, diag_load, min_gain_db);
    Spectrum<double> Z(Shape{F, T_});
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T_; ++t) {
            Cd sum = 0.0;
            for (Index i = 0; i < L; ++i) sum += std::conj(W(f, i)) * S(f, t, i);
            Z(f, t) = sum;
        }
    }
    return Z;
}

template std::vector<Index> louder_half_(const Spectrum<float>&, const std::vector<Index>&);
template std::vector<Index> louder_half_(const Spectrum<double>&, const std::vector<Index>&);
template Spectrum<double> stack_(const Spectrum<float>&, int, int);
template Spectrum<double> stack_(const Spectrum<double>&, int, int);
template std::optional<Spectrum<double>> mf_mvdr(const Spectrum<float>&, double, double, std::pair<double, double>,
                                                 std::pair<double, double>, int, int, double, double);
template std::optional<Spectrum<double>> mf_mvdr(const Spectrum<double>&, double, double, std::pair<double, double>,
                                                 std::pair<double, double>, int, int, double, double);

}  // namespace kvr::calibrator
