// WebAssembly plugin interfaces: the kit module's listing, the decoded record, its refusals, parameter
// tables, bounds checks of module addresses, the closed state and the shipped kit module's lookups.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "support/hostile_modules.h"
#include "support/long_accessor_module.h"
#include "support/temp_dir.h"
#include "plugins/plugin_wasm.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_engine.h"
#include "refusal_kind.h"
#include "stream_test_support.h"

namespace {

namespace fs = std::filesystem;
using kvr::plugin::PluginError;
using kvr::plugin::WasmAbort;
using kvr::plugin_params::EnumOption;
using kvr::plugin_params::ParamDesc;
using kvr::plugin_wasm::load_plugins;
using kvr::plugin_wasm::Plugin;

const fs::path KIT_MODULE = KVR_KIT_MODULE_PATH;
const fs::path FIXTURES = KVR_WASM_FIXTURE_DIR;
// The kit module's demonstration interfaces, built alone (the shipped module holds them among the catalogue).
const fs::path DEMO_MODULE = FIXTURES / "kvblock_demo_kits.kvp2";
const fs::path ABI_FIXTURES = FIXTURES / "abi_fixtures.kvp2";

using kvr::plugin_test::refusal_kind;
using kvr::stream_test::error_of;
using K = kvr::plugin::PluginFailure;

std::string fixture_error(const std::string& symbol) {
    return error_of([&] { Plugin p(ABI_FIXTURES, symbol); });
}

using kvr::test::TempDir;

// ---- the kit module ---------------------------------------------------------------------------------------

struct KitRow {
    const char* block;
    const char* name;
    int abi_version;
    int n_inputs;
    int n_outputs;
    bool interleaved;
    bool multi;
    bool poly;
    std::vector<int> rates;
    std::vector<int> loopback;
    std::vector<int> mic_inputs;
    int n_loopback;
    std::vector<int> torvu;
    std::vector<int> wav;
    std::vector<int> audiodev;
    bool audiodev_supported;
    std::vector<std::string> output_names;
    std::string mode_description;
    std::vector<std::string> output_descriptions;
    std::vector<std::string> params;  // "name:kind:applied"
};

TEST(PluginWasmKitModule, LoadPluginsListsEveryInterfaceInExportNameOrder) {
    const auto plugins = load_plugins(KIT_MODULE);
    const auto loaded = kvr::wasm_runtime::load_module(fs::canonical(KIT_MODULE));
    std::size_t accessors = 0;
    for (const auto& e : loaded.module->exports()) accessors += e.name.find("get_abi_interface") != std::string::npos;
    ASSERT_EQ(plugins.size(), accessors);
    ASSERT_FALSE(plugins.empty());
    for (std::size_t k = 0; k < plugins.size(); ++k) {
        if (k > 0) {
            EXPECT_LT(plugins[k - 1]->abi_symbol(), plugins[k]->abi_symbol());
        }
        EXPECT_EQ(plugins[k]->info().version, plugins[0]->info().version) << plugins[k]->abi_symbol();
        EXPECT_EQ(plugins[k]->info().directory, fs::canonical(KIT_MODULE.parent_path()));
    }
    // The demonstration interfaces decode the same inside the shipped module as alone.
    const auto demo = load_plugins(DEMO_MODULE);
    for (const auto& d : demo) {
        for (const auto& p : plugins) {
            if (p->abi_symbol() != d->abi_symbol()) continue;
            EXPECT_EQ(p->info().params, d->info().params) << d->abi_symbol();
            EXPECT_EQ(p->info().output_names, d->info().output_names) << d->abi_symbol();
        }
    }
}

TEST(PluginWasmKitModule, DemoInterfacesDecodeWithEveryField) {
    const std::vector<KitRow> rows = {
        {"demo_01",
         "Pass-through",
         3,
         2,
         2,
         true,
         true,
         false,
         {16000, 32000, 48000},
         {15, 15},
         {0, 1},
         0,
         {0, 1},
         {0, 1},
         {0, 1},
         true,
         {"Left", "Right"},
         "Returns each input unchanged, with an optional output EQ.",
         {"The first input, unchanged", "The second input, unchanged"},
         {"Output EQ:blob:static", "Debug level:uint:dynamic", "Input trim (dB):float:static",
          "Output mask:uint:static"}},
        {"demo_02",
         "Gain",
         2,
         4,
         4,
         false,
         false,
         true,
         {16000, 48000},
         {15, 15, 15, 15},
         {0, 1, 2, 3},
         0,
         {0, 1, 2, 3},
         {0, 1, 2, 3},
         {0, 1, 2, 3},
         true,
         {"Gain 1", "Gain 2", "Gain 3", "Gain 4"},
         "Multiplies every input by one gain and returns them all.",
         {"", "", "", ""},
         {"Block size:uint:creation", "Gain (dB):float:dynamic", "Mute:enum:static", "Polarity:int:static"}},
        {"demo_03",
         "Channel Mix",
         1,
         3,
         1,
         true,
         true,
         false,
         {16000, 32000, 48000},
         {15, 15, 15},
         {0, 1, 2},
         0,
         {4, 5, 6},
         {0, 1, 2},
         {0, 1, 15},
         false,
         {"Mix"},
         "",
         {""},
         {"Mix:enum:creation", "Trim (dB):float:creation", "Delay (frames):int:creation"}},
        {"demo_04",
         "Echo Reference Mix",
         3,
         4,
         1,
         true,
         true,
         false,
         {16000, 32000, 48000},
         {15, 15, 0, 1},
         {0, 1},
         2,
         {2, 3},
         {0, 1, 2, 3},
         {0, 1},
         true,
         {"Voice"},
         "The microphones' mean less a weighted echo reference.",
         {"Mean of the two microphones less the weighted reference"},
         {"Reference weight:float:dynamic", "Reference:enum:dynamic", "Output EQ:blob:dynamic"}},
        {"demo_05",
         "Calibrated Sum",
         3,
         2,
         1,
         false,
         true,
         false,
         {16000, 32000, 48000},
         {15, 15},
         {0, 1},
         0,
         {0, 1},
         {0, 1},
         {0, 1},
         true,
         {"Mix"},
         "The mean of a calibrated two-microphone array.",
         {""},
         {"Calibration:blob:creation", "Output EQ:blob:static"}},
        {"demo_06",
         "Matrix Mix",
         3,
         2,
         2,
         true,
         false,
         true,
         {16000, 32000, 48000},
         {15, 15},
         {0, 1},
         0,
         {0, 1},
         {1, 0},
         {0, 1},
         true,
         {"Left", "Right"},
         "A 2 x 2 channel matrix with an output gain.",
         {"", ""},
         {"Mix matrix:blob:creation", "Calibration:blob:static", "Output gain (dB):float:dynamic",
          "Swap outputs:int:dynamic"}},
    };
    const auto plugins = load_plugins(DEMO_MODULE);
    ASSERT_EQ(plugins.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const KitRow& r = rows[k];
        const auto& i = plugins[k]->info();
        SCOPED_TRACE(r.block);
        EXPECT_EQ(plugins[k]->abi_symbol(), std::string("kvblock_") + r.block + "_get_abi_interface");
        EXPECT_EQ(i.block, r.block);
        EXPECT_EQ(i.category, "Vantrel Demo");
        EXPECT_EQ(i.name, r.name);
        EXPECT_EQ(i.version, "1.0.0-standin");
        EXPECT_EQ(i.directory, fs::canonical(FIXTURES));
        EXPECT_EQ(i.abi_version, r.abi_version);
        EXPECT_EQ(i.n_inputs, r.n_inputs);
        EXPECT_EQ(i.nb_algo_outputs, r.n_outputs);
        EXPECT_EQ(i.interleaved, r.interleaved);
        EXPECT_EQ(i.multi_instance, r.multi);
        EXPECT_EQ(i.polyphonic, r.poly);
        EXPECT_EQ(i.supported_rates, r.rates);
        EXPECT_EQ(i.sample_rate, r.rates.back());
        EXPECT_EQ(i.loopback_channels, r.loopback);
        EXPECT_EQ(i.mic_inputs, r.mic_inputs);
        EXPECT_EQ(i.n_mic_inputs, static_cast<int>(r.mic_inputs.size()));
        EXPECT_EQ(i.n_loopback, r.n_loopback);
        EXPECT_EQ(i.torvu_channels, r.torvu);
        EXPECT_EQ(i.wav_channels, r.wav);
        EXPECT_EQ(i.audiodev_channels, r.audiodev);
        EXPECT_EQ(i.audiodev_supported, r.audiodev_supported);
        EXPECT_TRUE(i.torvu_supported);
        EXPECT_EQ(i.output_names, r.output_names);
        EXPECT_EQ(i.mode_description, r.mode_description);
        EXPECT_EQ(i.output_descriptions, r.output_descriptions);
        std::vector<std::string> params;
        for (const ParamDesc& p : i.params)
            params.push_back(p.name + ":" + std::string(kvr::plugin_params::kind_text(p.kind)) + ":" + p.applied);
        EXPECT_EQ(params, r.params);
        EXPECT_EQ(plugins[k]->display_name(), std::string(r.name) + " - 1.0.0-standin");
    }
}

TEST(PluginWasmKitModule, PrintsOneInterfaceAsItsTextForm) {
    const auto plugins = load_plugins(DEMO_MODULE);
    const std::string dir = fs::canonical(FIXTURES).string();
    // With loopback inputs the text names their channels; without, out= follows the input count directly.
    EXPECT_EQ(plugins[3]->to_string(),
              "<Plugin(wasm) '1.0.0-standin' block=demo_04 abi=v3 in=4 loopback=[15, 15, 0, 1] "
              "out=1 interleaved multi torvu=[2, 3] wav=[0, 1, 2, 3] dir=" +
                  dir + ">");
    EXPECT_EQ(plugins[1]->to_string(),
              "<Plugin(wasm) '1.0.0-standin' block=demo_02 abi=v2 in=4 out=4 planar single "
              "torvu=[0, 1, 2, 3] wav=[0, 1, 2, 3] dir=" +
                  dir + ">");
    std::cout << plugins[3]->to_string() << "\n";
    for (const ParamDesc& p : plugins[3]->info().params)
        std::cout << "  param " << p.name << " kind=" << p.kind << " applied=" << p.applied << "\n";
}

TEST(PluginWasmKitModule, TheModuleImportsOnlyWasiAndIsCompiledOnce) {
    const auto loaded = kvr::wasm_runtime::load_module(fs::canonical(KIT_MODULE));
    for (const auto& i : loaded.module->imports()) EXPECT_EQ(i.module, "wasi_snapshot_preview1") << i.name;
    const auto first = load_plugins(KIT_MODULE);
    const auto again = kvr::wasm_runtime::load_module(fs::canonical(KIT_MODULE));
    EXPECT_EQ(loaded.module, again.module);
    EXPECT_EQ(loaded.linker, again.linker);
}

// ---- decoding edge cases -------------------------------------------------------------------------------------

TEST(PluginWasmRecord, EveryRecordRefusalHasItsMessageAndKind) {
    const std::string f = "abi_fixtures.kvp2";
    struct Row {
        const char* symbol;
        std::string message;
        K kind;
    };
    const std::vector<Row> rows = {
        {"bad_magic_get_abi_interface",
         f + ": ABI magic 0x12345678 != 0xB692ABC0 -- not a valid kvblock plugin interface (wrong module, or ABI "
             "struct mismatch)",
         K::WrongAbi},
        {"empty_get_abi_interface",
         f + ": ABI magic 0x00000000 != 0xB692ABC0 -- not a valid kvblock plugin interface (wrong module, or ABI "
             "struct mismatch)",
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
         f + " supports none of the app's sample rates (16000, 32000, 48000 Hz) -- sample_rates bitmask is 0x01",
         K::NoSampleRate},
        {"ratesf0_get_abi_interface",
         f + " supports none of the app's sample rates (16000, 32000, 48000 Hz) -- sample_rates bitmask is 0xF0",
         K::NoSampleRate},
        {"no_inputs_get_abi_interface", f + ": nb_algo_inputs is 0", K::BadDescription},
        {"no_outputs_get_abi_interface", f + ": nb_algo_outputs is 0", K::BadDescription},
        {"ordering2_get_abi_interface", f + ": unknown sample_ordering 2", K::BadDescription},
        {"instance2_get_abi_interface", f + ": unknown instance value 2", K::BadDescription},
        {"all_loopback_get_abi_interface",
         f + ": loopback_to_algo_channel_map leaves no microphone input (every one of the 4 inputs is a loopback). "
             "With no loopback, set it to KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID",
         K::BadDescription},
        {"null_create_get_abi_interface", f + ": ABI create function pointer is NULL", K::NoInterface},
        {"null_destroy_get_abi_interface", f + ": ABI destroy function pointer is NULL", K::NoInterface},
        {"null_version_get_abi_interface", f + ": ABI version function pointer is NULL", K::NoInterface},
        {"name_outside_get_abi_interface", "unterminated string at wasm offset 4294967040", K::BadDescription},
        {"params_outside_get_abi_interface", "lies outside module memory", K::BadDescription},
        {"names_outside_get_abi_interface", "lies outside module memory", K::BadDescription},
        {"options_outside_get_abi_interface", "lies outside module memory", K::BadDescription},
        {"no_such_export_get_abi_interface", f + ": no export named 'no_such_export_get_abi_interface'",
         K::NoInterface},
    };
    for (const Row& r : rows) {
        const std::string got = fixture_error(r.symbol);
        if (r.message == "lies outside module memory") {
            EXPECT_EQ(got.rfind(f + ": ", 0), 0u) << r.symbol << ": " << got;
            EXPECT_NE(got.find(r.message), std::string::npos) << r.symbol << ": " << got;
        } else {
            EXPECT_EQ(got, r.message) << r.symbol;
        }
        EXPECT_EQ(refusal_kind([&] { Plugin p(ABI_FIXTURES, r.symbol); }), r.kind) << r.symbol;
    }
}

TEST(PluginWasmRecord, OlderVersionsIgnoreTheFieldsTheyLack) {
    // Version 1: descriptions empty, every input a microphone, garbage past offset 72 ignored.
    const Plugin v1(ABI_FIXTURES, "v1_garbage_get_abi_interface");
    EXPECT_EQ(v1.info().abi_version, 1);
    EXPECT_EQ(v1.info().mode_description, "");
    EXPECT_EQ(v1.info().output_descriptions, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(v1.info().output_names, (std::vector<std::string>{"Output 1", "Output 2"}));
    EXPECT_EQ(v1.info().loopback_channels, std::vector<int>{15});
    EXPECT_EQ(v1.info().n_loopback, 0);
    // Version 2 with a non-zero map: the map is not read.
    const Plugin v2(ABI_FIXTURES, "v2_loopback_get_abi_interface");
    EXPECT_EQ(v2.info().loopback_channels, (std::vector<int>{15, 15}));
    EXPECT_EQ(v2.info().mic_inputs, (std::vector<int>{0, 1}));
}

TEST(PluginWasmRecord, EdgeValuesThatStillLoad) {
    const Plugin poly2(ABI_FIXTURES, "poly2_get_abi_interface");
    EXPECT_FALSE(poly2.info().polyphonic);                             // output_mode 2 counts as mono
    EXPECT_EQ(poly2.info().supported_rates, std::vector<int>{16000});  // 0x03
    EXPECT_EQ(poly2.info().sample_rate, 16000);

    const Plugin wide(ABI_FIXTURES, "wide_get_abi_interface");
    ASSERT_EQ(wide.info().wav_channels.size(), 18u);
    EXPECT_EQ(wide.info().wav_channels[15], 15);
    EXPECT_EQ(wide.info().wav_channels[16], 0);  // positions 16 and above read 0
    EXPECT_EQ(wide.info().wav_channels[17], 0);

    const Plugin bare(ABI_FIXTURES, "no_strings_get_abi_interface");
    EXPECT_EQ(bare.info().category, "");
    EXPECT_EQ(bare.info().name, "");
    EXPECT_EQ(bare.info().version, "");
    EXPECT_EQ(bare.display_name(), "");

    const Plugin lb(ABI_FIXTURES, "loopback_names_get_abi_interface");
    const auto& i = lb.info();
    EXPECT_EQ(i.loopback_channels, (std::vector<int>{15, 15, 0, 1}));
    EXPECT_EQ(i.mic_inputs, (std::vector<int>{0, 1}));
    EXPECT_EQ(i.n_mic_inputs, 2);
    EXPECT_EQ(i.n_loopback, 2);
    EXPECT_EQ(i.torvu_channels, (std::vector<int>{4, 5}));
    EXPECT_EQ(i.wav_channels, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(i.audiodev_channels, (std::vector<int>{0, 15}));
    EXPECT_FALSE(i.audiodev_supported);
    EXPECT_TRUE(i.torvu_supported);
    EXPECT_EQ(i.output_names, (std::vector<std::string>{"Left", "Output 2", "Output 3", "Output 4", "Right"}));
    EXPECT_EQ(i.output_descriptions, (std::vector<std::string>{"first", "", "", "fourth", "fifth"}));
    EXPECT_EQ(i.mode_description, "Five outputs");
    EXPECT_EQ(i.block, "loopback_names");
}

TEST(PluginWasmRecord, ParameterTableDecodesEveryKind) {
    const Plugin p(ABI_FIXTURES, "params_get_abi_interface");
    const auto& params = p.info().params;
    ASSERT_EQ(params.size(), 8u);  // the entry of type 7 is passed over
    EXPECT_EQ(params[0].name, "Alpha");
    EXPECT_EQ(kvr::plugin_params::kind_text(params[0].kind), "float");
    EXPECT_EQ(params[0].applied, "static");
    EXPECT_EQ(*params[0].default_value, static_cast<double>(0.1f));  // the widened f32, not 0.1
    EXPECT_EQ(*params[0].min, -1.0);
    EXPECT_EQ(params[1].name, "Beta");
    EXPECT_EQ(params[1].applied, "static");  // applied code 9
    EXPECT_FALSE(params[1].visible);         // visible byte 2
    EXPECT_FALSE(params[1].writable);
    EXPECT_EQ(kvr::plugin_params::kind_text(params[2].kind), "uint");
    EXPECT_EQ(*params[2].max, 4294967295.0);
    EXPECT_EQ(params[2].applied, "dynamic");
    EXPECT_EQ(kvr::plugin_params::kind_text(params[3].kind), "int");
    EXPECT_EQ(*params[3].min, -5.0);
    EXPECT_EQ(*params[3].default_value, -2.0);
    EXPECT_EQ(params[3].applied, "creation");
    EXPECT_EQ(kvr::plugin_params::kind_text(params[4].kind), "enum");
    EXPECT_EQ(params[4].options, (std::vector<EnumOption>{{"Low", 0}, {"High", 1}}));
    EXPECT_EQ(*params[4].default_value, 1.0);
    EXPECT_FALSE(params[4].min.has_value());
    EXPECT_EQ(kvr::plugin_params::kind_text(params[5].kind), "enum");
    EXPECT_TRUE(params[5].options.empty());
    EXPECT_EQ(*params[5].default_value, 3.0);
    EXPECT_EQ(kvr::plugin_params::kind_text(params[6].kind), "blob");
    EXPECT_EQ(params[6].blob_type, 7);
    EXPECT_FALSE(params[6].default_value.has_value());
    EXPECT_EQ(params[7].name, "Alpha");
    // Defaults: the later "Alpha" wins; a BLOB maps to no value.
    const auto& d = p.info().param_defaults;
    EXPECT_EQ(std::get<double>(d.at("Alpha")), static_cast<double>(0.5f));
    EXPECT_EQ(std::get<std::int64_t>(d.at("Count")), 7);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(d.at("Blob")));
    EXPECT_EQ(d.size(), 7u);

    const Plugin empty(ABI_FIXTURES, "params_empty_get_abi_interface");
    EXPECT_TRUE(empty.info().params.empty());
    EXPECT_TRUE(empty.info().param_defaults.empty());
}

TEST(PluginWasmRecord, BlockNameFromTheExportName) {
    struct Row {
        const char* symbol;
        const char* block;
    };
    const std::vector<Row> rows = {
        {"kvblock_beam_get_abi_interface", "beam"},
        {"get_abi_interface", "stem"},
        {"kvblock_get_abi_interface", "stem"},
        {"beamget_abi_interface_v2", "beam"},
        {"kvblock_a_b_get_abi_interface", "a_b"},
        {"x__get_abi_interface", "x_"},
        {"kvblock_kvblock_x_get_abi_interface", "kvblock_x"},
    };
    for (const Row& r : rows) EXPECT_EQ(kvr::plugin_abi::block_name(r.symbol, "stem"), r.block) << r.symbol;
}

// ---- module-level refusals (WebAssembly text fixtures) ----------------------------------------------------

TEST(PluginWasmFiles, ModuleRefusalsHaveTheirMessagesAndKinds) {
    struct Row {
        const char* file;
        std::string message;
        K kind;
    };
    const std::string tail =
        "' -- not a plugin built against the kvblock ABI interface. Link it with -Wl,--export-memory "
        "-Wl,--export-table -Wl,--export=calloc -Wl,--export=free.";
    const std::vector<Row> rows = {
        {"no_memory_free.kvp2", "no_memory_free.kvp2: missing required export 'memory" + tail, K::NoInterface},
        {"no_free.kvp2", "no_free.kvp2: missing required export 'free" + tail, K::NoInterface},
        {"no_table.kvp2", "no_table.kvp2: missing required export '__indirect_function_table" + tail, K::NoInterface},
        {"no_abi.kvp2",
         "no_abi.kvp2 exports no *get_abi_interface* function -- not a plugin built against the kvblock ABI "
         "interface.",
         K::NoInterface},
        {"calloc_zero.kvp2", "calloc_zero.kvp2: out of module memory for the interface record (calloc returned 0)",
         K::MemoryLimit},
        {"calloc_outside.kvp2",
         "calloc_outside.kvp2: the module's allocator returned wasm offset 65000 for the interface record (4184 "
         "bytes), outside module memory (65536 bytes)",
         K::BadDescription},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(error_of([&] { load_plugins(FIXTURES / r.file); }), r.message) << r.file;
        EXPECT_EQ(error_of([&] { Plugin p(FIXTURES / r.file); }), r.message) << r.file;
        EXPECT_EQ(refusal_kind([&] { load_plugins(FIXTURES / r.file); }), r.kind) << r.file;
    }
    EXPECT_EQ(error_of([&] { Plugin p(FIXTURES / "two_abi.kvp2"); }),
              "two_abi.kvp2 exports multiple *get_abi_interface* functions -- use load_plugins() to load them all.");
}

TEST(PluginWasmFiles, SeveralInterfacesLoadSortedByExportName) {
    const auto plugins = load_plugins(FIXTURES / "two_abi.kvp2");
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(plugins[0]->info().block, "a");
    EXPECT_EQ(plugins[1]->info().block, "b");
    EXPECT_EQ(plugins[0]->info().version, "wat-1.0");
    EXPECT_EQ(plugins[0]->info().wav_channels, std::vector<int>{0});
    // A folder holding exactly one .kvp2 names that file.
    TempDir dir;
    fs::copy_file(FIXTURES / "two_abi.kvp2", dir.path() / "only.kvp2");
    EXPECT_EQ(load_plugins(dir.path()).size(), 2u);
}

TEST(PluginWasmFiles, EngineFailuresWhileDecodingPassThrough) {
    // A module calling exit() in its accessor: WasmAbort itself, a PluginError.
    try {
        load_plugins(FIXTURES / "exits.kvp2");
        FAIL() << "no error";
    } catch (const WasmAbort& e) {
        EXPECT_STREQ(e.what(), "wasm module called exit(3)");
        EXPECT_EQ(e.kind(), K::Crashed);
    }
    // A trap in the accessor: the engine's trap, unconverted.
    EXPECT_THROW(load_plugins(FIXTURES / "traps_in_accessor.kvp2"), kvr::wasm_engine::Trap);
}

// Modules whose code never returns at one point: each is refused by the bound it passes first, in a message
// naming the file and the call; the thread then loads and runs plugins as before.
TEST(PluginWasmFiles, APluginThatNeverReturnsIsRefusedNamingTheFileAndTheCall) {
    using kvr::plugin_wasm::SetupBounds;
    const fs::path hangs = KVR_HANG_FIXTURE_DIR;
    struct Case {
        const char* file;
        const char* what;
        bool on_open;  // creation: the interface reads, the stream does not open
    };
    const Case cases[] = {
        {"hang_in_accessor.kvp2", "the interface accessor hang_get_abi_interface", false},
        {"hang_in_version.kvp2", "the version function of hang_get_abi_interface", false},
        {"hang_in_create.kvp2", "create() of hang_get_abi_interface", true},
    };
    struct Bounds {
        SetupBounds bounds;
        const char* text;
    };
    const Bounds bounds[] = {
        {{std::uint64_t{1} << 20, std::chrono::milliseconds(600000)}, "ran past its fuel of 1048576 steps"},
        {{~std::uint64_t{0}, std::chrono::milliseconds(300)}, "ran past its time limit of 300 ms"},
    };
    const auto load_and_open = [](const fs::path& file) {
        const auto plugins = load_plugins(file, true);
        plugins.at(0)->open_stream(0, std::nullopt, std::nullopt);
    };
    for (const Bounds& b : bounds) {
        kvr::plugin_wasm::set_setup_bounds_for_testing(b.bounds);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const std::string msg = error_of([&] {
                const auto plugins = load_plugins(hangs / c.file, true);
                ASSERT_TRUE(c.on_open);
                plugins.at(0)->open_stream(0, std::nullopt, std::nullopt);
            });
            EXPECT_EQ(msg, std::string(c.file) + ": " + c.what + " did not return (it " + b.text +
                               "); the plugin is refused");
            EXPECT_EQ(refusal_kind([&] { load_and_open(hangs / c.file); }), K::TimeLimit);
        }
    }
    kvr::plugin_wasm::set_setup_bounds_for_testing(std::nullopt);
    const auto demo = load_plugins(DEMO_MODULE);
    ASSERT_FALSE(demo.empty());
    auto stream = demo.front()->open_stream(0, std::nullopt, std::nullopt);
    EXPECT_NE(stream, nullptr);
}

// A plugin whose processing never returns is stopped once a batch runs past its limit: the stream fails with a
// message naming the file, the call and the limit, later calls fail the same way without entering the module, and
// closing does not enter it either. The stream runs on a thread of its own so that a hang fails this test instead of
// holding the suite.
TEST(PluginWasmFiles, APluginWhoseProcessingNeverReturnsIsStoppedAndTheStreamStaysFailed) {
    const fs::path hangs = KVR_HANG_FIXTURE_DIR;
    kvr::plugin_wasm::set_processing_batch_limit_for_testing(std::chrono::milliseconds(300));
    struct Seen {
        std::string first, second, close;
        std::optional<K> kind;
    };
    std::packaged_task<Seen()> task([&] {
        Seen seen;
        const auto plugins = load_plugins(hangs / "hang_in_process.kvp2", true);
        auto stream = plugins.at(0)->open_stream(0, std::nullopt, std::nullopt);
        const std::vector<float> column(64, 0.25f);
        const std::span<const float> columns[] = {column};
        seen.first = error_of([&] { stream->chunk(columns); });
        seen.kind = refusal_kind([&] { stream->chunk(columns); });
        seen.second = error_of([&] { stream->chunk(columns); });
        seen.close = error_of([&] { stream->close(); });
        return seen;
    });
    std::future<Seen> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        // The module holds the thread for ever: nothing can end it, so the test binary ends here, failed.
        std::fprintf(stderr, "the stream of hang_in_process.kvp2 did not return within 120 s\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
    kvr::plugin_wasm::set_processing_batch_limit_for_testing(std::nullopt);
    const Seen seen = done.get();
    const std::string stopped =
        "hang_in_process.kvp2: process_block() of hang_get_abi_interface did not return (it ran past its time limit "
        "of 300 ms); the plugin is stopped";
    EXPECT_EQ(seen.first, stopped);
    EXPECT_EQ(seen.kind, K::TimeLimit);
    EXPECT_EQ(seen.second, stopped);
    EXPECT_EQ(seen.close, "no error");

    // A module that returns processes under the limit as before.
    const auto demo = load_plugins(DEMO_MODULE);
    ASSERT_FALSE(demo.empty());
    auto stream = demo.front()->open_stream(0, std::nullopt, std::nullopt);
    const std::vector<float> column(4096, 0.25f);
    const std::vector<std::span<const float>> columns(static_cast<std::size_t>(demo.front()->info().n_inputs), column);
    std::size_t frames = 0;
    EXPECT_EQ(error_of([&] { frames = stream->chunk(columns).frames() + stream->flush().frames(); }), "no error");
    EXPECT_EQ(frames, column.size());
}

// The bounds hold for the whole file, not for each call: ten interfaces whose accessors each stay well under the
// steps allowed are refused once together they pass them, and load when the file's budget holds all ten. A memory
// grown or declared past its bound refuses the file naming the limit, also where the compiled tier declines the
// module and the interpreter runs it.
TEST(PluginWasmFiles, TheBoundsAreOneBudgetPerFileAndCapItsMemory) {
    using kvr::plugin_wasm::SetupBounds;
    const fs::path budget = KVR_BUDGET_FIXTURE_DIR;
    const std::uint64_t spin = 65536;  // each accessor's loop turns
    kvr::plugin_wasm::set_setup_bounds_for_testing(SetupBounds{4 * spin, std::chrono::milliseconds(600000)});
    const std::string msg = error_of([&] { load_plugins(budget / "spin_interfaces_short.kvp2", true); });
    EXPECT_EQ(msg.rfind("spin_interfaces_short.kvp2: the interface accessor spin", 0), 0u) << msg;
    EXPECT_NE(
        msg.find("_get_abi_interface did not return (it ran past its fuel of 262144 steps); the plugin is refused"),
        std::string::npos)
        << msg;
    kvr::plugin_wasm::set_setup_bounds_for_testing(SetupBounds{16 * spin, std::chrono::milliseconds(600000)});
    EXPECT_EQ(load_plugins(budget / "spin_interfaces_short.kvp2", true).size(), 10u);

    kvr::plugin_wasm::set_setup_bounds_for_testing(
        SetupBounds{std::uint64_t{1} << 29, std::chrono::milliseconds(600000), std::uint64_t{16} << 20});
    struct Case {
        const char* file;
        const char* what;
    };
    const Case cases[] = {
        {"grows_memory.kvp2", "calloc"},
        {"grows_memory_declined.kvp2", "calloc"},
        {"large_memory.kvp2", "the module's start-up code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(error_of([&] { load_plugins(budget / c.file, true); }),
                  std::string(c.file) + ": " + c.what +
                      " did not return (it ran past its memory limit of 16 MiB); the plugin is refused");
        EXPECT_EQ(refusal_kind([&] { load_plugins(budget / c.file, true); }), K::MemoryLimit);
    }
    EXPECT_EQ(kvr::wasm_runtime::load_module(budget / "grows_memory_declined.kvp2").module->backend(),
              kvr::wasm_engine::Backend::Interpreter);
    kvr::plugin_wasm::set_setup_bounds_for_testing(std::nullopt);
}

// A module of one long straight accessor: past the cap on a module's code it is refused before the engine reads
// any of it; below the cap but past what the compiled tier translates within a file's budget, the interpreter reads
// it (its accessor runs and leaves the record empty, so the record is refused).
TEST(PluginWasmFiles, AModuleOfLongCodeIsReadByTheInterpreterOrRefusedForItsSize) {
    TempDir dir;
    dir.write("long.kvp2", kvr::test::long_accessor_module(750000));
    dir.write("shorter.kvp2", kvr::test::long_accessor_module(150000));
    const std::string past = error_of([&] { load_plugins(dir / "long.kvp2"); });
    EXPECT_EQ(past.rfind("long.kvp2: its code takes 599", 0), 0u) << past;  // about 8 bytes a step
    EXPECT_NE(past.find(" bytes, more than the 2 MiB a plugin module's code may take"), std::string::npos) << past;
    EXPECT_EQ(refusal_kind([&] { load_plugins(dir / "long.kvp2"); }), K::TooLarge);
    const std::string below = error_of([&] { load_plugins(dir / "shorter.kvp2"); });
    EXPECT_EQ(below.rfind("shorter.kvp2: ABI magic 0x00000000 != ", 0), 0u) << below;
    EXPECT_EQ(kvr::wasm_runtime::load_module(fs::canonical(dir / "shorter.kvp2")).module->backend(),
              kvr::wasm_engine::Backend::Interpreter);
}

// Modules whose sections declare far more than their bytes hold are refused from their section headers, before
// the engine reads any of them (it would hold each entry or local at tens to hundreds of bytes, several times
// over); a module at the cap is read as any other (and refused for what it lacks).
TEST(PluginWasmFiles, AModuleDeclaringMoreThanItsCapsIsRefusedBeforeTheEngineReadsIt) {
    using kvr::wasm_runtime::MAX_DECLARED_ENTRIES;
    using kvr::wasm_runtime::MAX_LOCAL_SLOTS;
    const std::string entries = ": its sections declare more than the 262144 entries a plugin module may declare";
    const auto slots = [](std::uint64_t n) {
        return ": its functions hold " + std::to_string(n) +
               " parameters, results and locals, more than the 1048576 a plugin module's functions may hold";
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // after the file's name
        K kind;
    };
    const Case cases[] = {
        {"functions listed one byte each, without code", kvr::test::module_listing_functions(MAX_DECLARED_ENTRIES),
         entries, K::TooLarge},
        {"types past the cap", kvr::test::module_of_types(MAX_DECLARED_ENTRIES / 2 + 1), entries, K::TooLarge},
        {"globals", kvr::test::module_of_globals(MAX_DECLARED_ENTRIES + 1), entries, K::TooLarge},
        {"passive data segments", kvr::test::module_of_data_segments(MAX_DECLARED_ENTRIES + 1), entries, K::TooLarge},
        {"table elements of one segment", kvr::test::module_of_table_elements(MAX_DECLARED_ENTRIES), entries,
         K::TooLarge},
        {"table elements of one segment given as expressions",
         kvr::test::module_of_table_element_expressions(MAX_DECLARED_ENTRIES), entries, K::TooLarge},
        {"table elements at the cap", kvr::test::module_of_table_elements(MAX_DECLARED_ENTRIES - 3),
         " exports no *get_abi_interface* function -- not a plugin built against the kvblock ABI interface.",
         K::NoInterface},
        {"a passive data segment past the cap", kvr::test::module_of_data(kvr::wasm_runtime::MAX_DATA_BYTES + 1),
         ": its data takes 67108865 bytes, more than the 64 MiB a plugin module's data may take", K::TooLarge},
        {"one function declaring locals past the cap", kvr::test::module_declaring_locals(MAX_LOCAL_SLOTS + 1),
         slots(MAX_LOCAL_SLOTS + 1), K::TooLarge},
        {"functions sharing a type of 1000 parameters", kvr::test::module_of_wide_functions(1000, 1100), slots(1100000),
         K::TooLarge},
        {"types at the cap", kvr::test::module_of_types(MAX_DECLARED_ENTRIES / 2),
         " exports no *get_abi_interface* function -- not a plugin built against the kvblock ABI interface.",
         K::NoInterface},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("m.kvp2", c.bytes);
        EXPECT_EQ(error_of([&] { load_plugins(dir / "m.kvp2", true); }), "m.kvp2" + c.message);
        EXPECT_EQ(refusal_kind([&] { load_plugins(dir / "m.kvp2", true); }), c.kind);
    }
}

TEST(PluginWasmFiles, NotWebAssemblyIsRefused) {
    TempDir dir;
    const fs::path bogus = dir.path() / "bogus.kvp2";
    std::ofstream(bogus) << "this is not wasm";
    const std::string msg = error_of([&] { load_plugins(bogus); });
    EXPECT_EQ(msg.rfind("bogus.kvp2: not a valid wasm module: ", 0), 0u) << msg;
    EXPECT_EQ(refusal_kind([&] { load_plugins(bogus); }), K::NotAModule);
}

// ---- closing ------------------------------------------------------------------------------------------------

TEST(PluginWasmLife, CloseStopsNewStreamsButNotOpenOnes) {
    const auto plugins = load_plugins(DEMO_MODULE);
    const auto& gain = plugins[1];  // 16 and 48 kHz
    auto open = gain->open_stream();
    gain->close();
    gain->close();  // twice: no error
    EXPECT_EQ(error_of([&] { kvr::plugin_wasm::ensure_open(*gain); }), "plugin '1.0.0-standin' already closed");
    EXPECT_EQ(error_of([&] { gain->open_stream(); }), "plugin '1.0.0-standin' already closed");
    // The rate is checked before the open state.
    EXPECT_EQ(error_of([&] { gain->open_stream(0, {}, 32000); }),
              "'1.0.0-standin' does not support 32000 Hz (supported: [16000, 48000])");
    // The stream opened before runs on.
    std::vector<float> x(300, 0.25f);
    const std::vector<std::span<const float>> cols(4, std::span<const float>(x));
    EXPECT_EQ(open->chunk(cols).frames(), 256u);
    EXPECT_EQ(gain->info().name, "Gain");  // attributes stay readable
}

TEST(PluginWasmLife, OwnMetadataInstanceIsDroppedOnClose) {
    Plugin p(ABI_FIXTURES, "kvblock_good_get_abi_interface");
    EXPECT_EQ(p.info().block, "good");
    auto s = p.open_stream();
    p.close();
    EXPECT_THROW(p.open_stream(), PluginError);
}

// ---- the shipped kit module -------------------------------------------------------------------------------

struct BundledSearch : ::testing::Test {
    ~BundledSearch() override { kvr::plugin_wasm::set_bundled_search_dirs(std::nullopt); }
};

TEST_F(BundledSearch, FoundInTheFirstFolderThatHoldsIt) {
    TempDir empty;
    kvr::plugin_wasm::set_bundled_search_dirs(std::vector<fs::path>{empty.path(), KIT_MODULE.parent_path()});
    EXPECT_EQ(kvr::plugin_wasm::bundled_kvblock_wasm(), KIT_MODULE.parent_path() / "kvblock_vantrel_kits.kvp2");
    EXPECT_EQ(kvr::plugin_wasm::load_bundled_interfaces().size(), load_plugins(KIT_MODULE).size());

    // Two instances: independent memories.
    auto a = kvr::plugin_wasm::open_bundled_instance();
    auto b = kvr::plugin_wasm::open_bundled_instance();
    const std::uint32_t addr = a.call("malloc", {kvr::wasm_engine::Val::i32(16)}).at(0).as_u32();
    a.memory().write_u32(addr, 0xDEADBEEF);
    EXPECT_NE(b.memory().read_u32(addr), 0xDEADBEEFu);
    // A missing export is its own error, not a PluginError.
    EXPECT_THROW(a.call("kvblock_no_such_export", {}), kvr::plugin_wasm::MissingExportError);
    try {
        a.call("kvblock_no_such_export", {});
    } catch (const PluginError&) {
        ADD_FAILURE() << "a missing export must not be a PluginError";
    } catch (const kvr::plugin_wasm::MissingExportError& e) {
        EXPECT_STREQ(e.what(), "kvblock_no_such_export");
    }
    const double n = 8;
    EXPECT_NE(a.call_numbers("malloc", std::span<const double>(&n, 1)).at(0).as_u32(), 0u);
}

TEST_F(BundledSearch, MissingOrBrokenModule) {
    TempDir empty;
    kvr::plugin_wasm::set_bundled_search_dirs(std::vector<fs::path>{empty.path()});
    EXPECT_FALSE(kvr::plugin_wasm::bundled_kvblock_wasm().has_value());
    EXPECT_TRUE(kvr::plugin_wasm::load_bundled_interfaces().empty());
    EXPECT_EQ(error_of([] { kvr::plugin_wasm::open_bundled_instance(); }), "kvblock_vantrel_kits.kvp2 not found");

    std::ofstream(empty.path() / "kvblock_vantrel_kits.kvp2") << "corrupt";
    EXPECT_TRUE(kvr::plugin_wasm::bundled_kvblock_wasm().has_value());
    EXPECT_TRUE(kvr::plugin_wasm::load_bundled_interfaces().empty());
}

}  // namespace
