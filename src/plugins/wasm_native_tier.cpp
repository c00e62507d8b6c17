// The compiled tier's driver: the system C compiler, the on-disk cache of compiled objects (verified by their
// digests), loading objects into the process, and the tier's entry points. The translation is in
// wasm_native_translate.cpp, the runtime the translated code calls in wasm_native_runtime.cpp.
#include "plugins/wasm_native_tier_internal.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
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

#include "common/child_process.h"
#include "common/diagnostics.h"
#include "common/signal_cleanup.h"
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

// What a build for a module read under a budget may take: the address space of the compiler (and of what it
// starts), and the size of the module translated at all (the translation runs in this process, in memory that
// grows with the module's code, and the compiler's time grows faster still). A larger module runs in the
// interpreter, which is bounded by the budget itself.
constexpr std::uint64_t UNTRUSTED_COMPILER_BYTES = std::uint64_t{1} << 30;
// 320 KiB: a module of that size made of one straight run of additions (the hardest shape for the compiler) takes the
// program and the compiler together about 270 MB at their peak (bench/plugin_budget_bench).
constexpr std::size_t UNTRUSTED_TRANSLATION_BYTES = std::size_t{320} << 10;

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

// What bounds one build of an untrusted module: the compiler is killed at the deadline or once the cancel flag is
// set, and runs under an address-space limit. A build of the program's own module (build_into) runs unbounded.
struct RunBounds {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const std::atomic<bool>* cancel = nullptr;
    std::uint64_t address_space_bytes = 0;
};

// Runs argv (no shell) with stdin from /dev/null, stdout to `out_file` and stderr to `err_file` (either may be
// empty: /dev/null) and `tmp_dir` (when given) as its TMPDIR, as a child that ends with this work
// (child_process.h). How it ended; Exited with -1 when it could not run.
child_process::Ended run_program(const std::vector<std::string>& argv, const fs::path& out_file,
                                 const fs::path& err_file, const RunBounds& bounds = {}, const fs::path& tmp_dir = {}) {
    try {
        const std::vector<std::string> environment = tmp_dir.empty()
                                                         ? child_process::current_environment()
                                                         : child_process::environment_with("TMPDIR", tmp_dir.string());
        child_process::Child child = child_process::Child::spawn(argv, environment, out_file, err_file,
                                                                 {.address_space_bytes = bounds.address_space_bytes});
        return child.wait({.deadline = bounds.deadline, .cancel = bounds.cancel});
    } catch (const std::system_error&) {
        return {child_process::End::Exited, -1};
    }
}

bool succeeded(const child_process::Ended& ended) { return ended.end == child_process::End::Exited && ended.code == 0; }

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
        // In the temporary folder the user names (TMPDIR), else the system's.
        std::error_code ec;
        const fs::path tmp_dir = fs::temp_directory_path(ec);
        std::string tmpl_text = ((ec ? fs::path("/tmp") : tmp_dir) / "kvr-cc-version-XXXXXX").string();
        std::vector<char> tmpl(tmpl_text.begin(), tmpl_text.end());
        tmpl.push_back('\0');
        const int fd = ::mkstemp(tmpl.data());
        if (fd < 0) {
            c.path.clear();
            return c;
        }
        ::close(fd);
        const signal_cleanup::RemoveOnSignal interrupted(tmpl.data());
        if (succeeded(run_program({c.path, "--version"}, tmpl.data(), {},
                                  {.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10)}))) {
            if (auto bytes = read_bytes(tmpl.data())) c.identity.assign(bytes->begin(), bytes->end());
        } else {
            c.path.clear();
        }
        ::unlink(tmpl.data());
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

std::mutex listener_lock;
std::function<void(bool)> g_listener;  // guarded by listener_lock

std::function<void(bool)> unbudgeted_listener() {
    std::lock_guard lock(listener_lock);
    return g_listener;
}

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

enum class BuildEnd { Built, Failed, TimedOut, Cancelled };

// A build folder holds a lock file that its build keeps locked while it runs: the lock goes with the build's
// process however it ends (a SIGKILL too), so a folder whose lock can be taken was left by a build that never
// cleaned up. A folder without one (a build about to lock it) is left to its build unless it is old.
constexpr const char* BUILD_FOLDER_PREFIX = "build-";
constexpr const char* BUILD_LOCK_FILE = "lock";
constexpr auto UNLOCKED_BUILD_FOLDER_AGE = std::chrono::minutes(10);

// The folders of builds in `dir` that ended without removing them, removed (once per folder and process).
void remove_abandoned_builds(const fs::path& dir) {
    static std::mutex lock;
    static std::set<fs::path> swept;  // guarded by lock
    {
        std::lock_guard guard(lock);
        if (!swept.insert(dir).second) return;
    }
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path folder = it->path();
        std::error_code entry_ec;
        if (!folder.filename().string().starts_with(BUILD_FOLDER_PREFIX) || !it->is_directory(entry_ec) ||
            it->is_symlink(entry_ec))
            continue;
        const int fd = ::open((folder / BUILD_LOCK_FILE).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        bool abandoned = false;
        if (fd >= 0) {
            abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        } else {
            const auto written = fs::last_write_time(folder, entry_ec);
            abandoned = !entry_ec && fs::file_time_type::clock::now() - written > UNLOCKED_BUILD_FOLDER_AGE;
        }
        if (abandoned) fs::remove_all(folder, entry_ec);
        if (fd >= 0) ::close(fd);
    }
}

// Translates and compiles into `dir` as "<key>.so" with its digest; returns the file or nothing, with how it
// ended in `end` and the reason in `why`. The build folder (the translation, the compiler's log and its own
// temporary files: its TMPDIR) goes when the build ends, and when a signal ends the program during it.
std::optional<fs::path> compile_into(std::span<const std::uint8_t> wasm, const std::string& key, const fs::path& dir,
                                     std::string& why, const RunBounds& bounds, BuildEnd& end) {
    end = BuildEnd::Failed;
    const Compiler& cc = compiler();
    // The translation ends at the cancel flag and at the deadline, as the compiler does.
    std::optional<Translation> translation;
    try {
        const TranslationLimits limits(bounds.cancel, bounds.deadline);
        translation = translate(wasm, key, why);
    } catch (const TranslationStopped& stopped) {
        end = stopped.cancelled ? BuildEnd::Cancelled : BuildEnd::TimedOut;
        why = stopped.cancelled ? "the build was cancelled"
                                : "the C translation ran past the time the file's budget left for it";
        return std::nullopt;
    }
    if (!translation) return std::nullopt;
    std::error_code ec;
    fs::create_directories(dir, ec);
    remove_abandoned_builds(dir);
    std::string tmpl_text = (dir / (BUILD_FOLDER_PREFIX + key.substr(0, 16) + "-XXXXXX")).string();
    std::vector<char> tmpl(tmpl_text.begin(), tmpl_text.end());
    tmpl.push_back('\0');
    if (!::mkdtemp(tmpl.data())) {
        why = "cannot create a build folder in " + dir.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const fs::path work = tmpl.data();
    const signal_cleanup::RemoveTreeOnSignal interrupted(work);
    struct Cleanup {
        fs::path path;
        int lock_fd = -1;
        ~Cleanup() {
            // KVR_WASM_NATIVE_KEEP_BUILD=1 keeps the translation and the compiler's log for a developer.
            const char* keep = std::getenv("KVR_WASM_NATIVE_KEEP_BUILD");
            if (!keep || std::string_view(keep) != "1") {
                std::error_code e;
                fs::remove_all(path, e);
            }
            if (lock_fd >= 0) ::close(lock_fd);
        }
    } cleanup{work};
    cleanup.lock_fd = ::open((work / BUILD_LOCK_FILE).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (cleanup.lock_fd < 0 || ::flock(cleanup.lock_fd, LOCK_EX | LOCK_NB) != 0) {
        why = "cannot lock the build folder " + work.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!write_file(work / "m.h", translation->header) || !write_file(work / "m.c", translation->c_source)) {
        why = "cannot write the C translation";
        return std::nullopt;
    }
    translation.reset();  // the C text is on disk: its memory is not held while the compiler runs
    // Compiled, then linked: a driver that compiles alone runs Clang's compiler proper in its own process (not in a
    // child of its own), so that the parent-death signal reaches it; the link that follows is short.
    std::vector<std::string> argv = {cc.path};
    argv.insert(argv.end(), COMPILE_FLAGS.begin(), COMPILE_FLAGS.end());
    if (cc.identity.find("clang") != std::string::npos) argv.emplace_back("-fintegrated-cc1");
    argv.insert(argv.end(), {"-I", work.string(), "-c", (work / "m.c").string(), "-o", (work / "m.o").string()});
    child_process::Ended ran = run_program(argv, {}, work / "cc.log", bounds, work);
    if (succeeded(ran))
        ran = run_program({cc.path, "-shared", "-fPIC", (work / "m.o").string(), "-o", (work / "m.so").string(), "-lm"},
                          {}, work / "ld.log", bounds, work);
    if (ran.end == child_process::End::Cancelled) {
        end = BuildEnd::Cancelled;
        why = "the build was cancelled";
        return std::nullopt;
    }
    if (ran.end == child_process::End::TimedOut) {
        end = BuildEnd::TimedOut;
        why = "the C compiler ran past the time the file's budget left for it";
        return std::nullopt;
    }
    if (!succeeded(ran)) {
        why = "the C compiler failed (" + cc.path + ")";
        if (bounds.address_space_bytes != 0)
            why += ", within its memory limit of " + std::to_string(bounds.address_space_bytes >> 20) + " MiB";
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
    end = BuildEnd::Built;
    return file;
}

// The bounds of a build made while a module is read under a budget (CallBound on this thread): the compiler gets
// half of the time the budget has left (the interpreter reads the module with the rest when it does not finish)
// and UNTRUSTED_COMPILER_BYTES of address space; the thread's cancel flag ends it. Without a budget, only the
// cancel flag.
RunBounds bounds_of_this_thread() {
    RunBounds bounds;
    bounds.cancel = CallBound::cancel_flag();
    if (const auto deadline = CallBound::deadline()) {
        const auto now = std::chrono::steady_clock::now();
        bounds.deadline = *deadline > now ? now + (*deadline - now) / 2 : now;
        bounds.address_space_bytes = UNTRUSTED_COMPILER_BYTES;
    }
    return bounds;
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

}  // namespace kvr::wasm_engine::native

namespace kvr::wasm_engine {

void set_unbudgeted_build_listener(std::function<void(bool building)> listener) {
    std::lock_guard lock(native::listener_lock);
    native::g_listener = std::move(listener);
}

}  // namespace kvr::wasm_engine

namespace kvr::wasm_engine::native {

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
    // Under a budget a module past the size the tier translates goes to the interpreter before anything else is
    // done for it (the compiler's probe, the cache), so that the interpreter's reading is its whole cost.
    if (CallBound::deadline() && wasm.size() > UNTRUSTED_TRANSLATION_BYTES) {
        failure = "the module (" + std::to_string(wasm.size()) + " bytes) is larger than the " +
                  std::to_string(UNTRUSTED_TRANSLATION_BYTES >> 10) + " KiB the tier translates within a file's budget";
        return nullptr;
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
    const RunBounds bounds = bounds_of_this_thread();
    if (bounds.deadline && std::chrono::steady_clock::now() >= *bounds.deadline) {
        failure = "the file's budget has no time left to translate it";
        return nullptr;
    }
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(build_hook_lock);
        hook = build_hook;
    }
    if (hook) hook(*key);
    // A build outside any budget is told to the listener (the window's status line) while it runs.
    struct Told {
        std::function<void(bool)> listener;
        ~Told() {
            if (listener) listener(false);
        }
    } told{bounds.deadline ? nullptr : unbudgeted_listener()};
    if (told.listener) told.listener(true);
    BuildEnd end = BuildEnd::Failed;
    auto file = compile_into(wasm, *key, dir, failure, bounds, end);
    if (end == BuildEnd::Cancelled) throw BoundExceeded(BoundExceeded::Reason::Cancelled, "was cancelled");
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
    BuildEnd end = BuildEnd::Failed;
    auto file = compile_into(wasm, prebuilt_key(wasm), out_dir, why, {}, end);
    if (!file) throw UserError("cannot compile the module for the compiled WebAssembly tier: " + why);
    return *file;
}

}  // namespace kvr::wasm_engine::native
