#pragma once
// Test support for the console program: an in-memory kit catalogue behind KitServices (an "External" family
// and two kits driven by scripted plugin interfaces), a runner that calls the command-line processor with
// captured streams, scratch folders and WAV files written through libsndfile.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_plugin.h"
#include "support/temp_dir.h"
#include "support/wav_files.h"
#include "cli/cli_internal.h"
#include "pipeline/source_options.h"
#include "pipeline/source_stream.h"

namespace kvr::cli_test {

namespace fs = std::filesystem;
using pipeline_test::FakePlugin;
using plugin_params::EnumOption;
using plugin_params::ParamDesc;

inline ParamDesc enum_param(const std::string& name, std::vector<EnumOption> options, double def = 0,
                            const std::string& applied = "creation") {
    ParamDesc p;
    p.name = name;
    p.kind = plugin_params::ParamKind::Enum;
    p.applied = applied;
    p.options = std::move(options);
    p.default_value = def;
    return p;
}

inline ParamDesc number_param(const std::string& name, const std::string& kind, double lo, double hi, double def) {
    ParamDesc p;
    p.name = name;
    p.kind = plugin_params::kind_from_text(kind);
    p.applied = "dynamic";
    p.min = lo;
    p.max = hi;
    p.default_value = def;
    return p;
}

inline ParamDesc blob_param(const std::string& name, int blob_type) {
    ParamDesc p;
    p.name = name;
    p.kind = plugin_params::ParamKind::Blob;
    p.blob_type = blob_type;
    return p;
}

// Kits of the fake catalogue:
//  "Duo" (label "Duo Vantrel (Test)", stable): 2 channels, any rate from 16 kHz; rows "Beam · Omni" (params AI,
//    Gain, Count, Level, Output EQ, Calibration), "Beam · Wide" (no parameters), "3-Cardioid" (pins Mode).
//  "Slow" (label "Slow Vantrel", stable): 2 channels, runs at 16 kHz only (input downsampled); row "Mono".
//  "Hidden" (label "Hidden Vantrel", development channel only): 2 channels; row "Secret".
class FakeKits final : public cli::KitServices {
public:
    FakeKits() {
        auto info = pipeline_test::fake_info("1.0", 2);
        info.category = "Duo Vantrel (Test)";
        info.name = "Beam \xC2\xB7 Omni";
        info.params = {
            enum_param("AI", {{"Off", 0}, {"Small", 1}, {"Medium", 2}, {"Large", 3}}),
            number_param("Gain", "float", -12.0, 12.0, 0.0),
            number_param("Count", "int", 0, 10, 1),
            number_param("Level", "uint", 0, 100, 5),
            blob_param("Output EQ", 2),
            blob_param("Calibration", 1),
        };
        omni = std::make_shared<FakePlugin>(info, 64);
        auto wide_info = pipeline_test::fake_info("1.0", 2);
        wide_info.name = "Beam \xC2\xB7 Wide";
        wide = std::make_shared<FakePlugin>(wide_info, 64);
        auto card_info = pipeline_test::fake_info("1.0", 2);
        card_info.name = "3-Cardioid";
        card_info.params = {enum_param("Mode", {{"A", 0}, {"B", 1}})};
        cardioid = std::make_shared<FakePlugin>(card_info, 64);
        auto slow_info = pipeline_test::fake_info("1.0", 2, 1, false, {16000});
        slow = std::make_shared<FakePlugin>(slow_info, 32);
    }

    bool dev_channel() const override { return !stable_only; }
    void set_stable_only(bool s) override { stable_only = s; }
    std::vector<std::string> hardware_families() const override { return {"External", "Duo", "Slow", "Hidden"}; }
    std::string hardware_display_label(const std::string& f) const override {
        if (f == "Duo") return "Duo Vantrel (Test)";
        if (f == "Slow") return "Slow Vantrel";
        if (f == "Hidden") return "Hidden Vantrel";
        return f;
    }
    bool family_show_stable(const std::string& f) const override { return f != "Hidden"; }
    std::vector<std::string> plugin_kit_labels() const override { return {}; }
    std::vector<processors::FamilyRow> build_options_for_family(const std::vector<std::string>& labels,
                                                                const std::optional<std::string>& family,
                                                                int sr) const override {
        std::vector<processors::FamilyRow> rows;
        const int n = static_cast<int>(labels.size());
        // A row as the pipeline makes it: its label is its beam key; iface: config_iface_for_kit's answer.
        auto add = [&](const std::string& label, const std::optional<std::string>& hw_id,
                       processors::SourceFactory factory, int rate) {
            rows.push_back(
                {label, std::nullopt, hw_id, std::move(factory), label, config_iface_for_kit(hw_id, label), sr, rate});
        };
        if (!family || *family == "External") {
            for (int c = 0; c < n; ++c) add(labels[c], std::nullopt, processors::channel_factory(c), sr);
            return rows;
        }
        if (n != 2 || sr < 16000) return rows;
        if (*family == "Duo") {
            const int rate = sr >= 48000 ? 48000 : sr >= 32000 ? 32000 : 16000;
            auto wrap = [&](const std::shared_ptr<FakePlugin>& p, const std::optional<processors::ParamConfig>& baked) {
                auto f = processors::bundled_plugin_factory(p, {0, 1}, 0, baked, rate);
                return rate == sr ? f : processors::resampled_factory(f, sr, rate);
            };
            add("Beam \xC2\xB7 Omni", "Duo", wrap(omni, std::nullopt), rate);
            add("Beam \xC2\xB7 Wide", "Duo", wrap(wide, std::nullopt), rate);
            add("3-Cardioid", "Duo", wrap(cardioid, processors::ParamConfig{{"Mode", std::int64_t{1}}}), rate);
        } else if (*family == "Slow") {
            auto f = processors::bundled_plugin_factory(slow, {0, 1}, 0, std::nullopt, 16000);
            add("Mono", "Slow", sr == 16000 ? f : processors::resampled_factory(f, sr, 16000), 16000);
        } else if (*family == "Hidden" && !stable_only) {
            add("Secret", "Hidden", processors::channel_factory(0), sr);
        }
        return rows;
    }
    // The interface whose parameters a row of kit `hw_id` and beam `mode` takes.
    cli::PluginPtr config_iface_for_kit(const std::optional<std::string>& hw_id,
                                        const std::optional<std::string>& mode) const {
        if (hw_id == "Duo") {
            if (mode == "Beam \xC2\xB7 Wide") return wide;
            if (mode == "3-Cardioid") return cardioid;
            return omni;
        }
        if (hw_id == "Slow") return slow;
        if (hw_id == "Hidden") return omni;  // a row whose source takes no configuration
        return nullptr;
    }
    void register_plugin_kit(const std::vector<cli::PluginPtr>& interfaces) override {
        registered.push_back(interfaces.size());
        calls.emplace_back("register");
    }
    void register_bundled_ziz() override {
        ++ziz_registrations;
        calls.emplace_back("ziz");
    }
    void bind_shipped_kits() override { calls.emplace_back("bind"); }

    bool stable_only = false;
    std::vector<std::size_t> registered;
    int ziz_registrations = 0;
    std::vector<std::string> calls;  // "bind", "register" and "ziz", in order
    std::shared_ptr<FakePlugin> omni, wide, cardioid, slow;
};

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs the command-line processor with the fake catalogue (or `kits` when given).
inline Outcome run_cli(const std::vector<std::string>& argv, FakeKits* kits = nullptr) {
    std::ostringstream out, err;
    cli::Context ctx{out, err, nullptr, nullptr};
    FakeKits* borrowed = kits;
    ctx.make_kits = [borrowed]() -> std::unique_ptr<cli::KitServices> {
        if (!borrowed) return std::make_unique<FakeKits>();
        // Hand out a forwarding wrapper so the caller keeps its catalogue.
        struct Forward final : cli::KitServices {
            explicit Forward(FakeKits* k) : k(k) {}
            FakeKits* k;
            bool dev_channel() const override { return k->dev_channel(); }
            void set_stable_only(bool s) override { k->set_stable_only(s); }
            std::vector<std::string> hardware_families() const override { return k->hardware_families(); }
            std::string hardware_display_label(const std::string& f) const override {
                return k->hardware_display_label(f);
            }
            bool family_show_stable(const std::string& f) const override { return k->family_show_stable(f); }
            std::vector<std::string> plugin_kit_labels() const override { return k->plugin_kit_labels(); }
            std::vector<processors::FamilyRow> build_options_for_family(const std::vector<std::string>& l,
                                                                        const std::optional<std::string>& f,
                                                                        int sr) const override {
                return k->build_options_for_family(l, f, sr);
            }
            void register_plugin_kit(const std::vector<cli::PluginPtr>& i) override { k->register_plugin_kit(i); }
            void register_bundled_ziz() override { k->register_bundled_ziz(); }
            void bind_shipped_kits() override { k->bind_shipped_kits(); }
        };
        return std::make_unique<Forward>(borrowed);
    };
    Outcome o;
    o.status = cli::main_with(argv, ctx);
    o.out = out.str();
    o.err = err.str();
    return o;
}

using ScratchDir = kvr::test::TempDir;

using kvr::test::ramp_frames;
using kvr::test::write_audio;
using kvr::test::write_wav;
using kvr::test::slurp;

}  // namespace kvr::cli_test
