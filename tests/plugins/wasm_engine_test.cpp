// The WebAssembly engine adapter: compiling, instantiating and calling; bounds-checked memory access; traps as
// typed errors; host functions and their exceptions; fuel counts; stores on several threads.
#include "plugins/wasm_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plugins/wasm_fuel_internal.h"

namespace {

using namespace kvr::wasm_engine;

// A module with memory, a table, globals and functions covering the common cases.
constexpr const char* kBasicWat = R"((module
  (type $binop (func (param i32 i32) (result i32)))
  (memory (export "memory") 1)
  (table (export "table") 4 funcref)
  (global $g (export "counter") (mut i32) (i32.const 7))
  (global (export "fixed") i64 (i64.const -5))
  (elem (i32.const 1) $add $mul)
  (data (i32.const 16) "hello\00")
  (func $add (export "add") (type $binop) (i32.add (local.get 0) (local.get 1)))
  (func $mul (type $binop) (i32.mul (local.get 0) (local.get 1)))
  (func (export "div") (param i32 i32) (result i32) (i32.div_s (local.get 0) (local.get 1)))
  (func (export "mix") (param i64 f32 f64) (result f64 i64)
    (f64.add (f64.promote_f32 (local.get 1)) (local.get 2))
    (i64.mul (local.get 0) (i64.const 3)))
  (func (export "boom") unreachable)
  (func (export "peek") (param i32) (result i32) (i32.load (local.get 0)))
  (func (export "indirect") (param i32 i32 i32) (result i32)
    (call_indirect (type $binop) (local.get 1) (local.get 2) (local.get 0)))
  (func (export "indirect_wrong_type") (param i32) (result i32)
    (call_indirect (param i32) (result i32) (i32.const 1) (local.get 0)))
  (func (export "bump") (global.set $g (i32.add (global.get $g) (i32.const 1))))
  (func $recurse (export "recurse") (param i32) (result i32) (call $recurse (local.get 0)))
))";

struct Fixture {
    Engine engine;
    ModulePtr module;
    Store store;
    Instance inst;

    explicit Fixture(const char* wat = kBasicWat, EngineConfig config = {})
        : engine(config), module(engine.compile_wat(wat)), store(engine), inst(store.instantiate(module, Linker{})) {}
};

TEST(WasmEngine, CompilesInstantiatesAndCalls) {
    Fixture f;
    EXPECT_EQ(f.inst.func("add").call({Val::i32(2), Val::i32(40)}), std::vector<Val>{Val::i32(42)});
    auto mixed = f.inst.func("mix").call({Val::i64(5), Val::f32(0.5F), Val::f64(2.25)});
    ASSERT_EQ(mixed.size(), 2U);
    EXPECT_EQ(mixed[0].as_f64(), 2.75);
    EXPECT_EQ(mixed[1].as_i64(), 15);

    // Exports in module order, with their kinds.
    EXPECT_EQ(f.inst.export_kind("memory"), ExternKind::Memory);
    EXPECT_EQ(f.inst.export_kind("table"), ExternKind::Table);
    EXPECT_EQ(f.inst.export_kind("counter"), ExternKind::Global);
    EXPECT_FALSE(f.inst.export_kind("nope").has_value());
    EXPECT_EQ(f.inst.export_names().front(), "memory");
    EXPECT_FALSE(f.inst.find_func("memory").has_value());  // a memory is not a function
    EXPECT_THROW(f.inst.func("nope"), EngineError);

    // Globals.
    Global counter = f.inst.global("counter");
    EXPECT_EQ(counter.get(), Val::i32(7));
    f.inst.func("bump").call({});
    EXPECT_EQ(counter.get(), Val::i32(8));
    counter.set(Val::i32(100));
    f.inst.func("bump").call({});
    EXPECT_EQ(counter.get(), Val::i32(101));
    EXPECT_THROW(f.inst.global("fixed").set(Val::i64(1)), EngineError);
    EXPECT_THROW(counter.set(Val::i64(1)), EngineError);
    EXPECT_EQ(f.inst.global("fixed").get(), Val::i64(-5));
}

TEST(WasmEngine, RefusesBadArgumentsAndInvalidModules) {
    Fixture f;
    Func add = f.inst.func("add");
    EXPECT_THROW(add.call({Val::i32(1)}), EngineError);
    EXPECT_THROW(add.call({Val::i32(1), Val::i64(2)}), EngineError);
    EXPECT_THROW(Val::i32(1).as_i64(), EngineError);

    Engine engine;
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'w', 'a', 's', 'm'};
    try {
        engine.compile(garbage);
        FAIL() << "garbage compiled";
    } catch (const CompileError& e) {
        EXPECT_NE(std::string(e.what()).find("magic"), std::string::npos) << e.what();
    }
    EXPECT_THROW(engine.compile_wat("(module (func (result i32)))"), CompileError);  // type error
    EXPECT_THROW(engine.compile_wat("(module (fun))"), CompileError);                // syntax error
}

TEST(WasmEngine, TablesGiveFunctionsByIndex) {
    Fixture f;
    Table table = f.inst.table("table");
    EXPECT_EQ(table.size(), 4U);
    EXPECT_EQ(table.get(1).call({Val::i32(3), Val::i32(4)}), std::vector<Val>{Val::i32(7)});
    EXPECT_EQ(table.get(2).call({Val::i32(3), Val::i32(4)}), std::vector<Val>{Val::i32(12)});
    EXPECT_EQ(table.get(1).type(), (FuncType{{ValType::I32, ValType::I32}, {ValType::I32}}));
    EXPECT_FALSE(table.find(0).has_value());  // empty slot
    EXPECT_FALSE(table.find(4).has_value());  // past the end
    EXPECT_THROW(table.get(0), EngineError);
    EXPECT_THROW(table.get(4), EngineError);
    EXPECT_THROW(table.get(0xFFFFFFFFU), EngineError);
}

TEST(WasmEngine, MemoryAccessIsBoundsChecked) {
    Fixture f;
    Memory mem = f.inst.memory();
    ASSERT_EQ(mem.size(), 65536U);

    // In range, up to the last byte.
    mem.write_u32(65532, 0xA1B2C3D4U);
    EXPECT_EQ(mem.read_u32(65532), 0xA1B2C3D4U);
    EXPECT_EQ(mem.read_u8(65532), 0xD4U);  // little-endian
    EXPECT_EQ(mem.read_bytes(16, 5), (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_TRUE(mem.read_bytes(65536, 0).empty());  // an empty range at the very end is fine
    const std::vector<float> samples = {0.5F, -1.0F, 3.25F};
    mem.write_f32s(1000, samples);
    std::vector<float> back(3);
    mem.read_f32s(1000, back);
    EXPECT_EQ(back, samples);

    struct Case {
        const char* name;
        std::uint64_t addr;
        std::uint64_t len;
    };
    const Case cases[] = {
        {"one past the end", 65536, 1},      {"straddling the end", 65533, 4},
        {"far past the end", 1ULL << 32, 4}, {"length wrapping the address space", 8, ~0ULL - 3},
        {"huge length", 0, 1ULL << 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(mem.in_bounds(c.addr, c.len));
        EXPECT_THROW(mem.read_bytes(c.addr, c.len), MemoryAccessError);
        EXPECT_THROW(mem.fill(c.addr, 0xEE, c.len), MemoryAccessError);
        if (c.len <= 8) {
            std::vector<std::uint8_t> buf(c.len, 0x11);
            EXPECT_THROW(mem.write(c.addr, buf), MemoryAccessError);
            EXPECT_THROW(mem.read(c.addr, buf), MemoryAccessError);
        }
    }
    EXPECT_THROW(mem.read_u32(65533), MemoryAccessError);
    EXPECT_THROW(mem.write_u64(65530, 1), MemoryAccessError);
    std::vector<float> four(4);
    EXPECT_THROW(mem.read_f32s(65528, four), MemoryAccessError);
    bool called = false;
    EXPECT_THROW(mem.with_f32s(65528, 4, [&](std::span<float>) { called = true; }), MemoryAccessError);
    EXPECT_FALSE(called);

    // In-place access reads and writes the same bytes as the copying forms, at aligned and misaligned
    // addresses (the latter through a copy).
    for (const std::uint64_t at : {2000ULL, 3001ULL}) {
        SCOPED_TRACE(at);
        mem.write_f32s(at, samples);
        mem.with_f32s(at, 3, [&](std::span<float> v) {
            ASSERT_EQ(v.size(), 3U);
            EXPECT_EQ(std::vector<float>(v.begin(), v.end()), samples);
            v[1] = 7.5F;
        });
        mem.read_f32s(at, back);
        EXPECT_EQ(back, (std::vector<float>{0.5F, 7.5F, 3.25F}));
    }
    // A refused write changed nothing, and the message names offset, length and size.
    EXPECT_EQ(mem.read_u32(65532), 0xA1B2C3D4U);
    try {
        mem.read_u32(65533);
    } catch (const MemoryAccessError& e) {
        EXPECT_STREQ(e.what(), "wasm memory read out of bounds: 4 byte(s) at offset 65533 (memory size 65536 bytes)");
    }
    // A MemoryAccessError is a plugin failure.
    EXPECT_THROW(mem.read_u32(70000), kvr::plugin::PluginError);
}

TEST(WasmEngine, TrapsAreTypedErrorsAndTheStoreGoesOn) {
    Fixture f;
    struct Case {
        const char* name;
        const char* func;
        std::vector<Val> args;
        TrapCode code;
    };
    const Case cases[] = {
        {"unreachable", "boom", {}, TrapCode::Unreachable},
        {"division by zero", "div", {Val::i32(1), Val::i32(0)}, TrapCode::IntegerDivideByZero},
        {"division overflow", "div", {Val::i32(INT32_MIN), Val::i32(-1)}, TrapCode::IntegerOverflow},
        {"load past the end of memory", "peek", {Val::i32(65534)}, TrapCode::MemoryOutOfBounds},
        {"indirect call through an empty slot",
         "indirect",
         {Val::i32(0), Val::i32(1), Val::i32(2)},
         TrapCode::NullFunction},
        {"indirect call past the table",
         "indirect",
         {Val::i32(9), Val::i32(1), Val::i32(2)},
         TrapCode::TableOutOfBounds},
        {"indirect call with the wrong type", "indirect_wrong_type", {Val::i32(1)}, TrapCode::IndirectCallType},
        {"runaway recursion", "recurse", {Val::i32(1)}, TrapCode::StackExhausted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            f.inst.func(c.func).call(c.args);
            ADD_FAILURE() << "no trap";
        } catch (const Trap& trap) {
            EXPECT_EQ(trap.code(), c.code) << trap.what();
            EXPECT_FALSE(std::string(trap.what()).empty());
        }
        // The same store keeps working after the trap.
        EXPECT_EQ(f.inst.func("add").call({Val::i32(1), Val::i32(2)}), std::vector<Val>{Val::i32(3)});
    }
    // A trap is an engine error, not a plugin refusal.
    EXPECT_THROW(f.inst.func("boom").call({}), EngineError);
}

TEST(WasmEngine, StartFunctionRunsAtInstantiationAndItsTrapSurfaces) {
    Engine engine;
    auto ok = engine.compile_wat(R"((module (global (export "g") (mut i32) (i32.const 0))
        (func $s (global.set 0 (i32.const 9))) (start $s)))");
    EXPECT_TRUE(ok->has_start());
    Store store(engine);
    EXPECT_EQ(store.instantiate(ok, Linker{}).global("g").get(), Val::i32(9));

    auto bad = engine.compile_wat("(module (func $s unreachable) (start $s))");
    Store store2(engine);
    try {
        store2.instantiate(bad, Linker{});
        FAIL() << "no trap";
    } catch (const Trap& trap) {
        EXPECT_EQ(trap.code(), TrapCode::Unreachable);
    }
}

TEST(WasmEngine, LinksHostFunctionsAndRefusesMismatches) {
    Engine engine;
    auto module = engine.compile_wat(R"((module
        (import "host" "twice" (func $twice (param i32) (result i32)))
        (memory (export "memory") 1)
        (data (i32.const 0) "xyz")
        (func (export "run") (param i32) (result i32) (i32.add (call $twice (local.get 0)) (i32.const 1)))))");
    ASSERT_EQ(module->imports().size(), 1U);
    EXPECT_EQ(module->imports()[0].module, "host");
    EXPECT_EQ(module->imports()[0].func_type->to_string(), "(i32) -> (i32)");

    const FuncType type{{ValType::I32}, {ValType::I32}};
    std::string seen_memory;
    Linker linker;
    linker.define_host(
        "host", "twice", type, [&](const Caller& caller, std::span<const Val> args, std::span<Val> results) {
            auto mem = caller.memory();
            if (mem) seen_memory = std::string(reinterpret_cast<const char*>(mem->read_bytes(0, 3).data()), 3);
            auto instance = caller.instance();
            if (!instance || !instance->has_export("run")) seen_memory = "no calling instance";
            results[0] = Val::i32(args[0].as_i32() * 2);
        });
    Store store(engine);
    Instance inst = store.instantiate(module, linker);
    EXPECT_EQ(inst.func("run").call({Val::i32(20)}), std::vector<Val>{Val::i32(41)});
    EXPECT_EQ(seen_memory, "xyz");

    // Missing, and declared with another type.
    Store s2(engine);
    EXPECT_THROW(s2.instantiate(module, Linker{}), LinkError);
    Linker wrong;
    wrong.define_host("host", "twice", FuncType{{ValType::I64}, {ValType::I32}},
                      [](const Caller&, std::span<const Val>, std::span<Val>) {});
    Store s3(engine);
    EXPECT_THROW(s3.instantiate(module, wrong), LinkError);

    // A function of one store serves imports in that store only.
    Linker bound;
    bound.define_func("host", "twice", inst.func("run"));
    Store s4(engine);
    EXPECT_THROW(s4.instantiate(module, bound), LinkError);
    Instance chained = store.instantiate(module, bound);
    EXPECT_EQ(chained.func("run").call({Val::i32(20)}), std::vector<Val>{Val::i32(42)});  // (20*2+1)+1
}

struct HostFailure {
    int code;
};

TEST(WasmEngine, HostExceptionsReachTheCallerUnchanged) {
    Engine engine;
    auto module = engine.compile_wat(R"((module
        (import "host" "fail" (func $fail (param i32)))
        (func (export "run") (param i32) (result i32) (call $fail (local.get 0)) (i32.const 5))))");
    Linker linker;
    linker.define_host("host", "fail", FuncType{{ValType::I32}, {}},
                       [](const Caller&, std::span<const Val> args, std::span<Val>) {
                           if (args[0].as_i32() != 0) throw HostFailure{args[0].as_i32()};
                       });
    Store store(engine);
    Instance inst = store.instantiate(module, linker);
    try {
        inst.func("run").call({Val::i32(3)});
        FAIL() << "no exception";
    } catch (const HostFailure& failure) {
        EXPECT_EQ(failure.code, 3);
    }
    // The parked exception is gone: the next call runs normally.
    EXPECT_EQ(inst.func("run").call({Val::i32(0)}), std::vector<Val>{Val::i32(5)});
}

// ----- fuel -----

struct FuelCase {
    const char* name;
    const char* func;
    std::vector<Val> args;
    std::uint64_t units;  // worked out by hand from the counting rules
};

constexpr const char* kFuelWat = R"((module
  (func $add (export "add") (param i32) (result i32) (i32.add (local.get 0) (i32.const 1)))
  (func (export "sum") (param $n i32) (result i32) (local $acc i32)
    (block $done
      (loop $next
        (br_if $done (i32.eqz (local.get $n)))
        (local.set $acc (i32.add (local.get $acc) (local.get $n)))
        (local.set $n (i32.sub (local.get $n) (i32.const 1)))
        (br $next)))
    (local.get $acc))
  (func (export "pick") (param i32) (result i32)
    (if (result i32) (local.get 0)
      (then (i32.const 1))
      (else (i32.add (i32.const 2) (i32.const 3)))))
  (func (export "call_add") (param i32) (result i32) (call $add (local.get 0)))
  (func (export "nothing"))
))";

TEST(WasmFuel, CountsMatchHandComputedFigures) {
    // sum: block + loop once (2), the head (local.get, i32.eqz, br_if: 3) n+1 times, the body (9) n times,
    // the final local.get (1): 12n + 6. pick: local.get, if, then one const = 3; else const, const, add = 5.
    const FuelCase cases[] = {
        {"three straight instructions", "add", {Val::i32(1)}, 3},
        {"loop run 0 times", "sum", {Val::i32(0)}, 6},
        {"loop run 10 times", "sum", {Val::i32(10)}, 126},
        {"loop run 1000 times", "sum", {Val::i32(1000)}, 12006},
        {"if, then arm", "pick", {Val::i32(1)}, 3},
        {"if, else arm", "pick", {Val::i32(0)}, 5},
        {"call: caller 2 + callee 3", "call_add", {Val::i32(4)}, 5},
        {"empty function", "nothing", {}, 0},
    };
    Engine engine(EngineConfig{true});
    auto module = engine.compile_wat(kFuelWat);
    EXPECT_TRUE(module->metered());
    EXPECT_EQ(module->exports().size(), 5U);  // the counter is not exported
    Store store(engine);
    store.set_fuel(1000000);
    Instance inst = store.instantiate(module, Linker{});
    for (const FuelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = *store.fuel_remaining();
        inst.func(c.func).call(c.args);
        EXPECT_EQ(before - *store.fuel_remaining(), c.units);
    }
    EXPECT_EQ(inst.func("sum").call({Val::i32(10)}), std::vector<Val>{Val::i32(55)});  // results unchanged
}

TEST(WasmFuel, CountsAreIdenticalAcrossRunsAndStores) {
    Engine engine(EngineConfig{true});
    auto run = [&] {
        // A fresh compilation each time: the instrumentation itself must be deterministic too.
        auto module = engine.compile_wat(kFuelWat);
        Store store(engine);
        store.set_fuel(1ULL << 40);
        Instance inst = store.instantiate(module, Linker{});
        std::vector<std::uint64_t> used;
        for (int n : {3, 77, 500}) {
            const std::uint64_t before = *store.fuel_remaining();
            inst.func("sum").call({Val::i32(n)});
            used.push_back(before - *store.fuel_remaining());
        }
        return used;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    EXPECT_EQ(first, (std::vector<std::uint64_t>{42, 930, 6006}));
}

TEST(WasmFuel, StoreAccountBehaviour) {
    Engine plain;
    Store off(plain);
    EXPECT_FALSE(off.fuel_enabled());
    EXPECT_FALSE(off.fuel_remaining().has_value());
    EXPECT_THROW(off.set_fuel(10), EngineError);

    Engine metered(EngineConfig{true});
    auto module = metered.compile_wat(kFuelWat);
    Store store(metered);
    EXPECT_EQ(store.fuel_remaining(), 0U);
    store.set_fuel(4611686018427387904ULL);
    EXPECT_EQ(store.fuel_remaining(), 4611686018427387904ULL);
    // Two instances in one store draw on one account.
    Instance a = store.instantiate(module, Linker{});
    Instance b = store.instantiate(module, Linker{});
    a.func("add").call({Val::i32(1)});
    b.func("sum").call({Val::i32(10)});
    EXPECT_EQ(store.fuel_remaining(), 4611686018427387904ULL - 3 - 126);
    // The account never goes below zero, and set_fuel starts it afresh.
    store.set_fuel(5);
    a.func("sum").call({Val::i32(10)});
    EXPECT_EQ(store.fuel_remaining(), 0U);
    store.set_fuel(1000);
    a.func("add").call({Val::i32(1)});
    EXPECT_EQ(store.fuel_remaining(), 997U);
}

TEST(WasmFuel, InstrumentationKeepsTheModuleValidAndAddsOneGlobal) {
    const auto wasm = wat_to_wasm(R"((module (global i32 (i32.const 1)) (global (mut f32) (f32.const 0))
        (func (export "f") (param i32) (result i32)
          (block (result i32) (br_table 0 0 (i32.const 4) (local.get 0))))))");
    const auto out = fuel::instrument(wasm);
    EXPECT_EQ(out.counter_global, 2U);
    Engine engine;
    auto module = engine.compile(out.wasm);  // validates the rewritten module
    Store store(engine);
    Instance inst = store.instantiate(module, Linker{});
    EXPECT_EQ(inst.func("f").call({Val::i32(0)}), std::vector<Val>{Val::i32(4)});
}

// ----- threads -----

constexpr const char* kWorkWat = R"((module
  (memory (export "memory") 1)
  ;; Fills 4096 i32 cells with a recurrence seeded by the argument, then returns their xor.
  (func (export "work") (param $seed i32) (result i32) (local $i i32) (local $x i32) (local $acc i32)
    (local.set $x (local.get $seed))
    (block $done (loop $next
      (br_if $done (i32.ge_u (local.get $i) (i32.const 4096)))
      (local.set $x (i32.add (i32.mul (local.get $x) (i32.const 1103515245)) (i32.const 12345)))
      (i32.store (i32.shl (local.get $i) (i32.const 2)) (local.get $x))
      (local.set $i (i32.add (local.get $i) (i32.const 1)))
      (br $next)))
    (local.set $i (i32.const 0))
    (block $done2 (loop $next2
      (br_if $done2 (i32.ge_u (local.get $i) (i32.const 4096)))
      (local.set $acc (i32.xor (local.get $acc) (i32.load (i32.shl (local.get $i) (i32.const 2)))))
      (local.set $i (i32.add (local.get $i) (i32.const 1)))
      (br $next2)))
    (local.get $acc))))";

TEST(WasmEngine, StoresOfOneModuleRunOnTwoThreadsAsSequentially) {
    Engine engine(EngineConfig{true});
    auto module = engine.compile_wat(kWorkWat);
    struct Result {
        std::vector<std::int32_t> values;
        std::uint64_t fuel = 0;
    };
    auto job = [&](int seed) {
        Store store(engine);
        store.set_fuel(1ULL << 50);
        Instance inst = store.instantiate(module, Linker{});
        Result r;
        for (int i = 0; i < 20; ++i) r.values.push_back(inst.func("work").call({Val::i32(seed + i)})[0].as_i32());
        r.fuel = (1ULL << 50) - *store.fuel_remaining();
        return r;
    };
    const Result seq_a = job(1);
    const Result seq_b = job(1000);
    auto fa = std::async(std::launch::async, job, 1);
    auto fb = std::async(std::launch::async, job, 1000);
    const Result par_a = fa.get();
    const Result par_b = fb.get();
    EXPECT_EQ(par_a.values, seq_a.values);
    EXPECT_EQ(par_b.values, seq_b.values);
    EXPECT_EQ(par_a.fuel, seq_a.fuel);
    EXPECT_EQ(par_b.fuel, seq_b.fuel);
    EXPECT_NE(seq_a.values, seq_b.values);
}

TEST(WasmEngine, ASecondThreadEnteringABusyStoreIsRefused) {
    Engine engine;
    auto module = engine.compile_wat(R"((module
        (import "host" "wait" (func $wait))
        (func (export "run") (call $wait))
        (func (export "one") (result i32) (i32.const 1))))");
    std::promise<void> inside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Linker linker;
    linker.define_host("host", "wait", FuncType{}, [&](const Caller&, std::span<const Val>, std::span<Val>) {
        inside.set_value();
        released.wait();
    });
    Store store(engine);
    Instance inst = store.instantiate(module, linker);
    std::thread runner([&] {
        try {
            inst.func("run").call({});
        } catch (...) {}
    });
    inside.get_future().wait();
    EXPECT_THROW(inst.func("one").call({}), EngineError);
    release.set_value();
    runner.join();
    EXPECT_EQ(inst.func("one").call({}), std::vector<Val>{Val::i32(1)});  // free again
}

// Both back ends, the compiled tier where this machine can build it (else the interpreter runs the module again).
constexpr Backend kBackends[] = {Backend::Interpreter, Backend::Compiled};

// A bound caps each memory and table a module makes or grows while the bound lives, in both back ends; the growth
// past it stops the call, a growth within it and any growth without a bound succeed.
TEST(WasmEngine, ABoundCapsTheMemoryAModuleMakesOrGrows) {
    constexpr const char* kGrowWat = R"((module
      (memory (export "memory") 1)
      (table (export "table") 1 funcref)
      (func (export "grow") (param i32) (result i32) (memory.grow (local.get 0)))
      (func (export "grow_table") (param i32) (result i32) (table.grow 0 (ref.null func) (local.get 0)))))";
    constexpr std::uint32_t kTableCap = (std::uint32_t{1} << 20) / CallBound::TABLE_ELEMENT_BYTES;
    for (const Backend backend : kBackends) {
        SCOPED_TRACE(backend == Backend::Compiled ? "compiled" : "interpreter");
        Fixture f(kGrowWat, EngineConfig{false, backend});
        const Func grow = f.inst.func("grow");
        {
            const CallBound bound(~std::uint64_t{0}, std::chrono::milliseconds(60000), std::uint64_t{1} << 20);
            EXPECT_EQ(grow.call({Val::i32(15)}), std::vector<Val>{Val::i32(1)});  // 16 pages: exactly 1 MiB
            try {
                grow.call({Val::i32(1)});
                ADD_FAILURE() << "the growth past the bound returned";
            } catch (const BoundExceeded& e) {
                EXPECT_EQ(e.reason(), BoundExceeded::Reason::Memory);
                EXPECT_STREQ(e.what(), "ran past its memory limit of 1 MiB");
            }
            EXPECT_EQ(f.inst.memory().size(), std::uint64_t{1} << 20);
        }
        EXPECT_EQ(grow.call({Val::i32(16)}), std::vector<Val>{Val::i32(16)});  // no bound: grows
        // The same for the elements of a table.
        const Func grow_table = f.inst.func("grow_table");
        {
            const CallBound bound(~std::uint64_t{0}, std::chrono::milliseconds(60000), std::uint64_t{1} << 20);
            EXPECT_EQ(grow_table.call({Val::u32(kTableCap - 1)}), std::vector<Val>{Val::i32(1)});
            try {
                grow_table.call({Val::i32(1)});
                ADD_FAILURE() << "the table's growth past the bound returned";
            } catch (const BoundExceeded& e) {
                EXPECT_EQ(e.reason(), BoundExceeded::Reason::Memory);
                EXPECT_STREQ(e.what(), "ran past its memory limit of 1 MiB");
            }
            EXPECT_EQ(f.inst.table("table").size(), kTableCap);
        }
        EXPECT_EQ(grow_table.call({Val::i32(1)}), std::vector<Val>{Val::u32(kTableCap)});  // no bound: grows
        // A memory or a table declared larger than the bound is refused before it is made.
        for (const char* wat : {R"((module (memory 17)))", R"((module (table 32769 funcref)))"}) {
            SCOPED_TRACE(wat);
            const ModulePtr large = f.engine.compile_wat(wat);
            Store store(f.engine);
            const CallBound bound(~std::uint64_t{0}, std::chrono::milliseconds(60000), std::uint64_t{1} << 20);
            EXPECT_THROW(store.instantiate(large, Linker{}), BoundExceeded);
        }
    }
}

// Where a module's table can hold only what its segments put there, each slot's function has a copy without the
// guard: the same results and fuel as the guarded function, and no bound stops it. A module whose code can change
// its table has none.
TEST(WasmEngine, TableSlotsHaveCopiesThatNoBoundStops) {
    constexpr const char* kSpinWat = R"((module
      (table (export "table") 3 funcref)
      (elem (i32.const 1) $spin)
      (func $step (param i32) (result i32) (i32.add (local.get 0) (i32.const 1)))
      (func $spin (param i32) (result i32) (local i32)
        (block $done
          (loop $next
            (br_if $done (i32.ge_u (local.get 1) (local.get 0)))
            (local.set 1 (call $step (local.get 1)))
            (br $next)))
        (local.get 1))))";
    for (const Backend backend : kBackends) {
        SCOPED_TRACE(backend == Backend::Compiled ? "compiled" : "interpreter");
        Fixture f(kSpinWat, EngineConfig{true, backend});
        f.store.set_fuel(std::uint64_t{1} << 40);
        const Func guarded = f.inst.table("table").get(1);
        const std::optional<Func> copy = f.inst.unguarded_table_func(1);
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->type(), guarded.type());
        EXPECT_FALSE(f.inst.unguarded_table_func(0).has_value());  // an empty slot
        EXPECT_FALSE(f.inst.unguarded_table_func(3).has_value());  // past the end

        const std::uint64_t start = *f.store.fuel_remaining();
        EXPECT_EQ(guarded.call({Val::i32(100000)}), std::vector<Val>{Val::i32(100000)});
        const std::uint64_t guarded_fuel = start - *f.store.fuel_remaining();
        EXPECT_EQ(copy->call({Val::i32(100000)}), std::vector<Val>{Val::i32(100000)});
        EXPECT_EQ(start - *f.store.fuel_remaining(), 2 * guarded_fuel);

        const CallBound bound(std::uint64_t{2} * CallBound::STEP_SLICE, std::chrono::milliseconds(60000));
        EXPECT_THROW(guarded.call({Val::i32(1000000)}), BoundExceeded);
        EXPECT_EQ(copy->call({Val::i32(1000000)}), std::vector<Val>{Val::i32(1000000)});
    }
    Fixture changing(R"((module
      (table (export "table") 2 funcref)
      (elem (i32.const 0) $f)
      (func $f)
      (func (export "clear") (table.set 0 (i32.const 0) (ref.null func)))))");
    EXPECT_TRUE(changing.inst.table("table").find(0).has_value());
    EXPECT_FALSE(changing.inst.unguarded_table_func(0).has_value());
    // A module that itself exports a name of the copies' form keeps it, and has no copies.
    Fixture own_name(R"((module
      (table 1 funcref)
      (elem (i32.const 0) $f)
      (func $f (export "kvr.unguarded.0") (result i32) (i32.const 5))))");
    EXPECT_EQ(own_name.inst.func("kvr.unguarded.0").call({}), std::vector<Val>{Val::i32(5)});
    EXPECT_FALSE(own_name.inst.unguarded_table_func(0).has_value());
}

}  // namespace
