// Records and keys of a polar run: defaults, the frozen configuration and what the cache key tells apart.
#include <gtest/gtest.h>

#include "polar/polar_records.h"
#include "support/fake_plugin.h"

namespace kvr::polar_pattern {
namespace {

using nlohmann::ordered_json;

PolarEntry entry(std::optional<std::int64_t> id = 12) {
    return PolarEntry{
        "Kit K", id, id ? std::optional<std::filesystem::path>("12.npz") : std::nullopt, {"W", std::nullopt}, {}, {}};
}

PolarRequest request(plugin_params::ParamConfig config = {{"AI", std::int64_t{2}}, {"Azimuth", 90.0}}) {
    PolarRequest r;
    r.vantrel = "Kit K";
    r.mode = "Mode B";
    r.cols = {0, 1};
    r.config = std::move(config);
    r.out_sr = 48000;
    r.entry = entry();
    return r;
}

TEST(PolarRecords, DefaultsAndRuns) {
    const PolarRequest r = request();
    EXPECT_EQ(r.stimulus, "sweep");
    EXPECT_EQ(r.title, "");
    EXPECT_TRUE(entry().runs());
    EXPECT_FALSE(entry(std::nullopt).runs());
    PolarEntry with_reason = entry();
    with_reason.skipped_reason = "AI cannot be turned off";
    EXPECT_TRUE(with_reason.runs());

    Measurement a, b;
    EXPECT_FALSE(a.noise_psd.has_value());
    EXPECT_FALSE(a.frequency_spacing.has_value());
    EXPECT_TRUE(a.attrs.is_object() && a.attrs.empty());
    a.attrs["x"] = 1;
    EXPECT_TRUE(b.attrs.empty());  // two records never share one attrs map
}

TEST(PolarRecords, KeyHoldsTheComputationAndNothingElse) {
    const PolarRequest r = request();
    const PolarKey k = r.key();
    EXPECT_EQ(k.vantrel, "Kit K");
    EXPECT_EQ(k.mode, "Mode B");
    EXPECT_EQ(k.out_sr, 48000);
    EXPECT_EQ(k.measurement_id, 12);
    EXPECT_EQ(k.stimulus, "sweep");

    PolarRequest other = r;
    other.title = "Track 2";
    other.cols = {4, 5};
    other.iface = pipeline_test::make_fake("1.0", 2);
    EXPECT_EQ(other.key(), k);

    const PolarRequest speech = r.with_stimulus("speech");
    EXPECT_EQ(speech.stimulus, "speech");
    EXPECT_EQ(r.stimulus, "sweep");
    EXPECT_NE(speech.key(), k);
    PolarKey back = speech.key();
    back.stimulus = "sweep";
    EXPECT_EQ(back, k);  // only the stimulus differs
    EXPECT_EQ(speech.cols, r.cols);
    EXPECT_EQ(speech.entry, r.entry);

    PolarRequest unmeasured = r;
    unmeasured.entry = entry(std::nullopt);
    EXPECT_FALSE(unmeasured.key().measurement_id.has_value());
}

TEST(PolarRecords, FrozenConfigurations) {
    // Same entries in another order, a list and an equal list: equal keys; 2 and 2.5: different keys.
    const auto a = ordered_json::parse(R"({"b": [1, 2], "a": {"y": 2, "x": "t"}})");
    const auto b = ordered_json::parse(R"({"a": {"x": "t", "y": 2}, "b": [1, 2]})");
    const auto c = ordered_json::parse(R"({"a": {"x": "t", "y": 2.5}, "b": [1, 2]})");
    EXPECT_EQ(freeze(a), freeze(b));
    EXPECT_NE(freeze(a), freeze(c));
    EXPECT_LT(freeze(a), freeze(c));
    EXPECT_EQ(freeze(ordered_json(2)), freeze(ordered_json(2.0)));  // numbers compare by value
    EXPECT_NE(freeze(ordered_json("2")), freeze(ordered_json(2)));

    // The pairs are (key text, frozen value), ascending.
    const FrozenValue frozen = freeze(a);
    const auto& pairs = std::get<FrozenValue::Sequence>(frozen.value);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(std::get<std::string>(std::get<FrozenValue::Sequence>(pairs[0].value)[0].value), "a");

    // Parameter configurations: 2 vs 2.5 differ, an EQ freezes to its printed form, keys usable in a map.
    const PolarKey k2 = request({{"Gain", 2.0}}).key();
    const PolarKey k25 = request({{"Gain", 2.5}}).key();
    EXPECT_NE(k2, k25);
    EXPECT_EQ(request({{"Gain", std::int64_t{2}}}).key(), k2);
    std::map<PolarKey, int> cache{{k2, 1}, {k25, 2}};
    EXPECT_EQ(cache.at(request({{"Gain", 2.0}}).key()), 1);
    const FrozenValue eq = freeze(plugin_params::ParamValue{eq_design::Eq{}});
    EXPECT_EQ(std::get<std::string>(eq.value), "Eq('flat')");
}

TEST(PolarRecords, FreezeOrdersNanAndMixedNumbersTotally) {
    const FrozenValue nan{std::nan("")}, one{std::int64_t{1}}, big{std::int64_t{9007199254740993}};
    EXPECT_EQ(nan, nan);
    EXPECT_GT(nan, one);
    EXPECT_GT(big, FrozenValue{9007199254740992.0});  // exact, not through a rounded double
    EXPECT_EQ(FrozenValue{true}, one);
}

}  // namespace
}  // namespace kvr::polar_pattern
