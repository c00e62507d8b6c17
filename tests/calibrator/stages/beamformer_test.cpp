// Beamformer weights: the invariants of the RTF, MVDR, GEV and blocking-matrix routines over random Hermitian
// stacks (fixed-storage and larger arrays, double and single precision), their failures for the whole call,
// and the beam they make on a synthetic omni + three-gradient recording.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calibrator/stages/stft.h"
#include "calibrator/stages/stft_internal.h"
#include "calibrator_scenes.h"

namespace kvr::calibrator {
namespace {

using Cd = std::complex<double>;
using Cf = std::complex<float>;
using Stack = NdArray<Cd>;

class Random {
public:
    explicit Random(unsigned seed) : rng_(seed) {}
    Cd next() { return {normal_(rng_), normal_(rng_)}; }
    // (F, M) random vectors.
    Stack vectors(Index F, Index M) {
        Stack v(Shape{F, M});
        for (Index i = 0; i < v.size(); ++i) v[i] = next();
        return v;
    }
    // (F, M, M) random positive definite Hermitian matrices A A^H + floor*I.
    Stack covariances(Index F, Index M, double floor = 0.1) {
        Stack phi(Shape{F, M, M});
        for (Index f = 0; f < F; ++f) {
            const Stack a = vectors(M, M);
            for (Index i = 0; i < M; ++i) {
                for (Index k = 0; k < M; ++k) {
                    Cd sum = i == k ? Cd(floor) : Cd(0.0);
                    for (Index j = 0; j < M; ++j) sum += a(i, j) * std::conj(a(k, j));
                    phi(f, i, k) = sum;
                }
            }
        }
        return phi;
    }

private:
    std::mt19937 rng_;
    std::normal_distribution<double> normal_{0.0, 1.0};
};

// Phi_n + s^2 h h^H per bin.
Stack plus_rank_one(const Stack& phi_n, const Stack& h, double s2) {
    Stack phi_x = phi_n;
    const Index F = phi_n.dim(0), M = phi_n.dim(1);
    for (Index f = 0; f < F; ++f) {
        for (Index i = 0; i < M; ++i) {
            for (Index k = 0; k < M; ++k) phi_x(f, i, k) += s2 * h(f, i) * std::conj(h(f, k));
        }
    }
    return phi_x;
}

// sum_m conj(w[f, m]) * d[f, m]
template <class W, class D>
Cd response(const NdArray<W>& w, const NdArray<D>& d, Index f) {
    Cd sum;
    for (Index m = 0; m < w.dim(1); ++m) sum += std::conj(Cd(w(f, m))) * Cd(d(f, m));
    return sum;
}

constexpr Index kChannelCounts[] = {1, 2, 3, 4, 6, 8, 10};  // 10 takes the storage beyond eight channels

TEST(RtfFromCov, ReturnsTheRankOneTransferFunctionNormalisedAtRef) {
    for (const Index M : kChannelCounts) {
        Random random(static_cast<unsigned>(M));
        const Stack phi_n = random.covariances(32, M);
        const Stack h = random.vectors(32, M);
        const Stack phi_x = plus_rank_one(phi_n, h, 4.0);
        for (const int ref : {0, static_cast<int>(M - 1)}) {
            const Stack d = rtf_from_cov_(phi_x, phi_n, ref);
            ASSERT_EQ(d.shape(), (Shape{32, M}));
            for (Index f = 0; f < 32; ++f) {
                // 1 up to the guard: d_ref/(d_ref + 1e-12) with the unnormalised d_ref of the eigenvector.
                EXPECT_NEAR(std::abs(d(f, ref) - 1.0), 0.0, 1e-9) << "M " << M;
                for (Index m = 0; m < M; ++m) {
                    ASSERT_NEAR(std::abs(d(f, m) - h(f, m) / h(f, ref)), 0.0,
                                1e-8 * std::abs(h(f, m) / h(f, ref)) + 1e-11)
                        << "M " << M << " bin " << f << " channel " << m;
                }
            }
        }
        // Single-precision stacks give single-precision results; a double one makes the result double.
        const NdArray<Cf> d32 = rtf_from_cov_(phi_x.cast<Cf>(), phi_n.cast<Cf>(), 0);
        const Stack mixed = rtf_from_cov_(phi_x.cast<Cf>(), phi_n, 0);
        for (Index f = 0; f < 32; ++f) {
            for (Index m = 0; m < M; ++m) {
                const Cd expected = h(f, m) / h(f, 0);
                EXPECT_NEAR(std::abs(Cd(d32(f, m)) - expected), 0.0, 2e-3 * (1.0 + std::abs(expected)));
                EXPECT_NEAR(std::abs(mixed(f, m) - expected), 0.0, 2e-5 * (1.0 + std::abs(expected)));
            }
        }
    }
}

TEST(MvdrWeights, AreDistortionlessInEveryBin) {
    for (const Index M : kChannelCounts) {
        Random random(100 + static_cast<unsigned>(M));
        const Stack phi_n = random.covariances(32, M);
        const Stack d = random.vectors(32, M);
        const Stack w = mvdr_weights(phi_n, d);
        for (Index f = 0; f < 32; ++f) EXPECT_NEAR(std::abs(response(w, d, f) - 1.0), 0.0, 1e-10) << M;
        const NdArray<Cf> w32 = mvdr_weights(phi_n.cast<Cf>(), d.cast<Cf>());
        for (Index f = 0; f < 32; ++f) EXPECT_NEAR(std::abs(response(w32, d, f) - 1.0), 0.0, 1e-3) << M;
        // With Phi_n = I the weights are d/(|d|^2 + 1e-12).
        Stack identity(Shape{32, M, M});
        for (Index f = 0; f < 32; ++f) {
            for (Index i = 0; i < M; ++i) identity(f, i, i) = 1.0;
        }
        const Stack plain = mvdr_weights(identity, d);
        for (Index f = 0; f < 32; ++f) {
            double energy = 0.0;
            for (Index m = 0; m < M; ++m) energy += std::norm(d(f, m));
            for (Index m = 0; m < M; ++m) {
                EXPECT_NEAR(std::abs(plain(f, m) - d(f, m) / (energy + 1e-12)), 0.0,
                            1e-15 * std::abs(d(f, m)) / energy);
            }
        }
    }
}

TEST(GevWeights, RealNonNegativeAtRefAndBlindToTheScaleOfPhiX) {
    for (const Index M : kChannelCounts) {
        Random random(200 + static_cast<unsigned>(M));
        const Stack phi_n = random.covariances(32, M);
        const Stack h = random.vectors(32, M);
        const Stack phi_x = plus_rank_one(phi_n, h, 9.0);
        Stack scaled = phi_x;
        for (Index i = 0; i < scaled.size(); ++i) scaled[i] *= 7.25;
        const int ref = static_cast<int>(M / 2);
        const Stack w = gev_weights(phi_x, phi_n, ref);
        const Stack w_scaled = gev_weights(scaled, phi_n, ref);
        // The maximum-SNR direction of a rank-one talker is Phi_n^-1 h.
        const Stack direction = mvdr_weights(phi_n, h);
        for (Index f = 0; f < 32; ++f) {
            EXPECT_GE(w(f, ref).real(), 0.0);
            EXPECT_LE(std::abs(w(f, ref).imag()), 1e-12 * std::abs(w(f, ref).real()) + 1e-300);
            double norm_w = 0.0, norm_direction = 0.0;
            for (Index m = 0; m < M; ++m) {
                EXPECT_NEAR(std::abs(w(f, m) - w_scaled(f, m)), 0.0, 1e-9 * std::abs(w(f, m)) + 1e-12);
                norm_w += std::norm(w(f, m));
                norm_direction += std::norm(direction(f, m));
            }
            const double alignment = std::abs(response(w, direction, f)) / std::sqrt(norm_w * norm_direction);
            EXPECT_NEAR(alignment, 1.0, 1e-9) << "M " << M << " bin " << f;
        }
        const NdArray<Cf> w32 = gev_weights(phi_x.cast<Cf>(), phi_n.cast<Cf>(), ref);
        for (Index f = 0; f < 32; ++f) EXPECT_GE(w32(f, ref).real(), 0.0f);
    }
}

TEST(BeamformerWeights, OneUnfactorisableBinFailsTheWholeCall) {
    Random random(300);
    const Stack good = random.covariances(16, 3);
    struct Case {
        const char* what;
        Cd diagonal[3];
    };
    for (const Case c :
         {Case{"indefinite", {1.0, -1.0, 1.0}}, Case{"semi-definite", {1.0, 0.0, 1.0}}, Case{"NaN", {1.0, NAN, 1.0}}}) {
        Stack phi_n = good;
        for (Index i = 0; i < 3; ++i) {
            for (Index k = 0; k < 3; ++k) phi_n(9, i, k) = i == k ? c.diagonal[i] : Cd(0.0);
        }
        EXPECT_THROW((void)rtf_from_cov_(good, phi_n, 0), LinAlgError) << c.what;
        EXPECT_THROW((void)gev_weights(good, phi_n, 0), LinAlgError) << c.what;
        EXPECT_THROW((void)rtf_from_cov_(good.cast<Cf>(), phi_n.cast<Cf>(), 0), LinAlgError) << c.what;
    }
    // An exactly singular bin fails the MVDR solve; loading first makes it solvable.
    Stack singular = good;
    for (Index e = 0; e < 9; ++e) singular[4 * 9 + e] = 0.0;
    const Stack d = random.vectors(16, 3);
    EXPECT_THROW((void)mvdr_weights(singular, d), LinAlgError);
    const Stack w = mvdr_weights(loaded_(singular, 0.001), d);
    for (const Cd& value : w.values()) EXPECT_TRUE(std::isfinite(value.real()) && std::isfinite(value.imag()));
}

TEST(BeamformerWeights, RefuseMismatchedShapes) {
    Random random(301);
    const Stack phi = random.covariances(4, 3);
    EXPECT_THROW((void)rtf_from_cov_(phi, Stack(Shape{4, 3}), 0), InvalidValueError);
    EXPECT_THROW((void)rtf_from_cov_(random.covariances(4, 2), phi, 0), InvalidValueError);
    EXPECT_THROW((void)gev_weights(phi, phi, 3), InvalidValueError);
    EXPECT_THROW((void)gev_weights(phi, phi, -1), InvalidValueError);
    EXPECT_THROW((void)mvdr_weights(phi, random.vectors(4, 2)), InvalidValueError);
    EXPECT_THROW((void)blocking_matrix(Stack(Shape{4, 3, 1})), InvalidValueError);
    EXPECT_THROW((void)loaded_(Stack(Shape{4, 3, 2}), 0.1), InvalidValueError);
}

TEST(Loaded, RaisesOnlyTheDiagonalByTheRelativeAmount) {
    Random random(400);
    const Stack phi = random.covariances(8, 4);
    const Stack zero = loaded_(phi, 0.0);
    const Stack tenth = loaded_(phi, 0.1);
    for (Index f = 0; f < 8; ++f) {
        double trace = 0.0;
        for (Index i = 0; i < 4; ++i) trace += phi(f, i, i).real();
        for (Index i = 0; i < 4; ++i) {
            for (Index k = 0; k < 4; ++k) {
                const Cd add = i == k ? Cd(1e-12) : Cd(0.0);
                EXPECT_EQ(zero(f, i, k), phi(f, i, k) + add);
                const Cd amount = i == k ? Cd(0.1 * (trace / 4.0) + 1e-12) : Cd(0.0);
                EXPECT_EQ(tenth(f, i, k), phi(f, i, k) + amount);
            }
        }
    }
    // A single-precision stack comes back in double precision, loaded by its single-precision amount.
    const NdArray<Cf> phi32 = phi.cast<Cf>();
    const Stack loaded32 = loaded_(phi32, 0.0);
    EXPECT_EQ(loaded32(3, 1, 1), Cd(phi32(3, 1, 1)) + static_cast<double>(1e-12f));
    EXPECT_EQ(loaded32(3, 1, 2), Cd(phi32(3, 1, 2)));
}

TEST(BlockingMatrix, OrthonormalNullSpaceOfTheSteering) {
    for (const Index M : kChannelCounts) {
        Random random(500 + static_cast<unsigned>(M));
        const Stack d = random.vectors(24, M);
        const Stack B = blocking_matrix(d);
        ASSERT_EQ(B.shape(), (Shape{24, M, std::max<Index>(M - 1, 0)}));
        const NdArray<Cf> d32 = d.cast<Cf>();
        const Stack B32 = blocking_matrix(d32);  // double precision even for single-precision steering
        for (Index f = 0; f < 24; ++f) {
            for (Index k = 0; k < M - 1; ++k) {
                Cd leak, leak32;
                for (Index i = 0; i < M; ++i) {
                    leak += std::conj(d(f, i)) * B(f, i, k);
                    leak32 += std::conj(Cd(d32(f, i))) * B32(f, i, k);
                }
                EXPECT_NEAR(std::abs(leak), 0.0, 1e-10) << M;  // rounding and the 1e-12 guard of the norm
                EXPECT_NEAR(std::abs(leak32), 0.0, 1e-5) << M;
                for (Index l = 0; l < M - 1; ++l) {
                    Cd gram;
                    for (Index i = 0; i < M; ++i) gram += std::conj(B(f, i, k)) * B(f, i, l);
                    EXPECT_NEAR(std::abs(gram - (k == l ? 1.0 : 0.0)), 0.0, 1e-13) << M;
                }
            }
        }
    }
}

TEST(BlockingMatrix, SteeringAlongChannelZeroOrZeroGivesTheOtherUnitVectors) {
    for (const Index M : {Index{2}, Index{3}, Index{5}, Index{9}}) {
        Stack along(Shape{3, M});
        along(0, 0) = 1.0;           // e_0
        along(1, 0) = Cd(0.0, 2.0);  // only channel 0, any phase and length
        Stack zero(Shape{1, M});     // d = 0
        for (const Stack* d : {&along, &zero}) {
            const Stack B = blocking_matrix(*d);
            for (Index f = 0; f < d->dim(0); ++f) {
                if (d == &along && f == 2) continue;  // row 2 of `along` is zero too, covered by `zero`
                for (Index i = 0; i < M; ++i) {
                    for (Index k = 0; k < M - 1; ++k) EXPECT_EQ(B(f, i, k), Cd(i == k + 1 ? 1.0 : 0.0)) << M;
                }
            }
        }
    }
    EXPECT_EQ(blocking_matrix(Stack(Shape{6, 1}, Cd(1.0))).shape(), (Shape{6, 1, 0}));
    EXPECT_EQ(blocking_matrix(NdArray<Cf>(Shape{6, 1})).shape(), (Shape{6, 1, 0}));
}

TEST(MvdrBeam, OnASceneKeepsTheFrontTalkerAndLowersTheRearSource) {
    namespace scene = kit_scene;
    const double fs = 16000.0, seconds = 8.0;
    const int nfft = 512, hop = 256;
    const std::vector<scene::Capsule> capsules = scene::pellavine_capsules();  // W, X, Y, Z at the centre
    const std::size_t n = static_cast<std::size_t>(fs * seconds);
    const scene::Source talker{scene::speech_like(fs, seconds, 7, 0.1), scene::pellavine_direction(0.0, 0.0), 1.0};
    const scene::Source rear{scene::pink_noise(fs, seconds, 8, 0.05), scene::pellavine_direction(180.0, 0.0), 1.0};
    std::vector<scene::Source> ambient = scene::diffuse_noise(fs, seconds, 9, 0.003, 16);
    std::vector<scene::Source> all = ambient;
    all.push_back(talker);
    all.push_back(rear);
    const Spectrum<double> X = test::spectrum(scene::render(capsules, all, fs, n), nfft, hop);
    const Spectrum<double> S = test::spectrum(scene::render(capsules, {talker}, fs, n), nfft, hop);
    const Spectrum<double> R = test::spectrum(scene::render(capsules, {rear}, fs, n), nfft, hop);

    const UBFConfig cfg;
    const BinGrid<double> P_ref = test::channel_power(X, 0);
    const NdArray<double> N = noise_psd_min_stats(P_ref, 16000, hop, cfg.noise_track_tc_s, cfg.noise_tc_s);
    const NdArray<double> p = speech_presence(P_ref, N, cfg, 16000);
    const int ref = 0;  // the omni capsule
    const Stack phi_x = test::weighted_covariance(X, p, false);
    const Stack phi_n = loaded_(test::weighted_covariance(X, p, true), cfg.diag_load);
    const Stack d = rtf_from_cov_(phi_x, phi_n, ref);
    const Stack w = mvdr_weights(phi_n, d);

    // Over the talker's band, 150 Hz to 6.5 kHz.
    const Index lo = 150 * nfft / 16000 + 1, hi = 6500 * nfft / 16000;
    const double talker_change =
        10.0 * std::log10(test::beam_power(S, w, lo, hi) / test::channel_band_power(S, ref, lo, hi));
    const double rear_change =
        10.0 * std::log10(test::beam_power(R, w, lo, hi) / test::channel_band_power(R, ref, lo, hi));
    EXPECT_LT(std::abs(talker_change), 0.5);
    EXPECT_LT(rear_change, -10.0);
    std::cout << "talker " << talker_change << " dB, rear source " << rear_change << " dB\n";
}

}  // namespace
}  // namespace kvr::calibrator
