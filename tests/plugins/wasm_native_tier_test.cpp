// The compiled WebAssembly tier against the interpreter: the same results, traps and fuel counts for small
// modules, every kit of the kit module and every runtime fixture; memory isolation; traps confined to their
// thread; the on-disk cache (one compilation per module, corrupt entries rebuilt); the fallback without a
// compiler.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>

#include "held_open.h"
#include "plugins/plugin_wasm.h"
#include "plugins/wasm_engine.h"
#include "plugins/wasm_native_parts_internal.h"
#include "plugins/wasm_native_tier_internal.h"
#include "plugins/wasm_runtime.h"
#include "plugins/wasm_runtime_internal.h"
#include "support/long_accessor_module.h"

namespace {

namespace fs = std::filesystem;
namespace native = kvr::wasm_engine::native;
using kvr::wasm_engine::Backend;
using kvr::wasm_engine::Engine;
using kvr::wasm_engine::EngineConfig;
using kvr::wasm_engine::Linker;
using kvr::wasm_engine::ModulePtr;
using kvr::wasm_engine::Store;
using kvr::wasm_engine::Trap;
using kvr::wasm_engine::Val;

const fs::path FIXTURES = KVR_WASM_FIXTURE_DIR;
const fs::path KIT_MODULE = KVR_KIT_MODULE_PATH;

// Compiled objects of this test program go to the build tree, not the user's data folder.
const bool objects_in_build_tree = [] {
    native::set_cache_dir(fs::path(KVR_TEST_BINARY_DIR) / "native_tier_cache");
    return true;
}();

bool have_compiler() { return native::cache_key(std::vector<std::uint8_t>{0}).has_value(); }

// A folder of its own for this test's compiled objects, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "kvr-native-tier-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        if (std::getenv("KVR_WASM_NATIVE_KEEP_BUILD")) return;
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

Engine engine_for(Backend backend, bool fuel = false) {
    EngineConfig config;
    config.backend = backend;
    config.fuel_metering = fuel;
    return Engine(config);
}

// What a call did: its results as text, or the trap's kind and text, and the fuel it cost when metered.
struct CallOutcome {
    std::string text;
    std::uint64_t fuel = 0;
    bool operator==(const CallOutcome&) const = default;
};

CallOutcome call_in(Backend backend, const std::string& wat, const std::string& name, std::vector<Val> args,
                    bool fuel = false) {
    const Engine engine = engine_for(backend, fuel);
    const ModulePtr module = engine.compile_wat(wat);
    EXPECT_EQ(module->backend(), backend) << wat;
    Store store(engine);
    if (fuel) store.set_fuel(1000000);
    CallOutcome out;
    try {
        const auto instance = store.instantiate(module, Linker());
        const auto results = instance.func(name).call(args);
        for (const auto& v : results) out.text += v.to_string() + " ";
    } catch (const Trap& t) {
        out.text = "trap " + std::to_string(static_cast<int>(t.code())) + ": " + t.what();
    }
    if (fuel) out.fuel = 1000000 - store.fuel_remaining().value_or(0);
    return out;
}

// A state y = y * a + x carried in a local from turn to turn, n turns (then a local set from another
// product, so the register that held y is overwritten in the same block).
#define NAN_STATE_LOOP                                                                                            \
    "    (loop $next\n"                                                                                           \
    "      (local.set $y (f32.add (f32.mul (local.get $y) (local.get 1)) (f32.reinterpret_i32 (local.get 0))))\n" \
    "      (local.set $w (f32.mul (local.get 1) (f32.const 3)))\n"                                                \
    "      (local.set $i (i32.add (local.get $i) (i32.const 1)))\n"                                               \
    "      (br_if $next (i32.lt_u (local.get $i) (local.get 2))))"
// The two locals $r and $s stored side by side and read back as one i64.
#define BOTH_STORED                                   \
    "    (f32.store (i32.const 64) (local.get $r))\n" \
    "    (f32.store (i32.const 68) (local.get $s))\n" \
    "    (i64.load (i32.const 64)))"
const char* const TRAPS_WAT = R"((module
  (type $ii (func (param i32) (result i32)))
  (type $v (func))
  (memory (export "memory") 1)
  (table 4 funcref)
  (elem (i32.const 0) $twice $nothing)
  (func $twice (type $ii) (i32.mul (local.get 0) (i32.const 2)))
  (func $nothing (type $v))
  (func (export "unreachable") unreachable)
  (func (export "div") (param i32 i32) (result i32) (i32.div_s (local.get 0) (local.get 1)))
  (func (export "rem") (param i32 i32) (result i32) (i32.rem_u (local.get 0) (local.get 1)))
  (func (export "trunc") (param f32) (result i32) (i32.trunc_f32_s (local.get 0)))
  (func (export "load") (param i32) (result i32) (i32.load offset=8 (local.get 0)))
  (func (export "store") (param i32) (i64.store (local.get 0) (i64.const -1)) )
  (func (export "load8") (param i32) (result i32) (i32.load8_u (local.get 0)))
  (func (export "indirect") (param i32 i32) (result i32) (call_indirect (type $ii) (local.get 1) (local.get 0)))
  (func $down (export "recurse") (param i32) (result i32) (call $down (i32.add (local.get 0) (i32.const 1))))
  (func (export "grow") (param i32) (result i32) (memory.grow (local.get 0)))
  (func (export "size") (result i32) (memory.size))
  (func (export "floats") (param f32 f64) (result f64)
    (f64.add (f64.promote_f32 (f32.sqrt (local.get 0))) (f64.div (local.get 1) (f64.const 3))))
  (func (export "nan") (result f32) (f32.div (f32.const 0) (f32.const 0)))
  (func $grow_by (param i32) (result i32) (memory.grow (local.get 0)))
  (func (export "grow_in_callee") (param i32) (result i32)
    (i32.store (i32.const 65532) (i32.const 7))
    (drop (call $grow_by (local.get 0)))
    (i32.store (i32.const 70000) (i32.const 11))
    (i32.add (i32.load (i32.const 65532)) (i32.load (i32.const 70000))))
  (func (export "grow_here") (param i32) (result i32)
    (i32.store (i32.const 65532) (i32.const 5))
    (drop (memory.grow (local.get 0)))
    (i32.store8 (i32.const 131071) (i32.const 9))
    (i32.add (i32.load (i32.const 65532)) (i32.load8_u (i32.const 131071))))
  (func (export "nan_mul_add") (param i32 f32 f32) (result i32)
    (i32.reinterpret_f32 (f32.add (local.get 2) (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1)))))
  (func (export "nan_add_mul") (param i32 f32 f32) (result i32)
    (i32.reinterpret_f32 (f32.mul (f32.add (f32.reinterpret_i32 (local.get 0)) (local.get 1)) (local.get 2))))
  (func (export "nan_f64") (param i64 f64) (result i64)
    (i64.reinterpret_f64 (f64.sub (local.get 1) (f64.div (f64.reinterpret_i64 (local.get 0)) (local.get 1)))))
  (func (export "nan_two_products") (param i32 f32 f32) (result i32)
    (i32.reinterpret_f32 (f32.add (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1))
                                  (f32.mul (local.get 1) (local.get 2)))))
  (func (export "nan_sqrt_of_product") (param i32 f32) (result i32)
    (i32.reinterpret_f32 (f32.sqrt (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1)))))
  (func (export "nan_teed") (param i32 f32) (result i32) (local $t f32)
    (drop (f32.add (local.tee $t (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1))) (f32.const 1)))
    (i32.reinterpret_f32 (local.get $t)))
  (func (export "nan_stored_then_added") (param i32 f32) (result i32) (local $t f32)
    (f32.store (i32.const 32) (local.tee $t (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1))))
    (drop (f32.add (local.get $t) (f32.const 1)))
    (i32.load (i32.const 32)))
  (func (export "nan_state") (param i32 f32 i32) (result i32) (local $y f32) (local $i i32) (local $w f32)
)" NAN_STATE_LOOP R"(
    (i32.reinterpret_f32 (f32.mul (local.get $y) (f32.const 2))))
  (func (export "nan_state_stored") (param i32 f32 i32) (result i32) (local $y f32) (local $i i32) (local $w f32)
)" NAN_STATE_LOOP R"(
    (f32.store (i32.const 64) (local.get $y))
    (i32.load (i32.const 64)))
  (func (export "nan_state_replaced_in_loop") (param i32 f32 i32 i32) (result i64)
    (local $s f32) (local $r f32) (local $i i32)
    (loop $next
      (local.set $s (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1)))
      (local.set $r (f32.add (local.get $s) (f32.const 1)))
      (local.set $s (f32.reinterpret_i32 (local.get 3)))
      (local.set $i (i32.add (local.get $i) (i32.const 1)))
      (br_if $next (i32.lt_u (local.get $i) (local.get 2))))
)" BOTH_STORED R"(
  (func (export "nan_state_stored_in_loop") (param i32 f32 i32) (result i32) (local $y f32) (local $i i32) (local $w f32)
    (loop $next
      (local.set $y (f32.add (f32.mul (local.get $y) (local.get 1)) (f32.reinterpret_i32 (local.get 0))))
      (local.set $w (f32.mul (local.get 1) (f32.const 3)))
      (f32.store (i32.const 64) (local.get $y))
      (local.set $i (i32.add (local.get $i) (i32.const 1)))
      (br_if $next (i32.lt_u (local.get $i) (local.get 2))))
    (i32.load (i32.const 64)))
  (func (export "nan_moved_along") (param i32 f32 i32) (result i64) (local $s f32) (local $r f32)
    (local.set $s (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1)))
    (local.set $r (f32.add (local.get $s) (f32.const 1)))
    (local.set $s (f32.reinterpret_i32 (local.get 2)))
)" BOTH_STORED R"(
  (func (export "nan_seen_then_moved_along") (param i32 f32 i32) (result i64) (local $s f32) (local $r f32)
    (local.set $s (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1)))
    (local.set $r (local.get $s))
    (local.set $s (f32.reinterpret_i32 (local.get 2)))
)" BOTH_STORED R"(
  (func (export "nan_br_if") (param i32 f32 i32) (result i32)
    (i32.reinterpret_f32
      (block $out (result f32)
        (f32.add (br_if $out (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1)) (local.get 2))
                 (f32.const 1)))))
  (func (export "nan_f64_chain") (param i64 f64) (result i64)
    (i64.reinterpret_f64 (f64.div (f64.add (f64.mul (f64.reinterpret_i64 (local.get 0)) (local.get 1)) (local.get 1))
                                  (f64.sub (local.get 1) (f64.const 0.5)))))
  (func (export "nan_compared_then_added") (param i32 f32) (result i32) (local $p f32)
    (local.set $p (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1)))
    (i32.add (f32.gt (local.get $p) (f32.const 0)) (i32.reinterpret_f32 (f32.add (local.get $p) (f32.const 1)))))
  (func (export "nan_compared_then_stored") (param i32 f32) (result i32) (local $p f32)
    (local.set $p (f32.mul (f32.reinterpret_i32 (local.get 0)) (local.get 1)))
    (i32.store (i32.const 44) (f32.ne (local.get $p) (local.get $p)))
    (f32.store (i32.const 48) (local.get $p))
    (i32.add (i32.load (i32.const 44)) (i32.load (i32.const 48))))
  (func (export "nan_store") (param i32) (result i32)
    (f32.store (i32.const 16) (f32.sub (f32.reinterpret_i32 (local.get 0)) (f32.const 1)))
    (i32.load (i32.const 16)))
  (func (export "sum") (param i32) (result i64) (local $s i64)
    (block $done (loop $next
      (br_if $done (i32.eqz (local.get 0)))
      (local.set $s (i64.add (local.get $s) (i64.extend_i32_u (local.get 0))))
      (local.set 0 (i32.sub (local.get 0) (i32.const 1)))
      (br $next)))
    (local.get $s)))
)";

TEST(NativeTier, ResultsAndTrapsMatchTheInterpreter) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    struct Case {
        const char* what;
        const char* name;
        std::vector<Val> args;
    };
    const Case cases[] = {
        {"unreachable", "unreachable", {}},
        {"division", "div", {Val::i32(-7), Val::i32(2)}},
        {"divide by zero", "div", {Val::i32(1), Val::i32(0)}},
        {"INT_MIN / -1", "div", {Val::i32(INT32_MIN), Val::i32(-1)}},
        {"remainder by zero", "rem", {Val::i32(1), Val::i32(0)}},
        {"trunc of NaN", "trunc", {Val::f32(std::nanf(""))}},
        {"trunc out of range", "trunc", {Val::f32(3e9f)}},
        {"trunc in range", "trunc", {Val::f32(-2.75f)}},
        {"load in bounds", "load", {Val::i32(100)}},
        {"load past the end", "load", {Val::i32(65530)}},
        {"load at 4 GiB - 1", "load", {Val::u32(0xFFFFFFFFu)}},
        {"store past the end", "store", {Val::i32(65532)}},
        {"byte load at the last byte", "load8", {Val::i32(65535)}},
        {"byte load one past", "load8", {Val::i32(65536)}},
        {"call_indirect", "indirect", {Val::i32(0), Val::i32(21)}},
        {"call_indirect past the table", "indirect", {Val::i32(9), Val::i32(1)}},
        {"call_indirect to an empty slot", "indirect", {Val::i32(3), Val::i32(1)}},
        {"call_indirect of another type", "indirect", {Val::i32(1), Val::i32(1)}},
        {"runaway recursion", "recurse", {Val::i32(0)}},
        {"memory.grow", "grow", {Val::i32(2)}},
        {"memory.grow past the maximum", "grow", {Val::i32(70000)}},
        // Memory grown by a callee or by the function itself is usable at once, and only then.
        {"access past the old end after a callee grew the memory", "grow_in_callee", {Val::i32(1)}},
        {"access past the end when the callee did not grow it", "grow_in_callee", {Val::i32(0)}},
        {"access past the old end after memory.grow", "grow_here", {Val::i32(1)}},
        {"access past the end after a memory.grow of 0", "grow_here", {Val::i32(0)}},
        {"floats", "floats", {Val::f32(2.0f), Val::f64(1.0)}},
        {"NaN bits", "nan", {}},
        // NaN bits through chains of arithmetic: payloads, signs and the hardware's default NaN all come out
        // as the interpreter's canonical NaN, whichever operand carries them.
        {"NaN payload into a multiply, then an add", "nan_mul_add", {Val::u32(0x7fa00001u), Val::f32(2), Val::f32(1)}},
        {"0 x infinity, then an add", "nan_mul_add", {Val::u32(0), Val::f32(INFINITY), Val::f32(1)}},
        {"negative NaN into an add, then a multiply", "nan_add_mul", {Val::u32(0xffc00123u), Val::f32(1), Val::f32(3)}},
        {"f64 signalling NaN into a divide, then a subtract",
         "nan_f64",
         {Val::i64(static_cast<std::int64_t>(0xfff0000000000001ull)), Val::f64(2)}},
        {"an arithmetic NaN stored and read back", "nan_store", {Val::u32(0xff800001u)}},
        // Intermediate results consumed only by further arithmetic, and ones that are also seen elsewhere
        // (a local, memory, a branch out of the block) before that.
        {"NaN payload in the first of two products",
         "nan_two_products",
         {Val::u32(0x7fa00001u), Val::f32(2), Val::f32(3)}},
        {"0 x infinity in the first of two products",
         "nan_two_products",
         {Val::u32(0x7f800000u), Val::f32(0), Val::f32(3)}},
        {"negative NaN into a product, then sqrt", "nan_sqrt_of_product", {Val::u32(0xffc00001u), Val::f32(2)}},
        {"0 x infinity, then sqrt", "nan_sqrt_of_product", {Val::u32(0), Val::f32(INFINITY)}},
        {"a product kept in a local as well", "nan_teed", {Val::u32(0xffc00123u), Val::f32(2)}},
        {"a product stored as well", "nan_stored_then_added", {Val::u32(0x7f800000u), Val::f32(0)}},
        // A state carried from turn to turn in a local: read only by arithmetic (its NaNs are canonicalised
        // where they come out), and stored as it is at the end.
        {"a NaN payload into a state read only by arithmetic",
         "nan_state",
         {Val::u32(0x7fa00001u), Val::f32(2), Val::i32(3)}},
        {"infinity x 0 in a state read only by arithmetic",
         "nan_state",
         {Val::u32(0x7f800000u), Val::f32(0), Val::i32(3)}},
        {"a negative NaN into a state that is stored",
         "nan_state_stored",
         {Val::u32(0xffc00123u), Val::f32(2), Val::i32(3)}},
        {"infinity x 0 in a state that is stored",
         "nan_state_stored",
         {Val::u32(0x7f800000u), Val::f32(0), Val::i32(2)}},
        // States of a loop: a product left in a local at the loop's end, and a local whose last write in
        // the loop is raw bits (kept as they are) after a product read by arithmetic; a state stored in its
        // loop before the loop ends.
        {"a NaN payload into a state replaced by raw bits in its loop",
         "nan_state_replaced_in_loop",
         {Val::u32(0x7fa00001u), Val::f32(2), Val::i32(3), Val::u32(0x7fa00002u)}},
        {"infinity x 0 into a state replaced by a negative NaN in its loop",
         "nan_state_replaced_in_loop",
         {Val::u32(0x7f800000u), Val::f32(0), Val::i32(1), Val::u32(0xffc00005u)}},
        {"a negative NaN into a state stored in its loop",
         "nan_state_stored_in_loop",
         {Val::u32(0xffc00123u), Val::f32(2), Val::i32(3)}},
        // A local holding a product, read by arithmetic and then given a fresh value in the same block (a
        // state moved along), and the same local copied as it is into another before that.
        {"a NaN payload into a state moved along",
         "nan_moved_along",
         {Val::u32(0x7fa00001u), Val::f32(2), Val::u32(0x7fa00002u)}},
        {"infinity x 0 in a state moved along",
         "nan_moved_along",
         {Val::u32(0x7f800000u), Val::f32(0), Val::u32(0xffc00005u)}},
        {"a negative NaN into a state copied, then moved along",
         "nan_seen_then_moved_along",
         {Val::u32(0xffc00123u), Val::f32(2), Val::u32(0x7fa00002u)}},
        {"infinity x 0 in a state copied, then moved along",
         "nan_seen_then_moved_along",
         {Val::u32(0x7f800000u), Val::f32(0), Val::u32(0x3f800000u)}},
        {"a product that leaves the block by a branch", "nan_br_if", {Val::u32(0xffc00123u), Val::f32(2), Val::i32(1)}},
        {"a product that stays in the block", "nan_br_if", {Val::u32(0xffc00123u), Val::f32(2), Val::i32(0)}},
        {"f64 chain with a NaN payload",
         "nan_f64_chain",
         {Val::i64(static_cast<std::int64_t>(0x7ff0000000000abcull)), Val::f64(2)}},
        {"f64 chain, infinity - infinity",
         "nan_f64_chain",
         {Val::i64(static_cast<std::int64_t>(0xfff0000000000000ull)), Val::f64(INFINITY)}},
        {"a plain value stored and read back", "nan_store", {Val::u32(0x40400000u)}},
        // A product compared (a comparison gives the same answer for every NaN), then added or stored.
        {"a NaN payload compared, then added", "nan_compared_then_added", {Val::u32(0x7fa00001u), Val::f32(2)}},
        {"infinity x 0 compared, then added", "nan_compared_then_added", {Val::u32(0x7f800000u), Val::f32(0)}},
        {"a plain product compared, then added", "nan_compared_then_added", {Val::u32(0x40400000u), Val::f32(2)}},
        {"a negative NaN compared, then stored", "nan_compared_then_stored", {Val::u32(0xffc00123u), Val::f32(2)}},
        {"infinity x 0 compared, then stored", "nan_compared_then_stored", {Val::u32(0x7f800000u), Val::f32(0)}},
        {"loop", "sum", {Val::i32(1000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CallOutcome interp = call_in(Backend::Interpreter, TRAPS_WAT, c.name, c.args);
        const CallOutcome compiled = call_in(Backend::Compiled, TRAPS_WAT, c.name, c.args);
        if (std::string(c.what) == "runaway recursion") {
            // The depth at which the stack runs out differs; the kind of trap does not.
            EXPECT_EQ(compiled.text.substr(0, 8), interp.text.substr(0, 8)) << compiled.text << " / " << interp.text;
            continue;
        }
        EXPECT_EQ(compiled.text, interp.text);
    }
}

// Runs of straight-line accesses: off one pointer in no order of offset, with stores among the loads; off a
// sum of two parameters that may wrap past 4 GiB; and a loop body advancing a scaled index.
const char* const RUNS_WAT = R"((module
  (memory (export "memory") 1)
  (func (export "run") (param $p i32) (result i32)
    (i32.store offset=4 (local.get $p) (i32.const 99))
    (i32.store8 offset=2 (local.get $p) (i32.const 7))
    (i32.add (i32.add (i32.load offset=8 (local.get $p)) (i32.load (local.get $p)))
             (i32.load offset=12 (local.get $p))))
  (func (export "sum") (param $p i32) (param $q i32) (result i32)
    (i32.add (i32.add (i32.load (i32.add (local.get $p) (local.get $q)))
                      (i32.load offset=4 (i32.add (local.get $p) (local.get $q))))
             (i32.load (i32.add (i32.add (local.get $p) (local.get $q)) (i32.const 8)))))
  (func (export "fill") (param $p i32) (param $n i32) (result i32) (local $i i32) (local $s i32)
    (block $done (loop $next
      (br_if $done (i32.ge_u (local.get $i) (local.get $n)))
      (i32.store (i32.add (local.get $p) (i32.shl (local.get $i) (i32.const 2))) (local.get $i))
      (local.set $s (i32.add (local.get $s)
        (i32.add (i32.load (i32.add (local.get $p) (i32.shl (local.get $i) (i32.const 2))))
                 (i32.load8_u offset=1 (i32.add (local.get $p) (i32.shl (local.get $i) (i32.const 2)))))))
      (local.set $i (i32.add (local.get $i) (i32.const 1)))
      (br $next)))
    (local.get $s))
  (func (export "mix") (param $p i32) (param $a i32) (param $b i32) (param $d i32)
    (i32.store (local.get $d) (i32.add (i32.load (i32.add (local.get $p) (local.get $a)))
                                       (i32.load (i32.add (local.get $p) (local.get $b)))))
    (i32.store offset=4 (local.get $d) (i32.add (i32.load offset=4 (i32.add (local.get $p) (local.get $a)))
                                                (i32.load offset=4 (i32.add (local.get $p) (local.get $b))))))
  (func (export "behind") (param $p i32) (result i32)
    (i32.store (i32.add (local.get $p) (i32.const -8)) (i32.const 5))
    (i32.add (i32.load (i32.add (local.get $p) (i32.const -8)))
             (i32.add (i32.load (i32.add (local.get $p) (i32.const -4))) (i32.load (local.get $p)))))
  (func (export "slide") (param $h i32) (param $k i32) (param $n i32)
    (i32.store (i32.add (i32.add (local.get $h) (i32.shl (local.get $k) (i32.const 2))) (i32.const -4))
      (i32.load (i32.add (i32.add (local.get $h) (i32.shl (i32.add (local.get $k) (local.get $n)) (i32.const 2)))
                         (i32.const -4))))
    (i32.store (i32.add (local.get $h) (i32.shl (local.get $k) (i32.const 2)))
      (i32.load (i32.add (local.get $h) (i32.shl (i32.add (local.get $k) (local.get $n)) (i32.const 2))))))
  (func (export "peek") (param $a i32) (result i32) (i32.load (local.get $a)))
))";

// What a sequence of calls on one instance did, call after call (a trap does not end the sequence).
std::string calls_in(Backend backend, const std::string& wat,
                     const std::vector<std::pair<std::string, std::vector<Val>>>& calls) {
    const Engine engine = engine_for(backend);
    const ModulePtr module = engine.compile_wat(wat);
    EXPECT_EQ(module->backend(), backend);
    Store store(engine);
    const auto instance = store.instantiate(module, Linker());
    std::string text;
    for (const auto& [name, args] : calls) {
        try {
            for (const auto& v : instance.func(name).call(args)) text += v.to_string() + " ";
        } catch (const Trap& t) {
            text += "trap " + std::to_string(static_cast<int>(t.code())) + ": " + t.what();
        }
        text += "; ";
    }
    return text;
}

// The NaN pass reads each function on its own, a function whose header runs over two lines (many
// parameters) included: a local read only by arithmetic in one function loses its canonicalisation even when
// the next function, its header wrapped, uses a local of the same name otherwise; that function's own
// canonicalisation stays, its local being stored.
TEST(NativeTier, TheNanPassReadsAFunctionWithAWrappedHeaderOnItsOwn) {
    const std::string source =
        "static void w2c_f1(Z_m_instance_t* instance, f32 w2c_p0) {\n"
        "  f32 w2c_l1 = 0;\n"
        "  f32 w2c_f0, w2c_f1;\n"
        "  w2c_f0 = w2c_l1;\n"
        "  w2c_f1 = w2c_l1;\n"
        "  w2c_f0 *= w2c_f1;\n"
        "  w2c_l1 = w2c_f0;\n"
        "  w2c_f0 = w2c_p0;\n"
        "}\n"
        "static void w2c_f2(Z_m_instance_t* instance, u32 w2c_p0, u32 w2c_p1, u32 w2c_p2, u32 w2c_p3, \n"
        "    u32 w2c_p4) {\n"
        "  f32 w2c_l1 = 0;\n"
        "  f32 w2c_f0, w2c_f1;\n"
        "  w2c_f0 = w2c_l1;\n"
        "  w2c_f1 = w2c_l1;\n"
        "  w2c_f0 += w2c_f1;\n"
        "  w2c_l1 = w2c_f0;\n"
        "  w2c_f0 = w2c_l1;\n"
        "  f32_store(&instance->w2c_memory, (u64)(w2c_p0), w2c_f0);\n"
        "}\n";
    const std::string out = native::canonicalise_nans(source);
    EXPECT_NE(out.find("  w2c_f0 *= w2c_f1;\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  w2c_f0 += w2c_f1; w2c_f0 = kvr_canon_f32(w2c_f0);\n"), std::string::npos) << out;
}

// A comparison between a float operation and the register's next reader keeps no canonicalisation: it
// answers the same for every NaN. Whether the result is checked is decided by the reader after it.
TEST(NativeTier, TheNanPassLooksPastComparisons) {
    struct Case {
        const char* what;
        const char* after;  // the lines after "  w2c_f0 *= w2c_f1;"
        bool canonicalised;
    };
    const Case cases[] = {
        {"compared, then added", "  w2c_i0 = w2c_f0 > w2c_f1;\n  w2c_f0 += w2c_f2;\n", false},
        {"compared on the right, then multiplied", "  w2c_i0 = w2c_f2 <= w2c_f0;\n  w2c_f2 *= w2c_f0;\n", false},
        {"tested for NaN, then added", "  w2c_i0 = w2c_f0 != w2c_f0;\n  w2c_f0 += w2c_f2;\n", false},
        {"compared, then stored",
         "  w2c_i0 = w2c_f0 < w2c_f1;\n  f32_store(&instance->w2c_memory, (u64)(w2c_p0), w2c_f0);\n  w2c_f0 += w2c_f2;\n",
         true},
        {"compared, then out of the straight line", "  w2c_i0 = w2c_f0 > w2c_f1;\n  if (w2c_i0) {\n", true},
        {"mixed into the comparison's expression", "  w2c_i0 = w2c_f0 > w2c_f1 + 1;\n  w2c_f0 += w2c_f2;\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = std::string("static void w2c_f1(Z_m_instance_t* instance, u32 w2c_p0) {\n") +
                                   "  f32 w2c_f0, w2c_f1, w2c_f2;\n  u32 w2c_i0;\n  w2c_f0 *= w2c_f1;\n" + c.after +
                                   "}\n";
        const std::string out = native::canonicalise_nans(source);
        EXPECT_EQ(out.find("  w2c_f0 *= w2c_f1; w2c_f0 = kvr_canon_f32(w2c_f0);\n") != std::string::npos,
                  c.canonicalised)
            << out;
    }
}

// A run's accesses are tested once, at its start; where that test fails they are checked one by one, so an
// access past the end traps where and as the interpreter traps, after the stores before it.
TEST(NativeTier, RunsOfAccessesTrapAndWrapLikeTheInterpreter) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    using Calls = std::vector<std::pair<std::string, std::vector<Val>>>;
    struct Case {
        const char* what;
        Calls calls;
    };
    const Case cases[] = {
        {"a run in bounds", {{"run", {Val::i32(100)}}, {"peek", {Val::i32(100)}}, {"peek", {Val::i32(104)}}}},
        {"a run whose last load reaches past the end, after both stores",
         {{"run", {Val::i32(65522)}}, {"peek", {Val::i32(65524)}}, {"peek", {Val::i32(65526)}}}},
        {"a run whose first store is past the end", {{"run", {Val::i32(65533)}}, {"peek", {Val::i32(65532)}}}},
        {"a run at 4 GiB - 4", {{"run", {Val::u32(0xFFFFFFFCu)}}}},
        {"a sum in bounds", {{"sum", {Val::i32(100), Val::i32(20)}}}},
        {"a sum that wraps past 4 GiB to a low address",
         {{"run", {Val::i32(16)}}, {"sum", {Val::u32(0xFFFFFFF0u), Val::i32(0x20)}}}},
        {"a sum whose last load reaches past the end", {{"sum", {Val::i32(65000), Val::i32(528)}}}},
        {"a loop in bounds", {{"fill", {Val::i32(1000), Val::i32(50)}}, {"peek", {Val::i32(1196)}}}},
        {"a loop that runs off the end",
         {{"fill", {Val::i32(65496), Val::i32(20)}}, {"peek", {Val::i32(65532)}}, {"peek", {Val::i32(65496)}}}},
        // Two terms read at offsets of their own from one pointer, tested together.
        {"a mix in bounds",
         {{"run", {Val::i32(100)}},
          {"mix", {Val::i32(96), Val::i32(4), Val::i32(12), Val::i32(300)}},
          {"peek", {Val::i32(300)}},
          {"peek", {Val::i32(304)}}}},
        {"a mix whose second turn reads past the end, after the first store",
         {{"mix", {Val::i32(65000), Val::i32(532), Val::i32(0), Val::i32(400)}},
          {"peek", {Val::i32(400)}},
          {"peek", {Val::i32(404)}}}},
        {"a mix whose second store (at an offset from its address) is past the end",
         {{"run", {Val::i32(100)}},
          {"mix", {Val::i32(96), Val::i32(4), Val::i32(12), Val::i32(65532)}},
          {"peek", {Val::i32(65532)}}}},
        {"a mix whose offset wraps past 4 GiB to a low address",
         {{"run", {Val::i32(100)}},
          {"mix", {Val::i32(0x70), Val::u32(0xFFFFFFF4u), Val::i32(0), Val::i32(500)}},
          {"peek", {Val::i32(500)}},
          {"peek", {Val::i32(504)}}}},
        // Reads behind a pointer (a delay line's history): in bounds, down to address 0, wrapping below 0,
        // and reaching past the end after the store.
        {"reads behind a pointer", {{"run", {Val::i32(100)}}, {"behind", {Val::i32(108)}}, {"peek", {Val::i32(100)}}}},
        {"reads behind a pointer down to address 0", {{"behind", {Val::i32(8)}}, {"peek", {Val::i32(0)}}}},
        {"reads behind a pointer that wrap below 0", {{"behind", {Val::i32(4)}}, {"peek", {Val::i32(0)}}}},
        {"reads behind a pointer whose last reaches past the end",
         {{"behind", {Val::i32(65536)}}, {"peek", {Val::i32(65528)}}}},
        // A history slid along behind its pointer by a negative index held in a variable: in bounds, the
        // index wrapping the address below 0, a pointer past 4 GiB brought back by the index, and the last
        // load past the end after the first store.
        {"a slide behind a pointer",
         {{"run", {Val::i32(180)}},
          {"slide", {Val::i32(200), Val::i32(-8), Val::i32(4)}},
          {"peek", {Val::i32(164)}},
          {"peek", {Val::i32(168)}}}},
        {"a slide whose index wraps below 0", {{"slide", {Val::i32(16), Val::i32(-8), Val::i32(2)}}}},
        {"a slide from a pointer past 4 GiB",
         {{"run", {Val::i32(24)}},
          {"slide", {Val::u32(0xFFFFFFF0u), Val::i32(8), Val::i32(3)}},
          {"peek", {Val::i32(12)}},
          {"peek", {Val::i32(16)}}}},
        {"a slide whose last load reaches past the end, after the first store",
         {{"run", {Val::i32(65524)}},
          {"slide", {Val::i32(65536), Val::i32(-2), Val::i32(2)}},
          {"peek", {Val::i32(65524)}},
          {"peek", {Val::i32(65528)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(calls_in(Backend::Compiled, RUNS_WAT, c.calls), calls_in(Backend::Interpreter, RUNS_WAT, c.calls));
    }
    // Each of the six functions has a run tested once.
    std::string why;
    const auto translation = native::translate(kvr::wasm_engine::wat_to_wasm(RUNS_WAT), "runs", why);
    ASSERT_TRUE(translation) << why;
    std::size_t runs = 0;
    for (std::size_t at = 0; (at = translation->c_source.find("kvr_in_bounds = (", at)) != std::string::npos; ++at)
        ++runs;
    EXPECT_EQ(runs, 6u);
}

// Functions of one long straight run of copies between addresses behind a pointer, each with 0 to 11 lines
// of its own before them, so that the point where a run is cut off at its length falls on every line of a
// copy's translation (among them between a register set to the offset and its addition to the pointer).
std::string long_runs_wat() {
    std::string wat =
        "(module\n  (memory (export \"memory\") 1)\n  (func (export \"peek\") (param i32) (result i32) (i32.load (local.get 0)))\n";
    for (int lines = 0; lines < 12; ++lines) {
        wat += "  (func (export \"long" + std::to_string(lines) + "\") (param $p i32) (param $x i32)\n";
        for (int k = 0; k < lines; ++k) wat += "    (drop (local.get $p))\n";
        for (int k = 0; k < 60; ++k) {
            const std::string at = "offset=" + std::to_string(4 * k) + " (i32.add (local.get $p) (i32.const -64))";
            wat += "    (i32.store " + at + " (i32.add (local.get $x) (i32.load " + at + ")))\n";
        }
        wat += "  )\n";
    }
    return wat + ")";
}

// A run cut off at its length hands on what it knows: the run after the cut is tested against the values
// the function started with, a test that passes where its accesses are in bounds; where they are not, the
// accesses trap as the interpreter's do.
TEST(NativeTier, ARunCutOffAtItsLengthHandsOnItsAddresses) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    const std::string wat = long_runs_wat();
    for (int lines = 0; lines < 12; ++lines) {
        SCOPED_TRACE(lines);
        const std::string f = "long" + std::to_string(lines);
        const std::vector<std::pair<std::string, std::vector<Val>>> calls = {
            {f, {Val::i32(1064), Val::i32(3)}},  {"peek", {Val::i32(1000)}},  {"peek", {Val::i32(1236)}},
            {f, {Val::i32(65400), Val::i32(5)}}, {"peek", {Val::i32(65336)}}, {"peek", {Val::i32(65532)}}};
        EXPECT_EQ(calls_in(Backend::Compiled, wat, calls), calls_in(Backend::Interpreter, wat, calls));
    }
    std::string why;
    const auto translation = native::translate(kvr::wasm_engine::wat_to_wasm(wat), "long", why);
    ASSERT_TRUE(translation) << why;
    std::size_t tests = 0;
    for (std::size_t at = 0; (at = translation->c_source.find("kvr_in_bounds = (", at)) != std::string::npos; ++at) {
        const std::string test = translation->c_source.substr(at, translation->c_source.find('\n', at) - at);
        EXPECT_EQ(test.find("w2c_i"), std::string::npos) << "a test of a value the run did not follow: " << test;
        ++tests;
    }
    EXPECT_GE(tests, 24u);
}

// Float stores of a run tested for NaN together: $x's bits (a NaN payload, or a number) reach stores off one
// pointer as products and sums, with overlapping stores of both widths, a trap between stores (a division, a
// checked store at an address the run does not follow), and loads after the stores at the same address, at one
// apart and through another pointer. Each function loads from its pointer first, so that its run's unchecked
// copy starts before the first store's arithmetic.
#define NAN_X "(f32.reinterpret_i32 (local.get $x))"
#define LOAD_FIRST "\n    (drop (i32.load (local.get $p)))\n"
const char* const GROUPS_WAT = R"((module
  (memory (export "memory") 1)
  (func (export "peek") (param $a i32) (result i64) (i64.load (local.get $a)))
  (func (export "group") (param $p i32) (param $x i32) (param $k f32))" LOAD_FIRST R"(
    (f32.store (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (f32.store offset=4 (local.get $p) (f32.add (local.get $k) )" NAN_X R"())
    (f32.store offset=8 (local.get $p) (f32.mul (local.get $k) (local.get $k)))
    (f32.store offset=12 (local.get $p) (f32.sub (local.get $k) )" NAN_X R"()))
  (func (export "overlap") (param $p i32) (param $x i32) (param $k f32))" LOAD_FIRST R"(
    (f32.store (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (f32.store offset=2 (local.get $p) (f32.mul (local.get $k) (local.get $k)))
    (f64.store offset=8 (local.get $p) (f64.mul (f64.promote_f32 )" NAN_X R"() (f64.promote_f32 (local.get $k))))
    (f32.store offset=12 (local.get $p) (f32.add )" NAN_X R"( (local.get $k)))
    (f32.store offset=16 (local.get $p) (f32.mul (local.get $k) (local.get $k)))
    (f32.store offset=16 (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (f32.store offset=20 (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (f32.store offset=20 (local.get $p) (f32.mul (local.get $k) (local.get $k)))
    (i32.store8 offset=25 (local.get $p) (i32.const 7))
    (f32.store offset=24 (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (f32.store offset=28 (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (i32.store8 offset=29 (local.get $p) (i32.const 9)))
  (func (export "divides") (param $p i32) (param $x i32) (param $k f32) (param $d i32))" LOAD_FIRST R"(
    (f32.store (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (f32.store offset=4 (local.get $p) (f32.add )" NAN_X R"( (local.get $k)))
    (i32.store offset=8 (local.get $p) (i32.div_s (i32.const 1) (local.get $d)))
    (f32.store offset=12 (local.get $p) (f32.mul )" NAN_X R"( (local.get $k))))
  (func (export "stores_at_a_product") (param $p i32) (param $x i32) (param $k f32) (param $a i32) (param $b i32))" LOAD_FIRST
                               R"(
    (f32.store (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (f32.store offset=4 (local.get $p) (f32.add )" NAN_X R"( (local.get $k)))
    (i32.store (i32.mul (local.get $a) (local.get $b)) (i32.const 7))
    (f32.store offset=8 (local.get $p) (f32.mul )" NAN_X R"( (local.get $k))))
  (func (export "reload") (param $p i32) (param $x i32) (param $k f32) (result i64))" LOAD_FIRST R"(
    (f32.store (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (f32.store offset=4 (local.get $p) (f32.add )" NAN_X R"( (local.get $k)))
    (f32.store offset=8 (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (i64.or (i64.load32_u offset=12 (local.get $p))
            (i64.or (i64.shl (i64.load32_u offset=5 (local.get $p)) (i64.const 32))
                    (i64.load32_u offset=1 (local.get $p)))))
  (func (export "reload_other") (param $p i32) (param $x i32) (param $k f32) (param $q i32) (result i32))" LOAD_FIRST
                               R"(
    (f32.store (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (f32.store offset=4 (local.get $p) (f32.add )" NAN_X R"( (local.get $k)))
    (f32.store offset=8 (local.get $p) (f32.mul )" NAN_X R"( (local.get $k)))
    (i32.load (local.get $q)))
))";
#undef NAN_X
#undef LOAD_FIRST

TEST(NativeTier, FloatStoresTestedTogetherLeaveTheInterpretersBits) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    using Calls = std::vector<std::pair<std::string, std::vector<Val>>>;
    const auto peeks = [](std::int32_t at, int n) {
        Calls c;
        for (int k = 0; k < n; ++k) c.push_back({"peek", {Val::i32(at + 8 * k)}});
        return c;
    };
    // $x: a NaN payload, a negative NaN, infinity (0 x infinity and infinity - infinity make the hardware's NaN)
    // and a number.
    const std::uint32_t xs[] = {0x7fa00001u, 0xffc00123u, 0x7f800000u, 0x40400000u};
    struct Case {
        const char* what;
        Calls calls;      // each with $x and $k inserted after the address
        std::int32_t at;  // where the memory is read back, 32 bytes
    };
    const Case cases[] = {
        {"four stores off one pointer", {{"group", {Val::i32(64)}}}, 64},
        {"stores over each other, both widths, bytes between", {{"overlap", {Val::i32(64)}}}, 64},
        {"a division between stores that goes through", {{"divides", {Val::i32(64), Val::i32(3)}}}, 64},
        {"a division by zero between stores", {{"divides", {Val::i32(64), Val::i32(0)}}}, 64},
        {"stores past the end of memory", {{"group", {Val::i32(65528)}}}, 65504},
        {"a checked store past the end between stores",
         {{"stores_at_a_product", {Val::i32(64), Val::i32(70000), Val::i32(3)}}},
         64},
        {"a checked store over the first store",
         {{"stores_at_a_product", {Val::i32(64), Val::i32(16), Val::i32(4)}}},
         64},
        {"loads after the stores, at the same address and one apart", {{"reload", {Val::i32(64)}}}, 64},
        {"a load through another pointer at the second store", {{"reload_other", {Val::i32(64), Val::i32(68)}}}, 64},
        {"a load through another pointer elsewhere", {{"reload_other", {Val::i32(64), Val::i32(8)}}}, 64},
    };
    for (const std::uint32_t x : xs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", x = " + std::to_string(x));
            Calls calls = c.calls;
            for (auto& [name, args] : calls) {
                // $k: 2; with infinity 0 (0 x infinity in the products), and in "group" infinity (infinity -
                // infinity in its difference).
                args.insert(args.begin() + 1, {Val::u32(x), Val::f32(x == 0x7f800000u ? 0.0f : 2.0f)});
                if (x == 0x7f800000u && name == "group") args[2] = Val::f32(INFINITY);
            }
            const Calls after = peeks(c.at, 4);
            calls.insert(calls.end(), after.begin(), after.end());
            EXPECT_EQ(calls_in(Backend::Compiled, GROUPS_WAT, calls),
                      calls_in(Backend::Interpreter, GROUPS_WAT, calls));
        }
    }
    // The stores are tested together: in "group" one test covers all four, and in each of the others at
    // least two stores share one.
    std::string why;
    const auto translation = native::translate(kvr::wasm_engine::wat_to_wasm(GROUPS_WAT), "groups", why);
    ASSERT_TRUE(translation) << why;
    const std::string& c_source = translation->c_source;
    EXPECT_NE(c_source.find("(kvr_nv_0 != kvr_nv_0) | (kvr_nv_1 != kvr_nv_1) | (kvr_nv_2 != kvr_nv_2) | "
                            "(kvr_nv_3 != kvr_nv_3))"),
              std::string::npos)
        << c_source;
    std::size_t shared = 0;
    for (std::size_t at = 0; (at = c_source.find("(kvr_nv_0 != kvr_nv_0) | (kvr_nv_1", at)) != std::string::npos; ++at)
        ++shared;
    EXPECT_EQ(shared, 6u);
}

// Where a group of stores tested together ends: before a statement that may trap or that the pass does not
// read, before a load or a store outside the group that may share a byte with the group's stores, and at the end
// of the copy; a comparison of a value on its way to its store keeps it in the group.
TEST(NativeTier, AGroupOfStoresEndsWhereItsBitsCouldBeSeen) {
    const std::string head =
        "    uint8_t* const kvr_base_0 = kvr_mem.data + (u64)(w2c_l1); uint8_t* const kvr_base_1 = kvr_mem.data + "
        "(u64)(w2c_l2);\n"
        "    w2c_f0 *= w2c_f1; w2c_f0 = kvr_canon_f32(w2c_f0);\n"
        "    f32_store_at(kvr_base_0 + ((int64_t)(u64)(w2c_l3) + 0ll), w2c_f0);\n";
    const std::string tail =
        "    w2c_f0 += w2c_f1; w2c_f0 = kvr_canon_f32(w2c_f0);\n"
        "    f32_store_at(kvr_base_0 + ((int64_t)(u64)(w2c_l3) + 8ll), w2c_f0);\n";
    struct Case {
        const char* what;
        const char* between;  // lines between the two stores
        bool one_group;
    };
    const Case cases[] = {
        {"nothing", "", true},
        {"arithmetic and a quiet function", "    w2c_i0 += w2c_i1;\n    w2c_f2 = wasm_sqrtf(w2c_f2);\n", true},
        {"a load off the same terms, past the store",
         "    w2c_f2 = f32_load_at(kvr_base_0 + ((int64_t)(u64)(w2c_l3) + 4ll));\n", true},
        {"a load reaching into the store",
         "    w2c_i2 = i32_load16_u_at(kvr_base_0 + ((int64_t)(u64)(w2c_l3) + 3ll));\n", false},
        {"a load off other terms", "    w2c_f2 = f32_load_at(kvr_base_0 + ((int64_t)(u64)(w2c_l4) + 4ll));\n", false},
        {"a load off another base", "    w2c_f2 = f32_load_at(kvr_base_1 + ((int64_t)(u64)(w2c_l3) + 4ll));\n", false},
        {"a load at an address of another form", "    w2c_f2 = f32_load_unchecked(&kvr_mem, (u64)(w2c_i0) + 4u);\n",
         false},
        {"a store of an integer past the store",
         "    i32_store_at(kvr_base_0 + ((int64_t)(u64)(w2c_l3) + 4ll), w2c_i0);\n", true},
        {"a store of an integer over the store",
         "    i32_store8_at(kvr_base_0 + ((int64_t)(u64)(w2c_l3) + 1ll), w2c_i0);\n", false},
        {"a checked access", "    w2c_i2 = i32_load(&kvr_mem, (u64)(w2c_i0));\n", false},
        {"a division", "    w2c_i0 = I32_DIV_S(w2c_i0, w2c_i1);\n", false},
        {"a conversion that traps", "    w2c_i0 = I32_TRUNC_S_F32(w2c_f2);\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        std::string text = head + c.between + tail;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        std::string out;
        for (const std::string& l : native::group_checked_stores(lines)) out += l + "\n";
        EXPECT_EQ(out.find("kvr_canon_f32(w2c_f0)"), std::string::npos) << out;
        const bool together =
            out.find("if (UNLIKELY((kvr_nv_0 != kvr_nv_0) | (kvr_nv_1 != kvr_nv_1))) {") != std::string::npos;
        EXPECT_EQ(together, c.one_group) << out;
        if (!c.one_group) {
            // The first store's test comes before the line that ended its group.
            const std::size_t test = out.find("if (UNLIKELY((kvr_nv_0 != kvr_nv_0))) {");
            EXPECT_NE(test, std::string::npos) << out;
            EXPECT_LT(test, out.find(std::string(native::trim(c.between)))) << out;
        }
    }
    // A value read by anything but its store (here copied into a local) keeps its canonicalisation; one only
    // compared on the way does not.
    const std::vector<std::string> teed = {"    w2c_f0 *= w2c_f1; w2c_f0 = kvr_canon_f32(w2c_f0);",
                                           "    w2c_l5 = w2c_f0;", "    w2c_i0 = w2c_f0 != w2c_f0;",
                                           "    f32_store_at(kvr_base_0 + (0ll), w2c_f0);"};
    EXPECT_EQ(native::group_checked_stores(teed), teed);
    const std::vector<std::string> compared = {"    w2c_f0 *= w2c_f1; w2c_f0 = kvr_canon_f32(w2c_f0);",
                                               "    w2c_i0 = w2c_f0 != w2c_f0;",
                                               "    f32_store_at(kvr_base_0 + (0ll), w2c_f0);"};
    EXPECT_NE(native::group_checked_stores(compared), compared);
}

TEST(NativeTier, FuelCountsMatchTheInterpreter) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    struct Case {
        const char* what;
        const char* name;
        std::vector<Val> args;
    };
    const Case cases[] = {
        {"a loop of 1000", "sum", {Val::i32(1000)}},
        {"a loop of 0", "sum", {Val::i32(0)}},
        {"a trap after a charge", "div", {Val::i32(1), Val::i32(0)}},
        {"an indirect call", "indirect", {Val::i32(0), Val::i32(5)}},
        {"floats", "floats", {Val::f32(2.0f), Val::f64(1.0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CallOutcome interp = call_in(Backend::Interpreter, TRAPS_WAT, c.name, c.args, true);
        const CallOutcome compiled = call_in(Backend::Compiled, TRAPS_WAT, c.name, c.args, true);
        EXPECT_GT(interp.fuel, 0u);
        EXPECT_EQ(compiled, interp);
    }
}

// Host functions, globals and tables of a compiled instance, and a host exception through compiled code.
TEST(NativeTier, HostFunctionsGlobalsAndTables) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    const Engine engine = engine_for(Backend::Compiled);
    const ModulePtr module = engine.compile_wat(R"((module
      (import "host" "add" (func $add (param i32 f64) (result f64)))
      (import "host" "fail" (func $fail))
      (global (export "g") (mut i64) (i64.const 7))
      (table (export "t") 2 funcref)
      (elem (i32.const 1) $call)
      (func $call (export "call") (param i32) (result f64) (call $add (local.get 0) (f64.const 0.5)))
      (func (export "fail") (call $fail)))
    )");
    ASSERT_EQ(module->backend(), Backend::Compiled);
    Linker linker;
    linker.define_host(
        "host", "add",
        {{kvr::wasm_engine::ValType::I32, kvr::wasm_engine::ValType::F64}, {kvr::wasm_engine::ValType::F64}},
        [](const kvr::wasm_engine::Caller& caller, std::span<const Val> args, std::span<Val> results) {
            EXPECT_TRUE(caller.instance().has_value());
            results[0] = Val::f64(args[0].as_i32() + args[1].as_f64());
        });
    linker.define_host("host", "fail", {}, [](const kvr::wasm_engine::Caller&, std::span<const Val>, std::span<Val>) {
        throw kvr::plugin::PluginError("the host refuses");
    });
    Store store(engine);
    const auto instance = store.instantiate(module, linker);
    EXPECT_EQ(instance.func("call").call({Val::i32(2)}).at(0), Val::f64(2.5));
    EXPECT_EQ(instance.table("t").get(1).call({Val::i32(4)}).at(0), Val::f64(4.5));
    EXPECT_FALSE(instance.table("t").find(0).has_value());
    EXPECT_EQ(instance.table("t").get(1), instance.table("t").get(1));
    const auto g = instance.global("g");
    EXPECT_EQ(g.get(), Val::i64(7));
    g.set(Val::i64(-3));
    EXPECT_EQ(g.get(), Val::i64(-3));
    try {
        instance.func("fail").call({});
        ADD_FAILURE() << "no error";
    } catch (const kvr::plugin::PluginError& e) {
        EXPECT_STREQ(e.what(), "the host refuses");
    }
    // The instance is still usable after the host's failure unwound through it.
    EXPECT_EQ(instance.func("call").call({Val::i32(1)}).at(0), Val::f64(1.5));
}

// A compiled instance importing a function of another instance of its store: the store and everything it holds
// (here a host function's captured token) are freed with the last handle, in both back-end pairings.
TEST(NativeTier, StoreLinkingItsOwnFunctionsIsFreedWithItsLastHandle) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    const char* lib_wat = R"((module
      (import "host" "seven" (func $seven (result i32)))
      (func (export "f") (param i32) (result i32) (i32.add (local.get 0) (call $seven)))))";
    const char* user_wat = R"((module
      (import "lib" "f" (func $f (param i32) (result i32)))
      (func (export "run") (param i32) (result i32) (call $f (local.get 0)))))";
    for (const Backend lib_backend : {Backend::Compiled, Backend::Interpreter}) {
        SCOPED_TRACE(lib_backend == Backend::Compiled ? "compiled library" : "interpreted library");
        auto token = std::make_shared<int>(0);
        {
            const Engine engine = engine_for(Backend::Compiled);
            const ModulePtr lib = engine_for(lib_backend).compile_wat(lib_wat);
            const ModulePtr user = engine.compile_wat(user_wat);
            ASSERT_EQ(user->backend(), Backend::Compiled);
            Store store(engine);
            Linker host;
            host.define_host("host", "seven", {{}, {kvr::wasm_engine::ValType::I32}},
                             [token](const kvr::wasm_engine::Caller&, std::span<const Val>, std::span<Val> results) {
                                 results[0] = Val::i32(7);
                             });
            const auto a = store.instantiate(lib, host);
            Linker linker;
            linker.define_func("lib", "f", a.func("f"));
            const auto b = store.instantiate(user, linker);
            EXPECT_EQ(b.func("run").call({Val::i32(5)}).at(0), Val::i32(12));
            EXPECT_GT(token.use_count(), 1);
        }
        EXPECT_EQ(token.use_count(), 1) << "the store was never freed";
    }
}

// A trap on one thread never unwinds another: each thread traps or computes in its own store.
TEST(NativeTier, TrapsStayOnTheirThread) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    const Engine engine = engine_for(Backend::Compiled);
    const ModulePtr module = engine.compile_wat(TRAPS_WAT);
    ASSERT_EQ(module->backend(), Backend::Compiled);
    std::atomic<int> traps{0}, sums{0}, wrong{0};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                Store store(engine);
                const auto instance = store.instantiate(module, Linker());
                for (int i = 0; i < 300; ++i) {
                    try {
                        if (t % 2 == 0) {
                            instance.func("load").call({Val::u32(0xFFFFFFF0u)});
                            ++wrong;
                        } else {
                            const auto r = instance.func("sum").call({Val::i32(2000)});
                            if (r.at(0) == Val::i64(2001000))
                                ++sums;
                            else
                                ++wrong;
                        }
                    } catch (const Trap& e) {
                        if (t % 2 == 0 && e.code() == kvr::wasm_engine::TrapCode::MemoryOutOfBounds)
                            ++traps;
                        else
                            ++wrong;
                    } catch (...) {
                        ++wrong;
                    }
                }
            });
        }
    }
    EXPECT_EQ(traps.load(), 600);
    EXPECT_EQ(sums.load(), 600);
    EXPECT_EQ(wrong.load(), 0);
}

// A module text no earlier run can have cached: a constant unique to this process and call.
std::string unique_wat() {
    static int counter = 0;
    const long long tag = static_cast<long long>(::getpid()) * 1000003LL + (++counter) * 7919LL +
                          std::chrono::steady_clock::now().time_since_epoch().count() % 1000000;
    return "(module (func (export \"tag\") (result i64) (i64.const " + std::to_string(tag) + ")))";
}

TEST(NativeTier, CacheCompilesOnceAndRebuildsCorruptEntries) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    const Engine engine = engine_for(Backend::Compiled);
    auto call_tag = [&](const std::string& wat) {
        const ModulePtr module = engine.compile_wat(wat);
        EXPECT_EQ(module->backend(), Backend::Compiled);
        Store store(engine);
        return store.instantiate(module, Linker()).func("tag").call({}).at(0);
    };
    auto expected_tag = [](const std::string& wat) {
        return Val::i64(std::stoll(wat.substr(wat.find("i64.const ") + 10)));
    };

    // First use: one compilation, and the object lands in the cache.
    {
        const std::string wat = unique_wat();
        const auto before = native::build_stats();
        EXPECT_EQ(call_tag(wat), expected_tag(wat));
        const auto after = native::build_stats();
        EXPECT_EQ(after.compilations, before.compilations + 1);
        // The tier translates the guarded module (wasm_fuel_internal.h): its bytes name the entry.
        const auto key = native::cache_key(native::translated_source(kvr::wasm_engine::wat_to_wasm(wat), false));
        ASSERT_TRUE(key);
        EXPECT_TRUE(fs::exists(dir.path / (*key + ".so")));
        EXPECT_TRUE(fs::exists(dir.path / (*key + ".so.sha256")));
    }
    // A later run loads it without compiling.
    {
        const std::string wat = unique_wat();
        EXPECT_EQ(call_tag(wat), expected_tag(wat));
        native::forget_loaded_objects_for_testing();
        const auto before = native::build_stats();
        EXPECT_EQ(call_tag(wat), expected_tag(wat));
        const auto after = native::build_stats();
        EXPECT_EQ(after.compilations, before.compilations);
        EXPECT_EQ(after.cache_loads, before.cache_loads + 1);
    }
    // An object built with the program is found by content in its folder: no compilation, no cache entry.
    {
        TempDir shipped;
        const std::string wat = unique_wat();
        const auto bytes = kvr::wasm_engine::wat_to_wasm(wat);
        native::build_into(native::translated_source(bytes, false), shipped.path);
        const auto before = native::build_stats();
        kvr::wasm_engine::CompileOptions options;
        options.prebuilt_dirs = {shipped.path};
        const ModulePtr module = engine.compile(bytes, options);
        EXPECT_EQ(module->backend(), Backend::Compiled);
        Store store(engine);
        EXPECT_EQ(store.instantiate(module, Linker()).func("tag").call({}).at(0), expected_tag(wat));
        const auto after = native::build_stats();
        EXPECT_EQ(after.compilations, before.compilations);
        EXPECT_EQ(after.cache_loads, before.cache_loads + 1);
        EXPECT_FALSE(fs::exists(dir.path / (*native::cache_key(native::translated_source(bytes, false)) + ".so")));
    }
    // Corrupt entries are detected and rebuilt, never loaded. Damaged files are written anew (not changed in
    // place): the earlier object is still mapped in this process.
    auto rewrite = [](const fs::path& file, const std::string& bytes) {
        const fs::path tmp = file.string() + ".new";
        std::ofstream(tmp, std::ios::binary | std::ios::trunc) << bytes;
        fs::rename(tmp, file);
    };
    auto slurp = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // `built`: the entry is first built and loaded by this process (as an earlier run would have), else the
    // damaged files are all there is (an earlier run that broke while writing them).
    struct Damage {
        const char* what;
        bool built;
        std::function<void(const fs::path& so, const fs::path& digest)> apply;
    };
    const Damage damages[] = {
        {"one flipped byte in the object", true,
         [&](const fs::path& so, const fs::path&) {
             std::string bytes = slurp(so);
             bytes[200] = static_cast<char>(bytes[200] ^ 0x5A);
             rewrite(so, bytes);
         }},
        {"a digest that matches a file which is no object", false,
         [&](const fs::path& so, const fs::path& digest) {
             rewrite(so, "not an object");
             // sha256("not an object")
             rewrite(digest, "7ea2f34019caa424e54577f9a4dea40eeb005d73997d7e4081e6c9d6c67ab157\n");
         }},
        {"a missing digest", true, [](const fs::path&, const fs::path& digest) { fs::remove(digest); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        const std::string wat = unique_wat();
        const auto bytes = kvr::wasm_engine::wat_to_wasm(wat);
        if (d.built) {
            EXPECT_EQ(call_tag(wat), expected_tag(wat));
            native::forget_loaded_objects_for_testing();
        }
        const fs::path so = dir.path / (*native::cache_key(native::translated_source(bytes, false)) + ".so");
        d.apply(so, fs::path(so.string() + ".sha256"));
        const auto before = native::build_stats();
        EXPECT_EQ(call_tag(wat), expected_tag(wat));
        const auto after = native::build_stats();
        EXPECT_EQ(after.rejected, before.rejected + 1);
        EXPECT_EQ(after.compilations, before.compilations + 1);
    }
}

// While one module's build is held open, the tier answers for every other module on another thread: one it has
// loaded comes back without a build, one it has still to build is built; a second call for the held module
// takes that build's object, so it is built once. The wait for them is a bound on a hang, not a speed.
TEST(NativeTier, AModulesBuildHoldsNoOtherModule) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    const Engine engine = engine_for(Backend::Compiled);
    const std::string held_wat = unique_wat(), loaded_wat = unique_wat(), fresh_wat = unique_wat();
    const ModulePtr loaded = engine.compile_wat(loaded_wat);
    const std::string held_key =
        *native::cache_key(native::translated_source(kvr::wasm_engine::wat_to_wasm(held_wat), false));

    kvr::plugin_test::HeldOpen hold;
    native::set_build_hook_for_testing([&](const std::string& key) {
        if (key == held_key) hold.hold();
    });
    const auto before = native::build_stats();
    using kvr::plugin_test::guarded;
    std::string held_failure, twin_failure, lookup_failure;
    ModulePtr held, twin, loaded_again, fresh;
    std::thread held_build(guarded(held_failure, [&] { held = engine.compile_wat(held_wat); }));
    hold.wait_arrived();
    std::thread twin_build(guarded(twin_failure, [&] { twin = engine.compile_wat(held_wat); }));
    std::promise<void> answered;
    std::thread lookups(guarded(lookup_failure, [&] {
        loaded_again = engine.compile_wat(loaded_wat);
        fresh = engine.compile_wat(fresh_wat);
        answered.set_value();
    }));
    const bool in_time = answered.get_future().wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    const auto during = native::build_stats();
    hold.release();
    lookups.join();
    twin_build.join();
    held_build.join();
    native::set_build_hook_for_testing({});
    const auto after = native::build_stats();

    EXPECT_TRUE(in_time) << "the lookups waited for another module's build";
    EXPECT_EQ(held_failure + twin_failure + lookup_failure, "");
    EXPECT_EQ(during.compilations, before.compilations + 1) << "the fresh module, built beside the held one";
    EXPECT_EQ(after.compilations, before.compilations + 2) << "the held module, built once for both calls";
    const auto tag_of = [&](const ModulePtr& module, const std::string& wat) {
        EXPECT_EQ(module->backend(), Backend::Compiled);
        Store store(engine);
        EXPECT_EQ(store.instantiate(module, Linker()).func("tag").call({}).at(0),
                  Val::i64(std::stoll(wat.substr(wat.find("i64.const ") + 10))));
    };
    for (const auto& [module, wat] : {std::pair{held, held_wat}, std::pair{twin, held_wat},
                                      std::pair{loaded_again, loaded_wat}, std::pair{fresh, fresh_wat}}) {
        ASSERT_TRUE(module);
        tag_of(module, wat);
    }
}

// The translation and each of its passes over the C source stop where their limits say, in the middle of their
// lines: at a cancel flag set, at a deadline passed (TranslationStopped naming which); within limits not reached
// they give what they give without any.
TEST(NativeTier, TheTranslationAndItsPassesStopAtACancelAndAtTheDeadline) {
    const std::vector<std::uint8_t> wasm = native::translated_source(kvr::test::long_accessor_module(4000), false);
    std::string why;
    const std::optional<native::Translation> free = native::translate(wasm, "key", why);
    ASSERT_TRUE(free) << why;
    const std::string& c = free->c_source;
    ASSERT_GT(std::count(c.begin(), c.end(), '\n'), 8000);
    const struct Step {
        const char* name;
        std::function<std::string()> run;
    } steps[] = {
        {"the translation",
         [&] { return native::translate(wasm, "key", why).value_or(native::Translation{}).c_source; }},
        {"the NaN pass", [&] { return native::canonicalise_nans(c); }},
        {"the memory record's copy", [&] { return native::hoist_memory_record(c); }},
        {"the runs' checks", [&] { return native::check_runs_once(c); }},
    };
    const auto now = std::chrono::steady_clock::now();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string unbounded = step.run();
        std::atomic<bool> cancel{false};
        {
            const native::TranslationLimits limits(&cancel, now + std::chrono::hours(1));
            EXPECT_EQ(step.run(), unbounded);
        }
        cancel = true;
        for (const bool cancelled : {true, false}) {
            const native::TranslationLimits limits(cancelled ? &cancel : nullptr,
                                                   cancelled ? std::nullopt : std::optional(now));
            try {
                step.run();
                ADD_FAILURE() << "not stopped";
            } catch (const native::TranslationStopped& stopped) {
                EXPECT_EQ(stopped.cancelled, cancelled);
            }
        }
    }
}

// A build cancelled while its module is translated ends the call with the cancel and leaves no folder; a build
// sweeps the folders of builds that ended without removing theirs (their lock free, or no lock and old) and
// leaves those of builds still running (their lock held, or too young to have taken it).
TEST(NativeTier, ACancelledTranslationLeavesNothingAndAbandonedBuildFoldersAreSwept) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    const Engine engine = engine_for(Backend::Compiled);
    const auto folders = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path))
            if (entry.is_directory()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        std::atomic<bool> cancel{false};
        native::set_build_hook_for_testing([&](const std::string&) { cancel = true; });
        const auto before = native::build_stats();
        const kvr::wasm_engine::CallBound::CancelOn cancel_on(cancel);
        try {
            (void)engine.compile(kvr::test::long_accessor_module(20000));
            ADD_FAILURE() << "not cancelled";
        } catch (const kvr::wasm_engine::BoundExceeded& e) {
            EXPECT_EQ(e.reason(), kvr::wasm_engine::BoundExceeded::Reason::Cancelled);
        }
        native::set_build_hook_for_testing({});
        EXPECT_EQ(native::build_stats().compilations, before.compilations);
        EXPECT_TRUE(folders().empty());
    }
    const auto folder = [&](const std::string& name, bool with_lock) {
        fs::create_directories(dir.path / name);
        std::ofstream(dir.path / name / "m.c") << "int x;\n";
        if (with_lock) std::ofstream(dir.path / name / "lock");
        return dir.path / name;
    };
    folder("build-0000000000000000-unlock", true);
    const fs::path held = folder("build-0000000000000000-held00", true);
    const int held_fd = ::open((held / "lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held_fd, 0);
    ASSERT_EQ(::flock(held_fd, LOCK_EX | LOCK_NB), 0);
    const fs::path old = folder("build-0000000000000000-old000", false);
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(2));
    folder("build-0000000000000000-young0", false);
    folder("other-folder", true);
    const ModulePtr built = engine.compile_wat(unique_wat());
    EXPECT_EQ(built->backend(), Backend::Compiled);
    ::close(held_fd);
    EXPECT_EQ(folders(), (std::vector<std::string>{"build-0000000000000000-held00", "build-0000000000000000-young0",
                                                   "other-folder"}));
}

TEST(NativeTier, WithoutACompilerTheInterpreterRunsTheModule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("PATH", "/nonexistent", 1);
            const Engine engine = engine_for(Backend::Compiled);
            const ModulePtr module = engine.compile_wat(TRAPS_WAT);
            Store store(engine);
            const auto r = store.instantiate(module, Linker()).func("sum").call({Val::i32(10)});
            std::exit(module->backend() == Backend::Interpreter && r.at(0) == Val::i64(55) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "\\[plugin\\] compiled WebAssembly tier unavailable \\(no C compiler found\\); the interpreter runs this "
        "module");
}

// Names are copied into comments of the C translation: a name that could end a comment or a line is never
// translated (the module would otherwise put its own code into the compiled program); the interpreter runs it.
TEST(NativeTier, NamesThatCouldEscapeTheTranslationStayInTheInterpreter) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    TempDir dir;
    native::set_cache_dir(dir.path);
    const Engine engine = engine_for(Backend::Compiled);
    const char* const cases[] = {
        R"((module (func (export "a*/ int injected = 1; /*") (result i32) (i32.const 5))))",
        R"((module (func (export "line\0a#error injected") (result i32) (i32.const 5))))",
    };
    for (const char* wat : cases) {
        SCOPED_TRACE(wat);
        const ModulePtr module = engine.compile_wat(wat);
        EXPECT_EQ(module->backend(), Backend::Interpreter);
        Store store(engine);
        const auto instance = store.instantiate(module, Linker());
        EXPECT_EQ(instance.func(instance.export_names().at(0)).call({}).at(0), Val::i32(5));
    }
    EXPECT_EQ(call_in(Backend::Compiled, R"((module (func (export "plain_name.v2") (result i32) (i32.const 5))))",
                      "plain_name.v2", {})
                  .text,
              "i32:5 ");
}

// ---- every kit and fixture, both back ends -----------------------------------------------------------------

// Deterministic noise in [-1, 1).
std::vector<std::vector<float>> noise(int channels, std::size_t frames, std::uint32_t seed) {
    std::vector<std::vector<float>> x(static_cast<std::size_t>(channels), std::vector<float>(frames));
    std::uint32_t s = seed * 2654435761u + 1;
    for (auto& column : x)
        for (float& v : column) {
            s = s * 1664525u + 1013904223u;
            v = static_cast<float>(static_cast<std::int32_t>(s)) / 2147483648.0f;
        }
    return x;
}

// Everything a stream of each interface of a module file produced: outputs as bytes, refusals and errors
// as text, fuel figures.
std::vector<std::string> run_every_interface(const fs::path& file, bool with_fuel) {
    std::vector<std::string> log;
    std::vector<std::shared_ptr<kvr::plugin_wasm::Plugin>> plugins;
    try {
        plugins = kvr::plugin_wasm::load_plugins(file, /*force_reload=*/true);
    } catch (const std::exception& e) {
        log.push_back(file.filename().string() + ": refused: " + e.what());
        return log;
    }
    for (const auto& p : plugins) {
        const auto& info = p->info();
        std::string entry = info.block + ": ";
        try {
            auto s = p->open_stream();
            const auto x = noise(info.n_inputs, 6000, static_cast<std::uint32_t>(log.size()));
            std::string bytes;
            std::size_t at = 0;
            for (std::size_t n : {1000u, 4096u, 904u}) {
                std::vector<std::span<const float>> cols;
                for (const auto& c : x) cols.emplace_back(c.data() + at, n);
                at += n;
                const auto out = s->chunk(cols);
                bytes.append(reinterpret_cast<const char*>(out.data.data()), out.data.size() * sizeof(float));
            }
            const auto tail = s->flush();
            bytes.append(reinterpret_cast<const char*>(tail.data.data()), tail.data.size() * sizeof(float));
            entry += std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>{}(bytes));
            if (with_fuel) {
                entry += ", setup fuel " + std::to_string(s->fuel_setup().value_or(0)) + ", processing fuel " +
                         std::to_string(s->fuel_consumed().value_or(0));
            }
            s->close();
        } catch (const std::exception& e) {
            entry += std::string("error: ") + e.what();
        }
        log.push_back(entry);
    }
    return log;
}

std::vector<fs::path> every_module() {
    std::vector<fs::path> files{KIT_MODULE};
    for (const auto& e : fs::directory_iterator(FIXTURES))
        if (e.path().extension() == ".kvp2") files.push_back(e.path());
    std::sort(files.begin() + 1, files.end());
    return files;
}

// Runs every interface of every module under both back ends; returns a description of the first
// difference, or "" when all agree. `streams` counts the interfaces whose streams produced output.
std::string compare_back_ends(bool with_fuel, int& streams) {
    std::string diff;
    for (const fs::path& file : every_module()) {
        kvr::wasm_runtime::use_backend_for_testing(Backend::Interpreter);
        const auto interp = run_every_interface(file, with_fuel);
        kvr::wasm_runtime::use_backend_for_testing(Backend::Compiled);
        const auto compiled = run_every_interface(file, with_fuel);
        if (interp.size() != compiled.size()) return file.filename().string() + ": interface counts differ";
        for (std::size_t i = 0; i < interp.size(); ++i) {
            if (interp[i] != compiled[i])
                return file.filename().string() + ": interpreter '" + interp[i] + "' vs compiled '" + compiled[i] + "'";
            if (interp[i].find(" bytes, ") != std::string::npos && interp[i].find(": 0 bytes") == std::string::npos)
                ++streams;
        }
    }
    return diff;
}

TEST(NativeTier, EveryKitAndFixtureMatchesTheInterpreter) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    int streams = 0;
    EXPECT_EQ(compare_back_ends(false, streams), "");
    EXPECT_GE(streams, 20);
}

TEST(NativeTier, EveryKitAndFixtureCountsTheSameFuel) {
    if (!have_compiler()) GTEST_SKIP() << "no C compiler on this machine";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kvr::wasm_runtime::enable_fuel_metering();
            int streams = 0;
            std::string diff = compare_back_ends(true, streams);
            if (diff.empty() && streams < 20) diff = "only " + std::to_string(streams) + " streams ran";
            std::fprintf(stderr, "%s\n", diff.c_str());
            std::exit(diff.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- bounded calls: the guard every module carries

// Code that never returns, in a loop and without one (a call tree that grows without a loop), beside code that
// does, reached through every kind of function reference the guard has to move (call, call_indirect through
// an element segment, an export, the start function), with an import before them.
constexpr const char* GUARD_WAT = R"((module
  (type $unary (func (param i32) (result i32)))
  (import "host" "twice" (func $twice (param i32) (result i32)))
  (table 2 funcref)
  (elem (i32.const 0) $square $fib)
  (global $started (mut i32) (i32.const 0))
  (func $square (type $unary) (i32.mul (local.get 0) (local.get 0)))
  (func $fib (type $unary)
    (if (result i32) (i32.lt_u (local.get 0) (i32.const 2)) (then (local.get 0))
      (else (i32.add (call $fib (i32.sub (local.get 0) (i32.const 1)))
                     (call $fib (i32.sub (local.get 0) (i32.const 2)))))))
  (func $start (global.set $started (i32.const 5)))
  (start $start)
  (func (export "spin") (loop $l (br $l)))
  (func (export "fib") (param i32) (result i32) (call $fib (local.get 0)))
  (func (export "via_table") (param i32 i32) (result i32) (call_indirect (type $unary) (local.get 1) (local.get 0)))
  (func (export "sum_to") (param i32) (result i32) (local $s i32)
    (block $done (loop $l
      (br_if $done (i32.eqz (local.get 0)))
      (local.set $s (i32.add (local.get $s) (local.get 0)))
      (local.set 0 (i32.sub (local.get 0) (i32.const 1)))
      (br $l)))
    (call $twice (local.get $s)))
  (func (export "started") (result i32) (global.get $started))
))";

TEST(WasmCallBound, NeverReturningCodeStopsOnEitherBoundInBothTiersAndTheRestRunsAsBefore) {
    using kvr::wasm_engine::BoundExceeded;
    using kvr::wasm_engine::CallBound;
    using kvr::wasm_engine::Caller;
    using kvr::wasm_engine::FuncType;
    using kvr::wasm_engine::Instance;
    using kvr::wasm_engine::ValType;
    for (const Backend backend : {Backend::Compiled, Backend::Interpreter}) {
        SCOPED_TRACE(backend == Backend::Compiled ? "compiled" : "interpreter");
        const Engine engine = engine_for(backend);
        const ModulePtr module = engine.compile_wat(GUARD_WAT);
        ASSERT_EQ(module->backend(), backend);
        ASSERT_EQ(module->imports().size(), 1u);  // the guard's own import is not the module's
        Linker linker;
        linker.define_host(
            "host", "twice", FuncType{{ValType::I32}, {ValType::I32}},
            [](const Caller&, std::span<const Val> a, std::span<Val> r) { r[0] = Val::i32(2 * a[0].as_i32()); });
        Store store(engine);
        const Instance inst = store.instantiate(module, linker);
        // Every moved reference still reaches its function.
        EXPECT_EQ(inst.func("started").call({}).at(0).as_i32(), 5);
        EXPECT_EQ(inst.func("via_table").call({Val::i32(0), Val::i32(7)}).at(0).as_i32(), 49);
        EXPECT_EQ(inst.func("via_table").call({Val::i32(1), Val::i32(10)}).at(0).as_i32(), 55);
        // Unbounded, code that returns runs past any slice of steps.
        EXPECT_EQ(inst.func("sum_to").call({Val::i32(100000)}).at(0).as_u32(), 2u * 5000050000u % (1ull << 32));

        struct Case {
            const char* call;
            std::int32_t arg;
            std::uint64_t steps;
            std::chrono::milliseconds limit;
            BoundExceeded::Reason reason;
        };
        const Case cases[] = {
            {"spin", -1, 1u << 20, std::chrono::milliseconds(60000), BoundExceeded::Reason::Steps},
            {"spin", -1, ~std::uint64_t{0}, std::chrono::milliseconds(200), BoundExceeded::Reason::Deadline},
            {"fib", 60, 1u << 20, std::chrono::milliseconds(60000), BoundExceeded::Reason::Steps},
            {"fib", 60, ~std::uint64_t{0}, std::chrono::milliseconds(200), BoundExceeded::Reason::Deadline},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.call);
            const CallBound bound(c.steps, c.limit);
            std::vector<Val> args;
            if (c.arg >= 0) args.push_back(Val::i32(c.arg));
            try {
                inst.func(c.call).call(args);
                ADD_FAILURE() << "returned";
            } catch (const BoundExceeded& e) {
                EXPECT_EQ(e.reason(), c.reason) << e.what();
            }
        }
        // Within its bounds a call returns its result; a cancel flag set from another thread stops the next call.
        {
            const CallBound bound(1u << 20, std::chrono::milliseconds(60000));
            EXPECT_EQ(inst.func("fib").call({Val::i32(15)}).at(0).as_i32(), 610);
            std::atomic<bool> cancel{false};
            const CallBound::CancelOn cancel_on(cancel);
            std::thread([&] { cancel = true; }).join();
            try {
                inst.func("spin").call({});
                ADD_FAILURE() << "returned";
            } catch (const BoundExceeded& e) {
                EXPECT_EQ(e.reason(), BoundExceeded::Reason::Cancelled);
            }
        }
        // The store stays usable, unbounded again.
        EXPECT_EQ(inst.func("fib").call({Val::i32(20)}).at(0).as_i32(), 6765);
    }
}

}  // namespace
