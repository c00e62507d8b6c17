// The products of exact_product_internal.h. The kernel is written once over GCC vector types and compiled twice:
// for the baseline (each 256-bit operation becomes two SSE2 ones) and for AVX2 (one instruction), chosen at run
// time; each lane does the same IEEE multiply or add in the same order either way, so both give the same bits.
#include "calibrator/base/exact_product_internal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/vector_lanes.h"

namespace kvr::calibrator::exact_product {
namespace {

// The 256-bit vectors never cross a call: every helper taking or returning one is always inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

using Cd = std::complex<double>;
using v2d = double __attribute__((vector_size(16)));  // one complex of one result row
using v4d = double __attribute__((vector_size(32)));  // one complex of each of two result rows

#define KVR_EXACT_INLINE inline __attribute__((always_inline))

using vector_lanes::load;

template <class V>
KVR_EXACT_INLINE V splat(double x) {
    if constexpr (sizeof(V) == sizeof(v2d)) {
        return V{x, x};
    } else {
        return V{x, x, x, x};
    }
}

// One depth block of NC columns for the rows of one vector: first = sum a * Re(b), second = sum a * Im(b), lane
// by lane, a the lhs's (re, im) of each row. Split: Eigen's four-column path (even and odd steps of the first
// multiple of eight apart, then added, then the rest); otherwise its one-column path (every step in order).
// a steps by `as` doubles per depth step; b[c] points at column c's first complex of the block.
template <class V, int NC, bool Split>
KVR_EXACT_INLINE void block_sums(const double* a, Index as, const double* const* b, Index d, V* first, V* second) {
    V c1[NC], c2[NC];
    for (int c = 0; c < NC; ++c) c1[c] = c2[c] = V{};
    Index k = 0;
    if constexpr (Split) {
        V d1[NC], d2[NC];
        for (int c = 0; c < NC; ++c) d1[c] = d2[c] = V{};
        const Index peeled = d & ~Index(7);
        for (; k < peeled; k += 2) {
            const V a0 = load<V>(a + k * as), a1 = load<V>(a + (k + 1) * as);
#pragma GCC unroll 3
            for (int c = 0; c < NC; ++c) {
                const double* bc = b[c] + 2 * k;
                c1[c] = a0 * splat<V>(bc[0]) + c1[c];
                c2[c] = a0 * splat<V>(bc[1]) + c2[c];
                d1[c] = a1 * splat<V>(bc[2]) + d1[c];
                d2[c] = a1 * splat<V>(bc[3]) + d2[c];
            }
        }
        for (int c = 0; c < NC; ++c) {
            c1[c] = c1[c] + d1[c];
            c2[c] = c2[c] + d2[c];
        }
    }
    for (; k < d; ++k) {
        const V a0 = load<V>(a + k * as);
#pragma GCC unroll 3
        for (int c = 0; c < NC; ++c) {
            c1[c] = a0 * splat<V>(b[c][2 * k]) + c1[c];
            c2[c] = a0 * splat<V>(b[c][2 * k + 1]) + c2[c];
        }
    }
    for (int c = 0; c < NC; ++c) {
        first[c] = c1[c];
        second[c] = c2[c];
    }
}

// out += alpha * (the block's element), as Eigen's acc: the parts combined for a conjugated or plain lhs, then
// multiplied by alpha as its SSE2 complex multiply does and added to the result.
template <bool Conj>
KVR_EXACT_INLINE void add_block(double f0, double f1, double s0, double s1, Cd alpha, double* out) {
    double t_re, t_im;
    if constexpr (Conj) {
        t_re = f0 + s1;
        t_im = -f1 + s0;
    } else {
        t_re = f0 + -s1;
        t_im = f1 + s0;
    }
    const double re = t_re * alpha.real() + -(t_im * alpha.imag());
    const double im = t_re * alpha.imag() + t_im * alpha.real();
    out[0] = re + out[0];
    out[1] = im + out[1];
}

// The operands of one call. Conj reads lhs row i from column i of A (depth along the column); plain reads row t
// of A (depth across the columns). rhs holds the product's columns from rhs_col0 on. Data as doubles; leading
// dimensions in complex units.
struct Operands {
    const double* lhs;
    Index lhs_ld;
    const double* rhs;
    Index rhs_ld;
    Index rhs_col0;
    double* out;
    Index out_ld;
    Cd alpha;
};

// The part of the product a call computes: rows [lo, hi) and columns [jlo, jhi) of an m x n product of depth K,
// cut in depth blocks of kc.
struct Block {
    Index lo, hi, jlo, jhi, n, K, kc;
};

template <bool Conj, class V, int NC, bool Split>
KVR_EXACT_INLINE void column_group(const Operands& op, const double* a, Index as, Index i, Index j, Index k0, Index d) {
    constexpr int rows = sizeof(V) / sizeof(v2d);
    const double* b[NC];
    for (int c = 0; c < NC; ++c) b[c] = op.rhs + 2 * (k0 + (j + c - op.rhs_col0) * op.rhs_ld);
    V first[NC], second[NC];
    block_sums<V, NC, Split>(a, as, b, d, first, second);
    for (int c = 0; c < NC; ++c) {
        for (int r = 0; r < rows; ++r) {
            add_block<Conj>(first[c][2 * r], first[c][2 * r + 1], second[c][2 * r], second[c][2 * r + 1], op.alpha,
                            op.out + 2 * ((i + r) + (j + c) * op.out_ld));
        }
    }
}

// Columns [j, end) through Eigen's four-column path (Split) or its one-column path, three at a time.
template <bool Conj, class V, bool Split>
KVR_EXACT_INLINE void column_run(const Operands& op, const double* a, Index as, Index i, Index j, Index end, Index k0,
                                 Index d) {
    for (; j + 3 <= end; j += 3) column_group<Conj, V, 3, Split>(op, a, as, i, j, k0, d);
    if (end - j == 2) column_group<Conj, V, 2, Split>(op, a, as, i, j, k0, d);
    if (end - j == 1) column_group<Conj, V, 1, Split>(op, a, as, i, j, k0, d);
}

// The block's columns for one vector's rows and one depth block: those Eigen gives its four-column path (all but
// the last n % 4), then the rest.
template <bool Conj, class V>
KVR_EXACT_INLINE void row_group(const Operands& op, const Block& blk, const double* a, Index as, Index i, Index k0,
                                Index d) {
    const Index n4 = blk.n & ~Index(3);
    const Index split_end = std::min(blk.jhi, n4);
    if (blk.jlo < split_end) column_run<Conj, V, true>(op, a, as, i, blk.jlo, split_end, k0, d);
    const Index rest = std::max(blk.jlo, n4);
    if (rest < blk.jhi) column_run<Conj, V, false>(op, a, as, i, rest, blk.jhi, k0, d);
}

// The block of out += alpha * op(A) * B, depth block after depth block. `panel` holds 4 * kc doubles: two
// conjugated-lhs rows interleaved per depth step, so that one vector loads both.
template <bool Conj>
KVR_EXACT_INLINE void accumulate_block(const Operands& op, const Block& blk, double* panel) {
    for (Index k0 = 0; k0 < blk.K; k0 += blk.kc) {
        const Index d = std::min(blk.kc, blk.K - k0);
        Index i = blk.lo;
        for (; i + 1 < blk.hi; i += 2) {
            if constexpr (Conj) {
                const double* c0 = op.lhs + 2 * (i * op.lhs_ld + k0);
                const double* c1 = c0 + 2 * op.lhs_ld;
                for (Index k = 0; k < d; ++k) {
                    std::memcpy(panel + 4 * k, c0 + 2 * k, 2 * sizeof(double));
                    std::memcpy(panel + 4 * k + 2, c1 + 2 * k, 2 * sizeof(double));
                }
                row_group<Conj, v4d>(op, blk, panel, 4, i, k0, d);
            } else {
                row_group<Conj, v4d>(op, blk, op.lhs + 2 * (i + k0 * op.lhs_ld), 2 * op.lhs_ld, i, k0, d);
            }
        }
        if (i < blk.hi) {
            if constexpr (Conj) {
                row_group<Conj, v2d>(op, blk, op.lhs + 2 * (i * op.lhs_ld + k0), 2, i, k0, d);
            } else {
                row_group<Conj, v2d>(op, blk, op.lhs + 2 * (i + k0 * op.lhs_ld), 2 * op.lhs_ld, i, k0, d);
            }
        }
    }
}

__attribute__((target("avx2"))) void accumulate_avx2(bool conj, const Operands& op, const Block& blk, double* panel) {
    if (conj) {
        accumulate_block<true>(op, blk, panel);
    } else {
        accumulate_block<false>(op, blk, panel);
    }
}

void accumulate_baseline(bool conj, const Operands& op, const Block& blk, double* panel) {
    if (conj) {
        accumulate_block<true>(op, blk, panel);
    } else {
        accumulate_block<false>(op, blk, panel);
    }
}

bool cpu_has_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

std::atomic<bool> g_avx2_enabled{true};

// Eigen's depth block for an (m x k) by (k x n) double-complex product on one thread.
Index eigen_kc(Index m, Index k, Index n) {
    Index kc = k, mc = m, nc = n;
    Eigen::internal::computeProductBlockingSizes<Cd, Cd, 1>(kc, mc, nc, Index(1));
    return kc;
}

// Rows [lo, hi) and columns [j0, j0 + B.cols()) of out += alpha * op(A) * B_full (out = ... when `assign`), B
// holding those columns of B_full (n columns in all). Throws std::invalid_argument for operands that do not fit
// the product and std::out_of_range for a block outside it, before writing anything.
void accumulate(bool conj, bool assign, const MatCd& A, const MatCd& B, Cd alpha, Index lo, Index hi, Index j0, Index n,
                MatCd& out) {
    const Index m = conj ? A.cols() : A.rows(), K = conj ? A.rows() : A.cols();
    if (B.rows() != K || out.rows() != m || out.cols() != n) {
        throw std::invalid_argument("exact_product: operands that do not fit the product");
    }
    if (lo < 0 || hi > m || lo > hi || j0 < 0 || j0 + B.cols() > n) {
        throw std::out_of_range("exact_product: a block outside the product");
    }
    if (lo == hi || B.cols() == 0) return;
    if (assign) out.block(lo, j0, hi - lo, B.cols()).setZero();
    const Block blk{lo, hi, j0, j0 + B.cols(), n, K, eigen_kc(m, K, n)};
    std::vector<double> panel(conj ? static_cast<std::size_t>(4 * blk.kc) : 0);
    const Operands op{reinterpret_cast<const double*>(A.data()),
                      A.rows(),
                      reinterpret_cast<const double*>(B.data()),
                      B.rows(),
                      j0,
                      reinterpret_cast<double*>(out.data()),
                      out.rows(),
                      alpha};
    if (uses_avx2()) {
        accumulate_avx2(conj, op, blk, panel.data());
    } else {
        accumulate_baseline(conj, op, blk, panel.data());
    }
}

// A part of a product Eigen computes whole: only all of it may be asked for.
void require_whole(Index lo, Index hi, Index m) {
    if (lo != 0 || hi != m) throw std::logic_error("exact_product: this product cannot be split");
}

// Eigen's alpha for out = S.adjoint() * B: 1 times the factors it pulls out of the operands (a conjugated 1,
// then 1), as it multiplies them.
Cd adjoint_alpha() { return Cd(1) * std::conj(Cd(1)) * Cd(1); }

}  // namespace

bool splits_exactly(Index m, Index k, Index n) { return m > 1 && n > 1 && k > 0 && k + m + n >= 20; }

bool uses_avx2() { return g_avx2_enabled.load(std::memory_order_relaxed) && cpu_has_avx2(); }

void enable_avx2(bool enabled) { g_avx2_enabled.store(enabled, std::memory_order_relaxed); }

void adjoint_product_rows(const MatCd& S, const MatCd& B, Index lo, Index hi, MatCd& out) {
    const Index m = S.cols();
    if (!splits_exactly(m, S.rows(), B.cols())) {
        require_whole(lo, hi, m);
        out = S.adjoint() * B;
        return;
    }
    accumulate(true, true, S, B, adjoint_alpha(), lo, hi, 0, B.cols(), out);
}

void adjoint_product_columns(const MatCd& S, const MatCd& B_cols, Index j0, Index n, MatCd& out) {
    const Index m = S.cols(), w = B_cols.cols();
    if (!splits_exactly(m, S.rows(), n)) {
        require_whole(j0, j0 + w, n);
        out = S.adjoint() * B_cols;
        return;
    }
    accumulate(true, true, S, B_cols, adjoint_alpha(), 0, m, j0, n, out);
}

void product_rows(const MatCd& S, const MatCd& G, Index lo, Index hi, MatCd& out) {
    const Index m = S.rows();
    if (!splits_exactly(m, S.cols(), G.cols())) {
        require_whole(lo, hi, m);
        out = S * G;
        return;
    }
    accumulate(false, true, S, G, Cd(1) * Cd(1) * Cd(1), lo, hi, 0, G.cols(), out);
}

void subtract_product_rows(const MatCd& S, const MatCd& G, Index lo, Index hi, MatCd& y) {
    const Index m = S.rows();
    if (!splits_exactly(m, S.cols(), G.cols())) {
        require_whole(lo, hi, m);
        y.noalias() -= S * G;
        return;
    }
    accumulate(false, false, S, G, Cd(-1) * Cd(1) * Cd(1), lo, hi, 0, G.cols(), y);
}

}  // namespace kvr::calibrator::exact_product
