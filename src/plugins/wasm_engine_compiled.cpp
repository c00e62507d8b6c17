// The compiled tier inside a store: imports of compiled instances run through the host, calls into
// translated code under the trap guard, and instantiation of a compiled module.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>

#include "plugins/wasm_engine.h"
#include "plugins/wasm_engine_internal.h"

namespace kvr::wasm_engine {

namespace interp = wabt::interp;
using detail::ModuleState;
using detail::StoreEntry;
using detail::StoreState;
using detail::from_slot;
using detail::to_slot;

namespace detail {

std::uint64_t to_slot(const Val& v) {
    switch (v.type()) {
        case ValType::I32: return v.as_u32();
        case ValType::I64: return static_cast<std::uint64_t>(v.as_i64());
        case ValType::F32: return std::bit_cast<std::uint32_t>(v.as_f32());
        case ValType::F64: return std::bit_cast<std::uint64_t>(v.as_f64());
        default: break;
    }
    throw EngineError(std::string("a ") + type_name(v.type()) + " value cannot cross to wasm");
}

Val from_slot(std::uint64_t slot, ValType type) {
    switch (type) {
        case ValType::I32: return Val::u32(static_cast<std::uint32_t>(slot));
        case ValType::I64: return Val::i64(static_cast<std::int64_t>(slot));
        case ValType::F32: return Val::f32(std::bit_cast<float>(static_cast<std::uint32_t>(slot)));
        case ValType::F64: return Val::f64(std::bit_cast<double>(slot));
        default: break;
    }
    throw EngineError(std::string("a ") + type_name(type) + " value cannot cross to the host");
}

}  // namespace detail

namespace {

// Runs an import of a compiled instance that is not bound directly. Never throws: a failure is parked in
// the store (rethrown to the host caller once the wasm call has unwound) and reported as false.
bool handle_import(void* context, std::uint32_t index, std::uint64_t* args, std::uint64_t* results) noexcept {
    auto* ctx = static_cast<native::ImportContext*>(context);
    auto* inst = static_cast<detail::NativeInstance*>(ctx->host);
    StoreState* store = inst->store;
    try {
        const auto& import = inst->imports.at(index);
        std::vector<Val> in;
        in.reserve(import.type.params.size());
        for (std::size_t i = 0; i < import.type.params.size(); ++i)
            in.push_back(from_slot(args[i], import.type.params[i]));
        std::vector<Val> out;
        for (auto t : import.type.results) out.push_back(Val::zero(t));
        const Caller caller = store->caller_for(detail::NATIVE_REF | inst->index);
        if (import.host) import.host(caller, in, out);
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i].type() != import.type.results[i]) {
                throw EngineError(std::string("host function returned ") + type_name(out[i].type()) + " where " +
                                  type_name(import.type.results[i]) + " was declared");
            }
            results[i] = to_slot(out[i]);
        }
        return true;
    } catch (...) {
        if (!store->pending_error) store->pending_error = std::current_exception();
        return false;
    }
}

// Saves the call depth of every compiled instance of a store; restores them after a trap (a trap skips
// the decrements of the functions it unwinds). A store usually holds a few instances: their depths are kept
// without an allocation, as this runs on every call from the host.
class DepthGuard {
public:
    explicit DepthGuard(StoreState& state) : state_(state), count_(state.native_instances.size()) {
        std::uint32_t* saved = count_ <= INLINE ? inline_ : (heap_ = std::make_unique<std::uint32_t[]>(count_)).get();
        for (std::size_t i = 0; i < count_; ++i) {
            const auto& inst = state_.native_instances[i];
            saved[i] = inst->live ? *inst->module->state().native->depth_ptr(inst->block) : 0;
        }
    }
    void restore() {
        const std::uint32_t* saved = heap_ ? heap_.get() : inline_;
        for (std::size_t i = 0; i < count_ && i < state_.native_instances.size(); ++i) {
            const auto& inst = state_.native_instances[i];
            if (inst->live) *inst->module->state().native->depth_ptr(inst->block) = saved[i];
        }
    }

private:
    static constexpr std::size_t INLINE = 8;
    StoreState& state_;
    std::size_t count_;
    std::uint32_t inline_[INLINE] = {};
    std::unique_ptr<std::uint32_t[]> heap_;
};

}  // namespace

namespace detail {

void StoreState::throw_native_failure(const std::string& trap_message) {
    if (pending_error) {
        std::exception_ptr error = std::exchange(pending_error, nullptr);
        std::rethrow_exception(error);
    }
    throw Trap(classify_trap(trap_message), trap_message);
}

std::size_t StoreState::native_func_ref(const NativeFunc& f) {
    for (std::size_t i = 0; i < native_funcs.size(); ++i) {
        if (native_funcs[i].fn == f.fn && native_funcs[i].instance == f.instance) return NATIVE_REF | i;
    }
    native_funcs.push_back(f);
    return NATIVE_REF | (native_funcs.size() - 1);
}

std::vector<Val> StoreState::call_native(std::size_t ref, const FuncType& type, std::span<const Val> args) {
    const NativeFunc f = native_funcs.at(ref & ~NATIVE_REF);
    native::Invoker invoker = native::invoker_of(f.type_id);
    if (!invoker) throw EngineError("wasm function " + type.to_string() + " cannot be called from the host");
    // Argument and result slots on the stack for the usual few values (a call per batch of blocks).
    constexpr std::size_t INLINE_SLOTS = 16;
    std::uint64_t arg_inline[INLINE_SLOTS] = {}, result_inline[INLINE_SLOTS] = {};
    std::vector<std::uint64_t> arg_heap, result_heap;
    std::uint64_t* slots = arg_inline;
    std::uint64_t* result = result_inline;
    if (args.size() + 1 > INLINE_SLOTS) slots = (arg_heap.assign(args.size() + 1, 0), arg_heap.data());
    if (type.results.size() + 1 > INLINE_SLOTS)
        result = (result_heap.assign(type.results.size() + 1, 0), result_heap.data());
    for (std::size_t i = 0; i < args.size(); ++i) slots[i] = to_slot(args[i]);
    DepthGuard depths(*this);
    std::string trap;
    if (depth == 1) pending_error = nullptr;
    if (!native::guarded_call(invoker, f.fn, f.instance, slots, result, trap)) {
        depths.restore();
        throw_native_failure(trap);
    }
    std::vector<Val> out;
    out.reserve(type.results.size());
    for (std::size_t i = 0; i < type.results.size(); ++i) out.push_back(from_slot(result[i], type.results[i]));
    return out;
}

Instance StoreState::instantiate_native(const ModulePtr& module, const Linker& linker) {
    StoreEntry entry(*this);
    native::set_import_handler(handle_import);
    const ModuleState& ms = module->state();
    const native::Object& object = *ms.native;

    auto inst = std::make_unique<NativeInstance>();
    inst->store = this;
    inst->module = module;
    const std::size_t n = ms.imports.size() + (ms.guarded ? 3 : 0);  // the guard's imports come last
    const std::size_t context_size =
        offsetof(native::ImportContext, direct) + std::max<std::size_t>(n, 1) * sizeof(wasm_rt_funcref_t);
    inst->context = static_cast<native::ImportContext*>(std::calloc(1, context_size));
    inst->block = std::calloc(1, std::max<std::size_t>(object.instance_size, 1));
    if (!inst->context || !inst->block) {
        std::free(inst->context);
        std::free(inst->block);
        throw EngineError("out of memory for a wasm instance");
    }
    inst->context->host = inst.get();
    NativeInstance* raw = inst.get();
    // Owned by the store from here on (freed with it even when linking fails below).
    inst->index = native_instances.size();
    native_instances.push_back(std::move(inst));

    for (std::size_t i = 0; i < ms.imports.size(); ++i) {
        const ImportDesc& import = ms.imports[i];
        const std::string qualified = import.module + "." + import.name;
        const Linker::Definition* def = &linked_function(linker, import, qualified);
        NativeInstance::Import binding{*import.func_type, nullptr};
        if (def->func) {
            if (def->func->store_.get() != this) {
                throw LinkError("import " + qualified + " is bound to a function of another store");
            }
            if (is_native(def->func->ref_)) {
                const NativeFunc& target = native_funcs.at(def->func->ref_ & ~NATIVE_REF);
                if (target.type_id != 0 && target.type_id == object.import_type(static_cast<std::uint32_t>(i))) {
                    raw->context->direct[i] = wasm_rt_funcref_t{target.type_id, target.fn, target.instance};
                }
            }
            binding.host = forwarder(*def->func);
        } else {
            binding.host = def->host;
        }
        raw->imports.push_back(std::move(binding));
    }
    if (ms.guarded) {
        raw->imports.push_back(NativeInstance::Import{guard_refuel_type(), guard_refuel()});
        raw->imports.push_back(NativeInstance::Import{guard_grow_type(), guard_grow()});
        raw->imports.push_back(NativeInstance::Import{guard_grow_type(), guard_grow_table()});
    }

    if (depth == 1) pending_error = nullptr;
    std::string trap;
    raw->live = true;
    if (!native::guarded_instantiate(object, raw->block, raw->context, trap)) {
        // A failed instantiation leaves nothing behind: its memory and tables are freed now.
        object.free_instance(raw->block);
        raw->live = false;
        throw_native_failure(trap);
    }
    if (ms.native_counter_export) {
        native_fuel_counters.push_back(
            static_cast<std::uint64_t*>(object.export_ptr(raw->block, *ms.native_counter_export)));
    }
    const std::size_t ref = NATIVE_REF | raw->index;
    instance_modules.emplace_back(ref, module);
    return Instance(shared_from_this(), ref, module);
}

}  // namespace detail

}  // namespace kvr::wasm_engine
