// The tuning presets (their build order, merged contents and copies) and the kit channel presets with resolve.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "calibrator/record/kit_channel_presets.h"
#include "calibrator/record/presets.h"

namespace kvr::calibrator {
namespace {

const ConfigValue& value_of(const ConfigMap& map, const std::string& key) {
    const auto it = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first == key; });
    if (it == map.end()) throw std::out_of_range("no key " + key);
    return it->second;
}

TEST(Presets, TableOrderAndSizes) {
    const PresetTable& table = PRESETS();
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"full", 13}, {"linear", 13}, {"ai25", 13}, {"ai50", 13}, {"blind", 14}, {"dynamic", 23}, {"stream_live", 66}};
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table[i].first, expected[i].first);
        EXPECT_EQ(table[i].second.size(), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(BASE().size(), 12u);
    EXPECT_EQ(preset_names(),
              (std::vector<std::string>{"ai25", "ai50", "blind", "dynamic", "full", "linear", "stream_live"}));
}

TEST(Presets, StreamLiveEntriesInOrderWithFinalValues) {
    const ConfigMap live = preset("stream_live");
    const std::vector<std::string> keys = {"use_calib",
                                           "beamformer",
                                           "mode",
                                           "post",
                                           "calib_stat_nr",
                                           "calib_nr_floor_db",
                                           "dereverb",
                                           "ltass_eq",
                                           "ref_eq",
                                           "wind_fallback",
                                           "agc",
                                           "agc_static",
                                           "ai",
                                           "lowpass_hz",
                                           "dyn_post",
                                           "dyn_floor_db",
                                           "gate",
                                           "gate_floor_db",
                                           "gate_margin_db",
                                           "gate_attack_tc_ms",
                                           "gate_release_tc_ms",
                                           "gate_bands",
                                           "gate_votes",
                                           "ref_eq_max_boost_db",
                                           "live_noise",
                                           "live_kappa",
                                           "live_gate",
                                           "live_agc",
                                           "stream_wpe",
                                           "wind_live_ref",
                                           "live_wpe",
                                           "live_nulls",
                                           "live_steer",
                                           "stream_front_mask",
                                           "front_mask_auto",
                                           "front_mask_min_lobe",
                                           "live_wpe_auto",
                                           "live_wpe_init",
                                           "noise_guard",
                                           "live_nulls_prior",
                                           "front_mask_smooth_s",
                                           "front_mask_auto_lo",
                                           "front_mask_auto_hi",
                                           "front_gate_db",
                                           "front_gate_attack_s",
                                           "front_gate_release_s",
                                           "front_gate_lo",
                                           "front_gate_hi",
                                           "live_agc_free_s",
                                           "lf_burst",
                                           "gate_close_ms",
                                           "gate_open_ms",
                                           "level_free",
                                           "agc_max_gain_db",
                                           "abm",
                                           "abm_tc_s",
                                           "abm_front",
                                           "live_steer_max_dev",
                                           "gate_soft_db",
                                           "pause_front_max",
                                           "front_mask_up_s",
                                           "front_mask_up_snr_db",
                                           "live_wpe_trust_dr",
                                           "live_wpe_trust_max",
                                           "live_agc_start_db",
                                           "live_agc_start_peak"};
    ASSERT_EQ(live.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(live[i].first, keys[i]) << i;
    EXPECT_EQ(value_of(live, "dyn_post"), ConfigValue(0.7));
    EXPECT_EQ(value_of(live, "gate_margin_db"), ConfigValue(7.0));
    EXPECT_EQ(value_of(live, "calib_stat_nr"), ConfigValue(0.0));
    EXPECT_EQ(value_of(live, "agc_static"), ConfigValue(false));
    EXPECT_EQ(value_of(live, "live_wpe_auto"), ConfigValue(RealPair{-6.0, 0.0}));
    EXPECT_EQ(value_of(live, "live_wpe_trust_dr"), ConfigValue(RealPair{0.5, 1.5}));
    EXPECT_EQ(value_of(live, "calib_nr_floor_db"), ConfigValue(-12.0));
    EXPECT_EQ(value_of(live, "gate_bands"), ConfigValue(4LL));
    const ConfigMap dynamic = preset("dynamic");
    EXPECT_EQ(value_of(dynamic, "dyn_post"), ConfigValue(1.8));
    EXPECT_EQ(value_of(dynamic, "gate_margin_db"), ConfigValue(3.0));
    EXPECT_EQ(value_of(dynamic, "calib_stat_nr"), ConfigValue(1.0));
    EXPECT_EQ(value_of(dynamic, "agc_static"), ConfigValue(true));
}

TEST(Presets, EveryKeyIsAFieldAndBuildsARecord) {
    for (const auto& [name, overrides] : PRESETS()) {
        EXPECT_NO_THROW(UBFConfig::from_map(overrides)) << name;
    }
    const UBFConfig live = UBFConfig::from_map(preset("stream_live"));
    EXPECT_EQ(live.live_wpe_trust_dr, (std::optional<RealPair>{RealPair{0.5, 1.5}}));
    EXPECT_DOUBLE_EQ(live.lowpass_hz.value(), 11000.0);
}

TEST(Presets, DifferencesBetweenTheOfflinePresets) {
    const auto differing = [](const ConfigMap& a, const ConfigMap& b) {
        std::set<std::string> keys;
        for (const auto& [k, v] : b) {
            const auto it = std::find_if(a.begin(), a.end(), [&](const auto& e) { return e.first == k; });
            if (it == a.end() || it->second != v) keys.insert(k);
        }
        return keys;
    };
    const ConfigMap full = preset("full");
    EXPECT_EQ(differing(full, preset("linear")), std::set<std::string>{"ref_eq"});
    EXPECT_EQ(differing(full, preset("ai25")), std::set<std::string>{"ai"});
    EXPECT_EQ(differing(full, preset("ai50")), std::set<std::string>{"ai"});
    EXPECT_EQ(differing(full, preset("blind")), std::set<std::string>{"calib_blind"});
}

TEST(Presets, CopiesAreIndependentAndUnknownNamesFail) {
    const ConfigMap before = preset("stream_live");
    ConfigMap copy = preset("stream_live");
    merge_overrides(copy, {{"dyn_post", 3.0}, {"drop_odd_channels", false}});
    EXPECT_EQ(copy.size(), 67u);
    EXPECT_EQ(preset("stream_live"), before);
    EXPECT_EQ(BASE().size(), 12u);
    EXPECT_EQ(value_of(BASE(), "calib_stat_nr"), ConfigValue(1.0));
    try {
        preset("Full");
        FAIL() << "no error";
    } catch (const PresetMissingError& e) {
        EXPECT_NE(std::string(e.what()).find("'Full'"), std::string::npos);
    }
}

TEST(Kits, TableRows) {
    const auto& rows = KITS();
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows.front().key, "corvane");
    EXPECT_EQ(rows.back().key, "auto");
    EXPECT_FALSE(rows.back().n.has_value());
    for (const KitRow& row : rows) {
        for (long long c : row.ch) EXPECT_LT(c, row.n.value()) << row.key;
    }
}

struct ResolveCase {
    std::optional<std::string> kit, channels;
    long long n_file;
    std::optional<std::vector<long long>> selection;
    std::string note;
};

TEST(Kits, ResolveTable) {
    using L = std::vector<long long>;
    const std::vector<ResolveCase> cases = {
        {"no_such_kit", "0, 2", 4, L{0, 2}, "channels [0, 2] (explicit)"},
        {std::nullopt, "3,1,1", 4, L{3, 1, 1}, "channels [3, 1, 1] (explicit)"},
        {"Corvane Long-Boom", std::nullopt, 6, L{0, 1}, "Corvane Long-Boom: long boom W/Y pair, channels [0, 1]"},
        {"AUTO", std::nullopt, 3, std::nullopt, "AUTO: use every channel the file has, all channels"},
        {"auto", std::nullopt, 8, std::nullopt, "all 8 channels (auto-vetted)"},
        {std::nullopt, "", 5, std::nullopt, "all 5 channels (auto-vetted)"},
        {"nimbrel_right", std::nullopt, 8, L{5, 7}, "nimbrel_right: right temple omni+Z, channels [5, 7]"},
        {"corvane", std::nullopt, 8, std::nullopt,
         "corvane: boom headset, 3 x (omni+gradient); all 6 columns, all channels"},
    };
    for (const ResolveCase& c : cases) {
        const KitSelection s = resolve(c.kit, c.channels, c.n_file);
        EXPECT_EQ(s.channels, c.selection) << c.note;
        EXPECT_EQ(s.note, c.note);
    }
}

TEST(Kits, ResolveRefusals) {
    const std::vector<std::tuple<std::optional<std::string>, std::optional<std::string>, long long, std::string>>
        cases = {
            {"corvane", std::nullopt, 4, "kit 'corvane' expects 6 channels, the file has 4"},
            {std::nullopt, "8,1,9", 8, "--channels asks for [8, 9] but the file has 8"},
            {std::nullopt, "-1, 2", 8, "--channels asks for [-1] but the file has 8"},
            {"vantrel", std::nullopt, 8,
             "unknown kit 'vantrel'; known: auto, corvane, corvane_boomless, corvane_long_boom, corvane_short_boom, "
             "ebrel, halvek, lisktor, nimbrel, nimbrel_left, nimbrel_nose, nimbrel_nose_left, nimbrel_nose_right, "
             "nimbrel_right, nimbrel_temples, orv, pellavine, tembrel"},
        };
    for (const auto& [kit, channels, n_file, message] : cases) {
        try {
            resolve(kit, channels, n_file);
            ADD_FAILURE() << "no error for " << message;
        } catch (const KitUsageError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    for (const char* bad : {"1,,2", "a", "1.5", "2x"}) {
        try {
            resolve(std::nullopt, std::string(bad), 8);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const KitUsageError&) {
            ADD_FAILURE() << "a bound error for " << bad;
        } catch (const InvalidValueError& e) {
            EXPECT_NE(std::string(e.what()).find("invalid channel number"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kvr::calibrator
