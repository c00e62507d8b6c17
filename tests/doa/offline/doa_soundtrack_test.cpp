// The videos' soundtrack: the shipped beam over an 8-channel take, the beam search (group rule, built-in before
// runtime), every refusal with its one line, the makeup gain, a failing stream, and the beam choice per kit.
#include "doa/offline/doa_postprocess.h"
#include "doa/offline/doa_postprocess_internal.h"

#include "plugins/plugin_error.h"
#include "registry/kit_registry.h"
#include "support/diagnostic_lines.h"
#include "support/fake_plugin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kvr::doa_postprocess {

void PrintTo(const SoundtrackBeam& beam, std::ostream* os) {
    *os << "('" << beam.beam_name << "', " << beam.group_name.value_or("None") << ")";
}

namespace {

using pipeline_test::FakePlugin;
using pipeline_test::fake_info;
using PluginPtr = std::shared_ptr<plugin::Plugin>;
using testing::ElementsAre;
using testing::HasSubstr;

// frames x channels of a 440 Hz tone of `amplitude` on every channel (channel c slightly attenuated).
std::vector<float> tone(std::size_t frames, std::size_t channels, double amplitude, int rate = 48000) {
    std::vector<float> out(frames * channels);
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < channels; ++c)
            out[f * channels + c] = static_cast<float>(amplitude * (1.0 - 0.05 * static_cast<double>(c)) *
                                                       std::sin(2.0 * M_PI * 440.0 * static_cast<double>(f) / rate));
    return out;
}

std::shared_ptr<FakePlugin> beam(const std::string& name, const std::string& group, int n_inputs = 1,
                                 std::vector<int> rates = {16000, 32000, 48000}) {
    plugin::PluginInfo info = fake_info(name + "@" + group, n_inputs, 1, false, std::move(rates));
    info.name = name;
    info.category = group;
    return std::make_shared<FakePlugin>(std::move(info));
}

SoundtrackSources sources_of(std::vector<PluginPtr> bundled, std::vector<PluginPtr> loaded = {}) {
    return {[bundled] { return bundled; }, [loaded] { return loaded; }};
}

// The shipped configuration; the kits' DoA folders are found in the source tree (a data folder).
const kit_registry::Registry& shipped_registry() {
    static const kit_registry::Registry registry(kit_registry::default_sources());
    return registry;
}

TEST(DoaSoundtrack, ShippedSummedCardioidsGivesOneSamplePerRecordingSample) {
    const auto beam_choice = _soundtrack_beam_for_kit(shipped_registry(), "Ostrel");
    EXPECT_EQ(beam_choice, (SoundtrackBeam{"Summed Cardioids", "Camera Vantrel (Halvek)"}));
    for (const std::size_t frames : {std::size_t{9600}, std::size_t{9600 + 77}}) {
        const auto audio = tone(frames, 8, 0.3);
        test::DiagnosticLines lines;
        const auto track = soundtrack_for(dsp::AudioView::interleaved(audio, 8), 48000, beam_choice);
        ASSERT_TRUE(track.has_value()) << testing::PrintToString(lines.lines());
        EXPECT_EQ(track->size(), frames);
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_THAT(lines.lines()[0], testing::StartsWith("[doa-post] soundtrack: 'Summed Cardioids', 0.20s, peak "));
    }
}

TEST(DoaSoundtrack, QuietBeamIsRaisedAndLogged) {
    const auto fake = beam("Summed Cardioids", "Camera Vantrel (Halvek)");
    std::vector<float> audio(480000, 0.0f);
    audio[1000] = 0.05f;
    audio[2000] = -0.03f;
    test::DiagnosticLines lines;
    const auto track = _soundtrack_for(dsp::AudioView::interleaved(audio, 1), 48000, {}, sources_of({fake}));
    ASSERT_TRUE(track.has_value());
    EXPECT_EQ(track->size(), audio.size());
    EXPECT_NEAR((*track)[1000], 0.7f, 1e-6);
    EXPECT_NEAR((*track)[2000], -0.42f, 1e-6);
    EXPECT_THAT(lines.lines(),
                ElementsAre("[doa-post] soundtrack: 'Summed Cardioids', 10.00s, peak 0.0500 -> 0.700 (x14 makeup)"));
    EXPECT_EQ(fake->log().flushes, 1);
    EXPECT_EQ(fake->log().closes, 1);
    EXPECT_THAT(fake->log().chunk_lengths, ElementsAre(480000u));
}

TEST(DoaSoundtrack, BeamSearchOrderAndGroupRule) {
    const auto other_group = beam("Summed Cardioids", "Camera Vantrel");
    const auto halvek = beam("Summed Cardioids", "Old Camera (Halvek)");
    const auto runtime_twin = beam("Summed Cardioids", "Old Camera (Halvek)");
    const auto named_group = beam("Summed Cardioids", "Camera Vantrel");
    const std::vector<float> audio(480, 0.5f);
    const auto view = dsp::AudioView::interleaved(audio, 1);
    test::DiagnosticLines lines;
    // No group: only a group ending in "(Halvek)" counts; a built-in interface comes before a runtime one.
    ASSERT_TRUE(_soundtrack_for(view, 48000, {}, sources_of({other_group, halvek}, {runtime_twin})));
    EXPECT_EQ(halvek->log().opened_rates.size(), 1u);
    EXPECT_TRUE(other_group->log().opened_rates.empty());
    EXPECT_TRUE(runtime_twin->log().opened_rates.empty());
    // A named group is matched exactly; runtime plugins are searched after the built-in ones.
    ASSERT_TRUE(
        _soundtrack_for(view, 48000, {"Summed Cardioids", "Camera Vantrel"}, sources_of({halvek}, {named_group})));
    EXPECT_EQ(named_group->log().opened_rates, std::vector<int>{48000});
    // A failing runtime list leaves the built-in list searched.
    SoundtrackSources failing_loaded{[halvek] { return std::vector<PluginPtr>{halvek}; },
                                     []() -> std::vector<PluginPtr> { throw std::runtime_error("registry down"); }};
    EXPECT_TRUE(_soundtrack_for(view, 48000, {}, failing_loaded));
    // A failing built-in list ends the call with its own line.
    SoundtrackSources failing_bundled{[]() -> std::vector<PluginPtr> { throw std::runtime_error("runtime broke"); },
                                      [halvek] { return std::vector<PluginPtr>{halvek}; }};
    const auto before = lines.lines().size();
    EXPECT_FALSE(_soundtrack_for(view, 48000, {}, failing_bundled));
    ASSERT_EQ(lines.lines().size(), before + 1);
    EXPECT_EQ(lines.lines().back(), "[doa-post] no soundtrack (runtime_error: runtime broke)");
}

TEST(DoaSoundtrack, RefusalsWriteOneLineAndGiveNone) {
    const auto halvek = beam("Summed Cardioids", "Cam (Halvek)", 1, {16000, 48000});
    const auto wide = beam("Wide", "Cam (Halvek)", 8);
    const std::vector<float> four(4 * 100, 0.1f);
    const std::vector<float> one(100, 0.1f);
    struct Case {
        const char* what;
        dsp::AudioView audio;
        int rate;
        SoundtrackBeam beam;
        std::string line;
    } cases[] = {
        {"no such beam",
         dsp::AudioView::interleaved(one, 1),
         48000,
         {"Front Beam", std::nullopt},
         "[doa-post] no soundtrack: 'Front Beam' not found in the bundled kits"},
        {"wrong group",
         dsp::AudioView::interleaved(one, 1),
         48000,
         {"Summed Cardioids", "Cam"},
         "[doa-post] no soundtrack: 'Summed Cardioids' not found in the bundled kits"},
        {"rate",
         dsp::AudioView::interleaved(one, 1),
         32000,
         {},
         "[doa-post] no soundtrack: 'Summed Cardioids' doesn't run at 32000 Hz"},
        {"columns",
         dsp::AudioView::interleaved(four, 4),
         48000,
         {"Wide", std::nullopt},
         "[doa-post] no soundtrack: the beam wants wav columns [0, 1, 2, 3, 4, 5, 6, 7] but the file has 4"},
    };
    for (const auto& c : cases) {
        test::DiagnosticLines lines;
        EXPECT_FALSE(_soundtrack_for(c.audio, c.rate, c.beam, sources_of({halvek, wide}))) << c.what;
        EXPECT_THAT(lines.lines(), ElementsAre(c.line)) << c.what;
    }
    EXPECT_TRUE(halvek->log().opened_rates.empty());
    EXPECT_TRUE(wide->log().opened_rates.empty());
    EXPECT_THROW(_soundtrack_for(dsp::AudioView::mono(one), 48000, {}, sources_of({halvek})), InvalidValueError);
}

TEST(DoaSoundtrack, ShippedBeamDoesNotRunAt32kOrOnFourChannels) {
    const auto audio = tone(3200, 8, 0.3, 32000);
    test::DiagnosticLines lines;
    EXPECT_FALSE(soundtrack_for(dsp::AudioView::interleaved(audio, 8), 32000));
    const auto narrow = tone(4800, 4, 0.3);
    EXPECT_FALSE(soundtrack_for(dsp::AudioView::interleaved(narrow, 4), 48000));
    EXPECT_THAT(
        lines.lines(),
        ElementsAre(
            "[doa-post] no soundtrack: 'Summed Cardioids' doesn't run at 32000 Hz",
            "[doa-post] no soundtrack: the beam wants wav columns [0, 1, 2, 3, 4, 5, 6, 7] but the file has 4"));
}

TEST(DoaSoundtrack, MakeupGainAndItsLine) {
    struct Case {
        double peak;
        double gain;
    } cases[] = {{0.25, 1.0}, {0.2, 1.0}, {0.1, 7.0}, {1e-6, 1.0}, {0.0, 1.0}, {0.05, 14.0}};
    for (const auto& c : cases) EXPECT_NEAR(_soundtrack_makeup(c.peak), c.gain, 1e-9) << c.peak;

    const auto fake = beam("Summed Cardioids", "Cam (Halvek)");
    const std::vector<float> silence(4800, 0.0f);
    const std::vector<float> loud(4800, 0.25f);
    const std::vector<float> empty;
    test::DiagnosticLines lines;
    const auto silent = _soundtrack_for(dsp::AudioView::interleaved(silence, 1), 48000, {}, sources_of({fake}));
    ASSERT_TRUE(silent);
    EXPECT_EQ(*silent, silence);
    const auto unchanged = _soundtrack_for(dsp::AudioView::interleaved(loud, 1), 48000, {}, sources_of({fake}));
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(*unchanged, loud);
    const auto none = _soundtrack_for(dsp::AudioView{empty.data(), 0, 1, false}, 48000, {}, sources_of({fake}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_THAT(lines.lines(), ElementsAre("[doa-post] soundtrack: 'Summed Cardioids', 0.10s, peak 0.0000",
                                           "[doa-post] soundtrack: 'Summed Cardioids', 0.10s, peak 0.2500",
                                           "[doa-post] soundtrack: 'Summed Cardioids', 0.00s, peak 0.0000"));
}

// A beam whose stream fails while being fed; it records whether the stream was closed.
class FailingStream final : public plugin::PluginStream {
public:
    explicit FailingStream(bool& closed) : closed_(closed) {}
    int sample_rate() const override { return 48000; }
    int block_size() const override { return 128; }
    plugin::SampleFrames chunk(std::span<const std::span<const float>>) override {
        throw plugin::PluginError("kernel trapped");
    }
    plugin::SampleFrames flush() override { return {}; }
    void close() override { closed_ = true; }

private:
    bool& closed_;
};

class FailingBeam final : public plugin::Plugin {
public:
    FailingBeam() : info_(fake_info("failing", 1)) {
        info_.name = "Summed Cardioids";
        info_.category = "Cam (Halvek)";
    }
    const plugin::PluginInfo& info() const override { return info_; }
    std::unique_ptr<plugin::PluginStream> open_stream(int, const std::optional<plugin_params::ParamConfig>&,
                                                      std::optional<int>) const override {
        return std::make_unique<FailingStream>(closed);
    }
    void close() override {}
    std::string to_string() const override { return "<FailingBeam>"; }
    mutable bool closed = false;

private:
    plugin::PluginInfo info_;
};

TEST(DoaSoundtrack, FailingStreamIsClosedAndReported) {
    const auto failing = std::make_shared<FailingBeam>();
    const std::vector<float> audio(480, 0.1f);
    test::DiagnosticLines lines;
    EXPECT_FALSE(_soundtrack_for(dsp::AudioView::interleaved(audio, 1), 48000, {}, sources_of({failing})));
    EXPECT_TRUE(failing->closed);
    EXPECT_THAT(lines.lines(), ElementsAre("[doa-post] soundtrack render failed: PluginError: kernel trapped"));
}

TEST(DoaSoundtrack, BeamChoicePerKit) {
    EXPECT_EQ(soundtrack_beam_for_kit(std::nullopt), SoundtrackBeam{});
    EXPECT_EQ(soundtrack_beam_for_kit(""), SoundtrackBeam{});
    EXPECT_EQ(soundtrack_beam_for_kit("No Such Kit"), SoundtrackBeam{});
    EXPECT_EQ(_soundtrack_beam_for_kit(shipped_registry(), "No Such Kit"), SoundtrackBeam{});
    EXPECT_EQ(_soundtrack_beam_for_kit(shipped_registry(), "Ostrel"),
              (SoundtrackBeam{"Summed Cardioids", "Camera Vantrel (Halvek)"}));
    EXPECT_EQ(_soundtrack_beam_for_kit(shipped_registry(), "Camera Vantrel (Halvek)"),
              (SoundtrackBeam{"Summed Cardioids", "Camera Vantrel (Halvek)"}));

    // A built-in kit whose DoA folder names its own beam.
    for (const std::string& beam_name : std::vector<std::string>{"Front Beam", ""}) {
        kit_registry::RegistrySources s = kit_registry::default_sources();
        s.load_hardware_config = [] {
            return std::vector<kit_registry::Json>{{{"label", "Kestrel"}, {"abi_group_name", "Kestrel Group"}}};
        };
        s.load_bundled_interfaces = [](bool) { return std::vector<kit_registry::PluginPtr>{}; };
        s.builtin_doa_dir = [](const std::string& group) { return std::filesystem::path("/nowhere") / group; };
        s.read_doa_profile = [beam_name](const std::optional<std::filesystem::path>&, const std::string&) {
            kit_registry::Json cam = kit_registry::Json::object();
            if (!beam_name.empty()) cam["soundtrack_beam"] = beam_name;
            cam["array"] = "generic";
            return kit_registry::Json{{"doa_camera", cam}};
        };
        const kit_registry::Registry registry(std::move(s));
        const std::string expected = beam_name.empty() ? "Summed Cardioids" : beam_name;
        EXPECT_EQ(_soundtrack_beam_for_kit(registry, "Kestrel"), (SoundtrackBeam{expected, "Kestrel Group"}));
    }
}

}  // namespace
}  // namespace kvr::doa_postprocess
