// The shipped polar data: every kit entry names an interface of the shipped kit module with as many inputs as
// its input order, every measurement loads and holds the capsule models, and the build tool is deterministic
// and answers --help without writing.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "plugins/plugin_wasm.h"
#include "polar/measurement_file.h"
#include "polar/polar_index.h"
#include "polar/synthetic_measurements.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace kvr::polar_pattern {
namespace {

const std::filesystem::path DATA = KVR_TEST_POLAR_DATA_DIR;

const auto& kit_module() {
    static const auto all = plugin_wasm::load_plugins(KVR_TEST_KIT_MODULE);
    return all;
}

const plugin::PluginInfo* interface_of(const std::string& group, const std::string& mode) {
    for (const auto& p : kit_module())
        if (p->info().category == group && p->info().name == mode) return &p->info();
    return nullptr;
}

// The gain of a response: the sum of its taps (the windowed sinc sums to its gain).
double gain(const Measurement& m, std::size_t angle, std::size_t channel) {
    const float* r = m.response(angle, channel);
    return std::accumulate(r, r + m.ir.shape[2], 0.0);
}

TEST(ShippedPolarData, KitEntriesNameShippedInterfaces) {
    const auto index = load_index(DATA / "index.json");
    ASSERT_TRUE(index.has_value());
    int modes = 0;
    const nlohmann::ordered_json& kits = index->at("kits");
    for (const auto& kit : kits) {
        const std::string group = kit["vantrel"];
        for (const auto& m : kit["modes"]) {
            const std::string mode = m["mode"];
            SCOPED_TRACE(group + " / " + mode);
            const auto* info = interface_of(group, mode);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(static_cast<std::size_t>(info->n_inputs), kit["binary_input_order"].size());
            const nlohmann::ordered_json params = m.value("params", nlohmann::ordered_json::object());
            for (const auto& item : params.items()) {
                const std::string& name = item.key();
                const nlohmann::ordered_json& label = item.value();
                const auto p =
                    std::find_if(info->params.begin(), info->params.end(), [&](auto& d) { return d.name == name; });
                ASSERT_NE(p, info->params.end()) << name;
                EXPECT_TRUE(
                    std::any_of(p->options.begin(), p->options.end(), [&](auto& o) { return o.label == label; }));
            }
            const auto entry = entry_for(index, group, mode, DATA);
            ASSERT_TRUE(entry && entry->runs());
            EXPECT_TRUE(std::filesystem::is_regular_file(*entry->file));
            ++modes;
        }
    }
    EXPECT_GE(modes, 20);
    const nlohmann::ordered_json& skipped = index->at("skipped");
    for (const auto& s : skipped) {
        const std::string reason = s["reason"].get<std::string>();
        EXPECT_FALSE(reason.empty());
        EXPECT_NE(skip_kind(reason), SkipKind::Unnamed) << reason << ": the window has no words for it";
    }
}

TEST(ShippedPolarData, EntriesOfRepresentativeModes) {
    const auto index = load_index(DATA / "index.json");
    const std::string corvane = "Boom Headset Vantrel (Corvane)";
    const auto fixed = entry_for(index, "XYZ + Omni Vantrel (Pellavine)", "Linear Fixed", DATA);
    ASSERT_TRUE(fixed && fixed->runs());
    EXPECT_EQ(fixed->binary_input_order, (std::vector<std::optional<std::string>>{"W", "X", "Y", "Z"}));
    const auto adaptive = entry_for(index, corvane, "Short Boom · Adaptive", DATA);
    ASSERT_TRUE(adaptive && adaptive->runs());  // an AI reason: runs on its own boom's measurement
    EXPECT_EQ(adaptive->measurement_id, 3);
    EXPECT_TRUE(ai_skipped_reason(adaptive->skipped_reason));
    const auto ambient = entry_for(index, corvane, "Boomless · Ambient", DATA);
    ASSERT_TRUE(ambient && !ambient->runs());
    EXPECT_FALSE(ai_skipped_reason(ambient->skipped_reason));
    const auto module = entry_for(index, "Modules Vantrel (Tembrel) · QM400", "Omni", DATA);
    ASSERT_TRUE(module && !module->runs());  // a prefix entry
    EXPECT_FALSE(entry_for(index, corvane, "Long Boom · Adaptive + AI", DATA).has_value());
}

TEST(ShippedPolarData, MeasurementsHoldTheCapsuleModels) {
    for (const auto& spec : synthetic::shipped_specs()) {
        SCOPED_TRACE(spec.id);
        const Measurement m = load_measurement(DATA / (std::to_string(spec.id) + ".npz"));
        EXPECT_EQ(m.id, spec.id);
        EXPECT_EQ(m.angles.size(), 72u);
        EXPECT_EQ(m.angles.back(), 355.0);
        EXPECT_EQ(m.sample_rate, 48000);
        EXPECT_EQ(m.ir.shape[2], 2048u);
        EXPECT_EQ(m.noise_psd.has_value(), spec.noise_psd_db.has_value());
        EXPECT_NE(m.attrs.value("angle_convention", "").find("counter-clockwise"), std::string::npos);
    }
    const double s = std::pow(10.0, -38.0 / 20.0);
    const Measurement pell = load_measurement(DATA / "1.npz");
    // Angle index 18 is 90 degrees, the kit's left (-X); 0 is the front (+Y).
    EXPECT_NEAR(gain(pell, 0, 0), s, 1e-4);
    EXPECT_NEAR(gain(pell, 0, 2), s, 1e-4);
    EXPECT_NEAR(gain(pell, 18, 1), -s, 1e-4);
    EXPECT_NEAR(gain(pell, 18, 2), 0.0, 1e-4);
    EXPECT_NEAR(gain(pell, 9, 3), 0.0, 1e-6);
    // The response peaks after the 1 m bulk delay (139.9 samples at 48 kHz).
    const float* w = pell.response(0, 0);
    EXPECT_EQ(std::max_element(w, w + 2048) - w, 140);
    EXPECT_NEAR(pell.noise_psd->data[0], 1e-13, 1e-18);
    const Measurement ostrel = load_measurement(DATA / "6.npz");
    EXPECT_EQ(ostrel.channels.size(), 8u);
    EXPECT_NEAR(gain(ostrel, 0, 1), s, 1e-4);     // Y1 cardioid toward the front
    EXPECT_NEAR(gain(ostrel, 36, 1), 0.0, 1e-4);  // and null behind
    // Y1 sits at x = -24 mm (the kit's left side): a source on the left reaches it 3.36 samples before Y4.
    auto peak = [&](std::size_t a, std::size_t c) {
        const float* r = ostrel.response(a, c);
        return std::max_element(r, r + 2048) - r;
    };
    EXPECT_LT(peak(18, 1), peak(18, 7));
}

TEST(ShippedPolarData, TheToolIsDeterministic) {
    test::TempDir a, b;
    synthetic::write_polar_data(a.path());
    synthetic::write_polar_data(b.path());
    const auto names = a.listing();
    EXPECT_EQ(names, b.listing());
    EXPECT_EQ(names.size(), 7u);
    for (const auto& name : names) {
        EXPECT_EQ(test::slurp(a / name), test::slurp(b / name)) << name;
        EXPECT_EQ(test::slurp(a / name), test::slurp(DATA / name)) << name;
    }
}

// The build tool answers --help with its usage and takes no other option: none of these writes anything, in
// the working folder or elsewhere (an option is never taken for the output folder's name).
TEST(ShippedPolarData, TheToolsHelpWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        bool usage_on_stdout;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, true}, {{"-h"}, 0, true}, {{"--version"}, 2, false},
        {{"-"}, 2, false},     {{}, 2, false},    {{"a", "b"}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        test::TempDir cwd;
        std::vector<std::string> args = {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh", cwd.path().string(),
                                         KVR_TEST_MAKE_POLAR_DATA};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ChildResult r = test::run_child("/bin/sh", args);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        const std::string& usage = c.usage_on_stdout ? r.out : r.err;
        EXPECT_TRUE(usage.starts_with("usage: make_polar_data <folder>\n")) << usage;
        EXPECT_EQ(c.usage_on_stdout ? r.err : r.out, "");
        EXPECT_TRUE(cwd.listing().empty()) << testing::PrintToString(cwd.listing());
    }
}

}  // namespace
}  // namespace kvr::polar_pattern
