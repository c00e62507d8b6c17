// The real-time engine's noise stages, driven frame by frame with constructed values, then on a generated take:
// null beam and adaptive blocking matrix, live floor and pauses, live kappa and thresholds, the automatic
// strength, the stationary and dynamic gains and the speech-presence floor.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "calibrator/stages/beamformer.h"
#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"
#include "stream_fixtures.h"

namespace kvr::calibrator::stream {
namespace {

using test::hand_calibration;
using test::power_over;
using test::scene_calibration;
using test::Scene;
using test::two_capsule_scene;

// M capsules with a random steering vector d and matched-filter weights w = d/|d|^2 (so w^H d = 1 and w^H B = 0).
CalFile steered_calibration(int M, unsigned seed = 4) {
    CalFile cal = hand_calibration(M, 1024, 512, 48000);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    cal.d = CalFile::ComplexArray(Shape{513, M});
    for (Index f = 0; f < 513; ++f) {
        double norm = 0.0;
        for (Index m = 0; m < M; ++m) {
            (*cal.d)(f, m) = {u(rng), u(rng)};
            norm += std::norm((*cal.d)(f, m));
        }
        for (Index m = 0; m < M; ++m) (*cal.w)(f, m) = (*cal.d)(f, m) / norm;
    }
    cal.kappa = CalFile::RealArray(Shape{513}, 2.0);
    return cal;
}

// Sets the frame's spectrum and runs the beam, so Y and Py follow from X.
void set_frame(StreamState& s, const std::vector<cplx>& X) {
    s.frame.X = X;
    stage_beam(s);
}

std::vector<cplx> target_frame(const StreamState& s, double amplitude, double leak = 0.0) {
    std::vector<cplx> X(static_cast<std::size_t>(s.F * s.M));
    for (Index f = 0; f < s.F; ++f) {
        for (Index m = 0; m < s.M; ++m) {
            X[f * s.M + m] = amplitude * (*s.cal.d)(f, m) + leak * amplitude * (*s.beam.B)(f, m, 0);
        }
    }
    return X;
}

TEST(StreamNullBeamTest, TargetIsBlockedAndLeakageIsLearnt) {
    UBFConfig cfg;
    cfg.abm = true;
    UBFStream e(steered_calibration(3), cfg);
    StreamState& s = e.state();
    set_frame(s, target_frame(s, 1.0));
    stage_null_beam(s);
    ASSERT_TRUE(s.frame.has_Zn);
    for (const cplx& z : s.frame.Zn) EXPECT_LT(std::abs(z), 1e-10);

    const double c = 0.3;
    s.run.fm_raw = RVec(513, 0.9);
    for (int frame = 0; frame < 3; ++frame) {
        set_frame(s, target_frame(s, 1.0, c));
        stage_null_beam(s);
    }
    const RunState& r = s.run;
    for (Index f : {Index{10}, Index{200}}) {
        EXPECT_NEAR(std::abs((*r.abm_zy)[f * 2] / ((*r.abm_yy)[f] + 1e-30) - c), 0.0, 1e-10) << f;
        EXPECT_LT(std::abs(s.frame.Zn[f * 2]), 1e-10) << f;
    }

    // A bin exactly at 4 x the floor, or a front mask exactly at abm_front, does not adapt.
    UBFStream edge(steered_calibration(3), cfg);
    StreamState& t = edge.state();
    set_frame(t, target_frame(t, 1.0, c));
    for (Index f = 0; f < t.F; ++f) t.run.nb[f] = t.frame.Py[f] / 4.0;
    t.run.fm_raw = RVec(513, 0.9);
    stage_null_beam(t);
    for (Index f = 0; f < t.F; ++f) t.run.nb[f] = 1e-9;
    (*t.run.fm_raw).assign(513, 0.7);
    stage_null_beam(t);
    for (const double yy : *t.run.abm_yy) EXPECT_EQ(yy, 0.0);
    for (const cplx& zy : t.run.abm_zy->values()) EXPECT_EQ(zy, cplx(0.0, 0.0));
}

TEST(StreamNullBeamTest, AbsentWithoutSteeringOrWithOneCapsule) {
    for (int M : {1, 2}) {
        CalFile cal = hand_calibration(M, 1024, 512, 48000);
        if (M == 1) cal.d = CalFile::ComplexArray(Shape{513, 1}, 1.0);
        UBFStream e(cal);
        e.trace.emplace();
        e.process(NdArray<double>({1024, M}, 0.1));
        EXPECT_FALSE(e.state().frame.has_Zn);
        ASSERT_EQ(e.trace->size(), 2u);
        EXPECT_FALSE(e.trace->back().Zn.has_value());
        EXPECT_FALSE(e.trace->back().Pnull.has_value());
    }
    UBFStream e(steered_calibration(3));
    e.trace.emplace();
    e.process(NdArray<double>({2048, 3}, 0.1));
    ASSERT_EQ(e.trace->size(), 4u);
    for (const FrameRecord& rec : *e.trace) {
        ASSERT_TRUE(rec.Zn && rec.Pnull && rec.kappa && rec.Z);
        EXPECT_EQ(rec.Zn->shape(), (Shape{513, 2}));
    }
}

// Drives one frame of the floor stage with a given beam power (uniform over the bins) and null-beam power.
void floor_frame(StreamState& s, double py, double pn = 1.0) {
    std::fill(s.frame.Py.begin(), s.frame.Py.end(), py);
    s.frame.has_Zn = s.M >= 2 && s.beam.B.has_value();
    for (Index f = 0; f < s.F; ++f) {
        for (Index j = 0; j < s.M - 1; ++j) s.frame.Zn[f * (s.M - 1) + j] = std::sqrt(pn);
    }
    stage_live_floor(s);
}

TEST(StreamLiveFloorTest, FloorAndPauses) {
    UBFConfig kappa_only;
    kappa_only.live_kappa = true;
    UBFStream off(steered_calibration(2), kappa_only);
    floor_frame(off.state(), 1e-6);
    EXPECT_TRUE(off.state().frame.pause_now);
    floor_frame(off.state(), 1.0);
    EXPECT_FALSE(off.state().frame.pause_now);
    EXPECT_EQ(off.state().run.nb, off.state().nb_cal);

    UBFConfig live;
    live.live_noise = true;
    UBFStream seeded(steered_calibration(2), live);
    floor_frame(seeded.state(), 0.02);
    EXPECT_EQ(seeded.state().frame.det[10], 1.5 * 0.02);
    EXPECT_TRUE(seeded.state().frame.pause_now);

    UBFConfig equal = live;
    equal.live_noise_bias = 1.0;
    equal.live_pause_db = 0.0;
    UBFStream boundary(steered_calibration(2), equal);
    floor_frame(boundary.state(), 0.02);
    EXPECT_FALSE(boundary.state().frame.pause_now);

    // Seeding over 20 pauses: the weight moves by 1/20 per pause from min(det, nb_cal) to the pause mean.
    UBFStream seeding(steered_calibration(2), live);
    StreamState& s = seeding.state();
    for (int pause = 1; pause <= 20; ++pause) {
        floor_frame(s, 1e-4);
        ASSERT_TRUE(s.frame.pause_now);
        EXPECT_EQ(s.run.n_pause, pause);
        if (pause == 5) {
            const double start = std::min(s.frame.det[10], s.nb_cal[10]);
            EXPECT_NEAR(s.run.nb[10], 0.75 * start + 0.25 * (*s.run.nb_pm)[10], 1e-18);
        }
    }
    EXPECT_EQ(s.run.nb[10], (*s.run.nb_pm)[10]);
    const double after = s.run.nb[10];
    floor_frame(s, 1.0);  // speech: the floor holds
    EXPECT_EQ(s.run.nb[10], after);
}

TEST(StreamLiveFloorTest, KappaAndThresholdsStayWithinTheirBounds) {
    UBFConfig cfg;
    cfg.live_noise = cfg.live_kappa = cfg.live_gate = true;
    cfg.live_noise_mode = "continuous";
    CalFile cal = steered_calibration(2);
    cal.gate_thr = CalFile::RealArray(Shape{1}, 0.0);
    UBFStream e(cal, cfg);
    StreamState& s = e.state();
    floor_frame(s, 200.0, 1.0);  // the trackers' first ratio: 100 times the calibrated kappa of 2
    EXPECT_NEAR((*s.run.kappa)[40], 2.0 * std::pow(10.0, 1.2), 1e-9);
    EXPECT_NEAR((*s.run.gate_thr)[0], 6.0, 1e-12);  // a band ratio of 23 dB over 0 dB, bound 6 dB

    UBFConfig tight = cfg;
    tight.live_kappa_bound_db = 0.0;
    UBFStream fixed(cal, tight);
    floor_frame(fixed.state(), 200.0, 1.0);
    EXPECT_EQ(*fixed.state().run.kappa, *fixed.state().kappa_cal);

    UBFStream ten(cal, cfg);
    floor_frame(ten.state(), 10.0, 1.0);
    EXPECT_NEAR((*ten.state().run.gate_thr)[0], 6.0, 1e-12);
    UBFStream two(cal, cfg);
    floor_frame(two.state(), 2.0, 1.0);
    EXPECT_NEAR((*two.state().run.gate_thr)[0], 10.0 * std::log10(2.0), 1e-9);

    // Without Zn neither moves.
    UBFStream no_ref(cal, cfg);
    std::fill(no_ref.state().frame.Py.begin(), no_ref.state().frame.Py.end(), 200.0);
    no_ref.state().frame.has_Zn = false;
    stage_live_floor(no_ref.state());
    EXPECT_EQ(*no_ref.state().run.kappa, *no_ref.state().kappa_cal);
    EXPECT_EQ(*no_ref.state().run.gate_thr, *no_ref.state().thr_cal);
}

TEST(StreamLiveFloorTest, EmptyGateBandKeepsItsCalibratedThreshold) {
    UBFConfig cfg;
    cfg.live_noise = cfg.live_gate = true;
    cfg.live_noise_mode = "continuous";
    cfg.gate_bands = 16;
    CalFile cal = hand_calibration(2, 512, 256, 48000);
    cal.d = CalFile::ComplexArray(Shape{257, 2}, 1.0);
    cal.gate_thr = CalFile::RealArray(Shape{16}, 1.5);
    UBFStream e(cal, cfg);
    StreamState& s = e.state();
    ASSERT_TRUE(mask_bins(s.gate_masks[0]).empty());
    floor_frame(s, 10.0, 1.0);
    EXPECT_EQ((*s.run.gate_thr)[0], 1.5);
    EXPECT_NEAR((*s.run.gate_thr)[15], 7.5, 1e-9);
    for (double thr : *s.run.gate_thr) EXPECT_FALSE(std::isnan(thr));
}

TEST(StreamGainsTest, AutomaticStrength) {
    UBFConfig cfg;
    cfg.nr_auto_snr_db = RealPair{-6.0, 0.0};
    for (const auto& [snr, target] : std::vector<std::pair<double, double>>{{-6.0, 1.0}, {-3.0, 0.5}, {0.0, 0.0}}) {
        UBFStream e(hand_calibration(2, 1024, 512, 48000), cfg);
        StreamState& s = e.state();
        s.run.nr_s = 0.0;
        s.run.nr_sp = 1e-3 * std::pow(10.0, snr / 10.0);
        std::fill(s.frame.Py.begin(), s.frame.Py.end(), 0.0);
        stage_nr_strength(s);
        EXPECT_NEAR(s.frame.nr_s / (1.0 - s.run.nr_sa), target, 1e-9) << snr;
        EXPECT_EQ(s.traces.snr_trace.size(), 1u);
    }
    UBFStream e(hand_calibration(2, 1024, 512, 48000), cfg);
    StreamState& s = e.state();
    s.run.nr_sp = 1e-3 * std::pow(10.0, 0.3);
    for (int frame = 0; frame < 3; ++frame) {
        const double before = s.run.nr_s;
        stage_nr_strength(s);
        EXPECT_NEAR(s.run.nr_s / before, 0.98939, 1e-5);
    }
    UBFStream plain(hand_calibration(2, 1024, 512, 48000));
    std::fill(plain.state().frame.Py.begin(), plain.state().frame.Py.end(), 1.0);
    stage_nr_strength(plain.state());
    EXPECT_EQ(plain.state().frame.nr_s, 1.0);
    EXPECT_TRUE(plain.state().traces.snr_trace.empty());
}

TEST(StreamGainsTest, StationaryGain) {
    UBFConfig cfg;
    cfg.calib_stat_nr = 1.0;
    UBFStream e(hand_calibration(2, 1024, 512, 48000), cfg);
    StreamState& s = e.state();
    s.frame.Py = s.run.nb;
    stage_nr_strength(s);
    stage_stationary_nr(s);
    for (double g : s.frame.Gtot) EXPECT_NEAR(g, std::pow(10.0, -12.0 / 20.0), 1e-15);
    s.frame.nr_s = 0.0;
    std::fill(s.frame.Gtot.begin(), s.frame.Gtot.end(), 1.0);
    stage_stationary_nr(s);
    for (double g : s.frame.Gtot) EXPECT_EQ(g, 1.0);
    for (double xi : {0.0, 0.01, 0.1, 1.0, 10.0, 100.0}) {
        for (double gamma : {0.5, 1.0, 3.0, 50.0})
            EXPECT_GE(lsa_bin_gain(xi, gamma), xi / (1.0 + xi)) << xi << " " << gamma;
    }
}

TEST(StreamGainsTest, DynamicGainHangoverBypassAndSpeechFloor) {
    UBFConfig cfg;
    cfg.dyn_post = 1.0;
    cfg.dyn_smooth_f = 1;
    cfg.dyn_smooth_t = 0.0;
    cfg.dyn_floor_db = -80.0;
    UBFStream e(steered_calibration(2), cfg);
    StreamState& s = e.state();
    const auto run_frame = [&](double py, double h_bypass = 0.0) {
        std::fill(s.frame.Py.begin(), s.frame.Py.end(), py);
        std::fill(s.frame.Zn.begin(), s.frame.Zn.end(), cplx(1e-3, 0.0));
        s.frame.has_Zn = true;
        s.frame.h_bypass = h_bypass;
        stage_nr_strength(s);
        stage_dynamic_post(s);
    };
    run_frame(1e3);
    double prev = (*s.run.dyn_hang_prev)[50];
    for (int frame = 0; frame < 4; ++frame) {
        run_frame(0.0);
        EXPECT_NEAR((*s.run.dyn_hang_prev)[50] / prev, 11.0 / 12.0, 1e-12);
        prev = (*s.run.dyn_hang_prev)[50];
    }
    run_frame(0.0, 1.0);
    for (double g : s.frame.Gtot) EXPECT_EQ(g, 1.0);

    UBFConfig floor_cfg;
    floor_cfg.post_speech_floor_db = -6.0;
    floor_cfg.calib_stat_nr = 1.0;
    UBFStream f(hand_calibration(2, 1024, 512, 48000), floor_cfg);
    StreamState& t = f.state();
    for (Index k = 0; k < t.F; ++k) t.frame.Py[k] = k < 100 ? 1.0 : 1.1e-3;  // speech band far above the floor
    stage_nr_strength(t);
    stage_stationary_nr(t);
    stage_dynamic_post(t);
    for (Index k = 0; k < t.F; ++k) {
        EXPECT_GE(t.frame.Gtot[k], 0.501) << k;
        EXPECT_LE(t.frame.Gtot[k], 1.0) << k;
    }
}

TEST(StreamGainsTest, EveryGainStaysInTheUnitRange) {
    UBFConfig cfg;
    cfg.calib_stat_nr = 1.5;
    cfg.dyn_post = 2.0;
    cfg.dd_alpha = 0.98;
    cfg.nr_law = "lsa";
    cfg.live_noise = cfg.live_kappa = true;
    cfg.post_speech_floor_db = -9.0;
    cfg.post_speech_smooth = true;
    UBFStream e(steered_calibration(3), cfg);
    std::mt19937 rng(8);
    std::normal_distribution<double> g(0.0, 1.0);
    for (int block = 0; block < 12; ++block) {
        NdArray<double> x({1024, 3});
        const double level = block % 3 == 0 ? 1.0 : 0.01;
        for (Index i = 0; i < x.size(); ++i) x[i] = level * g(rng);
        for (double v : e.process(x)) ASSERT_TRUE(std::isfinite(v));
        for (double gt : e.state().frame.Gtot) {
            ASSERT_GE(gt, 0.0);
            ASSERT_LE(gt, 1.0);
        }
    }
}

}  // namespace
}  // namespace kvr::calibrator::stream

namespace kvr::calibrator::stream {
namespace {

double speech_band_mean(const StreamState& s, const RVec& v) {
    double sum = 0.0;
    int n = 0;
    for (Index k = 0; k < s.F; ++k) {
        if (s.speech_band[k]) {
            sum += v[k];
            ++n;
        }
    }
    return sum / n;
}

TEST(StreamLiveFloorTest, FloorFollowsANoiseStepButNotSpeech) {
    const double rms = 0.003;
    // The noise steps up 10 dB at 0.5 s; the floor follows within the tracker window plus the pause time
    // constant, and holds through the speech from 6.5 s on.
    const Scene sc = two_capsule_scene(9.0, rms, {{6.5, 7.5}, {8.0, 8.8}}, 0.5, 10.0);
    UBFConfig cfg;
    cfg.live_noise = true;
    UBFStream e(scene_calibration(rms), cfg);
    const double cal_floor = speech_band_mean(e.state(), e.state().nb_cal);
    const Index block = 800;  // 50 ms
    double before_speech = 0.0, highest_in_speech = 0.0;
    for (Index start = 0; start < sc.x.dim(0); start += block) {
        std::vector<double> rows(sc.x.data() + start * 2, sc.x.data() + (start + block) * 2);
        e.process(NdArray<double>({block, 2}, std::move(rows)));
        const double t = static_cast<double>(start + block) / 16000.0;
        const double floor = speech_band_mean(e.state(), e.state().run.nb);
        if (t <= 6.5) before_speech = floor;
        if (t > 6.5) highest_in_speech = std::max(highest_in_speech, floor);
        if (t >= 5.5 && t <= 6.5) {
            EXPECT_NEAR(10.0 * std::log10(floor / cal_floor), 10.0, 1.5) << t;
        }
    }
    EXPECT_LT(10.0 * std::log10(highest_in_speech / before_speech), 1.0);
}

TEST(StreamGainsTest, SceneNoiseDropsWhileTheTalkerKeepsItsLevel) {
    const double rms = 0.003;
    const Scene sc = two_capsule_scene(8.0, rms, {{2.0, 4.0}, {5.0, 7.0}});
    UBFConfig cfg;
    cfg.live_noise = true;
    cfg.calib_stat_nr = 1.0;
    cfg.dyn_post = 1.0;
    const std::vector<double> y = run_offline(sc.x, scene_calibration(rms), cfg);
    for (double v : y) ASSERT_TRUE(std::isfinite(v));
    std::vector<double> capsule(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) capsule[i] = sc.x(static_cast<Index>(i), 0);
    const double noise_drop = 10.0 * std::log10(power_over(capsule, 0.5, 1.9) / power_over(y, 0.5, 1.9));
    EXPECT_GE(noise_drop, 10.0);
    const double talker_change = 10.0 * std::log10(power_over(y, 5.0, 7.0) / power_over(sc.talker, 5.0, 7.0));
    EXPECT_LT(std::abs(talker_change), 3.0);
}

}  // namespace
}  // namespace kvr::calibrator::stream
