// The tees behind the standard streams: a console stream that is absent or refuses writes, and whole lines
// from eight threads writing through all four front ends at once.
#include <cstdio>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/diagnostics.h"
#include "shell/logging_setup.h"
#include "shell/stream_tee.h"
#include "support/data_dir.h"

namespace kvr {
namespace {

namespace ls = logging_setup;

TEST(Tee, WithoutAConsoleEveryWriteStillReachesTheLog) {
    const auto path = std::filesystem::path(testing::TempDir()) / ("tee_" + std::to_string(::getpid()) + ".txt");
    std::FILE* log = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(log);
    std::FILE* full = std::fopen("/dev/full", "w");  // refuses every write
    ASSERT_TRUE(full);
    ls::Tee absent(ls::TeeStream::Err, nullptr, log);
    ls::Tee refusing(ls::TeeStream::Out, full, log);
    EXPECT_EQ(absent.write("one\n"), 0u);
    EXPECT_EQ(refusing.write("two\n"), 0u);
    EXPECT_FALSE(absent.isatty());
    EXPECT_EQ(absent.fileno(), -1);
    EXPECT_FALSE(refusing.isatty());
    absent.flush();
    std::fclose(full);
    std::fclose(log);
    EXPECT_EQ(test::read_file(path), "one\ntwo\n");
    std::filesystem::remove(path);
}

TEST(Tee, LibraryDiagnosticsReachTheLog) {
    test::DataDir dir;
    ls::init_logging("1");
    diagnostic("[probe] a library line through the diagnostics sink");
    ls::shutdown_logging();
    const std::string log = test::read_file(dir.log());
    EXPECT_NE(log.find("\n[probe] a library line through the diagnostics sink\n"), std::string::npos);
}

TEST(Tee, EightThreadsOnBothStreamKindsNeverSplitALine) {
    test::DataDir dir;
    constexpr int THREADS = 8, LINES = 200;
    const std::string payload(40, 'x');
    ls::init_logging("1");
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &payload] {
            for (int i = 0; i < LINES; ++i) {
                switch (i % 4) {
                    case 0: std::cerr << "T" << t << " L" << i << " cerr " << payload << "\n"; break;
                    case 1: std::cout << "T" << t << " L" << i << " cout " << payload << std::endl; break;
                    case 2: std::fprintf(stderr, "T%d L%d fprintf %s\n", t, i, payload.c_str()); break;
                    default:
                        std::fputs(("T" + std::to_string(t) + " L" + std::to_string(i) + " ").c_str(), stdout);
                        std::printf("printf %s\n", payload.c_str());
                        break;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    ls::shutdown_logging();

    const std::string log = test::read_file(dir.log());
    std::istringstream in(log);
    const std::regex whole(R"(T[0-7] L\d+ (cerr|cout|fprintf|printf) x{40})");
    int ours = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" L") == std::string::npos || line.find("xxxx") == std::string::npos) continue;
        ++ours;
        EXPECT_TRUE(std::regex_match(line, whole)) << "split or mixed line: " << line;
    }
    EXPECT_EQ(ours, THREADS * LINES);
}

}  // namespace
}  // namespace kvr
