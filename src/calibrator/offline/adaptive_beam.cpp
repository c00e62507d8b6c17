// The enhancer's adaptive-covariance beam stage: the reference capsule passed through, or MVDR/GEV weights from
// speech-presence-weighted covariances, whole-take (offline) or recursive with periodic refreshes (online).
// Covariances are accumulated frame by frame, one M x M product per bin at a time: the take's F x T x M x M
// stack of rank-one products is never formed.
#include <algorithm>

#include "calibrator/offline/pipeline_internal.h"
#include "calibrator/stages/beamformer.h"
#include "calibrator/stages/stft_internal.h"

namespace kvr::calibrator {

namespace {

using Matrix = Eigen::MatrixXcd;
using Vector = Eigen::VectorXcd;

// The reference capsule passed through: Y = X[:, :, ref], Nb = N0, no weights.
template <class T>
void reference_path(PipelineState<T>& s) {
    s.Y = channel_(s.X, s.ref).template cast<std::complex<double>>();
    s.Nb = s.N0;
    s.w_all.reset();
}

template <class T>
Vector frame_vector(const PipelineState<T>& s, Index f, Index t) {
    Vector x(s.M);
    for (Index m = 0; m < s.M; ++m) x(m) = std::complex<double>(s.X(f, t, m));
    return x;
}

// Re(w^H Phi w) of bin f.
double beam_power(const ComplexGrid& w, const ComplexGrid& Phi, Index f) {
    const Index M = w.dim(1);
    std::complex<double> acc = 0.0;
    for (Index i = 0; i < M; ++i) {
        for (Index j = 0; j < M; ++j) acc += std::conj(w(f, i)) * Phi(f, i, j) * w(f, j);
    }
    return acc.real();
}

// The beam's weights and, for MVDR, the talker's relative transfer function from (Phi_x, loaded Phi_n).
struct Weights {
    ComplexGrid w;
    std::optional<ComplexGrid> d;
};
Weights beam_weights(const std::string& beamformer, const ComplexGrid& Phi_x, const ComplexGrid& Pn, int ref) {
    if (beamformer == "gev") return {gev_weights(Phi_x, Pn, ref), std::nullopt};
    ComplexGrid d = rtf_from_cov_(Phi_x, Pn, ref);
    ComplexGrid w = mvdr_weights(Pn, d);
    return {std::move(w), std::move(d)};
}

// Mean power of the blocking outputs Z = B^H x per bin and frame.
template <class T>
BinGrid<double> null_power(const PipelineState<T>& s, const ComplexGrid& d) {
    const ComplexGrid B = blocking_matrix(d);
    const Index K = s.M - 1;
    BinGrid<double> Pnull({s.F, s.T_});
    for (Index f = 0; f < s.F; ++f) {
        for (Index t = 0; t < s.T_; ++t) {
            double acc = 0.0;
            for (Index k = 0; k < K; ++k) {
                std::complex<double> z = 0.0;
                for (Index i = 0; i < s.M; ++i) z += std::complex<double>(s.X(f, t, i)) * std::conj(B(f, i, k));
                acc += std::norm(z);
            }
            Pnull(f, t) = acc / static_cast<double>(K);
        }
    }
    return Pnull;
}

template <class T>
void offline_beam(PipelineState<T>& s) {
    ComplexGrid Phi_n({s.F, s.M, s.M}), Phi_x({s.F, s.M, s.M});
    for (Index f = 0; f < s.F; ++f) {
        Matrix n = Matrix::Zero(s.M, s.M), xs = Matrix::Zero(s.M, s.M);
        double wn_sum = 0.0, wx_sum = 0.0;
        for (Index t = 0; t < s.T_; ++t) {
            const Vector x = frame_vector(s, f, t);
            const Matrix outer = x * x.adjoint();
            const double wx = s.p(f, t), wn = 1.0 - wx;
            n += wn * outer;
            xs += wx * outer;
            wn_sum += wn;
            wx_sum += wx;
        }
        Phi_n.bin(f) = n / (wn_sum + 1e-9);
        Phi_x.bin(f) = xs / (wx_sum + 1e-9);
    }
    const ComplexGrid Pn = loaded_(Phi_n, s.cfg.diag_load);
    Weights weights = beam_weights(s.cfg.beamformer, Phi_x, Pn, static_cast<int>(s.ref));
    s.Y = apply_weights_(weights.w, s.X);
    s.Nb = BinGrid<double>({s.F, s.T_});
    for (Index f = 0; f < s.F; ++f) {
        const double nb = beam_power(weights.w, Pn, f);
        for (Index t = 0; t < s.T_; ++t) (*s.Nb)(f, t) = nb;
    }
    s.w_all = weights.w.reshaped({s.F, 1, s.M});
    if (s.cfg.post_noise_from == "null") {
        if (!weights.d) weights.d = rtf_from_cov_(Phi_x, Pn, static_cast<int>(s.ref));
        s.Pnull = null_power(s, *weights.d);
    }
    s.w = std::move(weights.w);
}

template <class T>
void online_beam(PipelineState<T>& s) {
    const long long every = s.cfg.update_every;
    if (every < 1) {
        throw InvalidValueError("update_every must be at least 1 (frames between weight refreshes), got " +
                                std::to_string(every));
    }
    const double an = tc_to_alpha_(s.cfg.cov_n_tc_s, s.cfg.hop, s.sr);
    const double ax = tc_to_alpha_(s.cfg.cov_x_tc_s, s.cfg.hop, s.sr);
    const Index Ns =
        std::max<Index>(2, static_cast<Index>(0.3 * static_cast<double>(s.sr) / static_cast<double>(s.cfg.hop)));
    const Index start = std::min(Ns, s.T_);
    ComplexGrid Phi_n({s.F, s.M, s.M}), Phi_x({s.F, s.M, s.M});
    for (Index f = 0; f < s.F; ++f) {
        Matrix acc = Matrix::Zero(s.M, s.M);
        for (Index t = 0; t < start; ++t) {
            const Vector x = frame_vector(s, f, t);
            acc += x * x.adjoint();
        }
        const Matrix mean = acc / static_cast<double>(start) + 1e-9 * Matrix::Identity(s.M, s.M);
        Phi_n.bin(f) = mean;
        Phi_x.bin(f) = 1.01 * mean;
    }
    ComplexGrid w({s.F, s.M});
    for (Index f = 0; f < s.F; ++f) w(f, s.ref) = 1.0;
    s.Y = ComplexGrid({s.F, s.T_});
    s.Nb = BinGrid<double>({s.F, s.T_});
    if (s.args.return_debug) {
        s.w_all = ComplexGrid({s.F, s.T_, s.M});
    } else {
        s.w_all.reset();
    }
    for (Index t = 0; t < s.T_; ++t) {
        for (Index f = 0; f < s.F; ++f) {
            const Vector x = frame_vector(s, f, t);
            const Matrix outer = x * x.adjoint();
            const double wx = s.p(f, t), wn = 1.0 - wx;
            Phi_n.bin(f) = (an + (1.0 - an) * (1.0 - wn)) * Phi_n.bin(f) + (1.0 - an) * wn * outer;
            Phi_x.bin(f) = (ax + (1.0 - ax) * (1.0 - wx)) * Phi_x.bin(f) + (1.0 - ax) * wx * outer;
        }
        if (t % every == 0 && t > 2) {
            try {
                w = beam_weights(s.cfg.beamformer, Phi_x, loaded_(Phi_n, s.cfg.diag_load), static_cast<int>(s.ref)).w;
            } catch (const LinAlgError&) {
                // A refresh that cannot be solved keeps the weights in force.
            }
        }
        for (Index f = 0; f < s.F; ++f) {
            std::complex<double> y = 0.0;
            for (Index m = 0; m < s.M; ++m) y += std::conj(w(f, m)) * std::complex<double>(s.X(f, t, m));
            (*s.Y)(f, t) = y;
            (*s.Nb)(f, t) = beam_power(w, Phi_n, f);
            if (s.w_all) {
                for (Index m = 0; m < s.M; ++m) (*s.w_all)(f, t, m) = w(f, m);
            }
        }
    }
    s.w = std::move(w);
}

}  // namespace

template <class T>
void stage_adaptive_beam_(PipelineState<T>& s) {
    if (s.M == 1 || s.cfg.beamformer == "ref") {
        reference_path(s);
    } else if (s.cfg.mode == "offline") {
        offline_beam(s);
    } else {
        online_beam(s);
    }
}

template void stage_adaptive_beam_(PipelineState<float>&);
template void stage_adaptive_beam_(PipelineState<double>&);

}  // namespace kvr::calibrator
