// A track's parameter labels and settings summary over a table of kit interfaces, and the metrics refresh that
// hands rows, header, summary and polar request to real track panes.
#include "support/fake_plugin.h"

#include "mainwindow/rules/track_settings_line.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/parts/tracks/track_metrics_refresh.h"
#include "support/memory_registry.h"
#include "support/temp_dir.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {
namespace {

using plugin_params::EnumOption;
using plugin_params::ParamConfig;
using plugin_params::ParamDesc;
using plugin_params::ParamKind;

ParamDesc param(std::string name, ParamKind kind, double dflt, bool visible = true) {
    ParamDesc p;
    p.name = std::move(name);
    p.kind = kind;
    p.default_value = dflt;
    p.visible = visible;
    return p;
}
ParamDesc ai_enum() {
    ParamDesc p = param("AI", ParamKind::Enum, 0);
    p.options = {EnumOption{"Off", 0}, EnumOption{"Medium", 2}, EnumOption{"High", 3}};
    return p;
}
ParamDesc biquads(std::string name) {
    ParamDesc p;
    p.name = std::move(name);
    p.kind = ParamKind::Blob;
    p.blob_type = eq_design::BLOB_TYPE_BIQUADS;
    return p;
}

// Kit id -> (interface parameters, ABI group, DoA camera). A mode key "none" finds no interface.
struct TableKits : TrackKitLookup {
    struct Kit {
        std::vector<ParamDesc> params;
        std::optional<std::string> group;
        bool doa_camera = false;
    };
    std::map<std::string, Kit> kits;
    std::optional<std::vector<ParamDesc>> iface_params(const std::optional<std::string>& hw,
                                                       const std::optional<std::string>& mode) const override {
        if (!hw || !kits.contains(*hw) || mode == "none") return std::nullopt;
        return kits.at(*hw).params;
    }
    bool kit_has_doa_camera(const std::optional<std::string>& hw) const override {
        return hw && kits.contains(*hw) && kits.at(*hw).doa_camera;
    }
    std::optional<std::string> abi_group_name(const std::optional<std::string>& hw) const override {
        return hw && kits.contains(*hw) ? kits.at(*hw).group : std::nullopt;
    }
};

TEST(TrackSettingsLine, SummaryItemsInInterfaceOrder) {
    TableKits kits;
    kits.kits["kit"].params = {ai_enum(), param("EQ 1 (dB)", ParamKind::Float, 0),
                               param("EQ 2 (dB)", ParamKind::Float, 0), param("EQ 3 (dB)", ParamKind::Float, 0)};
    const ParamConfig cfg{{"AI", 2.0}, {"EQ 2 (dB)", 2.0}};
    EXPECT_EQ(settings_summary(kits, "kit", "m", 48000, &cfg), "Sample Rate: 48000 \u00b7 AI: Medium \u00b7 EQ: On");
    EXPECT_EQ(settings_summary(kits, "kit", "m", 0, nullptr), "AI: Off \u00b7 EQ: Off");
    EXPECT_EQ(settings_summary(kits, std::nullopt, "m", 0, nullptr), "");
    EXPECT_EQ(settings_summary(kits, "kit", "none", 16000, &cfg), "Sample Rate: 16000");
}

TEST(TrackSettingsLine, ValueTextsByKind) {
    TableKits kits;
    kits.kits["kit"].params = {ai_enum(),
                               param("Gain", ParamKind::Float, 1.0),
                               param("Mix", ParamKind::Float, 0.25),
                               param("Tiny", ParamKind::Float, 0.00001),
                               param("Big", ParamKind::Float, 1e6),
                               param("Taps", ParamKind::Int, 0),
                               param("Count", ParamKind::Uint, 7)};
    const ParamConfig cfg{{"AI", 5.0}, {"Taps", 3.7}, {"Count", std::int64_t{-2}}};
    const benchmarks::Params expected{{"AI", "5"},      {"Gain", "1"}, {"Mix", "0.25"}, {"Tiny", "1e-05"},
                                      {"Big", "1e+06"}, {"Taps", "3"}, {"Count", "-2"}};
    EXPECT_EQ(pane_param_labels(kits, "kit", "m", &cfg), expected);
    EXPECT_EQ(
        settings_summary(kits, "kit", "m", 0, &cfg),
        "AI: 5 \u00b7 Gain: 1 \u00b7 Mix: 0.25 \u00b7 Tiny: 1e-05 \u00b7 Big: 1e+06 \u00b7 Taps: 3 \u00b7 Count: -2");
    EXPECT_TRUE(pane_param_labels(kits, std::nullopt, "m", &cfg).empty());
}

// What the summary leaves out and the labels keep: invisible parameters, the DoA window's "VAD" on DoA-camera
// kits, level targets; blobs are never labelled.
TEST(TrackSettingsLine, OmittedNamesStayInTheLabels) {
    TableKits kits;
    auto& kit = kits.kits["cam"];
    kit.doa_camera = true;
    kit.params = {param("VAD", ParamKind::Int, 1), param("Output target (dBFS)", ParamKind::Float, -20),
                  param("Hidden", ParamKind::Int, 4, false), biquads("Output EQ"), param("Beam", ParamKind::Int, 2)};
    const benchmarks::Params expected{{"VAD", "1"}, {"Output target (dBFS)", "-20"}, {"Hidden", "4"}, {"Beam", "2"}};
    EXPECT_EQ(pane_param_labels(kits, "cam", "m", nullptr), expected);
    EXPECT_EQ(settings_summary(kits, "cam", "m", 16000, nullptr),
              "Sample Rate: 16000 \u00b7 Output EQ: Off \u00b7 Beam: 2");
    kit.doa_camera = false;
    EXPECT_EQ(settings_summary(kits, "cam", "m", 0, nullptr), "VAD: 1 \u00b7 Output EQ: Off \u00b7 Beam: 2");
}

TEST(TrackSettingsLine, EqBandsAndBiquadsBlobs) {
    TableKits kits;
    auto& kit = kits.kits["kit"];
    kit.params = {biquads("Output EQ"), param("EQ low (dB)", ParamKind::Float, 0, false),
                  param("EQ high (dB)", ParamKind::Float, 0)};
    struct Case {
        ParamConfig cfg;
        const char* line;
    };
    eq_design::Eq shaped;
    shaped.n_active = 1;
    shaped.master_db = -2;
    const Case cases[] = {
        {{}, "Output EQ: Off \u00b7 EQ: Off"},
        {{{"EQ low (dB)", 0.000001}, {"EQ high (dB)", -0.000001}}, "Output EQ: Off \u00b7 EQ: Off"},
        {{{"EQ high (dB)", 0.00001}}, "Output EQ: Off \u00b7 EQ: On"},
        {{{"EQ low (dB)", -3.0}}, "Output EQ: Off \u00b7 EQ: On"},  // an invisible band still counts
        {{{"Output EQ", eq_design::Eq{}}}, "Output EQ: Off \u00b7 EQ: Off"},
        {{{"Output EQ", shaped}}, "Output EQ: 1 stage, -2 dB \u00b7 EQ: Off"},
    };
    for (const Case& c : cases) EXPECT_EQ(settings_summary(kits, "kit", "m", 0, &c.cfg), c.line);
    kit.params[2].visible = false;  // every band invisible: no EQ item
    const ParamConfig on{{"EQ low (dB)", -3.0}};
    EXPECT_EQ(settings_summary(kits, "kit", "m", 0, &on), "Output EQ: Off");
}

// In French the line writes its numbers with the decimal comma and names the host's output EQ in French; the
// labels the benchmark rows are looked up with keep the C form.
TEST(TrackSettingsLine, NumbersAndTheOutputEqInTheInterfaceLanguage) {
    TableKits kits;
    kits.kits["kit"].params = {biquads("Output EQ"), param("Mix", ParamKind::Float, 0.25),
                               param("Target", ParamKind::Float, -26)};
    eq_design::Eq shaped;
    shaped.n_active = 2;
    shaped.master_db = 1.5;
    const ParamConfig cfg{{"Output EQ", shaped}};
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_fr.qm")));
    QCoreApplication::installTranslator(&french);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const std::string minus = QLocale().negativeSign().toStdString();
    const std::string line = settings_summary(kits, "kit", "m", 0, &cfg);
    const benchmarks::Params labels = pane_param_labels(kits, "kit", "m", &cfg);
    QLocale::setDefault(before);
    QCoreApplication::removeTranslator(&french);
    EXPECT_EQ(line,
              "\u00c9galiseur de sortie : 2 \u00e9tages, +1,5 dB \u00b7 Mix : 0,25 \u00b7 Target : " + minus + "26");
    EXPECT_EQ(labels, (benchmarks::Params{{"Mix", "0.25"}, {"Target", "-26"}}));
}

// The registry's answers: a built-in kit's mode interface, its ABI group, no DoA camera; nothing for unknown kits.
TEST(TrackSettingsLine, RegistryLookupReadsTheKitsEntryAndModeInterface) {
    plugin::PluginInfo info = pipeline_test::fake_info("1.0", 2);
    info.params = {ai_enum()};
    const auto beam = std::make_shared<pipeline_test::FakePlugin>(info, 128);
    registry_test::MemoryRegistry registry;
    registry_test::KitSpec kit;
    kit.label = "kit";
    kit.abi_group_name = "Group";
    kit.bundled_ifaces = {{{"Beam", beam}}};
    registry.add_kit(kit, "kit");
    const RegistryKitLookup lookup(registry);
    const auto params = lookup.iface_params("kit", "Beam");
    ASSERT_TRUE(params);
    EXPECT_EQ(*params, std::vector<ParamDesc>{ai_enum()});
    EXPECT_EQ(lookup.abi_group_name("kit"), std::optional<std::string>("Group"));
    EXPECT_FALSE(lookup.kit_has_doa_camera("kit"));
    EXPECT_EQ(lookup.iface_params("other", "Beam"), std::nullopt);
    EXPECT_EQ(lookup.abi_group_name(std::nullopt), std::nullopt);
    EXPECT_FALSE(lookup.kit_has_doa_camera(std::nullopt));
    const ParamConfig cfg{{"AI", 3.0}};
    EXPECT_EQ(settings_summary(lookup, "kit", "Beam", 16000, &cfg), "Sample Rate: 16000 \u00b7 AI: High");
}

// The metrics refresh over two cards of two panes each.
struct MetricsFixture : ::testing::Test {
    test::TempDir dir;
    QSettings settings{QString::fromStdString(dir.file("settings.ini")), QSettings::IniFormat};
    TableKits kits;
    QComboBox combo;
    std::vector<std::unique_ptr<views::TrackPane>> panes;
    std::vector<std::string> compared;  // the mode of every compare call, in order
    bool frozen = false, dev = false;
    TrackMetricsRefresh::Services services;

    void SetUp() override {
        kits.kits["kit"] = {{ai_enum()}, "Group", false};
        combo.addItem("Chip A", "a");
        combo.addItem("Chip B", "b");
        for (int i = 0; i < 4; ++i) {
            panes.push_back(std::make_unique<views::TrackPane>());
            panes.back()->set_options({QString("Mode %1").arg(i)});
            panes.back()->set_sample_rate_options({16000, 48000}, 16000);
        }
        services.kits = &kits;
        services.settings = &settings;
        services.chipset_combo = [this] { return &combo; };
        services.chipsets = [] { return std::vector<std::string>{"a", "b"}; };
        services.compare = [this](const auto& vantrel, const auto& mode, const auto& params, auto sr) {
            compared.push_back(mode.value_or("-"));
            EXPECT_EQ(vantrel, std::optional<std::string>("Group"));
            EXPECT_EQ(params, (benchmarks::Params{{"AI", "Medium"}}));
            EXPECT_EQ(sr, 16000);
            return std::vector<vantrel_metrics::ComparisonRow>{};
        };
        services.hw_id_for = [](views::TrackPane&) { return std::optional<std::string>("kit"); };
        services.panes_in_order = [this] {
            std::vector<views::TrackPane*> out;
            for (auto& p : panes) out.push_back(p.get());
            return out;
        };
        services.config_for = [](int, const auto& hw, const auto&) {
            EXPECT_EQ(hw, std::optional<std::string>("kit"));
            return std::make_shared<const ParamConfig>(ParamConfig{{"AI", 2.0}});
        };
        services.has_polar_index = true;
        services.is_frozen = [this] { return frozen; };
        services.is_dev_channel = [this] { return dev; };
    }
};

TEST_F(MetricsFixture, APlatformChangeIsStoredThenEveryTrackRefreshesInOrder) {
    TrackMetricsRefresh metrics(services);
    combo.setCurrentIndex(1);
    metrics.on_chipset_changed(1);
    EXPECT_EQ(settings.value("chipset").toString(), "b");
    EXPECT_EQ(compared, (std::vector<std::string>{"Mode 0", "Mode 1", "Mode 2", "Mode 3"}));
    auto* summary = panes[2]->findChild<views::ElidedLabel*>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->full_text().toStdString(), "Sample Rate: 16000 \u00b7 AI: Medium");

    // No current row, or no combo: nothing is written and nothing refreshes.
    compared.clear();
    settings.remove("chipset");
    combo.setCurrentIndex(-1);
    metrics.on_chipset_changed(-1);
    services.chipset_combo = [] { return static_cast<QComboBox*>(nullptr); };
    TrackMetricsRefresh without_combo(services);
    without_combo.on_chipset_changed(0);
    EXPECT_FALSE(settings.contains("chipset"));
    EXPECT_TRUE(compared.empty());
    EXPECT_EQ(without_combo.selected_chipset(), std::nullopt);
}

TEST_F(MetricsFixture, ThePolarButtonShowsOnlyOffAFrozenStableBuild) {
    struct Case {
        bool index, frozen, dev, applies;
    };
    const Case cases[] = {
        {false, false, true, false}, {true, false, false, true}, {true, true, false, false}, {true, true, true, true}};
    for (const Case& c : cases) {
        services.has_polar_index = c.index;
        frozen = c.frozen;
        dev = c.dev;
        EXPECT_EQ(TrackMetricsRefresh(services).polar_button_applies(), c.applies) << c.index << c.frozen << c.dev;
    }
}

// Stale figures hide the cells and ask for no rows; a frozen stable build hides the Polar Pattern button even
// where a request exists, the development channel shows it.
TEST_F(MetricsFixture, StaleFiguresAndThePolarGateReachThePane) {
    views::TrackPane& pane = *panes[0];
    std::vector<std::optional<std::string>> polar_modes;
    services.polar_request = [&](views::TrackPane&, const auto& hw, const auto& mode) {
        EXPECT_EQ(hw, std::optional<std::string>("kit"));
        polar_modes.push_back(mode);
        polar_pattern::PolarRequest request;
        request.entry.measurement_id = 1;
        return std::optional<polar_pattern::PolarRequest>(request);
    };
    services.metrics_stale = true;
    frozen = true;
    TrackMetricsRefresh(services).refresh_metrics(pane);
    EXPECT_TRUE(compared.empty());
    EXPECT_TRUE(pane.benchmarks_btn->isHidden());
    EXPECT_TRUE(pane.polar_btn->isHidden());
    EXPECT_EQ(polar_modes, (std::vector<std::optional<std::string>>{"Mode 0"}));

    services.metrics_stale = false;
    dev = true;
    TrackMetricsRefresh(services).refresh_metrics(pane);
    EXPECT_EQ(compared, std::vector<std::string>{"Mode 0"});
    EXPECT_FALSE(pane.benchmarks_btn->isHidden());
    EXPECT_FALSE(pane.polar_btn->isHidden());
}

}  // namespace
}  // namespace kvr::gui
