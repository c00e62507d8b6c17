// Residue of killed writers: an entry whose name carries the id of a process that has ended goes; one of a
// running process, of this process, one named otherwise, and a link stay; folders go with what they hold.
#include "common/stale_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kvr::stale_files {
namespace {

namespace fs = std::filesystem;

// The id of a process that has run and ended (reaped, so the system knows it no more).
long long ended_pid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// "w-<pid>.tmp" names a writer.
std::optional<long long> writer_of(const std::string& name) {
    if (!name.starts_with("w-") || !name.ends_with(".tmp")) return std::nullopt;
    return pid_from_text(std::string_view(name).substr(2, name.size() - 6));
}

TEST(StaleFiles, PidTexts) {
    EXPECT_EQ(pid_from_text("4242"), 4242);
    for (const char* bad : {"", "0", "-1", "12a", " 12", "99999999999999999999", "9999999999"})
        EXPECT_EQ(pid_from_text(bad), std::nullopt) << bad;
}

TEST(StaleFiles, OnlyEntriesOfEndedWritersAreRemoved) {
    test::TempDir dir;
    const long long ended = ended_pid();
    ASSERT_TRUE(process_ended(ended));
    const long long running = ::getppid();  // the process that started the tests
    ASSERT_FALSE(process_ended(running));
    ASSERT_FALSE(process_ended(::getpid()));
    const auto name = [](long long pid) { return "w-" + std::to_string(pid) + ".tmp"; };
    for (const long long pid : {ended, running, static_cast<long long>(::getpid())}) dir.write(name(pid), "partial");
    dir.write("other-" + std::to_string(ended) + ".tmp", "not a writer's");
    fs::create_directory(dir / "target");
    fs::create_symlink(dir / "target", dir / ("w-" + std::to_string(ended_pid()) + ".tmp"));

    remove_left_by_ended_writers(dir.path(), writer_of, Kind::files);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(std::count(left.begin(), left.end(), name(ended)), 0);
    EXPECT_EQ(left.size(), 5u) << "the running writer's, this process's, the other name, the link and its target";
    EXPECT_TRUE(fs::exists(dir / name(running)));
    EXPECT_TRUE(fs::exists(dir / name(::getpid())));
}

TEST(StaleFiles, FoldersOfEndedWritersGoWithEverythingInThem) {
    test::TempDir dir;
    const std::string ended = "w-" + std::to_string(ended_pid()) + ".tmp";
    const std::string running = "w-" + std::to_string(::getppid()) + ".tmp";
    dir.write(ended + "/plugin/a.kvp2", "module");
    dir.write(running + "/plugin/a.kvp2", "module");
    // A file is not a folder: Kind::folders leaves it.
    const std::string file = "w-" + std::to_string(ended_pid()) + ".tmp";
    dir.write(file, "a file");
    remove_left_by_ended_writers(dir.path(), writer_of, Kind::folders);
    EXPECT_FALSE(fs::exists(dir / ended));
    EXPECT_TRUE(fs::exists(dir / running / "plugin" / "a.kvp2"));
    EXPECT_TRUE(fs::exists(dir / file));
}

}  // namespace
}  // namespace kvr::stale_files
