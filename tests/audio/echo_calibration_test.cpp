// The echo-reference latency measurement: derived sizes, the sweep, the band-limited GCC-PHAT and its onset
// rule on synthetic captures, channel choice, trim and alignment, a whole synthetic take, bad input, and the
// same measurement whatever the number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "audio/echo_calibration.h"
#include "audio/echo_calibration_internal.h"
#include "common/parallel_for.h"
#include "support/error_of.h"

namespace kvr::echo_calibration {
namespace {

constexpr int SR = 48000;

// A frames x columns capture: `signal` delayed by the given samples and scaled on the given columns, plus
// white noise of `noise` RMS on every column (fixed seed).
struct Capture {
    std::size_t frames;
    std::size_t columns;
    std::vector<float> data;
    Capture(std::size_t frames_, std::size_t columns_) : frames(frames_), columns(columns_), data(frames_ * columns_) {}
    Capture& echo(std::size_t column, const std::vector<float>& signal, std::size_t delay, float gain = 1.0f) {
        for (std::size_t f = delay; f < frames && f - delay < signal.size(); ++f)
            data[f * columns + column] += gain * signal[f - delay];
        return *this;
    }
    Capture& noise(std::size_t column, float rms, unsigned seed) {
        std::mt19937 rng(seed);
        std::normal_distribution<float> n(0.0f, rms);
        for (std::size_t f = 0; f < frames; ++f) data[f * columns + column] += n(rng);
        return *this;
    }
    dsp::AudioView view() const { return {data.data(), frames, columns, false}; }
};

std::vector<float> reference_noise(std::size_t n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> d(0.0f, 0.1f);
    std::vector<float> v(n);
    for (float& x : v) x = d(rng);
    return v;
}

TEST(EchoCalibrationSizes, DerivedSizesFollowTheRate) {
    struct Row {
        int sr, sweep, preroll, needed, longest_lag, lead;
        double upper;
        int length;
    };
    const Row rows[] = {{48000, 24000, 72000, 62400, 38399, 140, 16000.0, 131072},
                        {44100, 22050, 66150, 57330, 35279, 129, 16000.0, 131072},
                        {32000, 16000, 48000, 41600, 25599, 93, 14400.0, 65536},
                        {16000, 8000, 24000, 20800, 12799, 47, 7200.0, 32768}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sr);
        EXPECT_EQ(sweep_samples(r.sr), r.sweep);
        EXPECT_EQ(static_cast<int>(make_sweep(r.sr).size()), r.sweep);
        EXPECT_EQ(preroll_samples(r.sr), r.preroll);
        EXPECT_EQ(samples_needed(r.sr), r.needed);
        EXPECT_EQ(internal::max_lag(r.sr) - 1, r.longest_lag);
        EXPECT_EQ(target_lead(r.sr), r.lead);
        EXPECT_EQ(internal::upper_band_edge(r.sr), r.upper);
        EXPECT_EQ(internal::correlation_length(r.needed, r.sweep), r.length);
    }
    EXPECT_DOUBLE_EQ(MAX_LATENCY_S, 0.8);
}

TEST(EchoCalibrationSweep, IsTheFormulaStoredAsFloat32) {
    for (int sr : {48000, 16000}) {
        SCOPED_TRACE(sr);
        const std::vector<float> s = make_sweep(sr);
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        float peak = 0.0f;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, 0.5f);
        EXPECT_GT(peak, 0.49f);
        const double f1 = sr == 16000 ? 7200.0 : 16000.0;  // 0.45 x 16000 at 16 kHz
        const double k = std::log(f1 / 100.0);
        const int nf = static_cast<int>(std::nearbyint(0.01 * sr));
        const int n = static_cast<int>(s.size());
        for (int i : {0, 1, 7, nf - 1, nf, n / 2, n - nf, n - 2, n - 1}) {
            double x = std::sin(2 * M_PI * 100.0 * 0.5 / k * (std::exp((static_cast<double>(i) / sr) * k / 0.5) - 1));
            if (i < nf) x *= 0.5 - 0.5 * std::cos(M_PI * i / (nf - 1));
            if (i >= n - nf) x *= 0.5 - 0.5 * std::cos(M_PI * (n - 1 - i) / (nf - 1));
            EXPECT_EQ(s[i], static_cast<float>(x * 0.5)) << i;
        }
    }
    // The played signal: sweep, a second of zeros, the reference.
    const std::vector<float> ref = reference_noise(100);
    const std::vector<float> played = playback_signal(ref, SR);
    ASSERT_EQ(played.size(), 72000u + 100);
    EXPECT_EQ(std::vector<float>(played.begin(), played.begin() + 24000), make_sweep(SR));
    EXPECT_TRUE(std::all_of(played.begin() + 24000, played.begin() + 72000, [](float v) { return v == 0.0f; }));
    EXPECT_EQ(std::vector<float>(played.begin() + 72000, played.end()), ref);
}

TEST(EchoCalibrationMeasure, FindsTheDirectPathOnTheEchoingColumn) {
    const std::vector<float> played = playback_signal(reference_noise(48000), SR);
    const std::vector<float> sweep = make_sweep(SR);
    const std::vector<double> s(sweep.begin(), sweep.end());
    for (int d : {240, 5000, 38399}) {
        SCOPED_TRACE(d);
        Capture cap(static_cast<std::size_t>(samples_needed(SR)), 4);
        cap.echo(2, played, static_cast<std::size_t>(d));
        const Measurement m = measure_latency(cap.view(), SR);
        EXPECT_EQ(m.lag, d - 1);
        EXPECT_EQ(m.channel, 2);
        EXPECT_GT(m.confidence, 10000.0);
        // The correlation itself: the peak at d, about 41 % one lag before and 21 % two lags before.
        std::vector<double> x(cap.frames);
        for (std::size_t f = 0; f < cap.frames; ++f) x[f] = cap.data[f * 4 + 2];
        const std::vector<double> c = internal::gcc_band(x, s, SR, internal::max_lag(SR));
        ASSERT_EQ(c.size(), 38400u);
        EXPECT_EQ(std::max_element(c.begin(), c.end()) - c.begin(), d);
        EXPECT_NEAR(c[d - 1] / c[d], 0.41, 0.02);
        EXPECT_NEAR(c[d - 2] / c[d], 0.21, 0.02);
        // Silent columns correlate to nothing.
        Capture silent(cap.frames, 1);
        EXPECT_EQ(measure_latency(silent.view(), SR), (Measurement{std::nullopt, 0.0, 0}));
    }
}

TEST(EchoCalibrationMeasure, OnsetRule) {
    const std::vector<float> played = playback_signal({}, SR);
    const std::size_t frames = static_cast<std::size_t>(samples_needed(SR));
    // A direct arrival and a stronger copy 3 ms later: the direct path is reported.
    Capture reflected(frames, 1);
    reflected.echo(0, played, 5000, 0.6f).echo(0, played, 5144, 1.0f);
    const Measurement m = measure_latency(reflected.view(), SR);
    ASSERT_TRUE(m.lag);
    EXPECT_GE(*m.lag, 4998);
    EXPECT_LE(*m.lag, 5000);
    // A peak less than 5 ms after lag 0: the search starts at 0; a peak at lag 0 gives 0.
    for (const auto& [delay, lag] : {std::pair{100, 99}, std::pair{0, 0}}) {
        Capture early(frames, 1);
        early.echo(0, played, static_cast<std::size_t>(delay));
        EXPECT_EQ(measure_latency(early.view(), SR).lag, lag) << delay;
    }
}

TEST(EchoCalibrationMeasure, ChannelChoice) {
    const std::vector<float> played = playback_signal({}, SR);
    const std::size_t frames = static_cast<std::size_t>(samples_needed(SR));
    // Column 0: a clean loopback at 100; columns 1 to 3: noisy mics echoing at 5000.
    Capture cap(frames, 4);
    cap.echo(0, played, 100);
    for (std::size_t c = 1; c < 4; ++c) cap.echo(c, played, 5000, 0.3f).noise(c, 0.05f, 10 + c);
    const Measurement mics = measure_latency(cap.view(), SR, std::vector<int>{1, 2, 3});
    EXPECT_EQ(mics.lag, 4999);
    EXPECT_NE(mics.channel, 0);
    const Measurement all = measure_latency(cap.view(), SR);
    EXPECT_EQ(all.lag, 99);
    EXPECT_EQ(all.channel, 0);
    // Equal columns: the first listed.
    Capture twins(frames, 4);
    twins.echo(1, played, 3000).echo(3, played, 3000);
    EXPECT_EQ(measure_latency(twins.view(), SR, std::vector<int>{3, 1}).channel, 3);
    EXPECT_EQ(measure_latency(twins.view(), SR).channel, 1);
    // Out-of-range entries are skipped; nothing left to try gives (none, 0.0, 0).
    const Measurement column2 = measure_latency(cap.view(), SR, std::vector<int>{2, 99});
    EXPECT_EQ(column2.channel, 2);
    EXPECT_EQ(column2.lag, 4999);
    EXPECT_EQ(measure_latency(twins.view(), SR, std::vector<int>{99}), (Measurement{std::nullopt, 0.0, 0}));
    EXPECT_EQ(measure_latency(twins.view(), SR, std::vector<int>{}), (Measurement{std::nullopt, 0.0, 0}));
    // Noise alone: no lag, with its best confidence.
    Capture noise(frames, 2);
    noise.noise(0, 0.1f, 1).noise(1, 0.1f, 2);
    const Measurement none = measure_latency(noise.view(), SR);
    EXPECT_FALSE(none.lag);
    EXPECT_GT(none.confidence, 0.0);
    EXPECT_LT(none.confidence, MIN_CONFIDENCE);
}

TEST(EchoCalibrationMeasure, CaptureShapes) {
    const std::vector<float> played = playback_signal({}, SR);
    // A 1-D capture is column 0.
    Capture mono(static_cast<std::size_t>(samples_needed(SR)), 1);
    mono.echo(0, played, 2000);
    const Measurement m = measure_latency(dsp::AudioView::mono(mono.data), SR);
    EXPECT_EQ(m.lag, 1999);
    EXPECT_EQ(m.channel, 0);
    // Fewer frames than needed are measured on what there is; more are not read past samples_needed.
    Capture short_take(48000, 2);
    short_take.echo(1, played, 5000);
    EXPECT_EQ(measure_latency(short_take.view(), SR).lag, 4999);
    Capture long_take(200000, 1);
    long_take.echo(0, played, 5000);
    long_take.data[150000] = std::numeric_limits<float>::quiet_NaN();  // past the frames read
    EXPECT_EQ(measure_latency(long_take.view(), SR).lag, 4999);
}

TEST(EchoCalibrationMeasure, BadInput) {
    const std::vector<float> played = playback_signal({}, SR);
    for (int sr : {0, -48000}) {
        const std::string expected = "sample rate must be positive (got " + std::to_string(sr) + ")";
        EXPECT_EQ(test::error_of([&] { make_sweep(sr); }), expected);
        EXPECT_EQ(test::error_of([&] { measure_latency(dsp::AudioView::mono(played), sr); }), expected);
        EXPECT_EQ(test::error_of([&] { trim_samples(100, sr); }), expected);
        EXPECT_EQ(test::error_of([&] { align(played, 100, sr); }), expected);
        EXPECT_THROW(playback_signal(played, sr), InvalidValueError);
    }
    // A column with a NaN or an infinity beside a good one: the good one's result.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Capture cap(static_cast<std::size_t>(samples_needed(SR)), 2);
        cap.echo(0, played, 700).echo(1, played, 3000);
        cap.data[5000 * 2 + 0] = bad;
        Capture good(cap.frames, 1);
        good.echo(0, played, 3000);
        const Measurement m = measure_latency(cap.view(), SR);
        EXPECT_EQ(m.lag, 2999);
        EXPECT_EQ(m.channel, 1);
        EXPECT_EQ(m.confidence, measure_latency(good.view(), SR).confidence);
    }
}

TEST(EchoCalibrationTrim, TrimAndAlignAgree) {
    EXPECT_EQ(trim_samples(std::nullopt, SR), 72000);
    EXPECT_EQ(trim_samples(100, SR), 72000);
    EXPECT_EQ(trim_samples(5000, SR), 76860);
    const std::vector<float> ref = reference_noise(3000);
    const std::vector<float> played = playback_signal(ref, SR);
    for (int latency : {0, 100, 140, 5000, 38399}) {
        SCOPED_TRACE(latency);
        const std::vector<float> a = align(played, latency, SR);
        const std::size_t delay = static_cast<std::size_t>(std::max(0, latency - 140));
        ASSERT_EQ(a.size(), played.size() + delay);
        EXPECT_TRUE(std::all_of(a.begin(), a.begin() + delay, [](float v) { return v == 0.0f; }));
        const std::size_t from = static_cast<std::size_t>(trim_samples(latency, SR));
        EXPECT_EQ(std::vector<float>(a.begin() + from, a.end()), ref);
    }
}

TEST(EchoCalibrationTake, ATrimmedTakeHasItsEchoOneLeadBehindTheReference) {
    const std::vector<float> ref = reference_noise(48000, 3);
    const std::vector<float> played = playback_signal(ref, SR);
    const int d = 9000;
    Capture take(played.size() + 20000, 1);
    take.echo(0, played, d, 0.4f).noise(0, 0.01f, 5);
    const Measurement m = measure_latency(take.view(), SR);
    ASSERT_TRUE(m.lag);
    const std::size_t trim = static_cast<std::size_t>(trim_samples(m.lag, SR));
    // Cross-correlate the trimmed mic column with the reference over lags -50 ... +400.
    int best_lag = 0;
    double best = -1.0;
    for (int lag = -50; lag <= 400; ++lag) {
        double sum = 0.0;
        for (std::size_t r = 1000; r < 40000; ++r) sum += static_cast<double>(ref[r]) * take.data[trim + r + lag];
        if (sum > best) {
            best = sum;
            best_lag = lag;
        }
    }
    // The echo trails the reference by the lead plus what the onset rule reports early (one sample here).
    EXPECT_EQ(best_lag, target_lead(SR) + (d - *m.lag));
    EXPECT_EQ(*m.lag, d - 1);
}

// Columns measured on several threads: the same measurement as on one, ties to the first column included.
TEST(EchoCalibrationMeasure, ThreadCountKeepsTheMeasurement) {
    const std::vector<float> played = playback_signal({}, SR);
    Capture cap(static_cast<std::size_t>(samples_needed(SR)), 9);
    for (std::size_t c = 0; c < 9; ++c)
        cap.echo(c, played, 2000 + 7 * c, 0.2f + 0.01f * static_cast<float>(c % 4)).noise(c, 0.05f, 20 + c);
    cap.echo(5, played, 2000, 0.2f).echo(8, played, 2000, 0.2f);
    cap.data[3 * 9 + 4] = std::numeric_limits<float>::quiet_NaN();
    std::vector<Measurement> got;
    for (const unsigned threads : {1u, 2u, 5u, 16u}) {
        const parallel::ScopedThreadLimit limit(threads);
        got.push_back(measure_latency(cap.view(), SR));
        EXPECT_NE(got.back().channel, 4);
    }
    for (std::size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i], got[0]) << i;
}

}  // namespace
}  // namespace kvr::echo_calibration
