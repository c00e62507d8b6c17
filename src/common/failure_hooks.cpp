#include "common/failure_hooks.h"

#include "common/cpu_state.h"

#include <atomic>

#include "common/diagnostics.h"

namespace kvr::failure_hooks {

namespace {

std::string describe(std::exception_ptr exc) {
    if (!exc) exc = std::current_exception();
    if (!exc) return "no exception";
    try {
        std::rethrow_exception(exc);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void default_run_guarded(const std::string& thread_name, const std::function<void()>& body) noexcept {
    try {
        body();
    } catch (...) {
        try {
            diagnostic("unhandled exception in thread '" + thread_name + "': " + describe(nullptr));
        } catch (...) {}
    }
}

void default_report_unraisable(std::string_view err_msg, std::string_view object_description,
                               std::exception_ptr exc_info) noexcept {
    try {
        diagnostic("unraisable exception (" + std::string(err_msg.empty() ? "Exception ignored in" : err_msg) + ": " +
                   std::string(object_description) + "): " + describe(exc_info));
    } catch (...) {}
}

std::atomic<RunGuarded> g_run_guarded{&default_run_guarded};
std::atomic<ReportUnraisable> g_report_unraisable{&default_report_unraisable};

}  // namespace

void install(RunGuarded run_guarded, ReportUnraisable report_unraisable) noexcept {
    g_run_guarded.store(run_guarded ? run_guarded : &default_run_guarded);
    g_report_unraisable.store(report_unraisable ? report_unraisable : &default_report_unraisable);
}

void run_guarded(const std::string& thread_name, const std::function<void()>& body) noexcept {
    cpu_state::clear_upper_vector_state();  // a thread starts with its starter's register state
    g_run_guarded.load()(thread_name, body);
}

void report_unraisable(std::string_view err_msg, std::string_view object_description,
                       std::exception_ptr exc_info) noexcept {
    g_report_unraisable.load()(err_msg, object_description, exc_info);
}

}  // namespace kvr::failure_hooks
