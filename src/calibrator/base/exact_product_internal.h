#pragma once
// Double-complex matrix products that give every element exactly the bits of Eigen's own product, computed in
// row or column ranges (so that several threads can share one product) and, on a CPU with AVX2, two rows per 256-bit
// instruction. They reproduce, per element, the operation order of Eigen 3.4's blocked kernel for double complex
// on SSE2 (mr = 1, nr = 4): the depth cut in blocks of Eigen's kc; in each block, for a column of a group of four,
// even and odd steps of the first multiple of eight summed apart, then added, then the remaining steps; for the
// last n % 4 columns all steps in order; real and imaginary parts of the lhs times each part of the rhs summed
// separately, combined, scaled by alpha and added into the result block after block. No fused multiply-add.
// A NaN comes out where Eigen's comes out, but its sign may differ (where two NaNs meet, which one an addition
// keeps depends on the operand order the compiler chose).
// Where Eigen would not use that kernel (a product with one row or one column, or rows + depth + columns < 20)
// only the whole product may be asked for, and Eigen computes it. The depth block is Eigen's, from the cache
// sizes pinned by eigen_blocking.h (included here, so that every program using these products pins them).
// Pure functions: each call writes only the part it is given; calls on distinct parts of one result may run
// concurrently. The inputs must not alias the result. Operands that do not fit the product throw
// std::invalid_argument, a part outside it std::out_of_range, before anything is written.
#include <Eigen/Dense>

#include <complex>

#include "calibrator/base/eigen_blocking.h"

namespace kvr::calibrator::exact_product {

using Index = Eigen::Index;
using MatCd = Eigen::Matrix<std::complex<double>, Eigen::Dynamic, Eigen::Dynamic>;

// Whether Eigen computes an (m x k) by (k x n) product with its blocked kernel, hence whether the functions
// below may compute it in parts (row or column ranges).
bool splits_exactly(Index m, Index k, Index n);

// Rows [lo, hi) of out = S^H * B (out sized S.cols() x B.cols() by the caller), as `out = S.adjoint() * B`.
void adjoint_product_rows(const MatCd& S, const MatCd& B, Index lo, Index hi, MatCd& out);

// Columns [j0, j0 + B_cols.cols()) of out = S^H * B, given only those columns of B (B has n columns; out sized
// S.cols() x n by the caller), as `out = S.adjoint() * B`.
void adjoint_product_columns(const MatCd& S, const MatCd& B_cols, Index j0, Index n, MatCd& out);

// Rows [lo, hi) of out = S * G (out sized S.rows() x G.cols() by the caller), as `out = S * G`.
void product_rows(const MatCd& S, const MatCd& G, Index lo, Index hi, MatCd& out);

// Rows [lo, hi) of y -= S * G (y holding the minuend), as `y = X - S * G` leaves them.
void subtract_product_rows(const MatCd& S, const MatCd& G, Index lo, Index hi, MatCd& y);

// Whether the calls above run their 256-bit form: on a CPU with AVX2 unless turned off.
bool uses_avx2();

// Turns the 256-bit form off or back on (where the CPU has it) for every later call: tests compare the two
// forms, benchmarks time them. Process-wide and atomic.
void enable_avx2(bool enabled);

}  // namespace kvr::calibrator::exact_product
