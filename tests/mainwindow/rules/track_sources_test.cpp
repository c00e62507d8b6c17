// A track's Mode and rate lists, the track lookups, and the per-track parameter entries with the wrapped
// factory that reads them on a render thread.
#include "mainwindow/rules/track_sources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "card_kits.h"
#include "mainwindow/rules/plugin_pane_config_internal.h"
#include "mainwindow/rules/track_sources_internal.h"
#include "pipeline/pipeline_rates.h"
#include "registry/fake_iface.h"

namespace kvr::gui {
namespace {

using plugin_params::ParamConfig;
using plugin_params::ParamValue;

// A source that takes a configuration and keeps the last one it was given.
class ConfigRecorder final : public processors::SourceStream {
public:
    dsp::AudioBlock chunk(const dsp::AudioView&, int) override { return {}; }
    bool has_set_config() const override { return true; }
    void set_config(const std::optional<ParamConfig>& config) override {
        got = config;
        called = true;
    }
    std::optional<ParamConfig> got;
    bool called = false;
};
class NoConfig final : public processors::SourceStream {
public:
    dsp::AudioBlock chunk(const dsp::AudioView&, int) override { return {}; }
};

processors::SourceFactory recorder_factory() {
    processors::SourceFactory f;
    f.make = [] { return std::make_unique<ConfigRecorder>(); };
    f.output_channels = 3;
    return f;
}

std::vector<std::string> keys_of(const SourceListResult& r) {
    std::vector<std::string> out;
    for (const auto& o : r.options) out.push_back(o.algo_key);
    return out;
}

class TrackSourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registry_ = gui_test::make_card_kits_registry().release();
        auto iface = kit_registry_test::make_iface("Knobs", "Gain", "8.0", 2);
        plugin::PluginInfo info = iface->info();
        info.param_defaults = {{"gain", 1.0}, {"mode", std::int64_t{0}}};
        const auto before = registry_->plugin_kit_labels();
        registry_->register_plugin_kit({std::make_shared<kit_registry_test::FakeIface>(info)});
        for (const auto& label : registry_->plugin_kit_labels())
            if (std::find(before.begin(), before.end(), label) == before.end()) knobs_ = label;
    }
    static void TearDownTestSuite() {
        registry_->unregister_plugin_kit("8.0");
        delete registry_;
    }

    SourceListResult build(SourceListInput in) {
        return build_source_list(*registry_, KitGating(*registry_, true), configs_, in);
    }
    static SourceListInput file(const std::string& family, int channels, int rate) {
        SourceListInput in;
        in.proc_id = 7;
        in.family = family;
        in.record = FileFacts{channels, rate, 48000};
        return in;
    }

    static kit_registry::Registry* registry_;
    static std::string knobs_;
    std::shared_ptr<PluginPaneConfigs> configs_ = std::make_shared<PluginPaneConfigs>();
};
kit_registry::Registry* TrackSourcesTest::registry_ = nullptr;
std::string TrackSourcesTest::knobs_;

TEST_F(TrackSourcesTest, ExternalListsChannelsAndDropsSilentOnes) {
    SourceListInput in = file("External", 4, 44100);
    SourceListResult r = build(in);
    EXPECT_EQ(keys_of(r), (std::vector<std::string>{"Channel 0", "Channel 1", "Channel 2", "Channel 3"}));
    for (const auto& o : r.options) EXPECT_TRUE(o.factory) << o.algo_key;
    EXPECT_EQ(r.rates, std::vector<int>{44100});
    EXPECT_EQ(r.preferred_rate, 44100);
    EXPECT_TRUE(r.has_mode);

    in.silent_channels = {2};
    EXPECT_EQ(keys_of(build(in)), (std::vector<std::string>{"Channel 0", "Channel 1", "Channel 3"}));
    // Channel names of the file's metadata replace the labels; a silent column is matched through its name.
    const std::vector<std::string> names{"W", "", "Y", "Z"};
    in.channel_names = names;
    EXPECT_EQ(keys_of(build(in)), (std::vector<std::string>{"W", "Channel 1", "Z"}));
    in.silent_channels.clear();
    EXPECT_EQ(keys_of(build(in)), (std::vector<std::string>{"W", "Channel 1", "Y", "Z"}));
}

TEST_F(TrackSourcesTest, RatesAboveTheFileGiveNone) {
    const SourceListResult r = build(file("Drasken", 4, 16000));
    EXPECT_EQ(keys_of(r), std::vector<std::string>{"(None)"});
    EXPECT_FALSE(r.options.front().factory);
    EXPECT_FALSE(r.has_mode);
    EXPECT_EQ(r.rates, std::vector<int>{16000});
    EXPECT_EQ(pane_output_sr(*registry_, std::string("Drasken"), 16000, 48000), 16000);
}

TEST_F(TrackSourcesTest, AChosenRateSurvivesWhileOffered) {
    struct Case {
        int file_rate, shown, rates_first, preferred;
    };
    const Case cases[] = {{48000, 32000, 48000, 32000},
                          {44100, 32000, 32000, 32000},
                          {16000, 32000, 16000, 16000},
                          {48000, 48000, 48000, 48000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.file_rate << " Hz file showing " << c.shown);
        SourceListInput in = file("Pellavine", 4, c.file_rate);
        in.pane_hw_id = "Pellavine";
        in.pane_selected_rate = c.shown;
        const SourceListResult r = build(in);
        EXPECT_EQ(r.rates.front(), c.rates_first);
        EXPECT_EQ(r.preferred_rate, c.preferred);
        EXPECT_EQ(pane_output_sr(*registry_, std::string("Pellavine"), c.file_rate, c.shown), c.preferred);
    }
    EXPECT_EQ(pane_output_sr(*registry_, std::string("Pellavine"), 48000), 48000);  // asked without a pane
    EXPECT_EQ(pane_output_sr(*registry_, std::nullopt, 44100, 16000), 44100);       // no kit: the input rate
}

TEST_F(TrackSourcesTest, VariantRowsKeepTheBareModeAsKey) {
    const SourceListResult r = build(file("Tembrel", 2, 48000));
    ASSERT_FALSE(r.options.empty());
    bool saw_qm410 = false;
    for (std::size_t i = 0; i < r.options.size(); ++i) {
        const auto& o = r.options[i];
        ASSERT_TRUE(o.variant);
        EXPECT_EQ(o.algo_key.find(" \xC2\xB7 "), std::string::npos) << o.algo_key;
        EXPECT_EQ(r.hw_ids[i], "Tembrel " + *o.variant);
        saw_qm410 = saw_qm410 || *o.variant == "QM410";
    }
    EXPECT_TRUE(saw_qm410);
    EXPECT_EQ(_algo_key_of("QM400 \xC2\xB7 Omni \xC2\xB7 Wide", std::string("QM400")), "Omni \xC2\xB7 Wide");
    EXPECT_EQ(_algo_key_of("A \xC2\xB7 B", std::nullopt), "A \xC2\xB7 B");
    EXPECT_EQ(_algo_key_of("A \xC2\xB7 B", std::string()), "A \xC2\xB7 B");
}

TEST_F(TrackSourcesTest, PreRecordShapes) {
    SourceListInput in = file("Pellavine", 0, 48000);
    in.record.frames = 0;
    in.is_recorder = true;
    in.device = DeviceFacts{16000, 6, false};
    SourceListResult r = build(in);
    EXPECT_EQ(r.rates, (std::vector<int>{16000}));  // the capture device's rate
    in.is_recorder = false;
    r = build(in);
    EXPECT_EQ(r.rates, (std::vector<int>{48000, 32000, 16000}));  // the kit's own requirements
}

TEST_F(TrackSourcesTest, EditedParametersSurviveRebuildsAndReachTheSource) {
    const std::string kit = registry_->hardware_variants_of(knobs_).front().second;
    SourceListInput in = file(knobs_, 2, 48000);
    SourceListResult r = build(in);
    ASSERT_EQ(r.options.size(), 1u);
    const std::string mode = r.options.front().algo_key;
    const PaneCfgKey entry{7, kit, mode};
    ASSERT_TRUE(configs_->lookup(entry));
    EXPECT_EQ(*configs_->lookup(entry), (ParamConfig{{"gain", 1.0}, {"mode", std::int64_t{0}}}));

    configs_->replace(entry, ParamConfig{{"gain", 4.0}, {"mode", std::int64_t{1}}});
    in.pane_selected_rate = 16000;  // a rate change
    in.silent_channels = {1};       // a section change (ignored off External)
    r = build(in);
    EXPECT_EQ(*configs_->lookup(entry), (ParamConfig{{"gain", 4.0}, {"mode", std::int64_t{1}}}));
    const auto source = lookup_factory(&r.options, std::nullopt, mode)();
    // Rendered at 16 kHz from a 48 kHz file: the plugin source sits behind the downsampler.
    auto* resampled = dynamic_cast<processors::ResampledSource*>(source.get());
    ASSERT_NE(resampled, nullptr);
    EXPECT_EQ(resampled->out_rate(), 16000);
    auto* plugin_source = dynamic_cast<processors::PluginSource*>(&resampled->inner());
    ASSERT_NE(plugin_source, nullptr);
    EXPECT_EQ(plugin_source->merged_config(), (ParamConfig{{"gain", 4.0}, {"mode", std::int64_t{1}}}));
}

TEST(WrappedFactory, ReadsTheCurrentEntryOnAnotherThread) {
    auto configs = std::make_shared<PluginPaneConfigs>();
    const processors::SourceFactory wrapped = _wrap_plugin_factory(recorder_factory(), configs, 3, "Kit", "Beam");
    EXPECT_EQ(wrapped.output_channels, 3);
    EXPECT_FALSE(wrapped.output_sample_rate);  // only what the wrapped factory has

    // Without an entry: set_config(none).
    auto first = wrapped();
    EXPECT_TRUE(static_cast<ConfigRecorder&>(*first).called);
    EXPECT_FALSE(static_cast<ConfigRecorder&>(*first).got);

    // The GUI thread replaces entries while a render thread builds sources: each sees a whole entry.
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::thread render([&] {
        while (!stop.load()) {
            auto s = wrapped();
            const auto& got = static_cast<ConfigRecorder&>(*s).got;
            if (got && got->at("a") != got->at("b")) ++mixed;
        }
    });
    for (int i = 0; i < 2000; ++i)
        configs->replace({3, "Kit", "Beam"}, ParamConfig{{"a", double(i)}, {"b", double(i)}});
    configs->replace({3, "Kit", "Beam"}, ParamConfig{{"a", -1.0}, {"b", -1.0}});
    stop = true;
    render.join();
    EXPECT_EQ(mixed.load(), 0);
    // A render started after the edit uses the edited values, without a new wrapper.
    std::optional<ParamConfig> last;
    std::thread([&] { last = static_cast<ConfigRecorder&>(*wrapped()).got; }).join();
    EXPECT_EQ(last, (ParamConfig{{"a", -1.0}, {"b", -1.0}}));

    // A source without a configuration comes back as built; an empty factory stays empty.
    processors::SourceFactory plain;
    plain.make = [] { return std::make_unique<NoConfig>(); };
    plain.output_sample_rate = 16000;
    const auto w = _wrap_plugin_factory(plain, configs, 3, "Kit", "Beam");
    EXPECT_EQ(w.output_sample_rate, 16000);
    EXPECT_FALSE(w.output_channels);
    EXPECT_NE(dynamic_cast<NoConfig*>(w().get()), nullptr);
    EXPECT_FALSE(_wrap_plugin_factory(processors::SourceFactory{}, configs, 3, "Kit", "Beam"));
}

TEST(PluginPaneConfigs, SeedReplaceAndDropTrack) {
    PluginPaneConfigs configs;
    EXPECT_TRUE(configs.seed({1, "K", "A"}, ParamConfig{{"x", 1.0}}));
    EXPECT_FALSE(configs.seed({1, "K", "A"}, ParamConfig{{"x", 2.0}}));  // an existing entry stays
    configs.seed({1, "K", "B"}, {});
    configs.seed({1, "L", "C"}, {});
    configs.seed({2, "K", "A"}, {});
    const auto held = configs.lookup({1, "K", "A"});
    configs.replace({1, "K", "A"}, ParamConfig{{"x", 3.0}});
    EXPECT_EQ(held->at("x"), ParamValue(1.0));  // a handed-out entry never changes
    configs.drop_track(1);
    EXPECT_EQ(configs.snapshot()->size(), 1u);
    EXPECT_TRUE(configs.contains({2, "K", "A"}));
    configs.drop_track(1);  // nothing left of that track: no error
}

TEST(TrackLookups, FactoriesByKeyAndVariant) {
    const auto tagged = [](int n) {
        processors::SourceFactory f;
        f.output_channels = n;
        f.make = [] { return std::make_unique<NoConfig>(); };
        return f;
    };
    const ProcOptionList opts{{"Omni", std::string("QM400"), tagged(1)},
                              {"Omni", std::string("QM410"), tagged(2)},
                              {"Beam", std::nullopt, tagged(3)}};
    EXPECT_EQ(lookup_factory(&opts, std::string("QM410"), "Omni").output_channels, 2);
    EXPECT_EQ(lookup_factory(&opts, std::string("Other"), "Omni").output_channels, 1);
    EXPECT_EQ(lookup_factory(&opts, std::nullopt, "Beam").output_channels, 3);
    EXPECT_FALSE(lookup_factory(&opts, std::nullopt, "Missing"));
    EXPECT_FALSE(lookup_factory(nullptr, std::nullopt, "Beam"));
    EXPECT_TRUE(pane_has_mode(&opts));
    EXPECT_FALSE(pane_has_mode(nullptr));
    const ProcOptionList none{{"(None)", std::nullopt, {}}};
    EXPECT_FALSE(pane_has_mode(&none));
}

TEST_F(TrackSourcesTest, KitOfATrack) {
    const KitGating g(*registry_, true);
    const std::string knobs_kit = registry_->hardware_variants_of(knobs_).front().second;
    EXPECT_EQ(pane_hw_id(g, *registry_, "External", std::string("Pellavine")), std::nullopt);
    EXPECT_EQ(pane_hw_id(g, *registry_, "", std::nullopt), std::nullopt);
    EXPECT_EQ(pane_hw_id(g, *registry_, "Pellavine", std::string("Drasken")), "Pellavine");
    EXPECT_EQ(pane_hw_id(g, *registry_, "Tembrel", std::string("Tembrel QM410")), "Tembrel QM410");
    EXPECT_EQ(pane_hw_id(g, *registry_, knobs_, std::nullopt), knobs_kit);
}

}  // namespace
}  // namespace kvr::gui
