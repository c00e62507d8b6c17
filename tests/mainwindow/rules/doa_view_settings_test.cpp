// The DoA view settings store over a temporary settings file: the read table of the camera and sphere windows'
// settings, writes of reported values (one-line JSON, extra members dropped), the name fallbacks of a take's
// stored settings.
#include <gtest/gtest.h>

#include <QSettings>

#include "mainwindow/rules/doa_view_settings.h"
#include "mainwindow/rules/doa_view_settings_internal.h"
#include "support/temp_dir.h"

namespace kvr::gui {
namespace {

using Json = nlohmann::ordered_json;

struct Store : ::testing::Test {
    test::TempDir dir;
    QSettings settings{QString::fromStdString(dir.file("settings.ini")), QSettings::IniFormat};
    DoaViewSettings store{&settings};
    void put(const std::string& kit, const std::string& text) {
        settings.setValue(DoaViewSettings::key_of(kit), QString::fromStdString(text));
    }
    std::string raw(const std::string& kit) {
        return settings.value(DoaViewSettings::key_of(kit)).toString().toStdString();
    }
};

TEST_F(Store, CameraWindowReadTable) {
    const Json defaults = {
        {"vad", true}, {"n_speakers", 1}, {"show_grid", false}, {"three_d", true}, {"hold_latency_s", 0.0}};
    EXPECT_EQ(store.doa_view_cfg("Ostrel"), defaults);
    const struct {
        const char* stored;
        const char* member;
        Json expected;
    } cases[] = {
        {R"({"n_speakers": 0})", "n_speakers", 1},
        {R"({"n_speakers": null})", "n_speakers", 1},
        {R"({"n_speakers": 7})", "n_speakers", 3},
        {R"({"n_speakers": 2.9})", "n_speakers", 2},
        {R"({"n_speakers": -4})", "n_speakers", 1},
        {R"({"n_speakers": "abc"})", "n_speakers", 1},
        {R"({"n_speakers": "2"})", "n_speakers", 2},
        {R"({"n_speakers": [3]})", "n_speakers", 1},
        {R"({"hold_latency_s": 5})", "hold_latency_s", 1.0},
        {R"({"hold_latency_s": -1})", "hold_latency_s", 0.0},
        {R"({"hold_latency_s": "abc"})", "hold_latency_s", 0.0},
        {R"({"hold_latency_s": 0.25})", "hold_latency_s", 0.25},
        {R"({"vad": 0})", "vad", false},
        {R"({"show_grid": "yes"})", "show_grid", true},
        {R"({"three_d": []})", "three_d", false},
        {"not json", "vad", true},
        {"[1, 2]", "n_speakers", 1},
        {"", "three_d", true},
    };
    for (const auto& c : cases) {
        put("Ostrel", c.stored);
        EXPECT_EQ(store.doa_view_cfg("Ostrel")[c.member], c.expected) << c.stored;
    }
}

TEST_F(Store, PellavineReadTable) {
    EXPECT_EQ(store.pellavine_doa_cfg(), (Json{{"algorithm", "standard"}, {"three_d", false}}));
    const struct {
        const char* stored;
        Json expected;
    } cases[] = {
        {R"({"algorithm": "LIGHT", "three_d": true})", Json{{"algorithm", "standard"}, {"three_d", true}}},
        {R"({"algorithm": "fast"})", Json{{"algorithm", "standard"}, {"three_d", false}}},
        {R"({"algorithm": "light", "three_d": true})", Json{{"algorithm", "light"}, {"three_d", false}}},
        {R"({"three_d": 1, "extra": 5})", Json{{"algorithm", "standard"}, {"three_d", true}}},
    };
    for (const auto& c : cases) {
        put("Pellavine", c.stored);
        EXPECT_EQ(store.pellavine_doa_cfg(), c.expected) << c.stored;
    }
}

TEST_F(Store, ReportedValuesAreStoredAsTheyCameAndReadBackInRange) {
    put("Ostrel", R"({"vad": false, "extra": "kept until the next write"})");
    EXPECT_EQ(store.doa_view_cfg("Ostrel")["vad"], false);
    store.store_doa_view_cfg("Ostrel", Json{{"n_speakers", 5}, {"colour", "red"}});
    EXPECT_EQ(raw("Ostrel"),
              R"({"vad": false, "n_speakers": 5, "show_grid": false, "three_d": true, "hold_latency_s": 0.0})");
    EXPECT_EQ(store.doa_view_cfg("Ostrel")["n_speakers"], 3);
    store.store_doa_view_cfg("Ostrel", nullptr);
    EXPECT_EQ(raw("Ostrel"),
              R"({"vad": false, "n_speakers": 3, "show_grid": false, "three_d": true, "hold_latency_s": 0.0})");

    store.store_doa_view_cfg("Kit \u00e9", Json{{"vad", true}});
    EXPECT_EQ(raw("Kit \u00e9"),
              R"({"vad": true, "n_speakers": 1, "show_grid": false, "three_d": true, "hold_latency_s": 0.0})");

    store.store_pellavine_doa_cfg(Json{{"algorithm", "light"}, {"three_d", true}, {"x", 1}});
    EXPECT_EQ(raw("Pellavine"), R"({"algorithm": "light", "three_d": true})");
    EXPECT_EQ(store.pellavine_doa_cfg(), (Json{{"algorithm", "light"}, {"three_d", false}}));
}

TEST_F(Store, StoredSettingsForATakeFallBackByName) {
    const Json defaults = {{"n_speakers", 1},
                           {"vad", true},
                           {"three_d", true},
                           {"hold_latency_s", 0.0},
                           {"_source", "the DoA window's last settings"}};
    EXPECT_EQ(store.stored_doa_settings({}), defaults);
    EXPECT_EQ(store.stored_doa_settings({"Plugin 1.2", "", "Group"}), defaults);
    put("Group", R"({"n_speakers": 2, "three_d": false, "show_grid": true})");
    Json group = defaults;
    group["n_speakers"] = 2;
    group["three_d"] = false;
    EXPECT_EQ(store.stored_doa_settings({"Plugin 1.2", "", "Group"}), group);
    put("Plugin 1.2", "{not json");
    EXPECT_EQ(store.stored_doa_settings({"Plugin 1.2", "Group"}), defaults) << "an entry that does not parse stops";
}

TEST(DoaViewStore, WithoutASettingsStoreEverythingIsDefault) {
    DoaViewSettings none(nullptr);
    EXPECT_EQ(none.pellavine_doa_cfg()["algorithm"], "standard");
    none.store_pellavine_doa_cfg(Json{{"algorithm", "light"}});
    EXPECT_EQ(_stored_doa_view(nullptr, QStringLiteral("x")), Json::object());
}

}  // namespace
}  // namespace kvr::gui
