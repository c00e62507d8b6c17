// The compiled tier's translation: a module read with WABT, translated by its C writer, patched (explicit
// bounds checks, call depth; the source passes of wasm_native_c_passes.cpp) and joined to the glue that binds
// it to this process's runtime.
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>

#include <wabt/apply-names.h>
#include <wabt/binary-reader-ir.h>
#include <wabt/binary-reader.h>
#include <wabt/c-writer.h>
#include <wabt/cast.h>
#include <wabt/error-formatter.h>
#include <wabt/feature.h>
#include <wabt/generate-names.h>
#include <wabt/ir.h>
#include <wabt/stream.h>
#include <wabt/validator.h>

#include "plugins/wasm_native_parts_internal.h"
#include "plugins/wasm_native_tier_internal.h"

namespace kvr::wasm_engine::native {

namespace {

// The C side of RuntimeApi, the ImportContext layout and the helpers the glue uses.
constexpr const char* GLUE_PRELUDE = R"C(
#include <stdarg.h>
#define KVR_EXPORT __attribute__((visibility("default")))
struct kvr_rt_api {
  uint32_t version;
  void (*trap)(uint32_t);
  void (*trap_oob)(uint64_t, uint64_t, uint64_t);
  void (*trap_data)(uint64_t, uint64_t, uint64_t);
  void (*trap_indirect)(uint32_t);
  uint32_t (*register_type)(uint32_t, uint32_t, const uint32_t*);
  void (*register_invoker)(uint32_t, void*);
  void (*allocate_memory)(wasm_rt_memory_t*, uint32_t, uint32_t);
  uint32_t (*grow_memory)(wasm_rt_memory_t*, uint32_t);
  void (*free_memory)(wasm_rt_memory_t*);
  void (*allocate_funcref_table)(wasm_rt_funcref_table_t*, uint32_t, uint32_t);
  uint32_t (*grow_funcref_table)(wasm_rt_funcref_table_t*, uint32_t, wasm_rt_funcref_t);
  void (*free_funcref_table)(wasm_rt_funcref_table_t*);
  void (*allocate_externref_table)(wasm_rt_externref_table_t*, uint32_t, uint32_t);
  uint32_t (*grow_externref_table)(wasm_rt_externref_table_t*, uint32_t, wasm_rt_externref_t);
  void (*free_externref_table)(wasm_rt_externref_table_t*);
  void (*call_import)(void*, uint32_t, uint64_t*, uint64_t*);
};
static const struct kvr_rt_api* kvr_api;
struct kvr_import_ctx { void* host; wasm_rt_funcref_t direct[]; };
__attribute__((noreturn)) static void kvr_trap_oob(uint64_t a, uint64_t n, uint64_t s) { kvr_api->trap_oob(a, n, s); __builtin_unreachable(); }
__attribute__((noreturn)) static void kvr_trap_data(uint64_t a, uint64_t n, uint64_t s) { kvr_api->trap_data(a, n, s); __builtin_unreachable(); }
__attribute__((noreturn)) static void kvr_trap_indirect(uint32_t k) { kvr_api->trap_indirect(k); __builtin_unreachable(); }
/* The canonical NaNs come from out-of-line cold functions: a branch that is never taken costs next to nothing,
   while a select (which the compiler would make of an inline constant) lengthens every float dependency chain. */
__attribute__((noinline, cold)) static f32 kvr_nan_f32(void) { u32 b = 0x7fc00000u; f32 x; memcpy(&x, &b, 4); return x; }
__attribute__((noinline, cold)) static f64 kvr_nan_f64(void) { uint64_t b = 0x7ff8000000000000ull; f64 x; memcpy(&x, &b, 8); return x; }
static inline f32 kvr_canon_f32(f32 x) { if (UNLIKELY(x != x)) x = kvr_nan_f32(); return x; }
static inline f64 kvr_canon_f64(f64 x) { if (UNLIKELY(x != x)) x = kvr_nan_f64(); return x; }
static inline int64_t kvr_max_i64(int64_t a, int64_t b) { return a > b ? a : b; }
static inline int64_t kvr_min_i64(int64_t a, int64_t b) { return a < b ? a : b; }
static inline void kvr_check_indirect(const wasm_rt_funcref_table_t* t, uint32_t x, uint32_t ft) {
  if (UNLIKELY(x >= t->size)) kvr_trap_indirect(0);
  if (UNLIKELY(!t->data[x].func)) kvr_trap_indirect(1);
  if (UNLIKELY(t->data[x].func_type != ft)) kvr_trap_indirect(2);
}
)C";

// Replaces the translation's checks with ones whose traps carry the interpreter's messages, and keeps the
// call depth per instance (an instance is entered by one thread at a time) instead of in a global. Loads and
// stores are always inlined and carry no empty asm that pins each loaded value in a general register (the
// translation's way of keeping unused loads for guard-page memory, which this tier does not use: the
// explicit check traps whether or not the value is used).
constexpr const char* CHECK_OVERRIDES = R"C(
#undef FUNC_PROLOGUE
#undef FUNC_EPILOGUE
#define FUNC_PROLOGUE if (UNLIKELY(++instance->kvr_call_depth > KVR_MAX_CALL_DEPTH)) TRAP(EXHAUSTION)
#define FUNC_EPILOGUE --instance->kvr_call_depth
#undef RANGE_CHECK
#define RANGE_CHECK(mem, offset, len) \
  if (UNLIKELY((offset) + (uint64_t)(len) > (mem)->size)) kvr_trap_oob((offset), (len), (mem)->size);
#undef DEFINE_LOAD
#define DEFINE_LOAD(name, t1, t2, t3) \
  static inline __attribute__((always_inline)) t3 name(wasm_rt_memory_t* mem, u64 addr) { \
    RANGE_CHECK(mem, addr, sizeof(t1)); \
    t1 result; \
    memcpy(&result, &mem->data[addr], sizeof(t1)); \
    return (t3)(t2)result; \
  } \
  static inline __attribute__((always_inline)) t3 name##_unchecked(wasm_rt_memory_t* mem, u64 addr) { \
    t1 result; \
    memcpy(&result, &mem->data[addr], sizeof(t1)); \
    return (t3)(t2)result; \
  } \
  static inline __attribute__((always_inline)) t3 name##_at(const uint8_t* at) { \
    t1 result; \
    memcpy(&result, at, sizeof(t1)); \
    return (t3)(t2)result; \
  }
#undef DEFINE_STORE
#define DEFINE_STORE(name, t1, t2) \
  static inline __attribute__((always_inline)) void name(wasm_rt_memory_t* mem, u64 addr, t2 value) { \
    RANGE_CHECK(mem, addr, sizeof(t1)); \
    t1 wrapped = (t1)value; \
    memcpy(&mem->data[addr], &wrapped, sizeof(t1)); \
  } \
  static inline __attribute__((always_inline)) void name##_unchecked(wasm_rt_memory_t* mem, u64 addr, t2 value) { \
    t1 wrapped = (t1)value; \
    memcpy(&mem->data[addr], &wrapped, sizeof(t1)); \
  } \
  static inline __attribute__((always_inline)) void name##_at(uint8_t* at, t2 value) { \
    t1 wrapped = (t1)value; \
    memcpy(at, &wrapped, sizeof(t1)); \
  }
#undef LOAD_DATA
#define LOAD_DATA(m, o, i, s) do { \
    if (UNLIKELY((uint64_t)(o) + (uint64_t)(s) > (m).size)) kvr_trap_data((o), (s), (m).size); \
    load_data(&((m).data[o]), i, s); } while (0)
#undef CALL_INDIRECT
#define CALL_INDIRECT(table, t, ft, x, ...) \
  (kvr_check_indirect(&(table), (x), func_types[ft]), ((t)(table).data[x].func)(__VA_ARGS__))
)C";

// wasm2c's name mangling: "Z_" then the name with every byte that is not a letter or digit other than 'Z'
// (or '_') written as Z and two hex digits.
std::string mangle(std::string_view name) {
    std::string out = "Z_";
    for (unsigned char c : name) {
        if ((std::isalnum(c) && c != 'Z') || c == '_') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "Z%02X", c);
            out += buf;
        }
    }
    return out;
}

const char* c_type(wabt::Type t) {
    switch (t) {
        case wabt::Type::I32: return "u32";
        case wabt::Type::I64: return "u64";
        case wabt::Type::F32: return "f32";
        case wabt::Type::F64: return "f64";
        default: return nullptr;
    }
}

int rt_type(wabt::Type t) {
    switch (t) {
        case wabt::Type::I32: return WASM_RT_I32;
        case wabt::Type::I64: return WASM_RT_I64;
        case wabt::Type::F32: return WASM_RT_F32;
        case wabt::Type::F64: return WASM_RT_F64;
        case wabt::Type::FuncRef: return WASM_RT_FUNCREF;
        default: return WASM_RT_EXTERNREF;
    }
}

// Only numbers cross between host and module; imports return at most one value.
bool numeric(const wabt::FuncSignature& sig, bool multi_results = false) {
    if (sig.result_types.size() > 1 && !multi_results) return false;
    for (auto t : sig.param_types)
        if (!c_type(t)) return false;
    for (auto t : sig.result_types)
        if (!c_type(t)) return false;
    return true;
}

char multi_char(wabt::Type t) {
    switch (t) {
        case wabt::Type::I32: return 'i';
        case wabt::Type::I64: return 'j';
        case wabt::Type::F32: return 'f';
        default: return 'd';
    }
}

// The translation's struct for several results: "wasm_multi_dj" holds f64 d0 and u64 j1.
std::string multi_name(const wabt::FuncSignature& sig) {
    std::string name = "wasm_multi_";
    for (auto t : sig.result_types) name += multi_char(t);
    return name;
}

std::string multi_definition(const wabt::FuncSignature& sig) {
    const std::string name = multi_name(sig);
    std::string s = "#ifndef " + name + "\n#define " + name + " " + name + "\nstruct " + name + " {\n";
    for (std::size_t i = 0; i < sig.result_types.size(); ++i)
        s += std::string("  ") + c_type(sig.result_types[i]) + " " + multi_char(sig.result_types[i]) +
             std::to_string(i) + ";\n";
    return s + "};\n#endif\n";
}

// "u32 (*)(void*, u32, f32)"
std::string pointer_type(const wabt::FuncSignature& sig) {
    std::string s = sig.result_types.empty()      ? "void"
                    : sig.result_types.size() > 1 ? "struct " + multi_name(sig)
                                                  : std::string(c_type(sig.result_types[0]));
    s += " (*)(void*";
    for (auto t : sig.param_types) s += std::string(", ") + c_type(t);
    return s + ")";
}

std::string register_call(const wabt::FuncSignature& sig) {
    std::string s = "{ static const uint32_t k[] = {";
    bool first = true;
    for (auto t : sig.param_types) {
        s += (first ? "" : ", ") + std::to_string(rt_type(t));
        first = false;
    }
    for (auto t : sig.result_types) {
        s += (first ? "" : ", ") + std::to_string(rt_type(t));
        first = false;
    }
    if (first) s += "0";
    s += "}; id = kvr_api->register_type(" + std::to_string(sig.param_types.size()) + ", " +
         std::to_string(sig.result_types.size()) + ", k); }";
    return s;
}

std::string arg_from_slot(wabt::Type t, const std::string& slot) {
    switch (t) {
        case wabt::Type::I32: return "(u32)" + slot;
        case wabt::Type::I64: return "(u64)" + slot;
        case wabt::Type::F32: return "kvr_f32(" + slot + ")";
        default: return "kvr_f64(" + slot + ")";
    }
}

std::string slot_from_value(wabt::Type t, const std::string& value) {
    switch (t) {
        case wabt::Type::I32: return "(uint64_t)(u32)(" + value + ")";
        case wabt::Type::I64: return "(uint64_t)(" + value + ")";
        case wabt::Type::F32: return "kvr_bits32(" + value + ")";
        default: return "kvr_bits64(" + value + ")";
    }
}

// The glue appended to the translation: invokers per signature, import shims, and the entry points the
// host looks up with dlsym.
std::string make_glue(const wabt::Module& module, const std::string& key, std::string& unsupported) {
    std::ostringstream g;
    g << "\nstatic inline f32 kvr_f32(uint64_t v) { u32 b = (u32)v; f32 f; memcpy(&f, &b, 4); return f; }\n"
         "static inline f64 kvr_f64(uint64_t v) { f64 f; memcpy(&f, &v, 8); return f; }\n"
         "static inline uint64_t kvr_bits32(f32 f) { u32 b; memcpy(&b, &f, 4); return b; }\n"
         "static inline uint64_t kvr_bits64(f64 f) { uint64_t b; memcpy(&b, &f, 8); return b; }\n";

    // Invokers: one per distinct callable signature.
    std::vector<const wabt::FuncSignature*> sigs;
    auto sig_index = [&](const wabt::FuncSignature& sig) -> int {
        for (std::size_t i = 0; i < sigs.size(); ++i) {
            if (sigs[i]->param_types == sig.param_types && sigs[i]->result_types == sig.result_types)
                return static_cast<int>(i);
        }
        return -1;
    };
    auto add_sig = [&](const wabt::FuncSignature& sig) {
        if (numeric(sig, true) && sig_index(sig) < 0) sigs.push_back(&sig);
    };
    for (const wabt::TypeEntry* entry : module.types) {
        if (auto* ft = wabt::dyn_cast<wabt::FuncType>(entry)) add_sig(ft->sig);
    }
    for (const wabt::Func* f : module.funcs) add_sig(f->decl.sig);
    for (std::size_t k = 0; k < sigs.size(); ++k) {
        const wabt::FuncSignature& sig = *sigs[k];
        if (sig.result_types.size() > 1) g << multi_definition(sig);
        g << "static void kvr_invoke_" << k
          << "(wasm_rt_function_ptr_t fn, void* inst, uint64_t* a, uint64_t* r) {\n  ";
        std::string call = "((" + pointer_type(sig) + ")fn)(inst";
        for (std::size_t i = 0; i < sig.param_types.size(); ++i)
            call += ", " + arg_from_slot(sig.param_types[i], "a[" + std::to_string(i) + "]");
        call += ")";
        if (sig.result_types.empty()) {
            g << call << ";\n  (void)a; (void)r;\n}\n";
        } else if (sig.result_types.size() == 1) {
            g << "r[0] = " << slot_from_value(sig.result_types[0], call) << ";\n  (void)a;\n}\n";
        } else {
            g << "struct " << multi_name(sig) << " v = " << call << ";\n";
            for (std::size_t i = 0; i < sig.result_types.size(); ++i)
                g << "  r[" << i << "] = "
                  << slot_from_value(sig.result_types[i],
                                     "v." + std::string(1, multi_char(sig.result_types[i])) + std::to_string(i))
                  << ";\n";
            g << "  (void)a;\n}\n";
        }
    }

    // Import shims.
    std::set<std::string> import_modules;
    std::vector<const wabt::FuncSignature*> import_sigs;
    std::uint32_t index = 0;
    for (const wabt::Import* import : module.imports) {
        auto* fi = wabt::dyn_cast<wabt::FuncImport>(import);
        if (!fi || !numeric(fi->func.decl.sig)) {
            unsupported = "imports a " + std::string(wabt::GetKindName(import->kind())) + " (" + import->module_name +
                          "." + import->field_name + ") the tier cannot link";
            return {};
        }
        const wabt::FuncSignature& sig = fi->func.decl.sig;
        import_modules.insert(import->module_name);
        import_sigs.push_back(&sig);
        const std::string ret = sig.result_types.empty() ? "void" : c_type(sig.result_types[0]);
        g << ret << " " << mangle(import->module_name) << mangle(import->field_name) << "(struct "
          << mangle(import->module_name) << "_instance_t* c";
        for (std::size_t i = 0; i < sig.param_types.size(); ++i) g << ", " << c_type(sig.param_types[i]) << " p" << i;
        g << ") {\n  struct kvr_import_ctx* x = (struct kvr_import_ctx*)(void*)c;\n"
          << "  const wasm_rt_funcref_t* d = &x->direct[" << index << "];\n"
          << "  if (d->func) " << (sig.result_types.empty() ? "{ " : "return ") << "((" << pointer_type(sig)
          << ")d->func)(d->module_instance";
        for (std::size_t i = 0; i < sig.param_types.size(); ++i) g << ", p" << i;
        g << ");" << (sig.result_types.empty() ? " return; }" : "") << "\n";
        g << "  uint64_t a[" << (sig.param_types.size() + 1) << "] = {0}; uint64_t r[1] = {0};\n";
        for (std::size_t i = 0; i < sig.param_types.size(); ++i)
            g << "  a[" << i << "] = " << slot_from_value(sig.param_types[i], "p" + std::to_string(i)) << ";\n";
        g << "  kvr_api->call_import(x, " << index << ", a, r);\n";
        if (sig.result_types.empty())
            g << "  (void)r;\n";
        else
            g << "  return " << arg_from_slot(sig.result_types[0], "r[0]") << ";\n";
        g << "}\n";
        ++index;
    }
    for (const wabt::Tag* tag : module.tags) {
        (void)tag;
        unsupported = "uses exception handling";
        return {};
    }

    const std::string inst_t = "Z_m_instance_t";
    g << "static uint32_t kvr_export_ids[" << (module.exports.size() + 1) << "];\n";
    g << "static uint32_t kvr_import_ids[" << (import_sigs.size() + 1) << "];\n";
    g << "KVR_EXPORT const char* kvr_object_key(void) { return \"" << key << "\"; }\n";
    g << "KVR_EXPORT size_t kvr_instance_size(void) { return sizeof(" << inst_t << "); }\n";
    g << "KVR_EXPORT uint32_t kvr_import_count(void) { return " << import_sigs.size() << "; }\n";
    g << "KVR_EXPORT uint32_t kvr_import_module_count(void) { return " << import_modules.size() << "; }\n";
    g << "KVR_EXPORT uint32_t* kvr_depth_ptr(void* i) { return &((" << inst_t << "*)i)->kvr_call_depth; }\n";
    g << "KVR_EXPORT void kvr_free(void* i) { Z_m_free((" << inst_t << "*)i); }\n";
    g << "KVR_EXPORT void kvr_instantiate(void* i, void* c) { (void)c; Z_m_instantiate((" << inst_t << "*)i";
    for (std::size_t i = 0; i < import_modules.size(); ++i) g << ", c";
    g << "); }\n";
    g << "KVR_EXPORT uint32_t kvr_export_type(uint32_t i) { return i < " << module.exports.size()
      << " ? kvr_export_ids[i] : 0; }\n";
    g << "KVR_EXPORT uint32_t kvr_import_type(uint32_t i) { return i < " << import_sigs.size()
      << " ? kvr_import_ids[i] : 0; }\n";
    g << "KVR_EXPORT void* kvr_export_ptr(void* inst, uint32_t i) {\n  " << inst_t << "* in = (" << inst_t
      << "*)inst; (void)in;\n  switch (i) {\n";
    std::ostringstream bind_ids;
    for (std::size_t i = 0; i < module.exports.size(); ++i) {
        const wabt::Export* e = module.exports[i];
        const std::string name = "Z_m" + mangle(e->name);
        switch (e->kind) {
            case wabt::ExternalKind::Func: {
                g << "    case " << i << ": return (void*)(uintptr_t)&" << name << ";\n";
                const wabt::Func* f = module.GetFunc(e->var);
                if (f && numeric(f->decl.sig, true))
                    bind_ids << "  { uint32_t id; " << register_call(f->decl.sig) << " kvr_export_ids[" << i
                             << "] = id; }\n";
                break;
            }
            case wabt::ExternalKind::Memory:
            case wabt::ExternalKind::Table:
            case wabt::ExternalKind::Global: g << "    case " << i << ": return (void*)" << name << "(in);\n"; break;
            default: break;
        }
    }
    g << "  }\n  return 0;\n}\n";
    for (std::size_t i = 0; i < import_sigs.size(); ++i)
        bind_ids << "  { uint32_t id; " << register_call(*import_sigs[i]) << " kvr_import_ids[" << i << "] = id; }\n";
    g << "KVR_EXPORT void kvr_bind(const struct kvr_rt_api* api) {\n  if (kvr_api) return;\n  kvr_api = api;\n"
      << "  Z_m_init_module();\n";
    for (std::size_t k = 0; k < sigs.size(); ++k)
        g << "  { uint32_t id; " << register_call(*sigs[k]) << " kvr_api->register_invoker(id, (void*)kvr_invoke_" << k
          << "); }\n";
    g << bind_ids.str() << "}\n";

    // The runtime interface the translation calls, forwarded to the host.
    g << "bool wasm_rt_is_initialized(void) { return true; }\n"
         "void wasm_rt_init(void) {}\nvoid wasm_rt_free(void) {}\n"
         "void wasm_rt_trap(wasm_rt_trap_t t) { kvr_api->trap((uint32_t)t); __builtin_unreachable(); }\n"
         "const char* wasm_rt_strerror(wasm_rt_trap_t t) { (void)t; return \"wasm trap\"; }\n"
         "uint32_t wasm_rt_register_func_type(uint32_t p, uint32_t r, ...) {\n"
         "  uint32_t k[64]; va_list ap; va_start(ap, r);\n"
         "  for (uint32_t i = 0; i < p + r && i < 64; ++i) k[i] = (uint32_t)va_arg(ap, int);\n"
         "  va_end(ap); return kvr_api->register_type(p, r, k); }\n"
         "void wasm_rt_allocate_memory(wasm_rt_memory_t* m, uint32_t a, uint32_t b) { kvr_api->allocate_memory(m, a, b); }\n"
         "uint32_t wasm_rt_grow_memory(wasm_rt_memory_t* m, uint32_t d) { return kvr_api->grow_memory(m, d); }\n"
         "void wasm_rt_free_memory(wasm_rt_memory_t* m) { kvr_api->free_memory(m); }\n"
         "void wasm_rt_allocate_funcref_table(wasm_rt_funcref_table_t* t, uint32_t a, uint32_t b) { kvr_api->allocate_funcref_table(t, a, b); }\n"
         "void wasm_rt_free_funcref_table(wasm_rt_funcref_table_t* t) { kvr_api->free_funcref_table(t); }\n"
         "uint32_t wasm_rt_grow_funcref_table(wasm_rt_funcref_table_t* t, uint32_t d, wasm_rt_funcref_t v) { return kvr_api->grow_funcref_table(t, d, v); }\n"
         "void wasm_rt_allocate_externref_table(wasm_rt_externref_table_t* t, uint32_t a, uint32_t b) { kvr_api->allocate_externref_table(t, a, b); }\n"
         "void wasm_rt_free_externref_table(wasm_rt_externref_table_t* t) { kvr_api->free_externref_table(t); }\n"
         "uint32_t wasm_rt_grow_externref_table(wasm_rt_externref_table_t* t, uint32_t d, wasm_rt_externref_t v) { return kvr_api->grow_externref_table(t, d, v); }\n";
    return g.str();
}

// Letters, digits and "_.-$@" only.
bool plain_name(std::string_view name) {
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '-' && c != '$' && c != '@') return false;
    }
    return true;
}

thread_local const TranslationLimits* g_translation_limits = nullptr;
thread_local std::uint32_t g_stop_points = 0;

// Calls between two readings of the limits: a line of the passes takes a microsecond or so.
constexpr std::uint32_t STOP_POINTS_PER_READING = 1024;

void read_limits() {
    const TranslationLimits* limits = g_translation_limits;
    if (!limits) return;
    if (limits->cancel && limits->cancel->load(std::memory_order_relaxed)) throw TranslationStopped(true);
    if (limits->deadline && std::chrono::steady_clock::now() >= *limits->deadline) throw TranslationStopped(false);
}

}  // namespace

TranslationLimits::TranslationLimits(const std::atomic<bool>* cancel,
                                     std::optional<std::chrono::steady_clock::time_point> deadline)
    : cancel(cancel), deadline(deadline), outer_(g_translation_limits) {
    g_translation_limits = this;
}

TranslationLimits::~TranslationLimits() { g_translation_limits = outer_; }

void translation_stop_point() {
    if (++g_stop_points % STOP_POINTS_PER_READING == 0) read_limits();
}

std::optional<Translation> translate(std::span<const std::uint8_t> wasm, const std::string& key, std::string& why) {
    wabt::Features features;
    wabt::Errors errors;
    wabt::Module module;
    wabt::ReadBinaryOptions options(features, nullptr, /*read_debug_names=*/false, /*stop_on_first_error=*/true,
                                    /*fail_on_custom_section_error=*/false);
    // WABT's steps run whole: the limits are read between them, and by the passes over the C source line by line.
    read_limits();
    wabt::Result result = wabt::ReadBinaryIr("<wasm>", wasm.data(), wasm.size(), options, &errors, &module);
    read_limits();
    if (wabt::Succeeded(result)) result = wabt::ValidateModule(&module, &errors, wabt::ValidateOptions(features));
    read_limits();
    if (wabt::Succeeded(result)) result = wabt::GenerateNames(&module);
    if (wabt::Succeeded(result)) result = wabt::ApplyNames(&module);
    read_limits();
    if (wabt::Failed(result)) {
        why = "the module could not be read for translation";
        return std::nullopt;
    }
    // The C writer copies import and export names verbatim into comments of the C source: a name holding
    // "*/" or a line break would put the module's own text into the program we compile. Only plain names
    // are translated; a module with any other runs in the interpreter.
    for (const wabt::Import* import : module.imports) {
        if (!plain_name(import->module_name) || !plain_name(import->field_name)) {
            why = "an import name the C translation cannot carry safely";
            return std::nullopt;
        }
    }
    for (const wabt::Export* e : module.exports) {
        if (!plain_name(e->name)) {
            why = "an export name the C translation cannot carry safely";
            return std::nullopt;
        }
    }
    std::string glue = make_glue(module, key, why);
    if (glue.empty()) return std::nullopt;

    wabt::MemoryStream c_stream, h_stream;
    wabt::WriteCOptions write_options;
    write_options.module_name = "m";
    if (wabt::Failed(wabt::WriteC(&c_stream, &h_stream, "m.h", &module, write_options))) {
        why = "the C translation failed";
        return std::nullopt;
    }
    read_limits();
    Translation t;
    t.header.assign(h_stream.output_buffer().data.begin(), h_stream.output_buffer().data.end());
    t.c_source.assign(c_stream.output_buffer().data.begin(), c_stream.output_buffer().data.end());

    const std::string struct_open = "typedef struct Z_m_instance_t {\n";
    const std::size_t at = t.header.find(struct_open);
    const std::string first_load = "DEFINE_LOAD(i32_load,";
    const std::size_t load_at = t.c_source.find(first_load);
    const std::size_t include_at = t.c_source.find("#include \"m.h\"\n");
    if (at == std::string::npos || load_at == std::string::npos || include_at == std::string::npos) {
        why = "the C translation has an unexpected layout";
        return std::nullopt;
    }
    t.header.insert(at + struct_open.size(), "  u32 kvr_call_depth;\n");
    t.c_source = canonicalise_nans(t.c_source);
    read_limits();
    if (t.header.find("\n  wasm_rt_memory_t w2c_memory;\n") != std::string::npos)
        t.c_source = check_runs_once(hoist_memory_record(t.c_source));
    read_limits();
    t.c_source.insert(
        load_at, std::string(CHECK_OVERRIDES) + "#define KVR_MAX_CALL_DEPTH " + std::to_string(MAX_CALL_DEPTH) + "u\n");
    t.c_source.insert(include_at + std::strlen("#include \"m.h\"\n"), GLUE_PRELUDE);
    t.c_source += glue;
    return t;
}

}  // namespace kvr::wasm_engine::native
