// The polar computation with scripted drives on small measurements: progress protocol, calibration, nulls,
// failures before any kit run, warnings in order, rate-dependent frequencies, cancellation.
#include <gtest/gtest.h>

#include <cmath>

#include "clip_file.h"
#include "polar/polar_compute.h"
#include "polar/synthetic_measurements.h"
#include "support/error_of.h"
#include "support/fake_plugin.h"
#include "support/temp_dir.h"

namespace kvr::polar_pattern {
namespace {

using synthetic::Capsule;
using synthetic::Directivity;

// A small synthetic measurement of two coincident capsules W (omni) and Y (figure-eight to the front).
Measurement small_measurement(std::vector<double> angles, int fs = 8000, bool noise = true) {
    synthetic::MeasurementSpec spec;
    spec.id = 3;
    spec.kit.vantrel = "Kit";
    spec.kit.capsules = {Capsule{"W", {0, 0, 0}, Directivity::Omni, {0, 0, 0}},
                         Capsule{"Y", {0, 0, 0}, Directivity::FigureEight, {0, 1, 0}}};
    spec.angles = std::move(angles);
    spec.sample_rate = fs;
    spec.length = 256;
    if (noise) spec.noise_psd_db = -110.0;
    return synthetic::make_measurement(spec);
}

PolarRequest request(int out_sr = 8000, std::string stimulus = "sweep") {
    PolarRequest r;
    r.vantrel = "Kit";
    r.mode = "Mode";
    r.cols = {0, 1};
    r.out_sr = out_sr;
    r.entry = PolarEntry{"Kit", 3, "3.npz", {"W", "Y"}, {}, {}};
    r.stimulus = std::move(stimulus);
    return r;
}

// Output = column 0 + half of column 1: with W and Y, a pattern 1 + cos(a) / 2 that has no null.
Drive sum_drive() {
    return [](const dsp::AudioView& in) {
        dsp::AudioBlock out{std::vector<float>(in.frames), 1, false};
        for (std::size_t n = 0; n < in.frames; ++n)
            for (std::size_t c = 0; c < in.channels; ++c) out.data[n] += (c == 0 ? 1.0f : 0.5f) * in.at(n, c);
        return out;
    };
}

// An output whose peak is scripted per call (a constant block of that value).
Drive scripted_peaks(std::function<float(int)> peak_of_call, std::shared_ptr<int> calls = std::make_shared<int>(0)) {
    return [peak_of_call, calls](const dsp::AudioView& in) {
        const float peak = peak_of_call((*calls)++);
        dsp::AudioBlock out = sum_drive()(in);
        float m = 0.0f;
        for (float v : out.data) m = std::max(m, std::fabs(v));
        for (float& v : out.data) v = m > 0 ? v / m * peak : 0.0f;
        return out;
    };
}

// The English lines of a run's warnings, in order.
std::vector<std::string> texts(const std::vector<PolarWarning>& warnings) {
    std::vector<std::string> out;
    for (const PolarWarning& w : warnings) out.push_back(english_text(w));
    return out;
}

struct Recorder {
    std::vector<PolarProgress> steps;
    std::vector<std::tuple<int, int, std::string>> calls;  // (done, total, the English line)
    std::function<void(const PolarProgress&)> fn() {
        return [this](const PolarProgress& p) {
            steps.push_back(p);
            calls.emplace_back(p.done, p.total, english_text(p));
        };
    }
};

std::filesystem::path speech_clip(const test::TempDir& dir, int rate) {
    std::vector<double> x(rate / 2);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.3 * std::sin(0.37 * i) * std::sin(0.0021 * i);
    return write_clip(dir / "clip.wav", rate, 1, x);
}

TEST(PolarCompute, ProgressProtocolAndResultShape) {
    const Measurement meas = small_measurement(synthetic::turntable_angles(5.0));
    Recorder rec;
    const PolarResult r = compute(request(), meas, {sum_drive(), {}, rec.fn(), {}});
    ASSERT_EQ(rec.calls.size(), 4u + 72u + 1u);
    for (const auto& [done, total, text] : rec.calls) EXPECT_EQ(total, 97);
    EXPECT_EQ(rec.calls[0], std::make_tuple(0, 97, std::string("Calibrating the input level (+0 dB, 0 deg)")));
    EXPECT_EQ(std::get<2>(rec.calls[1]), "Calibrating the input level (+0 dB, 90 deg)");
    EXPECT_EQ(std::get<0>(rec.calls[3]), 3);
    EXPECT_EQ(rec.calls[4], std::make_tuple(24, 97, std::string("Angle 0 deg")));
    // The stage and its numbers, which the window words.
    EXPECT_EQ(rec.steps[1], (PolarProgress{PolarStep::Calibrating, 1, 97, 90.0, 0.0}));
    EXPECT_EQ(rec.steps[4 + 18], (PolarProgress{PolarStep::Angle, 42, 97, 90.0, 0.0}));
    EXPECT_EQ(rec.steps[76].step, PolarStep::OutputNoise);
    EXPECT_EQ(rec.calls[4 + 18], std::make_tuple(42, 97, std::string("Angle 90 deg")));
    EXPECT_EQ(std::get<0>(rec.calls[75]), 95);
    EXPECT_EQ(rec.calls[76], std::make_tuple(96, 97, std::string("Output noise")));

    ASSERT_EQ(r.angles.size(), 73u);
    EXPECT_EQ(r.angles.front(), -180.0);
    EXPECT_EQ(r.angles.back(), 180.0);
    ASSERT_TRUE(r.ir.has_value());
    EXPECT_EQ(r.ir->shape, (std::vector<std::size_t>{72, 1, 161}));
    // ir in stored order: angle 0 (front, 1.5) is louder than angle 180 (0.5).
    auto energy = [&](std::size_t a) {
        double e = 0;
        for (std::size_t k = 0; k < 161; ++k) e += r.ir->data[a * 161 + k] * r.ir->data[a * 161 + k];
        return e;
    };
    EXPECT_NEAR(energy(0) / energy(36), 9.0, 0.5);
    EXPECT_EQ(r.spectra_db.shape[0], 73u);
    EXPECT_EQ(r.polar_db.shape, (std::vector<std::size_t>{73, 1, r.polar_freqs.size()}));
    EXPECT_EQ(r.input_gain_db, 0.0);
    EXPECT_EQ(r.output_names, (std::vector<std::string>{""}));
    EXPECT_EQ(r.measurement_id, 3);
    EXPECT_EQ(r.key, request().key());
    EXPECT_TRUE(r.noise_db.has_value() && r.snr_a_db.has_value());
    EXPECT_TRUE(r.warnings.empty()) << english_text(r.warnings.front());
    EXPECT_TRUE(r.null_angles.empty());
}

TEST(PolarCompute, InputCalibration) {
    const Measurement meas = small_measurement({0, 90, 180, 270}, 8000, false);
    // Exactly 0.5 at 0 dB passes: one run per probe angle, no warning but the missing noise spectrum.
    auto calls = std::make_shared<int>(0);
    PolarResult r = compute(request(), meas, {scripted_peaks([](int) { return 0.5f; }, calls), {}, {}, {}});
    EXPECT_EQ(r.input_gain_db, 0.0);
    EXPECT_EQ(*calls, 4 + 4);
    EXPECT_EQ(texts(r.warnings), std::vector<std::string>{"The measurement carries no noise spectrum"});
    // 0.8 at 0 dB, 0.45 at -6 dB.
    r = compute(request(), meas, {scripted_peaks([](int k) { return k < 4 ? 0.8f : 0.45f; }), {}, {}, {}});
    EXPECT_EQ(r.input_gain_db, -6.0);
    EXPECT_EQ(texts(r.warnings), (std::vector<std::string>{"Input lowered by -6 dB so the output peaks under 0.5",
                                                           "The measurement carries no noise spectrum"}));
    // Clipping everywhere: no angle run.
    Recorder rec;
    EXPECT_EQ(test::error_of([&] {
                  compute(request(), meas, {scripted_peaks([](int) { return 1.0f; }), {}, rec.fn(), {}});
              }),
              "the output clips at every calibration gain down to -30 dB");
    EXPECT_EQ(rec.calls.size(), 24u);
    EXPECT_EQ(std::get<2>(rec.calls.back()), "Calibrating the input level (-30 dB, 270 deg)");
    // A peak of 0.00005 at angle 90 (call 4 + 1): a null with a zero block.
    r = compute(request(), meas, {scripted_peaks([](int k) { return k == 5 ? 0.00005f : 0.3f; }), {}, {}, {}});
    EXPECT_EQ(r.null_angles, std::vector<double>{90.0});
    EXPECT_EQ(english_text(r.warnings.front()), "Silent output (a null) at 90 deg");
    EXPECT_EQ(r.warnings.front().kind, PolarWarningKind::SilentAngles);
    EXPECT_EQ(r.warnings.front().angles_deg, std::vector<double>{90.0});
    for (std::size_t k = 0; k < 161; ++k) ASSERT_EQ(r.ir->data[161 + k], 0.0);
}

TEST(PolarCompute, FailuresBeforeAnyKitRun) {
    const Measurement meas = small_measurement({0, 180});
    Recorder rec;
    auto run = [&](PolarRequest req, Measurement m = {}) {
        return test::error_of([&] {
            compute(req, m.angles.empty() && m.id == 0 ? meas : m, {sum_drive(), {}, rec.fn(), {}});
        });
    };
    EXPECT_EQ(run(request(8000, "noise")), "unknown stimulus 'noise'");
    PolarRequest skipped = request();
    skipped.entry = PolarEntry{"Kit", std::nullopt, std::nullopt, {}, {}, "Control signal, not audio"};
    EXPECT_EQ(run(skipped), "Control signal, not audio");
    skipped.entry.skipped_reason.reset();
    EXPECT_EQ(run(skipped), "this mode has no measurement");
    PolarRequest three = request();
    three.cols = {0, 1, 2};
    EXPECT_EQ(run(three), "2 measurement channels for 3 inputs");
    Measurement empty = meas;
    empty.id = 9;
    empty.angles.clear();
    empty.ir.shape[0] = 0;
    empty.ir.data.clear();
    EXPECT_EQ(run(request(), empty), "the measurement has no angles");
    Measurement slow = meas;
    slow.sample_rate = 90;
    EXPECT_EQ(run(request(), slow), "the measurement's sample rate of 90 Hz is too low");
    PolarRequest missing = request();
    missing.entry.binary_input_order = {"W", "Q"};
    EXPECT_EQ(run(missing), "the measurement has no channel 'Q' (it has ['W', 'Y'])");
    EXPECT_TRUE(rec.calls.empty());
}

TEST(PolarCompute, WarningsSpeechAndRates) {
    test::TempDir dir;
    const Measurement meas = small_measurement({0, 90, 180, 270}, 16000);
    // A track whose AGC label differs from the reference run's.
    auto info = pipeline_test::fake_info("1.0", 2);
    plugin_params::ParamDesc agc;
    agc.name = "AGC";
    agc.kind = plugin_params::ParamKind::Enum;
    agc.default_value = 0;
    agc.options = {{"Off", 0}, {"On", 1}};
    info.params = {agc};
    PolarRequest req = request(16000);
    req.iface = std::make_shared<pipeline_test::FakePlugin>(info, 128);
    req.config = {{"AGC", 1.0}};
    req.entry.reference_params = {{"AGC", "Off"}};
    PolarResult r = compute(req, meas, {sum_drive(), {}, {}, {}});
    EXPECT_EQ(english_text(r.warnings.front()), "Differs from kvtools' reference run: AGC = On (reference Off)");
    EXPECT_EQ(r.warnings.front().differences, (std::vector<ReferenceDifference>{{"AGC", "On", "Off"}}));
    EXPECT_EQ(r.polar_freqs, (std::vector<int>{200, 1000, 2000, 4000}));
    EXPECT_LE(r.spectra_freqs.back(), 7600.0);
    EXPECT_LE(r.front_freqs.back(), 7600.0);

    const auto clip = speech_clip(dir, 16000);
    r = compute(req.with_stimulus("speech"), meas, {sum_drive(), clip, {}, {}});
    EXPECT_EQ(r.polar_freqs, (std::vector<int>{200, 500, 1000, 2000, 4000}));
    EXPECT_FALSE(r.ir.has_value());
    EXPECT_TRUE(r.sensitivity_db.has_value());
    // The front response is the output (W + Y / 2) over the W input: about +3.5 dB.
    EXPECT_NEAR(r.front_db.data[r.front_db.data.size() / 2], 20.0 * std::log10(1.5), 0.5);

    PolarRequest unfed = req.with_stimulus("speech");
    unfed.entry.binary_input_order = {std::nullopt, std::nullopt};
    unfed.entry.reference_params.clear();
    r = compute(unfed, small_measurement({0, 180}, 16000, false), {sum_drive(), clip, {}, {}});
    EXPECT_EQ(r.front_db.data, std::vector<double>{SILENT_DB});
    EXPECT_EQ(r.front_freqs, std::vector<double>{100.0});
    EXPECT_FALSE(r.sensitivity_db.has_value());
    EXPECT_FALSE(r.snr_a_db.has_value());
    EXPECT_EQ(texts(r.warnings), (std::vector<std::string>{"no capsule input to reference the front response against",
                                                           "Silent output (a null) at 0, 180 deg",
                                                           "The measurement carries no noise spectrum"}));
}

TEST(PolarCompute, CancellationStopsBeforeTheNextAngle) {
    const Measurement meas = small_measurement({0, 90, 180, 270});
    Recorder rec;
    bool cancel = false;
    auto calls = std::make_shared<int>(0);
    // Cancel while angle 2 (the third angle run, drive call 4 + 2) runs.
    Drive drive = [&, inner = sum_drive()](const dsp::AudioView& in) {
        if ((*calls)++ == 6) cancel = true;
        return inner(in);
    };
    EXPECT_THROW(compute(request(), meas, {drive, {}, rec.fn(), [&] { return cancel; }}), PolarCancelled);
    EXPECT_EQ(*calls, 7);
    EXPECT_EQ(std::get<2>(rec.calls.back()), "Angle 180 deg");
    // The noise stage is seeded by input position: equal runs give equal results.
    const PolarResult a = compute(request(), meas, {sum_drive(), {}, {}, {}});
    const PolarResult b = compute(request(), meas, {sum_drive(), {}, {}, {}});
    EXPECT_EQ(a.noise_db, b.noise_db);
    EXPECT_EQ(a.snr_a_db, b.snr_a_db);
}

}  // namespace
}  // namespace kvr::polar_pattern
