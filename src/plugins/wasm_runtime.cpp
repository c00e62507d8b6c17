// The runtime's generic WebAssembly layer: the shared engine, the module cache with its WASI stub linkers,
// instantiation, plugin path resolution, C strings in module memory and the batching loop module.
#include "plugins/wasm_runtime.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <mutex>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "common/capped_read.h"
#include "common/text_forms.h"
#include "plugins/wasm_runtime_internal.h"

namespace kvr::plugin {

WasmAbort::WasmAbort(int exit_code)
    : PluginError("wasm module called exit(" + std::to_string(exit_code) + ")", plugin::PluginFailure::Crashed),
      exit_code_(exit_code) {}

}  // namespace kvr::plugin

namespace kvr::wasm_runtime {

using plugin::PluginError;
using plugin::PluginFailure;
using wasm_engine::FuncType;
using wasm_engine::Memory;
using wasm_engine::ModulePtr;
using wasm_engine::Val;
using wasm_engine::ValType;

namespace {

// Guards the creation of the engine and every change of the fuel flag.
std::mutex engine_lock;
std::unique_ptr<wasm_engine::Engine> shared_engine;  // guarded by engine_lock; never reset once made
// Engines replaced by use_backend_for_testing: kept, since callers may still hold references to them.
std::vector<std::unique_ptr<wasm_engine::Engine>> retired_engines;  // guarded by engine_lock
std::optional<wasm_engine::Backend> backend_override;               // guarded by engine_lock
std::atomic<bool> fuel_flag{false};                                 // written under engine_lock, read without it

// Guards the cache and the list of paths being compiled for it; never held across a compile. A path being
// compiled makes other calls for that path wait for it (one compilation per file at a time); every other
// lookup goes on.
std::mutex module_cache_lock;
std::condition_variable module_cache_changed;  // notified when a path's compile ends
// Insertion order matters for module_filename; a replaced entry keeps its place.
std::vector<std::pair<std::filesystem::path, LoadedModule>> module_cache;  // guarded by module_cache_lock
std::vector<std::filesystem::path> paths_compiling;                        // guarded by module_cache_lock

std::mutex load_hook_lock;
std::function<void(const std::filesystem::path&)> load_hook;  // guarded by load_hook_lock

std::string file_name_of(const std::filesystem::path& path) { return path.filename().string(); }

// The module file's bytes, held once (the engine reads them through a span).
std::string read_file(const std::filesystem::path& path) {
    std::string text;
    try {
        text = capped_read::read_file(path, capped_read::WASM_MODULE);
    } catch (const capped_read::NotAFileError& e) {
        throw UserError("could not read " + path.string() + ": " + e.reason());
    } catch (const std::filesystem::filesystem_error& e) {
        const int err = e.code().value();
        throw UserError("could not read " + path.string() + ": " + std::strerror(err ? err : ENOENT));
    } catch (const capped_read::FileTooLargeError& e) {
        throw PluginError(file_name_of(path) + ": " + e.what(), plugin::PluginFailure::TooLarge);
    }
    return text;
}

// What a module's sections declare, read from its section headers and its vectors' counts alone (none of it
// is held), before the engine reads any of it: each of these the engine holds at tens to hundreds of bytes,
// times the module's readings (validation, metering, guard, translation), however few bytes declare it.
struct ModuleExtent {
    std::uint64_t code_bytes = 0;  // the bytes of its code section(s)
    // Types' parameters and results, imports, functions, tables, memories, globals, exports, table elements
    // and data segments.
    std::uint64_t entries = 0;
    // Over every function, imported or defined: its type's parameters and results, and its declared locals.
    std::uint64_t local_slots = 0;
    std::uint64_t data_bytes = 0;  // the bytes of its data segments
};

// Adds `n` to a count of the module's extent, saturating far above every cap (a count is up to 64 bits).
void add(std::uint64_t& total, std::uint64_t n) {
    constexpr std::uint64_t ceiling = std::uint64_t{1} << 40;
    total = std::min(total + std::min(n, ceiling), ceiling);
}

// Reads a module's bytes forward; a read past the end leaves it failed (and reads nothing more).
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    std::size_t left() const { return ok_ ? bytes_.size() - at_ : 0; }
    std::uint8_t byte() {
        if (left() == 0) return fail();
        return bytes_[at_++];
    }
    // An unsigned LEB128 of at most 64 bits; a signed one is skipped by the same reading.
    std::uint64_t leb() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            if (!ok_) return 0;
            value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return value;
        }
        return fail();
    }
    void skip(std::uint64_t n) {
        if (n > left()) {
            fail();
            return;
        }
        at_ += static_cast<std::size_t>(n);
    }
    // A constant expression (a segment's offset, an element's value) up to its end.
    void skip_constant() {
        while (ok_) {
            switch (byte()) {
                case 0x0b: return;  // end
                case 0x41:
                case 0x42:
                case 0x23:
                case 0xd2: leb(); break;    // i32/i64.const, global.get, ref.func
                case 0x43: skip(4); break;  // f32.const
                case 0x44: skip(8); break;  // f64.const
                case 0xd0: byte(); break;   // ref.null
                case 0x6a:
                case 0x6b:
                case 0x6c:
                case 0x7c:
                case 0x7d:
                case 0x7e: break;  // extended constants
                default: fail(); return;
            }
        }
    }

private:
    std::uint8_t fail() {
        ok_ = false;
        return 0;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The elements of an element section's segments; from a segment that is not well formed on (the engine refuses
// it), every byte left in the section counts as one, the most it could hold, or its count when that is more.
std::uint64_t element_count(ByteReader section) {
    std::uint64_t elements = 0;
    for (std::uint64_t segments = section.leb(); segments > 0 && section.ok(); --segments) {
        const std::uint64_t room = section.left();  // each element takes a byte at least
        const std::uint64_t flags = section.leb();
        if (!(flags & 1)) {  // active: its table (when named) and its offset
            if (flags & 2) section.leb();
            section.skip_constant();
        }
        if (flags & 3) section.byte();  // its element kind or reference type
        const std::uint64_t count = section.leb();
        if (!section.ok() || count > section.left()) {
            add(elements, std::max(room, count));
            return elements;
        }
        for (std::uint64_t i = 0; i < count && section.ok(); ++i) {
            if (flags & 4) {
                section.skip_constant();
            } else {
                section.leb();
            }
        }
        if (!section.ok()) {
            add(elements, room);
            return elements;
        }
        add(elements, count);
    }
    return elements;
}

// The extent of `wasm`'s sections; the reading stops once entries pass MAX_DECLARED_ENTRIES (the module is
// refused) or where the headers are not well formed, and does not start without the module magic (the compile
// refuses such a file).
ModuleExtent module_extent(std::span<const std::uint8_t> wasm) {
    ModuleExtent extent;
    // Not a module (the engine refuses it as such): nothing to read.
    static constexpr std::uint8_t magic_and_version[] = {0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00};
    if (wasm.size() < 8 || !std::equal(wasm.begin(), wasm.begin() + 8, std::begin(magic_and_version))) return extent;
    std::vector<std::uint64_t> type_arity;  // parameters and results of each type
    ByteReader module(wasm);
    module.skip(8);
    while (module.left() > 0 && extent.entries <= MAX_DECLARED_ENTRIES) {
        const std::uint8_t id = module.byte();
        const std::uint64_t size = module.leb();
        if (!module.ok() || size > module.left()) break;
        ByteReader section(wasm.subspan(wasm.size() - module.left(), static_cast<std::size_t>(size)));
        module.skip(size);
        const auto arity_of = [&type_arity](std::uint64_t type) {
            return type < type_arity.size() ? type_arity[static_cast<std::size_t>(type)] : 0;
        };
        switch (id) {
            case 1: {  // types
                const std::uint64_t count = section.leb();
                add(extent.entries, count);
                for (std::uint64_t i = 0; i < count && section.ok() && extent.entries <= MAX_DECLARED_ENTRIES; ++i) {
                    if (section.byte() != 0x60) break;  // a form of type the engine does not read
                    const std::uint64_t params = section.leb();
                    section.skip(params);
                    const std::uint64_t results = section.leb();
                    section.skip(results);
                    add(extent.entries, params + results);
                    type_arity.push_back(params + results);
                }
                break;
            }
            case 2: {  // imports
                const std::uint64_t count = section.leb();
                add(extent.entries, count);
                for (std::uint64_t i = 0; i < count && section.ok() && extent.entries <= MAX_DECLARED_ENTRIES; ++i) {
                    section.skip(section.leb());  // module name
                    section.skip(section.leb());  // field name
                    switch (section.byte()) {
                        case 0: add(extent.local_slots, arity_of(section.leb())); break;  // function
                        case 1: section.byte(); [[fallthrough]];  // table: reference type, limits
                        case 2:                                   // memory: limits
                            if (section.byte() & 1) section.leb();
                            section.leb();
                            break;
                        case 3: section.skip(2); break;  // global
                        case 4:
                            section.byte();
                            section.leb();
                            break;  // tag
                        default: i = count; break;
                    }
                }
                break;
            }
            case 3: {  // functions
                const std::uint64_t count = section.leb();
                add(extent.entries, count);
                for (std::uint64_t i = 0; i < count && section.ok() && extent.entries <= MAX_DECLARED_ENTRIES; ++i)
                    add(extent.local_slots, arity_of(section.leb()));
                break;
            }
            case 4:
            case 5:
            case 6:
            case 7:
            case 13:  // tables, memories, globals, exports, tags
                add(extent.entries, section.leb());
                break;
            case 11: {  // data
                const std::uint64_t count = section.leb();
                add(extent.entries, count);
                for (std::uint64_t i = 0; i < count && section.ok() && extent.entries <= MAX_DECLARED_ENTRIES; ++i) {
                    const std::uint64_t room = section.left();  // the most a segment not well formed could hold
                    const std::uint64_t flags = section.leb();
                    if (flags == 2) section.leb();            // its memory
                    if (flags != 1) section.skip_constant();  // active: its offset
                    const std::uint64_t bytes = section.leb();
                    section.skip(bytes);
                    add(extent.data_bytes, section.ok() ? bytes : room);
                }
                break;
            }
            case 9: add(extent.entries, element_count(section)); break;
            case 10: {  // code
                add(extent.code_bytes, size);
                for (std::uint64_t bodies = section.leb(); bodies > 0 && section.ok(); --bodies) {
                    const std::uint64_t body_size = section.leb();
                    if (!section.ok() || body_size > section.left()) break;
                    ByteReader body(wasm.subspan(wasm.size() - module.left() - section.left(),
                                                 static_cast<std::size_t>(body_size)));
                    section.skip(body_size);
                    for (std::uint64_t groups = body.leb(); groups > 0 && body.ok(); --groups) {
                        add(extent.local_slots, body.leb());
                        body.byte();
                    }
                }
                break;
            }
            default: break;  // custom sections (not read), the start function, the data count
        }
    }
    return extent;
}

bool all_i32(const std::vector<ValType>& types) {
    return std::all_of(types.begin(), types.end(), [](ValType t) { return t == ValType::I32; });
}

}  // namespace

const wasm_engine::Engine& engine() {
    std::lock_guard lock(engine_lock);
    if (!shared_engine) {
        wasm_engine::EngineConfig config;
        config.fuel_metering = fuel_flag.load();
        if (backend_override) config.backend = *backend_override;
        shared_engine = std::make_unique<wasm_engine::Engine>(config);
    }
    return *shared_engine;
}

void enable_fuel_metering() {
    std::lock_guard lock(engine_lock);
    if (shared_engine && !fuel_flag.load()) {
        throw PluginError(
            "enable_fuel_metering() must be called before any wasm module is compiled (before `import processors`)");
    }
    fuel_flag.store(true);
}

bool fuel_metering_enabled() { return fuel_flag.load(); }

void use_backend_for_testing(wasm_engine::Backend backend) {
    std::lock_guard lock(engine_lock);
    backend_override = backend;
    if (shared_engine) {
        wasm_engine::EngineConfig config = shared_engine->config();
        config.backend = backend;
        retired_engines.push_back(std::move(shared_engine));
        shared_engine = std::make_unique<wasm_engine::Engine>(config);
    }
}

LoadedModule load_module(const std::filesystem::path& path, bool force_reload) {
    const auto entry_of = [&] {
        return std::find_if(module_cache.begin(), module_cache.end(),
                            [&](const auto& entry) { return entry.first == path; });
    };
    {
        std::unique_lock lock(module_cache_lock);
        module_cache_changed.wait(lock, [&] {
            return std::find(paths_compiling.begin(), paths_compiling.end(), path) == paths_compiling.end();
        });
        if (const auto found = entry_of(); !force_reload && found != module_cache.end()) return found->second;
        paths_compiling.push_back(path);
    }
    // The path is this call's until it returns or throws; the compile runs unlocked.
    class Compiling {
    public:
        explicit Compiling(const std::filesystem::path& path) : path_(path) {}
        ~Compiling() {
            {
                std::lock_guard lock(module_cache_lock);
                paths_compiling.erase(std::find(paths_compiling.begin(), paths_compiling.end(), path_));
            }
            module_cache_changed.notify_all();
        }
        Compiling(const Compiling&) = delete;
        Compiling& operator=(const Compiling&) = delete;

    private:
        const std::filesystem::path& path_;
    } compiling(path);

    std::function<void(const std::filesystem::path&)> hook;
    {
        std::lock_guard lock(load_hook_lock);
        hook = load_hook;
    }
    if (hook) hook(path);
    const std::string name = file_name_of(path);
    const std::string file = read_file(path);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    // Reading a module's code takes the engine a few hundred bytes per instruction, each entry its sections declare
    // or local its functions hold tens to hundreds, and its data several copies: a module is read only when it fits
    // every cap.
    const ModuleExtent extent = module_extent(bytes);
    if (extent.code_bytes > MAX_CODE_BYTES)
        throw PluginError(name + ": its code takes " + std::to_string(extent.code_bytes) + " bytes, more than the " +
                              std::to_string(MAX_CODE_BYTES >> 20) + " MiB a plugin module's code may take",
                          PluginFailure::TooLarge);
    if (extent.entries > MAX_DECLARED_ENTRIES)
        throw PluginError(name + ": its sections declare more than the " + std::to_string(MAX_DECLARED_ENTRIES) +
                              " entries a plugin module may declare",
                          PluginFailure::TooLarge);
    if (extent.data_bytes > MAX_DATA_BYTES)
        throw PluginError(name + ": its data takes " + std::to_string(extent.data_bytes) + " bytes, more than the " +
                              std::to_string(MAX_DATA_BYTES >> 20) + " MiB a plugin module's data may take",
                          PluginFailure::TooLarge);
    if (extent.local_slots > MAX_LOCAL_SLOTS)
        throw PluginError(name + ": its functions hold " + std::to_string(extent.local_slots) +
                              " parameters, results and locals, more than the " + std::to_string(MAX_LOCAL_SLOTS) +
                              " a plugin module's functions may hold",
                          PluginFailure::TooLarge);
    ModulePtr module;
    // Objects of the compiled tier built with the program (the shipped module's) sit beside the module.
    wasm_engine::CompileOptions options;
    options.prebuilt_dirs.push_back(path.parent_path() / NATIVE_TIER_FOLDER);
    try {
        module = engine().compile(bytes, options);
    } catch (const wasm_engine::CompileError& e) {
        std::throw_with_nested(PluginError(name + ": not a valid wasm module: " + e.what(), PluginFailure::NotAModule));
    }
    LoadedModule loaded{module, make_linker(module, name)};
    std::lock_guard lock(module_cache_lock);
    if (const auto found = entry_of(); found != module_cache.end()) {
        found->second = loaded;
    } else {
        module_cache.emplace_back(path, loaded);
    }
    return loaded;
}

void set_load_hook_for_testing(std::function<void(const std::filesystem::path&)> hook) {
    std::lock_guard lock(load_hook_lock);
    load_hook = std::move(hook);
}

std::shared_ptr<const wasm_engine::Linker> make_linker(const ModulePtr& module, const std::string& label) {
    auto linker = std::make_shared<wasm_engine::Linker>();
    for (const auto& import : module->imports()) {
        if (import.module != WASI_MODULE) {
            throw PluginError(
                label + ": imports " + import.module + "." + import.name +
                    ", which this loader does not provide (only wasi_snapshot_preview1 stubs are supported)",
                plugin::PluginFailure::ForeignImports);
        }
        if (!import.func_type) {
            // Only functions can be stubbed; a WASI memory, table or global import has no inert form.
            throw PluginError(label + ": WASI import " + import.name + " is a " + wasm_engine::kind_name(import.kind) +
                                  ", not a function -- no safe stub",
                              plugin::PluginFailure::ForeignImports);
        }
        const FuncType& type = *import.func_type;
        if (import.name == "fd_write") {
            linker->define_host(
                import.module, import.name, type,
                [type](const wasm_engine::Caller& caller, std::span<const Val> args, std::span<Val> results) {
                    if (args.size() != 4 || !all_i32(type.params) || results.size() != 1 || !all_i32(type.results)) {
                        throw wasm_engine::EngineError("WASI fd_write called with the signature " + type.to_string() +
                                                       "; expected (i32, i32, i32, i32) -> (i32)");
                    }
                    std::optional<Memory> mem = caller.memory("memory");
                    const std::int32_t fd = args[0].as_i32();
                    if (!mem && (fd == 1 || fd == 2)) {
                        throw wasm_engine::EngineError("WASI fd_write: the calling module exports no memory");
                    }
                    results[0] = Val::i32(mem ? fd_write(*mem, fd, args[1].as_u32(), args[2].as_u32(), args[3].as_u32())
                                              : WASI_ERRNO_BADF);
                });
        } else if (import.name == "proc_exit") {
            linker->define_host(import.module, import.name, type,
                                [type](const wasm_engine::Caller&, std::span<const Val> args, std::span<Val>) {
                                    if (args.size() != 1 || type.params[0] != ValType::I32) {
                                        throw wasm_engine::EngineError("WASI proc_exit called with the signature " +
                                                                       type.to_string() + "; expected (i32) -> ()");
                                    }
                                    throw plugin::WasmAbort(args[0].as_i32());
                                });
        } else if (type.results.empty()) {
            linker->define_host(import.module, import.name, type,
                                [](const wasm_engine::Caller&, std::span<const Val>, std::span<Val>) {});
        } else if (type.results.size() == 1) {
            const ValType result_type = type.results[0];
            linker->define_host(
                import.module, import.name, type,
                [result_type](const wasm_engine::Caller&, std::span<const Val>, std::span<Val> results) {
                    switch (result_type) {
                        case ValType::I32: results[0] = Val::i32(WASI_ERRNO_BADF); break;
                        case ValType::I64: results[0] = Val::i64(WASI_ERRNO_BADF); break;
                        case ValType::F32: results[0] = Val::f32(WASI_ERRNO_BADF); break;
                        case ValType::F64: results[0] = Val::f64(WASI_ERRNO_BADF); break;
                        default: throw wasm_engine::EngineError("a WASI stub cannot return a reference");
                    }
                });
        } else {
            throw PluginError(label + ": WASI import " + import.name + " has an unsupported signature (" +
                                  std::to_string(type.results.size()) + " results) -- no safe stub",
                              plugin::PluginFailure::ForeignImports);
        }
    }
    return linker;
}

Instantiated instantiate(const ModulePtr& module, const wasm_engine::Linker& linker) {
    wasm_engine::Store store(engine());
    if (fuel_metering_enabled() && store.fuel_enabled()) store.set_fuel(FUEL_TANK);
    std::optional<wasm_engine::Instance> instance;
    try {
        instance = store.instantiate(module, linker);
    } catch (const wasm_engine::Trap& trap) {
        std::throw_with_nested(PluginError(module_filename(module) + ": trapped during instantiation: " + trap.what(),
                                           plugin::PluginFailure::Crashed));
    }
    if (instance->export_kind("_initialize")) instance->func("_initialize").call({});
    return Instantiated{std::move(store), *instance};
}

std::string module_filename(const ModulePtr& module) {
    std::lock_guard lock(module_cache_lock);
    for (const auto& [path, loaded] : module_cache) {
        if (loaded.module == module) return file_name_of(path);
    }
    return "wasm module";
}

std::filesystem::path resolve_plugin_path(const std::filesystem::path& wasm) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = fs::absolute(wasm, ec);
    if (ec) path = wasm;
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) path = resolved;

    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> matches;
        for (const auto& entry : fs::directory_iterator(path, ec)) {
            const std::string name = entry.path().filename().string();
#ifdef _WIN32
            const std::string tail = name.size() >= PLUGIN_EXT.size()
                                         ? text_forms::ascii_lower(name.substr(name.size() - PLUGIN_EXT.size()))
                                         : name;
#else
            const std::string tail =
                name.size() >= PLUGIN_EXT.size() ? name.substr(name.size() - PLUGIN_EXT.size()) : name;
#endif
            if (tail == PLUGIN_EXT) matches.push_back(entry.path());
        }
        std::sort(matches.begin(), matches.end());
        if (matches.size() != 1) {
            throw PluginError(path.string() + " must contain exactly one .kvp2 plugin; found " +
                              std::to_string(matches.size()));
        }
        return matches.front();
    }
    if (fs::is_regular_file(path, ec)) {
        if (text_forms::ascii_lower(path.extension().string()) != PLUGIN_EXT) {
            throw PluginError("not a .kvp2 plugin: " + path.filename().string(), plugin::PluginFailure::NotAModule);
        }
        return path;
    }
    throw PluginError("no such file or directory: " + path.string(), plugin::PluginFailure::Unreadable);
}

std::string read_cstr(const Memory& mem, std::uint32_t ptr) {
    if (ptr == 0) return std::string();
    const std::uint64_t limit = mem.size();
    std::uint64_t window = 256;
    while (true) {
        const std::uint64_t end = std::min<std::uint64_t>(ptr + window, limit);
        std::vector<std::uint8_t> bytes;
        if (end > ptr) bytes = mem.read_bytes(ptr, end - ptr);
        auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
        if (nul != bytes.end()) {
            return text_forms::utf8_replace_invalid(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                     static_cast<std::size_t>(nul - bytes.begin())));
        }
        if (end >= limit || window >= 1048576) {
            throw PluginError("unterminated string at wasm offset " + std::to_string(ptr),
                              plugin::PluginFailure::BadDescription);
        }
        window *= 4;
    }
}

std::int32_t fd_write(const Memory& mem, std::int32_t fd, std::uint32_t iovs_ptr, std::uint32_t iovs_len,
                      std::uint32_t nwritten_ptr) {
    if (fd != 1 && fd != 2) return WASI_ERRNO_BADF;
    // Every iovec and buffer is checked before anything is written, so a bad entry writes nothing; the
    // pieces then go out one by one, reading the iovecs again (the same bytes as joined, without a host
    // copy of their total: the memory cannot change in between, the store being busy with this call).
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < iovs_len; ++i) {
        const std::uint64_t entry = static_cast<std::uint64_t>(iovs_ptr) + 8ULL * i;
        const std::uint32_t buf = mem.read_u32(entry);
        const std::uint32_t len = mem.read_u32(entry + 4);
        if (!mem.in_bounds(buf, len)) mem.read_bytes(buf, len);  // throws the out-of-bounds error
        total += len;
        if (total > 0xFFFFFFFFULL) {
            throw wasm_engine::EngineError("WASI fd_write: the buffers add up to more than 4 GiB");
        }
    }
    if (iovs_len > 0) {
        for (std::uint32_t i = 0; i < iovs_len; ++i) {
            const std::uint64_t entry = static_cast<std::uint64_t>(iovs_ptr) + 8ULL * i;
            const std::uint32_t len = mem.read_u32(entry + 4);
            if (len == 0) continue;
            const std::vector<std::uint8_t> bytes = mem.read_bytes(mem.read_u32(entry), len);
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        }
        std::fflush(stderr);
    }
    mem.write_u32(nwritten_ptr, static_cast<std::uint32_t>(total));
    return 0;
}

std::string loop_wat(bool multi) {
    const std::string pb_params = multi ? "i32 i32 i32" : "i32 i32";
    const std::string inst_arg = multi ? "(local.get $inst) " : "";
    return "(module\n"
           "  (import \"abi\" \"process_block\" (func $process_block (param " +
           pb_params +
           ")))\n"
           "  (func (export \"run_multi\")\n"
           "    (param $inst i32) (param $in i32) (param $out i32) (param $n i32)\n"
           "    (param $in_stride i32) (param $out_stride i32)\n"
           "    (block $done\n"
           "      (loop $next\n"
           "        (br_if $done (i32.eqz (local.get $n)))\n"
           "        (call $process_block " +
           inst_arg +
           "(local.get $in) (local.get $out))\n"
           "        (local.set $in (i32.add (local.get $in) (local.get $in_stride)))\n"
           "        (local.set $out (i32.add (local.get $out) (local.get $out_stride)))\n"
           "        (local.set $n (i32.sub (local.get $n) (i32.const 1)))\n"
           "        (br $next)))))\n";
}

ModulePtr loop_module(bool multi) {
    static std::mutex loop_modules_lock;
    static std::map<bool, ModulePtr> loop_modules;  // guarded by loop_modules_lock
    std::lock_guard lock(loop_modules_lock);
    auto found = loop_modules.find(multi);
    if (found != loop_modules.end()) return found->second;
    ModulePtr module = engine().compile_wat(loop_wat(multi));
    loop_modules.emplace(multi, module);
    return module;
}

}  // namespace kvr::wasm_runtime
