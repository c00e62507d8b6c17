#include "shell/winsparkle.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <iostream>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "config/platform_internal.h"
#include "config/runtime_paths.h"
#include "shell/winsparkle_internal.h"

namespace kvr::winsparkle {

namespace {

using CanShutdownCallback = int (*)();
using ShutdownRequestCallback = void (*)();

// The nine entry points, bound once when the library loads.
struct Library {
    void (*init)() = nullptr;
    void (*cleanup)() = nullptr;
    void (*set_appcast_url)(const char*) = nullptr;
    void (*set_lang)(const char*) = nullptr;
    int (*set_eddsa_public_key)(const char*) = nullptr;
    void (*set_automatic_check_for_updates)(int) = nullptr;
    void (*set_can_shutdown_callback)(CanShutdownCallback) = nullptr;
    void (*set_shutdown_request_callback)(ShutdownRequestCallback) = nullptr;
    void (*check_update_with_ui)() = nullptr;
};

// The callables the two C callbacks reach. Published whole on each apply and read by the library's thread:
// an atomic shared pointer, so a reader always holds a complete, live snapshot.
struct Callables {
    std::function<bool()> can_shutdown;
    std::function<void()> shutdown_request;
};

// Module state, GUI thread only except `callables`.
struct State {
    std::optional<Library> lib;
    std::optional<ConfigureArgs> config;
    bool initialized = false;
    std::atomic<std::shared_ptr<const Callables>> callables;
};

State& state() {
    static State s;
    return s;
}

// Neither callback lets a failure of the program's callable into the library's thread.
extern "C" int can_shutdown_callback() {
    try {
        const auto callables = state().callables.load();
        return callables && callables->can_shutdown && callables->can_shutdown() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" void shutdown_request_callback() {
    try {
        const auto callables = state().callables.load();
        if (callables && callables->shutdown_request) callables->shutdown_request();
    } catch (...) {}
}

#ifdef _WIN32
using Handle = HMODULE;
Handle open_library(const std::filesystem::path& file) { return LoadLibraryW(file.c_str()); }
void* symbol(Handle handle, const char* name) { return reinterpret_cast<void*>(GetProcAddress(handle, name)); }
std::string load_error() { return "error " + std::to_string(GetLastError()); }
#else
using Handle = void*;
Handle open_library(const std::filesystem::path& file) { return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* symbol(Handle handle, const char* name) { return dlsym(handle, name); }
std::string load_error() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}
#endif

template <typename Fn>
void bind(Handle handle, Fn& slot, const char* name) {
    void* address = symbol(handle, name);
    if (!address) throw UpdateLibraryError(std::string(DLL_NAME) + " has no entry point " + name);
    slot = reinterpret_cast<Fn>(address);
}

// `_load_dll` and the binding: only the first existing candidate is tried, by its absolute path.
Library load_library() {
    const auto file = chosen_dll_path_(_candidate_dll_paths());
    if (!file) throw UpdateLibraryError(std::string(DLL_NAME) + " not found beside the program");
    const Handle handle = open_library(*file);
    if (!handle) throw UpdateLibraryError("cannot load " + file->string() + ": " + load_error());
    Library lib;
    bind(handle, lib.init, "win_sparkle_init");
    bind(handle, lib.cleanup, "win_sparkle_cleanup");
    bind(handle, lib.set_appcast_url, "win_sparkle_set_appcast_url");
    bind(handle, lib.set_lang, "win_sparkle_set_lang");
    bind(handle, lib.set_eddsa_public_key, "win_sparkle_set_eddsa_public_key");
    bind(handle, lib.set_automatic_check_for_updates, "win_sparkle_set_automatic_check_for_updates");
    bind(handle, lib.set_can_shutdown_callback, "win_sparkle_set_can_shutdown_callback");
    bind(handle, lib.set_shutdown_request_callback, "win_sparkle_set_shutdown_request_callback");
    bind(handle, lib.check_update_with_ui, "win_sparkle_check_update_with_ui");
    return lib;
}

const Library& ensure_lib() {
    State& s = state();
    if (!s.lib) s.lib = load_library();
    return *s.lib;
}

const char* ascii(const std::string& text, const char* what) {
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7f; }))
        throw UpdateLibraryError(std::string("the update ") + what + " is not ASCII text");
    return text.c_str();
}

void apply_config() {
    State& s = state();
    assert(s.config && "_apply_config() called before configure()");
    const Library& lib = ensure_lib();
    const ConfigureArgs& config = *s.config;
    lib.set_automatic_check_for_updates(0);
    lib.set_appcast_url(ascii(config.appcast_url, "feed URL"));
    if (!config.lang.empty()) lib.set_lang(ascii(config.lang, "language"));
    if (lib.set_eddsa_public_key(ascii(config.eddsa_public_key_b64, "public key")) == 0)
        std::cerr << KEY_REFUSED_WARNING_ << "\n" << std::flush;
    s.callables.store(std::make_shared<const Callables>(Callables{config.can_shutdown, config.shutdown_request}));
    lib.set_can_shutdown_callback(&can_shutdown_callback);
    lib.set_shutdown_request_callback(&shutdown_request_callback);
}

}  // namespace

std::vector<std::filesystem::path> candidate_dll_paths_for_(const std::optional<std::filesystem::path>& bundle,
                                                            const char* source_root) {
    std::vector<std::filesystem::path> out;
    if (bundle) out.push_back(*bundle / DLL_NAME);
    if (!source_root) return out;
    std::error_code ec;
    const auto vendor = std::filesystem::weakly_canonical(std::filesystem::path(source_root) / "vendor", ec);
    if (ec) return out;
    std::vector<std::filesystem::path> folders;
    for (std::filesystem::directory_iterator it(vendor, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("winsparkle-") && it->is_directory(ec)) folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    for (const auto& folder : folders) out.push_back(folder / DLL_NAME);
    return out;
}

std::vector<std::filesystem::path> _candidate_dll_paths() {
    std::optional<std::filesystem::path> bundle;
    try {
        bundle = runtime_paths::bundle_dir();
    } catch (...) {  // the executable's folder cannot be found: no bundle candidate
    }
    return candidate_dll_paths_for_(bundle, platform::build_tree_source_root());
}

std::optional<std::filesystem::path> chosen_dll_path_(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& file : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) return file;
    }
    return std::nullopt;
}

void reset_state_for_tests_() {
    state().config.reset();
    state().initialized = false;
}

std::optional<std::string> load_failure() {
    try {
        ensure_lib();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

void configure(const ConfigureArgs& args) {
    state().config = args;
    apply_config();
}

void init() {
    ensure_lib().init();
    state().initialized = true;
}

void cleanup() {
    State& s = state();
    if (!s.lib || !s.initialized) return;
    s.lib->cleanup();
    s.initialized = false;
}

void set_lang(const std::string& lang) {
    State& s = state();
    if (!s.config) return;
    s.config->lang = lang;
    const bool was_running = s.initialized;
    if (was_running) cleanup();
    apply_config();
    if (was_running) init();
}

void check_update_with_ui() { ensure_lib().check_update_with_ui(); }

}  // namespace kvr::winsparkle
