#include "config/runtime_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "config/platform_internal.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using platform::OsKind;
using platform::PlatformProfile;

using Env = std::map<std::string, std::string>;

// A profile over a fixed system and an environment the test may change between calls.
PlatformProfile fake_profile(OsKind os, std::shared_ptr<Env> env, fs::path home = "/home/ada",
                             std::optional<fs::path> exe = std::nullopt) {
    PlatformProfile profile;
    profile.os = os;
    profile.machine = "x86_64";
    profile.getenv = [env](const std::string& name) -> std::optional<std::string> {
        const auto it = env->find(name);
        if (it == env->end()) return std::nullopt;
        return it->second;
    };
    profile.home_dir = [home] { return home; };
    profile.executable_path = [exe] { return exe; };
    return profile;
}

struct UserDataCase {
    const char* what;
    OsKind os;
    Env env;
    fs::path expected;
};

TEST(UserDataDir, FollowsEachSystemsRule) {
    const fs::path home = "/home/ada";
    const fs::path xdg_default = home / ".local" / "share" / "KelvarinthVantrelInterface";
    const UserDataCase cases[] = {
        {"windows LOCALAPPDATA",
         OsKind::Windows,
         {{"LOCALAPPDATA", "F"}},
         fs::path("F") / "Kelvarinth" / "KelvarinthVantrelInterface"},
        {"windows LOCALAPPDATA wins over XDG",
         OsKind::Windows,
         {{"LOCALAPPDATA", "C:\\Users\\ada\\AppData\\Local"}, {"XDG_DATA_HOME", "C:\\xdg"}},
         fs::path("C:\\Users\\ada\\AppData\\Local") / "Kelvarinth" / "KelvarinthVantrelInterface"},
        {"windows relative LOCALAPPDATA accepted",
         OsKind::Windows,
         {{"LOCALAPPDATA", "rel"}},
         fs::path("rel") / "Kelvarinth" / "KelvarinthVantrelInterface"},
        {"windows empty LOCALAPPDATA, no XDG", OsKind::Windows, {{"LOCALAPPDATA", ""}}, xdg_default},
        {"windows no LOCALAPPDATA, no XDG", OsKind::Windows, {}, xdg_default},
        {"windows no LOCALAPPDATA, absolute XDG",
         OsKind::Windows,
         {{"XDG_DATA_HOME", "D:\\data"}},
         fs::path("D:\\data") / "KelvarinthVantrelInterface"},
        {"windows no LOCALAPPDATA, UNC XDG",
         OsKind::Windows,
         {{"XDG_DATA_HOME", "\\\\srv\\share"}},
         fs::path("\\\\srv\\share") / "KelvarinthVantrelInterface"},
        {"windows XDG without drive is relative", OsKind::Windows, {{"XDG_DATA_HOME", "/data"}}, xdg_default},
        {"windows XDG drive without root is relative", OsKind::Windows, {{"XDG_DATA_HOME", "D:data"}}, xdg_default},
        {"macos ignores both variables",
         OsKind::MacOS,
         {{"LOCALAPPDATA", "F"}, {"XDG_DATA_HOME", "/xdg"}},
         home / "Library" / "Application Support" / "Kelvarinth" / "KelvarinthVantrelInterface"},
        {"linux absolute XDG",
         OsKind::Linux,
         {{"XDG_DATA_HOME", "/srv/data"}},
         fs::path("/srv/data") / "KelvarinthVantrelInterface"},
        {"linux relative XDG", OsKind::Linux, {{"XDG_DATA_HOME", "data/here"}}, xdg_default},
        {"linux empty XDG", OsKind::Linux, {{"XDG_DATA_HOME", ""}}, xdg_default},
        {"linux ignores LOCALAPPDATA", OsKind::Linux, {{"LOCALAPPDATA", "F"}}, xdg_default},
        {"linux windows-style XDG is relative", OsKind::Linux, {{"XDG_DATA_HOME", "C:\\data"}}, xdg_default},
    };
    for (const auto& c : cases) {
        const auto profile = fake_profile(c.os, std::make_shared<Env>(c.env), home);
        EXPECT_EQ(platform::user_data_dir_for(profile), c.expected) << c.what;
        EXPECT_EQ(platform::settings_file_for(profile), c.expected / "settings.ini") << c.what;
    }
}

TEST(UserDataDir, ReadsTheEnvironmentAfreshOnEveryCall) {
    auto env = std::make_shared<Env>(Env{{"LOCALAPPDATA", "A"}});
    const auto profile = fake_profile(OsKind::Windows, env);
    EXPECT_EQ(platform::user_data_dir_for(profile), fs::path("A") / "Kelvarinth" / "KelvarinthVantrelInterface");
    (*env)["LOCALAPPDATA"] = "B";
    EXPECT_EQ(platform::user_data_dir_for(profile), fs::path("B") / "Kelvarinth" / "KelvarinthVantrelInterface");
    env->erase("LOCALAPPDATA");
    EXPECT_EQ(platform::settings_file_for(profile),
              fs::path("/home/ada/.local/share/KelvarinthVantrelInterface/settings.ini"));
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDataDir, RealProcessFollowsXdgDataHomeAndCreatesNothing) {
    if (platform::BUILD_OS != OsKind::Linux) GTEST_SKIP() << "the XDG rule is the Linux one";
    test::TempDir temp;
    const fs::path first = temp.path() / "first";
    const fs::path second = temp.path() / "second";
    {
        ScopedEnv xdg("XDG_DATA_HOME", first.c_str());
        EXPECT_EQ(runtime_paths::user_data_dir(), first / "KelvarinthVantrelInterface");
        EXPECT_EQ(runtime_paths::settings_file(), first / "KelvarinthVantrelInterface" / "settings.ini");
        ::setenv("XDG_DATA_HOME", second.c_str(), 1);
        EXPECT_EQ(runtime_paths::user_data_dir(), second / "KelvarinthVantrelInterface");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", temp.path().c_str());
        EXPECT_EQ(runtime_paths::user_data_dir(), temp.path() / ".local" / "share" / "KelvarinthVantrelInterface");
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_FALSE(fs::exists(temp.path() / ".local"));
}

TEST(BundleDir, FollowsTheBuildSwitch) {
#if defined(KVR_TEST_FROZEN)
    EXPECT_TRUE(runtime_paths::is_frozen());
    const auto dir = runtime_paths::bundle_dir();
    ASSERT_TRUE(dir.has_value());
    EXPECT_TRUE(dir->is_absolute());
    // This test program lives in the tests build folder; bundle_dir is its folder.
    EXPECT_EQ(*dir, fs::canonical(KVR_TEST_BINARY_DIR));
#else
    EXPECT_FALSE(runtime_paths::is_frozen());
    EXPECT_FALSE(runtime_paths::bundle_dir().has_value());
#endif
}

// The data folders: the bundle folder first, then the source tree only where the program was built with it.
TEST(DataDirs, BundleThenTheBuildTreesSourceRoot) {
    const fs::path bundle = "/opt/kvr";
    const fs::path here = fs::current_path();
    EXPECT_EQ(platform::data_dirs_for(bundle, nullptr), std::vector<fs::path>{bundle});
    EXPECT_EQ(platform::data_dirs_for(std::nullopt, nullptr), std::vector<fs::path>{});
    EXPECT_EQ(platform::data_dirs_for(bundle, here.c_str()), (std::vector<fs::path>{bundle, fs::canonical(here)}));
    // A root that is partly missing is resolved as far as it exists.
    const fs::path missing = here / "no_such_folder" / "..";
    EXPECT_EQ(platform::data_dirs_for(std::nullopt, missing.c_str()),
              std::vector<fs::path>{fs::weakly_canonical(missing)});
}

// The test suites run from the build tree, so their data folders end with the source tree.
TEST(DataDirs, TestProgramsFallBackOnTheSourceTree) {
    const std::vector<fs::path> dirs = runtime_paths::data_dirs();
    ASSERT_FALSE(dirs.empty());
    EXPECT_EQ(dirs.back(), fs::weakly_canonical(KVR_TEST_SOURCE_DIR));
    EXPECT_EQ(platform::build_tree_source_root(), std::string(KVR_TEST_SOURCE_DIR));
    if (const auto bundle = runtime_paths::bundle_dir()) {
        EXPECT_EQ(dirs.front(), *bundle);
    }
}

TEST(BundleDir, DevelopmentRunHasNoBundleButTheSameUserData) {
    auto env = std::make_shared<Env>(Env{{"XDG_DATA_HOME", "/data"}});
    const auto profile = fake_profile(OsKind::Linux, env, "/home/ada", fs::path("/opt/kvi/app"));
    EXPECT_FALSE(platform::bundle_dir_for(false, profile).has_value());
    EXPECT_EQ(platform::user_data_dir_for(profile), fs::path("/data/KelvarinthVantrelInterface"));
}

TEST(BundleDir, UnknownExecutableGivesNoValue) {
    const auto profile = fake_profile(OsKind::Linux, std::make_shared<Env>(), "/home/ada", std::nullopt);
    EXPECT_FALSE(platform::bundle_dir_for(true, profile).has_value());
}

class ResolvedParent : public ::testing::Test {
protected:
    void SetUp() override {
        real_dir_ = fs::canonical(temp_.path()) / "install" / "bin";
        exe_ = temp_.write("install/bin/KelvarinthVantrelInterface", "binary");
        exe_ = fs::canonical(exe_);
    }
    test::TempDir temp_;
    fs::path real_dir_;
    fs::path exe_;
};

TEST_F(ResolvedParent, ResolvesSymbolicLinksToTheTargetsFolder) {
    const fs::path links = temp_.path() / "links";
    fs::create_directories(links / "deeper");
    fs::create_symlink(exe_, links / "absolute_link");
    fs::create_symlink("../../install/bin/KelvarinthVantrelInterface", links / "deeper" / "relative_link");
    fs::create_symlink(links / "absolute_link", links / "link_to_link");
    fs::create_directory_symlink(real_dir_, temp_.path() / "bin_alias");

    const struct {
        const char* what;
        fs::path executable;
    } cases[] = {
        {"plain file", exe_},
        {"absolute link", links / "absolute_link"},
        {"relative link", links / "deeper" / "relative_link"},
        {"chain of links", links / "link_to_link"},
        {"linked folder on the way", temp_.path() / "bin_alias" / "KelvarinthVantrelInterface"},
        {"dot segments", real_dir_ / ".." / "bin" / "." / "KelvarinthVantrelInterface"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::resolved_parent(c.executable), real_dir_) << c.what;
        const auto profile =
            fake_profile(OsKind::Linux, std::make_shared<Env>(), "/home/ada", std::optional<fs::path>(c.executable));
        EXPECT_EQ(platform::bundle_dir_for(true, profile), std::optional<fs::path>(real_dir_)) << c.what;
    }
}

TEST_F(ResolvedParent, RelativeExecutableBecomesAbsolute) {
    const fs::path before = fs::current_path();
    fs::current_path(real_dir_);
    const fs::path parent = platform::resolved_parent("KelvarinthVantrelInterface");
    fs::current_path(before);
    EXPECT_EQ(parent, real_dir_);
}

}  // namespace
}  // namespace kvr
