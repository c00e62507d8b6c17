// The probe of a native plugin file in a child process: the file is mapped and every accessor (and the version
// function of every record that names one) is called there first, so that code which never returns, crashes or
// ends the process does so in the child, under a deadline, and the plugin is refused instead of holding or
// ending the program. The child ends with the load: at the deadline, on a cancel of the load (the thread's
// CallBound::CancelOn flag) and with the program (child_process.h).
#include "plugins/plugin_native_internal.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>

#include "common/child_process.h"

#include "plugins/plugin_wasm_internal.h"
// Last: its macros (BLOB_TYPE_*) would clash with the constants of the C++ headers above.
#include "kvblock_abi_interface.h"

namespace kvr::plugin_native {

namespace fs = std::filesystem;

namespace {

// "10 s" or "300 ms".
std::string limit_text(std::chrono::milliseconds limit) {
    return limit.count() % 1000 == 0 ? std::to_string(limit.count() / 1000) + " s"
                                     : std::to_string(limit.count()) + " ms";
}

#if !defined(_WIN32)

// The child's stage marks, one byte each on the pipe: the accessor or the version function of symbol k.
constexpr unsigned char MARK_ACCESSOR = 0;
constexpr unsigned char MARK_VERSION = 1;

// The child's whole work. Only the mapping, the plugin's own calls and write() to the pipe: nothing that could
// wait for a lock another thread of the parent held when it forked. Never returns.
[[noreturn]] void probe_child(const char* path, const std::vector<const char*>& symbols, int marks) {
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle) {
        for (std::size_t k = 0; k < symbols.size() && k < 128; ++k) {
            void* sym = ::dlsym(handle, symbols[k]);
            if (!sym) continue;
            unsigned char mark = static_cast<unsigned char>(k << 1) | MARK_ACCESSOR;
            if (::write(marks, &mark, 1) != 1) break;
            abi_interface_t record;
            std::memset(&record, 0, sizeof record);
            reinterpret_cast<void (*)(abi_interface_t*)>(sym)(&record);
            if (record.dll_magic != ABI_MAGIC || record.version == nullptr) continue;
            mark = static_cast<unsigned char>(k << 1) | MARK_VERSION;
            if (::write(marks, &mark, 1) != 1) break;
            (void)record.version();
        }
    }
    ::_exit(0);
}

#endif

}  // namespace

void probe_in_child(const fs::path& path, const std::vector<std::string>& symbols) {
#if defined(_WIN32)
    (void)path;
    (void)symbols;
#else
    const std::chrono::milliseconds limit = plugin_wasm::setup_bounds().limit;
    const std::string file = path.filename().string();
    // Everything the child needs is made before the fork.
    const std::string path_text = path.string();
    std::vector<const char*> names;
    names.reserve(symbols.size());
    for (const std::string& s : symbols) names.push_back(s.c_str());
    int marks[2];
    if (::pipe2(marks, O_CLOEXEC) != 0)
        throw PluginError(file + ": cannot probe the plugin (" + std::strerror(errno) + ")");
    struct ProbeArgs {
        const char* path;
        const std::vector<const char*>* symbols;
        int marks;
    } args{path_text.c_str(), &names, marks[1]};
    const auto body = [](void* a) {
        const auto* p = static_cast<const ProbeArgs*>(a);
        probe_child(p->path, *p->symbols, p->marks);
    };
    // A child of its own group, killed with the program and at the deadline, or at once on a cancel of the load.
    std::optional<child_process::Child> child;
    try {
        child.emplace(child_process::Child::fork(body, &args));
    } catch (const std::system_error& e) {
        ::close(marks[0]);
        ::close(marks[1]);
        throw PluginError(file + ": cannot probe the plugin (" + e.code().message() + ")");
    }
    ::close(marks[1]);
    const child_process::Ended ended = child->wait(
        {.deadline = std::chrono::steady_clock::now() + limit, .cancel = wasm_engine::CallBound::cancel_flag()});
    if (ended.end == child_process::End::Cancelled) {
        ::close(marks[0]);
        throw PluginError(file + ": the probe of the plugin was cancelled", plugin::PluginFailure::Cancelled);
    }
    // The last stage the child began.
    std::string what = "mapping the plugin";
    ::fcntl(marks[0], F_SETFL, O_NONBLOCK);
    unsigned char buf[256];
    for (ssize_t n; (n = ::read(marks[0], buf, sizeof buf)) > 0;) {
        const unsigned char mark = buf[n - 1];
        const std::size_t k = mark >> 1;
        if (k < symbols.size())
            what = (mark & 1) == MARK_VERSION ? "the version function of " + symbols[k]
                                              : "the interface accessor " + symbols[k];
    }
    ::close(marks[0]);
    if (ended.end == child_process::End::TimedOut)
        throw PluginError(file + ": " + what + " did not return (it ran past its time limit of " + limit_text(limit) +
                              "); the plugin is refused",
                          plugin::PluginFailure::TimeLimit);
    if (ended.end == child_process::End::Signalled)
        throw PluginError(file + ": " + what + " crashed (signal " + std::to_string(ended.code) + ", " +
                              strsignal(ended.code) + "); the plugin is refused",
                          plugin::PluginFailure::Crashed);
    if (ended.end == child_process::End::Exited && ended.code != 0)
        throw PluginError(file + ": " + what + " ended the process (exit status " + std::to_string(ended.code) +
                              "); the plugin is refused",
                          plugin::PluginFailure::Crashed);
#endif
}

}  // namespace kvr::plugin_native
