#pragma once
// The diagnostic log's private names, shared by its sources and reachable from tests.
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/logging_setup.h"

namespace kvr::logging_setup {

inline constexpr std::string_view LOG_FILENAME_ = "application.log";
inline constexpr std::string_view BACKUP_SUFFIX_ = ".1";
inline constexpr std::string_view CLEAN_EXIT_MARKER_ = "=== exited normally";
inline constexpr char TIME_FORMAT_[] = "%Y-%m-%d %H:%M:%S";
inline constexpr std::string_view CRASH_MARKER_ = "!!! CRASH";
inline constexpr std::string_view CRASH_SAVED_PREFIX_ = "[logging] crash log saved to ";
inline constexpr int MAX_CRASH_LOGS_ = 10;
inline constexpr std::string_view FOREIGN_TRACEBACK_PATTERN_ = "Traceback (most recent call last)";
// The first line of a native fault dump written by the fault handler.
inline constexpr std::string_view FATAL_ERROR_HEADER_ = "Fatal native fault";
inline constexpr std::string_view TRACEBACK_PATTERNS_[] = {FOREIGN_TRACEBACK_PATTERN_, FATAL_ERROR_HEADER_,
                                                           "Windows fatal exception", CRASH_MARKER_};
inline constexpr char CRASH_LOG_NAME_FORMAT_[] = "crash_%Y%m%d_%H%M%S.log";

std::filesystem::path _log_path();
// Writes `text` to the standard error in place (the tee while the log is open) and flushes it; falls back
// to the log file, else drops the text. Never throws.
void _write(std::string_view text) noexcept;

std::optional<std::filesystem::path> _report_crash(const std::string& what, std::exception_ptr exc_info, bool fatal);
std::optional<std::filesystem::path> _save_crash_log(const std::string& fallback_text = "");
std::filesystem::path _crash_log_name(std::time_t when);
void _prune_crash_logs();
std::optional<std::filesystem::path> _note_foreign_traceback();
void _recover_previous_crash(const std::optional<std::filesystem::path>& backup);

// The tee's check after each write: a foreign traceback while the run has no crash log and no report runs.
void check_foreign_traceback_(std::string_view text);

// Traceback text of `exc`: "Traceback (most recent call last):", the calling thread's stack outermost first,
// then "<type>: <message>" for the failure and each nested one. Throws when it cannot be produced.
std::string format_traceback_(std::exception_ptr exc);
// "Stack (no exception):" and the calling thread's stack, outermost first.
std::string format_current_stack_();
// Type name (demangled, without namespace) and message of an exception.
std::pair<std::string, std::string> describe_exception_(std::exception_ptr exc);
std::string exception_type_name_(const std::exception& e);
// The calling thread's name: the one run_guarded gave it, "MainThread" for the process's first thread, else
// the system's name for it.
std::string current_thread_name_();
std::string local_time_text_(std::time_t when, const char* format);

// ---- Module state shared by the log, the reports and the fault handler ----
// The open log, or null. Guarded by report_mutex_().
std::FILE*& log_file_();
std::optional<std::filesystem::path>& crash_log_();
std::recursive_mutex& report_mutex_();
bool in_report_();
void set_in_report_(bool value);
bool has_crash_log_();
void reset_has_crash_log_();

// The native fault handler on the log's descriptor (SEGV, BUS, ILL, FPE, ABRT, on an alternate stack), and off.
void enable_fault_handler_(int fd);
void disable_fault_handler_();
// An alternate signal stack for the calling thread (kept until the thread ends).
void ensure_alternate_stack_();

}  // namespace kvr::logging_setup
