#pragma once
// Where code below the GUI reports a failure it must not let escape: a thread body, an audio callback, a
// destructor. The GUI program's shell installs its crash-report functions here when its log opens; until then,
// and in the console program, a failure is one diagnostics line and the program goes on.
// Process-wide. install() may be called from any thread; the functions it installs must be callable from any
// thread and must not throw.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace kvr::failure_hooks {

using RunGuarded = void (*)(const std::string& thread_name, const std::function<void()>& body) noexcept;
using ReportUnraisable = void (*)(std::string_view err_msg, std::string_view object_description,
                                  std::exception_ptr exc_info) noexcept;

// Replaces both functions (a null one restores its default).
void install(RunGuarded run_guarded, ReportUnraisable report_unraisable) noexcept;

// Runs `body` as the body of the project thread `thread_name`, reporting anything it throws. Never throws.
void run_guarded(const std::string& thread_name, const std::function<void()>& body) noexcept;

// Reports a failure that cannot be passed on (`exc_info`, or the exception being handled when null). Never
// throws.
void report_unraisable(std::string_view err_msg, std::string_view object_description,
                       std::exception_ptr exc_info = nullptr) noexcept;

}  // namespace kvr::failure_hooks
