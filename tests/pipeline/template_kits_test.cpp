// Template kits: Generalized Beamformer kits from .ziz calibrations and DoA Array modes bound to a plugin
// folder's board file, registered through an in-memory kit registry, and the Source rows that run them.
#include "support/temp_dir.h"
#include "registry/template_kits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/calibration_fixture.h"
#include "support/fake_plugin.h"
#include "support/memory_registry.h"
#include "pipeline/source_options.h"
#include "plugins/ziz_calib.h"

namespace kvr::processors {
namespace {

namespace fs = std::filesystem;
using pipeline_test::FakePlugin;
using pipeline_test::fake_info;
using registry_test::MemoryRegistry;
using registry_test::calibration;
using kit_registry::DOA_ARRAY_MODES;
using kit_registry::DoaArrayBound;
using kit_registry::ZizCalibrated;
using kit_registry::ZizKits;
using kit_registry::doa_array_rank;
using kit_registry::is_ziz_template;
using kit_registry::mic_array_blob;

const std::string SEP = " \xC2\xB7 ";
const std::string GB = "Generalized Beamformer" + SEP;

PluginPtr gb_template(int mics, const std::string& version = "1.0.0-standin") {
    plugin::PluginInfo i = fake_info(version, mics);
    i.category = GB + "Calibration (" + std::to_string(mics) + " mics)";
    i.name = "Calibrated Beam";
    i.output_names = {"Beam"};
    for (auto& c : i.audiodev_channels) c = 15;
    i.audiodev_supported = false;
    return std::make_shared<FakePlugin>(i, 16);
}

using kvr::test::TempDir;

class GeneralizedBeamformer : public ::testing::Test {
protected:
    void SetUp() override {
        shipped = tmp.path() / "shipped" / "ziz_calibrations";
        user = tmp.path() / "user" / "ziz_calibrations";
        fs::create_directories(shipped);
        fs::create_directories(user / "vendor");
        kits = std::make_unique<ZizKits>([this] { return std::vector<fs::path>{shipped}; }, [this] { return user; });
        reg.set_ziz_dirs([this] { return std::vector<fs::path>{shipped}; }, [this] { return user; });
        bundled = {gb_template(2), gb_template(4), gb_template(3)};
        reg.set_bundled(bundled);
    }
    TempDir tmp;
    fs::path shipped, user;
    std::unique_ptr<ZizKits> kits;  // the same folders, for the expansion alone
    std::vector<PluginPtr> bundled;
    MemoryRegistry reg;
};

TEST_F(GeneralizedBeamformer, CalibrationFilesBecomeKitsAndABrokenOneIsSkipped) {
    ziz_calib::write(calibration("Lab Quad", {0, 1, 2, 3}), shipped / "lab.ziz");
    ziz_calib::write(calibration("Desk Pair", {3, 5}, 6), user / "vendor" / "desk.ziz");
    std::ofstream(user / "broken.ziz") << "this is not a calibration\n";
    ziz_calib::write(calibration("Five", {0, 1, 2, 3, 4}), user / "five.ziz");  // no template takes 5

    testing::internal::CaptureStderr();
    const std::vector<kit_registry::EntryPtr> made = reg->register_bundled_ziz();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("[ziz] skipped: ", 0), 0u) << err;
    EXPECT_NE(err.find("broken.ziz"), std::string::npos) << err;

    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(reg->ziz_kits().source_version(), "1.0.0-standin");
    EXPECT_EQ(reg.plugin_kit_labels(), (std::vector<std::string>{GB + "Desk Pair", GB + "Lab Quad"}));
    const kit_registry::HardwareEntry& quad = *made[0];  // shipped files come first
    EXPECT_EQ(quad.plugin->info().category, GB + "Lab Quad");
    EXPECT_EQ(quad.plugin->info().name, "Calibrated Beam");
    const kit_registry::HardwareEntry& pair = *made[1];
    EXPECT_EQ(pair.plugin->info().wav_channels, (std::vector<int>{3, 5}));
    EXPECT_EQ(pair.integer("required_channels"), 6);  // the calibration take's layout
    EXPECT_EQ(pair.integers("record_channels"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(dynamic_cast<const ZizCalibrated&>(*quad.plugin).take_channels(), std::nullopt);
    // The kit registry reads the take's channel count through TakeChannelsSource.
    const auto take_channels = [](const plugin::Plugin& iface) {
        return dynamic_cast<const kit_registry::TakeChannelsSource&>(iface).take_channels();
    };
    EXPECT_EQ(take_channels(*pair.plugin), 6);
    EXPECT_EQ(take_channels(*quad.plugin), std::nullopt);

    // Its Source row opens the template with the calibration baked in.
    const auto rows = build_options_for_family(reg, {"0", "1", "2", "3", "4", "5"}, GB + "Desk Pair");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].display_label, "Calibrated Beam");
    auto src = rows[0].factory();
    const std::vector<float> x(6 * 40, 0.1f);
    src->chunk(dsp::AudioView::interleaved(x, 6), 48000);
    auto* tmpl2 = dynamic_cast<FakePlugin*>(bundled[0].get());
    ASSERT_FALSE(tmpl2->log().opened_configs.empty());
    const auto& cfg = *tmpl2->log().opened_configs.back();
    ASSERT_EQ(cfg.count("Calibration"), 1u);
    const auto& cal = std::get<std::shared_ptr<const ziz_calib::Calibration>>(cfg.at("Calibration"));
    EXPECT_EQ(cal->name, "Desk Pair");
    src->close();

    // A second call registers nothing (a Generalized Beamformer family exists).
    EXPECT_TRUE(reg->register_bundled_ziz().empty());
}

TEST_F(GeneralizedBeamformer, LabelsOfSameNamedCalibrations) {
    ziz_calib::write(calibration("X", {0, 1}), shipped / "a.ziz");
    ziz_calib::write(calibration("X", {0, 1}), shipped / "b.ziz");  // later shipped duplicate: dropped
    ziz_calib::write(calibration("X", {0, 1}), user / "x.ziz");
    reg->register_bundled_ziz();
    EXPECT_EQ(reg.plugin_kit_labels(), (std::vector<std::string>{GB + "X", GB + "X (custom)"}));
    // A third one loaded during the run.
    const fs::path third = tmp.path() / "third.ziz";
    ziz_calib::write(calibration("X", {0, 1}), third);
    EXPECT_EQ(reg->load_ziz_calibration(third), GB + "X (custom 2)");
    EXPECT_EQ(reg->ziz_kits().session_files().size(), 1u);
    // Loading an already listed file answers at once.
    const std::size_t n_entries = reg->hardware_list().size();
    EXPECT_EQ(reg->load_ziz_calibration(user / "x.ziz"), GB + "X (custom)");
    EXPECT_EQ(reg->hardware_list().size(), n_entries);
    EXPECT_EQ(reg->ziz_kits().session_files().size(), 1u);
}

TEST_F(GeneralizedBeamformer, LoadFailures) {
    ziz_calib::write(calibration("Lab Pair", {0, 1}), shipped / "p.ziz");
    const fs::path five = tmp.path() / "five.ziz";
    ziz_calib::write(calibration("Five", {0, 1, 2, 3, 4}), five);
    try {
        reg->load_ziz_calibration(five);
        FAIL();
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "no Generalized Beamformer takes a 5-microphone calibration");
    }
    EXPECT_TRUE(reg->ziz_kits().session_files().empty());
    EXPECT_THROW(reg->load_ziz_calibration(tmp.path() / "missing.ziz"), InvalidValueError);
    MemoryRegistry bare;
    bare.set_ziz_dirs([] { return std::vector<fs::path>{}; }, [this] { return tmp.path() / "nothing"; });
    try {
        bare->load_ziz_calibration(shipped / "p.ziz");
        FAIL();
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "the Generalized Beamformer is not available in this build");
    }
}

TEST_F(GeneralizedBeamformer, ExpansionRules) {
    // No template: the same interfaces, state untouched.
    auto a = pipeline_test::make_fake("a", 1);
    const auto same = kits->expand_ziz_templates({a});
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0], a);
    EXPECT_FALSE(kits->source_version());
    // Two templates with one input count: the later wins. A taken category drops a shipped calibration.
    ziz_calib::write(calibration("Taken", {0, 1}), shipped / "t.ziz");
    ziz_calib::write(calibration("Taken", {0, 1}), user / "t.ziz");
    plugin::PluginInfo other = fake_info("v9", 2);
    other.category = GB + "Taken";
    auto taken = std::make_shared<FakePlugin>(other);
    const PluginPtr first = gb_template(2, "v9"), second = gb_template(2, "v9");
    const auto out = kits->expand_ziz_templates({first, taken, second});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], taken);
    EXPECT_EQ(out[1]->info().category, GB + "Taken (custom)");
    EXPECT_EQ(dynamic_cast<const ZizCalibrated&>(*out[1]).template_iface(), second);
    EXPECT_TRUE(is_ziz_template(*gb_template(8)));
    EXPECT_FALSE(is_ziz_template(*taken));
}

// ---- DoA Array kits ----

PluginPtr doa_template(int n, const std::string& name) {
    plugin::PluginInfo i = fake_info("1.0.0-standin", n);
    i.category = "DoA Array" + SEP + "Mic Array (" + std::to_string(n) + " mics)";
    i.name = name;
    return std::make_shared<FakePlugin>(i);
}

std::vector<PluginPtr> doa_templates(int n) {
    std::vector<PluginPtr> out;
    for (auto m : DOA_ARRAY_MODES) out.push_back(doa_template(n, std::string(m)));
    return out;
}

PluginPtr group_iface(const std::string& category, const fs::path& dir, const std::string& name, int n_inputs = 4,
                      std::vector<int> audiodev = {0, 1, 2, 3}, bool audiodev_supported = true) {
    plugin::PluginInfo i = fake_info("2.5", n_inputs);
    i.category = category;
    i.directory = dir;
    i.name = name;
    i.audiodev_channels = audiodev;
    i.audiodev_supported = audiodev_supported;
    return std::make_shared<FakePlugin>(i);
}

const char* kBoard4 = R"({"mics": [
  {"pos_mm": [10, -20, 0], "dir": [0, 0, 1], "pattern": "cardioid"},
  {"pos_mm": [-10, -20, 0]}, {"pos_mm": [-10, 20, 0]}, {"pos_mm": [10, 20, 0]}]})";

class DoaArrays : public ::testing::Test {
protected:
    void SetUp() override {
        board = tmp.path() / "cam";
        plain = tmp.path() / "plain";
        fs::create_directories(board);
        fs::create_directories(plain);
        std::ofstream(board / "doa_mic_array.json") << kBoard4;
        bundled = doa_templates(4);
        reg.set_bundled(bundled);
    }
    TempDir tmp;
    fs::path board, plain;
    std::vector<PluginPtr> bundled;
    MemoryRegistry reg;
};

TEST_F(DoaArrays, FourMicBlobIs116Bytes) {
    const auto geo = doa_engine::parse_mic_geometry(nlohmann::ordered_json::parse(kBoard4));
    const plugin_params::Bytes blob = mic_array_blob(geo.mics);
    ASSERT_EQ(blob.size(), 116u);
    EXPECT_EQ(std::vector<std::uint8_t>(blob.begin(), blob.begin() + 4), (std::vector<std::uint8_t>{4, 0, 0, 0}));
    auto f32 = [&](std::size_t off) {
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(blob[off + static_cast<std::size_t>(k)]) << (8 * k);
        return std::bit_cast<float>(u);
    };
    const float want[7] = {0.01f, -0.02f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(f32(4 + 4 * static_cast<std::size_t>(k)), want[k]) << k;
    EXPECT_EQ(f32(4 + 28 + 24), 0.0f);  // mic 1 is omni
}

TEST_F(DoaArrays, PluginFolderWithBoardGetsTheFourModes) {
    const PluginPtr own1 = group_iface("My Cam", board, "Beam A");
    const PluginPtr own2 = group_iface("My Cam", board, "Beam B");
    const PluginPtr other = group_iface("My Cam", plain, "aaa extra");  // same category, another folder
    const auto made = reg.register_plugin_kit({own1, other, own2});
    ASSERT_EQ(made.size(), 5u);
    for (std::size_t k = 0; k < 4; ++k) {
        const auto* bound = dynamic_cast<const DoaArrayBound*>(made[k]->plugin.get());
        ASSERT_NE(bound, nullptr) << k;
        EXPECT_EQ(bound->info().name, DOA_ARRAY_MODES[k]);
        EXPECT_EQ(bound->info().category, "My Cam");
        EXPECT_EQ(bound->info().version, "2.5");
        EXPECT_EQ(bound->display_name(), std::string(DOA_ARRAY_MODES[k]) + " - 2.5");
        EXPECT_EQ(std::get<plugin_params::Bytes>(bound->baked_config().at("Mic Array")).size(), 116u);
        EXPECT_EQ(bound->replaced(), (std::vector<PluginPtr>{own1, own2}));
        EXPECT_EQ(doa_array_rank(reg, made[k]->label()), static_cast<int>(k));
    }
    EXPECT_EQ(made[4]->plugin, other);
    EXPECT_EQ(doa_array_rank(reg, made[4]->label()), 4);
    EXPECT_EQ(doa_array_rank(reg, "unknown"), 4);

    // The family lists the four modes first, then its other modes.
    const auto rows = build_options_for_family(reg, {"0", "1", "2", "3"}, "My Cam (2.5)");
    std::vector<std::string> labels;
    for (const auto& r : rows) labels.push_back(r.display_label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Single Cardioid", "Summed Cardioids", "Manual Beam",
                                                "Autosteered Cardioids", "aaa extra"}));
    // A bound mode's stream runs the template with the board baked in.
    auto s = rows[2].factory();
    const std::vector<float> x(4 * 10, 0.0f);
    s->chunk(dsp::AudioView::interleaved(x, 4), 48000);
    auto* manual = dynamic_cast<FakePlugin*>(bundled[2].get());
    ASSERT_FALSE(manual->log().opened_configs.empty());
    EXPECT_EQ(manual->log().opened_configs.back()->count("Mic Array"), 1u);

    // Closing a bound mode closes the plugin's interfaces, never the template.
    made[0]->plugin->close();
    EXPECT_EQ(dynamic_cast<FakePlugin&>(*own1).close_count, 1);
    EXPECT_EQ(dynamic_cast<FakePlugin&>(*own2).close_count, 1);
    EXPECT_EQ(manual->close_count, 0);
}

TEST_F(DoaArrays, GroupsThatKeepTheirOwnModes) {
    fs::create_directories(tmp.path() / "six");
    std::ofstream(tmp.path() / "six" / "doa_mic_array.json")
        << R"({"mics": [{"pos_mm":[0,0,0]},{"pos_mm":[1,0,0]},{"pos_mm":[2,0,0]},{"pos_mm":[3,0,0]},{"pos_mm":[4,0,0]},{"pos_mm":[5,0,0]}]})";
    fs::create_directories(tmp.path() / "shifted");
    std::ofstream(tmp.path() / "shifted" / "doa_mic_array.json")
        << R"({"mics": [{"pos_mm":[0,0,0]},{"pos_mm":[1,0,0]},{"pos_mm":[2,0,0]},{"pos_mm":[3,0,0]}], "input_columns": [2, 3, 4, 5]})";
    struct Row {
        const char* name;
        PluginPtr iface;
        std::string message;  // "" when nothing is written
    };
    reg.add_builtin_group("Camera Vantrel (Halvek)");
    const Row rows[] = {
        {"six mics", group_iface("Six", tmp.path() / "six", "m", 6, {0, 1, 2, 3, 4, 5}),
         "[plugin] 'Six' keeps its own modes: this build has no DoA Array modes for 6 mics\n"},
        {"eight inputs", group_iface("Eight", board, "m", 8, {0, 1, 2, 3, 4, 5, 6, 7}),
         "[plugin] 'Eight' keeps its own modes: its interfaces take 8 inputs for 4 mics\n"},
        {"device columns", group_iface("Shifted", tmp.path() / "shifted", "m"),
         "[plugin] 'Shifted' keeps its own modes: its audio-device columns [0, 1, 2, 3] are not the mic array's "
         "[2, 3, 4, 5]\n"},
        {"built-in group", group_iface("Camera Vantrel (Halvek)", board, "m"), ""},
        {"calibration group", group_iface(GB + "Desk", board, "m"), ""},
        {"no board", group_iface("Plain", plain, "m"), ""},
        {"no folder", group_iface("Nowhere", fs::path(), "m"), ""},
    };
    for (const Row& r : rows) {
        testing::internal::CaptureStderr();
        const auto out = reg->bind_doa_arrays({r.iface});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.message) << r.name;
        ASSERT_EQ(out.size(), 1u) << r.name;
        EXPECT_EQ(out[0], r.iface) << r.name;
    }
    // Without generic-device support the column maps are not compared.
    const auto bound =
        reg->bind_doa_arrays({group_iface("Shifted", tmp.path() / "shifted", "m", 4, {15, 15, 15, 15}, false)});
    EXPECT_EQ(bound.size(), 4u);
    // Templates that lack one of the four names bind nothing.
    MemoryRegistry partial;
    partial.set_bundled({doa_template(4, "Single Cardioid"), doa_template(4, "Manual Beam")});
    testing::internal::CaptureStderr();
    EXPECT_EQ(partial->bind_doa_arrays({group_iface("Cam", board, "m")}).size(), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[plugin] 'Cam' keeps its own modes: this build has no DoA Array modes for 4 mics\n");
}

TEST_F(DoaArrays, BuildsUseTheirOwnTemplatesAndKeepGroupsTogether) {
    const PluginPtr a1 = group_iface("A", plain, "a1"), b1 = group_iface("B", plain, "b1"),
                    a2 = group_iface("A", plain, "a2");
    EXPECT_EQ(reg->bind_doa_arrays({a1, b1, a2}), (std::vector<PluginPtr>{a1, a2, b1}));
    const PluginPtr c1 = group_iface("C", board, "c1");
    const auto bound = reg->bind_doa_arrays({c1, b1});
    ASSERT_EQ(bound.size(), 5u);
    EXPECT_EQ(bound[4], b1);
    // Own templates (for 3 mics only) win over the shipped ones; they never pass through.
    std::vector<PluginPtr> build = doa_templates(3);
    build.push_back(c1);
    testing::internal::CaptureStderr();
    const auto own = reg->bind_doa_arrays(build);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[plugin] 'C' keeps its own modes: this build has no DoA Array modes for 4 mics\n");
    EXPECT_EQ(own, std::vector<PluginPtr>{c1});
    // A malformed board propagates its error.
    fs::create_directories(tmp.path() / "bad");
    std::ofstream(tmp.path() / "bad" / "doa_mic_array.json")
        << R"({"mics": [{"pos_mm":[0,0,0]},{"pos_mm":[1,0,0]},{"pos_mm":[2,0,0]}], "n_input_channels": 99})";
    testing::internal::CaptureStderr();
    // The kit folder reader already refuses it (one report), so the group keeps its own interfaces.
    EXPECT_EQ(reg->bind_doa_arrays({group_iface("Bad", tmp.path() / "bad", "m")}).size(), 1u);
    testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace kvr::processors
