// The compiled tier's runtime: what translated code calls (traps with per-thread unwinding, linear memory,
// tables, imports through the host, the process-wide type registry), the table of it handed to each loaded
// object, and the trap guard around calls into translated code.
#include <sys/mman.h>

#include <atomic>
#include <cinttypes>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "common/diagnostics.h"
#include "plugins/wasm_native_parts_internal.h"
#include "plugins/wasm_native_tier_internal.h"

namespace kvr::wasm_engine::native {

namespace {

// ----- the runtime the translated code calls -----

thread_local std::jmp_buf* trap_target = nullptr;
thread_local char trap_text[256];

[[noreturn]] void raise_trap() {
    if (!trap_target) {
        diagnostic(std::string("[plugin] wasm trap outside any guarded call: ") + trap_text);
        std::abort();
    }
    std::longjmp(*trap_target, 1);
}

[[noreturn]] void raise_text(const char* text) {
    std::snprintf(trap_text, sizeof trap_text, "%s", text);
    raise_trap();
}

// The interpreter's wording for each trap, so that messages do not depend on the back end.
const char* trap_wording(std::uint32_t code) {
    switch (code) {
        case WASM_RT_TRAP_OOB: return "out of bounds memory access";
        case WASM_RT_TRAP_INT_OVERFLOW: return "integer overflow";
        case WASM_RT_TRAP_DIV_BY_ZERO: return "integer divide by zero";
        case WASM_RT_TRAP_INVALID_CONVERSION: return "invalid conversion to integer";
        case WASM_RT_TRAP_UNREACHABLE: return "unreachable executed";
        case WASM_RT_TRAP_CALL_INDIRECT: return "indirect call signature mismatch";
        case WASM_RT_TRAP_UNCAUGHT_EXCEPTION: return "uncaught exception";
        case WASM_RT_TRAP_EXHAUSTION: return "call stack exhausted";
        default: return "wasm trap";
    }
}

extern "C" void rt_trap(std::uint32_t code) { raise_text(trap_wording(code)); }

extern "C" void rt_trap_oob(std::uint64_t addr, std::uint64_t len, std::uint64_t size) {
    std::snprintf(trap_text, sizeof trap_text,
                  "out of bounds memory access: access at %" PRIu64 "+%" PRIu64 " >= max value %" PRIu64, addr, len,
                  size);
    raise_trap();
}

extern "C" void rt_trap_data(std::uint64_t addr, std::uint64_t len, std::uint64_t size) {
    std::snprintf(trap_text, sizeof trap_text,
                  "out of bounds memory access: data segment is out of bounds: [%" PRIu64 ", %" PRIu64
                  ") >= max value %" PRIu64,
                  addr, addr + len, size);
    raise_trap();
}

extern "C" void rt_trap_indirect(std::uint32_t kind) {
    raise_text(kind == 0   ? "undefined table index"
               : kind == 1 ? "uninitialized table element"
                           : "indirect call signature mismatch");
}

std::mutex types_lock;
std::deque<FuncType> types;     // guarded by types_lock; id = index + 1; a deque keeps references stable
std::vector<Invoker> invokers;  // guarded by types_lock

ValType from_rt(std::uint32_t t) {
    switch (t) {
        case WASM_RT_I32: return ValType::I32;
        case WASM_RT_I64: return ValType::I64;
        case WASM_RT_F32: return ValType::F32;
        case WASM_RT_F64: return ValType::F64;
        case WASM_RT_FUNCREF: return ValType::FuncRef;
        default: return ValType::ExternRef;
    }
}

extern "C" std::uint32_t rt_register_type(std::uint32_t params, std::uint32_t results, const std::uint32_t* list) {
    FuncType type;
    for (std::uint32_t i = 0; i < params; ++i) type.params.push_back(from_rt(list[i]));
    for (std::uint32_t i = 0; i < results; ++i) type.results.push_back(from_rt(list[params + i]));
    return register_type(type);
}

extern "C" void rt_register_invoker(std::uint32_t id, void* invoker) {
    std::lock_guard lock(types_lock);
    if (id == 0 || id > invokers.size()) return;
    if (!invokers[id - 1]) invokers[id - 1] = reinterpret_cast<Invoker>(invoker);
}

constexpr std::uint32_t PAGE = 65536;
// The translated code keeps a memory's byte size in 32 bits, so a memory stays below 4 GiB.
constexpr std::uint32_t MAX_PAGES = 65535;

// A memory's bytes stay where they were first placed: the whole of its maximum size is reserved as
// inaccessible address space up front and pages are made accessible as it grows, so no code can hold a data
// pointer that a grow has made stale (translated functions keep one in a local between calls). Where the
// reservation is refused, the bytes come from calloc and move on grow (the translation reloads the pointer
// after every call and grow, so it stays correct).
std::mutex reservations_lock;
std::map<const std::uint8_t*, std::size_t> reservations;  // guarded by reservations_lock: base -> bytes reserved

extern "C" void rt_allocate_memory(wasm_rt_memory_t* m, std::uint32_t initial, std::uint32_t max) {
    if (initial > MAX_PAGES) raise_text("memory allocation failed");
    const std::size_t bytes = static_cast<std::size_t>(initial) * PAGE;
    const std::size_t reserve = static_cast<std::size_t>(std::max(initial, std::min(max, MAX_PAGES))) * PAGE;
    std::uint8_t* data = nullptr;
    if (reserve > 0) {
        void* p = ::mmap(nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) {
            if (bytes == 0 || ::mprotect(p, bytes, PROT_READ | PROT_WRITE) == 0) {
                data = static_cast<std::uint8_t*>(p);
                std::lock_guard lock(reservations_lock);
                reservations.emplace(data, reserve);
            } else {
                ::munmap(p, reserve);
            }
        }
    }
    if (!data) data = static_cast<std::uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    if (!data) raise_text("memory allocation failed");
    m->data = data;
    m->pages = initial;
    m->max_pages = max;
    m->size = static_cast<std::uint32_t>(bytes);
}

extern "C" std::uint32_t rt_grow_memory(wasm_rt_memory_t* m, std::uint32_t delta) {
    const std::uint32_t old = m->pages;
    if (delta == 0) return old;
    const std::uint64_t pages = static_cast<std::uint64_t>(old) + delta;
    if (pages > m->max_pages || pages > MAX_PAGES) return 0xFFFFFFFFu;
    const std::size_t bytes = static_cast<std::size_t>(pages) * PAGE;
    std::size_t reserved = 0;
    {
        std::lock_guard lock(reservations_lock);
        if (auto found = reservations.find(m->data); found != reservations.end()) reserved = found->second;
    }
    if (reserved) {
        // Pages never made accessible before read as zeros.
        if (bytes > reserved || ::mprotect(m->data + m->size, bytes - m->size, PROT_READ | PROT_WRITE) != 0)
            return 0xFFFFFFFFu;
    } else {
        auto* data = static_cast<std::uint8_t*>(std::realloc(m->data, bytes));
        if (!data) return 0xFFFFFFFFu;
        std::memset(data + m->size, 0, bytes - m->size);
        m->data = data;
    }
    m->pages = static_cast<std::uint32_t>(pages);
    m->size = static_cast<std::uint32_t>(bytes);
    return old;
}

extern "C" void rt_free_memory(wasm_rt_memory_t* m) {
    std::size_t reserved = 0;
    {
        std::lock_guard lock(reservations_lock);
        if (auto found = reservations.find(m->data); found != reservations.end()) {
            reserved = found->second;
            reservations.erase(found);
        }
    }
    if (reserved)
        ::munmap(m->data, reserved);
    else
        std::free(m->data);
    m->data = nullptr;
    m->size = 0;
    m->pages = 0;
}

template <typename Table, typename Elem>
void allocate_table(Table* t, std::uint32_t elements, std::uint32_t max) {
    auto* data = static_cast<Elem*>(std::calloc(elements ? elements : 1, sizeof(Elem)));
    if (!data) raise_text("table allocation failed");
    t->data = data;
    t->size = elements;
    t->max_size = max;
}

template <typename Table, typename Elem>
std::uint32_t grow_table(Table* t, std::uint32_t delta, Elem init) {
    const std::uint32_t old = t->size;
    const std::uint64_t size = static_cast<std::uint64_t>(old) + delta;
    if (size > t->max_size || size > 10000000) return 0xFFFFFFFFu;
    if (delta == 0) return old;
    auto* data = static_cast<Elem*>(std::realloc(t->data, static_cast<std::size_t>(size) * sizeof(Elem)));
    if (!data) return 0xFFFFFFFFu;
    for (std::uint64_t i = old; i < size; ++i) data[i] = init;
    t->data = data;
    t->size = static_cast<std::uint32_t>(size);
    return old;
}

extern "C" void rt_allocate_funcref_table(wasm_rt_funcref_table_t* t, std::uint32_t n, std::uint32_t max) {
    allocate_table<wasm_rt_funcref_table_t, wasm_rt_funcref_t>(t, n, max);
}
extern "C" std::uint32_t rt_grow_funcref_table(wasm_rt_funcref_table_t* t, std::uint32_t delta,
                                               wasm_rt_funcref_t init) {
    return grow_table(t, delta, init);
}
extern "C" void rt_free_funcref_table(wasm_rt_funcref_table_t* t) {
    std::free(t->data);
    t->data = nullptr;
    t->size = 0;
}
extern "C" void rt_allocate_externref_table(wasm_rt_externref_table_t* t, std::uint32_t n, std::uint32_t max) {
    allocate_table<wasm_rt_externref_table_t, wasm_rt_externref_t>(t, n, max);
}
extern "C" std::uint32_t rt_grow_externref_table(wasm_rt_externref_table_t* t, std::uint32_t delta,
                                                 wasm_rt_externref_t init) {
    return grow_table(t, delta, init);
}
extern "C" void rt_free_externref_table(wasm_rt_externref_table_t* t) {
    std::free(t->data);
    t->data = nullptr;
    t->size = 0;
}

std::atomic<ImportHandler> import_handler{nullptr};

extern "C" void rt_call_import(void* context, std::uint32_t index, std::uint64_t* args, std::uint64_t* results) {
    ImportHandler handler = import_handler.load();
    if (!handler || !handler(context, index, args, results)) raise_text("host function failed");
}

}  // namespace

// The table handed to every loaded object; its layout is the `struct kvr_rt_api` of the glue
// (wasm_native_translate.cpp).
struct RuntimeApi {
    std::uint32_t version;
    void (*trap)(std::uint32_t);
    void (*trap_oob)(std::uint64_t, std::uint64_t, std::uint64_t);
    void (*trap_data)(std::uint64_t, std::uint64_t, std::uint64_t);
    void (*trap_indirect)(std::uint32_t);
    std::uint32_t (*register_type)(std::uint32_t, std::uint32_t, const std::uint32_t*);
    void (*register_invoker)(std::uint32_t, void*);
    void (*allocate_memory)(wasm_rt_memory_t*, std::uint32_t, std::uint32_t);
    std::uint32_t (*grow_memory)(wasm_rt_memory_t*, std::uint32_t);
    void (*free_memory)(wasm_rt_memory_t*);
    void (*allocate_funcref_table)(wasm_rt_funcref_table_t*, std::uint32_t, std::uint32_t);
    std::uint32_t (*grow_funcref_table)(wasm_rt_funcref_table_t*, std::uint32_t, wasm_rt_funcref_t);
    void (*free_funcref_table)(wasm_rt_funcref_table_t*);
    void (*allocate_externref_table)(wasm_rt_externref_table_t*, std::uint32_t, std::uint32_t);
    std::uint32_t (*grow_externref_table)(wasm_rt_externref_table_t*, std::uint32_t, wasm_rt_externref_t);
    void (*free_externref_table)(wasm_rt_externref_table_t*);
    void (*call_import)(void*, std::uint32_t, std::uint64_t*, std::uint64_t*);
};

const RuntimeApi runtime_api = {1,
                                rt_trap,
                                rt_trap_oob,
                                rt_trap_data,
                                rt_trap_indirect,
                                rt_register_type,
                                rt_register_invoker,
                                rt_allocate_memory,
                                rt_grow_memory,
                                rt_free_memory,
                                rt_allocate_funcref_table,
                                rt_grow_funcref_table,
                                rt_free_funcref_table,
                                rt_allocate_externref_table,
                                rt_grow_externref_table,
                                rt_free_externref_table,
                                rt_call_import};

namespace {
// No automatic object with a destructor lives in this frame: longjmp comes back to it across translated C
// frames only.
[[gnu::noinline]] bool run_guarded(Invoker invoker, wasm_rt_function_ptr_t fn, void* instance, std::uint64_t* args,
                                   std::uint64_t* results) {
    std::jmp_buf buf;
    std::jmp_buf* const previous = trap_target;
    trap_target = &buf;
    if (setjmp(buf) != 0) {
        trap_target = previous;
        return false;
    }
    invoker(fn, instance, args, results);
    trap_target = previous;
    return true;
}

void instantiate_thunk(wasm_rt_function_ptr_t fn, void* instance, std::uint64_t* args, std::uint64_t*) {
    auto instantiate = reinterpret_cast<void (*)(void*, void*)>(fn);
    instantiate(instance, reinterpret_cast<void*>(args));
}
}  // namespace

bool guarded_call(Invoker invoker, wasm_rt_function_ptr_t fn, void* instance, std::uint64_t* args,
                  std::uint64_t* results, std::string& trap_message) {
    if (run_guarded(invoker, fn, instance, args, results)) return true;
    trap_message = trap_text;
    return false;
}

bool guarded_instantiate(const Object& object, void* instance, void* context, std::string& trap_message) {
    return guarded_call(instantiate_thunk, reinterpret_cast<wasm_rt_function_ptr_t>(object.instantiate), instance,
                        reinterpret_cast<std::uint64_t*>(context), nullptr, trap_message);
}

std::uint32_t register_type(const FuncType& type) {
    std::lock_guard lock(types_lock);
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] == type) return static_cast<std::uint32_t>(i + 1);
    }
    types.push_back(type);
    invokers.push_back(nullptr);
    return static_cast<std::uint32_t>(types.size());
}

const FuncType* type_of(std::uint32_t id) {
    std::lock_guard lock(types_lock);
    if (id == 0 || id > types.size()) return nullptr;
    return &types[id - 1];
}

Invoker invoker_of(std::uint32_t id) {
    std::lock_guard lock(types_lock);
    if (id == 0 || id > invokers.size()) return nullptr;
    return invokers[id - 1];
}

void set_import_handler(ImportHandler handler) { import_handler.store(handler); }
}  // namespace kvr::wasm_engine::native
