// The failure hooks: by default a failure is one diagnostics line and the caller goes on; installed functions
// take every report until the defaults are back.
#include "common/failure_hooks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/diagnostics.h"

namespace kvr {
namespace {

class FailureHooks : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = set_diagnostic_sink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        failure_hooks::install(nullptr, nullptr);
        set_diagnostic_sink(std::move(previous_));
    }
    std::vector<std::string> lines_;
    DiagnosticSink previous_;
};

TEST_F(FailureHooks, DefaultsReportOneLineAndNeverThrow) {
    std::thread worker([] { failure_hooks::run_guarded("worker", [] { throw std::runtime_error("boom"); }); });
    worker.join();
    try {
        throw std::logic_error("in a destructor");
    } catch (...) {
        failure_hooks::report_unraisable("exception in audio callback", "input stream");
    }
    failure_hooks::report_unraisable("", "closer", std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "unhandled exception in thread 'worker': boom",
                          "unraisable exception (exception in audio callback: input stream): in a destructor",
                          "unraisable exception (Exception ignored in: closer): late"}));
}

TEST_F(FailureHooks, ABodyThatReturnsReportsNothing) {
    bool ran = false;
    failure_hooks::run_guarded("quiet", [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(lines_.empty());
}

std::vector<std::string> g_calls;
void recording_run_guarded(const std::string& name, const std::function<void()>& body) noexcept {
    g_calls.push_back("run " + name);
    try {
        body();
    } catch (...) {
        g_calls.push_back("caught");
    }
}
void recording_report(std::string_view msg, std::string_view object, std::exception_ptr exc) noexcept {
    g_calls.push_back("report " + std::string(msg) + " / " + std::string(object) + (exc ? " +exc" : ""));
}

TEST_F(FailureHooks, InstalledFunctionsTakeEveryReportUntilTheDefaultsAreBack) {
    g_calls.clear();
    failure_hooks::install(&recording_run_guarded, &recording_report);
    failure_hooks::run_guarded("t", [] { throw 7; });
    failure_hooks::report_unraisable("m", "o", std::make_exception_ptr(1));
    failure_hooks::install(nullptr, nullptr);
    failure_hooks::run_guarded("after", [] { throw std::runtime_error("x"); });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"run t", "caught", "report m / o +exc"}));
    EXPECT_EQ(lines_, (std::vector<std::string>{"unhandled exception in thread 'after': x"}));
}

}  // namespace
}  // namespace kvr
