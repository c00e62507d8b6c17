// The compiled tier's driver: the system C compiler, the on-disk cache of compiled objects (verified by their
// digests), loading objects into the process, and the tier's entry points. The translation is in
// wasm_native_translate.cpp, the runtime the translated code calls in wasm_native_runtime.cpp.
#include "plugins/wasm_native_tier_internal.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "common/diagnostics.h"
#include "common/system_library.h"
#include "config/runtime_paths.h"
#include "plugins/system_crypto.h"
#include "plugins/wasm_native_parts_internal.h"

extern char** environ;

namespace kvr::wasm_engine::native {

namespace fs = std::filesystem;

namespace {

// Everything that changes the generated object besides the module bytes and the compiler. Bump the tag
// whenever the glue, the patches or the flags change.
constexpr const char* TRANSLATION_TAG =
    "kvr-native-tier 21; wabt c-writer 1.0.32; explicit bounds checks, once per run; float stores tested in groups";
const std::vector<std::string> COMPILE_FLAGS = {"-O2",
                                                "-fPIC",
                                                "-shared",
                                                "-std=gnu11",
                                                "-ffp-contract=off",
                                                "-fno-fast-math",
                                                "-fno-strict-aliasing",
                                                "-fvisibility=hidden",
                                                "-w",
                                                "-Werror=implicit-function-declaration",
                                                "-DNDEBUG",
                                                "-DWASM_RT_MEMCHECK_SIGNAL_HANDLER=0",
                                                "-DWASM_RT_USE_STACK_DEPTH_COUNT=0"};

// ----- hashing, files and processes -----

using system_crypto::sha256_hex;

std::optional<std::vector<std::uint8_t>> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool write_file(const fs::path& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    return static_cast<bool>(out);
}

// Runs argv (no shell) with stdin from /dev/null, stdout to `out_file` and stderr to `err_file` (either
// may be empty: /dev/null). Returns the exit status, -1 when it could not run.
int run_program(const std::vector<std::string>& argv, const fs::path& out_file, const fs::path& err_file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out = out_file.empty() ? "/dev/null" : out_file.string();
    const std::string err = err_file.empty() ? "/dev/null" : err_file.string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Compiler {
    std::string path;      // absolute path of the C compiler; empty when none
    std::string identity;  // its --version output
};

// The system C compiler, looked up once on PATH: "clang" first (its code for the translated modules runs the
// kits 5 to 40 % faster than GCC's at the same flags), then "cc", then "gcc".
const Compiler& compiler() {
    static const Compiler found = [] {
        Compiler c;
        const char* path_env = std::getenv("PATH");
        std::string paths = path_env ? path_env : "/usr/bin:/bin";
        for (const char* name : {"clang", "cc", "gcc"}) {
            std::size_t start = 0;
            while (start <= paths.size() && c.path.empty()) {
                std::size_t end = paths.find(':', start);
                if (end == std::string::npos) end = paths.size();
                const fs::path dir = paths.substr(start, end - start);
                start = end + 1;
                if (dir.empty() || !dir.is_absolute()) continue;
                const fs::path candidate = dir / name;
                if (::access(candidate.c_str(), X_OK) == 0) c.path = candidate.string();
            }
            if (!c.path.empty()) break;
        }
        if (c.path.empty()) return c;
        char tmpl[] = "/tmp/kvr-cc-version-XXXXXX";
        const int fd = ::mkstemp(tmpl);
        if (fd < 0) {
            c.path.clear();
            return c;
        }
        ::close(fd);
        if (run_program({c.path, "--version"}, tmpl, {}) == 0) {
            if (auto bytes = read_bytes(tmpl)) c.identity.assign(bytes->begin(), bytes->end());
        } else {
            c.path.clear();
        }
        ::unlink(tmpl);
        return c;
    }();
    return found;
}

std::string options_text() {
    std::string s = TRANSLATION_TAG;
    for (const auto& f : COMPILE_FLAGS) s += " " + f;
    s += " depth=" + std::to_string(MAX_CALL_DEPTH);
    return s;
}

std::mutex cache_dir_lock;
// Guarded by cache_dir_lock. A function-local static: set_cache_dir may run during static initialisation.
fs::path& cache_dir_override() {
    static fs::path dir;
    return dir;
}

std::atomic<std::uint64_t> stat_compilations{0}, stat_cache_loads{0}, stat_rejected{0};

// The loaded objects and the keys being built. A build holds its key, not the lock: finding, translating,
// compiling and loading run unlocked, so a lookup of any other key never waits for them, and a second caller
// for the same key waits for that key's build alone and then finds its object.
std::mutex objects_lock;
std::condition_variable objects_changed;          // notified when a build gives its key back
std::map<std::string, ObjectPtr> loaded_objects;  // guarded by objects_lock; by key, never unloaded
std::set<std::string> keys_building;              // guarded by objects_lock

std::mutex build_hook_lock;
std::function<void(const std::string&)> build_hook;  // guarded by build_hook_lock

// The object loaded under `key`, or the key held by this thread until publish() or the end of the claim.
class KeyClaim {
public:
    explicit KeyClaim(std::string key) : key_(std::move(key)) {
        std::unique_lock lock(objects_lock);
        objects_changed.wait(lock, [&] { return !keys_building.contains(key_); });
        if (const auto it = loaded_objects.find(key_); it != loaded_objects.end()) {
            found = it->second;
            return;
        }
        keys_building.insert(key_);
        held_ = true;
    }
    ~KeyClaim() { release(nullptr); }
    KeyClaim(const KeyClaim&) = delete;
    KeyClaim& operator=(const KeyClaim&) = delete;

    // Keeps `object` under the key and gives the key back.
    void publish(const ObjectPtr& object) { release(object); }

    ObjectPtr found;  // set when the key was already loaded (nothing is held then)

private:
    void release(const ObjectPtr& object) noexcept {
        if (!held_) return;
        held_ = false;
        {
            std::lock_guard lock(objects_lock);
            if (object) loaded_objects.emplace(key_, object);
            keys_building.erase(key_);
        }
        objects_changed.notify_all();
    }

    std::string key_;
    bool held_ = false;
};

template <typename T>
bool lookup(void* handle, const char* name, T& out) {
    out = reinterpret_cast<T>(::dlsym(handle, name));
    return out != nullptr;
}

// Loads a verified file. Nothing when it fails to load or is not the object for `key`.
ObjectPtr load_object(const fs::path& file, const std::string& key) {
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    const char* (*object_key)() = nullptr;
    void (*bind)(const RuntimeApi*) = nullptr;
    std::size_t (*instance_size)() = nullptr;
    std::uint32_t (*import_count)() = nullptr;
    std::uint32_t (*import_module_count)() = nullptr;
    auto object = std::make_shared<Object>();
    if (!lookup(handle, "kvr_object_key", object_key) || std::string(object_key()) != key ||
        !lookup(handle, "kvr_bind", bind) || !lookup(handle, "kvr_instance_size", instance_size) ||
        !lookup(handle, "kvr_import_count", import_count) ||
        !lookup(handle, "kvr_import_module_count", import_module_count) ||
        !lookup(handle, "kvr_instantiate", object->instantiate) || !lookup(handle, "kvr_free", object->free_instance) ||
        !lookup(handle, "kvr_export_ptr", object->export_ptr) ||
        !lookup(handle, "kvr_export_type", object->export_type) ||
        !lookup(handle, "kvr_import_type", object->import_type) ||
        !lookup(handle, "kvr_depth_ptr", object->depth_ptr)) {
        ::dlclose(handle);
        return nullptr;
    }
    bind(&runtime_api);
    object->key = key;
    object->file = file;
    object->instance_size = instance_size();
    object->import_count = import_count();
    object->import_module_count = import_module_count();
    return object;
}

// The cached or prebuilt object for `key` in `dir`, verified against its digest file. A corrupt entry in
// a writable cache is removed.
ObjectPtr find_in(const fs::path& dir, const std::string& key, bool writable) {
    const fs::path file = dir / (key + ".so");
    const fs::path digest_file = dir / (key + ".so.sha256");
    std::error_code ec;
    if (!fs::exists(file, ec) && !fs::exists(digest_file, ec)) return nullptr;
    auto bytes = read_bytes(file);
    auto digest = read_bytes(digest_file);
    ObjectPtr object;
    if (bytes && digest) {
        std::string expected(digest->begin(), digest->end());
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == ' ')) expected.pop_back();
        if (expected == sha256_hex(*bytes)) object = load_object(file, key);
    }
    if (!object) {
        ++stat_rejected;
        if (writable) {
            fs::remove(file, ec);
            fs::remove(digest_file, ec);
        }
    }
    return object;
}

// Translates and compiles into `dir` as "<key>.so" with its digest; returns the file or nothing.
std::optional<fs::path> compile_into(std::span<const std::uint8_t> wasm, const std::string& key, const fs::path& dir,
                                     std::string& why) {
    const Compiler& cc = compiler();
    auto translation = translate(wasm, key, why);
    if (!translation) return std::nullopt;
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string tmpl_text = (dir / ("build-" + key.substr(0, 16) + "-XXXXXX")).string();
    std::vector<char> tmpl(tmpl_text.begin(), tmpl_text.end());
    tmpl.push_back('\0');
    if (!::mkdtemp(tmpl.data())) {
        why = "cannot create a build folder in " + dir.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const fs::path work = tmpl.data();
    struct Cleanup {
        fs::path path;
        ~Cleanup() {
            // KVR_WASM_NATIVE_KEEP_BUILD=1 keeps the translation and the compiler's log for a developer.
            const char* keep = std::getenv("KVR_WASM_NATIVE_KEEP_BUILD");
            if (keep && std::string_view(keep) == "1") return;
            std::error_code e;
            fs::remove_all(path, e);
        }
    } cleanup{work};
    if (!write_file(work / "m.h", translation->header) || !write_file(work / "m.c", translation->c_source)) {
        why = "cannot write the C translation";
        return std::nullopt;
    }
    std::vector<std::string> argv = {cc.path};
    argv.insert(argv.end(), COMPILE_FLAGS.begin(), COMPILE_FLAGS.end());
    argv.insert(argv.end(), {"-I", work.string(), (work / "m.c").string(), "-o", (work / "m.so").string(), "-lm"});
    if (run_program(argv, {}, work / "cc.log") != 0) {
        why = "the C compiler failed (" + cc.path + ")";
        return std::nullopt;
    }
    auto bytes = read_bytes(work / "m.so");
    if (!bytes) {
        why = "the compiled object could not be read";
        return std::nullopt;
    }
    const fs::path file = dir / (key + ".so");
    const fs::path digest = dir / (key + ".so.sha256");
    // The object first, then its digest: a reader finds no digest, or a digest that matches.
    fs::rename(work / "m.so", file, ec);
    if (ec || !write_file(work / "digest", sha256_hex(*bytes) + "\n")) {
        why = "cannot store the compiled object in " + dir.string();
        return std::nullopt;
    }
    fs::rename(work / "digest", digest, ec);
    if (ec) {
        why = "cannot store the compiled object in " + dir.string();
        return std::nullopt;
    }
    ++stat_compilations;
    return file;
}

}  // namespace

Backend backend_from_environment() {
    static const Backend backend = []() -> Backend {
        const char* v = std::getenv("KVR_WASM_BACKEND");
        if (v && std::string_view(v) == "compiled") return Backend::Compiled;
        if (v && std::string_view(v) == "interpreter") return Backend::Interpreter;
        return Backend::Compiled;
    }();
    return backend;
}

fs::path cache_dir() {
    {
        std::lock_guard lock(cache_dir_lock);
        if (!cache_dir_override().empty()) return cache_dir_override();
    }
    return runtime_paths::user_data_dir() / "wasm-native-cache";
}

void set_cache_dir(const fs::path& dir) {
    std::lock_guard lock(cache_dir_lock);
    cache_dir_override() = dir;
}

BuildStats build_stats() { return BuildStats{stat_compilations.load(), stat_cache_loads.load(), stat_rejected.load()}; }

std::optional<std::string> cache_key(std::span<const std::uint8_t> wasm) {
    const Compiler& cc = compiler();
    if (cc.path.empty()) return std::nullopt;
    std::string head = options_text() + '\0' + cc.path + '\0' + cc.identity + '\0';
    return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()), wasm);
}

std::string compiler_description() {
    const Compiler& cc = compiler();
    std::string s = cc.path.empty() ? std::string("no C compiler") : cc.identity.substr(0, cc.identity.find('\n'));
    for (const auto& f : COMPILE_FLAGS) s += " " + f;
    return s;
}

std::string prebuilt_key(std::span<const std::uint8_t> wasm) {
    const std::string head = options_text() + '\0';
    return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()), wasm);
}

void forget_loaded_objects_for_testing() {
    std::lock_guard lock(objects_lock);
    loaded_objects.clear();
}

void set_build_hook_for_testing(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(build_hook_lock);
    build_hook = std::move(hook);
}

ObjectPtr load_or_build(std::span<const std::uint8_t> wasm, const BuildOptions& options, std::string& failure) {
    // Every key and cached object is checked by its SHA-256: without libcrypto the tier is not available.
    try {
        system_crypto::require();
    } catch (const system_library::SystemLibraryError& e) {
        failure = e.what();
        return nullptr;
    }
    // Objects built with the program are named without the compiler's identity: the user may have none.
    {
        const std::string shipped_key = prebuilt_key(wasm);
        KeyClaim shipped(shipped_key);
        if (shipped.found) return shipped.found;
        for (const auto& dir : options.prebuilt_dirs) {
            if (ObjectPtr object = find_in(dir, shipped_key, /*writable=*/false)) {
                ++stat_cache_loads;
                shipped.publish(object);
                return object;
            }
        }
    }
    const auto key = cache_key(wasm);
    if (!key) {
        failure = "no C compiler found";
        return nullptr;
    }
    // One build per key at a time in this process; other processes may race, and rename keeps that safe.
    KeyClaim claim(*key);
    if (claim.found) return claim.found;
    const fs::path dir = options.cache_dir.empty() ? cache_dir() : options.cache_dir;
    if (ObjectPtr object = find_in(dir, *key, /*writable=*/true)) {
        ++stat_cache_loads;
        claim.publish(object);
        return object;
    }
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(build_hook_lock);
        hook = build_hook;
    }
    if (hook) hook(*key);
    auto file = compile_into(wasm, *key, dir, failure);
    if (!file) return nullptr;
    ObjectPtr object = find_in(dir, *key, /*writable=*/true);
    if (!object) {
        failure = "the compiled object failed to load";
        return nullptr;
    }
    claim.publish(object);
    return object;
}

fs::path build_into(std::span<const std::uint8_t> wasm, const fs::path& out_dir) {
    if (compiler().path.empty()) throw UserError("no C compiler found for the compiled WebAssembly tier");
    std::string why;
    auto file = compile_into(wasm, prebuilt_key(wasm), out_dir, why);
    if (!file) throw UserError("cannot compile the module for the compiled WebAssembly tier: " + why);
    return *file;
}

}  // namespace kvr::wasm_engine::native
