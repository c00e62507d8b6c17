// The real-time engine's wind stages and live AGC, driven with constructed frames, then on synthetic scenes: the
// wind statistic and heavy-wind hysteresis, the capsule pick and crossfade, and the level control.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"
#include "calibrator_scenes.h"
#include "stream_fixtures.h"

namespace kvr::calibrator::stream {
namespace {

using test::hand_calibration;

CalFile windy_calibration(int M, double calm_db = -20.0) {
    CalFile cal = hand_calibration(M, 1024, 512, 48000);
    cal.meta["omni_ch"] = 0;
    cal.meta["wind_lf_ref"] = calm_db;
    return cal;
}

// Low-band spectra: capsule m gets `values[m]` in every bin (all other bins 1e-3 on every capsule); then the
// wind detection runs.
void wind_frame(StreamState& s, const std::vector<cplx>& values) {
    for (Index k = 0; k < s.F; ++k) {
        for (Index m = 0; m < s.M; ++m) s.frame.X[k * s.M + m] = s.wind_lo[k] ? values[m] : cplx(1e-3, 0.0);
    }
    stage_wind_detect(s);
}

TEST(StreamWindTest, WindStatistic) {
    UBFStream one(windy_calibration(1));
    EXPECT_FALSE(one.state().wind_on);
    one.process(NdArray<double>({4096, 1}, 0.3));
    EXPECT_EQ(one.state().run.wind_acc, 0.0);

    UBFConfig live;
    live.wind_live_ref = true;
    UBFStream same(windy_calibration(2), live);
    StreamState& s = same.state();
    s.run.wind_acc = 0.5;
    wind_frame(s, {1.0, 1.0});  // identical capsules: incoherence 0, a calm frame
    EXPECT_EQ(s.run.wind_acc, s.wind_a * 0.5);
    EXPECT_NEAR(*s.run.calm_lf, s.a_calm * -20.0 + (1.0 - s.a_calm) * 0.0, 1e-12);

    UBFStream zero(windy_calibration(2), live);
    zero.state().run.wind_acc = 0.5;
    wind_frame(zero.state(), {0.0, 0.0});  // incoherence 1, excess 0, no reference update
    EXPECT_EQ(zero.state().run.wind_acc, zero.state().wind_a * 0.5);
    EXPECT_EQ(*zero.state().run.calm_lf, -20.0);

    UBFStream opposite(windy_calibration(2, -12.0));
    wind_frame(opposite.state(), {1.0, -1.0});  // incoherence 1, 12 dB above calm: excess 1
    EXPECT_EQ(opposite.state().run.wind_acc, (1.0 - opposite.state().wind_a) * 1.0);
}

TEST(StreamWindTest, HeavyWindHysteresis) {
    UBFConfig cfg;
    cfg.wind_heavy_stream = true;
    // Very-low band 20 dB above the mid band on both capsules.
    const auto frame = [](StreamState& s) {
        for (Index k = 0; k < s.F; ++k) {
            for (Index m = 0; m < s.M; ++m) s.frame.X[k * s.M + m] = s.lf_band[k] ? 10.0 : 1.0;
        }
        stage_wind_detect(s);
    };
    UBFStream probe(windy_calibration(2), cfg);
    frame(probe.state());
    const double env = *probe.state().run.lfmid_env;
    ASSERT_EQ(env, 20.0);  // the first frame sets the envelope to r
    ASSERT_EQ((env + 3.0) - 3.0, env);

    for (const auto& [thr, starts] : std::vector<std::pair<double, bool>>{{20.0, false}, {19.5, true}}) {
        UBFConfig c = cfg;
        c.wind_switch_lfmid_db = thr;
        UBFStream e(windy_calibration(2), c);
        e.state().run.wind_acc = 0.9;
        frame(e.state());
        EXPECT_EQ(e.state().run.heavy_state, starts) << thr;
    }
    UBFConfig ending = cfg;
    ending.wind_switch_lfmid_db = env + 3.0;  // the envelope sits exactly at thr - 3: heavy wind ends
    UBFStream e(windy_calibration(2), ending);
    e.state().run.heavy_state = true;
    e.state().run.wind_acc = 0.9;
    frame(e.state());
    EXPECT_FALSE(e.state().run.heavy_state);

    // The same for _wind_acc: exactly at the onset does not start; exactly at 0.8 x onset ends.
    UBFConfig at_onset = cfg;
    at_onset.wind_switch_lfmid_db = 0.0;
    UBFStream w(windy_calibration(2), at_onset);
    at_onset.wind_onset = w.state().wind_a * 0.5;
    UBFStream w2(windy_calibration(2), at_onset);
    w2.state().run.wind_acc = 0.5;
    frame(w2.state());  // identical capsules: no evidence, _wind_acc becomes wind_a * 0.5
    EXPECT_EQ(w2.state().run.wind_acc, at_onset.wind_onset);
    EXPECT_FALSE(w2.state().run.heavy_state);
    UBFConfig at_end = at_onset;
    at_end.wind_onset = w.state().wind_a * 0.5 / 0.8;
    UBFStream w3(windy_calibration(2), at_end);
    if (0.8 * at_end.wind_onset == w.state().wind_a * 0.5) {
        w3.state().run.heavy_state = true;
        w3.state().run.wind_acc = 0.5;
        frame(w3.state());
        EXPECT_FALSE(w3.state().run.heavy_state);
    }
}

TEST(StreamWindTest, CrossfadeTowardTheCapsule) {
    CalFile cal = windy_calibration(2);
    cal.meta["wind_gain"] = 2.0;
    UBFStream e(cal);
    StreamState& s = e.state();
    std::mt19937 rng(3);
    std::normal_distribution<double> g(0.0, 1.0);
    for (cplx& x : s.frame.X) x = {g(rng), g(rng)};
    stage_beam(s);
    const std::vector<cplx> beam = s.frame.Y;
    s.run.wind_acc = s.cfg.wind_onset;
    stage_wind_fallback(s);
    EXPECT_EQ(s.frame.Y, beam);
    EXPECT_FALSE(s.run.wind_pick.has_value());

    s.run.wind_acc = s.cfg.wind_full;
    stage_wind_fallback(s);
    for (Index k = 0; k < s.F; ++k) {
        if (k <= 10) {
            EXPECT_EQ(s.frame.Y[k], 2.0 * s.frame.X[k * 2]) << k;
        } else {
            EXPECT_EQ(s.frame.Y[k], beam[k]) << k;
        }
        EXPECT_EQ(s.frame.Py[k], std::norm(s.frame.Y[k]));
    }
    EXPECT_EQ(s.run.wind_pick, 0);

    UBFConfig all_bins;
    all_bins.wind_cutoff_hz = 0.0;
    UBFStream a(cal, all_bins);
    a.state().frame.X = s.frame.X;
    stage_beam(a.state());
    a.state().run.wind_acc = 0.8;
    stage_wind_fallback(a.state());
    for (Index k = 0; k < a.state().F; ++k) EXPECT_EQ(a.state().frame.Y[k], 2.0 * s.frame.X[k * 2]);

    UBFConfig heavy;
    heavy.wind_heavy_stream = true;
    heavy.dyn_post = 1.0;
    heavy.gate = true;
    CalFile hc = cal;
    hc.d = CalFile::ComplexArray(Shape{513, 2}, 1.0);
    hc.kappa = CalFile::RealArray(Shape{513}, 1.0);
    hc.gate_thr = CalFile::RealArray(Shape{1}, 30.0);
    UBFStream h(hc, heavy);
    StreamState& t = h.state();
    t.frame.X = s.frame.X;
    stage_beam(t);
    t.run.heavy = 1.0;
    stage_wind_fallback(t);
    EXPECT_EQ(t.frame.h_bypass, 1.0);
    for (Index k = 0; k < t.F; ++k) EXPECT_EQ(t.frame.Y[k], 2.0 * s.frame.X[k * 2]);
    stage_null_beam(t);
    stage_nr_strength(t);
    stage_dynamic_post(t);
    stage_band_gate(t);
    for (double gt : t.frame.Gtot) EXPECT_EQ(gt, 1.0);

    // Per-capsule mode: the capsule least above its own calm level; the lowest index on ties.
    CalFile per = windy_calibration(3);
    per.meta["wind_lf_ref_ch"] = {-20.0, -20.0, -20.0};
    per.meta["wind_gain_ch"] = {1.0, 1.5, 3.0};
    for (const auto& [levels, expected] : std::vector<std::pair<std::vector<double>, int>>{
             {{1.0, 0.1, 0.1}, 1}, {{1.0, 1.0, 0.01}, 2}, {{0.5, 0.5, 0.5}, 0}}) {
        UBFStream p(per);
        StreamState& q = p.state();
        std::vector<cplx> values;
        for (double v : levels) values.emplace_back(v, 0.0);
        q.run.wind_acc = 0.9;
        wind_frame(q, values);
        q.run.wind_acc = 0.9;
        stage_beam(q);
        stage_wind_fallback(q);
        EXPECT_EQ(q.run.wind_pick, expected);
        EXPECT_EQ(q.frame.Y[3], (*q.wind_gain_ch)[expected] * q.frame.X[3 * 3 + expected]);
    }
}

TEST(StreamWindSceneTest, BuffetedCapsuleIsHandedOverBelowTheCutoff) {
    // Four coincident capsules hear the talker; capsule 1 alone is buffeted by a gust from 1.5 s to 3.0 s.
    const double sr = 16000;
    const Index n = 4 * 16000;
    const test::Scene calm = test::two_capsule_scene(4.0, 1e-4, {{0.0, 4.0}});
    const auto gusts = test::wind_bursts(1, sr, 4.0, 5, 1.0, {{1.5, 3.0}});
    NdArray<double> x({n, 4});
    for (Index i = 0; i < n; ++i) {
        x(i, 0) = x(i, 2) = calm.x(i, 0);
        x(i, 1) = calm.x(i, 1) + gusts[0][i];
        x(i, 3) = calm.x(i, 1);
    }
    CalFile windy = hand_calibration(4, 512, 256, 16000);
    windy.d = CalFile::ComplexArray(Shape{257, 4}, 1.0);
    windy.meta["omni_ch"] = 0;
    windy.meta["wind_lf_ref"] = 0.0;
    // The calm low-band level of the talker, measured over the first second as the wind stage measures it.
    double calm_power = 0.0;
    {
        UBFStream m(windy);
        for (Index start = 0; start < 16000; start += 256) {
            m.process(
                NdArray<double>({256, 4}, std::vector<double>(x.data() + start * 4, x.data() + (start + 256) * 4)));
            double p = 0.0;
            int bins = 0;
            for (Index k = 0; k < m.state().F; ++k) {
                if (m.state().wind_lo[k]) {
                    p += std::norm(m.state().frame.X[k * 4]);
                    ++bins;
                }
            }
            calm_power += p / bins;
        }
        calm_power /= 16000.0 / 256.0;
    }
    const double calm_db = 10.0 * std::log10(calm_power + 1e-20);
    windy.meta["wind_lf_ref"] = calm_db;
    windy.meta["wind_lf_ref_ch"] = {calm_db, calm_db, calm_db, calm_db};
    UBFConfig plain;
    plain.wind_fallback = false;
    UBFStream with(windy), without(windy, plain);
    with.trace.emplace();
    without.trace.emplace();
    std::vector<double> on = with.process(x), off = without.process(x);
    const auto tail_on = with.flush(), tail_off = without.flush();
    on.insert(on.end(), tail_on.begin(), tail_on.end());
    off.insert(off.end(), tail_off.begin(), tail_off.end());
    ASSERT_TRUE(with.state().run.wind_pick.has_value());
    EXPECT_NE(*with.state().run.wind_pick, 1);
    // Low band during the gust: at least 10 dB less than the plain beam.
    double low_on = 0.0, low_off = 0.0;
    const Index first = static_cast<Index>(2.2 * sr / 256), last = static_cast<Index>(2.9 * sr / 256);
    for (Index t = first; t < last; ++t) {
        for (Index k = 1; k < 10; ++k) {
            low_on += std::norm((*(*with.trace)[t].Z)[k]);
            low_off += std::norm((*(*without.trace)[t].Z)[k]);
        }
    }
    EXPECT_GE(10.0 * std::log10(low_off / low_on), 10.0);
    // Above the cutoff, and before the gust, nothing changes.
    const Index cutoff = 16;  // 500 Hz at 31.25 Hz per bin
    for (std::size_t t = 0; t < with.trace->size(); ++t) {
        for (Index k = cutoff; k < 257; ++k) ASSERT_EQ((*(*with.trace)[t].Z)[k], (*(*without.trace)[t].Z)[k]) << t;
    }
    for (Index i = 0; i < static_cast<Index>(1.4 * sr); ++i) ASSERT_EQ(on[i], off[i]) << i;
}

// Drives the AGC alone: the frame's beam power (uniform) and an output hop of constant amplitude.
void agc_frame(StreamState& s, double py, double amplitude, std::optional<std::vector<AgcRecord>>& trace) {
    std::fill(s.frame.Py.begin(), s.frame.Py.end(), py);
    std::fill(s.frame.y.begin(), s.frame.y.end(), amplitude);
    stage_agc(s, trace);
}

UBFConfig live_agc() {
    UBFConfig cfg;
    cfg.live_agc = true;
    return cfg;
}

TEST(StreamAgcTest, StartHoldRiseFallAndFront) {
    CalFile cal = hand_calibration(2, 1024, 512, 48000);
    cal.meta["talker_level_db"] = -40.0;
    UBFStream e(cal, live_agc());
    StreamState& s = e.state();
    std::optional<std::vector<AgcRecord>> trace = std::vector<AgcRecord>{};
    agc_frame(s, 1e-4, 0.1, trace);  // silence: the start gain with a flat ramp
    for (double v : s.frame.y) EXPECT_NEAR(v, 0.1 * 5.011872336272722, 1e-12);
    EXPECT_EQ(s.run.agc_db, 14.0);
    EXPECT_FALSE(s.run.agc_lvl.has_value());
    EXPECT_EQ(s.run.agc_speech_s, 0.0);
    ASSERT_EQ(trace->size(), 1u);
    EXPECT_EQ(trace->back().agc, 14.0);

    // After the free-run period: a speech frame wanting 5 dB more rises 1.28 dB, one wanting 5 dB less falls 5 dB.
    for (const auto& [offset, expected] : std::vector<std::pair<double, double>>{{5.0, 1.28}, {-5.0, -5.0}}) {
        UBFStream f(hand_calibration(2, 1024, 512, 48000), live_agc());
        StreamState& t = f.state();
        const double level = std::pow(10.0, (-26.0 - offset) / 10.0);
        t.run.agc_lvl = level;
        t.run.agc_speech_s = 1.0;
        std::optional<std::vector<AgcRecord>> none;
        agc_frame(t, 1.0, std::sqrt(level), none);
        EXPECT_NEAR(t.run.agc_db, expected, 1e-9) << offset;
    }

    UBFStream behind(hand_calibration(2, 1024, 512, 48000), live_agc());
    behind.state().run.fm_raw = RVec(513, 0.5);
    std::optional<std::vector<AgcRecord>> none;
    agc_frame(behind.state(), 1.0, 0.1, none);
    EXPECT_FALSE(behind.state().run.agc_lvl.has_value());
    behind.state().run.fm_raw = RVec(513, 0.51);
    agc_frame(behind.state(), 1.0, 0.1, none);
    EXPECT_TRUE(behind.state().run.agc_lvl.has_value());
}

TEST(StreamAgcTest, RampAndWhereTheGainApplies) {
    UBFStream e(hand_calibration(1, 8, 4, 48000), live_agc());
    StreamState& s = e.state();
    s.run.agc_db = 20.0 * std::log10(2.0);
    std::optional<std::vector<AgcRecord>> none;
    agc_frame(s, 0.0, 1.0, none);
    EXPECT_EQ(s.frame.y, (RVec{1.0, 1.25, 1.5, 1.75}));
    agc_frame(s, 0.0, 1.0, none);
    for (double v : s.frame.y) EXPECT_NEAR(v, 2.0, 1e-12);

    CalFile cal = hand_calibration(2, 1024, 512, 48000);
    cal.gain_db = 6.0;
    std::mt19937 rng(1);
    std::normal_distribution<double> g(0.0, 0.05);
    NdArray<double> x({4096, 2});
    for (Index i = 0; i < x.size(); ++i) x[i] = g(rng);
    UBFStream raw(cal, UBFConfig{}, std::nullopt, true, false);
    const std::vector<double> base = raw.process(x);
    UBFStream live_off(cal, live_agc(), std::nullopt, true, false);
    EXPECT_EQ(live_off.process(x), base);  // live AGC on, use_agc off: no gain anywhere
    UBFStream static_gain(cal);
    const std::vector<double> scaled = static_gain.process(x);
    for (std::size_t i = 0; i < base.size(); ++i) EXPECT_EQ(scaled[i], base[i] * static_gain.state().agc_lin);
}

TEST(StreamAgcSceneTest, QuietTalkerReachesTheTargetAndPausesDoNotPump) {
    const double rms = 3e-4;
    const test::Scene loud = test::two_capsule_scene(3.0, rms, {{0.5, 2.5}});
    CalFile cal = test::scene_calibration(rms);
    // The calibration talker's level at the output with the AGC off, over its speech frames.
    const std::vector<double> y0 = run_offline(loud.x, cal, UBFConfig{});
    const double talker_db = 10.0 * std::log10(test::power_over(y0, 0.6, 2.4));
    cal.meta["talker_level_db"] = talker_db;
    // The capture: the same room, the talker 10 dB quieter, long pauses between sentences.
    const test::Scene quiet = test::two_capsule_scene(12.0, rms / std::sqrt(10.0), {{1.0, 4.0}, {7.0, 11.0}});
    NdArray<double> x = quiet.x;
    for (Index i = 0; i < x.dim(0); ++i) {
        const double t = static_cast<double>(i) / 16000.0;
        if (test::in_windows(t, {{1.0, 4.0}, {7.0, 11.0}})) {
            for (Index m = 0; m < 2; ++m) x(i, m) += quiet.talker[i] * (1.0 / std::sqrt(10.0) - 1.0);
        }
    }
    UBFStream e(cal, live_agc());
    e.agc_trace.emplace();
    std::vector<double> y = e.process(x);
    const auto tail = e.flush();
    y.insert(y.end(), tail.begin(), tail.end());
    EXPECT_NEAR(10.0 * std::log10(test::power_over(y, 8.0, 11.0)), -26.0, 2.0);
    double reached = -1e9;
    for (const AgcRecord& row : *e.agc_trace) {
        if (test::in_windows(row.t, {{1.0, 4.0}})) reached = std::max(reached, row.agc);
        if (row.t > 4.5 && row.t < 6.9) {
            EXPECT_LE(row.agc, reached + 1e-9) << row.t;
        }
    }
}

}  // namespace
}  // namespace kvr::calibrator::stream
