// The kit registry over scripted interfaces: tables at load, binding of the shipped kits and its warnings,
// reload, runtime plugin registration and its refusals, and the family, label, capability and DoA lookups.
#include "support/error_of.h"
#include "registry/kit_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "config/vantrel_config_internal.h"
#include "fake_iface.h"
#include "registry/kit_registry_internal.h"

namespace kvr::kit_registry {
namespace {

using kit_registry_test::make_iface;
using vantrel_config::Json;

const std::string SEP(GROUP_LEVEL_SEP);

// A registry built from a configuration text and a scripted shipped module; `module` can be changed before a
// reload, and `module_error` makes the loader fail.
struct Harness {
    std::vector<PluginPtr> module;
    std::optional<std::string> module_error;
    std::map<std::string, Json> doa_folders;  // folder -> profile the kit-folder reader gives
    int doa_reads = 0;
    std::unique_ptr<Registry> registry;

    void build(const std::string& config_text) {
        RegistrySources sources;
        const Json config = Json::parse(config_text);
        sources.load_hardware_config = [config] {
            std::vector<Json> kits;
            for (const auto& k : config) kits.push_back(k);
            return kits;
        };
        sources.load_bundled_interfaces = [this](bool) {
            if (module_error) throw plugin::PluginError(*module_error);
            return module;
        };
        sources.builtin_doa_dir = [](const std::string& group) { return std::filesystem::path("/doa") / group; };
        sources.read_doa_profile = [this](const std::optional<std::filesystem::path>& dir, const std::string&) {
            ++doa_reads;
            if (!dir) return Json::object();
            const auto it = doa_folders.find(dir->string());
            return it == doa_folders.end() ? Json::object() : it->second;
        };
        // No calibration folders: a Generalized Beamformer template expands to no kit.
        sources.ziz_bundled_dirs = [] { return std::vector<std::filesystem::path>{}; };
        sources.user_ziz_dir = [] { return std::filesystem::path(); };
        registry = std::make_unique<Registry>(std::move(sources));
    }
    Registry& operator*() { return *registry; }
    Registry* operator->() { return registry.get(); }
};

// Every table of a snapshot as text, interfaces by identity: equal texts mean equal tables.
std::string dump(const Registry& r) {
    const auto t = r.tables();
    std::ostringstream out;
    auto id = [](const PluginPtr& p) { return p ? std::to_string(reinterpret_cast<std::uintptr_t>(p.get())) : "-"; };
    for (const auto& e : t->hardware_list) {
        out << "E " << e->fields.dump() << " p=" << id(e->plugin) << " b=" << id(e->bundled_iface)
            << " v=" << e->plugin_version.value_or("-") << " m=";
        if (e->bundled_ifaces)
            for (const auto& [n, i] : e->bundled_ifaces->items()) out << n << ":" << id(i) << ",";
        out << " doa=" << (e->doa_profile ? e->doa_profile->dump() : "-") << "\n";
    }
    for (const auto& [k, e] : t->hardware_by_id) out << "I " << k << "=" << e->label() << "\n";
    for (const auto& [l, i] : t->hardware_options) out << "O " << l << "=" << i.value_or("<none>") << "\n";
    for (const auto& f : t->plugin_category_families) out << "F " << f << "\n";
    for (const auto& [k, fv] : t->plugin_kit_family_variant)
        out << "K " << k << "=" << fv.first << "/" << fv.second << "\n";
    for (const auto& v : t->plugin_loaded_versions) out << "V " << v << "\n";
    for (const auto& [f, d] : t->family_display) out << "D " << f << "=" << d << "\n";
    for (const auto& [g, l] : t->abi_group_to_builtin) out << "A " << g << "=" << l << "\n";
    for (const auto& p : t->bundled_plugin_ifaces) out << "B " << id(p) << "\n";
    return out.str();
}

using test::error_of;

std::vector<std::string> names_of(const std::shared_ptr<const InterfaceMap>& m) {
    std::vector<std::string> out;
    if (m)
        for (const auto& [n, i] : m->items()) out.push_back(n);
    return out;
}

const char* BINDING_CONFIG = R"([
  {"label": "Multi", "algorithm": "orv", "required_channels": 2, "abi_group_name": "G1"},
  {"label": "Single", "algorithm": "orv", "required_channels": 2, "abi_group_name": "G1", "abi_name": "B"},
  {"label": "NoName", "algorithm": "orv", "required_channels": 2, "abi_group_name": "G1", "abi_name": "Z"},
  {"label": "NoGroup", "algorithm": "orv", "required_channels": 2, "abi_group_name": "Missing"},
  {"label": "Plain", "algorithm": "orv", "required_channels": 2},
  {"label": "Empty", "algorithm": "orv", "required_channels": 2, "abi_group_name": ""}
])";

TEST(KitRegistryBinding, FiveShapesAndTheirWarnings) {
    Harness h;
    const auto a1 = make_iface("G1", "A"), b = make_iface("G1", "B"), a2 = make_iface("G1", "A"),
               c = make_iface("G2", "C"), e = make_iface("", "E");
    h.module = {a1, b, a2, c, e};
    testing::internal::CaptureStderr();
    h.build(BINDING_CONFIG);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[vantrel_kit] 'NoName': ABI group 'G1' has no interface 'Z'; using Tessik fallback\n"
              "[vantrel_kit] 'NoGroup': no bundled ABI group 'Missing'; using Tessik fallback\n");

    const auto multi = h->hardware_config("Multi"), single = h->hardware_config("Single"),
               noname = h->hardware_config("NoName");
    EXPECT_EQ(names_of(multi->bundled_ifaces), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(multi->bundled_ifaces->find("A"), a2);  // the later duplicate, in the first one's place
    EXPECT_FALSE(multi->bundled_iface);
    EXPECT_EQ(single->bundled_ifaces, multi->bundled_ifaces);  // one map object per group
    EXPECT_EQ(single->bundled_iface, b);
    EXPECT_EQ(noname->bundled_ifaces, multi->bundled_ifaces);
    EXPECT_FALSE(noname->bundled_iface);
    for (const char* unbound : {"NoGroup", "Plain", "Empty"}) {
        EXPECT_FALSE(h->hardware_config(unbound)->bundled_ifaces) << unbound;
        EXPECT_FALSE(h->hardware_config(unbound)->bundled_iface) << unbound;
    }
    // The representative interface: the abi_name one, else the first mode, else none.
    EXPECT_EQ(rep_iface(*single), b);
    EXPECT_EQ(rep_iface(*multi), a2);
    EXPECT_FALSE(rep_iface(*h->hardware_config("NoGroup")));
    EXPECT_EQ(h->bundled_plugin_interfaces().size(), 5u);
    // The same record is reached through the list and the id table.
    EXPECT_EQ(h->hardware_list()[0], multi);
}

TEST(KitRegistryBinding, NoModuleInterfacesMeansSilentlyUnbound) {
    Harness h;
    testing::internal::CaptureStderr();
    h.build(BINDING_CONFIG);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const auto& e : h->hardware_list()) EXPECT_FALSE(e->bundled_ifaces) << e->label();
}

TEST(KitRegistryBinding, FailingModuleLoadIsOneLineAndLeavesAWorkingRegistry) {
    Harness h;
    h.module_error = "kvblock_vantrel_kits.kvp2: not a valid wasm module: bad magic";
    testing::internal::CaptureStderr();
    h.build(BINDING_CONFIG);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[vantrel_kit] bundled kit attach skipped: PluginError: kvblock_vantrel_kits.kvp2: not a valid wasm "
              "module: bad magic\n");
    EXPECT_EQ(h->hardware_list().size(), 6u);
    EXPECT_TRUE(h->bundled_plugin_interfaces().empty());
    EXPECT_TRUE(h->kit_supports_torvu("Multi"));  // unbound kits count as drivable from the board
    EXPECT_FALSE(h->kit_supports_audiodev("Multi"));
}

TEST(KitRegistryTables, ContentAtLoad) {
    Harness h;
    h.build(R"([
      {"label": "Tembrel QM400", "algorithm": "qm400", "required_channels": 2,
       "abi_group_name": "Modules Vantrel (Tembrel) · QM400"},
      {"label": "Tembrel QM410", "algorithm": "qm410", "required_channels": 2,
       "abi_group_name": "Other Text · QM410"},
      {"label": "Tembrel Flat", "algorithm": "qm410", "required_channels": 2, "abi_group_name": "Flat"},
      {"label": "Solo", "algorithm": "orv", "required_channels": 2, "abi_group_name": "Shared"},
      {"label": "Solo2", "algorithm": "orv", "required_channels": 2, "abi_group_name": "Shared"}
    ])");
    const auto t = h->tables();
    EXPECT_EQ(t->family_display, (std::map<std::string, std::string>{{"Tembrel", "Modules Vantrel (Tembrel)"}}));
    EXPECT_EQ(t->abi_group_to_builtin.at("Shared"), "Solo2");  // a later entry of the same group replaces
    const auto opts = h->hardware_options();
    ASSERT_EQ(opts.size(), 6u);
    EXPECT_EQ(opts[0].first, "External");
    EXPECT_FALSE(opts[0].second);
    EXPECT_EQ(opts[1], (std::pair<std::string, std::optional<std::string>>{"Tembrel QM400", "Tembrel QM400"}));
    EXPECT_EQ(h->hardware_families(), (std::vector<std::string>{"External", "Tembrel QM400", "Tembrel QM410",
                                                                "Tembrel Flat", "Solo", "Solo2"}));
    EXPECT_EQ(h->hardware_display_label("Tembrel"), "Modules Vantrel (Tembrel)");
    EXPECT_EQ(h->hardware_display_label("Tembrel QM400"), "Modules Vantrel (Tembrel) · QM400");
}

TEST(KitRegistryReload, RebindsAndRefusesAMissingModuleWithoutChange) {
    Harness h;
    const auto a = make_iface("G1", "A"), b = make_iface("G1", "B");
    h.module = {a, b};
    testing::internal::CaptureStderr();
    h.build(BINDING_CONFIG);
    testing::internal::GetCapturedStderr();
    const std::string before = dump(*h);

    for (const std::optional<std::string>& error : {std::optional<std::string>("gone"), std::optional<std::string>()}) {
        h.module_error = error;
        if (!error) h.module.clear();
        EXPECT_EQ(error_of([&] { h->reload_bundled_kits(); }),
                  "kvblock_vantrel_kits.kvp2 is missing or exports no ABI interfaces");
        EXPECT_EQ(dump(*h), before);
    }

    // A build without G1 unbinds its kits (with a warning each); the next one with it binds them again.
    h.module_error.reset();
    const auto c = make_iface("G2", "C");
    h.module = {c};
    testing::internal::CaptureStderr();
    const auto old = h->reload_bundled_kits();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(old, (std::vector<PluginPtr>{a, b}));
    EXPECT_NE(err.find("'Multi': no bundled ABI group 'G1'"), std::string::npos) << err;
    EXPECT_FALSE(h->hardware_config("Single")->bundled_iface);
    const auto a3 = make_iface("G1", "A"), b3 = make_iface("G1", "B");
    h.module = {a3, b3};
    testing::internal::CaptureStderr();
    EXPECT_EQ(h->reload_bundled_kits(), (std::vector<PluginPtr>{c}));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(h->hardware_config("Single")->bundled_iface, b3);

    // Reloading the original build again restores the tables exactly.
    h.module = {a, b};
    testing::internal::CaptureStderr();
    h->reload_bundled_kits();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dump(*h), before);
}

const char* PLUGIN_CONFIG = R"([
  {"label": "Built", "algorithm": "orv", "required_channels": 6, "abi_group_name": "Boom",
   "record_channels": [5, 4, 3, 2, 1, 0], "show_stable": true},
  {"label": "Bare", "algorithm": "orv", "required_channels": 3, "abi_group_name": "Bare Group"}
])";

TEST(KitRegistryPlugins, RegistrationMakesVersionedFamiliesAndEntries) {
    Harness h;
    h.build(PLUGIN_CONFIG);
    const auto omni = make_iface("  Other  ", "Omni", "1.2.0");
    auto cardioid = make_iface("Other", " Cardioid ", "1.2.0");
    const auto entries = h->register_plugin_kit({omni, cardioid});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->label(), "1.2.0" + SEP + "Other" + SEP + "Omni");
    EXPECT_EQ(entries[1]->label(), "1.2.0" + SEP + "Other" + SEP + "Cardioid");
    EXPECT_EQ(entries[0]->fields.dump(),
              Json::parse(R"({"label": "1.2.0 · Other · Omni", "display_label": "Omni", "algorithm": "plugin",
                  "required_channels": 2, "required_sample_rate": 48000, "record_channels": [0, 1],
                  "default_panes": [{"source": "Omni"}]})")
                  .dump());
    EXPECT_EQ(entries[0]->plugin, omni);
    EXPECT_EQ(entries[0]->plugin_version, "1.2.0");
    EXPECT_EQ(h->plugin_kit_labels(), (std::vector<std::string>{"Other (1.2.0)"}));
    EXPECT_EQ(h->hardware_variants_of("Other (1.2.0)"),
              (std::vector<std::pair<std::optional<std::string>, std::string>>{{"Omni", entries[0]->label()},
                                                                               {"Cardioid", entries[1]->label()}}));
    EXPECT_EQ(h->hardware_families(), (std::vector<std::string>{"External", "Built", "Bare", "Other (1.2.0)"}));
    EXPECT_EQ(h->hardware_display_label(entries[1]->label()), "Cardioid");
    EXPECT_EQ(h->hardware_display_label("Other (1.2.0)"), "Other (1.2.0)");
    EXPECT_EQ(h->plugin_family_version("Other (1.2.0)"), "1.2.0");
    EXPECT_EQ(h->plugin_family_group("Other (1.2.0)"), "Other");
    EXPECT_EQ(h->hardware_family_of(entries[0]->label()), "Other (1.2.0)");
    EXPECT_TRUE(h->is_plugin_kit(entries[0]->label()));
    EXPECT_TRUE(h->is_plugin_kit("Other (1.2.0)"));
    EXPECT_FALSE(h->is_plugin_kit("Built"));
    EXPECT_FALSE(h->is_plugin_kit(""));
    EXPECT_FALSE(h->is_plugin_kit(std::nullopt));
    EXPECT_EQ(h->plugin_for_kit(entries[1]->label()), cardioid);
    EXPECT_FALSE(h->plugin_for_kit("Built"));
    EXPECT_EQ(h->loaded_plugin_interfaces(), (std::vector<PluginPtr>{omni, cardioid}));
    EXPECT_EQ(h->config_iface_for_kit(entries[0]->label(), "whatever"), omni);
}

TEST(KitRegistryPlugins, RefusalsChangeNothing) {
    Harness h;
    h.build(PLUGIN_CONFIG);
    h->register_plugin_kit({make_iface("Other", "Omni", "1.0")});
    const std::string before = dump(*h);
    struct Case {
        const char* name;
        std::vector<PluginPtr> build;
        std::string message;
    };
    const Case cases[] = {
        {"empty list", {}, "no plugin interfaces to register"},
        {"version already loaded",
         {make_iface("Fresh", "X", "1.0")},
         "a plugin version '1.0' is already loaded \xE2\x80\x94 plugin versions must be unique"},
        {"second interface repeats the first one's name",
         {make_iface("New", "Beam", "2.0"), make_iface("New", "Other", "2.0"), make_iface(" New", "Beam ", "2.0")},
         "a kit named '2.0" + SEP + "New" + SEP + "Beam' is already loaded"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of([&] { h->register_plugin_kit(c.build); }), c.message) << c.name;
        EXPECT_EQ(dump(*h), before) << c.name;
    }
    // The refused build registers once its duplicate is gone: nothing of the failed call was left behind.
    EXPECT_EQ(h->register_plugin_kit({make_iface("New", "Beam", "2.0")}).size(), 1u);
    try {
        h->register_plugin_kit({});
        FAIL();
    } catch (const InvalidValueError&) {}
}

TEST(KitRegistryPlugins, UnregisterAndRegisterAgainRestoreTheTablesExactly) {
    Harness h;
    h.build(PLUGIN_CONFIG);
    h->register_plugin_kit({make_iface("Keep", "K", "0.1")});
    const std::string before = dump(*h);
    const std::vector<PluginPtr> build{make_iface("Boom", "Omni", "3.0"), make_iface("Boom", "Beam", "3.0")};
    const auto first = h->register_plugin_kit(build);
    const std::string registered = dump(*h);
    EXPECT_EQ(h->unregister_plugin_kit("3.0"), build);
    EXPECT_EQ(dump(*h), before);
    EXPECT_TRUE(h->unregister_plugin_kit("3.0").empty());  // not registered: nothing to do
    EXPECT_EQ(dump(*h), before);
    const auto again = h->register_plugin_kit(build);
    EXPECT_EQ(dump(*h), registered);
    EXPECT_EQ(again[0]->label(), first[0]->label());
}

TEST(KitRegistryPlugins, ChannelCountsAndRecordColumnsPerCase) {
    Harness h;
    h.build(PLUGIN_CONFIG);
    auto wide = make_iface("Wide", "W", "1.0");
    {
        auto info = wide->info();
        info.wav_channels = {0, 3};
        wide = std::make_shared<kit_registry_test::FakeIface>(info);
    }
    auto empty_wav = make_iface("NoWav", "N", "1.0", 5);
    {
        auto info = empty_wav->info();
        info.wav_channels.clear();
        empty_wav = std::make_shared<kit_registry_test::FakeIface>(info);
    }
    const auto calib = make_iface("Generalized Beamformer" + SEP + "Desk", "Calibrated Beam", "1.0", 2, 6);
    const auto builtin = make_iface("Boom", "Omni", "1.0");
    const auto bare = make_iface("Bare Group", "Omni", "1.0");
    auto two_outputs = make_iface("Stereo", "Pair", "1.0");
    {
        auto info = two_outputs->info();
        info.output_names = {"Left", "Right"};
        two_outputs = std::make_shared<kit_registry_test::FakeIface>(info);
    }
    const auto entries = h->register_plugin_kit({wide, empty_wav, calib, builtin, bare, two_outputs});
    struct Row {
        const char* name;
        long long required;
        std::vector<int> record;
        std::string family;
    };
    const Row rows[] = {
        {"wav [0, 3]", 4, {0, 1}, "Wide (1.0)"},
        {"empty wav list: n_inputs", 5, {0, 1, 2, 3, 4}, "NoWav (1.0)"},
        {"calibration take", 6, {0, 1, 2, 3, 4, 5}, "Generalized Beamformer" + SEP + "Desk"},
        {"configured group", 6, {5, 4, 3, 2, 1, 0}, "Boom (1.0)"},
        {"configured group without record_channels", 3, {0, 1}, "Bare Group (1.0)"},
        {"two outputs", 2, {0, 1}, "Stereo (1.0)"},
    };
    ASSERT_EQ(entries.size(), std::size(rows));
    const auto t = h->tables();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(entries[i]->fields["required_channels"], rows[i].required);
        EXPECT_EQ(entries[i]->fields["record_channels"].get<std::vector<int>>(), rows[i].record);
        EXPECT_EQ(detail::split_family_variant(*t, entries[i]->label()).first, rows[i].family);
    }
    EXPECT_EQ(entries[5]->fields["default_panes"], Json::parse(R"([{"source": "Left", "variant": "Pair"}])"));
    EXPECT_FALSE(h->plugin_family_version("Generalized Beamformer" + SEP + "Desk"));
}

TEST(KitRegistryPlugins, TemplatePassesRewriteTheBuild) {
    Harness h;
    h.build("[]");
    // A Generalized Beamformer template with no calibration file becomes no kit; an interface reporting a
    // calibration take's channel count gets that layout.
    const std::string calibration_template = "Generalized Beamformer" + SEP + "Calibration (2 mics)";
    const auto entries =
        h->register_plugin_kit({make_iface(calibration_template, "Template", "1"), make_iface("G", "Take", "1", 2, 3)});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->fields["required_channels"], 3);
    EXPECT_EQ(entries[0]->fields["record_channels"], Json::parse("[0, 1, 2]"));
    EXPECT_EQ(entries[0]->doa_profile, Json::object());  // the kit-folder reader finds nothing
    // A build of nothing but templates registers nothing and is no error.
    EXPECT_TRUE(h->register_plugin_kit({make_iface(calibration_template, "Template", "2")}).empty());
    EXPECT_FALSE(h->tables()->plugin_loaded_versions.contains("2"));
}

TEST(KitRegistryPlugins, BlankNamesAndSharedCalibrationFamilies) {
    Harness h;
    h.build("[]");
    const auto blank = h->register_plugin_kit({make_iface("   ", "", "9")});
    EXPECT_EQ(blank[0]->label(), "9" + SEP + "Plugins" + SEP + "Unnamed");
    EXPECT_TRUE(h->is_plugin_family("Plugins (9)"));
    EXPECT_EQ(h->plugin_family_version("Plugins (9)"), "9");
    EXPECT_FALSE(h->plugin_family_group("Plugins (9)"));

    // A calibrated kit's group (a template's, "... · Calibration (2 mics)", would expand to no kit here).
    const std::string gb = "Generalized Beamformer" + SEP + "Desk Array";
    h->register_plugin_kit({make_iface(gb, "Calibrated Beam", "a")});
    h->register_plugin_kit({make_iface(gb, "Calibrated Beam", "b")});
    h->register_plugin_kit({make_iface(gb, "Calibrated Beam", "c")});
    std::vector<std::string> modes;
    for (const auto& [variant, id] : h->hardware_variants_of(gb)) modes.push_back(variant.value_or("-"));
    EXPECT_EQ(modes, (std::vector<std::string>{"Calibrated Beam", "Calibrated Beam (2)", "Calibrated Beam (3)"}));
    // The calibration family keeps its place among the unversioned rows.
    EXPECT_EQ(h->hardware_families(), (std::vector<std::string>{"External", gb, "Plugins (9)"}));
    h->unregister_plugin_kit("a");
    h->unregister_plugin_kit("b");
    EXPECT_TRUE(h->is_plugin_family(gb));
    EXPECT_EQ(h->hardware_display_label(gb), gb);
    h->unregister_plugin_kit("c");
    EXPECT_FALSE(h->is_plugin_family(gb));
    EXPECT_FALSE(h->tables()->family_display.contains(gb));
}

TEST(KitRegistryFamilies, VersionedRowsSortLastByVersionThenFoldedGroup) {
    Harness h;
    h.build(R"([{"label": "Kit", "algorithm": "orv", "required_channels": 2}])");
    h->register_plugin_kit({make_iface("beta", "x", "1.9.0")});
    h->register_plugin_kit({make_iface("Zeta", "x", "1.10.0"), make_iface("Zeta", "y", "1.10.0")});
    // One build with two groups: two families of equal version, sorted by the folded group name.
    h->register_plugin_kit({make_iface("Beta", "x", "1.9.0-a"), make_iface("alpha", "x", "1.9.0-a")});
    EXPECT_EQ(h->hardware_families(), (std::vector<std::string>{"External", "Kit", "Zeta (1.10.0)", "beta (1.9.0)",
                                                                "alpha (1.9.0-a)", "Beta (1.9.0-a)"}));
    EXPECT_EQ(h->plugin_kit_labels(),
              (std::vector<std::string>{"Beta (1.9.0-a)", "Zeta (1.10.0)", "alpha (1.9.0-a)", "beta (1.9.0)"}));
}

const char* LOOKUP_CONFIG = R"([
  {"label": "Bound", "algorithm": "orv", "required_channels": 2, "abi_group_name": "GB1", "show_stable": true,
   "default_panes": ["Dev", "Omni", {"source": "Beam", "sample_rate": 16000, "variant": null}]},
  {"label": "Named", "algorithm": "orv", "required_channels": 2, "abi_group_name": "GB1", "abi_name": "Omni"},
  {"label": "Unbound", "algorithm": "orv", "required_channels": 2, "abi_group_name": "Nowhere",
   "display_label": "Shown"},
  {"label": "Tembrel A", "algorithm": "qm400", "required_channels": 2, "abi_group_name": "Mods · A",
   "default_panes": ["Omni"]},
  {"label": "Tembrel B", "algorithm": "qm400", "required_channels": 2, "abi_group_name": "Mods · B",
   "show_stable": true}
])";

TEST(KitRegistryFamilies, LabelsInterfacesAndDescriptions) {
    Harness h;
    auto omni = make_iface("GB1", "Omni");
    auto beam = make_iface("GB1", "Beam");
    auto poly = make_iface("GB1", "Split");
    {
        auto info = beam->info();
        info.params.push_back({});
        info.mode_description = "beam text";
        info.output_names = {"Beam", "Side"};
        info.output_descriptions = {"", "side text"};
        beam = std::make_shared<kit_registry_test::FakeIface>(info);
        info.polyphonic = true;
        info.name = "Split";
        info.mode_description = "split text";
        poly = std::make_shared<kit_registry_test::FakeIface>(info);
    }
    h.module = {omni, beam, poly};
    testing::internal::CaptureStderr();
    h.build(LOOKUP_CONFIG);
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(h->config_iface_for_kit("Bound", "Beam"), beam);
    EXPECT_EQ(h->config_iface_for_kit("Bound", "Nope"), beam);   // first mode with parameters
    EXPECT_EQ(h->config_iface_for_kit("Named", "Nope"), omni);   // the abi_name interface
    EXPECT_EQ(h->config_iface_for_kit("Named", "Split"), poly);  // the track's own beam first
    EXPECT_FALSE(h->config_iface_for_kit("Unbound"));
    EXPECT_FALSE(h->config_iface_for_kit("External"));

    EXPECT_EQ(h->mode_description("Bound", "Beam"), "beam text");    // not an output row of its own
    EXPECT_EQ(h->mode_description("Bound", "Split"), "split text");  // polyphonic: its own text
    EXPECT_EQ(h->mode_description("Bound", "Nope"), "");
    EXPECT_EQ(h->mode_description(std::nullopt, "Beam"), "");

    EXPECT_EQ(h->hardware_display_label(std::nullopt), "");
    EXPECT_EQ(h->hardware_display_label("External"), "External");
    EXPECT_EQ(h->hardware_display_label("Unbound"), "Nowhere");
    EXPECT_EQ(h->hardware_display_label("nothing"), "nothing");
    EXPECT_EQ(h->hardware_display_name("nothing"), "");
    EXPECT_EQ(h->hardware_display_name("Tembrel"), "");
    EXPECT_EQ(h->hardware_display_name("Tembrel A"), "Mods · A");
    EXPECT_EQ(h->hardware_display_label("Tembrel"), "Mods");

    EXPECT_EQ(h->hardware_family_of("Tembrel A"), "Tembrel");
    EXPECT_EQ(h->hardware_family_of("Tembrel Nonexistent"), "Tembrel");
    EXPECT_EQ(h->hardware_family_of("Bound"), "Bound");
    EXPECT_FALSE(h->hardware_family_of("External"));
    EXPECT_FALSE(h->hardware_family_of(std::nullopt));
    EXPECT_EQ(h->hardware_variants_of("Bound"),
              (std::vector<std::pair<std::optional<std::string>, std::string>>{{std::nullopt, "Bound"}}));
    EXPECT_TRUE(h->hardware_variants_of("External").empty());
    EXPECT_TRUE(h->family_variants_in_vantrel("Tembrel"));
    EXPECT_FALSE(h->family_variants_in_vantrel("Bound"));
}

TEST(KitRegistryFamilies, CapabilityAnswersAtTheEdges) {
    Harness h;
    auto torvu_only = make_iface("GB1", "Omni");
    {
        auto info = torvu_only->info();
        info.audiodev_supported = false;
        torvu_only = std::make_shared<kit_registry_test::FakeIface>(info);
    }
    h.module = {torvu_only};
    testing::internal::CaptureStderr();
    h.build(LOOKUP_CONFIG);
    testing::internal::GetCapturedStderr();
    const auto plugin = h->register_plugin_kit({make_iface("Gen", "Dev", "5")});
    const std::string plugin_kit = plugin[0]->label();

    using Opt = std::optional<std::string_view>;
    struct Row {
        const char* name;
        Opt arg;
        bool kit_audiodev, kit_torvu, fam_audiodev, fam_torvu, fam_stable;
    };
    const Row rows[] = {
        {"absent", std::nullopt, false, false, true, true, true},
        {"empty text", Opt(""), false, false, true, false, true},
        {"External", Opt("External"), false, false, true, false, true},
        {"bound kit", Opt("Bound"), false, true, false, true, true},
        {"unbound kit", Opt("Unbound"), false, true, false, true, false},
        {"variant family", Opt("Tembrel"), false, false, false, true, true},
        {"plugin family", Opt("Gen (5)"), false, false, true, true, false},
        {"plugin kit", Opt(plugin_kit), true, true, true, true, false},
        {"other text", Opt("nothing"), false, false, false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(h->kit_supports_audiodev(r.arg), r.kit_audiodev);
        EXPECT_EQ(h->kit_supports_torvu(r.arg), r.kit_torvu);
        EXPECT_EQ(h->family_supports_audiodev(r.arg), r.fam_audiodev);
        EXPECT_EQ(h->family_supports_torvu(r.arg), r.fam_torvu);
        EXPECT_EQ(h->family_show_stable(r.arg), r.fam_stable);
    }
}

TEST(KitRegistryFamilies, DefaultPanesAndRecorderColumns) {
    Harness h;
    auto first = make_iface("GB1", "Omni");
    {
        auto info = first->info();
        info.torvu_channels = {7, 3};
        first = std::make_shared<kit_registry_test::FakeIface>(info);
    }
    h.module = {first, make_iface("GB1", "Beam")};
    testing::internal::CaptureStderr();
    h.build(LOOKUP_CONFIG);
    testing::internal::GetCapturedStderr();
    const auto saved = vantrel_config::detail::replace_row_tables(
        Json::parse(R"({"algorithms": [{"vantrel": "GB1", "mode": "Dev", "show_stable": false}]})"));
    vantrel_config::set_stable_only(false);
    EXPECT_EQ(Json(h->default_recording_panes_for_family("Bound")),
              Json::parse(R"([{"source": "Dev"}, {"source": "Omni"}, {"source": "Beam", "sample_rate": 16000}])"));
    vantrel_config::set_stable_only(true);
    EXPECT_EQ(Json(h->default_recording_panes_for_family("Bound")),
              Json::parse(R"([{"source": "Omni"}, {"source": "Beam", "sample_rate": 16000}])"));
    vantrel_config::set_stable_only(false);
    vantrel_config::detail::restore_row_tables(saved);
    EXPECT_EQ(Json(h->default_recording_panes_for_family("Tembrel")), Json::parse(R"([{"source": "Omni"}])"));
    EXPECT_TRUE(h->default_recording_panes_for_family("nothing").empty());

    EXPECT_EQ(Registry::recorder_channel_indices(*h->hardware_config("Bound")), (std::vector<int>{7, 3}));
    HardwareEntry explicit_columns;
    explicit_columns.fields = Json::parse(R"({"record_channels": []})");
    explicit_columns.bundled_ifaces = h->hardware_config("Bound")->bundled_ifaces;
    EXPECT_TRUE(Registry::recorder_channel_indices(explicit_columns).empty());  // no fallback
    EXPECT_TRUE(Registry::recorder_channel_indices(*h->hardware_config("Unbound")).empty());
}

TEST(KitRegistryDoa, ProfilesOfKitsFamiliesAndGroups) {
    Harness h;
    h.doa_folders["/doa/GB1"] = Json::parse(R"({"doa_camera": {"array": "generic"}, "doa_viz": {"x": 1}})");
    h.doa_folders["/doa/Mods · A"] = Json::parse(R"({"doa_camera": 5})");
    h.doa_folders["/plugins/cam"] = Json::parse(R"({"doa_camera": {"array": "generic", "n": 2}})");
    testing::internal::CaptureStderr();
    h.build(LOOKUP_CONFIG);
    testing::internal::GetCapturedStderr();

    const Json bound = h->doa_profile("Bound");
    EXPECT_EQ(bound["label"], "Bound");
    EXPECT_EQ(bound["doa_viz"], Json::parse(R"({"x": 1})"));
    h->doa_profile("Named");  // same group: the folder is read once
    h->doa_profile_for_group("GB1");
    const int reads = h.doa_reads;
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(h->doa_profile("Unbound"), h->hardware_config("Unbound")->fields);  // no folder: the bare entry
    EXPECT_FALSE(h->doa_camera_config("Unbound"));
    EXPECT_FALSE(h->doa_camera_config("Tembrel A"));             // not a map
    EXPECT_EQ(h->doa_profile("Tembrel")["label"], "Tembrel A");  // a family: its first kit
    EXPECT_EQ(h->doa_profile_for_group("Mods · A"), Json::object());
    for (std::optional<std::string_view> none : {std::optional<std::string_view>(), std::optional<std::string_view>(""),
                                                 std::optional<std::string_view>("External")}) {
        EXPECT_EQ(h->doa_profile(none), Json::object());
        EXPECT_FALSE(h->doa_camera_config(none));
    }
    EXPECT_EQ(*h->doa_camera_config("Bound"), Json::parse(R"({"array": "generic"})"));

    auto cam = make_iface(" Cam Group ", "Beam", "7");
    {
        auto info = cam->info();
        info.directory = "/plugins/cam";
        cam = std::make_shared<kit_registry_test::FakeIface>(info);
    }
    const int before_register = h.doa_reads;
    const auto entries = h->register_plugin_kit({cam, make_iface(" Cam Group ", "Other", "7")});
    EXPECT_EQ(h.doa_reads, before_register + 2);  // one read per (folder, group) of the registration
    EXPECT_EQ(h->doa_profile(entries[0]->label())["doa_camera"]["n"], 2);
    EXPECT_EQ(h->doa_profile("Cam Group (7)")["doa_camera"]["n"], 2);
    EXPECT_EQ(h->doa_profile_for_group("Cam Group")["doa_camera"]["n"], 2);
    EXPECT_EQ(h->doa_profile(entries[1]->label()), Json::object());  // no folder
    EXPECT_EQ(detail::representative_hw_id_for_group(*h, entries[0]->label()), " Cam Group ");
    EXPECT_FALSE(detail::representative_hw_id_for_group(*h, "Unbound"));
    h->unregister_plugin_kit("7");
    EXPECT_EQ(h->doa_profile_for_group("Cam Group"), Json::object());
}

// Readers on other threads see whole snapshots while the tables change: a kit is either fully registered
// (in the list, the id table, the options and its family) or absent everywhere.
TEST(KitRegistryThreads, ReadersSeeWholeSnapshotsWhileTheTablesChange) {
    Harness h;
    h.build(PLUGIN_CONFIG);
    const std::vector<PluginPtr> build{make_iface("Live", "A", "1.0"), make_iface("Live", "B", "1.0")};
    std::atomic<bool> done{false};
    std::atomic<int> inconsistent{0};
    {
        std::vector<std::jthread> readers;
        for (int r = 0; r < 3; ++r)
            readers.emplace_back([&] {
                while (!done.load()) {
                    const auto t = h->tables();
                    const std::size_t kits = t->hardware_list.size();
                    const bool ok = (kits == 2 || kits == 4) && t->hardware_by_id.size() == kits &&
                                    t->hardware_options.size() == kits + 1 &&
                                    t->plugin_category_families.size() == (kits == 4 ? 1u : 0u);
                    if (!ok) ++inconsistent;
                    h->hardware_families();
                    h->family_supports_torvu("Live (1.0)");
                }
            });
        for (int i = 0; i < 200; ++i) {
            h->register_plugin_kit(build);
            h->unregister_plugin_kit("1.0");
        }
        done = true;
    }
    EXPECT_EQ(inconsistent.load(), 0);
    EXPECT_EQ(h->hardware_list().size(), 2u);
}

}  // namespace
}  // namespace kvr::kit_registry
