// The engine adapter's stores: the store state (entry by one thread at a time, traps, fuel), the linker of host
// functions and instantiation in the interpreter, and the Store handle. The compiled tier's side of a store is
// in wasm_engine_compiled.cpp.
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include <wabt/interp/interp.h>

#include "plugins/wasm_engine.h"
#include "plugins/wasm_engine_internal.h"

namespace kvr::wasm_engine {

namespace interp = wabt::interp;
using detail::ModuleState;
using detail::StoreEntry;
using detail::StoreState;
using detail::from_wabt;
using detail::to_wabt;

// ---------------------------------------------------------------------------------------------------------
// Store state.

namespace detail {

StoreState::~StoreState() {
    for (auto& inst : native_instances) {
        if (inst->live) inst->module->state().native->free_instance(inst->block);
        std::free(inst->block);
        std::free(inst->context);
    }
    // Roots first, then the interpreter store (member order already guarantees it; explicit for clarity).
    host_funcs.clear();
    instances.clear();
    instance_modules.clear();
    fuel_counters.clear();
}

StoreEntry::StoreEntry(StoreState& state) : state_(state) {
    const std::thread::id me = std::this_thread::get_id();
    std::thread::id expected{};
    if (!state_.owner.compare_exchange_strong(expected, me) && expected != me) {
        throw EngineError("a wasm store was entered by two threads at once (each thread needs its own store)");
    }
    ++state_.depth;
}

StoreEntry::~StoreEntry() {
    if (--state_.depth == 0) state_.owner.store(std::thread::id{});
}

TrapCode classify_trap(const std::string& m) {
    auto has = [&](const char* s) { return m.find(s) != std::string::npos; };
    if (has("unreachable")) return TrapCode::Unreachable;
    if (has("divide by zero")) return TrapCode::IntegerDivideByZero;
    if (has("integer overflow") || has("invalid conversion")) return TrapCode::IntegerOverflow;
    if (has("out of bounds memory") || has("memory access") || has("out of bounds data") ||
        has("out of bounds memory.")) {
        return TrapCode::MemoryOutOfBounds;
    }
    if (has("indirect call signature mismatch") || has("signature mismatch")) return TrapCode::IndirectCallType;
    if (has("uninitialized table element") || has("null")) return TrapCode::NullFunction;
    if (has("undefined table index") || has("out of bounds table") || has("table")) {
        return TrapCode::TableOutOfBounds;
    }
    if (has("stack exhausted") || has("stack overflow")) return TrapCode::StackExhausted;
    return TrapCode::Other;
}

void StoreState::throw_call_failure(const interp::Trap::Ptr& trap) {
    if (pending_error) {
        std::exception_ptr error = std::exchange(pending_error, nullptr);
        std::rethrow_exception(error);
    }
    std::string message = trap ? trap->message() : std::string("wasm call failed");
    throw Trap(classify_trap(message), message);
}

std::uint64_t StoreState::fuel_used() const {
    std::uint64_t used = 0;
    for (const auto& counter : fuel_counters) used += counter->Get().Get<interp::u64>();
    for (const std::uint64_t* counter : native_fuel_counters) used += *counter;
    return used;
}

}  // namespace detail

HostFunction detail::StoreState::forwarder(const Func& func) {
    return [store = std::weak_ptr<StoreState>(func.store_), ref = func.ref_, type = func.type_](
               const Caller&, std::span<const Val> args, std::span<Val> results) {
        // Called only from inside a call on the store, which its caller holds alive.
        std::shared_ptr<StoreState> alive = store.lock();
        if (!alive) throw EngineError("a forwarded function outlived its store");
        std::vector<Val> out = Func(std::move(alive), ref, type).call(args);
        for (std::size_t i = 0; i < results.size() && i < out.size(); ++i) results[i] = out[i];
    };
}

const Linker::Definition& detail::StoreState::linked_function(const Linker& linker, const ImportDesc& import,
                                                              const std::string& qualified) {
    const Linker::Definition* def = linker.find(import.module, import.name);
    if (!def) throw LinkError("unknown import: " + qualified + " has not been defined");
    if (import.kind != ExternKind::Func || !import.func_type) {
        throw LinkError("import " + qualified + " is a " + kind_name(import.kind) + "; only functions can be linked");
    }
    if (def->type != *import.func_type) {
        throw LinkError("incompatible import type for " + qualified + ": the module declares " +
                        import.func_type->to_string() + ", the definition is " + def->type.to_string());
    }
    return *def;
}

// ---------------------------------------------------------------------------------------------------------
// Call bounds and the guard's refuel.

namespace {
thread_local CallBound* g_bound = nullptr;                 // the innermost bound of this thread
thread_local const std::atomic<bool>* g_cancel = nullptr;  // this thread's cancel flag
}  // namespace

CallBound::CancelOn::CancelOn(const std::atomic<bool>& flag) : outer_(g_cancel) { g_cancel = &flag; }

CallBound::CancelOn::~CancelOn() { g_cancel = outer_; }

CallBound::CallBound(std::uint64_t steps, std::chrono::milliseconds limit, std::uint64_t memory_bytes)
    : outer_(g_bound),
      steps_(steps),
      limit_(limit),
      deadline_(std::chrono::steady_clock::now() + limit),
      memory_bytes_(memory_bytes) {
    g_bound = this;
}

CallBound::~CallBound() { g_bound = outer_; }

bool CallBound::active() { return g_bound != nullptr; }

std::optional<std::chrono::steady_clock::time_point> CallBound::deadline() {
    if (!g_bound) return std::nullopt;
    return g_bound->deadline_;
}

std::chrono::milliseconds CallBound::limit() { return g_bound ? g_bound->limit_ : std::chrono::milliseconds(0); }

const std::atomic<bool>* CallBound::cancel_flag() { return g_cancel; }

namespace {
// "256 MiB", "640 KiB" or "1000 bytes".
std::string byte_text(std::uint64_t bytes) {
    if (bytes != 0 && bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes != 0 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}
}  // namespace

void CallBound::check_memory(std::uint64_t bytes) {
    const CallBound* bound = g_bound;
    if (!bound || bytes <= bound->memory_bytes_) return;
    throw BoundExceeded(BoundExceeded::Reason::Memory,
                        "ran past its memory limit of " + byte_text(bound->memory_bytes_));
}

std::uint32_t CallBound::grow(std::uint32_t delta, std::uint32_t pages) {
    constexpr std::uint64_t PAGE_BYTES = 65536;
    check_memory((static_cast<std::uint64_t>(pages) + delta) * PAGE_BYTES);
    return delta;
}

std::uint32_t CallBound::grow_table(std::uint32_t delta, std::uint32_t elements) {
    check_memory((static_cast<std::uint64_t>(elements) + delta) * TABLE_ELEMENT_BYTES);
    return delta;
}

std::uint32_t CallBound::refuel() {
    if (g_cancel && g_cancel->load(std::memory_order_relaxed))
        throw BoundExceeded(BoundExceeded::Reason::Cancelled, "was cancelled");
    CallBound* bound = g_bound;
    if (!bound) return STEP_SLICE;
    // Each refuel stands for the slice before it: a count high by at most one slice per instance.
    bound->spent_ += STEP_SLICE;
    if (bound->spent_ > bound->steps_)
        throw BoundExceeded(BoundExceeded::Reason::Steps,
                            "ran past its fuel of " + std::to_string(bound->steps_) + " steps");
    if (std::chrono::steady_clock::now() >= bound->deadline_)
        throw BoundExceeded(BoundExceeded::Reason::Deadline,
                            "ran past its time limit of " + (bound->limit_.count() % 1000 == 0
                                                                 ? std::to_string(bound->limit_.count() / 1000) + " s"
                                                                 : std::to_string(bound->limit_.count()) + " ms"));
    return STEP_SLICE;
}

const FuncType& detail::guard_refuel_type() {
    static const FuncType type{{}, {ValType::I32}};
    return type;
}

const HostFunction& detail::guard_refuel() {
    static const HostFunction fn = [](const Caller&, std::span<const Val>, std::span<Val> results) {
        results[0] = Val::u32(CallBound::refuel());
    };
    return fn;
}

const FuncType& detail::guard_grow_type() {
    static const FuncType type{{ValType::I32, ValType::I32}, {ValType::I32}};
    return type;
}

const HostFunction& detail::guard_grow() {
    static const HostFunction fn = [](const Caller&, std::span<const Val> args, std::span<Val> results) {
        results[0] = Val::u32(CallBound::grow(args[0].as_u32(), args[1].as_u32()));
    };
    return fn;
}

const HostFunction& detail::guard_grow_table() {
    static const HostFunction fn = [](const Caller&, std::span<const Val> args, std::span<Val> results) {
        results[0] = Val::u32(CallBound::grow_table(args[0].as_u32(), args[1].as_u32()));
    };
    return fn;
}

// ---------------------------------------------------------------------------------------------------------
// Linker.

void Linker::define_host(std::string module, std::string name, FuncType type, HostFunction fn) {
    Definition d{std::move(module), std::move(name), std::move(type), std::move(fn), std::nullopt};
    for (auto& existing : definitions_) {
        if (existing.module == d.module && existing.name == d.name) {
            existing = std::move(d);
            return;
        }
    }
    definitions_.push_back(std::move(d));
}

void Linker::define_func(std::string module, std::string name, const Func& func) {
    Definition d{std::move(module), std::move(name), func.type(), nullptr, func};
    for (auto& existing : definitions_) {
        if (existing.module == d.module && existing.name == d.name) {
            existing = std::move(d);
            return;
        }
    }
    definitions_.push_back(std::move(d));
}

bool Linker::defines(std::string_view module, std::string_view name) const { return find(module, name) != nullptr; }

const Linker::Definition* Linker::find(std::string_view module, std::string_view name) const {
    for (const auto& d : definitions_) {
        if (d.module == module && d.name == name) return &d;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Instantiation.

Instance detail::StoreState::instantiate(const ModulePtr& module, const Linker& linker) {
    if (!module) throw EngineError("no module to instantiate");
    if (module->state().native) return instantiate_native(module, linker);
    StoreEntry entry(*this);
    const ModuleState& ms = module->state();

    interp::RefVec imports;
    std::vector<interp::Ref> keep;  // host functions made for this instance
    for (const auto& import : ms.imports) {
        const std::string qualified = import.module + "." + import.name;
        const Linker::Definition* def = &linked_function(linker, import, qualified);
        if (def->func) {
            if (def->func->store_.get() != this) {
                throw LinkError("import " + qualified + " is bound to a function of another store");
            }
            if (!is_native(def->func->ref_)) {
                imports.push_back(interp::Ref{def->func->ref_});
                continue;
            }
        }
        // A host function: the user's callback behind a wrapper that never lets an exception cross the
        // interpreter. The exception is parked in the store and rethrown once the interpreter has unwound.
        // A function of a compiled instance of this store is called the same way.
        HostFunction fn = def->func ? forwarder(*def->func) : def->host;
        FuncType type = def->type;
        StoreState* self = this;
        auto callback = [self, fn, type](interp::Thread& thread, const interp::Values& params, interp::Values& results,
                                         interp::Trap::Ptr* out_trap) -> wabt::Result {
            try {
                std::vector<Val> args;
                args.reserve(params.size());
                for (std::size_t i = 0; i < params.size(); ++i) args.push_back(from_wabt(params[i], type.params[i]));
                std::vector<Val> outs;
                outs.reserve(type.results.size());
                for (auto t : type.results) outs.push_back(Val::zero(t));
                interp::Instance* caller_instance = thread.GetCallerInstance();
                Caller caller(self->shared_from_this(), caller_instance ? caller_instance->self().index : 0,
                              caller_instance != nullptr);
                if (fn) fn(caller, args, outs);
                results.resize(outs.size());  // sized by the interpreter for wasm callers, empty for host ones
                for (std::size_t i = 0; i < outs.size(); ++i) {
                    if (outs[i].type() != type.results[i]) {
                        throw EngineError(std::string("host function returned ") + type_name(outs[i].type()) +
                                          " where " + type_name(type.results[i]) + " was declared");
                    }
                    results[i] = to_wabt(outs[i]);
                }
                return wabt::Result::Ok;
            } catch (...) {
                if (!self->pending_error) self->pending_error = std::current_exception();
                *out_trap = interp::Trap::New(thread.store(), "host function failed");
                return wabt::Result::Error;
            }
        };
        auto host = interp::HostFunc::New(store, to_wabt(type), std::move(callback));
        imports.push_back(host.ref());
        host_funcs.push_back(std::move(host));
    }

    if (ms.guarded) {
        // The guard's imports, each a call into CallBound whose failure stops the module like a host error.
        using GuardCall = std::uint32_t (*)(const interp::Values&);
        const auto add_guard = [&](const FuncType& type, GuardCall call) {
            auto fn = interp::HostFunc::New(
                store, to_wabt(type),
                [self = this, call](interp::Thread& thread, const interp::Values& args, interp::Values& results,
                                    interp::Trap::Ptr* out_trap) -> wabt::Result {
                    try {
                        results.resize(1);
                        results[0] = to_wabt(Val::u32(call(args)));
                        return wabt::Result::Ok;
                    } catch (...) {
                        if (!self->pending_error) self->pending_error = std::current_exception();
                        *out_trap = interp::Trap::New(thread.store(), "host function failed");
                        return wabt::Result::Error;
                    }
                });
            imports.push_back(fn.ref());
            host_funcs.push_back(std::move(fn));
        };
        add_guard(guard_refuel_type(), [](const interp::Values&) { return CallBound::refuel(); });
        add_guard(guard_grow_type(), [](const interp::Values& args) {
            return CallBound::grow(args[0].Get<std::uint32_t>(), args[1].Get<std::uint32_t>());
        });
        add_guard(guard_grow_type(), [](const interp::Values& args) {
            return CallBound::grow_table(args[0].Get<std::uint32_t>(), args[1].Get<std::uint32_t>());
        });
    }
    auto wabt_module = interp::Module::New(store, ms.desc);  // this store's own copy of the code
    interp::Trap::Ptr trap;
    if (depth == 1) pending_error = nullptr;
    auto instance = interp::Instance::Instantiate(store, wabt_module.ref(), imports, &trap);
    if (!instance) throw_call_failure(trap);
    if (ms.counter_global) {
        const auto& globals = instance->globals();
        if (*ms.counter_global >= globals.size()) throw EngineError("fuel counter missing from the instance");
        fuel_counters.push_back(store.UnsafeGet<interp::Global>(globals[*ms.counter_global]));
    }
    const std::size_t ref = instance.ref().index;
    instances.push_back(std::move(instance));
    instance_modules.emplace_back(ref, module);
    return Instance(shared_from_this(), ref, module);
}

// ---------------------------------------------------------------------------------------------------------
// Store.

Store::Store(const Engine& engine) : state_(std::make_shared<StoreState>(engine.fuel_metering())) {}
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

Instance Store::instantiate(const ModulePtr& module, const Linker& linker) {
    if (!state_) throw EngineError("the store has been moved from");
    // Refused before anything is allocated: a memory declared larger than the bound in force.
    CallBound::check_memory(module->state().initial_memory_bytes);
    return state_->instantiate(module, linker);
}

bool Store::fuel_enabled() const { return state_ && state_->fuel_enabled; }

std::optional<std::uint64_t> Store::fuel_remaining() const {
    if (!fuel_enabled()) return std::nullopt;
    StoreEntry entry(*state_);
    const std::uint64_t used = state_->fuel_used();
    return used >= state_->tank ? 0 : state_->tank - used;
}

void Store::set_fuel(std::uint64_t units) {
    if (!fuel_enabled()) throw EngineError("fuel metering is off for this engine");
    StoreEntry entry(*state_);
    const std::uint64_t used = state_->fuel_used();
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    state_->tank = units > max - used ? max : units + used;
}

}  // namespace kvr::wasm_engine
