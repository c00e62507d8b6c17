// The diagnostic log: opening and rotating application.log, the tees, the banner and footer, shut-down.
#include "shell/logging_setup.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <iostream>
#include <system_error>

#include "config/runtime_paths.h"
#include "shell/logging_setup_internal.h"
#include "shell/stream_tee.h"

namespace kvr::logging_setup {

namespace fs = std::filesystem;

std::filesystem::path _log_path() { return runtime_paths::user_data_dir() / LOG_FILENAME_; }
std::filesystem::path get_log_path() { return _log_path(); }
std::filesystem::path log_path() { return _log_path(); }
std::filesystem::path log_file_path() { return _log_path(); }

std::string local_time_text_(std::time_t when, const char* format) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

void _write(std::string_view text) noexcept {
    try {
        if (installed_tee(TeeStream::Err)) {
            tee_text(TeeStream::Err, text, true);
            return;
        }
        if (stderr && std::fwrite(text.data(), 1, text.size(), stderr) == text.size() && std::fflush(stderr) == 0)
            return;
        if (std::FILE* log = log_file_()) {
            std::fwrite(text.data(), 1, text.size(), log);
            std::fflush(log);
        }
    } catch (...) {
        // the text is dropped
    }
}

void write_log_only(std::string_view line) noexcept {
    try {
        if (Tee* tee = installed_tee(TeeStream::Err)) {
            std::string text(line);
            text += '\n';
            tee->write_log_only(text);
        }
    } catch (...) {
        // the line is dropped
    }
}

namespace {

// The user's default locale as the system reports it (language and territory), "?" when there is none.
std::string default_locale_name() {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        std::string name(value);
        if (var == std::string_view("LANGUAGE")) name = name.substr(0, name.find(':'));
        name = name.substr(0, name.find_first_of(".@"));
        if (name.empty() || name == "C" || name == "POSIX") return "?";
        return name;
    }
    return "?";
}

std::string banner(const std::string& version, const std::string& ts) {
    struct utsname u {};
    std::string platform = "?", arch = "?";
    if (uname(&u) == 0) {
        platform = std::string(u.sysname) + " " + u.release + " (" + u.version + ")";
        arch = u.machine;
    }
    std::string text;
    text += "=== Kelvarinth Vantrel Interface v" + version + " ===\n";
    text += "  started at: " + ts + "\n";
    text += "  platform:   " + platform + "\n";
    text += "  arch:       " + arch + "\n";
    text += "  runtime:    GCC " __VERSION__ ", C++ " + std::to_string(__cplusplus) + "\n";
    text += "  locale:     " + default_locale_name() + "\n";
    text += "  log file:   " + _log_path().string() + "\n";
    text += std::string(40, '=') + "\n";
    return text;
}

}  // namespace

void init_logging(const std::string& version) {
    std::lock_guard lock(report_mutex_());
    const fs::path path = _log_path();
    std::optional<fs::path> backup;
    std::FILE* log = nullptr;
    try {
        fs::create_directories(path.parent_path());
        std::error_code ec;
        if (fs::exists(path, ec)) {
            fs::path moved = path;
            moved += BACKUP_SUFFIX_;
            fs::rename(path, moved, ec);
            if (!ec) backup = moved;
        }
        log = std::fopen(path.c_str(), "w");
        if (!log) throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
        std::setvbuf(log, nullptr, _IOLBF, 1 << 16);
    } catch (const std::exception& e) {
        const std::string line =
            "[logging] couldn't open " + path.string() + ": " + exception_type_name_(e) + ": " + e.what() + "\n";
        if (stderr) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        return;
    }
    install_tees(log);
    crash_log_().reset();  // a new log starts a run without a crash log of its own
    reset_has_crash_log_();
    const std::string ts = local_time_text_(std::time(nullptr), TIME_FORMAT_);
    tee_text(TeeStream::Err, banner(version, ts), true);
    log_file_() = log;
    install_crash_handlers();
    _recover_previous_crash(backup);
}

void shutdown_logging() {
    std::lock_guard lock(report_mutex_());
    if (log_file_()) {
        const std::string ts = local_time_text_(std::time(nullptr), TIME_FORMAT_);
        _write(std::string(CLEAN_EXIT_MARKER_) + " at " + ts + " ===\n");
        if (crash_log_()) _save_crash_log();
        disable_fault_handler_();
    }
    std::FILE* log = log_file_();
    log_file_() = nullptr;
    if (remove_tees() && log) {
        std::fflush(log);
        std::fclose(log);
    }
}

}  // namespace kvr::logging_setup
