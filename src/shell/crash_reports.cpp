// Crash reports and failure hooks: crash blocks, crash logs (save, prune, salvage), the foreign-traceback
// note, the std::terminate hook, unraisable failures and the thread wrapper.
#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <typeinfo>
#include <vector>

#include "common/cpu_state.h"
#include "common/errors.h"
#include "common/failure_hooks.h"
#include "shell/logging_setup.h"
#include "shell/logging_setup_internal.h"

namespace kvr::logging_setup {

namespace fs = std::filesystem;

// ---- Module state ----

namespace {
std::FILE* g_log_file = nullptr;
std::optional<fs::path> g_crash_log;
std::atomic<bool> g_has_crash_log{false};
std::atomic<bool> g_in_report{false};
thread_local std::optional<std::string> t_thread_name;
}  // namespace

std::FILE*& log_file_() { return g_log_file; }
std::optional<fs::path>& crash_log_() { return g_crash_log; }
std::recursive_mutex& report_mutex_() {
    static std::recursive_mutex m;
    return m;
}
bool in_report_() { return g_in_report.load(); }
void set_in_report_(bool value) { g_in_report.store(value); }
bool has_crash_log_() { return g_has_crash_log.load(); }
void reset_has_crash_log_() { g_has_crash_log.store(false); }

std::optional<fs::path> crash_log_path() {
    std::lock_guard lock(report_mutex_());
    return g_crash_log;
}

// ---- Names and texts ----

namespace {

std::string demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && out ? out : mangled;
    std::free(out);
    return name;
}

// One frame of backtrace_symbols ("binary(mangled+0x1f) [0x...]") as a traceback line.
std::string frame_line(const char* symbol) {
    std::string text(symbol);
    const auto open = text.find('('), plus = text.find('+', open == std::string::npos ? 0 : open);
    std::string binary = text.substr(0, open);
    std::string function = "??";
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1)
        function = demangle(text.substr(open + 1, plus - open - 1).c_str());
    return "  File \"" + binary + "\", in " + function + "\n";
}

// The calling thread's frames, outermost first, without the frames of this module.
std::string stack_lines() {
    void* frames[128];
    const int n = backtrace(frames, 128);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
    if (!symbols) throw std::runtime_error("backtrace_symbols failed");
    std::string out;
    for (int i = n - 1; i >= 0; --i) {
        std::string line = frame_line(symbols.get()[i]);
        if (line.find("kvr::logging_setup::") != std::string::npos) continue;
        out += line;
    }
    return out;
}

}  // namespace

std::pair<std::string, std::string> describe_exception_(std::exception_ptr exc) {
    try {
        std::rethrow_exception(exc);
    } catch (const std::exception& e) {
        return {short_type_name(typeid(e)), e.what()};
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return {type ? short_type_name(*type) : "unknown", ""};
    }
}

std::string exception_type_name_(const std::exception& e) { return short_type_name(typeid(e)); }

std::string format_traceback_(std::exception_ptr exc) {
    const auto [type, message] = describe_exception_(exc);
    return std::string(FOREIGN_TRACEBACK_PATTERN_) + ":\n" + stack_lines() + type +
           (message.empty() ? "" : ": " + message) + "\n";
}

std::string format_current_stack_() { return "Stack (no exception):\n" + stack_lines(); }

std::string current_thread_name_() {
    if (t_thread_name) return *t_thread_name;
    if (static_cast<pid_t>(syscall(SYS_gettid)) == getpid()) return "MainThread";
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0]) return name;
    return "?";
}

// ---- Crash logs ----

fs::path _crash_log_name(std::time_t when) {
    return _log_path().parent_path() / local_time_text_(when, CRASH_LOG_NAME_FORMAT_);
}

void _prune_crash_logs() {
    std::vector<fs::path> logs;
    try {
        for (const auto& entry : fs::directory_iterator(_log_path().parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("crash_") && name.ends_with(".log")) logs.push_back(entry.path());
        }
    } catch (const std::exception&) {
        return;
    }
    std::sort(logs.begin(), logs.end());
    const std::size_t excess = logs.size() > MAX_CRASH_LOGS_ ? logs.size() - MAX_CRASH_LOGS_ : 0;
    for (std::size_t i = 0; i < excess; ++i) {
        std::error_code ec;
        fs::remove(logs[i], ec);
    }
}

std::optional<fs::path> _save_crash_log(const std::string& fallback_text) {
    std::lock_guard lock(report_mutex_());
    const fs::path dest = g_crash_log ? *g_crash_log : _crash_log_name(std::time(nullptr));
    try {
        if (g_log_file) {
            std::fflush(g_log_file);
            fs::create_directories(dest.parent_path());
            fs::copy_file(_log_path(), dest, fs::copy_options::overwrite_existing);
        } else if (!fallback_text.empty()) {
            fs::create_directories(dest.parent_path());
            std::ofstream out(dest, std::ios::binary | std::ios::trunc);
            out << fallback_text;
            out.close();
            if (!out)
                throw std::system_error(std::make_error_code(std::errc::io_error), "cannot write " + dest.string());
        } else {
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        _write("[logging] couldn't write " + dest.string() + ": " + short_type_name(typeid(e)) + ": " + e.what() +
               "\n");
        return std::nullopt;
    }
    g_crash_log = dest;
    g_has_crash_log.store(true);
    _prune_crash_logs();
    return dest;
}

// ---- Reports ----

std::optional<fs::path> _report_crash(const std::string& what, std::exception_ptr exc_info, bool fatal) {
    if (!exc_info) exc_info = std::current_exception();
    std::string block = "\n";
    block += std::string(CRASH_MARKER_) + " " + what + "\n";
    block += "  when:   " + local_time_text_(std::time(nullptr), TIME_FORMAT_) + "\n";
    block += "  thread: " + current_thread_name_() + "\n";
    block += std::string("  fatal:  ") + (fatal ? "yes" : "no (the app keeps running)") + "\n";
    try {
        block += exc_info ? format_traceback_(exc_info) : format_current_stack_();
    } catch (const std::exception& e) {
        block += "  (traceback unavailable: " + short_type_name(typeid(e)) + ": " + e.what() + ")\n";
    }
    _write(block);
    auto dest = _save_crash_log(block);
    if (dest) _write(std::string(CRASH_SAVED_PREFIX_) + dest->string() + "\n");
    return dest;
}

std::optional<fs::path> report_crash(const std::string& what, std::exception_ptr exc_info, bool fatal) {
    // Reports are serialised: two failing threads write two whole blocks and one crash log.
    std::lock_guard lock(report_mutex_());
    set_in_report_(true);
    try {
        auto dest = _report_crash(what, exc_info ? exc_info : std::current_exception(), fatal);
        set_in_report_(false);
        return dest;
    } catch (...) {
        set_in_report_(false);
        throw;
    }
}

void report_unraisable(std::string_view err_msg, std::string_view object_description,
                       std::exception_ptr exc_info) noexcept {
    try {
        std::string where = err_msg.empty() ? "Exception ignored in" : std::string(err_msg);
        if (!object_description.empty()) where += ": " + std::string(object_description);
        report_crash("unraisable exception (" + where + ")", exc_info ? exc_info : std::current_exception(), false);
    } catch (...) {
        // nothing more can be done where the failure cannot be passed on
    }
}

std::optional<fs::path> _note_foreign_traceback() {
    std::lock_guard lock(report_mutex_());
    if (g_crash_log || !g_log_file) return std::nullopt;
    set_in_report_(true);
    std::optional<fs::path> dest;
    try {
        _write(std::string(CRASH_MARKER_) +
               " a traceback was printed above by another component (it did not pass through the crash hooks)\n");
        dest = _save_crash_log();
        if (dest) _write(std::string(CRASH_SAVED_PREFIX_) + dest->string() + "\n");
    } catch (...) {}
    set_in_report_(false);
    return dest;
}

void check_foreign_traceback_(std::string_view text) {
    if (in_report_() || has_crash_log_() || text.find(FOREIGN_TRACEBACK_PATTERN_) == std::string_view::npos) return;
    _note_foreign_traceback();
}

void _recover_previous_crash(const std::optional<fs::path>& backup) {
    if (!backup) return;
    std::ifstream in(*backup, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return;
    if (text.find(CRASH_SAVED_PREFIX_) != std::string::npos) return;
    if (std::none_of(std::begin(TRACEBACK_PATTERNS_), std::end(TRACEBACK_PATTERNS_),
                     [&](std::string_view p) { return text.find(p) != std::string::npos; }))
        return;
    struct stat st {};
    const std::time_t when = ::stat(backup->c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
    const fs::path dest = _crash_log_name(when);
    try {
        fs::copy_file(*backup, dest, fs::copy_options::overwrite_existing);
    } catch (const std::exception& e) {
        _write("[logging] couldn't save " + dest.string() + ": " + short_type_name(typeid(e)) + ": " + e.what() + "\n");
        return;
    }
    _prune_crash_logs();
    _write("[logging] previous session ended with a traceback; saved a copy of its log to " + dest.string() + "\n");
}

// ---- Hooks ----

namespace {

// A failure nothing on any thread handled (an exception leaving a noexcept function, main or a thread body
// that is not wrapped): reported once, then the process ends as std::terminate requires.
[[noreturn]] void terminate_hook() {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        try {
            report_crash("unhandled exception", std::current_exception(), true);
        } catch (...) {}
    }
    disable_fault_handler_();
    std::abort();
}

}  // namespace

void install_crash_handlers() {
    std::set_terminate(terminate_hook);
    failure_hooks::install(&run_guarded, &report_unraisable);
    std::lock_guard lock(report_mutex_());
    if (!g_log_file) return;
    try {
        enable_fault_handler_(::fileno(g_log_file));
    } catch (const std::exception& e) {
        _write("[logging] native fault handler unavailable: " + short_type_name(typeid(e)) + ": " + e.what() + "\n");
    }
}

void run_guarded(const std::string& thread_name, const std::function<void()>& body) noexcept {
    const std::string name = thread_name.empty() ? "?" : thread_name;
    t_thread_name = name;
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    cpu_state::clear_upper_vector_state();  // a thread starts with its starter's register state
    try {
        ensure_alternate_stack_();
        body();
    } catch (...) {
        try {
            report_crash("unhandled exception in thread '" + name + "'", std::current_exception(), true);
        } catch (...) {}
    }
}

}  // namespace kvr::logging_setup
