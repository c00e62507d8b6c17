// The shipped kit module bound to the shipped vantrel_config.json: every configured kit binds without a
// warning, the families, labels and modes are the catalogue's, the release channel hides what it must, the
// modes process audio, and a missing or corrupt module leaves a registry without the shipped kits.
#include "registry/kit_registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>

#include "config/vantrel_config.h"
#include "config/vantrel_config_internal.h"
#include "plugins/plugin_wasm.h"
#include "plugins/ziz_calib.h"
#include "registry/kit_registry_internal.h"
#include "registry/template_kits.h"

namespace kvr::kit_registry {
namespace {

using vantrel_config::Json;
namespace fs = std::filesystem;

const fs::path SOURCE_DIR = KVR_TEST_SOURCE_DIR;
const fs::path CONFIG_FILE = SOURCE_DIR / "vantrel_config.json";

RegistrySources shipped_sources(std::optional<fs::path> module) {
    RegistrySources s;
    s.load_hardware_config = [] { return vantrel_config::detail::load_hardware_config_from({CONFIG_FILE}); };
    s.load_bundled_interfaces = bundled_loader_for(std::move(module));
    return s;
}

// One registry over the built module for the whole suite (decoding 180 interfaces takes a moment), with the
// standard-error text its construction wrote.
class ShippedKits : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::internal::CaptureStderr();
        registry_ = new Registry(shipped_sources(fs::path(KVR_TEST_KIT_MODULE)));
        load_errors_ = new std::string(testing::internal::GetCapturedStderr());
    }
    static void TearDownTestSuite() {
        delete registry_;
        delete load_errors_;
    }
    void SetUp() override {
        saved_rows_ = vantrel_config::detail::replace_row_tables(vantrel_config::detail::load_raw_from({CONFIG_FILE}));
    }
    void TearDown() override {
        vantrel_config::detail::restore_row_tables(saved_rows_);
        vantrel_config::set_stable_only(false);
    }
    static Registry* registry_;
    static std::string* load_errors_;
    std::shared_ptr<const vantrel_config::detail::RowTables> saved_rows_;
};
Registry* ShippedKits::registry_ = nullptr;
std::string* ShippedKits::load_errors_ = nullptr;

struct ExpectedKit {
    const char* label;
    const char* display;
    std::vector<std::string> modes;
};
const std::vector<ExpectedKit> CATALOGUE = {
    {"Corvane",
     "Boom Headset Vantrel (Corvane)",
     {
         "Long Boom · Omni",
         "Long Boom · Dipole",
         "Long Boom · Linear Cardioid",
         "Long Boom · Adaptive",
         "Long Boom · Adaptive Anti-Plosive",
         "Long Boom · Adaptive Speech Focus",
         "Long Boom · Adaptive + AI",
         "Long Boom · Nonlinear",
         "Short Boom · Omni",
         "Short Boom · Dipole",
         "Short Boom · Linear Cardioid",
         "Short Boom · Adaptive",
         "Short Boom · Nonlinear",
         "Boomless · Omni",
         "Boomless · Dipole",
         "Boomless · Adaptive",
         "Boomless · Ambient",
     }},
    {"Pellavine",
     "XYZ + Omni Vantrel (Pellavine)",
     {
         "Omni",
         "Linear Fixed",
         "Nonlinear Fixed",
         "Stereo",
         "DoA Control",
     }},
    {"Tembrel QM400",
     "Modules Vantrel (Tembrel) · QM400",
     {
         "Omni",
         "Dipole",
         "Linear Cardioid",
         "Adaptive",
         "Adaptive Anti-Plosive",
         "Adaptive + AI",
         "Nonlinear",
     }},
    {"Tembrel QM410",
     "Modules Vantrel (Tembrel) · QM410",
     {
         "Omni",
         "Dipole",
         "Linear Cardioid",
         "Adaptive",
         "Adaptive Speech Focus",
         "Nonlinear",
     }},
    {"Tembrel QM410 AEC",
     "Modules Vantrel (Tembrel) · QM410 AEC",
     {
         "Linear Cardioid + AEC",
     }},
    {"Tembrel QR900-W",
     "Modules Vantrel (Tembrel) · QR900-W",
     {
         "Omni",
         "Dipole",
         "Linear Cardioid",
         "Adaptive Linear",
         "Enhanced",
         "Ambient",
     }},
    {"Lisktor",
     "Shotgun Vantrel (Lisktor)",
     {
         "Omni",
         "Linear Shotgun",
         "Nonlinear Shotgun",
         "Nonlinear Shotgun + AI",
         "Nonlinear + AI Parallel",
     }},
    {"Orv",
     "Tabletop Vantrel (Orv)",
     {
         "Omni",
         "Voice",
         "Stereo",
         "Autosteer",
         "Autosteer + NR",
         "Autosteer Lite",
         "Far-Field Transcription",
         "Transcription Beam",
         "Transcription Autosteer",
         "DoA Azimuth",
     }},
    {"Nimbrel",
     "Smart Glasses Vantrel (Nimbrel)",
     {
         "Left Temple · Omni",
         "Left Temple · Dipole",
         "Left Temple · Voice Beam",
         "Left Temple · Ambient",
         "Left Temple · Anti-Speech",
         "Left Temple · Own-Voice Removal 32 ms",
         "Nose Bridge · Omni",
         "Nose Bridge · Dipole",
         "Nose Bridge · Voice Beam",
         "Nose Bridge · Ambient",
         "Nose Bridge · Anti-Speech",
         "Nose Bridge · Own-Voice Removal 32 ms",
         "Right Temple · Omni",
         "Right Temple · Dipole",
         "Right Temple · Voice Beam",
         "Right Temple · Robust Voice Beam",
         "Right Temple · Anti-Speech",
         "Right Temple · Own-Voice Removal 11 ms",
         "Right Temple · Own-Voice Removal 32 ms",
         "Left Temple 3-Mic · Omni",
         "Left Temple 3-Mic · Voice Beam",
         "Left Temple 3-Mic · Masked Voice Beam",
         "Left Temple 3-Mic · Anti-Speech",
         "Left Temple 3-Mic · Own-Voice Removal 11 ms",
         "Left Temple 3-Mic · Own-Voice Removal 32 ms",
         "Right Temple 3-Mic · Omni",
         "Right Temple 3-Mic · Voice Beam",
         "Right Temple 3-Mic · Masked Voice Beam",
         "Right Temple 3-Mic · Anti-Speech",
         "Right Temple 3-Mic · Own-Voice Removal 11 ms",
         "Right Temple 3-Mic · Own-Voice Removal 32 ms",
         "Temples · Voice Beam",
         "Temples · Front Beam",
         "Temples · Anti-Speech",
         "Nose + Left · Voice Beam",
         "Nose + Left · Anti-Speech",
         "Nose + Left · Own-Voice Removal 32 ms",
         "Nose + Right · Voice Beam",
         "Nose + Right · Enhanced",
         "Nose + Right · Anti-Speech",
         "Nose + Right · Own-Voice Removal 11 ms",
         "Nose + Right · Own-Voice Removal 32 ms",
         "Talker Detector",
     }},
    {"Ebrel",
     "Mic Pair Vantrel (Ebrel)",
     {
         "Raw",
         "EQ",
     }},
    {"Ostrel",
     "Camera Vantrel (Halvek)",
     {
         "Omni",
         "Single Cardioid",
         "Summed Cardioids",
         "Manual Beam",
         "Autosteered Cardioids",
     }},
    {"Drasken",
     "Camera Board Vantrel (Drasken)",
     {
         "Single Cardioid",
         "Summed Cardioids",
         "Manual Beam",
         "Autosteered Cardioids",
     }},
    {"Drasken Ceiling",
     "Ceiling Array Vantrel (Drasken)",
     {
         "Omni",
         "Single Cardioid",
         "Summed Cardioids",
         "Manual Beam",
         "Autosteered Cardioids",
     }},
};

TEST_F(ShippedKits, EveryConfiguredKitBindsWithoutWarning) {
    EXPECT_EQ(*load_errors_, "");
    const auto kits = registry_->hardware_list();
    ASSERT_EQ(kits.size(), CATALOGUE.size());
    for (const auto& kit : kits) {
        SCOPED_TRACE(kit->label());
        ASSERT_TRUE(kit->bundled_ifaces);
        EXPECT_FALSE(kit->bundled_ifaces->empty());
        EXPECT_FALSE(kit->bundled_iface);  // every shipped kit is a multi-interface kit
    }
}

TEST_F(ShippedKits, FamiliesLabelsAndModesAreTheCatalogues) {
    std::vector<std::string> expected_families{"External"};
    for (const auto& k : CATALOGUE) expected_families.push_back(k.label);
    EXPECT_EQ(registry_->hardware_families(), expected_families);
    EXPECT_EQ(registry_->hardware_display_label("Tembrel"), "Modules Vantrel (Tembrel)");

    std::cout << "Families, labels and modes of the shipped kits:\n";
    for (const auto& family : registry_->hardware_families()) {
        std::cout << family << "  [" << registry_->hardware_display_label(family) << "]\n";
        const auto entry = registry_->hardware_config(family);
        if (!entry || !entry->bundled_ifaces) continue;
        for (const auto& [mode, iface] : entry->bundled_ifaces->items())
            std::cout << "    " << mode
                      << (vantrel_config::is_dev_only(mode, entry->text("abi_group_name")) ? "  (dev)" : "") << "\n";
    }
    for (const auto& k : CATALOGUE) {
        SCOPED_TRACE(k.label);
        EXPECT_EQ(registry_->hardware_display_label(k.label), k.display);
        const auto entry = registry_->hardware_config(k.label);
        ASSERT_TRUE(entry);
        std::vector<std::string> modes;
        for (const auto& [mode, iface] : entry->bundled_ifaces->items()) {
            modes.push_back(mode);
            EXPECT_EQ(iface->info().category, k.display);
            EXPECT_EQ(iface->info().version, "1.0.0-standin");
            EXPECT_FALSE(iface->info().mode_description.empty()) << mode;
        }
        EXPECT_EQ(modes, k.modes);
    }
    // The templates are in the module and bound to no kit: five Generalized Beamformer counts and 14 DoA
    // Array counts with four modes each.
    std::map<std::string, int> templates;
    for (const auto& iface : registry_->bundled_plugin_interfaces()) {
        const auto& group = iface->info().category;
        if (group.starts_with("Generalized Beamformer") || group.starts_with("DoA Array")) ++templates[group];
    }
    EXPECT_EQ(templates.size(), 19u);
    EXPECT_EQ(templates["Generalized Beamformer \xC2\xB7 Calibration (8 mics)"], 1);
    EXPECT_EQ(templates["DoA Array \xC2\xB7 Mic Array (16 mics)"], 4);
}

TEST_F(ShippedKits, DescriptionsParametersAndMapsOfSampleModes) {
    auto iface = [&](const char* kit, const char* mode) {
        const auto entry = registry_->hardware_config(kit);
        return entry->bundled_ifaces->find(mode);
    };
    EXPECT_EQ(registry_->mode_description("Orv", "Transcription Beam"),
              "A fixed beam tuned for speech-to-text: an AI\ndenoiser guides the beam but is never applied\n"
              "to the audio, preserving voice fidelity.");
    EXPECT_EQ(registry_->mode_description("Ebrel", "EQ"),
              "Applies an EQ to the raw vessary mic\nsample output. Tuned for a 5cm distance from\nthe user's mouth.");
    EXPECT_EQ(registry_->mode_description("Orv", "DoA Azimuth"),
              "Control signal, not audio, in the kit's axes:\nthe talker's azimuth, 0\xC2\xB0 along +Y, positive\n"
              "toward -X, -180\xC2\xB0 to 180\xC2\xB0 as -1 to 1.");

    const auto voice = iface("Orv", "Voice");
    ASSERT_TRUE(voice);
    std::vector<std::string> names;
    for (const auto& p : voice->info().params)
        names.push_back(p.name + ":" + std::string(plugin_params::kind_text(p.kind)) + ":" + p.applied);
    EXPECT_EQ(names, (std::vector<std::string>{"Pattern:enum:static", "Output EQ:blob:static", "AGC:enum:dynamic",
                                               "AGC target (dBFS):float:dynamic"}));
    EXPECT_EQ(voice->info().params[0].options.size(), 5u);
    EXPECT_EQ(voice->info().params[3].min, -40.0);
    EXPECT_EQ(voice->info().params[3].default_value, -26.0);

    const auto ai_medium = iface("Corvane", "Long Boom \xC2\xB7 Adaptive + AI");
    EXPECT_EQ(ai_medium->info().params.at(0).name, "AI");
    EXPECT_EQ(ai_medium->info().params.at(0).default_value, 2.0);
    const auto ovr = iface("Nimbrel", "Right Temple \xC2\xB7 Own-Voice Removal 11 ms");
    EXPECT_EQ(ovr->info().params.at(0).name, "Lookahead (ms)");
    EXPECT_FALSE(ovr->info().params.at(0).writable);
    EXPECT_EQ(ovr->info().params.at(0).default_value, 11.0);
    EXPECT_EQ(ovr->info().torvu_channels, (std::vector<int>{5, 7}));

    const auto eq = iface("Ebrel", "EQ");
    ASSERT_EQ(eq->info().params.size(), 10u);
    EXPECT_EQ(eq->info().params[1].name, "Dither Seed");
    EXPECT_EQ(plugin_params::kind_text(eq->info().params[1].kind), "uint");
    EXPECT_EQ(eq->info().params[1].default_value, 2463534242.0);
    EXPECT_FALSE(eq->info().multi_instance);
    EXPECT_EQ(eq->info().supported_rates, (std::vector<int>{16000, 48000}));

    const auto aec = iface("Tembrel QM410 AEC", "Linear Cardioid + AEC");
    EXPECT_EQ(aec->info().loopback_channels, (std::vector<int>{15, 15, 0}));
    EXPECT_EQ(aec->info().n_loopback, MAX_LOOPBACK_CHANNELS);
    EXPECT_EQ(aec->info().supported_rates, (std::vector<int>{16000}));
    EXPECT_EQ(iface("Pellavine", "Stereo")->info().interleaved, false);
    EXPECT_TRUE(iface("Pellavine", "Stereo")->info().polyphonic);
    const auto talker = iface("Nimbrel", "Talker Detector");
    EXPECT_EQ(talker->info().output_descriptions,
              (std::vector<std::string>{"1 while the wearer talks", "1 while someone else talks"}));
}

TEST_F(ShippedKits, DeviceSupportPerKit) {
    struct Row {
        const char* kit;
        bool torvu, generic;
    };
    const Row rows[] = {{"Corvane", true, false},
                        {"Pellavine", true, false},
                        {"Tembrel QM400", true, true},
                        {"Tembrel QM410 AEC", true, true},
                        {"Tembrel QR900-W", true, true},
                        {"Lisktor", true, false},
                        {"Orv", false, true},
                        {"Nimbrel", true, false},
                        {"Ebrel", true, true},
                        {"Ostrel", true, false},
                        {"Drasken", false, true},
                        {"Drasken Ceiling", true, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(registry_->kit_supports_torvu(r.kit), r.torvu) << r.kit;
        EXPECT_EQ(registry_->kit_supports_audiodev(r.kit), r.generic) << r.kit;
        // Interfaces of one kit share their rates and device support.
        const auto entry = registry_->hardware_config(r.kit);
        for (const auto& [mode, iface] : entry->bundled_ifaces->items()) {
            EXPECT_EQ(iface->info().supported_rates, rep_iface(*entry)->info().supported_rates) << mode;
            EXPECT_EQ(iface->info().audiodev_supported, r.generic) << mode;
            EXPECT_EQ(iface->info().torvu_supported, r.torvu) << mode;
        }
    }
}

TEST_F(ShippedKits, FileAndModuleAgree) {
    const Json raw = vantrel_config::detail::load_raw_from({CONFIG_FILE});
    for (const auto& entry : registry_->hardware_list()) {
        SCOPED_TRACE(entry->label());
        const long long channels = entry->fields["required_channels"].get<long long>();
        for (const auto& [mode, iface] : entry->bundled_ifaces->items()) {
            for (int c : iface->info().wav_channels) EXPECT_LT(c, channels) << mode;
            for (int c : iface->info().torvu_channels) EXPECT_TRUE(c < 12 || c == 15) << mode;
        }
        for (const auto& pane : vantrel_config::detail::normalise_panes(entry->fields.value("default_panes", Json())))
            EXPECT_TRUE(entry->bundled_ifaces->find(pane["source"].get<std::string>())) << pane.dump();
        // The saved columns cover every microphone; an echo canceller's reference is added on export.
        const auto columns = Registry::recorder_channel_indices(*entry);
        EXPECT_EQ(columns.size(), static_cast<std::size_t>(channels - rep_iface(*entry)->info().n_loopback));
    }
    for (const auto& row : raw["algorithms"]) {
        const auto kit = registry_->tables()->abi_group_to_builtin.at(row["vantrel"].get<std::string>());
        EXPECT_TRUE(registry_->hardware_config(kit)->bundled_ifaces->find(row["mode"].get<std::string>()))
            << row.dump();
    }
    for (const auto& pane : raw["defaults"]["panes"])
        EXPECT_TRUE(registry_->hardware_config("Orv")->bundled_ifaces->find(pane.get<std::string>()));
}

TEST_F(ShippedKits, StableChannelHidesWhatDevelopmentShows) {
    const std::set<std::string> dev_only_kits{"Tembrel QM410 AEC", "Ebrel", "Drasken Ceiling"};
    const std::vector<std::pair<std::string, std::string>> dev_only_rows{
        {"Tabletop Vantrel (Orv)", "DoA Azimuth"}, {"XYZ + Omni Vantrel (Pellavine)", "DoA Control"}};
    for (const bool stable : {false, true}) {
        SCOPED_TRACE(stable ? "stable" : "development");
        vantrel_config::set_stable_only(stable);
        std::vector<std::string> shown;
        for (const auto& family : registry_->hardware_families())
            if (!stable || registry_->family_show_stable(family)) shown.push_back(family);
        for (const auto& k : CATALOGUE) {
            const bool listed = std::find(shown.begin(), shown.end(), k.label) != shown.end();
            EXPECT_EQ(listed, !(stable && dev_only_kits.contains(k.label))) << k.label;
        }
        for (const auto& [group, mode] : dev_only_rows) {
            EXPECT_EQ(vantrel_config::is_visible(mode, group), !stable) << mode;
            EXPECT_EQ(vantrel_config::is_dev_only(mode, group), !stable) << mode;
        }
        EXPECT_TRUE(vantrel_config::is_visible("Omni", "Tabletop Vantrel (Orv)"));
        EXPECT_LT(vantrel_config::order_index("Omni", "Tabletop Vantrel (Orv)"),
                  vantrel_config::order_index("Voice", "Tabletop Vantrel (Orv)"));
    }
    vantrel_config::set_stable_only(true);
    EXPECT_EQ(Json(registry_->default_recording_panes_for_family("Tembrel QM410 AEC")),
              Json::parse(R"([{"source": "Linear Cardioid + AEC"}])"));
    EXPECT_TRUE(registry_->default_recording_panes_for_family("Ebrel").empty());  // falls back to the file's list
    EXPECT_EQ(vantrel_config::default_recording_sources(), (std::vector<std::string>{"Omni"}));
}

// Every kit mode processes audio: the right shape, finite values, and the documented fixed mix.
TEST_F(ShippedKits, EveryKitModeProcessesAudio) {
    constexpr std::size_t N = 300;
    for (const auto& entry : registry_->hardware_list()) {
        for (const auto& [mode, iface] : entry->bundled_ifaces->items()) {
            SCOPED_TRACE(entry->label() + " / " + mode);
            const auto& info = iface->info();
            std::vector<std::vector<float>> columns(static_cast<std::size_t>(info.n_inputs), std::vector<float>(N));
            for (std::size_t i = 0; i < columns.size(); ++i)
                for (std::size_t f = 0; f < N; ++f)
                    columns[i][f] = static_cast<float>(std::sin(0.01 * static_cast<double>(f * (i + 1))) * 0.5);
            std::vector<std::span<const float>> spans(columns.begin(), columns.end());
            auto stream = iface->open_stream(0);
            auto out = stream->chunk(spans);
            auto rest = stream->flush();
            stream->close();
            const std::size_t width = info.polyphonic ? static_cast<std::size_t>(info.nb_algo_outputs) : 1;
            EXPECT_EQ(out.frames() + rest.frames(), N);
            EXPECT_EQ(out.channels, width);
            for (float v : out.data) ASSERT_TRUE(std::isfinite(v));
            if (entry->label() == "Corvane" && mode == "Long Boom \xC2\xB7 Linear Cardioid") {
                for (std::size_t f = 0; f < out.frames(); ++f)
                    ASSERT_NEAR(out.at(f, 0), 0.5f * (columns[0][f] + columns[1][f]), 1e-6f) << f;
            }
            if (entry->label() == "Ostrel" && mode == "Summed Cardioids") {
                for (std::size_t f = 0; f < out.frames(); ++f)
                    ASSERT_NEAR(out.at(f, 0), 0.25f * (columns[1][f] + columns[3][f] + columns[5][f] + columns[7][f]),
                                1e-6f)
                        << f;
            }
        }
    }
}

TEST_F(ShippedKits, DoaArrayTemplateTakesAGeometry) {
    PluginPtr summed;
    for (const auto& iface : registry_->bundled_plugin_interfaces())
        if (iface->info().category == "DoA Array \xC2\xB7 Mic Array (3 mics)" &&
            iface->info().name == "Summed Cardioids")
            summed = iface;
    ASSERT_TRUE(summed);
    std::vector<std::uint8_t> blob(4 + 28 * 3, 0);
    blob[0] = 3;
    for (int i = 0; i < 3; ++i) {
        const float dir_z = 1.0f;
        std::memcpy(&blob[4 + 28 * i + 20], &dir_z, 4);
    }
    plugin_params::ParamConfig config{{"Mic Array", blob}};
    auto stream = summed->open_stream(0, config);
    EXPECT_EQ(stream->block_size(), 128);
    stream->close();
    blob[0] = 4;  // the stored count disagrees with the template
    config["Mic Array"] = blob;
    EXPECT_THROW(summed->open_stream(0, config), plugin::PluginError);
}

TEST_F(ShippedKits, GeneralizedBeamformerTemplateTakesACalibration) {
    auto template_for = [&](int mics) -> PluginPtr {
        const std::string group = "Generalized Beamformer \xC2\xB7 Calibration (" + std::to_string(mics) + " mics)";
        for (const auto& iface : registry_->bundled_plugin_interfaces())
            if (iface->info().category == group) return iface;
        return nullptr;
    };
    const std::size_t F = 257, M = 2;
    auto cal = std::make_shared<ziz_calib::Calibration>();
    cal->name = "Desk";
    cal->channels = {0, 1};
    cal->block_size = 256;
    cal->sample_rate = 16000;
    cal->w = ziz_calib::FloatArray(std::vector<float>(F * M * 2, 0.5f), {F, M, 2});
    cal->d = ziz_calib::FloatArray(std::vector<float>(F * M * 2, 1.0f), {F, M, 2});
    cal->nb = ziz_calib::FloatArray(std::vector<float>(F, 1e-3f), {F});
    const plugin_params::ParamConfig config{{"Calibration", std::shared_ptr<const ziz_calib::Calibration>(cal)}};

    const auto two = template_for(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->info().params.at(0).name, "Calibration");
    EXPECT_EQ(two->info().params.at(0).blob_type, 1);
    // The block is the calibration's hop scaled to the stream rate.
    for (const auto& [rate, block] : {std::pair{16000, 256}, std::pair{32000, 512}}) {
        auto stream = two->open_stream(0, config, rate);
        EXPECT_EQ(stream->block_size(), block) << rate;
        stream->close();
    }
    // A template of another capsule count refuses the calibration.
    EXPECT_THROW(template_for(3)->open_stream(0, config, 16000), plugin::PluginError);
}

TEST_F(ShippedKits, ReloadSwapsTheBuildAndPluginVersionsAreUnique) {
    Registry local(shipped_sources(fs::path(KVR_TEST_KIT_MODULE)));
    const auto before = local.bundled_plugin_interfaces();
    const auto old = local.reload_bundled_kits();
    EXPECT_EQ(old, before);
    EXPECT_EQ(local.bundled_plugin_interfaces().size(), before.size());
    EXPECT_NE(local.hardware_config("Orv")->bundled_ifaces->find("Omni"), nullptr);

    // The module as a runtime plugin build (its templates left out: they become kits only with calibrations
    // and boards): one version, registered once.
    std::vector<PluginPtr> ifaces;
    for (const auto& iface : plugin_wasm::load_plugins(KVR_TEST_KIT_MODULE))
        if (!is_ziz_template(*iface) && !is_doa_array_template(*iface)) ifaces.push_back(iface);
    const auto entries = local.register_plugin_kit(ifaces);
    EXPECT_EQ(entries.size(), ifaces.size());
    EXPECT_TRUE(local.is_plugin_family("Tabletop Vantrel (Orv) (1.0.0-standin)"));
    // A build that is also a configured kit takes the configured channel count and recorder columns.
    const auto orv = local.hardware_config("1.0.0-standin \xC2\xB7 Tabletop Vantrel (Orv) \xC2\xB7 Omni");
    ASSERT_TRUE(orv);
    EXPECT_EQ(orv->fields["required_channels"], 3);
    EXPECT_EQ(orv->fields["record_channels"], Json::parse("[0, 1, 2]"));
    try {
        local.register_plugin_kit(ifaces);
        FAIL() << "registered twice";
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(),
                     "a plugin version '1.0.0-standin' is already loaded \xE2\x80\x94 plugin versions must be unique");
    }
    EXPECT_EQ(local.unregister_plugin_kit("1.0.0-standin").size(), ifaces.size());
    EXPECT_FALSE(local.is_plugin_family("Tabletop Vantrel (Orv) (1.0.0-standin)"));
}

TEST(ShippedKitsModule, MissingOrCorruptModuleLeavesTheRegistryWithoutShippedKits) {
    const fs::path corrupt = fs::path(testing::TempDir()) / ("kvr_registry_corrupt_" + std::to_string(::getpid())) /
                             "kvblock_vantrel_kits.kvp2";
    fs::create_directories(corrupt.parent_path());
    std::ofstream(corrupt, std::ios::binary) << "not a wasm module";
    struct Case {
        const char* name;
        std::optional<fs::path> module;
        std::string line_prefix;
    };
    const Case cases[] = {
        {"missing", std::nullopt,
         "[vantrel_kit] bundled kit attach skipped: PluginError: kvblock_vantrel_kits.kvp2 not found\n"},
        {"corrupt", corrupt, "[vantrel_kit] bundled kit attach skipped: PluginError: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        Registry r(shipped_sources(c.module));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind(c.line_prefix, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(r.hardware_list().size(), 13u);
        EXPECT_TRUE(r.bundled_plugin_interfaces().empty());
        for (const auto& e : r.hardware_list()) EXPECT_FALSE(e->bundled_ifaces) << e->label();
        EXPECT_THROW(r.reload_bundled_kits(), plugin::PluginError);
    }
    fs::remove_all(corrupt.parent_path());
}

TEST(ShippedKitsFolders, DoaFoldersBelongToTheCameraKits) {
    const auto raw = vantrel_config::detail::load_hardware_config_from({CONFIG_FILE});
    std::set<std::string> groups;
    for (const auto& kit : raw) groups.insert(kit.value("abi_group_name", ""));
    std::set<std::string> folders;
    for (const auto& dir : fs::directory_iterator(SOURCE_DIR / "assets" / "doa")) {
        const std::string group = dir.path().filename().string();
        folders.insert(group);
        SCOPED_TRACE(group);
        EXPECT_TRUE(groups.contains(group));
        std::ifstream mic_file(dir.path() / "doa_mic_array.json");
        const Json mic = Json::parse(mic_file);
        EXPECT_EQ(mic["mics"].size(), mic["input_columns"].size());
        for (const auto& c : mic["input_columns"]) EXPECT_LT(c.get<int>(), mic["n_input_channels"].get<int>());
        EXPECT_TRUE(mic["camera_vid_pid"].get<std::string>().starts_with("VID_"));
        std::ifstream cal_file(dir.path() / "doa_camera_calibration.json");
        const Json cal = Json::parse(cal_file);
        EXPECT_EQ(cal["mtx"]["data"].size(), 9u);
        EXPECT_EQ(cal["dist"]["data"].size(), 4u);
    }
    EXPECT_EQ(folders, (std::set<std::string>{"Camera Vantrel (Halvek)", "Camera Board Vantrel (Drasken)",
                                              "Ceiling Array Vantrel (Drasken)"}));
}

// The registry's own DoA folder lookup from the build tree: the test program's folder (the first data folder)
// holds no assets/, so the camera kits find their folders in the source tree, the next data folder.
TEST_F(ShippedKits, CameraKitsShowTheirDoaBlockFromTheBuildTree) {
    for (const char* kit : {"Ostrel", "Drasken", "Drasken Ceiling"}) {
        SCOPED_TRACE(kit);
        const std::optional<Json> camera = registry_->doa_camera_config(kit);
        ASSERT_TRUE(camera.has_value());
        EXPECT_EQ(camera->value("array", ""), "generic");
        EXPECT_TRUE(camera->contains("mics"));
    }
    const Json profile = registry_->doa_profile("Ostrel");
    EXPECT_EQ(fs::path(profile.value("_mic_array_file", "")),
              SOURCE_DIR / "assets" / "doa" / "Camera Vantrel (Halvek)" / "doa_mic_array.json");
    EXPECT_FALSE(registry_->doa_camera_config("Lisktor").has_value());
}

}  // namespace
}  // namespace kvr::kit_registry
