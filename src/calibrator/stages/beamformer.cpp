// Per-bin linear algebra of the beamformer weights. Each bin's M x M work runs on Eigen matrices whose storage
// is fixed at eight channels (dynamic size within it), so no bin allocates; larger arrays take the fully
// dynamic path. Factorisations run through linalg.h, which raises LinAlgError for the whole call.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "calibrator/stages/beamformer.h"
#include "calibrator/stages/beamformer_internal.h"

namespace kvr::calibrator {
namespace {

using Cd = std::complex<double>;
constexpr int kStackChannels = 8;

template <class W, int MaxM>
using Mat = Eigen::Matrix<W, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, MaxM, MaxM>;
template <class W, int MaxM>
using Vec = Eigen::Matrix<W, Eigen::Dynamic, 1, Eigen::ColMajor, MaxM, 1>;

// Calls body with the per-bin storage bound: eight channels on the stack, or dynamic beyond that.
template <class Body>
decltype(auto) with_bin_storage(Index channels, Body&& body) {
    if (channels <= kStackChannels) return body(std::integral_constant<int, kStackChannels>{});
    return body(std::integral_constant<int, Eigen::Dynamic>{});
}

struct StackShape {
    Index bins, channels;
};

template <class S>
StackShape stack_shape(const NdArray<S>& phi, const std::string& what) {
    if (phi.ndim() != 3 || phi.dim(1) != phi.dim(2)) {
        throw InvalidValueError(what + " must be a covariance stack shaped (bins, channels, channels)");
    }
    return {phi.dim(0), phi.dim(1)};
}

template <class A, class B>
StackShape pair_shape(const NdArray<A>& Phi_x, const NdArray<B>& Phi_n, int ref) {
    const StackShape s = stack_shape(Phi_n, "the noise covariance");
    if (Phi_x.shape() != Phi_n.shape()) {
        throw InvalidValueError("the speech-plus-noise and noise covariances must have one shape");
    }
    if (ref < 0 || ref >= s.channels) {
        throw InvalidValueError("reference channel " + std::to_string(ref) + " is not one of the " +
                                std::to_string(s.channels) + " channels");
    }
    return s;
}

template <class W, int MaxM, class S>
Mat<W, MaxM> read_matrix(const NdArray<S>& phi, Index f, Index M) {
    Mat<W, MaxM> m(M, M);
    const S* bin = phi.data() + f * M * M;
    for (Index i = 0; i < M; ++i) {
        for (Index k = 0; k < M; ++k) m(i, k) = static_cast<W>(bin[i * M + k]);
    }
    return m;
}

template <class W, int MaxM, class S>
Vec<W, MaxM> read_vector(const NdArray<S>& d, Index f, Index M) {
    Vec<W, MaxM> v(M);
    for (Index i = 0; i < M; ++i) v(i) = static_cast<W>(d[f * M + i]);
    return v;
}

template <class W, int MaxM>
void write_vector(NdArray<W>& out, Index f, const Vec<W, MaxM>& v) {
    for (Index i = 0; i < v.rows(); ++i) out[f * v.rows() + i] = v(i);
}

// The inverse of a lower-triangular matrix with a non-zero diagonal, by forward substitution per column.
template <int MaxM>
Mat<Cd, MaxM> lower_inverse(const Mat<Cd, MaxM>& l) {
    const Index M = l.rows();
    Mat<Cd, MaxM> inv = Mat<Cd, MaxM>::Zero(M, M);
    for (Index j = 0; j < M; ++j) {
        for (Index i = j; i < M; ++i) {
            Cd s = i == j ? Cd(1.0) : Cd(0.0);
            for (Index k = j; k < i; ++k) s -= l(i, k) * inv(k, j);
            inv(i, j) = s / l(i, i);
        }
    }
    return inv;
}

// Steps shared by the RTF and the GEV weights: Linv = L^-1 of the lower Cholesky factor of Phi_n, and the unit
// eigenvector v of the largest eigenvalue of the whitened, Hermitised Linv*Phi_x*Linv^H. The factorisation,
// inverse and eigen-decomposition run in double and are rounded to W.
template <class W, int MaxM>
struct Whitened {
    Mat<W, MaxM> linv;
    Vec<W, MaxM> principal;
};

template <class W, int MaxM>
Whitened<W, MaxM> whitened_principal(const Mat<W, MaxM>& phi_x, const Mat<W, MaxM>& phi_n) {
    using R = real_of_t<W>;
    const Mat<Cd, MaxM> l = cholesky(phi_n.template cast<Cd>()).template cast<W>().template cast<Cd>();
    const Mat<W, MaxM> linv = lower_inverse<MaxM>(l).template cast<W>();
    const Mat<W, MaxM> left = linv.lazyProduct(phi_x);
    const Mat<W, MaxM> whitened = left.lazyProduct(linv.adjoint());
    const Mat<W, MaxM> adjoint = whitened.adjoint();
    const Mat<W, MaxM> hermitian = R(0.5) * (whitened + adjoint);
    const auto decomposition = eigh(hermitian.template cast<Cd>());
    const Index M = phi_x.rows();
    return {linv, decomposition.second.col(M - 1).template cast<W>()};
}

// Sum over m of conj(a[m])*b[m], in order.
template <class W, int MaxM>
W inner(const Vec<W, MaxM>& a, const Vec<W, MaxM>& b) {
    W sum(0);
    for (Index m = 0; m < a.rows(); ++m) sum += std::conj(a(m)) * b(m);
    return sum;
}

// For every bin the principal generalised eigenvector u = Linv^H v of (Phi_x, Phi_n) and q = Phi_n u;
// finish(u, q) gives the bin's result vector.
template <class A, class B, class Finish>
NdArray<CommonComplex<A, B>> over_generalised_eigenvectors(const NdArray<A>& Phi_x, const NdArray<B>& Phi_n, int ref,
                                                           Finish finish) {
    using W = CommonComplex<A, B>;
    const StackShape s = pair_shape(Phi_x, Phi_n, ref);
    NdArray<W> out(Shape{s.bins, s.channels});
    with_bin_storage(s.channels, [&](auto max_m) {
        constexpr int MaxM = decltype(max_m)::value;
        for (Index f = 0; f < s.bins; ++f) {
            const Mat<W, MaxM> phi_x = read_matrix<W, MaxM>(Phi_x, f, s.channels);
            const Mat<W, MaxM> phi_n = read_matrix<W, MaxM>(Phi_n, f, s.channels);
            const Whitened<W, MaxM> whitened = whitened_principal<W, MaxM>(phi_x, phi_n);
            const Vec<W, MaxM> u = whitened.linv.adjoint().lazyProduct(whitened.principal);
            const Vec<W, MaxM> q = phi_n.lazyProduct(u);
            write_vector(out, f, Vec<W, MaxM>(finish(u, q)));
        }
    });
    return out;
}

}  // namespace

template <class S>
NdArray<std::complex<double>> loaded_(const NdArray<S>& Phi, double rel) {
    using R = real_of_t<S>;
    const StackShape s = stack_shape(Phi, "the covariance to load");
    const Index M = s.channels;
    NdArray<Cd> out(Phi.shape());
    for (Index f = 0; f < s.bins; ++f) {
        const S* bin = Phi.data() + f * M * M;
        S trace(0);
        for (Index i = 0; i < M; ++i) trace += bin[i * M + i];
        const R mean_power = trace.real() / static_cast<R>(M);
        const R amount = static_cast<R>(rel) * mean_power + static_cast<R>(1e-12);
        for (Index i = 0; i < M; ++i) {
            for (Index k = 0; k < M; ++k) {
                // The scaled identity is added element by element: off the diagonal it adds 0.0.
                const double add = i == k ? static_cast<double>(amount) : 0.0;
                out[(f * M + i) * M + k] = static_cast<Cd>(bin[i * M + k]) + add;
            }
        }
    }
    return out;
}

template <class A, class B>
NdArray<CommonComplex<A, B>> rtf_from_cov_(const NdArray<A>& Phi_x, const NdArray<B>& Phi_n, int ref) {
    using R = common_real_t<A, B>;
    // d = Phi_n u, divided by its entry at ref plus the guard.
    return over_generalised_eigenvectors(Phi_x, Phi_n, ref, [ref](const auto&, const auto& q) {
        using V = std::decay_t<decltype(q)>;
        return V(q / (q(ref) + static_cast<R>(1e-12)));
    });
}

template <class A, class B>
NdArray<CommonComplex<A, B>> mvdr_weights(const NdArray<A>& Phi_n, const NdArray<B>& d) {
    using W = CommonComplex<A, B>;
    using R = real_of_t<W>;
    const StackShape s = stack_shape(Phi_n, "the noise covariance");
    if (d.shape() != Shape{s.bins, s.channels}) {
        throw InvalidValueError("the steering must be shaped (bins, channels) like the noise covariance");
    }
    NdArray<W> out(Shape{s.bins, s.channels});
    with_bin_storage(s.channels, [&](auto max_m) {
        constexpr int MaxM = decltype(max_m)::value;
        for (Index f = 0; f < s.bins; ++f) {
            const Mat<W, MaxM> phi_n = read_matrix<W, MaxM>(Phi_n, f, s.channels);
            const Vec<W, MaxM> steer = read_vector<W, MaxM>(d, f, s.channels);
            const Vec<W, MaxM> p = lu_solve(phi_n.template cast<Cd>(), steer.template cast<Cd>()).template cast<W>();
            const R delta = inner(steer, p).real();
            const Vec<W, MaxM> w = p / (delta + static_cast<R>(1e-12));
            write_vector(out, f, w);
        }
    });
    return out;
}

template <class A, class B>
NdArray<CommonComplex<A, B>> gev_weights(const NdArray<A>& Phi_x, const NdArray<B>& Phi_n, int ref) {
    using W = CommonComplex<A, B>;
    using R = real_of_t<W>;
    const R channels = static_cast<R>(Phi_n.ndim() == 3 ? Phi_n.dim(1) : 0);
    // w = u scaled by the blind analytic normalisation (q = Phi_n w), then turned real at ref.
    return over_generalised_eigenvectors(Phi_x, Phi_n, ref, [ref, channels](const auto& u, const auto& q) {
        using V = std::decay_t<decltype(u)>;
        const R num = std::sqrt(std::abs(inner(q, q)) / channels);
        const R den = std::abs(inner(u, q)) + static_cast<R>(1e-12);
        const V w = u * (num / den);
        const R phase = std::arg(w(ref));
        return V(w * W(std::cos(phase), -std::sin(phase)));
    });
}

template <class S>
NdArray<std::complex<double>> blocking_matrix(const NdArray<S>& d) {
    using R = real_of_t<S>;
    if (d.ndim() != 2) throw InvalidValueError("the steering must be shaped (bins, channels)");
    const Index bins = d.dim(0), M = d.dim(1);
    if (M < 2) return NdArray<Cd>(Shape{bins, M, 0});
    NdArray<Cd> out(Shape{bins, M, M - 1});
    std::vector<S> v(static_cast<std::size_t>(M));  // one scratch vector for every bin
    auto norm = [&] {
        R sum(0);
        for (const S& x : v) sum += x.real() * x.real() + x.imag() * x.imag();
        return std::sqrt(sum);
    };
    for (Index f = 0; f < bins; ++f) {
        for (Index m = 0; m < M; ++m) v[m] = d[f * M + m];
        const R length = norm() + static_cast<R>(1e-12);
        for (S& x : v) x = x / length;
        const R phase = std::arg(v[0]);
        const S turn(std::cos(phase), -std::sin(phase));
        for (S& x : v) x = x * turn;
        v[0] -= R(1);  // u - e_0
        const R n = norm();
        const bool small = n < static_cast<R>(1e-9);
        const R divisor = std::max(n, static_cast<R>(1e-12));
        for (S& x : v) x = small ? S(0) : x / divisor;
        // B[i, k] = conj(H[k+1, i]) with H = I - 2*v*v^H (the doubled outer product in d's precision), or I.
        for (Index i = 0; i < M; ++i) {
            for (Index k = 0; k < M - 1; ++k) {
                const double identity = i == k + 1 ? 1.0 : 0.0;
                const Cd h = small ? Cd(identity) : identity - static_cast<Cd>(R(2) * (v[k + 1] * std::conj(v[i])));
                out[(f * M + i) * (M - 1) + k] = std::conj(h);
            }
        }
    }
    return out;
}

#define KVR_BEAMFORMER_PAIR(A, B)                                                                   \
    template NdArray<CommonComplex<A, B>> rtf_from_cov_(const NdArray<A>&, const NdArray<B>&, int); \
    template NdArray<CommonComplex<A, B>> mvdr_weights(const NdArray<A>&, const NdArray<B>&);       \
    template NdArray<CommonComplex<A, B>> gev_weights(const NdArray<A>&, const NdArray<B>&, int);
using Cf = std::complex<float>;
KVR_BEAMFORMER_PAIR(Cf, Cf)
KVR_BEAMFORMER_PAIR(Cf, Cd)
KVR_BEAMFORMER_PAIR(Cd, Cf)
KVR_BEAMFORMER_PAIR(Cd, Cd)
#undef KVR_BEAMFORMER_PAIR
template NdArray<Cd> loaded_(const NdArray<Cf>&, double);
template NdArray<Cd> loaded_(const NdArray<Cd>&, double);
template NdArray<Cd> blocking_matrix(const NdArray<Cf>&);
template NdArray<Cd> blocking_matrix(const NdArray<Cd>&);

}  // namespace kvr::calibrator
