#pragma once
// Per-bin beamformer weights of the UBF enhancer (part of the module "core"): MVDR weights toward a steering
// vector, maximum-SNR (GEV) weights with blind analytic normalisation, and the Householder blocking matrix of
// a steering vector. Shapes: covariance stacks (F, M, M), one Hermitian matrix per bin; steering and weight
// vectors (F, M); weights are applied conjugated, y = w^H x per bin, so w^H d = 1 is distortionless toward d.
//
// Precision: the weights come in the common precision of the array inputs (complex float only when both are
// single precision); with single-precision inputs the factorisations, eigen-decomposition and solves run in
// double precision and are rounded to single precision, the products and divisions in single precision.
// Per-bin work of up to eight channels stays on the stack (no heap allocation per bin); larger arrays work too.
//
// Failures: a bin whose noise covariance cannot be factorised fails the whole call with LinAlgError; no partial
// result is returned and no NaN weight stands in for a failed bin. Shape mismatches throw InvalidValueError.
// Pure functions: no state, no locks; any thread may call them, concurrently on distinct data. Inputs are never
// modified.
#include <complex>

#include "calibrator/base/linalg.h"
#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

template <class A, class B>
using CommonComplex = std::complex<common_real_t<A, B>>;

// MVDR weights w_f = p_f/(Re(d_f^H p_f) + 1e-12) with p_f the solution of Phi_n[f] p = d_f, so w^H d = 1 up to
// the guard. Throws LinAlgError when a bin's Phi_n is exactly singular (an exact zero pivot).
template <class A, class B>
NdArray<CommonComplex<A, B>> mvdr_weights(const NdArray<A>& Phi_n, const NdArray<B>& d);

// Maximum-SNR weights: the principal generalised eigenvector of (Phi_x, Phi_n) found by Cholesky whitening,
// scaled by the blind analytic normalisation sqrt(|w^H Phi_n Phi_n w|/M)/(|w^H Phi_n w| + 1e-12) and turned so
// that the weight of channel `ref` is real and non-negative. Independent of the scale of Phi_x. Throws
// LinAlgError when a bin's Phi_n is not positive definite.
template <class A, class B>
NdArray<CommonComplex<A, B>> gev_weights(const NdArray<A>& Phi_x, const NdArray<B>& Phi_n, int ref);

// An orthonormal basis (F, M, M-1) of the null space of every steering vector d_f: d_f^H B_f = 0 and
// B_f^H B_f = I, from the Householder reflector taking d_f/|d_f| (first entry made real) to e_0. The columns
// e_1 ... e_(M-1) when d_f already lies along channel 0 or is 0. An empty (F, M, 0) array when M < 2. Always
// complex double. Throws InvalidValueError when d is not two-dimensional.
template <class S>
NdArray<std::complex<double>> blocking_matrix(const NdArray<S>& d);

}  // namespace kvr::calibrator
