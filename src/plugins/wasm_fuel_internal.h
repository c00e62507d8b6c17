#pragma once
// Fuel metering by instrumentation (internal to the engine adapter, reachable from tests). A metering engine
// rewrites every module before compiling it: one new mutable i64 global counts executed instructions, and at
// the start of every straight-line stretch of code the stretch's static instruction count is added to it.
// Counts therefore depend only on the code and its inputs: exact and identical on every run and host.
// Pure function; any thread may call it.
//
// How instructions are counted (the module's own instructions only; the added counting code is free):
// - Every instruction costs one unit, including block, loop, if, br, br_if, br_table, return, call,
//   call_indirect, nop, drop and unreachable. The delimiters `else` and `end` cost nothing (they are not
//   executed as instructions). Constant expressions (global and segment initialisers) are not counted.
// - A stretch is charged in full when it is entered, before its first instruction runs. New stretches begin
//   at: a function's entry; the first instruction of a loop body (charged on every iteration); the first
//   instruction of an if's then-arm and else-arm; the instruction after a block, loop or if (the join point
//   where branches arrive); the instruction after br_if (reached only when the branch is not taken); the
//   instruction after br, br_table, return and unreachable (dead code: its charge never runs). A block's
//   body continues the stretch that holds the block instruction.
// - A call does not end a stretch: the callee is charged its own instructions, and the rest of the caller's
//   stretch was charged on entry. So a stretch left abnormally (a trap, or a host function that raises, such
//   as proc_exit) has been charged in full, including the instructions after the faulting one.
//
// Example: (func (param i32) (result i32) local.get 0 i32.const 1 i32.add) costs 3 units per call;
// (loop $l local.get 0 br_if $l) costs 1 (the loop instruction) + 2 per iteration.
#include <cstdint>
#include <span>
#include <vector>

namespace kvr::wasm_engine::fuel {

struct Instrumented {
    std::vector<std::uint8_t> wasm;    // the rewritten binary module
    std::uint32_t counter_global = 0;  // index of the counter in the module's global index space
};

// Rewrites a valid binary module. Throws CompileError when the module cannot be read or written back.
// With `export_as`, the counter is also exported under that name, after every existing export (the compiled
// tier reads it that way); the counting code is the same either way.
Instrumented instrument(std::span<const std::uint8_t> wasm, const char* export_as = nullptr);

// The guard every engine adds to every module, metered or not, so that a call can be bounded (CallBound in
// wasm_engine.h). It adds one mutable i32 global, the steps left, and three function imports as the last function
// imports, GUARD_MODULE.GUARD_REFUEL of type () -> i32, then GUARD_MODULE.GUARD_GROW and GUARD_MODULE.GUARD_GROW_TABLE
// of type (i32, i32) -> i32 (every defined function's index moves up by three; calls, exports, the start function and
// ref.func in element segments and initialisers follow). At the head of every loop body and on entry to every function
// that calls another, the steps left are taken down by one, the refuel import being called first for a new allowance
// when none is left; the host raises from that call to stop the module. Every unbounded run passes one of those points
// without end, so it cannot escape the guard. Before every memory.grow the grow import is called with the delta
// and the memory's current pages, and before every table.grow the grow_table import with the delta and the table's
// current elements; each returns the delta, or raises to stop a growth past the bound. The added code
// costs no fuel (it is added after metering).
// Where the module's table can only ever hold what its element segments put there (one table of its own, active
// segments at constant offsets, no instruction that changes a table), the guard also adds a copy without any of
// that code of each function in a table slot and of every function those reach by direct calls, and exports each
// slot's copy as UNGUARDED_PREFIX followed by the slot's decimal index, after every other export: the same code,
// the same fuel counts, calls among copies staying among copies, calls through the table reaching the guarded
// functions; no bound can stop a copy. For the processing calls of streams, which run unbounded. Throws
// CompileError like `instrument`.
inline constexpr const char* GUARD_MODULE = "kvr_guard";
inline constexpr const char* GUARD_REFUEL = "refuel";
inline constexpr const char* GUARD_GROW = "grow";
inline constexpr const char* GUARD_GROW_TABLE = "grow_table";
inline constexpr const char* UNGUARDED_PREFIX = "kvr.unguarded.";
std::vector<std::uint8_t> guard(std::span<const std::uint8_t> wasm);

}  // namespace kvr::wasm_engine::fuel
