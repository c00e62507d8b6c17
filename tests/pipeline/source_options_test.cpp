// Source lists of kits and families, with kits shaped like the catalogue's built-in kits, plugin kits and the
// rate and slot gates; the rows' factories are driven to show what they render.
#include "pipeline/source_options.h"

#include <gtest/gtest.h>

#include "support/fake_plugin.h"
#include "support/memory_registry.h"
#include "pipeline/offline_driver.h"
#include "pipeline/pipeline_rates.h"

namespace kvr::processors {
namespace {

using dsp::AudioView;
using pipeline_test::FakePlugin;
using pipeline_test::fake_info;
using registry_test::KitSpec;
using registry_test::MemoryRegistry;

const std::string SEP = " \xC2\xB7 ";

struct Mode {
    std::string name;
    std::vector<int> wav, torvu, audiodev;
    std::vector<std::string> outputs = {"Beam"};
    bool poly = false;
    std::vector<int> loopback = {};
};

PluginPtr mode_iface(const std::string& group, const Mode& m, std::vector<int> rates) {
    plugin::PluginInfo i =
        fake_info("1.0.0-standin", static_cast<int>(m.wav.size()), static_cast<int>(m.outputs.size()), m.poly, rates);
    i.category = group;
    i.name = m.name;
    i.wav_channels = m.wav;
    i.torvu_channels = m.torvu;
    i.audiodev_channels = m.audiodev;
    i.output_names = m.outputs;
    i.loopback_channels = m.loopback.empty() ? std::vector<int>(m.wav.size(), 15) : m.loopback;
    i.n_loopback = 0;
    for (int c : i.loopback_channels)
        if (c != 15) i.n_loopback = std::max(i.n_loopback, c + 1);
    i.audiodev_supported = std::find(m.audiodev.begin(), m.audiodev.end(), 15) == m.audiodev.end();
    i.torvu_supported = std::find(m.torvu.begin(), m.torvu.end(), 15) == m.torvu.end();
    return std::make_shared<FakePlugin>(i, 32);
}

KitSpec builtin_kit(const std::string& id, const std::string& group, int required, std::vector<int> rates,
                    const std::vector<Mode>& modes) {
    KitSpec e;
    e.label = id;
    e.algorithm = id;
    e.abi_group_name = group;
    e.required_channels = required;
    e.required_sample_rate = rates.back();
    e.bundled_ifaces.emplace();
    for (const Mode& m : modes) e.bundled_ifaces->emplace_back(m.name, mode_iface(group, m, rates));
    return e;
}

std::vector<std::string> labels(const std::vector<SourceRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.label);
    return out;
}
std::vector<std::string> labels(const std::vector<FamilyRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.display_label);
    return out;
}

std::vector<std::string> channels(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("Channel " + std::to_string(i));
    return out;
}

// The catalogue's kits, reduced to what the Source list reads.
class CatalogueKits : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<int> all = {16000, 32000, 48000};
        reg.add_kit(builtin_kit("Tembrel QM400", "Modules Vantrel (Tembrel) \xC2\xB7 QM400", 2, all,
                                {{"Omni", {0, 1}, {0, 1}, {0, 1}, {"Omni"}},
                                 {"Dipole", {0, 1}, {0, 1}, {0, 1}, {"Dipole"}},
                                 {"Linear Cardioid", {0, 1}, {0, 1}, {0, 1}},
                                 {"Adaptive", {0, 1}, {0, 1}, {0, 1}}}),
                    "Tembrel", "QM400");
        reg.add_kit(builtin_kit("Tembrel QM410 AEC", "Modules Vantrel (Tembrel) \xC2\xB7 QM410 AEC", 3, {16000},
                                {{"Linear Cardioid + AEC", {0, 1, 2}, {0, 1}, {0, 1}, {"Beam"}, false, {15, 15, 0}}}),
                    "Tembrel", "QM410 AEC");
        reg.add_kit(builtin_kit("Ebrel", "Mic Pair Vantrel (Ebrel)", 2, {16000, 48000},
                                {{"Raw", {0, 1}, {0, 1}, {0, 1}, {"Mic 1", "Mic 2"}, true},
                                 {"EQ", {0, 1}, {0, 1}, {0, 1}, {"EQ"}}}),
                    "Ebrel");
        reg.add_kit(builtin_kit("Orv", "Tabletop Vantrel (Orv)", 3, all,
                                {{"Omni", {0, 1, 2}, {15, 15, 15}, {0, 1, 2}, {"Omni"}},
                                 {"Voice", {0, 1, 2}, {15, 15, 15}, {0, 1, 2}},
                                 {"Stereo", {0, 1, 2}, {15, 15, 15}, {0, 1, 2}, {"Left", "Right"}, true},
                                 {"DoA Azimuth", {0, 1, 2}, {15, 15, 15}, {0, 1, 2}, {"Azimuth"}}}),
                    "Orv");
        reg.add_kit(
            builtin_kit(
                "Ostrel", "Camera Vantrel (Halvek)", 8, {48000},
                {{"Omni", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, std::vector<int>(8, 15), {"Omni"}},
                 {"Single Cardioid",
                  {0, 1, 2, 3, 4, 5, 6, 7},
                  {0, 1, 2, 3, 4, 5, 6, 7},
                  std::vector<int>(8, 15),
                  {"Y1"}}}),
            "Ostrel");
        // The configured algorithm order puts Voice before Omni for the Orv; DoA Azimuth is development-only.
        reg.order[{"Voice", "Tabletop Vantrel (Orv)"}] = 0;
        reg.order[{"Omni", "Tabletop Vantrel (Orv)"}] = 1;
        reg.order[{"Stereo", "Tabletop Vantrel (Orv)"}] = 2;
        reg.hidden.insert({"DoA Azimuth", "Tabletop Vantrel (Orv)"});
    }
    MemoryRegistry reg;
};

TEST_F(CatalogueKits, LabelsOfLoadedFiles) {
    EXPECT_EQ(labels(build_options(reg, channels(2), "Tembrel QM400")),
              (std::vector<std::string>{"Omni", "Dipole", "Linear Cardioid", "Adaptive"}));
    EXPECT_EQ(labels(build_options(reg, channels(2), "Ebrel")), (std::vector<std::string>{"Raw", "EQ"}));
    EXPECT_EQ(labels(build_options(reg, channels(3), "Orv")), (std::vector<std::string>{"Voice", "Omni", "Stereo"}));
    EXPECT_EQ(labels(build_options(reg, channels(8), "Ostrel")), (std::vector<std::string>{"Omni", "Single Cardioid"}));
    // A family of variants: "variant · mode".
    EXPECT_EQ(labels(build_options_for_family(reg, channels(2), "Tembrel")),
              (std::vector<std::string>{"QM400" + SEP + "Omni", "QM400" + SEP + "Dipole",
                                        "QM400" + SEP + "Linear Cardioid", "QM400" + SEP + "Adaptive"}));
    const auto fam3 = build_options_for_family(reg, channels(3), "Tembrel");
    ASSERT_EQ(labels(fam3), (std::vector<std::string>{"QM410 AEC" + SEP + "Linear Cardioid + AEC"}));
    EXPECT_EQ(fam3[0].variant, "QM410 AEC");
    EXPECT_EQ(fam3[0].hw_id, "Tembrel QM410 AEC");
    // A kit named by its hw_id: rows without variant.
    const auto direct = build_options_for_family(reg, channels(2), "Ebrel");
    EXPECT_EQ(labels(direct), (std::vector<std::string>{"Raw", "EQ"}));
    EXPECT_FALSE(direct[0].variant);
    EXPECT_EQ(direct[0].hw_id, "Ebrel");
    EXPECT_TRUE(build_options_for_family(reg, channels(2), "No Such Family").empty());
}

TEST_F(CatalogueKits, RateGatesWrapAndRefuse) {
    struct Row {
        const char* kit;
        int n_ch;
        int input_sr;
        std::optional<int> preferred;
        std::size_t rows;
        std::optional<int> out_sr;  // none: unwrapped
    };
    const Row table[] = {
        {"Ebrel", 2, 44100, std::nullopt, 2, 16000},  // 16/48 kHz kit, 44.1 kHz file: runs at 16 kHz
        {"Ebrel", 2, 32000, std::nullopt, 2, 16000},
        {"Ebrel", 2, 48000, std::nullopt, 2, std::nullopt},
        {"Ebrel", 2, 48000, 16000, 2, 16000},         // the user's pick
        {"Ebrel", 2, 48000, 32000, 2, std::nullopt},  // unsupported pick: ignored
        {"Ebrel", 2, 8000, std::nullopt, 0, std::nullopt},
        {"Tembrel QM400", 2, 44100, std::nullopt, 4, 32000},
        {"Tembrel QM400", 2, 32000, 48000, 4, std::nullopt},  // pick above the input: ignored
        {"Tembrel QM410 AEC", 3, 48000, std::nullopt, 1, 16000},
        {"Tembrel QM410 AEC", 3, 44100, std::nullopt, 1, 16000},
        {"Ostrel", 8, 44100, std::nullopt, 0, std::nullopt},  // 48 kHz only: unavailable
    };
    for (const Row& r : table) {
        SlotOptions slot;
        slot.sample_rate = r.input_sr;
        slot.preferred_sample_rate = r.preferred;
        const auto rows = build_options(reg, channels(r.n_ch), std::string(r.kit), slot);
        const std::string what = std::string(r.kit) + " @" + std::to_string(r.input_sr);
        ASSERT_EQ(rows.size(), r.rows) << what;
        for (const auto& row : rows) EXPECT_EQ(row.factory.output_sample_rate, r.out_sr) << what << " " << row.label;
    }
    // A wrapped row renders at the kit rate: 44.1 kHz in, 16 kHz out with the exact frame count.
    SlotOptions slot;
    slot.sample_rate = 44100;
    const auto rows = build_options(reg, channels(2), std::string("Ebrel"), slot);
    std::vector<float> x(44100 * 2, 0.25f);
    const auto [raw, sr] = drive_factory(AudioView::interleaved(x, 2), 44100, rows[0].factory);
    EXPECT_EQ(sr, 16000);
    EXPECT_EQ(rows[0].factory.output_channels, 2);  // "Raw" is polyphonic
    EXPECT_EQ(raw.channels, 2u);
    EXPECT_EQ(raw.frames(), 16000u);
}

TEST_F(CatalogueKits, SlotGates) {
    // Loaded file: exactly required channels.
    EXPECT_TRUE(build_options(reg, channels(3), std::string("Tembrel QM400")).empty());
    EXPECT_TRUE(build_options(reg, channels(1), std::string("Tembrel QM400")).empty());
    // Recorder slot: at least required channels; the Orv has no Torvu columns.
    SlotOptions rec;
    rec.is_recorder = true;
    EXPECT_EQ(build_options(reg, channels(12), std::string("Tembrel QM400"), rec).size(), 4u);
    EXPECT_TRUE(build_options(reg, channels(1), std::string("Tembrel QM400"), rec).empty());
    EXPECT_TRUE(build_options(reg, channels(12), std::string("Orv"), rec).empty());
    // Generic capture device: no channel-count gate; the kit must support such devices.
    SlotOptions live;
    live.live_audiodev = true;
    EXPECT_EQ(labels(build_options(reg, channels(4), std::string("Orv"), live)),
              (std::vector<std::string>{"Voice", "Omni", "Stereo"}));
    EXPECT_TRUE(build_options(reg, channels(2), std::string("Orv"), live).empty());  // maps need 3 columns
    EXPECT_TRUE(build_options(reg, channels(8), std::string("Ostrel"), live).empty());
}

TEST_F(CatalogueKits, LiveSlotRoutesTheLoopbackColumn) {
    SlotOptions rec;
    rec.is_recorder = true;
    rec.sample_rate = 16000;
    rec.loopback_columns = std::vector<int>{12};
    const auto rows = build_options(reg, channels(12), std::string("Tembrel QM410 AEC"), rec);
    ASSERT_EQ(rows.size(), 1u);
    auto stream = rows[0].factory();
    auto* src = dynamic_cast<PluginSource*>(stream.get());
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->cols(), (std::vector<int>{0, 1, 12}));
    rec.loopback_columns.reset();
    auto s2 = build_options(reg, channels(12), std::string("Tembrel QM410 AEC"), rec)[0].factory();
    EXPECT_EQ(dynamic_cast<PluginSource*>(s2.get())->cols(), (std::vector<int>{0, 1, LOOPBACK_ZEROS}));
}

TEST_F(CatalogueKits, RowsCarryTheirBeamKeyInterfaceAndRates) {
    SlotOptions slot;
    slot.sample_rate = 44100;
    // A variant family: "QM400 · Omni" is the beam "Omni" of kit "Tembrel QM400", run at 32 kHz.
    const auto family = build_options_for_family(reg, channels(2), "Tembrel", slot);
    ASSERT_EQ(family.size(), 4u);
    const auto kit = reg->hardware_config("Tembrel QM400");
    for (const FamilyRow& r : family) {
        EXPECT_EQ(r.mode, beam_key(r.display_label, r.variant));
        EXPECT_EQ(r.iface, kit->bundled_ifaces->find(r.mode)) << r.display_label;
        EXPECT_EQ(r.iface, reg->config_iface_for_kit(r.hw_id, r.mode));
        EXPECT_EQ(r.input_rate, 44100);
        EXPECT_EQ(r.output_rate, 32000);
    }
    EXPECT_EQ(family[0].mode, "Omni");
    // A kit without resampling, and raw channels: no interface, the input rate throughout.
    const auto ebrel = build_options(reg, channels(2), std::string("Ebrel"));
    ASSERT_EQ(ebrel.size(), 2u);
    EXPECT_EQ(ebrel[1].iface, reg->hardware_config("Ebrel")->bundled_ifaces->find("EQ"));
    EXPECT_EQ(ebrel[1].output_rate, 48000);
    for (const FamilyRow& r : build_options_for_family(reg, channels(2), "External", slot)) {
        EXPECT_EQ(r.mode, r.display_label);
        EXPECT_EQ(r.iface, nullptr);
        EXPECT_EQ(r.input_rate, 44100);
        EXPECT_EQ(r.output_rate, 44100);
    }
}

TEST(SourceOptions, ExternalRows) {
    MemoryRegistry reg;
    const auto rows = build_options(reg, {"L", "R", "C"}, std::nullopt);
    ASSERT_EQ(labels(rows), (std::vector<std::string>{"L", "R", "C"}));
    std::vector<float> x = {0, 1, 2, 10, 11, 12};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(rows[static_cast<std::size_t>(i)].factory.output_sample_rate);
        const auto [y, sr] =
            drive_factory(AudioView::interleaved(x, 3), 44100, rows[static_cast<std::size_t>(i)].factory);
        EXPECT_EQ(y.data, (std::vector<float>{static_cast<float>(i), static_cast<float>(10 + i)}));
    }
    EXPECT_TRUE(build_options(reg, {}, std::nullopt).empty());
    for (std::optional<std::string> fam : {std::optional<std::string>{}, std::optional<std::string>{"External"}}) {
        const auto f = build_options_for_family(reg, {"L", "R"}, fam);
        ASSERT_EQ(labels(f), (std::vector<std::string>{"L", "R"}));
        EXPECT_FALSE(f[0].variant);
        EXPECT_FALSE(f[0].hw_id);
    }
    // "External" as a hw_id is just an unknown kit.
    EXPECT_TRUE(build_options(reg, {"L"}, std::string("External")).empty());
}

TEST(SourceOptions, PluginKitRows) {
    MemoryRegistry reg;
    auto poly = pipeline_test::make_fake("pv", 2, 3, true);
    const_cast<plugin::PluginInfo&>(poly->info()).output_names.clear();
    auto mono = pipeline_test::make_fake("pv", 2, 3, false);
    auto one = pipeline_test::make_fake("pv", 2, 1, false);
    auto add = [&](const std::string& id, PluginPtr p, const std::string& fam, std::vector<int> wav) {
        KitSpec e;
        e.label = id;
        e.algorithm = "plugin";
        e.plugin = p;
        e.wav_channels = wav;
        e.required_channels = 2;
        reg.add_kit(e, fam, id, true);
    };
    add("A", one, "Cat (pv)", {0, 1});
    add("B", mono, "Cat (pv)", {0, 1});
    add("P", poly, "Poly", {0, 1});
    add("W", one, "Wide", {0, 2});

    const auto p = build_options(reg, channels(2), std::string("P"));
    ASSERT_EQ(labels(p), std::vector<std::string>{"Output"});
    EXPECT_EQ(p[0].factory.output_channels, 3);
    const auto b = build_options(reg, channels(2), std::string("B"));
    ASSERT_EQ(labels(b), (std::vector<std::string>{"Out 1", "Out 2", "Out 3"}));
    for (int k = 0; k < 3; ++k) {
        auto s = b[static_cast<std::size_t>(k)].factory();
        EXPECT_EQ(dynamic_cast<PluginSource*>(s.get())->output_channel(), k);
        EXPECT_FALSE(b[static_cast<std::size_t>(k)].factory.output_channels);
    }
    EXPECT_TRUE(build_options(reg, channels(2), std::string("W")).empty());  // column 2 is missing

    const auto fam = build_options_for_family(reg, channels(2), "Cat (pv)");
    ASSERT_EQ(labels(fam),
              (std::vector<std::string>{"A", "B" + SEP + "Out 1", "B" + SEP + "Out 2", "B" + SEP + "Out 3"}));
    EXPECT_FALSE(fam[0].variant);
    EXPECT_EQ(fam[0].hw_id, "A");
    EXPECT_EQ(fam[1].variant, "B");
    EXPECT_EQ(fam[1].hw_id, "B");

    // A plugin family's variants sort by their case-folded names (code point order), whatever their order.
    for (const char* id : {"\xC3\x89mile", "zeta", "Alpha", "beta"}) add(id, one, "Sorted (pv)", {0, 1});
    EXPECT_EQ(labels(build_options_for_family(reg, channels(2), "Sorted (pv)")),
              (std::vector<std::string>{"Alpha", "beta", "zeta", "\xC3\x89mile"}));
}

TEST(SourceOptions, RequirementsAndMismatch) {
    MemoryRegistry reg;
    KitSpec e;
    e.label = "K";
    e.algorithm = "k";
    e.required_channels = 8;
    e.required_sample_rate = 48000;
    reg.add_kit(e, "K");
    EXPECT_EQ(hardware_requirements(reg, "K"), std::make_pair(8, 48000));
    EXPECT_FALSE(hardware_requirements(reg, std::nullopt));
    EXPECT_FALSE(hardware_requirements(reg, "nope"));
    EXPECT_EQ(hardware_mismatch(reg, "K", 2, 16000),
              "K expects at least 8 channels (got 2) and at least 48000 Hz (got 16000)");
    EXPECT_EQ(hardware_mismatch(reg, "K", 2, 48000), "K expects at least 8 channels (got 2)");
    EXPECT_EQ(hardware_mismatch(reg, "K", 8, 44100), "K expects at least 48000 Hz (got 44100)");
    EXPECT_FALSE(hardware_mismatch(reg, "K", 12, 96000));
    EXPECT_FALSE(hardware_mismatch(reg, std::nullopt, 1, 1));
}

TEST(PipelineRates, PolicyTable) {
    struct Row {
        std::set<int> rates;
        int input;
        std::vector<int> available;
        std::optional<int> def;
    };
    const Row rows[] = {
        {{16000, 32000, 48000}, 48000, {48000, 32000, 16000}, 48000},
        {{16000, 32000, 48000}, 44100, {32000, 16000}, 32000},
        {{16000, 32000, 48000}, 16000, {16000}, 16000},
        {{16000, 32000, 48000}, 8000, {}, std::nullopt},
        {{16000}, 48000, {16000}, 16000},
    };
    for (const Row& r : rows) {
        MemoryRegistry reg;
        KitSpec e;
        e.label = "K";
        e.plugin = pipeline_test::make_fake("v", 1, 1, false, std::vector<int>(r.rates.begin(), r.rates.end()));
        reg.add_kit(e, "K");
        EXPECT_EQ(available_pipeline_rates(reg, "K", r.input), r.available) << r.input;
        EXPECT_EQ(default_pipeline_rate(r.input, r.rates), r.def) << r.input;
    }
    MemoryRegistry reg;
    EXPECT_EQ(available_pipeline_rates(reg, std::nullopt, 44100), std::vector<int>{44100});
    EXPECT_EQ(available_pipeline_rates(reg, "unknown", 44100), std::vector<int>{44100});
    EXPECT_FALSE(default_pipeline_rate(48000, {}));
    // No advertised rates: the entry's required_sample_rate; neither: a missing-key error.
    KitSpec e;
    e.label = "R";
    e.plugin = pipeline_test::make_fake("v", 1, 1, false, {48000});
    const_cast<plugin::PluginInfo&>(e.plugin->info()).supported_rates.clear();
    e.required_sample_rate = 32000;
    EXPECT_EQ(kit_supported_rates(*e.to_entry()), std::set<int>{32000});
    e.required_sample_rate.reset();
    EXPECT_THROW(kit_supported_rates(*e.to_entry()), std::out_of_range);
}

}  // namespace
}  // namespace kvr::processors
