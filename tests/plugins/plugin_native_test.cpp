// Native plugin interfaces: record validation (every refusal), decoding, plugin files and folders, the
// platform gate, the registry of open plugins, instance creation and parameter application through the
// probe interfaces of native_fixtures.kvp.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kvblock_abi_interface.h"
#include "native_fixtures_probe.h"
#include "native_test_support.h"
#include "support/error_of.h"
#include "plugins/plugin_native.h"
#include "plugins/plugin_native_internal.h"
#include "plugins/plugin_wasm_internal.h"
#include "refusal_kind.h"
#include "ziz_test_support.h"

namespace kvr::plugin_native {
namespace {

namespace fs = std::filesystem;
using native_test::ScratchDir;
using plugin_params::Bytes;
using plugin_params::ParamConfig;
using plugin_params::ParamDesc;
using plugin_params::ParamValue;

const std::string FILE_NAME = "native_fixtures.kvp";
const std::string EM = "\xE2\x80\x94";  // em dash

std::string error_of(const std::function<void()>& f) { return test::error_of(f, "<no error>"); }
using plugin_test::refusal_kind;
using K = plugin::PluginFailure;

// The fixture image the loader mapped for the canonical module (same path, same image).
struct FixtureImage {
    void* handle = dlopen(native_test::fixtures_kvp().c_str(), RTLD_NOW | RTLD_LOCAL);
    ~FixtureImage() { dlclose(handle); }
    template <class T>
    T& sym(const char* name) {
        return *static_cast<T*>(dlsym(handle, name));
    }
    probe_t& probe() { return sym<probe_t>("g_probe"); }
    // A record filled by the accessor `name` of this image.
    abi_interface_t record(const char* name) {
        abi_interface_t r{};
        reinterpret_cast<void (*)(abi_interface_t*)>(dlsym(handle, name))(&r);
        return r;
    }
};

class NativePluginTest : public ::testing::Test {
protected:
    ScratchDir dir;
    native_test::TempDirOverride tmp{dir / "tmp"};
    FixtureImage image;

    void SetUp() override {
        image.probe() = probe_t{};
        image.sym<int>("g_probe_create_rc") = 0;
        image.sym<int>("g_probe_block") = 4;
        image.sym<int>("g_probe_blob_rc") = 0;
    }
    std::vector<std::string> copies() const { return native_test::files_starting(dir / "tmp", "native_fixtures_"); }
};

TEST_F(NativePluginTest, RefusesInvalidRecordsByKindAndLeavesNothingMapped) {
    const std::string f = FILE_NAME;
    const struct {
        const char* symbol;
        std::string message;
        K kind;
    } cases[] = {
        {"bad_magic_get_abi_interface",
         f + ": ABI magic 0x12345678 != 0xB692ABC0 " + EM +
             " not a valid kvblock plugin interface (wrong DLL, or ABI struct mismatch)",
         K::WrongAbi},
        {"version0_get_abi_interface",
         f + " reports ABI version 0; this build only supports 1\xE2\x80\x93"
             "3",
         K::WrongAbi},
        {"version4_get_abi_interface",
         f + " reports ABI version 4; this build only supports 1\xE2\x80\x93"
             "3",
         K::WrongAbi},
        {"rates01_get_abi_interface",
         f + " supports none of the app's sample rates (16000, 32000, 48000 Hz) " + EM +
             " sample_rates bitmask is 0x01",
         K::NoSampleRate},
        {"ratesf0_get_abi_interface",
         f + " supports none of the app's sample rates (16000, 32000, 48000 Hz) " + EM +
             " sample_rates bitmask is 0xF0",
         K::NoSampleRate},
        {"no_inputs_get_abi_interface", f + ": nb_algo_inputs is 0", K::BadDescription},
        {"no_outputs_get_abi_interface", f + ": nb_algo_outputs is 0", K::BadDescription},
        {"ordering2_no_inputs_get_abi_interface", f + ": nb_algo_inputs is 0", K::BadDescription},
        {"ordering2_get_abi_interface", f + ": unknown sample_ordering 2", K::BadDescription},
        {"instance2_get_abi_interface", f + ": unknown instance value 2", K::BadDescription},
        {"all_loopback_get_abi_interface",
         f + ": loopback_to_algo_channel_map leaves no microphone input (every one of the 2 inputs is a loopback). "
             "With no loopback, set it to KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID",
         K::BadDescription},
        {"null_create_get_abi_interface", f + ": ABI create function pointer is NULL", K::NoInterface},
        {"null_process_get_abi_interface", f + ": ABI process_block function pointer is NULL", K::NoInterface},
        {"null_destroy_get_abi_interface", f + ": ABI destroy function pointer is NULL", K::NoInterface},
        {"null_version_fn_get_abi_interface", f + ": ABI version function pointer is NULL", K::NoInterface},
    };
    for (const auto& c : cases) {
        for (bool private_copy : {false, true}) {
            SCOPED_TRACE(std::string(c.symbol) + (private_copy ? " (private copy)" : ""));
            EXPECT_EQ(error_of([&] { Plugin p(native_test::fixtures_kvp(), c.symbol, private_copy); }), c.message);
            EXPECT_EQ(refusal_kind([&] { Plugin p(native_test::fixtures_kvp(), c.symbol, private_copy); }), c.kind);
            // A refused interface is unmapped and its private copy deleted at once.
            EXPECT_EQ(copies(), std::vector<std::string>{});
            EXPECT_FALSE(native_test::mapped("/native_fixtures_"));
        }
    }
    EXPECT_TRUE(open_plugins().empty() || std::none_of(open_plugins().begin(), open_plugins().end(), [](auto& p) {
                    return p->dll_path() == native_test::fixtures_kvp();
                }));
}

TEST_F(NativePluginTest, MissingAccessorAndMappingFailures) {
    EXPECT_EQ(error_of([] { Plugin p(native_test::fixtures_kvp(), std::string("nope_get_abi_interface")); }),
              FILE_NAME + ": no export named 'nope_get_abi_interface'");
    EXPECT_EQ(refusal_kind([] { Plugin p(native_test::fixtures_kvp(), std::string("nope_get_abi_interface")); }),
              K::NoInterface);
    // A file that is no loadable module: the loader's refusal names the copy it tried to map, which is gone.
    const fs::path bogus = dir / "bogus.kvp";
    native_test::write_bytes(bogus, {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string m = error_of([&] { Plugin p(bogus, std::string("get_abi_interface"), true); });
    EXPECT_EQ(m.rfind("failed to load bogus_", 0), 0u) << m;
    EXPECT_NE(m.find(".kvp: "), std::string::npos) << m;
    EXPECT_EQ(refusal_kind([&] { Plugin p(bogus, std::string("get_abi_interface"), true); }), K::NotAModule);
    EXPECT_EQ(native_test::files_starting(dir / "tmp", "bogus_"), std::vector<std::string>{});
}

TEST_F(NativePluginTest, AccessorChoice) {
    // Several accessors and none chosen.
    EXPECT_EQ(
        error_of([] { Plugin p(native_test::fixtures_kvp()); }),
        FILE_NAME + " exports multiple *get_abi_interface* functions " + EM + " use load_plugins() to load them all.");
    // Exactly one, named plainly: the block is the file's stem.
    Plugin solo(native_test::solo_kvp());
    EXPECT_EQ(solo.abi_symbol(), "get_abi_interface");
    EXPECT_EQ(solo.info().block, "solo");
    Plugin plain(native_test::fixtures_kvp(), std::string("get_abi_interface"));
    EXPECT_EQ(plain.info().block, "native_fixtures");
    Plugin good(native_test::fixtures_kvp(), std::string("kvblock_good_get_abi_interface"));
    EXPECT_EQ(good.info().block, "good");
    // An ELF object with a section table but no dynamic symbol table exports nothing (built here; refused
    // before anything is mapped).
    std::vector<std::uint8_t> b(128, 0);
    b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = 2;
    b[40] = 64, b[58] = 64, b[60] = 1;  // one (null) section header at offset 64
    const fs::path empty = dir / "empty.kvp";
    native_test::write_bytes(empty, b);
    const std::string msg = "empty.kvp exports no *get_abi_interface* function " + EM +
                            " not a plugin built against the kvblock ABI interface.";
    EXPECT_EQ(error_of([&] { Plugin x(empty); }), msg);
    EXPECT_EQ(error_of([&] { load_plugins(empty); }), msg);
}

TEST_F(NativePluginTest, DecodesRecords) {
    const fs::path d = native_test::native_plugin_dir();
    Plugin good(native_test::fixtures_kvp(), std::string("kvblock_good_get_abi_interface"));
    EXPECT_EQ(good.info().version, "fixture-1.0");
    EXPECT_EQ(good.info().category, "Fixtures");
    EXPECT_EQ(good.info().name, "Base");
    EXPECT_EQ(good.display_name(), "Base - fixture-1.0");
    EXPECT_EQ(good.info().output_names, std::vector<std::string>{"Out"});
    EXPECT_EQ(good.info().directory, d);
    EXPECT_EQ(good.dll_path(), native_test::fixtures_kvp());
    EXPECT_EQ(good.to_string(),
              "<Plugin 'fixture-1.0' block=good abi=v3 in=1 out=1 interleaved multi torvu=[0] "
              "wav=[0] dir=" +
                  d.string() + ">");

    Plugin four(native_test::fixtures_kvp(), std::string("loopback4_get_abi_interface"));
    const plugin::PluginInfo& i = four.info();
    EXPECT_EQ(i.loopback_channels, (std::vector<int>{15, 15, 0, 1}));
    EXPECT_EQ(i.mic_inputs, (std::vector<int>{0, 1}));
    EXPECT_EQ(i.n_mic_inputs, 2);
    EXPECT_EQ(i.n_loopback, 2);
    EXPECT_EQ(i.torvu_channels, (std::vector<int>{2, 3}));
    EXPECT_EQ(i.wav_channels, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(i.audiodev_channels, (std::vector<int>{0, 1}));
    EXPECT_TRUE(i.audiodev_supported);  // the 0xF nibbles sit at loopback inputs only
    EXPECT_TRUE(i.torvu_supported);
    EXPECT_EQ(i.supported_rates, (std::vector<int>{16000, 48000}));
    EXPECT_EQ(i.sample_rate, 48000);
    EXPECT_EQ(i.output_names, (std::vector<std::string>{"Output 1", "Output 2", "Output 3", "Left"}));
    EXPECT_EQ(i.output_descriptions, (std::vector<std::string>{"d0", "", " d2 ", ""}));
    EXPECT_EQ(i.mode_description, "four");
    EXPECT_NE(four.to_string().find(" in=4 loopback=[15, 15, 0, 1] out=4 "), std::string::npos) << four.to_string();

    Plugin v2(native_test::fixtures_kvp(), std::string("v2_loopback_get_abi_interface"));
    EXPECT_EQ(v2.info().loopback_channels, (std::vector<int>{15, 15, 15}));
    EXPECT_EQ(v2.info().n_loopback, 0);
    EXPECT_EQ(v2.info().mic_inputs, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(v2.info().mode_description, "  keeps its spaces  ");
    EXPECT_EQ(v2.to_string().find("loopback="), std::string::npos);

    Plugin v1(native_test::fixtures_kvp(), std::string("v1_short_get_abi_interface"));
    EXPECT_EQ(v1.info().abi_version, 1);
    EXPECT_EQ(v1.info().mode_description, "");
    EXPECT_EQ(v1.info().output_descriptions, std::vector<std::string>{""});

    Plugin nodev(native_test::fixtures_kvp(), std::string("nodev_get_abi_interface"));
    EXPECT_FALSE(nodev.info().audiodev_supported);
    EXPECT_EQ(nodev.info().version, "");
    EXPECT_EQ(nodev.display_name(), "");
    EXPECT_EQ(nodev.info().category, "");
    EXPECT_EQ(nodev.info().output_names, std::vector<std::string>{"Output 1"});
    Plugin noname(native_test::fixtures_kvp(), std::string("noname_get_abi_interface"));
    EXPECT_EQ(noname.display_name(), "fixture-1.0");
}

TEST_F(NativePluginTest, DecodesParameterTables) {
    Plugin p(native_test::fixtures_kvp(), std::string("params_get_abi_interface"));
    const std::vector<ParamDesc>& ps = p.info().params;
    ASSERT_EQ(ps.size(), 7u);  // the entry of type 9 is dropped
    auto desc = [](std::string name, std::string kind, std::string applied, bool vis, bool wr) {
        ParamDesc d;
        d.name = std::move(name);
        d.kind = plugin_params::kind_from_text(kind);
        d.applied = std::move(applied);
        d.visible = vis;
        d.writable = wr;
        return d;
    };
    ParamDesc f = desc("F", "float", "dynamic", true, true);
    f.min = double(-1.5f), f.max = double(2.25f), f.default_value = double(0.1f);
    ParamDesc i = desc("I", "int", "creation", false, false);
    i.min = -2147483648.0, i.max = 2147483647.0, i.default_value = -3;
    ParamDesc u = desc("U", "uint", "static", false, true);
    u.min = 0, u.max = 4294967295.0, u.default_value = 4000000000.0;
    ParamDesc e = desc("E", "enum", "static", true, true);
    e.default_value = 7;
    e.options = {{"Low", -1}, {"High\xEF\xBF\xBD", 7}};
    ParamDesc e0 = desc("E0", "enum", "static", true, true);
    e0.default_value = 0;
    ParamDesc b = desc("B", "blob", "static", true, true);
    b.blob_type = 2;
    ParamDesc f2 = desc("F", "float", "dynamic", true, true);
    f2.min = 0.0, f2.max = 1.0, f2.default_value = double(0.75f);
    EXPECT_EQ(ps, (std::vector<ParamDesc>{f, i, u, e, e0, b, f2}));
    const ParamConfig& defaults = p.info().param_defaults;
    EXPECT_EQ(defaults.at("F"), ParamValue(double(0.75f)));  // the later entry wins
    EXPECT_EQ(defaults.at("I"), ParamValue(std::int64_t{-3}));
    EXPECT_EQ(defaults.at("U"), ParamValue(std::int64_t{4000000000}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(defaults.at("B")));

    Plugin empty(native_test::fixtures_kvp(), std::string("params_empty_get_abi_interface"));
    EXPECT_TRUE(empty.info().params.empty());
    Plugin none(native_test::fixtures_kvp(), std::string("kvblock_good_get_abi_interface"));
    EXPECT_TRUE(none.info().params.empty());
}

TEST_F(NativePluginTest, ResolvesPluginPaths) {
    fs::create_directories(dir / "none");
    for (const char* n : {"a.dll", "b.so", "c.kvp2"}) native_test::write_bytes(dir / "none" / n, {1});
    fs::create_directories(dir / "two");
    native_test::write_bytes(dir / "two" / "a.kvp", {1});
    native_test::write_bytes(dir / "two" / "b.kvp", {1});
    fs::create_directories(dir / "one");
    fs::copy_file(native_test::solo_kvp(), dir / "one" / "solo.kvp");
    fs::copy_file(native_test::solo_kvp(), dir / "SOLO.KVP");
    native_test::write_bytes(dir / "x.kvp2", {1});
    native_test::write_bytes(dir / "x.txt", {1});

    EXPECT_EQ(resolve_plugin_path(dir / "one"), dir.path() / "one" / "solo.kvp");
    EXPECT_EQ(resolve_plugin_path(dir / "SOLO.KVP"), dir.path() / "SOLO.KVP");
    EXPECT_EQ(load_plugins(dir / "one").size(), 1u);
    EXPECT_EQ(load_plugins(dir / "SOLO.KVP").at(0)->info().version, "solo-2.0");
    const struct {
        fs::path path;
        std::string message;
        K kind;
    } refusals[] = {
        {dir / "none", (dir / "none").string() + " must contain exactly one .kvp plugin; found 0", K::Refused},
        {dir / "two", (dir / "two").string() + " must contain exactly one .kvp plugin; found 2", K::Refused},
        {dir / "x.kvp2", "not a .kvp plugin: x.kvp2", K::NotAModule},
        {dir / "x.txt", "not a .kvp plugin: x.txt", K::NotAModule},
        {"no/such.kvp", "no such file or directory: " + (fs::current_path() / "no" / "such.kvp").string(),
         K::Unreadable},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.path.string());
        EXPECT_EQ(error_of([&] { load_plugins(r.path); }), r.message);
        EXPECT_EQ(error_of([&] { Plugin p(r.path); }), r.message);
        EXPECT_EQ(refusal_kind([&] { load_plugins(r.path); }), r.kind);
    }
}

TEST_F(NativePluginTest, PlatformGateComesFirst) {
    EXPECT_EQ(error_of([] { load_plugins_for(platform::OsKind::MacOS, "nowhere/missing.kvp", false); }),
              "missing.kvp: native .kvp plugins are not supported on macOS. Rebuild the plugin as a .kvp2 (wasm) "
              "module, which loads on every platform.");
    EXPECT_EQ(refusal_kind([] { load_plugins_for(platform::OsKind::MacOS, "nowhere/missing.kvp", false); }),
              K::NotOnThisSystem);
    EXPECT_EQ(load_plugins_for(platform::OsKind::Linux, native_test::solo_kvp(), false).size(), 1u);
}

TEST_F(NativePluginTest, LoadsEveryInterfaceOfTheKitModule) {
    const auto plugins = load_plugins(native_test::demo_kits_kvp());
    ASSERT_EQ(plugins.size(), 6u);
    std::vector<std::string> names;
    for (const auto& p : plugins) names.push_back(p->info().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Pass-through", "Gain", "Channel Mix", "Echo Reference Mix",
                                               "Calibrated Sum", "Matrix Mix"}));
    const plugin::PluginInfo& gain = plugins[1]->info();
    EXPECT_EQ(plugins[1]->info().block, "demo_02");
    EXPECT_FALSE(gain.multi_instance);
    EXPECT_FALSE(gain.interleaved);
    EXPECT_TRUE(gain.polyphonic);
    EXPECT_EQ(gain.supported_rates, (std::vector<int>{16000, 48000}));
    EXPECT_FALSE(plugins[2]->info().audiodev_supported);
    EXPECT_EQ(plugins[3]->info().loopback_channels, (std::vector<int>{15, 15, 0, 1}));
    for (const auto& p : plugins) EXPECT_EQ(p->info().version, "1.0.0-standin");
}

TEST_F(NativePluginTest, AFileLoadsWholeOrNotAtAll) {
    const std::size_t before = open_plugins().size();
    // The fixture file's first accessor in name order refuses its record: nothing is returned or kept.
    EXPECT_EQ(error_of([] { load_plugins(native_test::fixtures_kvp()); }),
              FILE_NAME +
                  ": loopback_to_algo_channel_map leaves no microphone input (every one of the 2 inputs is "
                  "a loopback). With no loopback, set it to KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID");
    EXPECT_EQ(open_plugins().size(), before);
}

// A native plugin's code runs first in a child process: an accessor that never returns is refused at the time limit,
// one that crashes or ends the process is refused naming how, and the program goes on to load plugins as before.
TEST_F(NativePluginTest, AnAccessorThatDoesNotReturnIsRefusedAndTheProgramGoesOn) {
    const fs::path budget = KVR_BUDGET_FIXTURE_DIR;
    plugin_wasm::set_setup_bounds_for_testing(
        plugin_wasm::SetupBounds{std::uint64_t{1} << 29, std::chrono::milliseconds(300)});
    struct Case {
        const char* file;
        std::string message;
        K kind;
    };
    const Case cases[] = {
        {"hang_in_accessor.kvp",
         "hang_in_accessor.kvp: the interface accessor hang_get_abi_interface did not return (it ran past its time "
         "limit of 300 ms); the plugin is refused",
         K::TimeLimit},
        {"crash_in_accessor.kvp",
         "crash_in_accessor.kvp: the interface accessor hang_get_abi_interface crashed (signal 11, " +
             std::string(strsignal(SIGSEGV)) + "); the plugin is refused",
         K::Crashed},
        {"exit_in_accessor.kvp",
         "exit_in_accessor.kvp: the interface accessor hang_get_abi_interface ended the process (exit status 7); the "
         "plugin is refused",
         K::Crashed},
    };
    const std::size_t before = open_plugins().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(error_of([&] { load_plugins(budget / c.file); }), c.message);
        EXPECT_EQ(refusal_kind([&] { load_plugins(budget / c.file); }), c.kind);
    }
    plugin_wasm::set_setup_bounds_for_testing(std::nullopt);
    EXPECT_EQ(open_plugins().size(), before);
    EXPECT_FALSE(load_plugins(native_test::demo_kits_kvp()).empty());
}

TEST_F(NativePluginTest, RegistryAndClose) {
    auto plugins = load_plugins(native_test::demo_kits_kvp(), /*private_copy=*/true);
    std::vector<fs::path> canon;
    for (const auto& p : plugins) {
        ASSERT_TRUE(p->canonical_tmp_path());
        canon.push_back(*p->canonical_tmp_path());
        EXPECT_TRUE(fs::exists(canon.back()));
        EXPECT_EQ(canon.back().extension(), ".kvp");
        EXPECT_EQ(canon.back().filename().string().rfind("kvblock_demo_kits_", 0), 0u);
    }
    auto listed = [&] {
        std::size_t n = 0;
        for (const auto& p : open_plugins())
            for (const auto& q : plugins) n += p == q;
        return n;
    };
    EXPECT_EQ(listed(), 6u);
    // The snapshot stays whole while its members are closed one by one.
    const auto snapshot = open_plugins();
    for (const auto& p : plugins) p->close();
    EXPECT_EQ(listed(), 0u);
    EXPECT_GE(snapshot.size(), 6u);
    for (const fs::path& c : canon) EXPECT_FALSE(fs::exists(c)) << c;
    for (const auto& p : plugins) {
        EXPECT_TRUE(p->closed());
        EXPECT_NO_THROW(p->close());  // a second close does nothing
        EXPECT_EQ(error_of([&] { p->open_stream(); }), "plugin '1.0.0-standin' already closed");
    }
    // A plugin dropped without close leaves the registry when it is destroyed.
    auto solo = load_plugins(native_test::solo_kvp());
    Plugin* raw = solo[0].get();
    auto has_raw = [&] {
        for (const auto& p : open_plugins())
            if (p.get() == raw) return true;
        return false;
    };
    EXPECT_TRUE(has_raw());
    solo.clear();
    EXPECT_FALSE(has_raw());
}

// ---- instances and parameters, through the MULTI probe ---------------------------------------------------------

TEST_F(NativePluginTest, CreatesWithDefaultsAndSetsInTableOrder) {
    Plugin p(native_test::fixtures_kvp(), std::string("probe_multi_get_abi_interface"));
    auto s = p.open_stream();
    const probe_t& pr = image.probe();
    EXPECT_EQ(pr.creates, 1);
    EXPECT_EQ(pr.sr, 48000u);
    EXPECT_EQ(pr.cf, 1.5f);
    EXPECT_EQ(pr.ci, -4);
    EXPECT_EQ(pr.cu, 3u);
    EXPECT_EQ(pr.ce, 2);
    EXPECT_EQ(pr.cb, nullptr);
    EXPECT_EQ(pr.cb_size, 0u);
    // sf, si, su (applied code 7 reads static), se; the BLOBs have no value; sf2.
    EXPECT_EQ(std::string(pr.order, static_cast<std::size_t>(pr.sets)), "fiuef");
    EXPECT_EQ(pr.sf, 0.5f);
    EXPECT_EQ(pr.si, -7);
    EXPECT_EQ(pr.su, 5u);
    EXPECT_EQ(pr.se, 1);
    EXPECT_EQ(pr.set_inst, &image.probe());  // the handle create wrote
    s->close();
    EXPECT_EQ(pr.destroys, 1);
}

TEST_F(NativePluginTest, PassesConfiguredValuesUnchecked) {
    Plugin p(native_test::fixtures_kvp(), std::string("probe_multi_get_abi_interface"));
    auto cal = std::make_shared<const ziz_calib::Calibration>(ziz_test::make_calibration(2, 32, 7));
    ParamConfig cfg{{"cf", 2.9},
                    {"ci", -2.9},
                    {"cu", 2.9},
                    {"ce", std::int64_t{99}},  // no option has it: passed on as it is
                    {"cb", Bytes{1, 2, 3}},
                    {"sf", std::int64_t{1}},
                    {"si", std::int64_t{2147483647}},
                    {"su", std::int64_t{4294967295}},
                    {"sb", Bytes{9, 8}},
                    {"sz", cal},
                    {"not declared", 5.0}};
    auto s = p.open_stream(0, cfg, 16000);
    const probe_t& pr = image.probe();
    EXPECT_EQ(pr.sr, 16000u);
    EXPECT_EQ(pr.cf, 2.9f);
    EXPECT_EQ(pr.ci, -2);
    EXPECT_EQ(pr.cu, 2u);
    EXPECT_EQ(pr.ce, 99);
    EXPECT_EQ(pr.cb_size, 3u);
    EXPECT_EQ(std::vector<int>(pr.cb_bytes, pr.cb_bytes + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(std::string(pr.order, static_cast<std::size_t>(pr.sets)), "fiuebbf");
    EXPECT_EQ(pr.sf, 0.5f);  // sf2, the last float setter, ran last
    EXPECT_EQ(pr.si, 2147483647);
    EXPECT_EQ(pr.su, 4294967295u);
    // The last BLOB set was the calibration: the native struct, whose magic opens it.
    EXPECT_EQ(pr.sb_size, 160u);
    std::uint32_t magic = 0;
    std::memcpy(&magic, pr.sb_bytes, 4);
    EXPECT_EQ(magic, ziz_calib::MAGIC);
    // The creation bytes and the calibration stay readable until destroy.
    EXPECT_EQ(static_cast<const std::uint8_t*>(pr.cb)[2], 3);
    std::memcpy(&magic, pr.sb_ptr, 4);
    EXPECT_EQ(magic, ziz_calib::MAGIC);
}

TEST_F(NativePluginTest, RefusesValuesAndReportsPluginFailures) {
    Plugin p(native_test::fixtures_kvp(), std::string("probe_multi_get_abi_interface"));
    auto cal = std::make_shared<const ziz_calib::Calibration>(ziz_test::make_calibration(2, 32, 7));
    struct Row {
        const char* what;
        ParamConfig cfg;
        std::string message;  // empty: any non-PluginError conversion error
        int creates;          // create calls expected
    };
    const Row rows[] = {
        {"negative uint", {{"cu", std::int64_t{-1}}}, "", 0},
        {"int32 overflow", {{"ci", std::int64_t{2147483648}}}, "", 0},
        {"float beyond int32", {{"ci", 3e9}}, "", 0},
        {"not a number", {{"cf", std::monostate{}}}, "", 0},
        {"NaN for an int", {{"ci", std::nan("")}}, "", 0},
        {"calibration for a buffer", {{"cb", cal}}, "'cb' takes a buffer", 0},
        {"bytes for a calibration", {{"sz", Bytes{1, 2}}}, "'sz' takes a calibration", 1},
        {"calibration for BIQUADS", {{"sb", cal}}, "'sb' takes a buffer", 1},
        {"setter overflow", {{"su", std::int64_t{-3}}}, "", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        image.probe() = probe_t{};
        try {
            p.open_stream(0, r.cfg);
            ADD_FAILURE() << "opened";
        } catch (const plugin::PluginError& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        } catch (const InvalidValueError& e) {
            EXPECT_EQ(r.message, "") << e.what();
        }
        EXPECT_EQ(image.probe().creates, r.creates);
        EXPECT_EQ(image.probe().destroys, r.creates);  // a failed opening destroys what it created
    }

    image.probe() = probe_t{};
    image.sym<int>("g_probe_create_rc") = 3;
    EXPECT_EQ(error_of([&] { p.open_stream(0, {}, 16000); }), "'fixture-1.0': create(16000) failed (returned 3)");
    EXPECT_EQ(image.probe().destroys, 0);  // nothing was created
    image.sym<int>("g_probe_create_rc") = 0;
    image.sym<int>("g_probe_block") = 0;
    EXPECT_EQ(error_of([&] { p.open_stream(); }), "'fixture-1.0': create() reported block_size 0");
    image.sym<int>("g_probe_block") = 4;

    // A rejected BLOB stops the walk: the setters after it are not called.
    image.probe() = probe_t{};
    image.sym<int>("g_probe_blob_rc") = -5;
    EXPECT_EQ(error_of([&] { p.open_stream(0, ParamConfig{{"sb", Bytes{1}}}); }), "'sb' rejected (-5)");
    EXPECT_EQ(std::string(image.probe().order, static_cast<std::size_t>(image.probe().sets)), "fiueb");
    EXPECT_EQ(image.probe().destroys, 1);
}

TEST_F(NativePluginTest, AppliesBlobValuesAsTheyAre) {
    Plugin p(native_test::fixtures_kvp(), std::string("probe_multi_get_abi_interface"));
    const abi_interface_t rec = image.record("probe_multi_get_abi_interface");
    // An empty byte string is a value: a set call of size 0.
    image.probe() = probe_t{};
    KeepList keep = p.apply_config(rec, &image.probe(), ParamConfig{{"sb", Bytes{}}});
    EXPECT_EQ(std::string(image.probe().order, static_cast<std::size_t>(image.probe().sets)), "fiuebf");
    EXPECT_EQ(image.probe().sb_size, 0u);
    EXPECT_NE(image.probe().sb_ptr, nullptr);
    EXPECT_TRUE(keep.empty());  // plain bytes are lent for the call only
    // An EQ description that was not designed into bytes is no value here.
    image.probe() = probe_t{};
    keep = p.apply_config(rec, &image.probe(), ParamConfig{{"sb", eq_design::Eq{}}});
    EXPECT_EQ(std::string(image.probe().order, static_cast<std::size_t>(image.probe().sets)), "fiuef");
    // A calibration is kept.
    auto cal = std::make_shared<const ziz_calib::Calibration>(ziz_test::make_calibration(2, 32, 7));
    keep = p.apply_config(rec, &image.probe(), ParamConfig{{"sz", cal}});
    EXPECT_EQ(keep.size(), 1u);
    // A table without parameters sets nothing, whatever the configuration holds.
    const abi_interface_t bare = image.record("kvblock_good_get_abi_interface");
    Plugin good(native_test::fixtures_kvp(), std::string("kvblock_good_get_abi_interface"));
    EXPECT_TRUE(good.apply_config(bare, nullptr, ParamConfig{{"x", 1.0}}).empty());
    // An EQ for a BIQUADS setter through a stream is designed at the stream's rate: 20 bytes per section.
    image.probe() = probe_t{};
    eq_design::Eq eq;
    eq.master_db = -6.0;  // one section
    auto s = p.open_stream(0, ParamConfig{{"sb", eq}}, 16000);
    EXPECT_EQ(image.probe().sb_size, 20u);
}

}  // namespace
}  // namespace kvr::plugin_native
