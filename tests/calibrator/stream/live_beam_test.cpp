// The real-time engine's live nulls and live steering, driven with constructed frames, then on a generated
// scene with an interferer that appears after calibration.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "calibrator/stages/beamformer.h"
#include "calibrator/stages/stft.h"
#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"
#include "stream_fixtures.h"

namespace kvr::calibrator::stream {
namespace {

using test::hand_calibration;

CalFile steered(int M) {
    CalFile cal = hand_calibration(M, 1024, 512, 48000);
    cal.d = CalFile::ComplexArray(Shape{513, M}, 1.0);
    return cal;
}

UBFConfig nulls() {
    UBFConfig cfg;
    cfg.live_nulls = true;
    return cfg;
}

// One frame of the stage: random capsule spectra, beam power `py` in every bin (the floor is 1e-3).
void live_frame(StreamState& s, double py, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    for (cplx& x : s.frame.X) x = {g(rng), g(rng)};
    std::fill(s.frame.Py.begin(), s.frame.Py.end(), py);
    stage_live_beam(s);
}

TEST(StreamLiveNullsTest, OffWithoutSteeringOrWithOneCapsule) {
    for (const auto& [cal, cfg] : std::vector<std::pair<CalFile, UBFConfig>>{
             {steered(3), UBFConfig{}}, {hand_calibration(3, 1024, 512, 48000), nulls()}, {steered(1), nulls()}}) {
        UBFStream e(cal, cfg);
        EXPECT_FALSE(e.state().ln);
        std::mt19937 rng(2);
        std::normal_distribution<double> g(0.0, 0.1);
        NdArray<double> x({48000, cal.w->dim(1)});
        for (Index i = 0; i < x.size(); ++i) x[i] = g(rng);
        e.process(x);
        EXPECT_EQ(e.state().beam.w, *cal.w);
    }
}

TEST(StreamLiveNullsTest, WeightsOfTheNoiseUpdate) {
    CalFile cal = steered(3);
    cal.meta["omni_ch"] = 0;
    cal.meta["wind_lf_ref"] = -20.0;
    UBFStream e(cal, nulls());
    StreamState& s = e.state();
    const double hop_s = 512.0 / 48000.0;
    s.run.wind_acc = 0.5;  // wind past its onset: nothing moves, the schedule pauses
    live_frame(s, 1e-6);
    EXPECT_EQ(s.run.ln_k, 0);
    EXPECT_EQ(*s.run.Phi_s, RVec(513, 0.0));
    s.run.wind_acc = 0.0;
    live_frame(s, 1e-6);  // a pause: every bin with weight 1
    EXPECT_EQ(s.run.ln_k, 1);
    for (double v : *s.run.Phi_s) EXPECT_EQ(v, hop_s);
    s.run.fm_raw = RVec(513, 0.9);
    (*s.run.fm_raw)[10] = 0.2;
    (*s.run.fm_raw)[11] = 0.3;
    live_frame(s, 1.0);  // speech: only bins clearly not from the front, weighted 1 - mask
    EXPECT_NEAR((*s.run.Phi_s)[10], hop_s + 0.8 * hop_s, 1e-15);
    EXPECT_EQ((*s.run.Phi_s)[11], hop_s);
    EXPECT_EQ((*s.run.Phi_s)[12], hop_s);
}

TEST(StreamLiveNullsTest, BlendAndReset) {
    for (double blend : {1.0, 0.0}) {
        UBFConfig cfg = nulls();
        cfg.live_nulls_blend = blend;
        cfg.live_nulls_every = 2;
        const CalFile cal = steered(3);
        UBFStream e(cal, cfg);
        StreamState& s = e.state();
        s.run.Phi_s->assign(513, 5.0);
        live_frame(s, 1e-6, 3);
        live_frame(s, 1e-6, 4);  // the second stage frame recomputes, every bin is old enough
        if (blend == 0.0) {
            EXPECT_EQ(s.beam.w, *cal.w);
            continue;
        }
        CArray P = *s.run.Phi;
        for (Index f = 0; f < 513; ++f) {
            double tr = 0.0;
            for (Index i = 0; i < 3; ++i) tr += P(f, i, i).real();
            for (Index i = 0; i < 3; ++i) P(f, i, i) += 0.001 * (tr / 3.0) + 1e-20;
        }
        const CArray expected = mvdr_weights(P, *cal.d);
        for (Index i = 0; i < expected.size(); ++i) EXPECT_NEAR(std::abs(s.beam.w[i] - expected[i]), 0.0, 1e-12);
        EXPECT_EQ(s.beam.wc[7], std::conj(s.beam.w[7]));
        EXPECT_NE(s.beam.w, *cal.w);
        e.reset();
        EXPECT_EQ(s.beam.w, *cal.w);
    }
}

TEST(StreamLiveSteeringTest, AcceptanceRules) {
    UBFConfig cfg = nulls();
    cfg.live_steer = true;
    cfg.live_nulls_every = 1;
    CalFile cal = steered(2);
    cal.meta["front"] = {{"omni", 0}, {"grads", {1}}, {"sign", {1.0}}, {"lobe", {0.9}}};
    // A signal covariance of one source with steering (1, second).
    const auto drive = [&](UBFStream& e, cplx second) {
        StreamState& s = e.state();
        s.run.Phi_s->assign(513, 5.0);
        s.run.Rx_s->assign(513, 5.0);
        for (Index f = 0; f < 513; ++f) {
            const cplx v[2] = {1.0, second};
            for (Index i = 0; i < 2; ++i) {
                for (Index j = 0; j < 2; ++j) (*s.run.Rx)(f, i, j) = 10.0 * v[i] * std::conj(v[j]);
            }
        }
        live_frame(s, 1e-6, 5);
    };
    UBFStream flipped(cal, cfg);
    const CArray B_before = *flipped.state().beam.B;
    drive(flipped, std::polar(1.0, 2.0));          // more than 90 degrees from the calibrated steering
    EXPECT_EQ(*flipped.state().beam.d, *cal.d);    // rejected in every bin
    EXPECT_EQ(*flipped.state().beam.B, B_before);  // rebuilt, from the unchanged steering

    UBFStream turned(cal, cfg);
    drive(turned, std::polar(1.0, 0.5));
    const CArray& d = *turned.state().beam.d;
    EXPECT_NE(d, *cal.d);
    for (Index f = 0; f < 513; f += 64) {
        cplx dhb = std::conj(d(f, 0)) * (*turned.state().beam.B)(f, 0, 0) +
                   std::conj(d(f, 1)) * (*turned.state().beam.B)(f, 1, 0);
        EXPECT_LT(std::abs(dhb), 1e-10) << f;
    }

    UBFConfig bounded = cfg;
    bounded.live_steer_max_dev = 0.0;
    UBFStream held(cal, bounded);
    drive(held, std::polar(1.0, 0.5));
    EXPECT_EQ(*held.state().beam.d, *cal.d);

    UBFConfig no_front = cfg;
    UBFStream quiet(cal, no_front);
    std::mt19937 rng(1);
    std::normal_distribution<double> g(0.0, 0.1);
    NdArray<double> x({96000, 2});
    for (Index i = 0; i < x.size(); ++i) x[i] = g(rng);
    quiet.process(x);  // no front mask: the steering never moves
    EXPECT_EQ(*quiet.state().beam.d, *cal.d);
    EXPECT_EQ(*quiet.state().run.Rx_s, RVec(513, 0.0));
}

TEST(StreamLiveNullsSceneTest, AnInterfererBehindIsNulledWhileTheTalkerKeepsItsGain) {
    // Four capsules in a line, one sample apart for a wave along the line at 16 kHz. The talker is broadside
    // (the same signal on every capsule); the interferer, absent at calibration, arrives along the line from
    // behind and reaches capsule m m samples late.
    const double sr = 16000;
    const Index n = static_cast<Index>(8.0 * sr), M = 4;
    std::mt19937 rng(9);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<double> interferer(static_cast<std::size_t>(n));
    for (double& v : interferer) v = 0.03 * g(rng);
    const test::Scene talk = test::two_capsule_scene(8.0, 0.0, {{0.5, 1.5}, {3.0, 4.0}, {5.5, 6.5}});
    NdArray<double> x({n, M});
    for (Index i = 0; i < n; ++i) {
        for (Index m = 0; m < M; ++m) x(i, m) = talk.talker[i] + (i >= m ? interferer[i - m] : 0.0) + 1e-4 * g(rng);
    }
    CalFile cal = hand_calibration(4, 512, 256, 16000);
    cal.d = CalFile::ComplexArray(Shape{257, M}, 1.0);
    cal.nb = CalFile::RealArray(Shape{257}, 1e-8 * 256 / 4);
    UBFConfig cfg = nulls();
    cfg.live_noise = true;
    cfg.live_noise_mode = "continuous";
    UBFStream e(cal, cfg);
    e.process(x);
    const CArray& w = e.state().beam.w;
    const auto response_db = [&](const CArray& weights, bool toward_interferer) {
        double sum = 0.0;
        int count = 0;
        for (Index f = 10; f < 128; ++f) {  // about 300 Hz to 4 kHz
            cplx r = 0.0;
            for (Index m = 0; m < M; ++m) {
                const cplx a =
                    toward_interferer ? std::polar(1.0, -2.0 * 3.141592653589793 * f * m / 512.0) : cplx(1.0);
                r += std::conj(weights(f, m)) * a;
            }
            sum += std::norm(r);
            ++count;
        }
        return 10.0 * std::log10(sum / count);
    };
    EXPECT_LE(response_db(w, true), response_db(*cal.w, true) - 10.0);
    EXPECT_NEAR(response_db(w, false), 0.0, 1.0);
}

}  // namespace
}  // namespace kvr::calibrator::stream

namespace kvr::calibrator::stream {
namespace {

TEST(StreamLiveSteeringSceneTest, SteeringFollowsATalkerOffTheCalibratedDirection) {
    // A coincident omni and two figure-eights (toward +Y and +X): a plane wave from azimuth a reaches them with
    // gains 1, cos(a), sin(a). The calibration steers at 0 degrees; the talker speaks from 20 degrees.
    const double sr = 16000, pi = 3.141592653589793, a = 20.0 * pi / 180.0;
    const Index n = static_cast<Index>(8.0 * sr);
    const test::Scene talk = test::two_capsule_scene(8.0, 0.0, {{0.6, 3.0}, {3.8, 7.4}});
    std::mt19937 rng(4);
    std::normal_distribution<double> g(0.0, 1.0);
    const double sigma = 3e-3;
    NdArray<double> x({n, 3});
    const double gains[3] = {1.0, std::cos(a), std::sin(a)};
    for (Index i = 0; i < n; ++i) {
        for (Index m = 0; m < 3; ++m) x(i, m) = gains[m] * talk.talker[i] + sigma * g(rng);
    }
    CalFile cal = hand_calibration(3, 512, 256, 16000);
    cal.d = CalFile::ComplexArray(Shape{257, 3});
    for (Index f = 0; f < 257; ++f) {
        (*cal.d)(f, 0) = 1.0;
        (*cal.d)(f, 1) = 1.0;
        (*cal.w)(f, 0) = 0.5;
        (*cal.w)(f, 1) = 0.5;
        (*cal.w)(f, 2) = 0.0;
    }
    cal.nb = CalFile::RealArray(Shape{257}, sigma * sigma * 256.0 * 0.5);
    cal.meta["front"] = {{"omni", 0}, {"grads", {1}}, {"sign", {1.0}}, {"lobe", {0.9}}};
    UBFConfig cfg = nulls();
    cfg.live_steer = true;
    cfg.stream_front_mask = true;
    cfg.front_mask_output = false;
    UBFStream e(cal, cfg);
    e.process(x);
    const CArray& d = *e.state().beam.d;
    const CArray& B = *e.state().beam.B;
    // The talker's power per bin weighs how far each bin's steering went toward sin(20 degrees) on capsule 2.
    const Spectrum<double> T = stft(NdArray<double>({n}, talk.talker), 512, 256);
    double toward = 0.0, weight = 0.0;
    for (Index f = 20; f < 120; ++f) {  // about 600 Hz to 3.7 kHz
        double p = 0.0;
        for (Index t = 0; t < T.dim(1); ++t) p += std::norm(T(f, t));
        toward += p * d(f, 2).real();
        weight += p;
        for (Index j = 0; j < 2; ++j) {
            cplx dhb = 0.0;
            for (Index m = 0; m < 3; ++m) dhb += std::conj(d(f, m)) * B(f, m, j);
            EXPECT_LT(std::abs(dhb), 1e-10) << f;
        }
    }
    EXPECT_GT(toward / weight, 0.5 * std::sin(a));
    EXPECT_LT(toward / weight, 1.5 * std::sin(a));
}

}  // namespace
}  // namespace kvr::calibrator::stream
