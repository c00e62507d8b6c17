// The runtime's generic WebAssembly layer: the shared engine and its fuel switch, the module cache, the WASI
// stub linker and its refusals, instantiation, plugin path resolution, C strings and the loop module.
#include "plugins/wasm_runtime.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <exception>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "held_open.h"
#include "plugins/wasm_runtime_internal.h"

namespace {

namespace fs = std::filesystem;
using namespace kvr::wasm_engine;
using kvr::plugin::PluginError;
using kvr::plugin::WasmAbort;
namespace rt = kvr::wasm_runtime;

ModulePtr compile(const std::string& wat) { return rt::engine().compile_wat(wat); }

using kvr::test::TempDir;

std::string message_of(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

// ----- linker refusals and stubs -----

TEST(WasmRuntime, LinkerRefusesWhatItCannotStub) {
    struct Case {
        const char* name;
        const char* imports;
        const char* message;
    };
    const Case cases[] = {
        {"a host dependency outside WASI", R"((import "env" "memcpy" (func (param i32 i32 i32) (result i32))))",
         "beam.kvp2: imports env.memcpy, which this loader does not provide (only wasi_snapshot_preview1 stubs "
         "are supported)"},
        {"a WASI function with two results",
         R"((import "wasi_snapshot_preview1" "args_sizes_get" (func (param i32) (result i32 i32))))",
         "beam.kvp2: WASI import args_sizes_get has an unsupported signature (2 results) -- no safe stub"},
        {"the first offender in import order",
         R"((import "wasi_snapshot_preview1" "fd_close" (func (param i32) (result i32)))
            (import "env" "a" (func)) (import "env" "b" (func)))",
         "beam.kvp2: imports env.a, which this loader does not provide (only wasi_snapshot_preview1 stubs are "
         "supported)"},
        {"a WASI import that is not a function", R"((import "wasi_snapshot_preview1" "mem" (memory 1)))",
         "beam.kvp2: WASI import mem is a memory, not a function -- no safe stub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto module = compile(std::string("(module ") + c.imports + ")");
        try {
            rt::make_linker(module, "beam.kvp2");
            ADD_FAILURE() << "accepted";
        } catch (const PluginError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

constexpr const char* kWasiWat = R"((module
  (import "wasi_snapshot_preview1" "fd_write" (func $fd_write (param i32 i32 i32 i32) (result i32)))
  (import "wasi_snapshot_preview1" "proc_exit" (func $exit (param i32)))
  (import "wasi_snapshot_preview1" "clock_time_get" (func $clock (param i32 i64 i32) (result i32)))
  (import "wasi_snapshot_preview1" "sched_yield" (func $yield))
  (import "wasi_snapshot_preview1" "random_get" (func $random (param i64) (result i64)))
  (memory (export "memory") 1)
  (data (i32.const 100) "ab")
  (data (i32.const 200) "c")
  ;; iovecs at 16: (100, 2) and (200, 1)
  (data (i32.const 16) "\64\00\00\00\02\00\00\00\c8\00\00\00\01\00\00\00")
  (func (export "write") (param $fd i32) (param $iovs i32) (param $n i32) (param $nwritten i32) (result i32)
    (call $fd_write (local.get $fd) (local.get $iovs) (local.get $n) (local.get $nwritten)))
  (func (export "exit") (param i32) (call $exit (local.get 0)))
  (func (export "clock") (result i32) (call $clock (i32.const 0) (i64.const 0) (i32.const 0)))
  (func (export "yield") (call $yield))
  (func (export "random") (result i64) (call $random (i64.const 1)))
))";

TEST(WasmRuntime, WasiStubs) {
    auto module = compile(kWasiWat);
    auto linker = rt::make_linker(module, "wasi.kvp2");
    auto [store, exports] = rt::instantiate(module, *linker);
    Memory mem = exports.memory();

    // Other WASI functions: error code 8 when they have a result (in its type), nothing otherwise.
    EXPECT_EQ(exports.func("clock").call({}), std::vector<Val>{Val::i32(8)});
    EXPECT_EQ(exports.func("random").call({}), std::vector<Val>{Val::i64(8)});
    EXPECT_TRUE(exports.func("yield").call({}).empty());

    struct Case {
        const char* name;
        std::int32_t fd;
        std::uint32_t iovs_len;
        std::int32_t result;
        std::string output;
        std::uint32_t nwritten;  // 0xDEADBEEF: left as it was
    };
    const Case cases[] = {
        {"stdout, two buffers", 1, 2, 0, "abc", 3},
        {"stderr, one buffer", 2, 1, 0, "ab", 2},
        {"no buffers", 1, 0, 0, "", 0},
        {"another descriptor", 3, 2, 8, "", 0xDEADBEEF},
        {"a negative descriptor", -1, 2, 8, "", 0xDEADBEEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mem.write_u32(64, 0xDEADBEEF);
        testing::internal::CaptureStderr();
        auto result = exports.func("write").call({Val::i32(c.fd), Val::i32(16), Val::u32(c.iovs_len), Val::i32(64)});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.output);
        EXPECT_EQ(result, std::vector<Val>{Val::i32(c.result)});
        EXPECT_EQ(mem.read_u32(64), c.nwritten);
    }

    // An iovec pointing past the end of memory writes nothing and fails the wasm call.
    mem.write_u32(24, 65530);  // second buffer now at 65530, length 1 -> fine
    mem.write_u32(28, 100);    // ... length 100 -> past the end
    mem.write_u32(64, 0xDEADBEEF);
    testing::internal::CaptureStderr();
    EXPECT_THROW(exports.func("write").call({Val::i32(1), Val::i32(16), Val::i32(2), Val::i32(64)}), MemoryAccessError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mem.read_u32(64), 0xDEADBEEFU);
    // An iovec array past the end, and a result address past the end.
    EXPECT_THROW(exports.func("write").call({Val::i32(1), Val::i32(65532), Val::i32(1), Val::i32(64)}),
                 MemoryAccessError);
    EXPECT_THROW(exports.func("write").call({Val::i32(1), Val::i32(16), Val::i32(0), Val::i32(65534)}),
                 MemoryAccessError);
}

TEST(WasmRuntime, ProcExitReachesTheCallerAsWasmAbort) {
    auto module = compile(kWasiWat);
    auto linker = rt::make_linker(module, "wasi.kvp2");
    auto [store, exports] = rt::instantiate(module, *linker);
    struct Case {
        std::int32_t code;
        const char* message;
    };
    for (const Case& c : {Case{3, "wasm module called exit(3)"}, Case{-1, "wasm module called exit(-1)"}}) {
        SCOPED_TRACE(c.code);
        try {
            exports.func("exit").call({Val::i32(c.code)});
            ADD_FAILURE() << "no exception";
        } catch (const WasmAbort& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.exit_code(), c.code);
        }
    }
    // A handler of PluginError catches it too; the store goes on.
    EXPECT_THROW(exports.func("exit").call({Val::i32(3)}), PluginError);
    EXPECT_EQ(exports.func("clock").call({}), std::vector<Val>{Val::i32(8)});
}

// ----- instantiation -----

TEST(WasmRuntime, InstantiationTrapsAndInitialize) {
    TempDir dir;
    const std::string trapping = "(module (func $s (i32.div_u (i32.const 1) (i32.const 0)) drop) (start $s))";

    // Not in the cache: "wasm module".
    auto uncached = compile(trapping);
    EXPECT_EQ(rt::module_filename(uncached), "wasm module");
    const std::string msg = message_of([&] { rt::instantiate(uncached, *rt::make_linker(uncached, "x")); });
    EXPECT_EQ(msg.rfind("wasm module: trapped during instantiation: ", 0), 0U) << msg;
    EXPECT_NE(msg.find("divide by zero"), std::string::npos) << msg;
    try {
        rt::instantiate(uncached, *rt::make_linker(uncached, "x"));
        FAIL() << "no error";
    } catch (const PluginError& e) {
        EXPECT_THROW(std::rethrow_if_nested(e), Trap);  // the trap is kept as the cause
    }

    // In the cache: its file name.
    const fs::path path = dir.write("start_trap.kvp2", wat_to_wasm(trapping));
    auto loaded = rt::load_module(path);
    EXPECT_EQ(message_of([&] {
                  rt::instantiate(loaded.module, *loaded.linker);
              }).rfind("start_trap.kvp2: trapped during instantiation: ", 0),
              0U);

    // proc_exit in the start function stays WasmAbort.
    auto exiting = compile(R"((module (import "wasi_snapshot_preview1" "proc_exit" (func $e (param i32)))
        (func $s (call $e (i32.const 7))) (start $s)))");
    EXPECT_EQ(message_of([&] { rt::instantiate(exiting, *rt::make_linker(exiting, "x")); }),
              "wasm module called exit(7)");
    EXPECT_THROW(rt::instantiate(exiting, *rt::make_linker(exiting, "x")), WasmAbort);

    // "_initialize" runs once; a trap inside it is the engine's own Trap, not a PluginError.
    auto reactor = compile(R"((module (global (export "runs") (mut i32) (i32.const 0))
        (func (export "_initialize") (global.set 0 (i32.add (global.get 0) (i32.const 1))))))");
    auto inst = rt::instantiate(reactor, *rt::make_linker(reactor, "x"));
    EXPECT_EQ(inst.exports.global("runs").get(), Val::i32(1));
    auto bad_init = compile(R"((module (func (export "_initialize") unreachable)))");
    try {
        rt::instantiate(bad_init, *rt::make_linker(bad_init, "x"));
        FAIL() << "no trap";
    } catch (const PluginError&) {
        FAIL() << "converted";
    } catch (const Trap& trap) {
        EXPECT_EQ(trap.code(), TrapCode::Unreachable);
    }
}

TEST(WasmRuntime, InstancesOfOneModuleAreIsolated) {
    auto module = compile(R"((module (memory (export "memory") 1) (data (i32.const 8) "\2a")))");
    auto linker = rt::make_linker(module, "x");
    auto a = rt::instantiate(module, *linker);
    auto b = rt::instantiate(module, *linker);
    a.exports.memory().write_u8(8, 99);
    EXPECT_EQ(a.exports.memory().read_u8(8), 99U);
    EXPECT_EQ(b.exports.memory().read_u8(8), 42U);
}

// ----- module cache -----

TEST(WasmRuntime, ModuleCache) {
    TempDir dir;
    const auto v1 = wat_to_wasm(R"((module (func (export "version") (result i32) (i32.const 1))))");
    const auto v2 = wat_to_wasm(R"((module (func (export "version") (result i32) (i32.const 2))))");
    const fs::path path = dir.write("m.kvp2", v1);

    auto first = rt::load_module(path);
    auto again = rt::load_module(path);
    EXPECT_EQ(first.module, again.module);
    EXPECT_EQ(first.linker, again.linker);
    EXPECT_EQ(rt::module_filename(first.module), "m.kvp2");
    auto old_instance = rt::instantiate(first.module, *first.linker);

    // A developer's rebuild: force_reload compiles again and replaces the entry.
    dir.write("m.kvp2", v2);
    auto cached = rt::load_module(path);
    EXPECT_EQ(cached.module, first.module);  // not re-read without force_reload
    auto reloaded = rt::load_module(path, true);
    EXPECT_NE(reloaded.module, first.module);
    EXPECT_EQ(rt::load_module(path).module, reloaded.module);
    EXPECT_EQ(rt::module_filename(first.module), "wasm module");  // replaced
    EXPECT_EQ(rt::instantiate(reloaded.module, *reloaded.linker).exports.func("version").call({})[0].as_i32(), 2);
    // Objects made from the earlier compilation go on working.
    EXPECT_EQ(old_instance.exports.func("version").call({})[0].as_i32(), 1);

    // A reload of a file that has become invalid fails and keeps the entry.
    dir.write("m.kvp2", {'j', 'u', 'n', 'k'});
    const std::string msg = message_of([&] { rt::load_module(path, true); });
    EXPECT_EQ(msg.rfind("m.kvp2: not a valid wasm module: ", 0), 0U) << msg;
    EXPECT_EQ(rt::load_module(path).module, reloaded.module);
    try {
        rt::load_module(path, true);
    } catch (const PluginError& e) {
        // The engine's own error is kept as the cause.
        EXPECT_THROW(std::rethrow_if_nested(e), CompileError);
    }

    // A file that is not WebAssembly leaves no entry: once fixed, it loads.
    const fs::path bad = dir.write("bad.kvp2", {0, 'a', 's', 'm', 9, 9, 9, 9});
    EXPECT_THROW(rt::load_module(bad), PluginError);
    dir.write("bad.kvp2", v1);
    EXPECT_EQ(rt::load_module(bad).module->exports().size(), 1U);

    // Linker refusals carry the file name; a missing file is not a plugin refusal.
    const fs::path env = dir.write("env.kvp2", wat_to_wasm(R"((module (import "env" "memcpy" (func))))"));
    EXPECT_EQ(message_of([&] { rt::load_module(env); }),
              "env.kvp2: imports env.memcpy, which this loader does not provide (only wasi_snapshot_preview1 stubs "
              "are supported)");
    try {
        rt::load_module(dir.path() / "absent.kvp2");
        FAIL() << "loaded";
    } catch (const PluginError&) {
        FAIL() << "a missing file became a PluginError";
    } catch (const kvr::UserError&) {}
}

TEST(WasmRuntime, ConcurrentFirstLoadsCompileOnce) {
    TempDir dir;
    const fs::path path = dir.write("shared.kvp2", wat_to_wasm(R"((module (func (export "f"))))"));
    std::vector<ModulePtr> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = rt::load_module(path).module; });
    }
    for (auto& t : threads) t.join();
    for (const auto& m : seen) EXPECT_EQ(m, seen.front());
}

// While one file compiles (held open here), the cache answers for every other file: a module it holds, a file it
// has still to compile and a cached module's name come back on another thread before the compile is let go; a
// second load of the held file takes that compile's module. The wait for them is a bound on a hang, not a speed.
TEST(WasmRuntime, OtherFilesLoadWhileAFileCompiles) {
    TempDir dir;
    const auto module_text = [](const char* name) {
        return wat_to_wasm(std::string("(module (func (export \"") + name + "\")))");
    };
    const fs::path held = dir.write("held.kvp2", module_text("held"));
    const fs::path cached = dir.write("cached.kvp2", module_text("cached"));
    const fs::path fresh = dir.write("fresh.kvp2", module_text("fresh"));
    const ModulePtr cached_module = rt::load_module(cached).module;

    kvr::plugin_test::HeldOpen hold;
    rt::set_load_hook_for_testing([&](const fs::path& path) {
        if (path == held) hold.hold();
    });
    using kvr::plugin_test::guarded;
    std::string held_failure, twin_failure, lookup_failure;
    ModulePtr held_module, twin_module, cached_again, fresh_module;
    std::string cached_name;
    std::thread held_load(guarded(held_failure, [&] { held_module = rt::load_module(held).module; }));
    hold.wait_arrived();
    std::thread twin_load(guarded(twin_failure, [&] { twin_module = rt::load_module(held).module; }));
    std::promise<void> answered;
    std::thread lookups(guarded(lookup_failure, [&] {
        cached_again = rt::load_module(cached).module;
        cached_name = rt::module_filename(cached_again);
        fresh_module = rt::load_module(fresh).module;
        answered.set_value();
    }));
    const bool in_time = answered.get_future().wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    hold.release();
    lookups.join();
    twin_load.join();
    held_load.join();
    rt::set_load_hook_for_testing({});

    EXPECT_TRUE(in_time) << "the lookups waited for another file's compile";
    EXPECT_EQ(held_failure + twin_failure + lookup_failure, "");
    EXPECT_EQ(cached_again, cached_module);
    EXPECT_EQ(cached_name, "cached.kvp2");
    ASSERT_TRUE(fresh_module);
    EXPECT_EQ(rt::module_filename(fresh_module), "fresh.kvp2");
    ASSERT_TRUE(held_module);
    EXPECT_EQ(twin_module, held_module);  // compiled once
    EXPECT_EQ(rt::load_module(held).module, held_module);
}

// ----- fuel switch (process-wide: checked in fresh child processes) -----

class WasmRuntimeFuelSwitch : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(WasmRuntimeFuelSwitch, MeteringBeforeTheFirstCompilationFillsEveryStore) {
    EXPECT_EXIT(
        {
            rt::enable_fuel_metering();
            rt::enable_fuel_metering();  // twice is fine
            if (!rt::fuel_metering_enabled()) std::exit(1);
            auto module = rt::engine().compile_wat("(module (func (export \"f\")))");
            auto inst = rt::instantiate(module, *rt::make_linker(module, "x"));
            if (inst.store.fuel_remaining() != 4611686018427387904ULL) std::exit(2);
            rt::enable_fuel_metering();  // after the engine was made with metering: nothing happens
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(WasmRuntimeFuelSwitch, MeteringAfterTheFirstCompilationIsRefused) {
    EXPECT_EXIT(
        {
            rt::engine();
            try {
                rt::enable_fuel_metering();
                std::exit(1);
            } catch (const PluginError& e) {
                if (std::string(e.what()) !=
                    "enable_fuel_metering() must be called before any wasm module is compiled (before `import "
                    "processors`)") {
                    std::exit(2);
                }
            }
            if (rt::fuel_metering_enabled()) std::exit(3);
            auto module = rt::engine().compile_wat("(module)");
            auto inst = rt::instantiate(module, *rt::make_linker(module, "x"));
            std::exit(inst.store.fuel_remaining().has_value() ? 4 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// ----- paths and strings -----

TEST(WasmRuntime, ResolvesPluginPaths) {
    TempDir dir;
    fs::create_directories(dir.path() / "two");
    fs::create_directories(dir.path() / "empty");
    fs::create_directories(dir.path() / "one" / "sub");
    dir.write("two/a.kvp2", "");
    dir.write("two/b.kvp2", "");
    dir.write("one/only.kvp2", "");
    dir.write("one/readme.txt", "");
    dir.write("one/sub/deeper.kvp2", "");  // no descent into subfolders
    dir.write("X.KVP2", "");
    dir.write("x.wasm", "");
    const fs::path root = fs::canonical(dir.path());

    EXPECT_EQ(rt::resolve_plugin_path(dir.path() / "one"), root / "one" / "only.kvp2");
    EXPECT_EQ(rt::resolve_plugin_path(dir.path() / "X.KVP2"), root / "X.KVP2");
    EXPECT_EQ(rt::resolve_plugin_path(dir.path() / "one" / ".." / "one" / "only.kvp2"), root / "one" / "only.kvp2");

    struct Case {
        const char* name;
        fs::path input;
        std::string message;
    };
    const Case cases[] = {
        {"two plugins", dir.path() / "two",
         (root / "two").string() + " must contain exactly one .kvp2 plugin; found 2"},
        {"no plugin", dir.path() / "empty",
         (root / "empty").string() + " must contain exactly one .kvp2 plugin; found 0"},
        {"another extension", dir.path() / "x.wasm", "not a .kvp2 plugin: x.wasm"},
        {"nothing there", dir.path() / "missing" / "p.kvp2",
         "no such file or directory: " + (root / "missing" / "p.kvp2").string()},
        {"relative and missing", "no_such_dir_kvr/p.kvp2",
         "no such file or directory: " + (fs::current_path() / "no_such_dir_kvr" / "p.kvp2").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            rt::resolve_plugin_path(c.input);
            ADD_FAILURE() << "resolved";
        } catch (const PluginError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(WasmRuntime, ReadsCStringsOutOfMemory) {
    auto module = compile(R"((module (memory (export "memory") 1)))");
    auto inst = rt::instantiate(module, *rt::make_linker(module, "x"));
    Memory mem = inst.exports.memory();
    const std::string long_text(300, 'k');
    mem.write(1000, std::vector<std::uint8_t>(long_text.begin(), long_text.end()));
    mem.write_u8(1300, 0);
    mem.write(2000, std::vector<std::uint8_t>{'o', 'k', 0});
    mem.write(3000, std::vector<std::uint8_t>{'a', 0xFF, 'b', 0});
    mem.fill(65000, 'z', 536);  // runs into the end of memory without a terminator

    struct Case {
        const char* name;
        std::uint32_t ptr;
        std::string text;  // empty with `fails` for a refusal
        bool fails;
    };
    const Case cases[] = {
        {"null pointer", 0, "", false},
        {"short string", 2000, "ok", false},
        {"300 bytes: found by the second window", 1000, long_text, false},
        {"invalid UTF-8 replaced", 3000,
         "a\xEF\xBF\xBD"
         "b",
         false},
        {"empty string", 1300, "", false},
        {"runs into the end of memory", 65000, "", true},
        {"at the end of memory", 65536, "", true},
        {"past the end of memory", 100000, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fails) {
            EXPECT_EQ(message_of([&] { rt::read_cstr(mem, c.ptr); }),
                      "unterminated string at wasm offset " + std::to_string(c.ptr));
        } else {
            EXPECT_EQ(rt::read_cstr(mem, c.ptr), c.text);
        }
    }
}

TEST(WasmRuntime, UnterminatedStringStopsAtOneMebibyte) {
    // 17 pages of memory filled with 'q': no terminator within the 1 MiB window.
    auto module = compile(R"((module (memory (export "memory") 17)))");
    auto inst = rt::instantiate(module, *rt::make_linker(module, "x"));
    Memory mem = inst.exports.memory();
    mem.fill(1, 'q', mem.size() - 1);
    EXPECT_EQ(message_of([&] { rt::read_cstr(mem, 1); }), "unterminated string at wasm offset 1");
    // A terminator at the last byte the widest window sees is still found.
    mem.write_u8(1 + 1048575, 0);
    EXPECT_EQ(rt::read_cstr(mem, 1).size(), 1048575U);
}

// ----- the batching loop module -----

TEST(WasmRuntime, LoopModuleRunsProcessBlockPerBlock) {
    // process_block adds the instance handle (multi) or 1000 (single) to every float of a 2-sample block.
    auto plugin = compile(R"((module
      (memory (export "memory") 1)
      (table (export "__indirect_function_table") 3 funcref)
      (elem (i32.const 1) $multi $single)
      (func $multi (param $inst i32) (param $in i32) (param $out i32)
        (f32.store (local.get $out) (f32.add (f32.load (local.get $in)) (f32.convert_i32_s (local.get $inst))))
        (f32.store offset=4 (local.get $out) (f32.add (f32.load offset=4 (local.get $in)) (f32.convert_i32_s (local.get $inst)))))
      (func $single (param $in i32) (param $out i32)
        (f32.store (local.get $out) (f32.add (f32.load (local.get $in)) (f32.const 1000)))
        (f32.store offset=4 (local.get $out) (f32.add (f32.load offset=4 (local.get $in)) (f32.const 1000))))))");
    EXPECT_EQ(rt::loop_module(true), rt::loop_module(true));  // compiled once per convention
    EXPECT_NE(rt::loop_module(true), rt::loop_module(false));

    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi ? "multi" : "single");
        auto inst = rt::instantiate(plugin, *rt::make_linker(plugin, "x"));
        Memory mem = inst.exports.memory();
        Linker linker;
        linker.define_func("abi", "process_block", inst.exports.table("__indirect_function_table").get(multi ? 1 : 2));
        Instance loop = inst.store.instantiate(rt::loop_module(multi), linker);
        const std::vector<float> input = {1, 2, 3, 4, 5, 6};
        mem.write_f32s(1024, input);
        // Three blocks of two samples; strides of 8 bytes.
        loop.func("run_multi")
            .call({Val::i32(7), Val::i32(1024), Val::i32(2048), Val::i32(3), Val::i32(8), Val::i32(8)});
        std::vector<float> out(6);
        mem.read_f32s(2048, out);
        const float add = multi ? 7.0F : 1000.0F;
        EXPECT_EQ(out, (std::vector<float>{1 + add, 2 + add, 3 + add, 4 + add, 5 + add, 6 + add}));
        // n = 0 calls nothing.
        mem.fill(2048, 0, 24);
        loop.func("run_multi")
            .call({Val::i32(7), Val::i32(1024), Val::i32(2048), Val::i32(0), Val::i32(8), Val::i32(8)});
        EXPECT_EQ(mem.read_u32(2048), 0U);
    }

    // A process_block of the other convention's type does not link.
    auto inst = rt::instantiate(plugin, *rt::make_linker(plugin, "x"));
    Linker wrong;
    wrong.define_func("abi", "process_block", inst.exports.table("__indirect_function_table").get(2));
    EXPECT_THROW(inst.store.instantiate(rt::loop_module(true), wrong), LinkError);
}

}  // namespace
