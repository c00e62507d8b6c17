// Every test runs in user folders of its own (support/own_folders.h, made by the suites' shared mains): the
// folders the suite's programs read and write are fresh ones under the temporary folder, never those of the
// user who runs the suite, and the programs a test starts see the same ones.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(folder));
    return !relative.empty() && *relative.begin() != "..";
}

// What a shell started by the test prints for `text`.
std::string shell_says(const std::string& text) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("printf %s \"" + text + "\"").c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out += buffer.data();
    return out;
}

TEST(OwnUserFolders, EveryUserFolderIsAFreshOneUnderTheTestsOwnRoot) {
    const fs::path root = env("KVR_TEST_OWN_FOLDERS");
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(fs::is_directory(root));
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const fs::path account_home = account->pw_dir;
    EXPECT_FALSE(inside(root, account_home)) << root << " lies in " << account_home;

    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR", "TEST_TMPDIR"}) {
        SCOPED_TRACE(name);
        const fs::path folder = env(name);
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_TRUE(inside(folder, root)) << folder;
        // A program the test starts sees the same folder.
        EXPECT_EQ(shell_says(std::string("$") + name), folder.string());
    }
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        EXPECT_TRUE(inside(env(name), env("HOME"))) << name;
    }
    EXPECT_TRUE(inside(testing::TempDir(), root)) << testing::TempDir();
}

}  // namespace
