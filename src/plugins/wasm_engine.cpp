// The engine adapter over WABT's interpreter. Compilation validates and translates a binary module once
// (ModuleDesc); each store gets its own copy of that description, so stores share nothing that changes.
#include "plugins/wasm_engine.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include <wabt/binary-reader.h>
#include <wabt/binary-writer.h>
#include <wabt/error-formatter.h>
#include <wabt/feature.h>
#include <wabt/interp/binary-reader-interp.h>
#include <wabt/interp/interp.h>
#include <wabt/ir.h>
#include <wabt/stream.h>
#include <wabt/validator.h>
#include <wabt/wast-lexer.h>
#include <wabt/wast-parser.h>

#include "common/diagnostics.h"
#include "plugins/wasm_engine_internal.h"
#include "plugins/wasm_fuel_internal.h"

static_assert(std::endian::native == std::endian::little, "module memory is accessed as little-endian host data");

namespace kvr::wasm_engine {

namespace interp = wabt::interp;
using detail::ModuleState;
using detail::StoreEntry;
using detail::StoreState;

namespace {

// ----- type conversions -----

ValType from_wabt(wabt::Type type) {
    switch (type) {
        case wabt::Type::I32: return ValType::I32;
        case wabt::Type::I64: return ValType::I64;
        case wabt::Type::F32: return ValType::F32;
        case wabt::Type::F64: return ValType::F64;
        case wabt::Type::V128: return ValType::V128;
        case wabt::Type::FuncRef: return ValType::FuncRef;
        default: return ValType::ExternRef;
    }
}

wabt::Type to_wabt(ValType type) {
    switch (type) {
        case ValType::I32: return wabt::Type::I32;
        case ValType::I64: return wabt::Type::I64;
        case ValType::F32: return wabt::Type::F32;
        case ValType::F64: return wabt::Type::F64;
        case ValType::V128: return wabt::Type::V128;
        case ValType::FuncRef: return wabt::Type::FuncRef;
        case ValType::ExternRef: return wabt::Type::ExternRef;
    }
    return wabt::Type::I32;
}

FuncType from_wabt(const interp::FuncType& type) {
    FuncType out;
    for (auto t : type.params) out.params.push_back(from_wabt(t));
    for (auto t : type.results) out.results.push_back(from_wabt(t));
    return out;
}

interp::FuncType to_wabt(const FuncType& type) {
    interp::ValueTypes params, results;
    for (auto t : type.params) params.push_back(to_wabt(t));
    for (auto t : type.results) results.push_back(to_wabt(t));
    return interp::FuncType(std::move(params), std::move(results));
}

ExternKind from_wabt(wabt::ExternalKind kind) {
    switch (kind) {
        case wabt::ExternalKind::Func: return ExternKind::Func;
        case wabt::ExternalKind::Table: return ExternKind::Table;
        case wabt::ExternalKind::Memory: return ExternKind::Memory;
        case wabt::ExternalKind::Global: return ExternKind::Global;
        case wabt::ExternalKind::Tag: return ExternKind::Tag;
    }
    return ExternKind::Func;
}

bool is_number(ValType t) {
    return t == ValType::I32 || t == ValType::I64 || t == ValType::F32 || t == ValType::F64;
}

interp::Value to_wabt(const Val& v) {
    switch (v.type()) {
        case ValType::I32: return interp::Value::Make(v.as_u32());
        case ValType::I64: return interp::Value::Make(static_cast<interp::u64>(v.as_i64()));
        case ValType::F32: return interp::Value::Make(v.as_f32());
        case ValType::F64: return interp::Value::Make(v.as_f64());
        default: break;
    }
    throw EngineError(std::string("a ") + type_name(v.type()) + " value cannot cross to wasm");
}

Val from_wabt(const interp::Value& v, ValType type) {
    switch (type) {
        case ValType::I32: return Val::u32(v.Get<interp::u32>());
        case ValType::I64: return Val::i64(static_cast<std::int64_t>(v.Get<interp::u64>()));
        case ValType::F32: return Val::f32(v.Get<interp::f32>());
        case ValType::F64: return Val::f64(v.Get<interp::f64>());
        default: break;
    }
    throw EngineError(std::string("a ") + type_name(type) + " value cannot cross to the host");
}

// The engine's error texts as one line: the formatter's lines joined by "; ".
std::string format_errors(const wabt::Errors& errors, wabt::Location::Type type) {
    std::string text = wabt::FormatErrorsToString(errors, type);
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) {
            if (!out.empty()) out += "; ";
            out += line;
        }
        start = end + 1;
    }
    return out.empty() ? std::string("invalid module") : out;
}

std::unique_ptr<ModuleState> read_module(std::span<const std::uint8_t> wasm, const wabt::Features& features,
                                         const char* what) {
    auto state = std::make_unique<ModuleState>();
    wabt::Errors errors;
    wabt::ReadBinaryOptions options(features, nullptr, /*read_debug_names=*/false,
                                    /*stop_on_first_error=*/true, /*fail_on_custom_section_error=*/false);
    wabt::Result result = interp::ReadBinaryInterp("<wasm>", wasm.data(), wasm.size(), options, &errors,
                                                   &state->desc);
    if (wabt::Failed(result)) {
        throw CompileError(std::string(what) + format_errors(errors, wabt::Location::Type::Binary));
    }
    for (const auto& import : state->desc.imports) {
        ImportDesc d;
        d.module = import.type.module;
        d.name = import.type.name;
        d.kind = from_wabt(import.type.type->kind);
        if (auto* ft = wabt::dyn_cast<interp::FuncType>(import.type.type.get())) d.func_type = from_wabt(*ft);
        state->imports.push_back(std::move(d));
    }
    for (const auto& exp : state->desc.exports) {
        ExportDesc d;
        d.name = exp.type.name;
        d.kind = from_wabt(exp.type.type->kind);
        if (auto* ft = wabt::dyn_cast<interp::FuncType>(exp.type.type.get())) d.func_type = from_wabt(*ft);
        state->exports.push_back(std::move(d));
    }
    state->has_start = !state->desc.starts.empty();
    return state;
}

std::string decimal(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRIu64, v);
    return buf;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Values and types.

const char* type_name(ValType type) {
    switch (type) {
        case ValType::I32: return "i32";
        case ValType::I64: return "i64";
        case ValType::F32: return "f32";
        case ValType::F64: return "f64";
        case ValType::V128: return "v128";
        case ValType::FuncRef: return "funcref";
        case ValType::ExternRef: return "externref";
    }
    return "?";
}

const char* kind_name(ExternKind kind) {
    switch (kind) {
        case ExternKind::Func: return "func";
        case ExternKind::Table: return "table";
        case ExternKind::Memory: return "memory";
        case ExternKind::Global: return "global";
        case ExternKind::Tag: return "tag";
    }
    return "?";
}

Val Val::i32(std::int32_t v) { return Val(ValType::I32, static_cast<std::uint32_t>(v)); }
Val Val::u32(std::uint32_t v) { return Val(ValType::I32, v); }
Val Val::i64(std::int64_t v) { return Val(ValType::I64, static_cast<std::uint64_t>(v)); }
Val Val::f32(float v) { return Val(ValType::F32, std::bit_cast<std::uint32_t>(v)); }
Val Val::f64(double v) { return Val(ValType::F64, std::bit_cast<std::uint64_t>(v)); }

Val Val::zero(ValType type) {
    if (!is_number(type)) throw EngineError(std::string("no host value of type ") + type_name(type));
    return Val(type, 0);
}

namespace {
[[noreturn]] void wrong_type(ValType have, const char* want) {
    throw EngineError(std::string("wasm value is ") + type_name(have) + ", not " + want);
}
}  // namespace

std::int32_t Val::as_i32() const {
    if (type_ != ValType::I32) wrong_type(type_, "i32");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_));
}
std::uint32_t Val::as_u32() const {
    if (type_ != ValType::I32) wrong_type(type_, "i32");
    return static_cast<std::uint32_t>(bits_);
}
std::int64_t Val::as_i64() const {
    if (type_ != ValType::I64) wrong_type(type_, "i64");
    return static_cast<std::int64_t>(bits_);
}
float Val::as_f32() const {
    if (type_ != ValType::F32) wrong_type(type_, "f32");
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits_));
}
double Val::as_f64() const {
    if (type_ != ValType::F64) wrong_type(type_, "f64");
    return std::bit_cast<double>(bits_);
}

std::string Val::to_string() const {
    char buf[64];
    switch (type_) {
        case ValType::I32: std::snprintf(buf, sizeof buf, "i32:%d", as_i32()); break;
        case ValType::I64: std::snprintf(buf, sizeof buf, "i64:%" PRId64, as_i64()); break;
        case ValType::F32: std::snprintf(buf, sizeof buf, "f32:%.9g", static_cast<double>(as_f32())); break;
        case ValType::F64: std::snprintf(buf, sizeof buf, "f64:%.17g", as_f64()); break;
        default: std::snprintf(buf, sizeof buf, "%s", type_name(type_)); break;
    }
    return buf;
}

std::string FuncType::to_string() const {
    auto list = [](const std::vector<ValType>& types) {
        std::string s = "(";
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (i) s += ", ";
            s += type_name(types[i]);
        }
        return s + ")";
    };
    return list(params) + " -> " + list(results);
}

// ---------------------------------------------------------------------------------------------------------
// Modules and the engine.

Module::Module(std::unique_ptr<ModuleState> state) : state_(std::move(state)) {}
Module::~Module() = default;

const std::vector<ImportDesc>& Module::imports() const { return state_->imports; }
const std::vector<ExportDesc>& Module::exports() const { return state_->exports; }
bool Module::has_start() const { return state_->has_start; }
bool Module::metered() const { return state_->counter_global.has_value(); }
Backend Module::backend() const { return state_->native ? Backend::Compiled : Backend::Interpreter; }

const ExportDesc* Module::find_export(std::string_view name) const {
    for (const auto& e : state_->exports) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    if (config_.backend == Backend::Default) config_.backend = native::backend_from_environment();
}

Backend Engine::backend() const { return config_.backend; }

namespace {

// One line on standard error per module that the compiled tier could not build.
void log_fallback(const std::string& why) {
    static std::mutex lock;
    static std::string last;
    std::lock_guard guard(lock);
    if (why == "no C compiler found" && last == why) return;  // said once is enough
    last = why;
    diagnostic("[plugin] compiled WebAssembly tier unavailable (" + why + "); the interpreter runs this module");
}

}  // namespace

ModulePtr Engine::compile(std::span<const std::uint8_t> wasm, const CompileOptions& options) const {
    wabt::Features features;
    // Validates the module as given, so errors name the module's own bytes.
    auto state = read_module(wasm, features, "");
    const std::size_t export_count = state->exports.size();
    if (config_.fuel_metering) {
        fuel::Instrumented metered = fuel::instrument(wasm);
        auto metered_state = read_module(metered.wasm, features, "fuel instrumentation failed: ");
        metered_state->counter_global = metered.counter_global;
        // Imports and exports are the original module's (the pass adds neither).
        state = std::move(metered_state);
    }
    if (config_.backend == Backend::Compiled) {
        // The compiled tier translates the very code the interpreter would run (the instrumented module when
        // metering, its counter exported so the host can read it), so counts do not depend on the back end.
        std::vector<std::uint8_t> metered_bytes;
        std::span<const std::uint8_t> source = wasm;
        if (config_.fuel_metering) {
            metered_bytes = fuel::instrument(wasm, native::FUEL_COUNTER_EXPORT).wasm;
            source = metered_bytes;
        }
        native::BuildOptions build;
        build.prebuilt_dirs = options.prebuilt_dirs;
        std::string why;
        state->native = native::load_or_build(source, build, why);
        if (state->native) {
            if (config_.fuel_metering) state->native_counter_export = static_cast<std::uint32_t>(export_count);
        } else {
            log_fallback(why);
        }
    }
    return std::make_shared<const Module>(std::move(state));
}

std::vector<std::uint8_t> wat_to_wasm(std::string_view wat_text) {
    wabt::Features features;
    wabt::Errors errors;
    auto lexer = wabt::WastLexer::CreateBufferLexer("<wat>", wat_text.data(), wat_text.size(), &errors);
    std::unique_ptr<wabt::Module> module;
    wabt::WastParseOptions parse_options(features);
    wabt::Result result = wabt::ParseWatModule(lexer.get(), &module, &errors, &parse_options);
    if (wabt::Succeeded(result)) {
        wabt::ValidateOptions validate_options(features);
        result = wabt::ValidateModule(module.get(), &errors, validate_options);
    }
    if (wabt::Failed(result)) throw CompileError(format_errors(errors, wabt::Location::Type::Text));
    wabt::MemoryStream stream;
    wabt::WriteBinaryOptions write_options(features, /*canonicalize_lebs=*/true, /*relocatable=*/false,
                                           /*write_debug_names=*/false);
    if (wabt::Failed(wabt::WriteBinaryModule(&stream, module.get(), write_options))) {
        throw CompileError("could not encode the module text as binary");
    }
    return stream.output_buffer().data;
}

ModulePtr Engine::compile_wat(std::string_view wat_text) const {
    return compile(wat_to_wasm(wat_text));
}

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

bool Linker::defines(std::string_view module, std::string_view name) const {
    return find(module, name) != nullptr;
}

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
        auto callback = [self, fn, type](interp::Thread& thread, const interp::Values& params,
                                         interp::Values& results, interp::Trap::Ptr* out_trap) -> wabt::Result {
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
// The compiled tier inside a store.

namespace {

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
        for (std::size_t i = 0; i < import.type.params.size(); ++i) in.push_back(from_slot(args[i], import.type.params[i]));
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
    if (type.results.size() + 1 > INLINE_SLOTS) result = (result_heap.assign(type.results.size() + 1, 0), result_heap.data());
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
    const std::size_t n = ms.imports.size();
    const std::size_t context_size = offsetof(native::ImportContext, direct) + std::max<std::size_t>(n, 1) * sizeof(wasm_rt_funcref_t);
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

    for (std::size_t i = 0; i < n; ++i) {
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
        native_fuel_counters.push_back(static_cast<std::uint64_t*>(object.export_ptr(raw->block, *ms.native_counter_export)));
    }
    const std::size_t ref = NATIVE_REF | raw->index;
    instance_modules.emplace_back(ref, module);
    return Instance(shared_from_this(), ref, module);
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------------------
// Store.

Store::Store(const Engine& engine) : state_(std::make_shared<StoreState>(engine.fuel_metering())) {}
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

Instance Store::instantiate(const ModulePtr& module, const Linker& linker) {
    if (!state_) throw EngineError("the store has been moved from");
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
    if (!ptr) throw EngineError("export '" + module.exports()[index].name + "' is not reachable in compiled code");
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
        case ExternKind::Table:
            return find_or_add(state.native_tables, static_cast<wasm_rt_funcref_table_t*>(ptr));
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
    throw EngineError("export '" + module.exports()[index].name + "' has a kind the compiled tier does not expose");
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
            throw EngineError("argument " + std::to_string(i + 1) + " of wasm function " + type_.to_string() +
                              " is " + type_name(args[i].type()));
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

void Memory::with_f32s(std::uint64_t addr, std::size_t count,
                       const std::function<void(std::span<float>)>& use) const {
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
            throw EngineError(std::string("the global holds ") + type_name(g.type) + ", not " + type_name(value.type()));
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
