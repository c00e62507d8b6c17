// The kit registry binding the shipped kit module on first use: the configured answers without loading it,
// every call that can see an interface binding it first (once, with its warnings then), a reload or a
// registration of an unbound registry, and several threads asking at once.
#include "registry/kit_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include "fake_iface.h"
#include "registry/kit_registry_internal.h"

namespace kvr::kit_registry {
namespace {

using kit_registry_test::make_iface;

const char* CONFIG = R"([
  {"label": "Tembrel QM400", "algorithm": "qm400", "required_channels": 2,
   "abi_group_name": "Modules Vantrel (Tembrel) · QM400", "show_stable": true},
  {"label": "Tembrel QM410", "algorithm": "qm410", "required_channels": 2,
   "abi_group_name": "Modules Vantrel (Tembrel) · QM410"},
  {"label": "Solo", "algorithm": "orv", "required_channels": 2, "abi_group_name": "G1", "abi_name": "B"},
  {"label": "Lost", "algorithm": "orv", "required_channels": 2, "abi_group_name": "G1", "abi_name": "Z"}
])";

// A shipped build with the interfaces CONFIG names, except Lost's.
std::vector<PluginPtr> shipped_build() {
    return {make_iface("G1", "A"), make_iface("G1", "B"), make_iface("Modules Vantrel (Tembrel) · QM400", "Beam"),
            make_iface("Modules Vantrel (Tembrel) · QM410", "Beam")};
}

// A registry over CONFIG and a scripted shipped module that counts its loads.
struct Counted {
    std::vector<PluginPtr> module = shipped_build();
    std::vector<std::vector<PluginPtr>> later_builds;  // what the loads after the first give, in turn
    std::optional<std::string> module_error;
    std::atomic<int> loads{0};
    std::function<void()> on_load;  // runs inside each load, before it answers
    std::unique_ptr<Registry> registry;

    explicit Counted(ShippedKitBinding binding) {
        RegistrySources sources;
        const auto config = Json::parse(CONFIG);
        sources.load_hardware_config = [config] { return std::vector<Json>(config.begin(), config.end()); };
        sources.load_bundled_interfaces = [this](bool) {
            const int load = loads++;
            if (on_load) on_load();
            if (module_error) throw plugin::PluginError(*module_error);
            return load == 0 || later_builds.empty() ? module : later_builds.at(static_cast<std::size_t>(load - 1));
        };
        sources.builtin_doa_dir = [](const std::string&) { return std::filesystem::path(); };
        sources.read_doa_profile = [](const std::optional<std::filesystem::path>&, const std::string&) {
            return Json::object();
        };
        sources.ziz_bundled_dirs = [] { return std::vector<std::filesystem::path>{}; };
        sources.user_ziz_dir = [] { return std::filesystem::path(); };
        registry = std::make_unique<Registry>(std::move(sources), binding);
    }
    Registry* operator->() { return registry.get(); }
};

// The kits and shipped interfaces of a snapshot as text, interfaces by group and name.
std::string dump(const detail::Tables& t) {
    std::ostringstream out;
    auto id = [](const PluginPtr& p) { return p ? p->info().category + "/" + p->info().name : std::string("-"); };
    for (const auto& e : t.hardware_list) {
        out << e->fields.dump() << " b=" << id(e->bundled_iface) << " m=";
        if (e->bundled_ifaces)
            for (const auto& [n, i] : e->bundled_ifaces->items()) out << n << ":" << id(i) << ",";
        out << "\n";
    }
    for (const auto& [k, e] : t.hardware_by_id) out << k << "=" << id(rep_iface(*e)) << "\n";
    for (const auto& p : t.bundled_plugin_ifaces) out << "B " << id(p) << "\n";
    return out.str();
}

// Runs `f` and returns what it wrote to standard error.
std::string stderr_of(const std::function<void()>& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

const std::string LOST_WARNING = "[vantrel_kit] 'Lost': ABI group 'G1' has no interface 'Z'; using Tessik fallback\n";

TEST(KitRegistryFirstUse, ConfiguredAnswersNeedNoModuleAndMatchABoundRegistry) {
    Counted lazy(ShippedKitBinding::on_first_use);
    std::string eager_err;
    std::unique_ptr<Counted> eager;
    eager_err = stderr_of([&] { eager = std::make_unique<Counted>(ShippedKitBinding::at_construction); });
    EXPECT_EQ(eager_err, LOST_WARNING);
    EXPECT_EQ(eager->loads, 1);

    const std::string lazy_err = stderr_of([&] {
        EXPECT_EQ(lazy->hardware_families(), (*eager)->hardware_families());
        EXPECT_EQ(lazy->plugin_kit_labels(), (*eager)->plugin_kit_labels());
        for (const std::string family : {"Tembrel", "Tembrel QM400", "Tembrel QM410", "Solo", "External", "None"}) {
            EXPECT_EQ(lazy->hardware_display_label(family), (*eager)->hardware_display_label(family)) << family;
            EXPECT_EQ(lazy->family_show_stable(family), (*eager)->family_show_stable(family)) << family;
            EXPECT_EQ(lazy->plugin_family_group(family), (*eager)->plugin_family_group(family)) << family;
            EXPECT_EQ(lazy->plugin_family_version(family), (*eager)->plugin_family_version(family)) << family;
            EXPECT_EQ(lazy->is_plugin_family(family), (*eager)->is_plugin_family(family)) << family;
            EXPECT_EQ(lazy->family_variants_in_vantrel(family), (*eager)->family_variants_in_vantrel(family)) << family;
        }
    });
    EXPECT_EQ(lazy_err, "");
    EXPECT_EQ(lazy.loads, 0);
    EXPECT_FALSE(lazy->shipped_kits_bound());
    EXPECT_TRUE((*eager)->shipped_kits_bound());
    EXPECT_TRUE(lazy->family_variants_in_vantrel("Tembrel"));
    EXPECT_EQ(lazy->hardware_display_label("Tembrel"), "Modules Vantrel (Tembrel)");
    EXPECT_TRUE(lazy->family_show_stable("Tembrel"));  // one variant shows on the stable channel
    EXPECT_FALSE(lazy->family_show_stable("Solo"));

    // The first call that can see an interface binds, with the warnings of binding; the tables then equal the
    // eagerly bound ones.
    EXPECT_EQ(stderr_of([&] { EXPECT_TRUE(lazy->hardware_config("Solo")->bundled_iface); }), LOST_WARNING);
    EXPECT_EQ(lazy.loads, 1);
    EXPECT_TRUE(lazy->shipped_kits_bound());
    EXPECT_EQ(dump(*lazy->tables()), dump(*(*eager)->tables()));
}

// The window's start: a worker binds while the GUI thread goes on. The configured answers (what the window's
// menus list) come at once, without the module; a kit's interface asked for meanwhile (a recording dropped
// before the binding lands) waits for the binding and gets the kit.
TEST(KitRegistryFirstUse, WhileAWorkerBindsTheConfiguredAnswersComeAndAnInterfaceWaitsForTheKits) {
    Counted lazy(ShippedKitBinding::on_first_use);
    std::promise<void> loading, release;
    std::shared_future<void> released_future = release.get_future().share();
    std::atomic<bool> released{false};
    lazy.on_load = [&] {
        loading.set_value();
        released_future.wait();
    };
    testing::internal::CaptureStderr();
    std::jthread binder([&] { lazy->bind_shipped_kits(); });
    loading.get_future().wait();
    EXPECT_FALSE(lazy->shipped_kits_bound());
    EXPECT_EQ(lazy->hardware_families(),
              (std::vector<std::string>{"External", "Tembrel QM400", "Tembrel QM410", "Solo", "Lost"}));
    EXPECT_EQ(lazy->hardware_display_label("Tembrel"), "Modules Vantrel (Tembrel)");
    EXPECT_TRUE(lazy->family_variants_in_vantrel("Tembrel"));
    EXPECT_FALSE(lazy->is_plugin_family("Tembrel"));
    EXPECT_EQ(lazy->plugin_family_group("Tembrel"), std::nullopt);
    EXPECT_EQ(lazy->configured_tables()->hardware_list.size(), 4u);

    std::atomic<bool> asking{false}, answered_before_release{true};
    PluginPtr bound;
    std::jthread drop([&] {
        asking = true;
        bound = lazy->hardware_config("Solo")->bundled_iface;
        answered_before_release = !released.load();
    });
    while (!asking.load()) std::this_thread::yield();
    released = true;
    release.set_value();
    drop.join();
    binder.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), LOST_WARNING);
    EXPECT_FALSE(answered_before_release.load());
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->info().name, "B");
    EXPECT_TRUE(lazy->shipped_kits_bound());
    EXPECT_EQ(lazy.loads, 1);
}

// Each call on a fresh unbound registry: it binds once, first, and answers from the bound tables.
TEST(KitRegistryFirstUse, EveryCallThatCanSeeAnInterfaceBindsFirst) {
    const PluginPtr plugin = make_iface("Gen", "Dev", "5");
    const struct Case {
        const char* name;
        std::function<bool(Registry&)> call;  // true when the answer is the bound registry's
    } cases[] = {
        {"hardware_config", [](Registry& r) { return r.hardware_config("Solo")->bundled_iface != nullptr; }},
        {"hardware_list", [](Registry& r) { return r.hardware_list()[2]->bundled_iface != nullptr; }},
        {"tables", [](Registry& r) { return r.tables()->bundled_plugin_ifaces.size() == 4; }},
        {"bundled_plugin_interfaces", [](Registry& r) { return r.bundled_plugin_interfaces().size() == 4; }},
        {"config_iface_for_kit", [](Registry& r) { return r.config_iface_for_kit("Solo") != nullptr; }},
        {"kit_supports_torvu", [](Registry& r) { return r.kit_supports_torvu("Solo"); }},
        {"mode_description", [](Registry& r) { return r.mode_description("Solo", "A").empty(); }},
        {"hardware_variants_of", [](Registry& r) { return r.hardware_variants_of("Tembrel").size() == 2; }},
        {"representative_hw_id_for_group",
         [](Registry& r) { return r.representative_hw_id_for_group("Solo") == std::optional<std::string>("G1"); }},
        {"register_plugin_kit", [plugin](Registry& r) { return r.register_plugin_kit({plugin}).size() == 1; }},
        {"unregister_plugin_kit", [](Registry& r) { return r.unregister_plugin_kit("5").empty(); }},
        {"register_bundled_ziz", [](Registry& r) { return r.register_bundled_ziz().empty(); }},
        {"attach_bundled_kits",
         [](Registry& r) {
             r.attach_bundled_kits(r.bundled_plugin_interfaces());
             return r.hardware_config("Solo")->bundled_iface != nullptr;
         }},
        {"bind_shipped_kits",
         [](Registry& r) {
             r.bind_shipped_kits();
             return r.hardware_config("Solo")->bundled_iface != nullptr;
         }},
    };
    for (const Case& c : cases) {
        Counted lazy(ShippedKitBinding::on_first_use);
        std::string err = stderr_of([&] { EXPECT_TRUE(c.call(*lazy.registry)) << c.name; });
        EXPECT_EQ(err.substr(0, LOST_WARNING.size()), LOST_WARNING) << c.name;  // bound before the call acted
        EXPECT_EQ(lazy.loads, 1) << c.name;
        EXPECT_EQ(stderr_of([&] { EXPECT_TRUE(lazy->hardware_config("Solo")->bundled_iface) << c.name; }), "");
        EXPECT_EQ(lazy.loads, 1) << c.name;  // never again
    }
}

TEST(KitRegistryFirstUse, AReloadBeforeFirstUseHandsBackTheBuildFirstBound) {
    Counted lazy(ShippedKitBinding::on_first_use);
    const std::vector<PluginPtr> first = lazy.module, second = shipped_build();
    lazy.later_builds = {second};
    std::vector<PluginPtr> old;
    // Binding's warnings, then the reload's own.
    EXPECT_EQ(stderr_of([&] { old = lazy->reload_bundled_kits(); }), LOST_WARNING + LOST_WARNING);
    EXPECT_EQ(old, first);
    EXPECT_EQ(lazy->bundled_plugin_interfaces(), second);
    EXPECT_EQ(lazy->hardware_config("Solo")->bundled_iface, second[1]);
    EXPECT_EQ(lazy.loads, 2);
}

TEST(KitRegistryFirstUse, AFailedBindingIsOneLineAtFirstUseAndIsNotTriedAgain) {
    Counted lazy(ShippedKitBinding::on_first_use);
    lazy.module_error = "kvblock_vantrel_kits.kvp2 not found";
    EXPECT_EQ(stderr_of([&] { lazy->hardware_families(); }), "");
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(lazy->hardware_config("Solo")->bundled_ifaces); }),
              "[vantrel_kit] bundled kit attach skipped: PluginError: kvblock_vantrel_kits.kvp2 not found\n");
    lazy.module_error.reset();
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(lazy->hardware_config("Solo")->bundled_ifaces); }), "");
    EXPECT_EQ(lazy.loads, 1);
}

// Threads asking at once for the first time: one load, and every thread sees the bound kit.
TEST(KitRegistryFirstUse, ThreadsAskingTogetherBindOnce) {
    for (int round = 0; round < 20; ++round) {
        Counted lazy(ShippedKitBinding::on_first_use);
        std::atomic<int> unbound{0};
        std::atomic<bool> go{false};
        testing::internal::CaptureStderr();
        {
            std::vector<std::jthread> threads;
            for (int k = 0; k < 6; ++k)
                threads.emplace_back([&, k] {
                    while (!go.load()) std::this_thread::yield();
                    const bool bound = k % 2 ? lazy->hardware_config("Solo")->bundled_iface != nullptr
                                             : lazy->config_iface_for_kit("Solo") != nullptr;
                    if (!bound) ++unbound;
                    lazy->hardware_families();
                });
            go = true;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), LOST_WARNING);
        EXPECT_EQ(lazy.loads, 1);
        EXPECT_EQ(unbound.load(), 0);
    }
}

}  // namespace
}  // namespace kvr::kit_registry
