// The rules behind a track's Settings button and its polar request: the fixed-beam steering angle's start
// value, the dialog's answer folded into the stored values, the rate row, and the polar request's kit name,
// interface, values, rate and title.
#include "support/fake_plugin.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/rules/track_settings.h"
#include "mainwindow/rules/track_settings_internal.h"
#include "registry/kit_registry.h"

namespace kvr::gui {
namespace {

using plugin_params::ParamConfig;

TEST(TrackSettingsRules, AzimuthStartsAtTheStoredValueRoundedHalfToEven) {
    struct Case {
        std::optional<plugin_params::ParamValue> stored;
        int start;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0},      {44.5, 44},          {45.5, 46},        {44.4, 44}, {-0.5, 0}, {359.5, 360},
        {std::int64_t{12}, 12}, {1e300, 2147483647}, {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        ParamConfig config;
        if (c.stored) config["Azimuth"] = *c.stored;
        EXPECT_EQ(_azimuth_start(config), c.start);
    }
}

TEST(TrackSettingsRules, OnlyTheFixedBeamModesGetTheSteeringAngle) {
    const ParamConfig config{{"Azimuth", 45.5}};
    for (const std::string mode : {"Linear Fixed", "Nonlinear Fixed"}) {
        const auto angles = angle_params_for(mode, config);
        ASSERT_TRUE(angles.has_value()) << mode;
        ASSERT_EQ(angles->size(), 1u);
        const plugin_params::AngleParam& a = angles->front();
        EXPECT_EQ(a.name, "Azimuth");
        EXPECT_EQ(a.label, "Horizontal angle (°)");
        EXPECT_EQ(a.min, 0);
        EXPECT_EQ(a.max, 359);
        EXPECT_EQ(a.cur, 46);
    }
    for (const std::string mode : {"Stereo", "", "linear fixed", "Linear Fixed "})
        EXPECT_FALSE(angle_params_for(mode, config).has_value()) << mode;
}

TEST(TrackSettingsRules, TheDialogsValuesWinAndParametersItLeftOutKeepTheirs) {
    const ParamConfig current{{"AI", std::int64_t{1}}, {"VAD", std::int64_t{1}}, {"Gain", 0.5}};
    const plugin_params::OrderedParamConfig answer{{"Gain", 2.0}, {"AI", std::int64_t{0}}};
    const ParamConfig merged = overlay_config(current, answer);
    EXPECT_EQ(merged, (ParamConfig{{"AI", std::int64_t{0}}, {"VAD", std::int64_t{1}}, {"Gain", 2.0}}));
    EXPECT_EQ(overlay_config(current, {}), current);
}

TEST(TrackSettingsRules, TheRateRowIsTheFirstRowHoldingTheRate) {
    const std::vector<int> rates{16000, 32000, 48000, 32000};
    EXPECT_EQ(rate_row_for(rates, 16000), 0);
    EXPECT_EQ(rate_row_for(rates, 32000), 1);
    EXPECT_EQ(rate_row_for(rates, 48000), 2);
    EXPECT_EQ(rate_row_for(rates, 44100), -1);
    EXPECT_EQ(rate_row_for(rates, 0), -1);
    EXPECT_EQ(rate_row_for({0, 16000}, 0), -1);  // a row without data never matches
}

// A kit interface: category, rate, WAV columns and one parameter with its default.
std::shared_ptr<plugin::Plugin> iface_of(const std::string& category, int rate, std::vector<int> wav_channels) {
    plugin::PluginInfo info;
    info.category = category;
    info.name = "Mode";
    info.sample_rate = rate;
    info.wav_channels = std::move(wav_channels);
    info.param_defaults = {{"Azimuth", 0.0}};
    return std::make_shared<pipeline_test::FakePlugin>(info);
}

class PolarRequestRules : public ::testing::Test {
protected:
    // An index lookup that knows every kit and records what it was asked.
    PolarEntryLookup known() {
        return [this](const auto&, const std::optional<std::string>& vantrel, const std::optional<std::string>& mode) {
            asked.emplace_back(vantrel.value_or("?"), mode.value_or("?"));
            polar_pattern::PolarEntry entry;
            entry.vantrel = vantrel.value_or("");
            entry.measurement_id = 7;
            return std::optional<polar_pattern::PolarEntry>(entry);
        };
    }
    const std::optional<nlohmann::ordered_json> index = nlohmann::ordered_json{{"schema", 1}};
    std::vector<std::pair<std::string, std::string>> asked;
};

TEST_F(PolarRequestRules, APluginKitIsNamedByItsStrippedCategoryAndTitledWithItsVersion) {
    struct Case {
        std::optional<std::string> version;
        std::string title;
    };
    for (const Case& c : {Case{"1.2", "Cat (1.2) | Mode"}, Case{"", "Cat | Mode"}, Case{std::nullopt, "Cat | Mode"}}) {
        kit_registry::HardwareEntry cfg;
        cfg.plugin = iface_of(" Cat ", 16000, {2, 0});
        cfg.plugin_version = c.version;
        const auto request =
            polar_request(&cfg, index, std::string("plugin kit"), std::string("Mode"), 48000, nullptr, known());
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->vantrel, "Cat");
        EXPECT_EQ(request->title, c.title);
        EXPECT_EQ(request->mode, "Mode");
        EXPECT_EQ(request->iface, cfg.plugin);
        EXPECT_EQ(request->cols, (std::vector<int>{2, 0}));
        EXPECT_EQ(request->out_sr, 48000);
        EXPECT_EQ(request->stimulus, "sweep");
        EXPECT_EQ(request->entry.measurement_id, 7);
    }
    EXPECT_EQ(asked.back(), (std::pair<std::string, std::string>{"Cat", "Mode"}));
}

TEST_F(PolarRequestRules, ABuiltInKitUsesItsOwnInterfaceForTheModeAndNoOther) {
    auto modes = std::make_shared<kit_registry::InterfaceMap>();
    const auto linear = iface_of("Group", 32000, {0, 1, 2, 3});
    modes->insert("Linear Fixed", linear);
    kit_registry::HardwareEntry cfg;
    cfg.fields = {{"abi_group_name", "Group"}};
    cfg.bundled_ifaces = modes;
    cfg.bundled_iface = linear;

    // Never edited: the interface's defaults, the interface's own rate for a pane reading 0.
    auto request = polar_request(&cfg, index, std::string("Kit"), std::string("Linear Fixed"), 0, nullptr, known());
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->vantrel, "Group");
    EXPECT_EQ(request->title, "Group | Linear Fixed");
    EXPECT_EQ(request->iface, linear);
    EXPECT_EQ(request->config, (ParamConfig{{"Azimuth", 0.0}}));
    EXPECT_EQ(request->out_sr, 32000);
    // An empty stored configuration counts as never edited; an edited one is copied.
    const ParamConfig empty;
    EXPECT_EQ(
        polar_request(&cfg, index, std::string("Kit"), std::string("Linear Fixed"), 16000, &empty, known())->config,
        (ParamConfig{{"Azimuth", 0.0}}));
    ParamConfig edited{{"Azimuth", 90.0}};
    request = polar_request(&cfg, index, std::string("Kit"), std::string("Linear Fixed"), 16000, &edited, known());
    edited["Azimuth"] = 10.0;
    EXPECT_EQ(request->config, (ParamConfig{{"Azimuth", 90.0}}));

    // Another mode of the kit has no interface of its own: no request, whatever the index says.
    EXPECT_FALSE(polar_request(&cfg, index, std::string("Kit"), std::string("Stereo"), 0, nullptr, known()));
}

TEST_F(PolarRequestRules, NoRequestWithoutKitModeIndexGroupOrIndexEntry) {
    kit_registry::HardwareEntry cfg;
    cfg.plugin = iface_of("Cat", 16000, {0});
    const std::string kit = "plugin kit", mode = "Mode";
    const PolarEntryLookup unknown = [](const auto&, const auto&, const auto&) {
        return std::optional<polar_pattern::PolarEntry>();
    };
    EXPECT_FALSE(polar_request(&cfg, index, kit, mode, 0, nullptr, unknown));
    EXPECT_FALSE(polar_request(&cfg, std::nullopt, kit, mode, 0, nullptr, known()));
    EXPECT_FALSE(polar_request(&cfg, index, std::nullopt, mode, 0, nullptr, known()));
    EXPECT_FALSE(polar_request(&cfg, index, std::string(), mode, 0, nullptr, known()));
    EXPECT_FALSE(polar_request(&cfg, index, kit, std::string(), 0, nullptr, known()));
    EXPECT_FALSE(polar_request(nullptr, index, kit, mode, 0, nullptr, known()));
    kit_registry::HardwareEntry blank_category;
    blank_category.plugin = iface_of("   ", 16000, {0});
    EXPECT_FALSE(polar_request(&blank_category, index, kit, mode, 0, nullptr, known()));
    kit_registry::HardwareEntry no_group;
    no_group.fields = {{"label", "Kit"}};
    EXPECT_FALSE(polar_request(&no_group, index, kit, mode, 0, nullptr, known()));
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace kvr::gui
