#pragma once
// The WABT-side state behind the engine adapter's handles (internal to kvr_plugins): a compiled module's
// interpreter description and a store's interpreter objects, and the helpers the adapter's sources share
// (wasm_engine.cpp, wasm_engine_store.cpp, wasm_engine_compiled.cpp, wasm_engine_instance.cpp). Same thread
// rules as wasm_engine.h.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "plugins/wasm_engine.h"
#include "plugins/wasm_native_tier_internal.h"

#include <wabt/interp/interp.h>

namespace kvr::wasm_engine::detail {

struct ModuleState {
    wabt::interp::ModuleDesc desc;  // validated and translated code; copied into each store
    std::vector<ImportDesc> imports;
    std::vector<ExportDesc> exports;
    bool has_start = false;
    std::optional<std::uint32_t> counter_global;  // the fuel counter's global index, when metered
    // The guard's imports (refuel, then grow) follow `imports` (which leaves them out): bound by the store itself.
    bool guarded = false;
    // Table slots whose function has a copy without the guard (wasm_fuel_internal.h), with the copy's export index
    // in `desc` (which lists them after the module's own exports; `exports` leaves them out). The compiled object
    // exports them in the same order, after the fuel counter when it has one.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> unguarded;
    // Bytes of the largest of the module's own memories and tables at instantiation (CallBound::TABLE_ELEMENT_BYTES
    // per table element).
    std::uint64_t initial_memory_bytes = 0;
    // Set when the compiled tier runs this module (then `desc` only describes it).
    native::ObjectPtr native;
    std::optional<std::uint32_t> native_counter_export;  // export index of the fuel counter, when metered
};

// The guard's imports: refuel, its type and the host function behind it (CallBound::refuel), and the check
// before each memory.grow (CallBound::grow).
const FuncType& guard_refuel_type();
const HostFunction& guard_refuel();
const FuncType& guard_grow_type();
const HostFunction& guard_grow();
// The guard's grow_table import, of guard_grow_type().
const HostFunction& guard_grow_table();

// References of compiled-tier objects carry this bit; the others are interpreter store references.
inline constexpr std::size_t NATIVE_REF = std::size_t{1} << 62;
inline bool is_native(std::size_t ref) { return (ref & NATIVE_REF) != 0; }

// A function of a compiled instance, callable through the invoker registered for its type.
struct NativeFunc {
    wasm_rt_function_ptr_t fn = nullptr;
    void* instance = nullptr;
    std::uint32_t type_id = 0;
};

struct NativeGlobal {
    void* value = nullptr;
    ValType type = ValType::I32;
    bool is_mutable = false;
};

// One compiled instance of a store. Its import context points back here.
struct NativeInstance {
    StoreState* store = nullptr;
    std::size_t index = 0;  // in StoreState::native_instances
    ModulePtr module;
    void* block = nullptr;                     // the translated instance struct (malloc'd)
    native::ImportContext* context = nullptr;  // malloc'd, one direct slot per import
    struct Import {
        FuncType type;
        HostFunction host;  // called when no direct binding
    };
    std::vector<Import> imports;
    bool live = false;  // instantiated (so freed with the store)
};

struct StoreState : std::enable_shared_from_this<StoreState> {
    explicit StoreState(bool fuel) : fuel_enabled(fuel) {}
    ~StoreState();

    // Declared first so that it is destroyed last: every RefPtr below roots an object of this store.
    wabt::interp::Store store;
    bool fuel_enabled = false;
    std::uint64_t tank = 0;                                // units at the last set_fuel, plus used then
    std::vector<wabt::interp::Global::Ptr> fuel_counters;  // one per metered instance
    std::vector<wabt::interp::Instance::Ptr> instances;    // kept alive with the store
    std::vector<wabt::interp::HostFunc::Ptr> host_funcs;
    std::vector<std::pair<std::size_t, ModulePtr>> instance_modules;  // instance object -> its module

    // Compiled-tier objects of this store (referenced as NATIVE_REF | index).
    std::vector<std::unique_ptr<NativeInstance>> native_instances;
    std::vector<NativeFunc> native_funcs;
    std::vector<wasm_rt_memory_t*> native_memories;
    std::vector<wasm_rt_funcref_table_t*> native_tables;
    std::vector<NativeGlobal> native_globals;
    std::vector<std::uint64_t*> native_fuel_counters;

    // The exception a host function raised during the current call, rethrown to the host caller.
    std::exception_ptr pending_error;

    // The thread inside the store, and how deep (a host function may call back into its own store).
    std::atomic<std::thread::id> owner{};
    int depth = 0;

    std::uint64_t fuel_used() const;
    Instance instantiate(const ModulePtr& module, const Linker& linker);
    // Throws the pending host exception when there is one, else the Trap for `trap`.
    [[noreturn]] void throw_call_failure(const wabt::interp::Trap::Ptr& trap);
    [[noreturn]] void throw_native_failure(const std::string& trap_message);

    Instance instantiate_native(const ModulePtr& module, const Linker& linker);
    // The linker's definition for a function import, checked against the module's declaration (LinkError
    // when it is missing, not a function or of another type). `qualified` is "module.name".
    static const Linker::Definition& linked_function(const Linker& linker, const ImportDesc& import,
                                                     const std::string& qualified);
    // A host function that calls `func`, a function of this store in the other back end. It holds the store
    // weakly: the store keeps its instances' imports, and a strong hold would make a cycle that never frees.
    static HostFunction forwarder(const Func& func);
    std::size_t native_func_ref(const NativeFunc& f);
    Caller caller_for(std::size_t instance_ref) { return Caller(shared_from_this(), instance_ref, true); }
    std::vector<Val> call_native(std::size_t ref, const FuncType& type, std::span<const Val> args);
};

// Marks a store as entered by the calling thread for the scope; throws EngineError when another thread is
// inside it.
class StoreEntry {
public:
    explicit StoreEntry(StoreState& state);
    ~StoreEntry();
    StoreEntry(const StoreEntry&) = delete;
    StoreEntry& operator=(const StoreEntry&) = delete;

private:
    StoreState& state_;
};

// Maps an interpreter trap text to its kind.
TrapCode classify_trap(const std::string& message);

// Conversions between the adapter's types and values and WABT's (wasm_engine.cpp).
ValType from_wabt(wabt::Type type);
wabt::Type to_wabt(ValType type);
FuncType from_wabt(const wabt::interp::FuncType& type);
wabt::interp::FuncType to_wabt(const FuncType& type);
ExternKind from_wabt(wabt::ExternalKind kind);
bool is_number(ValType t);
wabt::interp::Value to_wabt(const Val& v);
Val from_wabt(const wabt::interp::Value& v, ValType type);

// A number as a compiled-tier slot (one 64-bit word, i32 and f32 in the low bits) and back
// (wasm_engine_compiled.cpp). EngineError for a value that is not a number.
std::uint64_t to_slot(const Val& v);
Val from_slot(std::uint64_t slot, ValType type);

}  // namespace kvr::wasm_engine::detail
