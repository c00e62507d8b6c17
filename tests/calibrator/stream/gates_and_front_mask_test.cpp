// The real-time engine's deciding stages, driven frame by frame with constructed values, then on synthetic scenes:
// the band gate, the front mask with its automatic depth and front gate, and the low-frequency burst detector.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "calibrator/stages/stft.h"
#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"
#include "stream_fixtures.h"

namespace kvr::calibrator::stream {
namespace {

using test::hand_calibration;
using test::power_over;

CalFile gated_calibration(std::vector<double> thresholds) {
    CalFile cal = hand_calibration(2, 1024, 512, 48000);
    cal.d = CalFile::ComplexArray(Shape{513, 2}, 1.0);
    const auto bands = static_cast<Index>(thresholds.size());
    cal.gate_thr = CalFile::RealArray(Shape{bands}, std::move(thresholds));
    return cal;
}

// One gate frame whose beam power stands `level_db` above the null-beam power in the bins of `bins` (every bin
// when empty) and 20 dB below elsewhere; returns the gate gain that multiplied Gtot.
double gate_frame(StreamState& s, double level_db, const Mask* bins = nullptr, double nr_s = 1.0,
                  double h_bypass = 0.0) {
    FrameScratch& fr = s.frame;
    for (Index k = 0; k < s.F; ++k) {
        const bool in = bins == nullptr || (*bins)[k];
        fr.Py[k] = std::pow(10.0, (in ? level_db : -20.0) / 10.0);
        fr.Zn[k] = 1.0;
    }
    fr.has_Zn = true;
    std::fill(fr.Gtot.begin(), fr.Gtot.end(), 1.0);
    fr.nr_s = nr_s;
    fr.h_bypass = h_bypass;
    stage_band_gate(s);
    return fr.Gtot[100];
}

UBFConfig gate_on() {
    UBFConfig cfg;
    cfg.gate = true;
    return cfg;
}

TEST(StreamBandGateTest, HardDecisionHangoverAndVotes) {
    UBFStream e(gated_calibration({0.0}), gate_on());
    StreamState& s = e.state();
    const double floor = s.gate_floor;
    EXPECT_EQ(gate_frame(s, 4.01), 1.0);
    int open = 1;
    while (gate_frame(s, -30.0) == 1.0) ++open;
    EXPECT_EQ(open, s.gate_hang);
    EXPECT_EQ(gate_frame(s, -30.0), floor);

    // A level exactly at threshold + margin casts no vote.
    UBFStream probe(gated_calibration({0.0}), gate_on());
    gate_frame(probe.state(), 3.0);
    const double level = (*probe.state().run.gate_acc)[0];
    UBFConfig no_margin = gate_on();
    no_margin.gate_margin_db = 0.0;
    UBFStream equal(gated_calibration({level}), no_margin);
    EXPECT_EQ(gate_frame(equal.state(), 3.0), equal.state().gate_floor);

    UBFConfig three = gate_on();
    three.gate_bands = 3;
    three.gate_votes = 2;
    UBFStream bands(gated_calibration({0.0, 0.0, 0.0}), three);
    Mask two = bands.state().gate_masks[0], one = bands.state().gate_masks[2];
    for (std::size_t k = 0; k < two.size(); ++k) two[k] = two[k] || bands.state().gate_masks[1][k];
    EXPECT_EQ(gate_frame(bands.state(), 10.0, &one), bands.state().gate_floor);
    UBFStream bands2(gated_calibration({0.0, 0.0, 0.0}), three);
    EXPECT_EQ(gate_frame(bands2.state(), 10.0, &two), 1.0);
    UBFStream other_count(gated_calibration({0.0, 0.0}), three);
    EXPECT_EQ(gate_frame(other_count.state(), 30.0), other_count.state().gate_floor);
}

TEST(StreamBandGateTest, SoftDecisionRingSmootherStrengthAndBypass) {
    UBFConfig soft = gate_on();
    soft.gate_soft_db = 2.0;
    for (const auto& [level, g1] : std::vector<std::pair<double, double>>{{4.0, 0.5}, {6.0, 0.7310585786300049}}) {
        UBFStream e(gated_calibration({0.0}), soft);
        const double gf = e.state().gate_floor;
        const double gg = gate_frame(e.state(), level);
        EXPECT_NEAR((gg - gf) / (1.0 - gf), g1, 1e-9) << level;
    }
    UBFConfig ring = gate_on();
    ring.gate_attack_ms = 43.0;
    UBFStream r(gated_calibration({0.0}), ring);
    ASSERT_EQ(r.state().gate_att, 4);
    const double gf = r.state().gate_floor;
    for (double expected : {0.25, 0.5, 0.75, 1.0})
        EXPECT_NEAR((gate_frame(r.state(), 20.0) - gf) / (1.0 - gf), expected, 1e-12);

    UBFConfig close = gate_on();
    close.gate_close_ms = 0.0;
    close.gate_hang_ms = 0.0;
    UBFStream c(gated_calibration({0.0}), close);
    EXPECT_NEAR(gate_frame(c.state(), 20.0), 1.0, 1e-12);
    double gg = 1.0;
    for (int frame = 0; frame < 20 && gg >= 1.0; ++frame) gg = gate_frame(c.state(), -30.0);
    EXPECT_NEAR(gg, c.state().gate_floor, 1e-12);  // the first closed decision reaches the floor at once

    UBFStream n(gated_calibration({0.0}), gate_on());
    EXPECT_EQ(gate_frame(n.state(), -30.0, nullptr, 0.0), 1.0);
    EXPECT_EQ(gate_frame(n.state(), -30.0, nullptr, 1.0, 1.0), 1.0);
}

// An omni (capsule 0) and directional capsules whose phase against it is set per capsule.
CalFile front_calibration(int grads) {
    CalFile cal = hand_calibration(grads + 1, 1024, 512, 48000);
    nlohmann::ordered_json g = nlohmann::ordered_json::array(), sign = nlohmann::ordered_json::array();
    for (int i = 1; i <= grads; ++i) {
        g.push_back(i);
        sign.push_back(1.0);
    }
    cal.meta["front"] = {{"omni", 0}, {"grads", g}, {"sign", sign}};
    return cal;
}

UBFConfig front_on() {
    UBFConfig cfg;
    cfg.stream_front_mask = true;
    return cfg;
}

// Sets X: omni `w` in every bin, directional capsule i at angle angles[i] from it, and runs the front mask with
// Gtot = 1; the beam power is `py` in every bin.
void front_frame(StreamState& s, cplx w, const std::vector<double>& angles, double py = 1.0) {
    FrameScratch& fr = s.frame;
    for (Index k = 0; k < s.F; ++k) {
        fr.X[k * s.M] = w;
        for (std::size_t i = 0; i < angles.size(); ++i) fr.X[k * s.M + 1 + i] = std::polar(1.0, angles[i]);
        fr.Py[k] = py;
    }
    std::fill(fr.Gtot.begin(), fr.Gtot.end(), 1.0);
    stage_front_mask(s);
}

TEST(StreamFrontMaskTest, CueLogisticAndFloor) {
    UBFStream e(front_calibration(1), front_on());
    front_frame(e.state(), 0.0, {0.0});
    EXPECT_NEAR((*e.state().run.fm_raw)[50], 0.7773, 1e-4);
    UBFStream minus(front_calibration(1), front_on());
    front_frame(minus.state(), 1.0, {std::acos(-0.1)});
    EXPECT_NEAR((*minus.state().run.fm_raw)[50], 0.5, 1e-12);
    UBFStream two(front_calibration(2), front_on());
    front_frame(two.state(), 1.0, {0.0, 3.141592653589793});
    EXPECT_NEAR((*two.state().run.fm_raw)[50], 1.3e-5, 1e-6);

    UBFConfig bg = front_on();
    bg.front_mask_snr_db = 3.0;
    UBFStream range(front_calibration(2), bg);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-3.2, 3.2), p(0.0, 0.01);
    for (int frame = 0; frame < 30; ++frame) {
        front_frame(range.state(), std::polar(1.0, u(rng)), {u(rng), u(rng)}, p(rng));
        for (double g : range.state().frame.Gtot) {
            ASSERT_GE(g, std::pow(10.0, -18.0 / 20.0) - 1e-15);
            ASSERT_LE(g, 1.0);
        }
    }
}

// The output mask of one frame whose top bin comes from behind and every other bin from the front.
double top_bin_gain(StreamState& s) {
    for (Index k = 0; k < s.F; ++k) {
        s.frame.X[k * 2] = 1.0;
        s.frame.X[k * 2 + 1] = k == s.F - 1 ? cplx(-1.0, 0.0) : cplx(1.0, 0.0);
    }
    std::fill(s.frame.Gtot.begin(), s.frame.Gtot.end(), 1.0);
    stage_front_mask(s);
    return s.frame.Gtot[s.F - 1];
}

TEST(StreamFrontMaskTest, HighBandFillAndOutputSwitch) {
    // At 12 kHz the top bin lies at exactly 6000 Hz: nothing is filled, the top bin keeps its own mask.
    UBFStream low(front_calibration(1), front_on(), 12000);
    EXPECT_NEAR(top_bin_gain(low.state()), low.state().fm_floor, 1e-4);
    UBFStream high(front_calibration(1), front_on());
    EXPECT_EQ(top_bin_gain(high.state()), high.state().frame.Gtot[200]);

    UBFConfig off = front_on();
    off.front_mask_output = false;
    off.front_mask_snr_db = 3.0;
    UBFConfig on = off;
    on.front_mask_output = true;
    UBFStream a(front_calibration(2), on), b(front_calibration(2), off);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-3.2, 3.2), p(0.0, 0.01);
    for (int frame = 0; frame < 10; ++frame) {
        const cplx w = std::polar(1.0, u(rng));
        const std::vector<double> angles{u(rng), u(rng)};
        const double py = p(rng);
        front_frame(a.state(), w, angles, py);
        front_frame(b.state(), w, angles, py);
        for (double g : b.state().frame.Gtot) ASSERT_EQ(g, 1.0);
    }
    EXPECT_EQ(a.state().run.fm_raw, b.state().run.fm_raw);
    EXPECT_EQ(a.state().run.fm_acc, b.state().run.fm_acc);
    EXPECT_EQ(a.state().fm_bg, b.state().fm_bg);
}

TEST(StreamFrontMaskTest, DepthAndGateNeedFiveCountedBins) {
    UBFConfig cfg = front_on();
    cfg.front_mask_auto = true;
    cfg.front_gate_db = -18.0;
    for (int counted : {4, 5}) {
        UBFStream e(front_calibration(1), cfg);
        StreamState& s = e.state();
        for (Index k = 0; k < s.F; ++k) {
            s.frame.X[k * 2] = 1.0;
            s.frame.X[k * 2 + 1] = -1.0;  // everything from behind
            s.frame.Py[k] = k >= 10 && k < 10 + counted ? 1.0 : 1e-6;
        }
        std::fill(s.frame.Gtot.begin(), s.frame.Gtot.end(), 1.0);
        stage_front_mask(s);
        EXPECT_EQ(s.run.fm_auto > 0.0, counted == 5) << counted;
        EXPECT_EQ(s.fg > 0.0, counted == 5) << counted;
    }
    UBFStream closed(front_calibration(1), cfg);
    closed.state().fg = 1.0;
    front_frame(closed.state(), 1.0, {0.0}, 1e-9);  // nothing counted: the gate holds, fully closed
    const double depth_floor = 1.0;                 // _fm_auto 0: no depth, the mask itself passes front bins
    EXPECT_NEAR(closed.state().frame.Gtot[50], std::pow(10.0, -18.0 / 20.0) * depth_floor, 1e-12);
}

TEST(StreamFrontMaskTest, EqualGateThresholdsSwitchWithinAMillionth) {
    UBFConfig cfg = front_on();
    cfg.front_gate_db = -18.0;
    cfg.front_gate_lo = cfg.front_gate_hi = 0.5;
    cfg.front_gate_attack_s = cfg.front_gate_release_s = 0.0;  // the gate follows its target at once
    // Every counted bin carries the raw mask m, so the rear share is 1 - m: 2e-6 and 0.5e-6 above the threshold.
    for (const auto& [above, target] : std::vector<std::pair<double, double>>{{2e-6, 1.0}, {0.5e-6, 0.5}}) {
        const double m = 0.5 - above;
        const double cue = -0.1 - 0.08 * std::log(1.0 / m - 1.0);
        UBFStream e(front_calibration(1), cfg);
        front_frame(e.state(), 1.0, {std::acos(cue)}, 1.0);
        EXPECT_NEAR(e.state().fg, target, 1e-3) << above;
    }
}

// A beam whose low bands carry `excess_db` more than the reference capsule in the given bands.
void burst_frame(StreamState& s, const std::vector<double>& excess_db) {
    FrameScratch& fr = s.frame;
    const LfBurst& lb = *s.lb;
    for (Index f = 0; f < s.F; ++f) {
        fr.X[f * s.M] = 1.0;
        fr.X[f * s.M + 1] = 1.0;
        double gain = 1.0;
        for (std::size_t b = 0; b < lb.bands.size(); ++b) {
            if (f >= lb.bands[b].first && f < lb.bands[b].second) gain = std::pow(10.0, excess_db[b] / 20.0);
        }
        fr.Y[f] = gain;
        fr.Py[f] = gain * gain;
    }
    stage_lf_burst(s);
}

TEST(StreamLfBurstTest, SecondLargestExcessDrivesTheCrossfade) {
    UBFConfig cfg;
    cfg.lf_burst = true;
    UBFStream one(hand_calibration(2, 1024, 512, 48000), cfg);
    burst_frame(one.state(), {20.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(one.state().run.lb_a, 0.0);
    EXPECT_FALSE(one.state().run.lb_out_active);
    EXPECT_EQ(one.state().frame.Py[0], 100.0);  // untouched
    EXPECT_EQ(one.state().traces.lb_trace.size(), 1u);
    EXPECT_EQ(one.state().traces.lb_ex.size(), 1u);
    EXPECT_NEAR(one.state().traces.lb_ex.row(0)[0], 20.0, 1e-9);

    UBFStream two(hand_calibration(2, 1024, 512, 48000), cfg);
    StreamState& s = two.state();
    burst_frame(s, {6.5, 6.5, 0.0, 0.0});
    EXPECT_EQ(s.run.lb_a, 1.0);
    ASSERT_TRUE(s.run.lb_out_active);
    EXPECT_EQ(s.run.lb_out->wf, s.lb->w);
    EXPECT_NEAR(s.frame.Py[0], 1.0, 1e-12);  // the analysis power takes the reference in bin 0 (weight 1)
    std::fill(s.frame.Gtot.begin(), s.frame.Gtot.end(), 1.0);
    stage_output_gains(s);
    EXPECT_NEAR(s.frame.Gtot[0], std::pow(10.0, -24.0 / 20.0), 1e-12);
    EXPECT_NEAR(s.frame.Gtot[0], 0.0631, 1e-4);
    EXPECT_EQ(s.frame.Gtot[11], 1.0);  // weight 0: cap 1
    EXPECT_EQ(s.frame.Gtot[12], 1.0);
    EXPECT_EQ(s.frame.Y[0], cplx(1.0, 0.0));
}

// Scenes at 16 kHz.
NdArray<double> planar(const std::vector<std::vector<double>>& channels) {
    const Index n = static_cast<Index>(channels[0].size()), M = static_cast<Index>(channels.size());
    NdArray<double> x({n, M});
    for (Index i = 0; i < n; ++i) {
        for (Index m = 0; m < M; ++m) x(i, m) = channels[m][i];
    }
    return x;
}

std::vector<double> syllables(Index n, double sr, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(0.9, 1.1);
    std::vector<double> s(static_cast<std::size_t>(n));
    const double pi = 3.141592653589793, f0 = 140.0 * jitter(rng);
    for (Index i = 0; i < n; ++i) {
        const double t = i / sr;
        double v = 0.0;
        for (int h = 1; h <= 20; ++h) v += std::sin(2 * pi * f0 * h * t) / h;
        s[i] = 0.1 * v * (0.5 - 0.5 * std::cos(2 * pi * 3.0 * t));
    }
    return s;
}

TEST(StreamFrontScenesTest, TalkerBehindTheArrayIsAttenuated) {
    // A coincident omni + figure-eight (toward +Y): a plane wave from azimuth a reaches the figure-eight with
    // gain cos(a). The front signature says the talker sits on its positive lobe.
    const double sr = 16000;
    const Index n = 3 * 16000;
    const std::vector<double> talker = syllables(n, sr, 1);
    std::mt19937 rng(2);
    std::normal_distribution<double> g(0.0, 1e-4);
    CalFile cal = hand_calibration(2, 512, 256, 16000);
    for (Index f = 0; f < 257; ++f) (*cal.w)(f, 0) = 1.0, (*cal.w)(f, 1) = 0.0;  // the omni alone
    cal.meta["front"] = {{"omni", 0}, {"grads", {1}}, {"sign", {1.0}}, {"lobe", {0.8}}};
    cal.nb = CalFile::RealArray(Shape{257}, 1e-8 * 256);
    double level[2];
    for (int side = 0; side < 2; ++side) {
        const double gain = side == 0 ? 1.0 : -1.0;
        std::vector<double> omni(talker), fig(talker);
        for (Index i = 0; i < n; ++i) {
            omni[i] += g(rng);
            fig[i] = gain * fig[i] + g(rng);
        }
        const std::vector<double> y = run_offline(planar({omni, fig}), cal, front_on());
        level[side] = 10.0 * std::log10(power_over(y, 0.5, 3.0) / power_over(omni, 0.5, 3.0));
    }
    EXPECT_GE(level[0] - level[1], 10.0);
    EXPECT_GT(level[0], -3.0);
}

TEST(StreamFrontScenesTest, NoiseOnlyStretchesSitAtTheGateFloor) {
    const double rms = 0.003;
    const test::Scene sc = test::two_capsule_scene(6.0, rms, {{1.0, 3.0}});
    CalFile cal = test::scene_calibration(rms);
    cal.gate_thr = CalFile::RealArray(Shape{1}, -3.0);  // beam over null beam in white noise: 0.5, -3 dB
    UBFConfig gated = gate_on();
    const std::vector<double> y = run_offline(sc.x, cal, gated);
    const std::vector<double> plain = run_offline(sc.x, cal, UBFConfig{});
    const double noise_db = 10.0 * std::log10(power_over(y, 4.0, 6.0) / power_over(plain, 4.0, 6.0));
    EXPECT_NEAR(noise_db, -30.0, 1.0);
    const double speech_db = 10.0 * std::log10(power_over(y, 1.5, 2.9) / power_over(plain, 1.5, 2.9));
    EXPECT_GT(speech_db, -1.0);
}

TEST(StreamFrontScenesTest, LowFrequencyThumpIsReducedOnlyInTheBurstBand) {
    // A handling thump (60-200 Hz) on capsule 1 alone passes the average beam but not the reference capsule 0.
    const double sr = 16000;
    const Index n = 2 * 16000;
    const std::vector<double> talker = syllables(n, sr, 3);
    std::vector<double> c0(talker), c1(talker);
    const double pi = 3.141592653589793;
    for (Index i = 8000; i < 12000; ++i) {
        const double t = (i - 8000) / sr;
        c1[i] += 0.5 * std::sin(pi * t / 0.25) * (std::sin(2 * pi * 70.0 * t) + 0.7 * std::sin(2 * pi * 150.0 * t));
    }
    CalFile cal = hand_calibration(2, 512, 256, 16000);
    cal.d = CalFile::ComplexArray(Shape{257, 2}, 1.0);
    UBFConfig burst;
    burst.lf_burst = true;
    UBFConfig plain;
    plain.lf_burst = false;
    UBFStream with(cal, burst), without(cal, plain);
    with.trace.emplace();
    without.trace.emplace();
    const NdArray<double> x = planar({c0, c1});
    std::vector<double> on = with.process(x), off = without.process(x);
    const auto low_band = [&](const std::vector<double>& y, Index lo_bin, Index hi_bin) {
        NdArray<double> sig({static_cast<Index>(y.size())}, y);
        const Spectrum<double> Y = stft(sig, 512, 256);
        double e = 0.0;
        for (Index f = lo_bin; f < hi_bin; ++f) {
            for (Index t = 8000 / 256; t < 12000 / 256; ++t) e += std::norm(Y(f, t));
        }
        return e;
    };
    EXPECT_GE(10.0 * std::log10(low_band(off, 1, 8) / low_band(on, 1, 8)), 6.0);
    // Frame by frame, the output spectrum above the burst band is the same bit for bit.
    const Index k = with.state().lb->k;
    ASSERT_EQ(with.trace->size(), without.trace->size());
    bool any_burst = false;
    for (std::size_t t = 0; t < with.trace->size(); ++t) {
        const auto& a = *(*with.trace)[t].Z;
        const auto& b = *(*without.trace)[t].Z;
        for (Index f = k; f < 257; ++f) ASSERT_EQ(a[f], b[f]) << t << " " << f;
        any_burst = any_burst || a[2] != b[2];
    }
    EXPECT_TRUE(any_burst);
}

}  // namespace
}  // namespace kvr::calibrator::stream
