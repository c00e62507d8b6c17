// The real-time engine's block input and frame driver: transparency, block independence, sample counts, the
// level anchor, agreement with the offline frame arithmetic, the trace hook and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "calibrator/base/filters.h"
#include "calibrator/offline/pipeline.h"
#include "calibrator/stages/stft.h"
#include "calibrator/stages/dereverb.h"
#include "calibrator/stages/post_filter_internal.h"
#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"
#include "stream_fixtures.h"

namespace kvr::calibrator::stream {
namespace {

using test::hand_calibration;

NdArray<double> noise(Index n, Index M, unsigned seed, double rms = 0.1) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, rms);
    NdArray<double> x({n, M});
    for (Index i = 0; i < x.size(); ++i) x[i] = g(rng);
    return x;
}

// Unit selector weights (capsule 0 alone), no high-pass: every stage leaves the frame as it found it.
CalFile selector_calibration(int M, long long nfft, long long hop) {
    CalFile cal = hand_calibration(M, nfft, hop, 48000);
    for (Index f = 0; f < nfft / 2 + 1; ++f) {
        for (Index m = 0; m < M; ++m) (*cal.w)(f, m) = m == 0 ? 1.0 : 0.0;
    }
    return cal;
}

UBFConfig no_highpass() {
    UBFConfig cfg;
    cfg.hp_hz = 0.0;
    return cfg;
}

std::vector<double> feed(UBFStream& e, const NdArray<double>& x, Index block) {
    std::vector<double> out;
    const Index M = x.dim(1);
    for (Index start = 0; start < x.dim(0); start += block) {
        const Index stop = std::min(start + block, x.dim(0));
        std::vector<double> rows(x.data() + start * M, x.data() + stop * M);
        const auto part = e.process(NdArray<double>({stop - start, M}, std::move(rows)));
        out.insert(out.end(), part.begin(), part.end());
    }
    const auto tail = e.flush();
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(StreamProcessTest, NeutralStagesAreTransparentFromTheFirstSample) {
    for (long long hop : {512, 256}) {
        const NdArray<double> x = noise(6000, 2, 3);
        const std::vector<double> y = run_offline(x, selector_calibration(2, 1024, hop), no_highpass());
        ASSERT_EQ(y.size(), 6000u);
        for (Index i = 0; i < 6000; ++i) ASSERT_NEAR(y[i], x(i, 0), 1e-12) << "hop " << hop << " sample " << i;
    }
}

TEST(StreamProcessTest, OutputDoesNotDependOnTheBlockSizes) {
    const NdArray<double> x = noise(9000, 2, 5);
    UBFConfig cfg;
    cfg.noise_guard = true;
    CalFile cal = hand_calibration(2, 1024, 512, 48000);
    cal.eq = CalFile::RealArray(Shape{513}, 0.9);
    std::vector<double> reference;
    for (Index block : {Index{9000}, Index{4800}, Index{512}, Index{7}, Index{1}}) {
        UBFStream e(cal, cfg);
        const std::vector<double> y = feed(e, x, block);
        ASSERT_EQ(y.size(), 9000u);
        if (reference.empty()) {
            reference = y;
        } else {
            EXPECT_EQ(y, reference) << "block " << block;
        }
    }
}

TEST(StreamProcessTest, SampleCountsAndDrain) {
    struct Step {
        Index rows;
        std::size_t out;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{512, 0}}, {{1024, 512}}, {{5120, 4608}}, {{100, 0}}, {{511, 0}, {1, 0}, {512, 512}},
    };
    for (const auto& steps : sequences) {
        UBFStream e(hand_calibration(2, 1024, 512, 48000));
        long long total = 0;
        for (const Step& st : steps) {
            EXPECT_EQ(e.process(noise(st.rows, 2, 1)).size(), st.out);
            total += st.rows;
        }
        EXPECT_EQ(e.state().run.n_in, total);
    }
    UBFStream e(hand_calibration(2, 1024, 512, 48000));
    std::size_t got = 0;
    for (int b = 0; b < 10; ++b) got += e.process(noise(4800, 2, b)).size();
    EXPECT_EQ(got, 47104u);
    EXPECT_EQ(e.flush().size(), 896u);
    EXPECT_TRUE(e.flush().empty());
    e.reset();
    EXPECT_TRUE(e.flush().empty());
    e.reset();
    EXPECT_EQ(e.process(noise(100, 2, 1)).size(), 0u);
    EXPECT_EQ(e.flush().size(), 100u);
    EXPECT_EQ(e.process(NdArray<double>({0, 2})).size(), 0u);
    EXPECT_EQ(e.latency_samples(), 512);
    EXPECT_EQ(UBFStream(hand_calibration(2, 1024, 256, 48000)).latency_samples(), 768);
}

TEST(StreamProcessTest, StaticGainScalesEveryOutputIncludingTheDrainedTail) {
    CalFile cal = hand_calibration(2, 1024, 512, 48000);
    cal.gain_db = -6.0;
    const NdArray<double> x = noise(3000, 2, 9);
    UBFStream with(cal), without(cal, std::nullopt, std::nullopt, true, false);
    const auto a = with.process(x), b = without.process(x);
    const auto ta = with.flush(), tb = without.flush();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(ta.size(), tb.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i] * 0.5011872336272722);
    for (std::size_t i = 0; i < ta.size(); ++i) EXPECT_EQ(ta[i], tb[i] * 0.5011872336272722);
}

TEST(StreamProcessTest, LevelAnchor) {
    CalFile cal = hand_calibration(2, 1024, 512, 48000);
    cal.meta["speech_band_db"] = -40.0;
    UBFStream e(cal);
    for (const auto& [factor, db] :
         std::vector<std::pair<double, double>>{{1.0, 0.0}, {4.0, 6.0206}, {0.25, 0.0}, {1000.0, 30.0}}) {
        for (double& v : e.state().run.nb) v = 1e-3 * factor;
        EXPECT_NEAR(e.level_anchor(), db, 1e-4) << factor;
    }
    e.state().run.lvl_sp = 1e-5;
    e.state().run.lvl_off = -3.5;
    EXPECT_EQ(e.level_anchor(), -3.5);
    UBFStream plain(hand_calibration(2, 1024, 512, 48000));
    for (double& v : plain.state().run.nb) v = 1.0;
    EXPECT_EQ(plain.level_anchor(), 0.0);

    UBFConfig cfg;
    cfg.level_free = true;
    UBFStream talker(cal, cfg);
    talker.process(noise(1024, 2, 4, 1.0));  // two frames far above the floor: a talker heard
    ASSERT_TRUE(talker.state().run.lvl_sp.has_value());
    EXPECT_EQ(talker.level_anchor(), talker.state().run.lvl_off);
    EXPECT_FALSE(talker.state().run.last_pause);
}

// The offline frame arithmetic built from the shared stages: high-pass, analysis, stored dereverberation, beam,
// band gain and EQ, synthesis. The recording is followed by nfft silent samples before the high-pass, as the
// stream's drain feeds them: the filter's ringing after the last sample reaches the last frames in both.
std::vector<double> offline_reference(const NdArray<double>& x, const CalFile& cal, const UBFConfig& cfg,
                                      const NdArray<std::complex<double>>& beam_weights, const Spectrum<double>& g) {
    std::vector<double> padded = x.values();
    padded.resize(padded.size() + static_cast<std::size_t>(cal.nfft * x.dim(1)), 0.0);
    const NdArray<double> hp = sosfilt(butter2_highpass(cfg.hp_hz, static_cast<double>(cal.sr)),
                                       NdArray<double>({x.dim(0) + cal.nfft, x.dim(1)}, std::move(padded)));
    const Spectrum<double> X0 = stft(hp, static_cast<int>(cal.nfft), static_cast<int>(cal.hop));
    const Spectrum<double> X = wpe_apply(X0, g, static_cast<int>(cal.wpe_taps), static_cast<int>(cal.wpe_delay));
    const Index F = X.dim(0), T = X.dim(1), M = X.dim(2);
    const std::vector<double> band =
        band_gain_(F, cal.sr, cal.nfft, cfg.lowpass_hz, cfg.lowpass_slope_hz, cfg.highpass_hz, cfg.highpass_slope_hz);
    Spectrum<double> Z({F, T});
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T; ++t) {
            std::complex<double> y = 0.0;
            for (Index m = 0; m < M; ++m) y += std::conj(beam_weights(f, m)) * X(f, t, m);
            Z(f, t) = y * (band[f] * (*cal.eq)[f]);
        }
    }
    return istft(Z, static_cast<int>(cal.nfft), static_cast<int>(cal.hop), x.dim(0)).values();
}

TEST(StreamProcessTest, AgreesWithTheOfflineFrameArithmetic) {
    const long long nfft = 512, hop = 256, sr = 16000;
    const int M = 3;
    NdArray<double> x = noise(16000, M, 11);
    for (Index i = 1; i < x.dim(0); ++i) {  // a common reverberant component makes the prediction filters work
        for (Index m = 0; m < M; ++m) x(i, m) += 0.6 * x(i - 1, (m + 1) % M);
    }
    CalFile cal = hand_calibration(M, nfft, hop, sr);
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (Index i = 0; i < cal.w->size(); ++i) (*cal.w)[i] = {u(rng), u(rng)};
    cal.eq = CalFile::RealArray(Shape{nfft / 2 + 1}, 1.0);
    for (Index f = 0; f < cal.eq->size(); ++f) (*cal.eq)[f] = 0.5 + 0.5 * std::abs(u(rng));
    cal.wpe_taps = 4;
    cal.wpe_delay = 2;
    cal.g_wpe = wpe_filters(stft(x, nfft, hop), 4, 2, 1);
    UBFConfig cfg;
    cfg.highpass_hz = 120.0;
    const std::vector<double> stream_out = run_offline(x, cal, cfg, std::nullopt, 4800);
    const std::vector<double> offline = offline_reference(x, cal, cfg, *cal.w, *cal.g_wpe);
    double peak = 0.0, worst = 0.0;
    for (std::size_t i = 0; i < offline.size(); ++i) {
        peak = std::max(peak, std::abs(offline[i]));
        worst = std::max(worst, std::abs(offline[i] - stream_out[i]));
    }
    EXPECT_LE(worst, 1e-9 * peak);

    const auto deviation = [&](const std::vector<double>& other) {
        double d = 0.0;
        for (std::size_t i = 0; i < other.size(); ++i) d = std::max(d, std::abs(other[i] - stream_out[i]));
        return d / peak;
    };
    NdArray<std::complex<double>> conj_w = *cal.w;
    for (Index i = 0; i < conj_w.size(); ++i) conj_w[i] = std::conj(conj_w[i]);
    EXPECT_GT(deviation(offline_reference(x, cal, cfg, conj_w, *cal.g_wpe)), 1e-3);
    Spectrum<double> swapped = *cal.g_wpe;  // channel-major instead of tap-major rows
    const Index K = 4 * M;
    for (Index f = 0; f < swapped.dim(0); ++f) {
        for (Index k = 0; k < 4; ++k) {
            for (Index m = 0; m < M; ++m) {
                for (Index j = 0; j < M; ++j) swapped(f, m * 4 + k, j) = (*cal.g_wpe)(f, k * M + m, j);
            }
        }
    }
    (void)K;
    EXPECT_GT(deviation(offline_reference(x, cal, cfg, *cal.w, swapped)), 1e-3);
}

TEST(StreamProcessTest, TraceHoldsOneRecordPerFrame) {
    CalFile cal = hand_calibration(2, 1024, 512, 48000);
    UBFStream e(cal);
    e.process(noise(2048, 2, 1));
    EXPECT_FALSE(e.trace.has_value());
    e.trace.emplace();
    e.process(noise(2048, 2, 2));
    e.flush();
    ASSERT_EQ(e.trace->size(), 4u + 2u);
    for (const FrameRecord& rec : *e.trace) {
        EXPECT_EQ(rec.Py.size(), 513u);
        EXPECT_EQ(rec.Y.size(), 513u);
        EXPECT_EQ(rec.Pref.size(), 513u);
        ASSERT_TRUE(rec.Z.has_value());
        EXPECT_FALSE(rec.Zn.has_value());
        EXPECT_FALSE(rec.Pnull.has_value());
        EXPECT_FALSE(rec.kappa.has_value());
        for (std::size_t f = 0; f < 513; ++f) EXPECT_EQ((*rec.Z)[f], rec.Y[f]);
    }
}

TEST(StreamProcessTest, RefusedBlocksChangeNothing) {
    UBFStream e(hand_calibration(4, 1024, 512, 48000));
    e.process(noise(700, 4, 1));
    const RunState before = e.state().run;
    try {
        e.process(noise(300, 2, 1));
        ADD_FAILURE() << "a two-column block was accepted";
    } catch (const InvalidValueError& error) {
        EXPECT_STREQ(error.what(), "stream was calibrated for 4 channels, got 2");
    }
    EXPECT_THROW(e.process(NdArray<double>({5}, 0.0)), InvalidValueError);
    EXPECT_THROW(e.process(NdArray<double>({2, 2, 1}, 0.0)), InvalidValueError);
    NdArray<double> bad = noise(300, 4, 2);
    bad(17, 2) = std::nan("");
    try {
        e.process(bad);
        ADD_FAILURE() << "a NaN block was accepted";
    } catch (const InvalidValueError& error) {
        EXPECT_STREQ(error.what(), "stream block holds a non-finite sample at row 17, column 2");
    }
    bad(17, 2) = INFINITY;
    EXPECT_THROW(e.process(bad), InvalidValueError);
    EXPECT_TRUE(e.state().run == before);

    // The stream continues as if the refused blocks had never been offered.
    UBFStream clean(hand_calibration(4, 1024, 512, 48000));
    clean.process(noise(700, 4, 1));
    const NdArray<double> next = noise(3000, 4, 3);
    EXPECT_EQ(e.process(next), clean.process(next));
    EXPECT_EQ(e.flush(), clean.flush());
}

TEST(StreamProcessTest, ChannelSelectionAndOfflineDriverRefusals) {
    const NdArray<double> wide = noise(10, 4, 1);
    try {
        select_channels(wide, {1, 6, 7});
        ADD_FAILURE();
    } catch (const InvalidValueError& error) {
        EXPECT_STREQ(error.what(), "calibration needs channel(s) [6, 7], the input has 4");
    }
    EXPECT_THROW(select_channels(wide, {-1}), InvalidValueError);
    EXPECT_THROW(select_channels(NdArray<double>({2, 2, 2}), {0}), InvalidValueError);
    const NdArray<double> picked = select_channels(wide, {3, 0, 3});
    EXPECT_EQ(picked.shape(), (Shape{10, 3}));
    EXPECT_EQ(picked(4, 0), wide(4, 3));
    EXPECT_EQ(picked(4, 1), wide(4, 0));
    EXPECT_EQ(select_channels(NdArray<double>({5}, 1.0), {0}).shape(), (Shape{5, 1}));
    EXPECT_EQ(select_channels(wide, {}).shape(), (Shape{10, 0}));

    const CalFile cal = hand_calibration(2, 1024, 512, 48000);
    try {
        run_offline(NdArray<double>({0, 2}), cal);
        ADD_FAILURE();
    } catch (const InvalidValueError& error) {
        EXPECT_STREQ(error.what(), "run_offline needs a recording with samples");
    }
    EXPECT_THROW(run_offline(noise(100, 2, 1), cal, std::nullopt, std::nullopt, 0), InvalidValueError);
    for (Index n : {Index{4801}, Index{300}})
        EXPECT_EQ(run_offline(noise(n, 2, 1), cal).size(), static_cast<std::size_t>(n));
    EXPECT_EQ(run_offline(noise(1000, 2, 1), cal, std::nullopt, std::nullopt, 1).size(), 1000u);
}

}  // namespace
}  // namespace kvr::calibrator::stream

namespace kvr::calibrator::stream {
namespace {

TEST(StreamProcessTest, AgreesWithTheOfflinePipelineOnItsOwnCalibration) {
    const long long sr = 16000;
    NdArray<double> x = noise(3 * sr, 3, 12);
    for (Index i = 1; i < x.dim(0); ++i) {
        for (Index m = 0; m < 3; ++m) x(i, m) += 0.6 * x(i - 1, (m + 1) % 3);
    }
    UBFConfig cfg;
    cfg.float32 = false;
    cfg.post = false;
    cfg.wind_fallback = false;
    cfg.agc = false;
    cfg.normalize_output = false;
    cfg.dereverb = true;
    cfg.highpass_hz = 120.0;
    // The calibration the offline pass exports (weights, noise, stored dereverberation filters), then the offline
    // pass and the stream with only the shared stages on (high-pass, dereverberation, beam, band gain).
    const ProcessResult exported =
        calibrator::process(x, sr, cfg, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, true);
    ASSERT_TRUE(exported.cal.has_value());
    const CalFile& cal = *exported.cal;
    const ProcessResult offline = calibrator::process(x, sr, cfg, std::nullopt, false, std::nullopt, std::nullopt, cal);
    const std::vector<double> stream_out = run_offline(x, cal, cfg);
    // Every sample whose frames end inside the recording agrees. The last nfft samples differ: the stream's drain
    // feeds silence through its input high-pass, which rings on into it, while the offline pass high-passes the
    // recording alone and pads the frames with zeros afterwards.
    const Index compared = offline.y.size() - cal.nfft;
    double peak = 0.0, worst = 0.0;
    for (Index i = 0; i < compared; ++i) {
        peak = std::max(peak, std::abs(offline.y[i]));
        worst = std::max(worst, std::abs(offline.y[i] - stream_out[i]));
    }
    ASSERT_TRUE(cal.g_wpe.has_value());
    EXPECT_LE(worst, 1e-9 * peak);
}

}  // namespace
}  // namespace kvr::calibrator::stream
