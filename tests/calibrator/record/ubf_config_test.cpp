// The UBF tuning record: its 224 fields against the documented table, construction by name, copy with
// replacement, as_dict and the text form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "calibrator/record/ubf_config.h"
#include "documented_ubf_fields.h"

namespace kvr::calibrator {
namespace {

// The value a documented default text stands for, read according to the documented type.
ConfigValue documented_default(std::string_view type, std::string_view text) {
    const std::string value(text);
    if (value == "none") return std::monostate{};
    const std::string base(type.starts_with("optional ") ? type.substr(9) : type);
    if (base == "integer") return std::stoll(value);
    if (base == "real") return std::stod(value);
    if (base == "boolean") {
        EXPECT_TRUE(value == "true" || value == "false") << value;
        return value == "true";
    }
    if (base == "text") {
        EXPECT_TRUE(value.size() >= 2 && value.front() == '"' && value.back() == '"') << value;
        return value.substr(1, value.size() - 2);
    }
    if (base == "pair of reals") {
        const auto comma = value.find(',');
        EXPECT_TRUE(value.front() == '(' && value.back() == ')' && comma != std::string::npos) << value;
        return RealPair{std::stod(value.substr(1, comma - 1)), std::stod(value.substr(comma + 1))};
    }
    ADD_FAILURE() << "unknown documented type " << type;
    return std::monostate{};
}

TEST(UbfConfigTable, EveryFieldMatchesTheDocumentedNameTypeAndDefault) {
    const ConfigMap defaults = UBFConfig{}.as_dict();
    const auto& fields = ubf_fields();
    ASSERT_EQ(test::DOCUMENTED_UBF_FIELDS.size(), 224u);
    ASSERT_EQ(fields.size(), 224u);
    ASSERT_EQ(defaults.size(), 224u);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& documented = test::DOCUMENTED_UBF_FIELDS[i];
        SCOPED_TRACE("field " + std::to_string(i) + " " + std::string(documented.name));
        EXPECT_EQ(fields[i].name, documented.name);
        EXPECT_EQ(field_kind_name(fields[i].kind), documented.type);
        EXPECT_EQ(defaults[i].first, documented.name);
        // Same tag and same value: an integer default stays an integer, a real one a real.
        EXPECT_EQ(defaults[i].second, documented_default(documented.type, documented.default_text));
    }
}

TEST(UbfConfigTable, AsDictOfTheDefaultRecord) {
    const ConfigMap dict = UBFConfig{}.as_dict();
    ASSERT_EQ(dict.size(), 224u);
    EXPECT_EQ(dict.front().first, "nfft");
    EXPECT_EQ(dict.front().second, ConfigValue(1024LL));
    EXPECT_EQ(dict.back().first, "limiter_dbfs");
    EXPECT_EQ(dict.back().second, ConfigValue(-1.0));
    const auto burst = std::find_if(dict.begin(), dict.end(), [](const auto& e) { return e.first == "lf_burst_db"; });
    ASSERT_NE(burst, dict.end());
    EXPECT_EQ(burst->second, ConfigValue(RealPair{2.0, 6.0}));
}

TEST(UbfConfigByName, BuildsFromAnOrderedMap) {
    EXPECT_EQ(UBFConfig::from_map({}), UBFConfig{});
    const ConfigMap preset{{"lowpass_hz", 11000LL},       // an integer for an optional real field
                           {"calib_nr_floor_db", -12LL},  // an integer for a real field
                           {"mode", std::string("offline")},
                           {"hp_hz", 60.0},
                           {"hp_hz", 80.0},  // a later entry replaces an earlier one
                           {"wind_switch_lfmid_db", std::monostate{}},
                           {"live_wpe_auto", RealPair{3.0, 9.0}},
                           {"ref_channel", 2LL},
                           {"agc", true}};
    const UBFConfig config = UBFConfig::from_map(preset);
    ASSERT_TRUE(config.lowpass_hz.has_value());
    EXPECT_EQ(*config.lowpass_hz, 11000.0);
    EXPECT_EQ(config.calib_nr_floor_db, -12.0);
    EXPECT_EQ(config.mode, "offline");
    EXPECT_EQ(config.hp_hz, 80.0);
    EXPECT_FALSE(config.wind_switch_lfmid_db.has_value());
    EXPECT_EQ(config.live_wpe_auto, std::optional<RealPair>(RealPair{3.0, 9.0}));
    EXPECT_EQ(config.ref_channel, std::optional<long long>(2));
    EXPECT_TRUE(config.agc);
    EXPECT_EQ(config.nfft, 1024);  // unnamed fields keep their defaults
    EXPECT_EQ(UBFConfig::from_map(preset), config);
    EXPECT_NE(UBFConfig::from_map({{"hp_hz", 81.0}}), UBFConfig{});
    // Plain literals pick the natural tag: an int is an integer, a string literal a text.
    const UBFConfig literals = UBFConfig::from_map({{"nfft", 512}, {"beamformer", "gev"}, {"hp_hz", 100}});
    EXPECT_EQ(literals.nfft, 512);
    EXPECT_EQ(literals.beamformer, "gev");
    EXPECT_EQ(literals.hp_hz, 100.0);
}

TEST(UbfConfigByName, RefusesTheWholeMapOnOneBadEntry) {
    struct Case {
        const char* label;
        ConfigMap map;
        const char* message_part;
    };
    const Case cases[] = {
        {"unknown name", {{"nfft", 512LL}, {"hop_size", 256LL}, {"hp_hz", 80.0}}, "'hop_size'"},
        {"text for a real", {{"hp_hz", std::string("80")}}, "'hp_hz'"},
        {"real for an integer", {{"nfft", 512.0}}, "'nfft'"},
        {"absent for a plain field", {{"agc", std::monostate{}}}, "'agc'"},
        {"bool for an integer", {{"hop", true}}, "'hop'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            (void)UBFConfig::from_map(c.map);
            ADD_FAILURE() << "no error";
        } catch (const ConfigFieldError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
        }
    }
}

TEST(UbfConfigByName, AbsentStaysDistinctFromZero) {
    const UBFConfig none = UBFConfig::from_map({{"gate_open_margin_db", std::monostate{}}});
    const UBFConfig zero = UBFConfig::from_map({{"gate_open_margin_db", 0.0}});
    EXPECT_FALSE(none.gate_open_margin_db.has_value());
    ASSERT_TRUE(zero.gate_open_margin_db.has_value());
    EXPECT_EQ(*zero.gate_open_margin_db, 0.0);
    EXPECT_NE(none, zero);
    EXPECT_NE(none.text(), zero.text());
}

TEST(UbfConfigCopy, ReplaceLeavesTheSourceUnchanged) {
    const UBFConfig source;
    const UBFConfig heavy_wind = source.replace({{"wind_switch_lfmid_db", std::monostate{}}, {"ref_channel", 1LL}});
    EXPECT_FALSE(source.ref_channel.has_value());
    EXPECT_EQ(source.wind_switch_lfmid_db, std::optional<double>(53.0));
    EXPECT_EQ(heavy_wind.ref_channel, std::optional<long long>(1));
    EXPECT_FALSE(heavy_wind.wind_switch_lfmid_db.has_value());
    EXPECT_EQ(heavy_wind.replace({{"wind_switch_lfmid_db", 53.0}, {"ref_channel", std::monostate{}}}), source);
    EXPECT_THROW((void)source.replace({{"no_such_field", 1LL}}), ConfigFieldError);
}

TEST(UbfConfigCopy, AsDictIsAFreshCopy) {
    UBFConfig config;
    ConfigMap dict = config.as_dict();
    dict.front().second = 4096LL;
    EXPECT_EQ(config.nfft, 1024);
    config.nfft = 2048;
    EXPECT_EQ(dict.front().second, ConfigValue(4096LL));
}

TEST(UbfConfigText, ListsEveryFieldInOrder) {
    const std::string text = UBFConfig::from_map({{"fixed_lobe", std::string("plus")}}).text();
    EXPECT_TRUE(
        text.starts_with("UBFConfig(nfft=1024, hop=512, float32=True, mode='online', beamformer='mvdr', "
                         "ref_channel=None, ref_prefer_omni=True, spp_xi_h1_db=15.0, "))
        << text;
    EXPECT_TRUE(text.ends_with(", agc_speed_s=3.0, limiter_dbfs=-1.0)")) << text;
    EXPECT_NE(text.find(", fixed_lobe='plus', "), std::string::npos);
    EXPECT_NE(text.find(", lf_burst_db=(2.0, 6.0), lf_burst_hz=(250.0, 500.0), "), std::string::npos);
    std::size_t position = 0;
    for (const FieldInfo& field : ubf_fields()) {
        const std::string prefix = position == 0 ? "(" : ", ";
        const std::size_t found = text.find(prefix + std::string(field.name) + "=", position);
        ASSERT_NE(found, std::string::npos) << field.name;
        position = found + 1;
    }
}

}  // namespace
}  // namespace kvr::calibrator
