#pragma once
// The WebAssembly engine adapter: compiles modules once (Engine -> Module, immutable, shared by every thread),
// runs them in stores (Store: one per user, owns its instances, entered by one thread at a time; a second
// thread entering a busy store gets an EngineError instead of corrupting it) and exposes exports, linear memory
// with bounds-checked access, tables, globals, host functions and instruction-fuel metering. The interpreter
// behind it is WABT's; nothing of WABT shows here, so another back end can sit behind the same classes.
//
// Handles (Instance, Func, Memory, Table, Global) are cheap copyable references into one store; each keeps its
// store's state alive, so a handle never dangles, but it must be used under the same one-thread-at-a-time rule
// as the store it came from.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "plugins/plugin_error.h"

namespace kvr::wasm_engine {

// ---------------------------------------------------------------------------------------------------------
// Errors of the engine itself. They derive from UserError (not PluginError): the runtime decides where an
// engine error becomes a plugin refusal and where it passes through unchanged.

// Any failure reported by the engine: a compile, link or call-usage error, or a trap.
class EngineError : public UserError {
public:
    explicit EngineError(const std::string& message) : UserError(message) {}
};

// The bytes (or text) handed to Engine::compile / compile_wat are not a valid module. what() is the engine's
// own error text (for example "0000000: error: bad magic value").
class CompileError : public EngineError {
public:
    explicit CompileError(const std::string& message) : EngineError(message) {}
};

// An import could not be satisfied while instantiating: not defined by the linker, a kind or type that does
// not match the module's declaration, or a function bound to another store.
class LinkError : public EngineError {
public:
    explicit LinkError(const std::string& message) : EngineError(message) {}
};

// What made running wasm code stop abnormally.
enum class TrapCode {
    Unreachable,          // the `unreachable` instruction
    IntegerDivideByZero,  // div/rem by zero
    IntegerOverflow,      // INT_MIN / -1, or a float-to-int conversion out of range
    MemoryOutOfBounds,    // a load, store or bulk-memory access outside linear memory
    TableOutOfBounds,     // call_indirect or table access past the end of the table
    NullFunction,         // call_indirect through an empty table slot
    IndirectCallType,     // call_indirect to a function of another type
    StackExhausted,       // value or call stack exhausted (runaway recursion)
    HostError,            // a host function failed (the host's own exception is rethrown instead, see Func::call)
    Other,                // anything else the interpreter reports
};

// Wasm code trapped. what() is the trap text (the interpreter's wording, e.g. "integer divide by zero");
// the store stays usable afterwards (a fresh call starts from a clean interpreter state), although the
// instance's memory and globals hold whatever the trapped code left there.
class Trap : public EngineError {
public:
    Trap(TrapCode code, const std::string& message) : EngineError(message), code_(code) {}
    TrapCode code() const { return code_; }

private:
    TrapCode code_;
};

// A call ran past the bound its thread had set (CallBound): out of steps, past the deadline, or asking for more
// linear memory than the bound allows. The module's code was stopped where it was; its instance holds whatever
// it left, so the caller drops it.
class BoundExceeded : public EngineError {
public:
    enum class Reason { Steps, Deadline, Memory, Cancelled };
    BoundExceeded(Reason reason, const std::string& message) : EngineError(message), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// A bound on the WebAssembly code that the thread creating it runs, in any store and either back end, while the
// bound lives: at most `steps` steps (a step is one loop iteration or one entry into a function that calls
// others: every unbounded run takes steps without end), nothing past `limit` of wall-clock time, and no linear
// memory (one memory's size, at instantiation or after a memory.grow) larger than `memory_bytes`, nor a table
// whose elements (TABLE_ELEMENT_BYTES each) take more than that. The steps and
// the time are summed over every call made while the bound lives. Past any of them the running call fails with
// BoundExceeded (steps and time checked every STEP_SLICE steps, memory at each growth). Bounds nest: an inner
// one counts on its own while it lives. Without a bound a thread's calls run unbounded. Stack object of one
// thread.
class CallBound {
public:
    static constexpr std::uint32_t STEP_SLICE = 4096;
    static constexpr std::uint64_t NO_MEMORY_LIMIT = ~std::uint64_t{0};
    // What one table element counts against the memory bound (a compiled tier's element takes 24 bytes).
    static constexpr std::uint64_t TABLE_ELEMENT_BYTES = 32;
    CallBound(std::uint64_t steps, std::chrono::milliseconds limit, std::uint64_t memory_bytes = NO_MEMORY_LIMIT);
    ~CallBound();
    CallBound(const CallBound&) = delete;
    CallBound& operator=(const CallBound&) = delete;

    // True while a bound lives on this thread.
    static bool active();
    // The deadline and the time limit of the innermost bound on this thread (none without a bound): work done for
    // the module outside its own calls (the compiled tier's translation) is charged to them.
    static std::optional<std::chrono::steady_clock::time_point> deadline();
    static std::chrono::milliseconds limit();
    // The cancel flag of this thread's CancelOn, or null.
    static const std::atomic<bool>* cancel_flag();

    // The next slice of steps for a guarded module (the engine's refuel), or BoundExceeded; STEP_SLICE when no
    // bound is set on this thread and no cancel flag is set for it.
    static std::uint32_t refuel();

    // A guarded module's memory.grow of `delta` pages on a memory of `pages` pages: `delta` when the grown memory
    // fits the bound in force (or no bound is set), else BoundExceeded (Memory).
    static std::uint32_t grow(std::uint32_t delta, std::uint32_t pages);
    // The same for a guarded module's table.grow of `delta` elements on a table of `elements`.
    static std::uint32_t grow_table(std::uint32_t delta, std::uint32_t elements);
    // BoundExceeded (Memory) when a memory of `bytes` does not fit the bound in force.
    static void check_memory(std::uint64_t bytes);

    // While a CancelOn lives, the calls of the thread creating it stop with BoundExceeded (Cancelled) once
    // `flag` is true (another thread may set it), bounded or not. Stack object of one thread.
    class CancelOn {
    public:
        explicit CancelOn(const std::atomic<bool>& flag);
        ~CancelOn();
        CancelOn(const CancelOn&) = delete;
        CancelOn& operator=(const CancelOn&) = delete;

    private:
        const std::atomic<bool>* outer_;
    };

private:
    CallBound* outer_;
    std::uint64_t steps_;
    std::uint64_t spent_ = 0;
    std::chrono::milliseconds limit_;
    std::chrono::steady_clock::time_point deadline_;
    std::uint64_t memory_bytes_;
};

// The host read or wrote module memory out of range: an address or length handed over by the module (or
// computed from one) lies outside linear memory. It is the module's fault, so it is a PluginError.
class MemoryAccessError : public plugin::PluginError {
public:
    explicit MemoryAccessError(const std::string& message)
        : PluginError(message, plugin::PluginFailure::BadDescription) {}
};

// ---------------------------------------------------------------------------------------------------------
// Values and types.

// The value types a module may declare. Only I32, I64, F32 and F64 values cross between host and module;
// the others appear in type descriptions only (a call using them fails with EngineError).
enum class ValType : std::uint8_t { I32, I64, F32, F64, V128, FuncRef, ExternRef };

// "i32", "i64", "f32", "f64", "v128", "funcref" or "externref".
const char* type_name(ValType type);

// One wasm value with its type. Made only through the named factories, so an integer is never silently
// turned into another wasm type. The accessors throw EngineError when the type differs.
class Val {
public:
    static Val i32(std::int32_t v);
    static Val u32(std::uint32_t v);  // an i32 holding these 32 bits
    static Val i64(std::int64_t v);
    static Val f32(float v);
    static Val f64(double v);
    static Val zero(ValType type);

    ValType type() const { return type_; }
    std::int32_t as_i32() const;
    std::uint32_t as_u32() const;  // the i32's bits as unsigned
    std::int64_t as_i64() const;
    float as_f32() const;
    double as_f64() const;

    // Same type and same bits (so NaNs compare by payload).
    friend bool operator==(const Val& a, const Val& b) { return a.type_ == b.type_ && a.bits_ == b.bits_; }

    // "i32:5", "f64:0.5": for messages and test output.
    std::string to_string() const;

private:
    Val(ValType type, std::uint64_t bits) : type_(type), bits_(bits) {}
    ValType type_ = ValType::I32;
    std::uint64_t bits_ = 0;
};

struct FuncType {
    std::vector<ValType> params;
    std::vector<ValType> results;

    friend bool operator==(const FuncType&, const FuncType&) = default;
    // "(i32, i32) -> (i32)"
    std::string to_string() const;
};

enum class ExternKind { Func, Table, Memory, Global, Tag };

// "func", "table", "memory", "global" or "tag".
const char* kind_name(ExternKind kind);

// One import of a module, in the module's order. `func_type` is present for function imports.
struct ImportDesc {
    std::string module;
    std::string name;
    ExternKind kind = ExternKind::Func;
    std::optional<FuncType> func_type;
};

// One export of a module, in the module's order. `func_type` is present for function exports.
struct ExportDesc {
    std::string name;
    ExternKind kind = ExternKind::Func;
    std::optional<FuncType> func_type;
};

// ---------------------------------------------------------------------------------------------------------
// Compiled modules and the engine.

// Which back end runs a module: WABT's interpreter, or the compiled tier (the module translated to C,
// compiled to machine code by the system C compiler once per machine and cached; see
// wasm_native_tier_internal.h). Both give bit-identical results, the same traps and the same fuel counts.
// Default: the environment variable KVR_WASM_BACKEND ("interpreter" or "compiled") when set, else the
// compiled tier. A module the compiled tier cannot build (no C compiler, a compiler failure) runs in the
// interpreter, with one line on standard error saying so.
enum class Backend { Default, Interpreter, Compiled };

namespace detail {
struct ModuleState;
struct StoreState;
}  // namespace detail

// A compiled module: validated, guarded (so that calls into it can be bounded, see CallBound), translated for the
// interpreter and (when its engine meters fuel) instrumented.
// Immutable; share it as ModulePtr between any number of threads and stores.
class Module final {
public:
    explicit Module(std::unique_ptr<detail::ModuleState> state);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::vector<ImportDesc>& imports() const;
    const std::vector<ExportDesc>& exports() const;
    // The export of that name, or nullptr.
    const ExportDesc* find_export(std::string_view name) const;
    bool has_start() const;
    // True when compiled by a metering engine: running it charges fuel to its store.
    bool metered() const;
    // The back end that runs it: Interpreter or Compiled (never Default).
    Backend backend() const;

    const detail::ModuleState& state() const { return *state_; }

private:
    std::unique_ptr<detail::ModuleState> state_;
};
using ModulePtr = std::shared_ptr<const Module>;

// Engine settings. Everything but the fuel switch and the back end is the engine's default.
struct EngineConfig {
    // Instrument every compiled module so that its stores count executed instructions (see Store::fuel_*).
    bool fuel_metering = false;
    Backend backend = Backend::Default;
};

// Per-compilation hints.
struct CompileOptions {
    // Read-only folders holding objects of the compiled tier built ahead of time (the shipped module's),
    // searched by content hash before the per-user cache.
    std::vector<std::filesystem::path> prebuilt_dirs;
};

// Compiles modules with one fixed configuration. Stateless apart from that configuration: any thread may
// compile at the same time.
class Engine final {
public:
    explicit Engine(EngineConfig config = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    bool fuel_metering() const { return config_.fuel_metering; }
    // The back end modules are compiled for (Default resolved).
    Backend backend() const;

    // Validates and compiles binary WebAssembly. Throws CompileError with the engine's text on invalid input.
    ModulePtr compile(std::span<const std::uint8_t> wasm, const CompileOptions& options = {}) const;
    // Parses WebAssembly text (the .wat format; names are resolved, the result validated) and compiles it.
    // Throws CompileError with the parser's or validator's messages.
    ModulePtr compile_wat(std::string_view wat_text) const;

private:
    EngineConfig config_;
};

// Told on the building thread when the compiled tier begins (true) and ends (false) building a module outside any
// file's budget: the program's own modules (the shipped kit module where its prebuilt object is missing or does not
// match), so that a window can say what it prepares. One listener per process (empty: none); set and cleared by
// the thread that binds the kits, around that binding.
void set_unbudgeted_build_listener(std::function<void(bool building)> listener);

// Translates WebAssembly text (the .wat format) to a binary module, validated. Throws CompileError with the
// parser's or validator's messages. For the runtime's own small modules and for test fixtures.
std::vector<std::uint8_t> wat_to_wasm(std::string_view wat_text);

// ---------------------------------------------------------------------------------------------------------
// Handles into a store.

class Func;
class Memory;
class Table;
class Global;

// An instance's exports, looked up by name. Copyable handle.
class Instance final {
public:
    // Export names in the module's order.
    std::vector<std::string> export_names() const;
    bool has_export(std::string_view name) const;
    // The kind of the named export, or nothing when there is no such export.
    std::optional<ExternKind> export_kind(std::string_view name) const;

    // Typed lookups. The find_* forms return nothing when the name is absent or names another kind; the
    // others throw EngineError ("no exported function named 'x'").
    std::optional<Func> find_func(std::string_view name) const;
    std::optional<Memory> find_memory(std::string_view name = "memory") const;
    std::optional<Table> find_table(std::string_view name) const;
    std::optional<Global> find_global(std::string_view name) const;
    Func func(std::string_view name) const;
    Memory memory(std::string_view name = "memory") const;
    Table table(std::string_view name) const;
    Global global(std::string_view name) const;

    // The function in slot `index` of the module's table in its copy without the guard's code (see
    // wasm_fuel_internal.h): the same results and fuel, faster, but no CallBound or cancel flag can stop it. For
    // calls that run unbounded anyway. Nothing when the module has no such copy for that slot.
    std::optional<Func> unguarded_table_func(std::uint32_t index) const;

    const ModulePtr& module() const { return module_; }

private:
    friend class Store;
    friend class Caller;
    friend struct detail::StoreState;
    Instance(std::shared_ptr<detail::StoreState> store, std::size_t ref, ModulePtr module);
    std::shared_ptr<detail::StoreState> store_;
    std::size_t ref_ = 0;
    ModulePtr module_;
};

// A function of one store: an export, a table element or a host function defined in that store.
class Func final {
public:
    const FuncType& type() const { return type_; }

    // Calls the function with arguments of exactly its parameter types and returns its results.
    // Throws EngineError on an argument count or type mismatch or when the store is busy on another thread,
    // Trap when the wasm code traps, and rethrows unchanged any exception a host function raised during the
    // call (so a module's proc_exit reaches the caller as WasmAbort itself).
    std::vector<Val> call(std::span<const Val> args) const;
    std::vector<Val> call(std::initializer_list<Val> args) const;

    // True when both handles name the same function object of the same store.
    friend bool operator==(const Func& a, const Func& b) { return a.store_ == b.store_ && a.ref_ == b.ref_; }

private:
    friend class Instance;
    friend class Table;
    friend class Store;
    friend class Linker;
    friend struct detail::StoreState;
    Func(std::shared_ptr<detail::StoreState> store, std::size_t ref, FuncType type);
    std::shared_ptr<detail::StoreState> store_;
    std::size_t ref_ = 0;
    FuncType type_;
};

// A linear memory. Every access is bounds-checked against the memory's current size (which may grow while
// code runs) and fails with MemoryAccessError, naming the offset and length, when any byte is out of range;
// nothing outside the memory is ever touched. Multi-byte values are little-endian, as wasm stores them.
class Memory final {
public:
    // Current size in bytes (pages × 65536).
    std::uint64_t size() const;
    bool in_bounds(std::uint64_t addr, std::uint64_t len) const;

    void read(std::uint64_t addr, std::span<std::uint8_t> out) const;
    std::vector<std::uint8_t> read_bytes(std::uint64_t addr, std::uint64_t len) const;
    void write(std::uint64_t addr, std::span<const std::uint8_t> bytes) const;
    void fill(std::uint64_t addr, std::uint8_t value, std::uint64_t len) const;

    std::uint8_t read_u8(std::uint64_t addr) const;
    std::uint16_t read_u16(std::uint64_t addr) const;
    std::uint32_t read_u32(std::uint64_t addr) const;
    std::uint64_t read_u64(std::uint64_t addr) const;
    float read_f32(std::uint64_t addr) const;
    void write_u8(std::uint64_t addr, std::uint8_t v) const;
    void write_u16(std::uint64_t addr, std::uint16_t v) const;
    void write_u32(std::uint64_t addr, std::uint32_t v) const;
    void write_u64(std::uint64_t addr, std::uint64_t v) const;
    void write_f32(std::uint64_t addr, float v) const;

    // Float32 sample arrays: count = span size, 4 bytes each, contiguous from addr.
    void read_f32s(std::uint64_t addr, std::span<float> out) const;
    void write_f32s(std::uint64_t addr, std::span<const float> values) const;
    // The `count` floats from addr in place (bounds-checked once), for `use` to read and write without a
    // copy; a misaligned addr goes through a copy instead. `use` must not run code of this store (memory can
    // move when it grows) and must not keep the span.
    void with_f32s(std::uint64_t addr, std::size_t count, const std::function<void(std::span<float>)>& use) const;

private:
    friend class Instance;
    friend class Caller;
    Memory(std::shared_ptr<detail::StoreState> store, std::size_t ref);
    std::shared_ptr<detail::StoreState> store_;
    std::size_t ref_ = 0;
};

// A function table (the C function pointers of a wasm32 module are indices into it).
class Table final {
public:
    std::uint32_t size() const;
    // The function at `index`. Throws EngineError when the index is past the end or the slot is empty.
    Func get(std::uint32_t index) const;
    // Nothing for an index past the end or an empty slot.
    std::optional<Func> find(std::uint32_t index) const;

private:
    friend class Instance;
    Table(std::shared_ptr<detail::StoreState> store, std::size_t ref);
    std::shared_ptr<detail::StoreState> store_;
    std::size_t ref_ = 0;
};

class Global final {
public:
    ValType type() const;
    bool is_mutable() const;
    Val get() const;
    // Throws EngineError for an immutable global or a value of another type.
    void set(const Val& value) const;

private:
    friend class Instance;
    Global(std::shared_ptr<detail::StoreState> store, std::size_t ref);
    std::shared_ptr<detail::StoreState> store_;
    std::size_t ref_ = 0;
};

// What a host function sees of its caller: the calling wasm instance (for its exported memory).
class Caller final {
public:
    // The calling instance; nothing when the host function was called from the host itself.
    std::optional<Instance> instance() const;
    // The calling instance's exported memory of that name, or nothing.
    std::optional<Memory> memory(std::string_view name = "memory") const;

private:
    friend struct detail::StoreState;
    Caller(std::shared_ptr<detail::StoreState> store, std::size_t instance_ref, bool has_instance);
    std::shared_ptr<detail::StoreState> store_;
    std::size_t instance_ref_ = 0;
    bool has_instance_ = false;
};

// A host function. `args` match the declared parameter types; `results` arrive sized and typed as the
// declared results (zeros) and are to be overwritten with values of the same types. Any exception it throws
// ends the wasm call and reaches the host code that made the call unchanged (Func::call, Store::instantiate).
using HostFunction = std::function<void(const Caller& caller, std::span<const Val> args, std::span<Val> results)>;

// ---------------------------------------------------------------------------------------------------------
// Linking and stores.

// The definitions that satisfy a module's imports, by (module name, field name). A linker holding only host
// functions serves any store; a definition bound to a store's function (define_func) serves that store only.
// Build it on one thread, then share it read-only (instantiation never changes it).
class Linker final {
public:
    // Defines (or replaces) a host function of the given type.
    void define_host(std::string module, std::string name, FuncType type, HostFunction fn);
    // Defines (or replaces) an import as an existing function of one store.
    void define_func(std::string module, std::string name, const Func& func);
    bool defines(std::string_view module, std::string_view name) const;

private:
    friend struct detail::StoreState;
    struct Definition {
        std::string module;
        std::string name;
        FuncType type;
        HostFunction host;         // set for a host function
        std::optional<Func> func;  // set for a store-bound function
    };
    const Definition* find(std::string_view module, std::string_view name) const;
    std::vector<Definition> definitions_;
};

// A store: the instances, memories and globals of one user, and its fuel account. Move-only owner; dropping
// it releases everything once no handle into it remains. Never used by two threads at once.
class Store final {
public:
    explicit Store(const Engine& engine);
    Store(Store&&) noexcept;
    Store& operator=(Store&&) noexcept;
    ~Store();

    // Instantiates `module` with imports from `linker`, running its start function if it has one.
    // Throws LinkError when an import is missing or mismatched, Trap when the start function traps, and
    // rethrows a host function's own exception (WasmAbort from proc_exit) unchanged.
    Instance instantiate(const ModulePtr& module, const Linker& linker);

    // Fuel: one unit per executed instruction of a metered module (see wasm_fuel_internal.h for exactly how
    // instructions are counted); host functions cost nothing. The account is kept only when the engine
    // meters fuel: otherwise fuel_remaining() is nothing and set_fuel() throws EngineError.
    bool fuel_enabled() const;
    // Units left: the tank last set minus what every metered instance of this store has executed since,
    // never below 0. A newly made metering store has a tank of 0 until set_fuel.
    std::optional<std::uint64_t> fuel_remaining() const;
    // Sets the units left to `units`.
    void set_fuel(std::uint64_t units);

private:
    std::shared_ptr<detail::StoreState> state_;
};

}  // namespace kvr::wasm_engine
