// The polar kit drive: inputs placed in the columns a mode reads, resampling, the shipped kit module driven as a
// track drives it, option labels and reference differences, output names.
#include <gtest/gtest.h>

#include <random>

#include "plugins/plugin_wasm.h"
#include "polar/polar_drive.h"
#include "polar/polar_drive_internal.h"
#include "support/error_of.h"
#include "support/fake_plugin.h"

namespace kvr::polar_pattern {
namespace {

using plugin_params::ParamDesc;
using plugin_params::ParamKind;

std::shared_ptr<plugin::Plugin> shipped(const std::string& group, const std::string& mode) {
    static const auto all = plugin_wasm::load_plugins(KVR_TEST_KIT_MODULE);
    for (const auto& p : all)
        if (p->info().category == group && p->info().name == mode) return p;
    ADD_FAILURE() << "no interface " << group << " / " << mode;
    return nullptr;
}

dsp::AudioBlock noise_recording(std::size_t frames, std::size_t width) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(-0.1f, 0.1f);
    dsp::AudioBlock b{std::vector<float>(frames * width), width, false};
    for (float& v : b.data) v = u(rng);
    return b;
}

TEST(PolarDrive, PlaceInputs) {
    const NdArray<double> signals{{2, 3}, {1, 2, 3, 4, 5, 6}};
    const std::vector<std::string> channels{"m1", "m2"};
    const auto rec = place_inputs(signals, channels, {"m2", "m1"}, {3, 1});
    ASSERT_EQ(rec.channels, 4u);
    ASSERT_EQ(rec.frames(), 3u);
    EXPECT_FALSE(rec.one_d);
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(rec.at(n, 3), signals.data[3 + n]);
        EXPECT_EQ(rec.at(n, 1), signals.data[n]);
        EXPECT_EQ(rec.at(n, 0), 0.0f);
        EXPECT_EQ(rec.at(n, 2), 0.0f);
    }
    const auto silent = place_inputs(signals, channels, {"m2", std::nullopt}, {3, 1});
    for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(silent.at(n, 1), 0.0f);
    EXPECT_EQ(test::error_of([&] {
                  place_inputs(signals, {"W", "X"}, {"Q"}, {0});
              }),
              "the measurement has no channel 'Q' (it has ['W', 'X'])");
}

TEST(PolarDrive, Resample) {
    const auto x = noise_recording(48000, 1);
    const auto y = resample(dsp::AudioView::mono(x.data), 48000, 16000);
    EXPECT_EQ(y.frames(), 16000u);
    EXPECT_TRUE(y.one_d);
    const auto same = resample(x.view(), 48000, 48000);
    EXPECT_EQ(same.data, x.data);
    EXPECT_EQ(same.channels, 1u);
}

TEST(PolarDrive, DefaultDriveThroughTheShippedKitModule) {
    const std::string pellavine = "XYZ + Omni Vantrel (Pellavine)";
    const auto rec = noise_recording(4800, 4);
    const auto stereo = shipped(pellavine, "Stereo");
    const auto omni = shipped(pellavine, "Omni");
    ASSERT_TRUE(stereo && omni);
    const auto two = _default_drive(stereo, stereo->info().wav_channels, 48000, {})(rec.view());
    EXPECT_EQ(two.channels, 2u);
    EXPECT_EQ(two.frames(), 4800u);
    const auto one = _default_drive(omni, omni->info().wav_channels, 48000, {})(rec.view());
    EXPECT_EQ(one.channels, 1u);
    EXPECT_FALSE(one.one_d);
    // An adaptive mode: every call starts from the initial state.
    const auto adaptive = shipped("Boom Headset Vantrel (Corvane)", "Long Boom · Adaptive");
    ASSERT_TRUE(adaptive);
    const Drive drive = _default_drive(adaptive, adaptive->info().wav_channels, 16000, {});
    const auto pair = noise_recording(3200, 2);
    const auto first = drive(pair.view());
    const auto second = drive(pair.view());
    EXPECT_EQ(first.data, second.data);
    EXPECT_EQ(first.frames(), 3200u);
}

TEST(PolarDrive, LabelsAndReferenceDifferences) {
    auto desc = [](std::string name, ParamKind kind, double def) {
        ParamDesc d;
        d.name = std::move(name);
        d.kind = kind;
        d.default_value = def;
        return d;
    };
    ParamDesc ai = desc("AI", ParamKind::Enum, 0);
    ai.options = {{"Off", 0}, {"Small", 1}, {"Medium", 2}};
    ParamDesc eq = desc("Output EQ", ParamKind::Blob, 0);
    eq.default_value.reset();
    const std::vector<ParamDesc> params{ai,
                                        desc("AI2", ParamKind::Enum, 5),
                                        desc("Gain", ParamKind::Float, 0.5),
                                        desc("Tiny", ParamKind::Float, 0.0),
                                        desc("Big", ParamKind::Float, 0.0),
                                        desc("Count", ParamKind::Int, 0),
                                        eq};
    const plugin_params::ParamConfig config{{"AI", 2.0}, {"Tiny", 0.00001}, {"Big", 1234567.0}, {"Count", 3.9}};
    const Labels labels = config_labels(&params, &config);
    EXPECT_EQ(labels, (Labels{{"AI", "Medium"},
                              {"AI2", "5"},
                              {"Gain", "0.5"},
                              {"Tiny", "1e-05"},
                              {"Big", "1.23457e+06"},
                              {"Count", "3"}}));
    EXPECT_TRUE(config_labels(nullptr, &config).empty());
    EXPECT_EQ(config_labels(&params, nullptr).front().second, "Off");

    const Differences diffs =
        reference_differences(&params, &config, {{"AI", "Medium"}, {"AGC", "Off"}, {"Gain", "1"}});
    EXPECT_EQ(diffs, (Differences{{"AGC", {"?", "Off"}}, {"Gain", {"0.5", "1"}}}));
    ParamDesc no_default = desc("X", ParamKind::Int, 0);
    no_default.default_value.reset();
    const std::vector<ParamDesc> lacking{no_default};
    EXPECT_NE(test::error_of([&] { config_labels(&lacking, nullptr); }), "");
}

TEST(PolarDrive, OutputNames) {
    const auto two = pipeline_test::make_fake("1.0", 1, 2, true);
    EXPECT_EQ(_output_names(two.get(), 1), (std::vector<std::string>{""}));
    EXPECT_EQ(_output_names(two.get(), 2), (std::vector<std::string>{"Out 1", "Out 2"}));
    EXPECT_EQ(_output_names(two.get(), 3), (std::vector<std::string>{"Output 1", "Output 2", "Output 3"}));
    const auto one = pipeline_test::make_fake("1.0", 1, 1);
    EXPECT_EQ(_output_names(one.get(), 1), (std::vector<std::string>{"Out 1"}));
    EXPECT_EQ(_output_names(nullptr, 1), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace kvr::polar_pattern
