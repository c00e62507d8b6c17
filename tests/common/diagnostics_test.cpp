// The diagnostics sink: standard error by default, replaceable, each line delivered whole from any thread.
#include "common/diagnostics.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kvr {
namespace {

// Installs a sink for one test and puts the previous one back.
class SinkFixture : public ::testing::Test {
protected:
    void install(DiagnosticSink sink) { previous_ = set_diagnostic_sink(std::move(sink)); }
    void TearDown() override { set_diagnostic_sink(std::move(previous_)); }
    DiagnosticSink previous_;
};

TEST_F(SinkFixture, DefaultWritesTheLineAndALineEndToStandardError) {
    install({});
    testing::internal::CaptureStderr();
    diagnostic("[plugin] first");
    diagnostic("");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[plugin] first\n\n");
}

TEST_F(SinkFixture, AnInstalledSinkTakesEveryLineUntilTheDefaultIsBack) {
    std::vector<std::string> lines;
    install([&](std::string_view line) { lines.emplace_back(line); });
    testing::internal::CaptureStderr();
    diagnostic("one");
    diagnostic("two");
    const DiagnosticSink mine = set_diagnostic_sink({});
    EXPECT_TRUE(static_cast<bool>(mine));
    diagnostic("three");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "three\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

// The sink below is not thread-safe on its own: the sink's calls must be serialized for no line to be lost
// or torn.
TEST_F(SinkFixture, LinesFromManyThreadsArriveWhole) {
    std::vector<std::string> lines;
    install([&](std::string_view line) { lines.emplace_back(line); });
    constexpr int THREADS = 8;
    constexpr int PER_THREAD = 500;
    {
        std::vector<std::jthread> writers;
        for (int t = 0; t < THREADS; ++t) {
            writers.emplace_back([t] {
                const std::string line = "[worker] " + std::string(40, static_cast<char>('a' + t));
                for (int i = 0; i < PER_THREAD; ++i) diagnostic(line);
            });
        }
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(THREADS * PER_THREAD));
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), 49u) << line;
        EXPECT_EQ(line.find_first_not_of(line.back(), 9), std::string::npos) << line;
    }
}

TEST_F(SinkFixture, AThrowingSinkLosesOnlyItsLine) {
    int calls = 0;
    install([&](std::string_view) {
        ++calls;
        throw std::runtime_error("log full");
    });
    EXPECT_NO_THROW(diagnostic("lost"));
    EXPECT_NO_THROW(diagnostic("lost too"));
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace kvr
