// The engine adapter over WABT's interpreter: values and types, and modules (the module reader: validation and
// translation of a binary module once into its ModuleDesc; each store gets its own copy of that description, so
// stores share nothing that changes) and the engine. Stores and instances are in wasm_engine_store.cpp,
// wasm_engine_compiled.cpp and wasm_engine_instance.cpp.
#include "plugins/wasm_engine.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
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

namespace detail {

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

bool is_number(ValType t) { return t == ValType::I32 || t == ValType::I64 || t == ValType::F32 || t == ValType::F64; }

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

}  // namespace detail

using detail::from_wabt;
using detail::is_number;

namespace {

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
    wabt::Result result = interp::ReadBinaryInterp("<wasm>", wasm.data(), wasm.size(), options, &errors, &state->desc);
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
    for (const auto& memory : state->desc.memories)
        state->initial_memory_bytes =
            std::max<std::uint64_t>(state->initial_memory_bytes, memory.type.limits.initial * std::uint64_t{65536});
    for (const auto& table : state->desc.tables)
        state->initial_memory_bytes = std::max<std::uint64_t>(
            state->initial_memory_bytes, table.type.limits.initial * CallBound::TABLE_ELEMENT_BYTES);
    return state;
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

std::vector<std::uint8_t> native::translated_source(std::span<const std::uint8_t> wasm, bool metered) {
    if (!metered) return fuel::guard(wasm);
    return fuel::guard(fuel::instrument(wasm, FUEL_COUNTER_EXPORT).wasm);
}

ModulePtr Engine::compile(std::span<const std::uint8_t> wasm, const CompileOptions& options) const {
    wabt::Features features;
    // Validates the module as given, so errors name the module's own bytes.
    const std::size_t export_count = read_module(wasm, features, "")->exports.size();
    std::optional<std::uint32_t> counter_global;
    std::vector<std::uint8_t> run = [&] {
        if (!config_.fuel_metering) return std::vector<std::uint8_t>(wasm.begin(), wasm.end());
        fuel::Instrumented metered = fuel::instrument(wasm);
        counter_global = metered.counter_global;
        return std::move(metered.wasm);
    }();
    // Every module is guarded, so that any call into it can be bounded; the guard comes after the metering, so
    // it costs no fuel.
    auto state = read_module(fuel::guard(run), features, "fuel instrumentation failed: ");
    state->counter_global = counter_global;
    state->guarded = true;
    state->imports.resize(state->imports.size() - 3);  // the guard's; the module's own imports and exports are as given
    const std::string_view prefix = fuel::UNGUARDED_PREFIX;
    for (std::size_t i = export_count; i < state->exports.size(); ++i) {
        const std::string& name = state->exports[i].name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        state->unguarded.emplace_back(static_cast<std::uint32_t>(std::stoul(name.substr(prefix.size()))),
                                      static_cast<std::uint32_t>(i));
    }
    state->exports.resize(export_count);
    if (config_.backend == Backend::Compiled) {
        // The compiled tier translates the very code the interpreter would run (the instrumented module when
        // metering, its counter exported so the host can read it), so counts do not depend on the back end.
        const std::vector<std::uint8_t> source = native::translated_source(wasm, config_.fuel_metering);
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

ModulePtr Engine::compile_wat(std::string_view wat_text) const { return compile(wat_to_wasm(wat_text)); }

}  // namespace kvr::wasm_engine
