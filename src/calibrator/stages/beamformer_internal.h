#pragma once
// Internals of the beamformer weights, reachable from the enhancer's stages and tests: diagonal loading of a
// covariance stack and the covariance-whitening relative transfer function. Rules as in beamformer.h.
#include "calibrator/stages/beamformer.h"

namespace kvr::calibrator {

// Phi with every bin's diagonal raised by rel*t_f + 1e-12, t_f the real part of its trace over M (the mean
// channel power), computed in Phi's precision; the result is complex double. Off-diagonal entries keep their
// values. Throws InvalidValueError unless Phi is (F, M, M).
template <class S>
NdArray<std::complex<double>> loaded_(const NdArray<S>& Phi, double rel);

// The relative transfer function (F, M) of the talker: the principal generalised eigenvector of (Phi_x, Phi_n)
// by Cholesky whitening, mapped back through Phi_n and divided by its entry at `ref` plus 1e-12, so that entry
// is 1 up to the guard. Throws LinAlgError when a bin's Phi_n is not positive definite, InvalidValueError on
// mismatched shapes or a `ref` outside the channels.
template <class A, class B>
NdArray<CommonComplex<A, B>> rtf_from_cov_(const NdArray<A>& Phi_x, const NdArray<B>& Phi_n, int ref);

}  // namespace kvr::calibrator
