#pragma once
// The GUI program's diagnostic log and crash reports. One log per run, application.log in the per-user data
// folder (the previous run's survives as application.log.1): the standard streams (C++ and stdio) are teed
// into it, it opens with a banner and ends with a footer on a clean exit. Every failure nothing handled (the
// main thread, a project thread, a slot, a destructor, a native fault) becomes a crash block in the log and a
// copy of the log as crash_<YYYYmmdd>_<HHMMSS>.log (the newest ten kept).
// Process-wide state. init_logging/shutdown_logging run on the GUI thread; report_crash, report_unraisable
// and run_guarded may be called from any thread (reports are serialised by a lock the native fault handler
// never takes).
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kvr::logging_setup {

// Opens the log (creating its folder), tees standard output and error into it, writes the banner, installs
// the failure hooks and the native fault handler and salvages a previous run that died. Called once per
// process, first thing. When the log cannot be opened: one "[logging] couldn't open ..." line on standard
// error, and the program runs without a log.
void init_logging(const std::string& version);

// Writes the footer, refreshes this run's crash log, switches the native fault handler off, puts the previous
// streams back and closes the log. Idempotent; harmless when init_logging never ran or failed. The failure
// hooks stay installed.
void shutdown_logging();

// Writes one line (a line end is added) to the log only, not to the terminal: the chatter of native libraries
// that a user need not see. Dropped while no log is open. Any thread; never throws.
void write_log_only(std::string_view line) noexcept;

// The log's path (user_data_dir() / "application.log"), whether or not it is open or exists.
std::filesystem::path get_log_path();
std::filesystem::path log_path();
std::filesystem::path log_file_path();

// Writes a crash block titled `what` (with the traceback of `exc_info`, or of the exception being handled on
// the calling thread when that is null, or else the current stack) and saves the crash log. Returns its path,
// or no value when none could be saved. A failure of its own passes on to the caller.
std::optional<std::filesystem::path> report_crash(const std::string& what, std::exception_ptr exc_info = nullptr,
                                                  bool fatal = true);

// A failure where it cannot be passed on (a destructor, a clean-up callback): reported, not fatal, as
// "unraisable exception (<err_msg or "Exception ignored in">: <object_description>)". Never throws.
void report_unraisable(std::string_view err_msg, std::string_view object_description,
                       std::exception_ptr exc_info = nullptr) noexcept;

// Installs the failure hooks (std::terminate handler) and, while a log is open, the native fault handler.
// Called by init_logging; idempotent.
void install_crash_handlers();

// This run's crash log, or no value while nothing has crashed.
std::optional<std::filesystem::path> crash_log_path();

// The body every project thread runs through: names the thread (crash blocks and the system's thread list),
// gives it an alternate signal stack for the native fault handler, runs `body` and reports anything it throws
// as "unhandled exception in thread '<name>'" (fatal). Never throws.
void run_guarded(const std::string& thread_name, const std::function<void()>& body) noexcept;

}  // namespace kvr::logging_setup
