// The built console program beside a vantrel_config.json nested 100,000 levels deep: the file is reported as a
// JSON error and ignored, as any malformed configuration file is, and the program ends by itself, never by a
// signal (the stack overflow a recursive reader would meet).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/child_process.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

TEST(CliProgram, ADeeplyNestedConfigurationFileIsIgnoredNotACrash) {
    // The program's own folder is the first place it reads vantrel_config.json from: a folder of its own here.
    const fs::path folder = fs::path(KVR_TEST_BINARY_DIR) / "deep_config";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path exe = folder / fs::path(KVR_CLI_EXE).filename();
    std::error_code ec;
    fs::create_hard_link(KVR_CLI_EXE, exe, ec);
    if (ec) fs::copy_file(KVR_CLI_EXE, exe);
    const fs::path config = folder / "vantrel_config.json";
    std::ofstream(config) << "{\"_doc\": " << std::string(100000, '[') << std::string(100000, ']')
                          << ", \"hardware\": []}";

    const std::string input = std::string(KVR_TEST_SOURCE_DIR) + "/assets/demo/orv_tabletop.flac";
    const auto run = test::run_child(
        exe.string(),
        {"--input", input, "--output", (folder / "out.wav").string(), "--vantrel", "(none)", "--mode", "(none)"},
        {{"KVR_UPDATE_CHANNEL", "stable"}});
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_GE(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("[vantrel_config] " + config.string() +
                           " has a JSON error and will be ignored: nesting too deep at byte 521\n"),
              std::string::npos)
        << run.err;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kvr
