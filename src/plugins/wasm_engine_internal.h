#pragma once
// The WABT-side state behind the engine adapter's handles (internal to kvr_plugins): a compiled module's
// interpreter description and a store's interpreter objects. Same thread rules as wasm_engine.h.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "plugins/wasm_engine.h"

#include <wabt/interp/interp.h>

namespace kvr::wasm_engine::detail {

struct ModuleState {
    wabt::interp::ModuleDesc desc;            // validated and translated code; copied into each store
    std::vector<ImportDesc> imports;
    std::vector<ExportDesc> exports;
    bool has_start = false;
    std::optional<std::uint32_t> counter_global;  // the fuel counter's global index, when metered
};

struct StoreState : std::enable_shared_from_this<StoreState> {
    explicit StoreState(bool fuel) : fuel_enabled(fuel) {}
    ~StoreState();

    // Declared first so that it is destroyed last: every RefPtr below roots an object of this store.
    wabt::interp::Store store;
    bool fuel_enabled = false;
    std::uint64_t tank = 0;                                   // units at the last set_fuel, plus used then
    std::vector<wabt::interp::Global::Ptr> fuel_counters;     // one per metered instance
    std::vector<wabt::interp::Instance::Ptr> instances;       // kept alive with the store
    std::vector<wabt::interp::HostFunc::Ptr> host_funcs;
    std::vector<std::pair<std::size_t, ModulePtr>> instance_modules;  // instance object -> its module

    // The exception a host function raised during the current call, rethrown to the host caller.
    std::exception_ptr pending_error;

    // The thread inside the store, and how deep (a host function may call back into its own store).
    std::atomic<std::thread::id> owner{};
    int depth = 0;

    std::uint64_t fuel_used() const;
    Instance instantiate(const ModulePtr& module, const Linker& linker);
    // Throws the pending host exception when there is one, else the Trap for `trap`.
    [[noreturn]] void throw_call_failure(const wabt::interp::Trap::Ptr& trap);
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

}  // namespace kvr::wasm_engine::detail
