// The product's streaming tuning: the four noise-reduction levels over "stream_live" and the caller's overrides.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "calibrator/product/product.h"
#include "calibrator/record/presets.h"

namespace kvr::calibrator {
namespace {

// The names of the fields whose values differ between the two records.
std::set<std::string> differing_fields(const UBFConfig& a, const UBFConfig& b) {
    const ConfigMap da = a.as_dict(), db = b.as_dict();
    std::set<std::string> names;
    for (std::size_t i = 0; i < da.size(); ++i) {
        if (da[i].second != db[i].second) names.insert(da[i].first);
    }
    return names;
}

TEST(ProductConfig, LevelsInOrder) {
    const PresetTable& levels = NOISE_LEVELS();
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0].first, "Off");
    EXPECT_EQ(levels[1].first, "Light");
    EXPECT_EQ(levels[2].first, "Normal");
    EXPECT_EQ(levels[3].first, "Strong");
}

TEST(ProductConfig, LevelsOverStreamLive) {
    const UBFConfig live = UBFConfig::from_map(preset("stream_live"));
    EXPECT_EQ(product_config(), product_config("Normal"));
    EXPECT_EQ(differing_fields(live, product_config("Off")),
              (std::set<std::string>{"dyn_post", "front_mask_output", "front_gate_db", "gate"}));
    const UBFConfig off = product_config("Off");
    EXPECT_EQ(off.dyn_post, 0.0);
    EXPECT_FALSE(off.front_mask_output);
    EXPECT_FALSE(off.front_gate_db.has_value());
    EXPECT_FALSE(off.gate);

    const UBFConfig normal = product_config("Normal");
    EXPECT_TRUE(normal.dyn_from_cal);
    EXPECT_TRUE(normal.stat_nr_from_cal);
    EXPECT_EQ(normal.post_speech_floor_db, std::optional<double>(-3.0));
    EXPECT_TRUE(normal.gate);
    const UBFConfig strong = product_config("Strong");
    EXPECT_FALSE(strong.dyn_from_cal);
    EXPECT_EQ(strong.calib_stat_nr, 0.5);
    EXPECT_EQ(strong.dyn_post, 1.2);
    const UBFConfig light = product_config("Light");
    EXPECT_FALSE(light.gate);
    EXPECT_FALSE(light.stat_nr_from_cal);
    EXPECT_EQ(light.dyn_post, 0.35);
}

TEST(ProductConfig, CallerOverridesWinAndTablesStay) {
    const ConfigMap live_before = preset("stream_live");
    const PresetTable levels_before = NOISE_LEVELS();
    EXPECT_TRUE(product_config("Light", {{"gate", true}}).gate);
    EXPECT_FALSE(product_config("Normal", {{"agc", false}}).agc);
    EXPECT_EQ(product_config("Strong"), product_config("Strong"));
    EXPECT_EQ(preset("stream_live"), live_before);
    EXPECT_EQ(NOISE_LEVELS(), levels_before);
}

TEST(ProductConfig, UnknownLevelOrFieldFailsNamingIt) {
    try {
        product_config("normal");
        FAIL() << "no error";
    } catch (const NoiseLevelError& e) {
        EXPECT_NE(std::string(e.what()).find("'normal'"), std::string::npos) << e.what();
    }
    try {
        product_config("Normal", {{"dyn_postt", 1.0}});
        FAIL() << "no error";
    } catch (const ConfigFieldError& e) {
        EXPECT_NE(std::string(e.what()).find("dyn_postt"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kvr::calibrator
