// The engine adapter's handles on a store's objects: instances and their exports, functions, linear memories,
// tables, globals and the caller seen by host functions, each over the interpreter or the compiled tier.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <wabt/interp/interp.h>

#include "plugins/wasm_engine.h"
#include "plugins/wasm_engine_internal.h"

namespace kvr::wasm_engine {

namespace interp = wabt::interp;
using detail::ModuleState;
using detail::StoreEntry;
using detail::StoreState;
using detail::from_slot;
using detail::from_wabt;
using detail::is_number;
using detail::to_slot;
using detail::to_wabt;

// ---------------------------------------------------------------------------------------------------------
// Instance.

Instance::Instance(std::shared_ptr<StoreState> store, std::size_t ref, ModulePtr module)
    : store_(std::move(store)), ref_(ref), module_(std::move(module)) {}

std::vector<std::string> Instance::export_names() const {
    std::vector<std::string> names;
    for (const auto& e : module_->exports()) names.push_back(e.name);
    return names;
}

bool Instance::has_export(std::string_view name) const { return module_->find_export(name) != nullptr; }

std::optional<ExternKind> Instance::export_kind(std::string_view name) const {
    const ExportDesc* e = module_->find_export(name);
    if (!e) return std::nullopt;
    return e->kind;
}

namespace {

// The store reference of export `index` of a compiled instance (made on first use).
interp::Ref native_export_ref(StoreState& state, std::size_t instance_ref, const Module& module, std::size_t index,
                              ExternKind kind) {
    const detail::NativeInstance& inst = *state.native_instances.at(instance_ref & ~detail::NATIVE_REF);
    const native::Object& object = *module.state().native;
    void* ptr = object.export_ptr(inst.block, static_cast<std::uint32_t>(index));
    const auto label = [&] {
        return index < module.exports().size() ? "export '" + module.exports()[index].name + "'"
                                               : std::string("an unguarded copy");
    };
    if (!ptr) throw EngineError(label() + " is not reachable in compiled code");
    auto find_or_add = [&](auto& list, auto value) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == value) return interp::Ref{detail::NATIVE_REF | i};
        }
        list.push_back(value);
        return interp::Ref{detail::NATIVE_REF | (list.size() - 1)};
    };
    switch (kind) {
        case ExternKind::Func: {
            detail::NativeFunc f;
            f.fn = reinterpret_cast<wasm_rt_function_ptr_t>(ptr);
            f.instance = inst.block;
            f.type_id = object.export_type(static_cast<std::uint32_t>(index));
            return interp::Ref{state.native_func_ref(f)};
        }
        case ExternKind::Memory: return find_or_add(state.native_memories, static_cast<wasm_rt_memory_t*>(ptr));
        case ExternKind::Table: return find_or_add(state.native_tables, static_cast<wasm_rt_funcref_table_t*>(ptr));
        case ExternKind::Global: {
            for (std::size_t i = 0; i < state.native_globals.size(); ++i) {
                if (state.native_globals[i].value == ptr) return interp::Ref{detail::NATIVE_REF | i};
            }
            detail::NativeGlobal g;
            g.value = ptr;
            const auto& desc = module.state().desc.exports.at(index);
            if (auto* gt = wabt::dyn_cast<interp::GlobalType>(desc.type.type.get())) {
                g.type = from_wabt(gt->type);
                g.is_mutable = gt->mut == interp::Mutability::Var;
            }
            state.native_globals.push_back(g);
            return interp::Ref{detail::NATIVE_REF | (state.native_globals.size() - 1)};
        }
        default: break;
    }
    throw EngineError(label() + " has a kind the compiled tier does not expose");
}

// The store object behind export `name` of an instance when it has the wanted kind.
std::optional<interp::Ref> export_ref(StoreState& state, std::size_t instance_ref, const Module& module,
                                      std::string_view name, ExternKind kind) {
    const auto& exports = module.exports();
    for (std::size_t i = 0; i < exports.size(); ++i) {
        if (exports[i].name != name) continue;
        if (exports[i].kind != kind) return std::nullopt;
        if (detail::is_native(instance_ref)) return native_export_ref(state, instance_ref, module, i, kind);
        auto instance = state.store.UnsafeGet<interp::Instance>(interp::Ref{instance_ref});
        return instance->exports().at(i);
    }
    return std::nullopt;
}

[[noreturn]] void missing_export(std::string_view name, const char* what) {
    throw EngineError(std::string("no exported ") + what + " named '" + std::string(name) + "'");
}

}  // namespace

std::optional<Func> Instance::find_func(std::string_view name) const {
    auto ref = export_ref(*store_, ref_, *module_, name, ExternKind::Func);
    if (!ref) return std::nullopt;
    return Func(store_, ref->index, *module_->find_export(name)->func_type);
}

std::optional<Func> Instance::unguarded_table_func(std::uint32_t index) const {
    const detail::ModuleState& ms = module_->state();
    for (const auto& [slot, export_index] : ms.unguarded) {
        if (slot != index) continue;
        const auto* type = wabt::dyn_cast<interp::FuncType>(ms.desc.exports.at(export_index).type.type.get());
        if (!type) return std::nullopt;
        if (detail::is_native(ref_)) {
            const std::size_t object_index = export_index + (ms.native_counter_export ? 1 : 0);
            const interp::Ref ref = native_export_ref(*store_, ref_, *module_, object_index, ExternKind::Func);
            return Func(store_, ref.index, from_wabt(*type));
        }
        auto instance = store_->store.UnsafeGet<interp::Instance>(interp::Ref{ref_});
        return Func(store_, instance->exports().at(export_index).index, from_wabt(*type));
    }
    return std::nullopt;
}

std::optional<Memory> Instance::find_memory(std::string_view name) const {
    auto ref = export_ref(*store_, ref_, *module_, name, ExternKind::Memory);
    if (!ref) return std::nullopt;
    return Memory(store_, ref->index);
}

std::optional<Table> Instance::find_table(std::string_view name) const {
    auto ref = export_ref(*store_, ref_, *module_, name, ExternKind::Table);
    if (!ref) return std::nullopt;
    return Table(store_, ref->index);
}

std::optional<Global> Instance::find_global(std::string_view name) const {
    auto ref = export_ref(*store_, ref_, *module_, name, ExternKind::Global);
    if (!ref) return std::nullopt;
    return Global(store_, ref->index);
}

Func Instance::func(std::string_view name) const {
    auto f = find_func(name);
    if (!f) missing_export(name, "function");
    return *f;
}

Memory Instance::memory(std::string_view name) const {
    auto m = find_memory(name);
    if (!m) missing_export(name, "memory");
    return *m;
}

Table Instance::table(std::string_view name) const {
    auto t = find_table(name);
    if (!t) missing_export(name, "table");
    return *t;
}

Global Instance::global(std::string_view name) const {
    auto g = find_global(name);
    if (!g) missing_export(name, "global");
    return *g;
}

// ---------------------------------------------------------------------------------------------------------
// Func.

Func::Func(std::shared_ptr<StoreState> store, std::size_t ref, FuncType type)
    : store_(std::move(store)), ref_(ref), type_(std::move(type)) {}

std::vector<Val> Func::call(std::initializer_list<Val> args) const {
    return call(std::span<const Val>(args.begin(), args.size()));
}

std::vector<Val> Func::call(std::span<const Val> args) const {
    StoreState& state = *store_;
    StoreEntry entry(state);
    if (args.size() != type_.params.size()) {
        throw EngineError("wasm function " + type_.to_string() + " called with " + std::to_string(args.size()) +
                          " argument(s)");
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].type() != type_.params[i]) {
            throw EngineError("argument " + std::to_string(i + 1) + " of wasm function " + type_.to_string() + " is " +
                              type_name(args[i].type()));
        }
    }
    for (auto t : type_.results) {
        if (!is_number(t)) throw EngineError(std::string("a ") + type_name(t) + " result cannot cross to the host");
    }
    if (detail::is_native(ref_)) return state.call_native(ref_, type_, args);
    interp::Values params;
    params.reserve(args.size());
    for (const Val& arg : args) params.push_back(to_wabt(arg));
    auto func = state.store.UnsafeGet<interp::Func>(interp::Ref{ref_});
    interp::Values results;
    interp::Trap::Ptr trap;
    if (state.depth == 1) state.pending_error = nullptr;
    if (wabt::Failed(func->Call(state.store, params, results, &trap))) state.throw_call_failure(trap);
    std::vector<Val> out;
    out.reserve(type_.results.size());
    for (std::size_t i = 0; i < type_.results.size() && i < results.size(); ++i) {
        out.push_back(from_wabt(results[i], type_.results[i]));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Memory.

Memory::Memory(std::shared_ptr<StoreState> store, std::size_t ref) : store_(std::move(store)), ref_(ref) {}

namespace {

std::string decimal(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRIu64, v);
    return buf;
}

// A linear memory's bytes as they are now (the pointer changes when the memory grows).
struct MemView {
    std::uint8_t* data;
    std::uint64_t size;
    const MemView* operator->() const { return this; }
    std::uint64_t ByteSize() const { return size; }
    std::uint8_t* UnsafeData() const { return data; }
};

MemView wabt_memory(StoreState& state, std::size_t ref) {
    if (detail::is_native(ref)) {
        const wasm_rt_memory_t* m = state.native_memories.at(ref & ~detail::NATIVE_REF);
        return MemView{m->data, m->size};
    }
    auto mem = state.store.UnsafeGet<interp::Memory>(interp::Ref{ref});
    return MemView{mem->UnsafeData(), mem->ByteSize()};
}

// The host pointer of [addr, addr + len) after a bounds check against the memory's current size.
std::uint8_t* checked(const MemView& mem, std::uint64_t addr, std::uint64_t len, const char* verb) {
    const std::uint64_t size = mem->ByteSize();
    if (addr > size || len > size - addr) {
        throw MemoryAccessError("wasm memory " + std::string(verb) + " out of bounds: " + decimal(len) +
                                " byte(s) at offset " + decimal(addr) + " (memory size " + decimal(size) + " bytes)");
    }
    return mem->UnsafeData() + addr;
}

}  // namespace

std::uint64_t Memory::size() const {
    StoreEntry entry(*store_);
    return wabt_memory(*store_, ref_)->ByteSize();
}

bool Memory::in_bounds(std::uint64_t addr, std::uint64_t len) const {
    const std::uint64_t s = size();
    return addr <= s && len <= s - addr;
}

void Memory::read(std::uint64_t addr, std::span<std::uint8_t> out) const {
    StoreEntry entry(*store_);
    auto mem = wabt_memory(*store_, ref_);
    const std::uint8_t* p = checked(mem, addr, out.size(), "read");
    if (!out.empty()) std::memcpy(out.data(), p, out.size());
}

std::vector<std::uint8_t> Memory::read_bytes(std::uint64_t addr, std::uint64_t len) const {
    StoreEntry entry(*store_);
    auto mem = wabt_memory(*store_, ref_);
    const std::uint8_t* p = checked(mem, addr, len, "read");
    return std::vector<std::uint8_t>(p, p + len);
}

void Memory::write(std::uint64_t addr, std::span<const std::uint8_t> bytes) const {
    StoreEntry entry(*store_);
    auto mem = wabt_memory(*store_, ref_);
    std::uint8_t* p = checked(mem, addr, bytes.size(), "write");
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
}

void Memory::fill(std::uint64_t addr, std::uint8_t value, std::uint64_t len) const {
    StoreEntry entry(*store_);
    auto mem = wabt_memory(*store_, ref_);
    std::uint8_t* p = checked(mem, addr, len, "write");
    if (len) std::memset(p, value, len);
}

namespace {
template <typename T>
T load(const Memory& m, std::uint64_t addr) {
    std::uint8_t raw[sizeof(T)];
    m.read(addr, raw);
    T v;
    std::memcpy(&v, raw, sizeof(T));
    return v;
}
template <typename T>
void store_value(const Memory& m, std::uint64_t addr, T v) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    m.write(addr, raw);
}
}  // namespace

std::uint8_t Memory::read_u8(std::uint64_t addr) const { return load<std::uint8_t>(*this, addr); }
std::uint16_t Memory::read_u16(std::uint64_t addr) const { return load<std::uint16_t>(*this, addr); }
std::uint32_t Memory::read_u32(std::uint64_t addr) const { return load<std::uint32_t>(*this, addr); }
std::uint64_t Memory::read_u64(std::uint64_t addr) const { return load<std::uint64_t>(*this, addr); }
float Memory::read_f32(std::uint64_t addr) const { return load<float>(*this, addr); }
void Memory::write_u8(std::uint64_t addr, std::uint8_t v) const { store_value(*this, addr, v); }
void Memory::write_u16(std::uint64_t addr, std::uint16_t v) const { store_value(*this, addr, v); }
void Memory::write_u32(std::uint64_t addr, std::uint32_t v) const { store_value(*this, addr, v); }
void Memory::write_u64(std::uint64_t addr, std::uint64_t v) const { store_value(*this, addr, v); }
void Memory::write_f32(std::uint64_t addr, float v) const { store_value(*this, addr, v); }

void Memory::read_f32s(std::uint64_t addr, std::span<float> out) const {
    StoreEntry entry(*store_);
    auto mem = wabt_memory(*store_, ref_);
    const std::uint64_t len = static_cast<std::uint64_t>(out.size()) * sizeof(float);
    const std::uint8_t* p = checked(mem, addr, len, "read");
    if (len) std::memcpy(out.data(), p, len);
}

void Memory::write_f32s(std::uint64_t addr, std::span<const float> values) const {
    StoreEntry entry(*store_);
    auto mem = wabt_memory(*store_, ref_);
    const std::uint64_t len = static_cast<std::uint64_t>(values.size()) * sizeof(float);
    std::uint8_t* p = checked(mem, addr, len, "write");
    if (len) std::memcpy(p, values.data(), len);
}

void Memory::with_f32s(std::uint64_t addr, std::size_t count, const std::function<void(std::span<float>)>& use) const {
    StoreEntry entry(*store_);
    auto mem = wabt_memory(*store_, ref_);
    const std::uint64_t len = static_cast<std::uint64_t>(count) * sizeof(float);
    std::uint8_t* p = checked(mem, addr, len, "write");
    if (reinterpret_cast<std::uintptr_t>(p) % alignof(float) == 0) {
        use(std::span<float>(reinterpret_cast<float*>(p), count));
        return;
    }
    std::vector<float> copy(count);
    if (len) std::memcpy(copy.data(), p, len);
    use(copy);
    if (len) std::memcpy(p, copy.data(), len);
}

// ---------------------------------------------------------------------------------------------------------
// Table.

Table::Table(std::shared_ptr<StoreState> store, std::size_t ref) : store_(std::move(store)), ref_(ref) {}

std::uint32_t Table::size() const {
    StoreEntry entry(*store_);
    if (detail::is_native(ref_)) return store_->native_tables.at(ref_ & ~detail::NATIVE_REF)->size;
    return store_->store.UnsafeGet<interp::Table>(interp::Ref{ref_})->size();
}

std::optional<Func> Table::find(std::uint32_t index) const {
    StoreEntry entry(*store_);
    if (detail::is_native(ref_)) {
        const wasm_rt_funcref_table_t* t = store_->native_tables.at(ref_ & ~detail::NATIVE_REF);
        if (index >= t->size || !t->data[index].func) return std::nullopt;
        const wasm_rt_funcref_t& e = t->data[index];
        const FuncType* type = native::type_of(e.func_type);
        if (!type) return std::nullopt;
        detail::NativeFunc f{e.func, e.module_instance, e.func_type};
        return Func(store_, store_->native_func_ref(f), *type);
    }
    auto table = store_->store.UnsafeGet<interp::Table>(interp::Ref{ref_});
    if (index >= table->size()) return std::nullopt;
    interp::Ref element = table->UnsafeGet(index);
    if (element == interp::Ref::Null) return std::nullopt;
    interp::Func::Ptr func;
    if (wabt::Failed(store_->store.Get<interp::Func>(element, &func))) return std::nullopt;
    return Func(store_, element.index, from_wabt(func->type()));
}

Func Table::get(std::uint32_t index) const {
    auto f = find(index);
    if (!f) {
        const std::uint32_t n = size();
        if (index >= n) {
            throw EngineError("function table index " + std::to_string(index) + " is out of range (table size " +
                              std::to_string(n) + ")");
        }
        throw EngineError("function table index " + std::to_string(index) + " holds no function");
    }
    return *f;
}

// ---------------------------------------------------------------------------------------------------------
// Global.

Global::Global(std::shared_ptr<StoreState> store, std::size_t ref) : store_(std::move(store)), ref_(ref) {}

ValType Global::type() const {
    StoreEntry entry(*store_);
    if (detail::is_native(ref_)) return store_->native_globals.at(ref_ & ~detail::NATIVE_REF).type;
    return from_wabt(store_->store.UnsafeGet<interp::Global>(interp::Ref{ref_})->type().type);
}

bool Global::is_mutable() const {
    StoreEntry entry(*store_);
    if (detail::is_native(ref_)) return store_->native_globals.at(ref_ & ~detail::NATIVE_REF).is_mutable;
    return store_->store.UnsafeGet<interp::Global>(interp::Ref{ref_})->type().mut == interp::Mutability::Var;
}

Val Global::get() const {
    StoreEntry entry(*store_);
    if (detail::is_native(ref_)) {
        const detail::NativeGlobal& g = store_->native_globals.at(ref_ & ~detail::NATIVE_REF);
        std::uint64_t bits = 0;
        std::memcpy(&bits, g.value, g.type == ValType::I32 || g.type == ValType::F32 ? 4 : 8);
        return from_slot(bits, g.type);
    }
    auto g = store_->store.UnsafeGet<interp::Global>(interp::Ref{ref_});
    return from_wabt(g->Get(), from_wabt(g->type().type));
}

void Global::set(const Val& value) const {
    StoreEntry entry(*store_);
    if (detail::is_native(ref_)) {
        const detail::NativeGlobal& g = store_->native_globals.at(ref_ & ~detail::NATIVE_REF);
        if (!g.is_mutable) throw EngineError("the global is immutable");
        if (g.type != value.type()) {
            throw EngineError(std::string("the global holds ") + type_name(g.type) + ", not " +
                              type_name(value.type()));
        }
        const std::uint64_t bits = to_slot(value);
        std::memcpy(g.value, &bits, g.type == ValType::I32 || g.type == ValType::F32 ? 4 : 8);
        return;
    }
    auto g = store_->store.UnsafeGet<interp::Global>(interp::Ref{ref_});
    if (g->type().mut != interp::Mutability::Var) throw EngineError("the global is immutable");
    if (from_wabt(g->type().type) != value.type()) {
        throw EngineError(std::string("the global holds ") + type_name(from_wabt(g->type().type)) + ", not " +
                          type_name(value.type()));
    }
    g->UnsafeSet(to_wabt(value));
}

// ---------------------------------------------------------------------------------------------------------
// Caller.

Caller::Caller(std::shared_ptr<StoreState> store, std::size_t instance_ref, bool has_instance)
    : store_(std::move(store)), instance_ref_(instance_ref), has_instance_(has_instance) {}

std::optional<Instance> Caller::instance() const {
    if (!has_instance_) return std::nullopt;
    for (const auto& [ref, module] : store_->instance_modules) {
        if (ref == instance_ref_) return Instance(store_, ref, module);
    }
    return std::nullopt;
}

std::optional<Memory> Caller::memory(std::string_view name) const {
    if (!has_instance_) return std::nullopt;
    StoreEntry entry(*store_);
    if (detail::is_native(instance_ref_)) {
        auto inst = instance();
        if (!inst) return std::nullopt;
        return inst->find_memory(name);
    }
    auto instance = store_->store.UnsafeGet<interp::Instance>(interp::Ref{instance_ref_});
    auto module = store_->store.UnsafeGet<interp::Module>(instance->module());
    const auto& types = module->export_types();
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i].name == name && types[i].type->kind == wabt::ExternalKind::Memory) {
            return Memory(store_, instance->exports().at(i).index);
        }
    }
    return std::nullopt;
}

}  // namespace kvr::wasm_engine
