// The real-time engine's construction and reset: derived constants, the front mask and steering signs, the reset
// rules, the causal minimum tracker and one-frame smoothing, and the refusals of calibrations it cannot run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "calibrator/record/calfile.h"
#include "calibrator/record/ziz.h"
#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"
#include "stream_fixtures.h"
#include "take_generator.h"

namespace kvr::calibrator::stream {
namespace {

using test::hand_calibration;

std::vector<Index> bins_of(const Mask& m) { return mask_bins(m); }
std::vector<Index> range_bins(Index lo, Index hi) {
    std::vector<Index> out;
    for (Index k = lo; k <= hi; ++k) out.push_back(k);
    return out;
}

TEST(StreamBuildTest, ConstantsAt48kHzAnd16kHz) {
    const UBFStream e48(hand_calibration(4, 1024, 512, 48000));
    const StreamState& s = e48.state();
    EXPECT_NEAR(s.a_up, 0.807887, 1e-6);
    EXPECT_EQ(s.a_up, s.a_dn);
    EXPECT_EQ(s.gate_hang, 32);
    EXPECT_EQ(s.gate_att, 1);
    EXPECT_NEAR(s.gg_up, 0.344154, 1e-6);
    EXPECT_EQ(s.gg_dn, 0.0);
    EXPECT_EQ(bins_of(s.wind_lo), range_bins(1, 6));
    for (Index k = 0; k < s.F; ++k) EXPECT_EQ(s.wind_band[k], k <= 10 ? 1.0 : 0.0) << k;
    EXPECT_NEAR(s.wind_a, 0.965069, 1e-6);
    EXPECT_NEAR(s.a_dyn_n, 0.875173, 1e-6);
    EXPECT_EQ(s.live_win, 140);
    EXPECT_EQ(bins_of(s.speech_band), range_bins(7, 85));
    EXPECT_EQ(bins_of(s.gate_masks.at(0)), range_bins(7, 85));
    EXPECT_FALSE(s.lb.has_value());
    EXPECT_EQ(s.agc_lin, 1.0);
    EXPECT_EQ(s.win[0], 0.0);
    EXPECT_EQ(s.win[512], 1.0);
    for (int n = 0; n < 512; ++n) EXPECT_NEAR(s.w2[n] + s.w2[n + 512], 1.0, 1e-15);

    UBFConfig cfg;
    cfg.stream_front_mask = true;
    cfg.live_wpe = true;
    cfg.lf_burst = true;
    CalFile cal = hand_calibration(4, 1024, 512, 48000);
    cal.meta["front"] = {{"omni", 0}, {"grads", {1, 2}}, {"sign", {1.0, -1.0}}};
    const UBFStream full(cal, cfg);
    EXPECT_EQ(bins_of(full.state().fm_hi), range_bins(129, 512));
    EXPECT_EQ(full.state().lw_bins, range_bins(2, 170));
    EXPECT_NEAR(full.state().lw_alpha, 0.999334, 1e-6);
    const LfBurst& lb = full.state().lb.value();
    EXPECT_EQ(lb.k, 12);
    EXPECT_EQ(lb.bands, (std::vector<std::pair<Index, Index>>{{0, 3}, {3, 5}, {5, 8}, {8, 12}}));
    EXPECT_EQ(lb.w, (RVec{1, 1, 1, 1, 1, 1, 0.875, 0.6875, 0.5, 0.3125, 0.125, 0}));

    const UBFStream e16(cal, cfg, 16000);
    const StreamState& t = e16.state();
    EXPECT_EQ(t.nfft, 1024);
    EXPECT_EQ(bins_of(t.wind_lo), range_bins(2, 19));
    EXPECT_EQ(t.gate_hang, 10);
    EXPECT_EQ(bins_of(t.speech_band), range_bins(20, 255));
    std::vector<Index> edges;
    for (const auto& [lo, hi] : t.lb->bands) edges.push_back(lo);
    edges.push_back(t.lb->bands.back().second);
    EXPECT_EQ(edges, (std::vector<Index>{0, 7, 13, 23, 33}));
    EXPECT_EQ(t.lb->w.at(32), 0.0);
}

TEST(StreamBuildTest, GateBandsAndStaticGain) {
    UBFConfig cfg;
    cfg.gate_bands = 3;
    CalFile cal = hand_calibration(2, 1024, 512, 48000);
    cal.gain_db = -6.0;
    const UBFStream e(cal, cfg, std::nullopt, true, false);
    ASSERT_EQ(e.state().gate_masks.size(), 3u);
    EXPECT_EQ(bins_of(e.state().gate_masks[0]), range_bins(7, 15));
    EXPECT_EQ(bins_of(e.state().gate_masks[1]), range_bins(16, 35));
    EXPECT_EQ(bins_of(e.state().gate_masks[2]), range_bins(36, 85));
    EXPECT_EQ(e.state().agc_lin, 0.5011872336272722);
    EXPECT_FALSE(e.use_agc());
    EXPECT_EQ(e.state().agc_db0, -6.0);
}

TEST(StreamBuildTest, OneCapsuleWithSteeringGetsAnEmptyBlockingMatrix) {
    CalFile cal = hand_calibration(1, 1024, 512, 48000);
    cal.d = CalFile::ComplexArray(Shape{513, 1}, 1.0);
    cal.nb->data()[3] = 0.0;
    const UBFStream e(cal);
    EXPECT_EQ(e.state().beam.B->shape(), (Shape{513, 1, 0}));
    EXPECT_EQ(e.state().beam.Bc->shape(), (Shape{513, 1, 0}));
    EXPECT_EQ(e.state().run.nb[3], 1e-20);
    EXPECT_FALSE(e.state().run.abm_zy.has_value());
}

TEST(StreamBuildTest, FrontSignatureGivesMaskCapsulesAndSteeringSigns) {
    CalFile cal = hand_calibration(4, 1024, 512, 48000);
    cal.d = CalFile::ComplexArray(Shape{513, 4}, 1.0);
    cal.meta["front"] = {{"omni", 1}, {"grads", {0, 2, 3}}, {"sign", {1.0, -1.0, 1.0}}, {"lobe", {0.9, -0.05, 0.3}}};
    struct Case {
        double min_lobe;
        std::vector<int> grads;
        RVec sign;
    };
    for (const Case& c : {Case{0.1, {0, 3}, {1.0, 1.0}}, Case{0.95, {0, 2, 3}, {1.0, -1.0, 1.0}},
                          Case{0.0, {0, 2, 3}, {1.0, -1.0, 1.0}}}) {
        UBFConfig cfg;
        cfg.stream_front_mask = true;
        cfg.front_mask_min_lobe = c.min_lobe;
        cfg.live_nulls = true;
        const UBFStream e(cal, cfg);
        ASSERT_TRUE(e.state().fm.has_value());
        EXPECT_EQ(e.state().fm->omni, 1);
        EXPECT_EQ(e.state().fm->grads, c.grads) << c.min_lobe;
        EXPECT_EQ(e.state().fm->sign, c.sign) << c.min_lobe;
        EXPECT_EQ(e.state().sign_caps, (std::vector<int>{0, 3}));
        EXPECT_EQ(e.state().fg, 0.0);
    }
    UBFConfig off;
    off.stream_front_mask = true;
    off.front_mask_floor_db = std::nullopt;
    EXPECT_FALSE(UBFStream(cal, off).state().fm.has_value());
}

CalFile meta_calibration(int M) {
    CalFile cal = hand_calibration(M, 1024, 512, 48000);
    cal.d = CalFile::ComplexArray(Shape{513, M}, 1.0);
    cal.kappa = CalFile::RealArray(Shape{513}, 2.0);
    return cal;
}

TEST(StreamResetTest, AgcStartFollowsTheStoredTalkerLevel) {
    UBFConfig cfg;
    cfg.live_agc = true;
    for (const auto& [level, db, lin] : std::vector<std::tuple<double, double, double>>{
             {-40.0, 14.0, 5.011872336272722}, {-50.0, 20.0, 10.0}, {-3.0, -20.0, 0.1}}) {
        CalFile cal = meta_calibration(2);
        cal.meta["talker_level_db"] = level;
        const UBFStream e(cal, cfg);
        EXPECT_EQ(e.state().run.agc_db, db) << level;
        EXPECT_NEAR(e.state().run.agc_prev, lin, 1e-12) << level;
    }
    CalFile cal = meta_calibration(2);
    cal.meta["talker_level_db"] = -40.0;
    EXPECT_EQ(UBFStream(cal).state().run.agc_db, 0.0);
}

TEST(StreamResetTest, PostFilterStrengthRules) {
    struct Case {
        int M;
        bool stored;
        double stat_nr, dyn_post;
        std::optional<double> floor;
    };
    const std::vector<Case> cases = {
        {2, false, 1.0, 1.0, std::nullopt},
        {4, false, 0.0, 0.7, -9.0},
        {2, true, 0.6, 0.2, -4.0},
        {4, true, 0.6, 0.2, -4.0},
    };
    for (const Case& c : cases) {
        CalFile cal = meta_calibration(c.M);
        if (c.stored) {
            cal.meta["stat_nr"] = 0.6;
            cal.meta["dyn_post"] = 0.2;
            cal.meta["speech_floor_db"] = -4.0;
        }
        UBFConfig cfg;
        cfg.stat_nr_from_cal = cfg.dyn_from_cal = cfg.speech_floor_from_cal = true;
        cfg.dyn_post = 0.7;
        cfg.post_speech_floor_db = -9.0;
        const UBFStream from_cal(cal, cfg);
        const RunState& r = from_cal.state().run;
        const double expected_stat = c.stored ? 0.6 : c.stat_nr;
        EXPECT_EQ(r.stat_nr, expected_stat) << c.M << c.stored;
        EXPECT_EQ(r.dyn_post, c.dyn_post) << c.M << c.stored;
        EXPECT_EQ(r.speech_floor_db, c.floor) << c.M << c.stored;
        cfg.stat_nr_from_cal = cfg.dyn_from_cal = cfg.speech_floor_from_cal = false;
        const UBFStream from_cfg(cal, cfg);
        const RunState& plain = from_cfg.state().run;
        EXPECT_EQ(plain.stat_nr, 0.0);
        EXPECT_EQ(plain.dyn_post, 0.7);
        EXPECT_EQ(plain.speech_floor_db, -9.0);
    }
    CalFile stored_null = meta_calibration(4);
    stored_null.meta["speech_floor_db"] = nullptr;
    UBFConfig cfg;
    cfg.speech_floor_from_cal = true;
    cfg.post_speech_floor_db = -9.0;
    EXPECT_FALSE(UBFStream(stored_null, cfg).state().run.speech_floor_db.has_value());
    CalFile raise = meta_calibration(4);
    raise.meta["stat_nr"] = 0.6;
    cfg.stat_nr_from_cal = true;
    cfg.calib_stat_nr = 1.0;
    EXPECT_EQ(UBFStream(raise, cfg).state().run.stat_nr, 1.0);
}

TEST(StreamResetTest, TrackerSeedsFollowTheBias) {
    for (double bias : {0.0, 1.5}) {
        UBFConfig cfg;
        cfg.live_kappa = true;  // live tracking without the live seed: both trackers seeded from the calibration
        cfg.live_noise_bias = bias;
        const UBFStream e(meta_calibration(2), cfg);
        const RunState& r = e.state().run;
        const double b = std::max(bias, 1e-06);
        ASSERT_TRUE(r.trk_b && r.trk_n);
        EXPECT_EQ(r.trk_b->mins().at(0).at(10), 1e-3 / b);
        EXPECT_EQ(r.trk_n->mins().at(0).at(10), 1e-3 / b / 2.0);
        EXPECT_EQ(r.trk_b->sub(), 35);
    }
    UBFConfig live;
    live.live_noise = true;
    const UBFStream live_stream(meta_calibration(2), live);
    const RunState& r = live_stream.state().run;
    EXPECT_TRUE(r.trk_b->mins().empty());
    EXPECT_TRUE(r.trk_n->mins().empty());
    EXPECT_FALSE(UBFStream(meta_calibration(2)).state().run.trk_b.has_value());
}

TEST(StreamResetTest, ResetRestoresEveryRunningMemberAndLeavesTheCalibrationAlone) {
    UBFConfig cfg;
    cfg.live_noise = cfg.live_agc = cfg.live_nulls = cfg.live_wpe = cfg.lf_burst = true;
    cfg.stream_front_mask = true;
    CalFile cal = meta_calibration(3);
    cal.meta["front"] = {{"omni", 0}, {"grads", {1, 2}}, {"sign", {1.0, -1.0}}, {"lobe", {0.5, -0.5}}};
    cal.meta["wind_lf_ref_ch"] = {40.0, 41.0, 42.0};
    cal.meta["talker_level_db"] = -30.0;
    const CalFile before = cal;
    UBFStream e(cal, cfg);
    const UBFStream fresh(cal, cfg);
    StreamState& s = e.state();
    RunState& r = s.run;
    // Change every kind of running member: buffers, counters, optionals, trackers, working and beam copies.
    r.buf[0] = 1.0;
    r.buf_rows = 3;
    r.ola[3] = 2.0;
    r.discard = 0;
    r.n_in = r.n_out = 77;
    r.hp_zi = NdArray<double>({1, 2, 3}, 0.5);
    r.xh[5] = cplx(1, 1);
    r.acc_stat = r.gate_acc = r.dd_prev = RVec(3, 1.0);
    r.gate_hold = 9;
    r.gate_ring[0] = 1.0;
    r.wind_acc = 0.9;
    r.flushed = true;
    r.nb[4] = 5.0;
    (*r.kappa)[4] = 5.0;
    r.trk_b->update(RVec(513, 3.0));
    r.agc_db = 3.0;
    r.lvl_sp = -20.0;
    r.kp_fresh = true;
    (*r.calm_lf_ch)[0] = 0.0;
    r.heavy = 0.5;
    r.fm_raw = RVec(513, 0.5);
    r.last_pause = false;
    (*r.abm_zy)[2] = cplx(3, 0);
    r.lb_out = LfBurstOut{};
    r.nr_s = 0.2;
    (*r.lw_Ri)[0] = cplx(0, 0);
    (*r.Phi)[0] = cplx(1, 0);
    r.ln_k = 5;
    s.beam.w[0] = cplx(9, 9);
    s.beam.wc[0] = cplx(9, -9);
    (*s.beam.d)[0] = cplx(2, 0);
    (*s.beam.B)[0] = cplx(2, 0);
    s.traces.snr_trace.push(1.0);
    s.traces.wpe_dr_trace.push(1.0);
    s.traces.lb_ex.push(RVec(s.lb->bands.size(), 1.0));
    s.fg = 0.7;
    s.fm_bg = 0.3;
    e.reset();
    EXPECT_TRUE(s.run == fresh.state().run);
    EXPECT_TRUE(s.beam == fresh.state().beam);
    EXPECT_TRUE(s.traces == fresh.state().traces);
    EXPECT_TRUE(s.traces.lb_ex.empty());
    EXPECT_EQ(s.fg, 0.7);  // the front gate and background value carry over
    EXPECT_EQ(s.fm_bg, 0.3);
    EXPECT_EQ(*s.w_cal, *cal.w);
    EXPECT_EQ(cal.meta, before.meta);
    EXPECT_EQ(*cal.w, *before.w);
    EXPECT_EQ(*cal.d, *before.d);
    EXPECT_EQ(*cal.nb, *before.nb);
    EXPECT_EQ(*e.cal().kappa, *before.kappa);
}

TEST(StreamTrackerTest, MinimumTrackerSeedAndSubWindows) {
    MinTracker cold(3, 12, 0.5);
    EXPECT_EQ(cold.sub(), 3);
    const RVec P{1.0, 2.0, 3.0};
    EXPECT_EQ(cold.update(P), P);

    const RVec seed(3, 0.01);
    MinTracker seeded(3, 12, 0.0, seed);
    const long long sub = seeded.sub();
    for (long long frame = 1; frame < 4 * sub; ++frame) {
        EXPECT_EQ(seeded.update(RVec(3, 5.0 + frame)), seed) << frame;
    }
    EXPECT_EQ(seeded.update(RVec(3, 100.0)), RVec(3, 6.0));  // frame 4*sub: the seed leaves, the live minimum rules

    MinTracker short_window(1, 7, 0.0, RVec{0.0});
    EXPECT_EQ(short_window.sub(), 1);
    const RVec values{5, 4, 3, 6, 7, 8, 9};
    const std::vector<double> expected{0, 0, 0, 3, 3, 3, 6};  // the seed lasts three frames, then the last four
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(short_window.update(RVec{values[i]})[0], expected[i]) << i;
    }
    EXPECT_EQ(short_window.frames(), 7);
}

TEST(StreamTrackerTest, OneFrameSmoothing) {
    const RVec ones(6, 1.0);
    const RVec s3 = smooth1_(ones, 3);
    EXPECT_NEAR(s3.front(), 2.0 / 3.0, 1e-15);
    EXPECT_NEAR(s3.back(), 2.0 / 3.0, 1e-15);
    EXPECT_NEAR(s3[2], 1.0, 1e-15);
    const RVec v{1.0, 2.0, 4.0, 8.0};
    EXPECT_EQ(smooth1_(v, 2), (RVec{0.5, 1.5, 3.0, 6.0}));
    const RVec s4 = smooth1_(v, 4);
    EXPECT_EQ(s4[0], (1.0 + 2.0) / 4.0);
    EXPECT_EQ(s4[3], (2.0 + 4.0 + 8.0) / 4.0);
    for (long long bins : {1, 0, -2}) EXPECT_EQ(smooth1_(v, bins), v);
}

TEST(StreamTrackerTest, DiagnosticSeriesKeepTheNewestEntries) {
    BoundedSeries series(2, 3);
    for (int i = 0; i < 5; ++i) series.push(RVec{double(i), double(-i)});
    EXPECT_EQ(series.size(), 3u);
    EXPECT_EQ(series.values(), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(series.row(2)[1], -4.0);
    EXPECT_EQ(series.latest(), 4.0);
    series.clear();
    EXPECT_TRUE(series.empty());
    EXPECT_EQ(BoundedSeries::DEFAULT_CAPACITY, std::size_t{1} << 20);
}

struct Refusal {
    std::string name;
    std::function<void(CalFile&, UBFConfig&)> edit;
    std::string message;
};

std::vector<Refusal> refusals() {
    using CA = CalFile::ComplexArray;
    using RA = CalFile::RealArray;
    return {
        {"nb", [](CalFile& c, UBFConfig&) { c.nb = RA(Shape{512}, 1.0); }, "calibration nb must be (513,), got (512,)"},
        {"eq", [](CalFile& c, UBFConfig&) { c.eq = RA(Shape{100}, 1.0); }, "calibration eq must be (513,), got (100,)"},
        {"kappa",
         [](CalFile& c, UBFConfig&) {
             c.kappa = RA(Shape{513, 1}, 1.0);
         },
         "calibration kappa must be (513,), got (513, 1)"},
        {"d",
         [](CalFile& c, UBFConfig&) {
             c.d = CA(Shape{513, 3}, 1.0);
         },
         "calibration d must be (513, 4), got (513, 3)"},
        {"g_wpe",
         [](CalFile& c, UBFConfig&) {
             c.g_wpe = CA(Shape{513, 36, 4});
         },
         "calibration g_wpe must be (513, 40, 4), got (513, 36, 4)"},
        {"phi_prior",
         [](CalFile& c, UBFConfig&) {
             c.phi_prior = CA(Shape{513, 4, 3});
         },
         "calibration phi_prior must be (513, 4, 4), got (513, 4, 3)"},
        {"ref", [](CalFile& c, UBFConfig&) { c.ref = 4; }, "calibration ref must be a capsule 0..3, got 4"},
        {"omni_ch", [](CalFile& c, UBFConfig&) { c.meta["omni_ch"] = -1; },
         "calibration meta omni_ch must be a capsule 0..3, got -1"},
        {"wind_gain_ch",
         [](CalFile& c, UBFConfig&) {
             c.meta["wind_gain_ch"] = {1.0, 1.0};
         },
         "calibration meta wind_gain_ch must hold 4 values, got 2"},
        {"wind_lf_ref_ch",
         [](CalFile& c, UBFConfig&) {
             c.meta["wind_lf_ref_ch"] = {1.0, 1.0, 1.0, 1.0, 1.0};
         },
         "calibration meta wind_lf_ref_ch must hold 4 values, got 5"},
        {"wind list type", [](CalFile& c, UBFConfig&) { c.meta["wind_gain_ch"] = "loud"; },
         "calibration meta wind_gain_ch must be a list of numbers"},
        {"stat_nr type", [](CalFile& c, UBFConfig&) { c.meta["stat_nr"] = "high"; },
         "calibration meta stat_nr must be a number"},
        {"dyn_post type", [](CalFile& c, UBFConfig&) { c.meta["dyn_post"] = {0.5}; },
         "calibration meta dyn_post must be a number"},
        {"front grads range",
         [](CalFile& c, UBFConfig&) {
             c.meta["front"] = {{"omni", 0}, {"grads", {1, 4}}, {"sign", {1.0, 1.0}}};
         },
         "calibration meta front grads must be a capsule 0..3, got 4"},
        {"front omni range",
         [](CalFile& c, UBFConfig&) {
             c.meta["front"] = {{"omni", 7}, {"grads", {1}}, {"sign", {1.0}}};
         },
         "calibration meta front omni must be a capsule 0..3, got 7"},
        {"front empty grads",
         [](CalFile& c, UBFConfig& u) {
             u.stream_front_mask = true;
             c.meta["front"] = {
                 {"omni", 0}, {"grads", nlohmann::ordered_json::array()}, {"sign", nlohmann::ordered_json::array()}};
         },
         "calibration meta front grads must name at least one capsule"},
        {"lf burst bands",
         [](CalFile&, UBFConfig& u) {
             u.lf_burst = true;
             u.lf_burst_hz = {50.0, 90.0};
         },
         "lf_burst_hz must give at least two LF-burst bands"},
        {"lf burst db",
         [](CalFile&, UBFConfig& u) {
             u.lf_burst = true;
             u.lf_burst_db = {3.0, 3.0};
         },
         "lf_burst_db must hold two different values"},
        {"lf burst nyquist",
         [](CalFile&, UBFConfig& u) {
             u.lf_burst = true;
             u.lf_burst_hz = {250.0, 30000.0};
         },
         "lf_burst_hz upper edge must not lie above 24000.0 Hz"},
        {"wpe_delay", [](CalFile& c, UBFConfig&) { c.wpe_delay = 0; }, "calibration wpe_delay must be at least 1"},
        {"dereverb_delay",
         [](CalFile&, UBFConfig& u) {
             u.live_wpe = true;
             u.dereverb_delay = 0;
         },
         "dereverb_delay must be at least 1"},
        {"live_wpe_tc_s",
         [](CalFile&, UBFConfig& u) {
             u.live_wpe = true;
             u.live_wpe_tc_s = 0.0;
         },
         "live_wpe_tc_s must be above 0 with live_wpe"},
        {"live_agc_attack_s",
         [](CalFile&, UBFConfig& u) {
             u.live_agc = true;
             u.live_agc_attack_s = -1.0;
         },
         "live_agc_attack_s must be above 0 with live_agc"},
    };
}

TEST(StreamBuildTest, RefusesCalibrationsItCannotRun) {
    for (const Refusal& r : refusals()) {
        CalFile cal = hand_calibration(4, 1024, 512, 48000);
        UBFConfig cfg;
        r.edit(cal, cfg);
        try {
            UBFStream e(cal, cfg);
            ADD_FAILURE() << r.name << " was accepted";
        } catch (const InvalidValueError& error) {
            EXPECT_EQ(std::string(error.what()), r.message) << r.name;
        }
    }
}

// The message with which an engine refuses the calibration `load` reads, or "" when it is accepted.
template <class Load>
std::string refusal_of(Load&& load) {
    try {
        UBFStream e(load());
        return "";
    } catch (const InvalidValueError& error) {
        return error.what();
    }
}

TEST(StreamBuildTest, RefusesCalibrationFilesWithABrokenShape) {
    const auto folder = test::temporary_folder("kvr_stream");
    CalFile npz = hand_calibration(4, 1024, 512, 48000);
    npz.kappa = CalFile::RealArray(Shape{257}, 1.0);
    const auto npz_path = npz.save(*folder / "broken.npz");
    EXPECT_EQ(refusal_of([&] { return CalFile::load(npz_path); }), "calibration kappa must be (513,), got (257,)");
    CalFile zz = hand_calibration(4, 1024, 512, 48000);
    zz.d = CalFile::ComplexArray(Shape{513, 2}, 1.0);
    const auto ziz_path = ziz::save(zz, *folder / "broken.ziz");
    EXPECT_EQ(refusal_of([&] { return ziz::load(ziz_path); }), "calibration d must be (513, 4), got (513, 2)");
    const auto good_path = ziz::save(hand_calibration(4, 1024, 512, 48000), *folder / "good.ziz");
    EXPECT_EQ(refusal_of([&] { return ziz::load(good_path); }), "");
}

}  // namespace
}  // namespace kvr::calibrator::stream
