// Weighted-prediction-error dereverberation. The batched forms hold one block of bins' delayed-observation
// stacks (at most 64,000,000 bytes of double complex) and compute each bin's products with Eigen's bits
// (exact_product: its kernel's order, wider, in parts); the per-bin weighting, loading and bookkeeping are plain
// loops in a fixed order. Bins are independent, and so are the parts of a bin's products: the batched forms
// spread them over parallel_for's threads, each element computed exactly as on one thread.
#include "calibrator/stages/dereverb.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "calibrator/base/exact_product_internal.h"
#include "calibrator/base/linalg.h"
#include "common/parallel_for.h"

namespace kvr::calibrator {
namespace {

using Cd = std::complex<double>;
using MatCd = Eigen::Matrix<Cd, Eigen::Dynamic, Eigen::Dynamic>;
using VecD = Eigen::VectorXd;

constexpr double kStackBudgetBytes = 64000000.0;

struct Dims {
    Index F, T, M, D;
};

template <class T>
Dims checked_dims(const Spectrum<T>& X, int taps, int delay) {
    if (X.ndim() != 3) throw InvalidValueError("the spectrum must have three axes (bins, frames, channels)");
    if (taps < 0) throw InvalidValueError("the number of taps must not be negative");
    if (delay < 0) throw InvalidValueError("the prediction delay must not be negative");
    return {X.dim(0), X.dim(1), X.dim(2), static_cast<Index>(taps) * X.dim(2)};
}

// Bins per block: max(1, trunc(64e6 / max(T*D*16, 1))).
Index block_bins(Index T, Index D) {
    const double per =
        std::trunc(kStackBudgetBytes / std::max(static_cast<double>(T) * static_cast<double>(D) * 16.0, 1.0));
    return std::max<Index>(1, static_cast<Index>(per));
}

Index processed_bins(Index F, std::optional<long long> max_bins) {
    if (!max_bins) return F;
    return std::clamp<Index>(static_cast<Index>(*max_bins), 0, F);
}

// The delayed-observation stack of bin f over the frames 0, st, 2*st, ... (rows) and the D = taps*M entries
// tap-major, channel-minor (columns): X(f, t - delay - k, m), zero before frame 0.
template <class W, class T>
void fill_stack(const Spectrum<T>& X, Index f, int taps, int delay, Index st,
                Eigen::Ref<Eigen::Matrix<W, Eigen::Dynamic, Eigen::Dynamic>> stack) {
    const Index T_ = X.dim(1), M = X.dim(2);
    const std::complex<T>* bin = X.data() + f * T_ * M;
    stack.setZero();
    for (Index row = 0; row < stack.rows(); ++row) {
        const Index t = row * st;
        for (int k = 0; k < taps; ++k) {
            const Index src = t - delay - k;
            if (src < 0) break;
            for (Index m = 0; m < M; ++m) stack(row, k * M + m) = static_cast<W>(bin[src * M + m]);
        }
    }
}

// The observation of bin f over the kept frames, (rows, M), in X's element type.
template <class T>
Eigen::Matrix<std::complex<T>, Eigen::Dynamic, Eigen::Dynamic> observation(const Spectrum<T>& X, Index f, Index st,
                                                                           Index rows) {
    const Index T_ = X.dim(1), M = X.dim(2);
    Eigen::Matrix<std::complex<T>, Eigen::Dynamic, Eigen::Dynamic> x(rows, M);
    const std::complex<T>* bin = X.data() + f * T_ * M;
    for (Index row = 0; row < rows; ++row) {
        for (Index m = 0; m < M; ++m) x(row, m) = bin[row * st * M + m];
    }
    return x;
}

// The weights 1/lambda(t) of an estimate y, in the estimate's precision P: lambda(t) = mean over channels of
// |y(t, m)|^2, floored at eps*(mean over frames + eps); returned widened.
template <class P, class Y>
VecD inverse_power(const Y& y, double eps) {
    const Index rows = y.rows(), M = y.cols();
    std::vector<P> lambda(static_cast<std::size_t>(rows));
    double total = 0.0;
    for (Index t = 0; t < rows; ++t) {
        P sum = 0;
        for (Index m = 0; m < M; ++m) {
            const P re = static_cast<P>(std::real(y(t, m))), im = static_cast<P>(std::imag(y(t, m)));
            sum += re * re + im * im;
        }
        lambda[static_cast<std::size_t>(t)] = sum / static_cast<P>(M);
        total += static_cast<double>(lambda[static_cast<std::size_t>(t)]);
    }
    const P mean = static_cast<P>(rows > 0 ? total / static_cast<double>(rows) : 0.0);
    const P floor = static_cast<P>(eps) * (mean + static_cast<P>(eps));
    VecD w(rows);
    for (Index t = 0; t < rows; ++t) {
        const P lam = lambda[static_cast<std::size_t>(t)];
        w(t) = static_cast<double>(P(1) / (lam < floor ? floor : lam));
    }
    return w;
}

// x(t, m) * w(t), formed in the precision P of the current pass, widened.
template <class P, class X>
MatCd weighted(const X& x, const VecD& w) {
    MatCd out(x.rows(), x.cols());
    for (Index t = 0; t < x.rows(); ++t) {
        const P wt = static_cast<P>(w(t));
        for (Index m = 0; m < x.cols(); ++m) out(t, m) = Cd(std::complex<P>(x(t, m)) * wt);
    }
    return out;
}

// R + load*I with the loading of the batched form: (Re(trace R) / D) * 1e-6 + eps.
void load_batched(MatCd& R, double eps) {
    double trace = 0.0;
    for (Index i = 0; i < R.rows(); ++i) trace += R(i, i).real();
    const double load = trace / static_cast<double>(R.rows()) * 1e-6 + eps;
    for (Index i = 0; i < R.rows(); ++i) R(i, i) += load;
}

// Columns [j0, j1) of w .* S, each element as the whole product forms it. S^H (w .* S) is computed whole, not
// as its Hermitian half: the half alone (Eigen's triangular product) sums in other blocks and changes the last
// bits of the filters, hence of every calibration measured with dereverberation.
MatCd weighted_columns(const MatCd& S, const VecD& w, Index j0, Index j1) {
    return S.middleCols(j0, j1 - j0).array().colwise() * w.cast<Cd>().array();
}

// The parts each bin's products are cut into, so that a block of few bins still keeps every thread busy: about
// two items per thread, one bin whole on one thread.
Index parts_per_bin(Index bins, Index width) {
    const auto threads = static_cast<Index>(parallel::thread_count());
    if (threads <= 1 || bins <= 0) return 1;
    return std::clamp<Index>((2 * threads + bins - 1) / bins, 1, std::max<Index>(width, 1));
}

// Part p of [0, n) cut in `parts`.
std::pair<Index, Index> part_range(Index n, Index parts, Index p) { return {n * p / parts, n * (p + 1) / parts}; }

// The per-bin state of one block of wpe_filters.
struct BlockState {
    std::vector<MatCd> stacks, y, G, R, P, next;
    std::vector<VecD> w;    // the current pass's weights of each bin
    std::vector<MatCd> xw;  // and its weighted observation
};

// One block of bins [lo, hi) of wpe_filters: the passes over all its bins together; writes G into G_all.
// Within a pass the bins are independent and their products are cut in parts (R by columns, P and the residual
// by rows) that run on the thread pool; each element gets the bits of the whole product (exact_product), so the
// result does not depend on the cut or the number of threads.
template <class T>
void estimate_block(const Spectrum<T>& X, Index lo, Index hi, int taps, int delay, int iterations, double eps, Index st,
                    Spectrum<double>& G_all) {
    using MatT = Eigen::Matrix<std::complex<T>, Eigen::Dynamic, Eigen::Dynamic>;
    const Index T_ = X.dim(1), M = X.dim(2), D = static_cast<Index>(taps) * M, B = hi - lo;
    const Index rows = (T_ + st - 1) / st;
    const auto nb = static_cast<std::size_t>(B);
    BlockState s{std::vector<MatCd>(nb),
                 std::vector<MatCd>(nb),
                 std::vector<MatCd>(nb, MatCd::Zero(D, M)),
                 std::vector<MatCd>(nb, MatCd(D, D)),
                 std::vector<MatCd>(nb, MatCd(D, M)),
                 std::vector<MatCd>(nb),
                 std::vector<VecD>(nb),
                 std::vector<MatCd>(nb)};
    std::vector<MatT> obs(nb);
    parallel::parallel_for(nb, [&](std::size_t b) {
        s.stacks[b].resize(rows, D);
        fill_stack<Cd>(X, lo + static_cast<Index>(b), taps, delay, st, s.stacks[b]);
        obs[b] = observation(X, lo + static_cast<Index>(b), st, rows);
        s.y[b] = obs[b].template cast<Cd>();
    });
    const Index parts = parts_per_bin(B, D);
    const Index r_parts = exact_product::splits_exactly(D, rows, D) ? parts : 1;
    const Index p_parts = exact_product::splits_exactly(D, rows, M) ? parts : 1;
    const Index y_parts = exact_product::splits_exactly(rows, D, M) ? parts : 1;
    for (int pass = 0; pass < iterations; ++pass) {
        const bool first = pass == 0;
        // Each bin's weights and weighted observation, once, for all the parts of its products.
        parallel::parallel_for(nb, [&](std::size_t b) {
            s.w[b] = first ? inverse_power<T>(s.y[b], eps) : inverse_power<double>(s.y[b], eps);
            s.xw[b] = first ? weighted<T>(obs[b], s.w[b]) : weighted<double>(obs[b], s.w[b]);
        });
        // R = S^H (w .* S) and P = S^H (w .* x), in parts.
        parallel::parallel_for(nb * static_cast<std::size_t>(r_parts), [&](std::size_t item) {
            const std::size_t b = item / static_cast<std::size_t>(r_parts);
            const auto p = static_cast<Index>(item % static_cast<std::size_t>(r_parts));
            const MatCd& S = s.stacks[b];
            const auto [j0, j1] = part_range(D, r_parts, p);
            exact_product::adjoint_product_columns(S, weighted_columns(S, s.w[b], j0, j1), j0, D, s.R[b]);
            if (p < p_parts) {
                const auto [i0, i1] = part_range(D, p_parts, p);
                exact_product::adjoint_product_rows(S, s.xw[b], i0, i1, s.P[b]);
            }
        });
        std::atomic<bool> singular{false};
        parallel::parallel_for(nb, [&](std::size_t b) {
            if (singular.load(std::memory_order_relaxed)) return;  // the block's pass is void anyway
            load_batched(s.R[b], eps);
            try {
                s.next[b] = lu_solve(s.R[b], s.P[b]);
            } catch (const LinAlgError&) {
                singular.store(true, std::memory_order_relaxed);
            }
        });
        if (singular.load()) break;  // a singular bin: the whole block keeps its last completed pass
        for (std::size_t b = 0; b < nb; ++b) s.G[b] = std::move(s.next[b]);
        // The new estimate y = x - S G, by rows.
        parallel::parallel_for(nb * static_cast<std::size_t>(y_parts), [&](std::size_t item) {
            const std::size_t b = item / static_cast<std::size_t>(y_parts);
            const auto p = static_cast<Index>(item % static_cast<std::size_t>(y_parts));
            const auto [t0, t1] = part_range(rows, y_parts, p);
            s.y[b].middleRows(t0, t1 - t0) = obs[b].middleRows(t0, t1 - t0).template cast<Cd>();
            exact_product::subtract_product_rows(s.stacks[b], s.G[b], t0, t1, s.y[b]);
        });
    }
    for (Index b = 0; b < B; ++b) {
        Cd* out = G_all.data() + (lo + b) * D * M;
        for (Index i = 0; i < D; ++i) {
            for (Index j = 0; j < M; ++j) out[i * M + j] = s.G[static_cast<std::size_t>(b)](i, j);
        }
    }
}

}  // namespace

template <class T>
Spectrum<double> wpe_filters(const Spectrum<T>& X, int taps, int delay, int iterations, double eps,
                             std::optional<long long> max_bins, double frame_stride) {
    const Dims d = checked_dims(X, taps, delay);
    Spectrum<double> G_all(Shape{d.F, d.D, d.M});
    if (d.T <= static_cast<Index>(delay) + taps + 2 || d.D == 0) return G_all;
    const Index hi = processed_bins(d.F, max_bins);
    const Index per = block_bins(d.T, d.D);
    // st = max(1, trunc(frame_stride)); NaN and anything below 2 use every frame, and a stride beyond T keeps
    // frame 0 alone.
    const Index st =
        frame_stride >= 2.0 ? static_cast<Index>(std::min(std::trunc(frame_stride), static_cast<double>(d.T))) : 1;
    for (Index lo = 0; lo < hi; lo += per) {
        estimate_block(X, lo, std::min(lo + per, hi), taps, delay, iterations, eps, st, G_all);
    }
    return G_all;
}

template <class T, class G>
Spectrum<T> wpe_apply(const Spectrum<T>& X, const Spectrum<G>& G_all, int taps, int delay) {
    const Dims d = checked_dims(X, taps, delay);
    if (G_all.shape() != Shape{d.F, d.D, d.M}) {
        throw InvalidValueError("the dereverberation filters must be shaped (" + std::to_string(d.F) + ", " +
                                std::to_string(d.D) + ", " + std::to_string(d.M) + ") for this spectrum and " +
                                std::to_string(taps) + " taps");
    }
    Spectrum<T> Y = X;
    std::vector<Index> active;
    const Index per_bin = d.D * d.M;
    for (Index f = 0; f < d.F; ++f) {
        const std::complex<G>* g = G_all.data() + f * per_bin;
        // A NaN compares unequal to zero, so it makes its bin active.
        if (std::any_of(g, g + per_bin, [](const std::complex<G>& v) { return v != std::complex<G>(0); })) {
            active.push_back(f);
        }
    }
    if (active.empty()) return Y;
    // Bins run on the thread pool, each through a stack of its own: a block's worth of stacks is never needed
    // at once, and each bin writes only its own slice of Y.
    parallel::parallel_for(active.size(), [&](std::size_t a) {
        const Index f = active[a];
        MatCd stack(d.T, d.D), Gf(d.D, d.M);
        fill_stack<Cd>(X, f, taps, delay, 1, stack);
        const std::complex<G>* g = G_all.data() + f * per_bin;
        for (Index i = 0; i < d.D; ++i) {
            for (Index j = 0; j < d.M; ++j) Gf(i, j) = Cd(g[i * d.M + j]);
        }
        MatCd prediction(d.T, d.M);
        exact_product::product_rows(stack, Gf, 0, d.T, prediction);
        std::complex<T>* out = Y.data() + f * d.T * d.M;
        for (Index t = 0; t < d.T; ++t) {
            for (Index j = 0; j < d.M; ++j) {
                out[t * d.M + j] = static_cast<std::complex<T>>(Cd(out[t * d.M + j]) - prediction(t, j));
            }
        }
    });
    return Y;
}

namespace {

// The reference form's passes over one bin: the first in X's precision (loading added in double), later ones
// in double. Returns the last completed estimate.
template <class T>
MatCd wpe_bin(const Spectrum<T>& X, Index f, int taps, int delay, int iterations, double eps) {
    using Ct = std::complex<T>;
    using MatT = Eigen::Matrix<Ct, Eigen::Dynamic, Eigen::Dynamic>;
    const Index T_ = X.dim(1), M = X.dim(2), D = static_cast<Index>(taps) * M;
    MatT stack(T_, D);
    fill_stack<Ct>(X, f, taps, delay, 1, stack);
    const MatT Xf = observation(X, f, 1, T_);
    MatCd y = Xf.template cast<Cd>();
    for (int pass = 0; pass < iterations; ++pass) {
        MatCd R, P;
        if (pass == 0) {
            const VecD w = inverse_power<T>(y, eps);
            const Eigen::Matrix<T, Eigen::Dynamic, 1> wt = w.cast<T>();
            const MatT Sw = stack.array().colwise() * wt.template cast<Ct>().array();
            const MatT Xw = Xf.array().colwise() * wt.template cast<Ct>().array();
            R = (stack.adjoint() * Sw).eval().template cast<Cd>();
            P = (stack.adjoint() * Xw).eval().template cast<Cd>();
        } else {
            const VecD w = inverse_power<double>(y, eps);
            const MatCd Sd = stack.template cast<Cd>();
            R = Sd.adjoint() * (Sd.array().colwise() * w.cast<Cd>().array()).matrix();
            P = Sd.adjoint() * (Xf.template cast<Cd>().array().colwise() * w.cast<Cd>().array()).matrix();
        }
        double trace = 0.0;
        for (Index i = 0; i < D; ++i) trace += R(i, i).real();
        const double load = 1e-6 * trace / static_cast<double>(D) + eps;
        for (Index i = 0; i < D; ++i) R(i, i) += load;
        MatCd G;
        try {
            G = lu_solve(R, P);
        } catch (const LinAlgError&) {
            break;  // this bin keeps its last completed estimate
        }
        y = Xf.template cast<Cd>() - stack.template cast<Cd>() * G;
    }
    return y;
}

}  // namespace

template <class T>
Spectrum<T> wpe(const Spectrum<T>& X, int taps, int delay, int iterations, double eps,
                std::optional<long long> max_bins) {
    const Dims d = checked_dims(X, taps, delay);
    Spectrum<T> Y = X;
    if (d.T <= static_cast<Index>(delay) + taps + 2 || d.D == 0) return Y;
    const Index hi = processed_bins(d.F, max_bins);
    for (Index f = 0; f < hi; ++f) {
        const MatCd y = wpe_bin(X, f, taps, delay, iterations, eps);
        std::complex<T>* out = Y.data() + f * d.T * d.M;
        for (Index t = 0; t < d.T; ++t) {
            for (Index m = 0; m < d.M; ++m) out[t * d.M + m] = static_cast<std::complex<T>>(y(t, m));
        }
    }
    return Y;
}

template Spectrum<double> wpe_filters(const Spectrum<float>&, int, int, int, double, std::optional<long long>, double);
template Spectrum<double> wpe_filters(const Spectrum<double>&, int, int, int, double, std::optional<long long>, double);
template Spectrum<float> wpe_apply(const Spectrum<float>&, const Spectrum<float>&, int, int);
template Spectrum<float> wpe_apply(const Spectrum<float>&, const Spectrum<double>&, int, int);
template Spectrum<double> wpe_apply(const Spectrum<double>&, const Spectrum<float>&, int, int);
template Spectrum<double> wpe_apply(const Spectrum<double>&, const Spectrum<double>&, int, int);
template Spectrum<float> wpe(const Spectrum<float>&, int, int, int, double, std::optional<long long>);
template Spectrum<double> wpe(const Spectrum<double>&, int, int, int, double, std::optional<long long>);

}  // namespace kvr::calibrator
