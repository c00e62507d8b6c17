// One plugin file, without a window: which loader a name goes to (archives unpacked first), the loopback
// refusal with its interfaces closed, archives unpacked once per content unless reloading; the start-up scan's
// file list and order under both platforms' rules; the splits of a given path text.
#include "plugins/plugin_native.h"
#include "plugins/plugin_wasm.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/parts/plugins/plugin_loading.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "plugins/plugin_api.h"
#include "plugins/plugin_error.h"
#include "support/temp_dir.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;

fs::path fixture(const std::string& name) { return fs::path(KVR_WINDOW_PLUGIN_DIR) / name; }

// A copy of a built test plugin under the name a case needs.
fs::path copy_as(const test::TempDir& dir, const std::string& fixture_name, const fs::path& name) {
    const fs::path target = dir / name;
    fs::create_directories(target.parent_path());
    fs::copy_file(fixture(fixture_name), target, fs::copy_options::overwrite_existing);
    return target;
}

std::string refusal_of(PluginLoading& part, const fs::path& path) {
    try {
        PluginLoadingInternals::load_plugin_file(part, path);
    } catch (const plugin::PluginError& e) {
        return e.what();
    }
    return "(loaded)";
}

class PluginFile : public ::testing::Test {
protected:
    MainWindowContext context_;
    PluginShared shared_{context_};
    PluginLoading part_{shared_};
    test::TempDir dir_;
};

// ---- Routing, with the loaders replaced by spies

struct Route {
    const char* path;
    const char* loader;  // "wasm" or "native"
    bool unpacked;       // the archive reader ran first
};

TEST_F(PluginFile, EachNameGoesToItsLoaderArchivesFirstAndTheReloadFlagFollows) {
    const Route routes[] = {
        {"/p/KIT.KVP2", "wasm", false}, {"/p/Kit.ZIP", "wasm", true},         {"/p/kit.TAR.BZ2", "wasm", true},
        {"/p/x.bz2", "native", false},  {"/p/kit.kvp2.bak", "native", false}, {"/p/k.dll", "native", false},
        {"/p/noext", "native", false},  {"/p/k.kvp", "native", false},        {"/p/k.tar", "native", false},
    };
    for (const bool reload : {false, true}) {
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(route.path) + (reload ? " reload" : ""));
            std::vector<std::string> calls;
            part_.extract_plugin_archive = [&](const fs::path& p, bool force) {
                calls.push_back("extract " + p.string() + (force ? " force" : ""));
                return fs::path("/unpacked/inner.kvp2");
            };
            const auto spy = [&](const char* name) {
                return [&calls, name](const fs::path& p, bool flag) {
                    calls.push_back(std::string(name) + " " + p.string() + (flag ? " force" : ""));
                    return std::vector<PluginLoading::PluginPtr>{};
                };
            };
            part_.load_wasm_plugins = spy("wasm");
            part_.load_native_plugins = spy("native");
            EXPECT_TRUE(PluginLoadingInternals::load_plugin_file(part_, route.path, reload).empty());
            const std::string flag = reload ? " force" : "";
            std::vector<std::string> expected;
            if (route.unpacked) expected.push_back("extract " + std::string(route.path) + flag);
            expected.push_back(std::string(route.loader) + " " +
                               (route.unpacked ? std::string("/unpacked/inner.kvp2") : std::string(route.path)) + flag);
            EXPECT_EQ(calls, expected);
        }
    }
}

// ---- The real loaders and test plugins

TEST_F(PluginFile, AnUpperCaseKvp2LoadsAsWebAssemblyAndOtherSuffixesReachTheNativeLoader) {
    const auto interfaces = PluginLoadingInternals::load_plugin_file(part_, copy_as(dir_, "good.kvp2", "KIT.KVP2"));
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0]->info().name, "Alpha");
    EXPECT_EQ(interfaces[1]->info().version, "1.0");
    // The same bytes under names only the native loader gets: each is refused there, never compiled.
    for (const char* name : {"kit.kvp2.bak", "kit.bz2", "kit"}) {
        SCOPED_TRACE(name);
        const std::string message = refusal_of(part_, copy_as(dir_, "good.kvp2", name));
        EXPECT_NE(message, "(loaded)");
        EXPECT_EQ(message.find("get_abi_interface* function --"), std::string::npos) << message;
    }
}

TEST_F(PluginFile, AFileWithAnInterfaceReadingMoreLoopbackThanPlayedIsRefusedWholeAndClosed) {
    struct Case {
        const char* fixture;
        const char* message;
    };
    const Case cases[] = {
        {"echo.kvp2", "echo.kvp2: Echo reads 2 loopback channels; this app plays 1"},
        {"three_loopback.kvp2", "three_loopback.kvp2: Wide reads 2 loopback channels; this app plays 1"},
        {"unnamed.kvp2", "unnamed.kvp2: an interface reads 3 loopback channels; this app plays 1"},
        {"echo.kvp", "echo.kvp: Echo reads 2 loopback channels; this app plays 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The real loaders, keeping what they made.
        std::vector<PluginLoading::PluginPtr> made;
        part_.load_wasm_plugins = [&](const fs::path& p, bool force) {
            const auto list = plugin_wasm::load_plugins(p, force);
            made.assign(list.begin(), list.end());
            return made;
        };
        part_.load_native_plugins = [&](const fs::path& p, bool copy) {
            const auto list = plugin_native::load_plugins(p, copy);
            made.assign(list.begin(), list.end());
            return made;
        };
        EXPECT_EQ(refusal_of(part_, fixture(c.fixture)), c.message);
        ASSERT_FALSE(made.empty());
        for (const auto& iface : made) EXPECT_THROW(iface->open_stream(), plugin::PluginError);
    }
}

TEST_F(PluginFile, AnInterfaceReadingOneLoopbackChannelPasses) {
    const auto interfaces = PluginLoadingInternals::load_plugin_file(part_, fixture("three.kvp2"));
    ASSERT_EQ(interfaces.size(), 3u);
    EXPECT_EQ(interfaces[1]->info().n_loopback, 1);
    EXPECT_NO_THROW(interfaces[1]->open_stream());
}

TEST_F(PluginFile, AModuleWithoutTheAccessorIsRefusedByTheWebAssemblyLoader) {
    EXPECT_EQ(refusal_of(part_, fixture("no_export.kvp2")),
              "no_export.kvp2 exports no *get_abi_interface* function -- not a plugin built against the kvblock ABI "
              "interface.");
}

TEST_F(PluginFile, AnArchiveStandsForThePluginInsideIt) {
    const auto interfaces = PluginLoadingInternals::load_plugin_file(part_, copy_as(dir_, "good.zip", "Kit.ZIP"));
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0]->info().version, "1.0");
    EXPECT_EQ(PluginLoadingInternals::load_plugin_file(part_, copy_as(dir_, "good.tar.bz2", "kit.TAR.BZ2")).size(), 2u);
    // A refusal names the plugin file inside; the archive reader's own refusals name the archive.
    EXPECT_EQ(refusal_of(part_, copy_as(dir_, "echo.zip", "kvblock-echo.zip")),
              "echo.kvp2: Echo reads 2 loopback channels; this app plays 1");
    EXPECT_EQ(refusal_of(part_, copy_as(dir_, "two.zip", "kvblock-two.zip")).rfind("kvblock-two.zip", 0), 0u);
}

TEST_F(PluginFile, AnUnchangedArchiveIsUnpackedOnceAndAgainIntoANewFolderWhenReloading) {
    const fs::path archive = copy_as(dir_, "good.tar.bz2", "kvblock-once_kvp.tar.bz2");
    const fs::path first = PluginLoadingInternals::load_plugin_file(part_, archive).front()->info().directory;
    EXPECT_EQ(PluginLoadingInternals::load_plugin_file(part_, archive).front()->info().directory, first);
    const fs::path reloaded = PluginLoadingInternals::load_plugin_file(part_, archive, true).front()->info().directory;
    EXPECT_NE(reloaded, first);
    EXPECT_TRUE(fs::exists(first));
    const fs::path again = PluginLoadingInternals::load_plugin_file(part_, archive, true).front()->info().directory;
    EXPECT_NE(again, reloaded);
    EXPECT_NE(again, first);
}

// ---- The start-up scan's list

std::vector<std::string> relative_candidates(const test::TempDir& dir, bool windows_rules) {
    std::vector<std::string> out;
    for (const fs::path& p : _autoload_candidates(dir.path(), windows_rules))
        out.push_back(p.lexically_relative(dir.path()).generic_string());
    return out;
}

TEST(PluginScan, MatchesAndOrdersByComponentUnderEachPlatformsRules) {
    test::TempDir dir;
    for (const char* name : {"a/x.kvp2", "a.kvp", "B.kvp", "c/Model.KVP", "x.kvp2", "x.kvp", "v/deep/er/z.kvp", "k.dll",
                             "kvblock-k.zip", "k_kvp.tar.bz2", "notes.txt", "kvp"})
        dir.write(name, "x");
    fs::create_directories(dir / "d.kvp");  // an entry counts whatever it is
    EXPECT_EQ(relative_candidates(dir, true),
              (std::vector<std::string>{"a/x.kvp2", "a.kvp", "B.kvp", "c/Model.KVP", "d.kvp", "v/deep/er/z.kvp",
                                        "x.kvp", "x.kvp2"}));
    EXPECT_EQ(relative_candidates(dir, false),
              (std::vector<std::string>{"B.kvp", "a/x.kvp2", "a.kvp", "d.kvp", "v/deep/er/z.kvp", "x.kvp", "x.kvp2"}));
}

TEST(PluginScan, LinksToFoldersAreNotEnteredAndEachResultJoinsTheFolder) {
    test::TempDir dir;
    test::TempDir outside;
    outside.write("vendor/good.kvp2", "x");
    dir.write("own/one.kvp", "x");
    fs::create_directory_symlink(outside / "vendor", dir / "linked");
    fs::create_symlink(outside / "vendor" / "good.kvp2", dir / "file_link.kvp2");  // a link to a file is a file
    const auto found = _autoload_candidates(dir.path(), false);
    EXPECT_EQ(found, (std::vector<fs::path>{dir / "file_link.kvp2", dir / "own" / "one.kvp"}));
    EXPECT_TRUE(_autoload_candidates(dir / "missing", false).empty());
}

TEST(PluginScan, ComponentOrder) {
    const struct {
        const char* a;
        const char* b;
        bool windows;
        bool less;
    } cases[] = {
        {"a/x.kvp2", "a.kvp", false, true}, {"a.kvp", "a/x.kvp2", false, false}, {"x.kvp", "x.kvp2", false, true},
        {"B.kvp", "a.kvp", false, true},    {"B.kvp", "a.kvp", true, false},     {"a/b", "a/b/c", false, true},
        {"a/b/c", "a/b", false, false},     {"a.kvp", "a.kvp", false, false},    {"A.KVP", "a.kvp", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(_plugin_path_less(c.a, c.b, c.windows), c.less) << c.a << " < " << c.b << " windows " << c.windows;
}

// ---- Path texts

TEST(PluginPathText, DirnameAndBasename) {
    const struct {
        const char* path;
        bool windows;
        const char* dirname;
    } dirs[] = {
        {"/a/b/c.kvp", false, "/a/b"},   {"c.kvp", false, ""},
        {"/c.kvp", false, "/"},          {"a//b.kvp", false, "a"},
        {"C:\\x\\y.kvp", true, "C:\\x"}, {"C:\\x\\y.kvp", false, ""},
        {"C:/x\\y.kvp", true, "C:/x"},   {"//c.kvp", false, "//"},
    };
    for (const auto& d : dirs)
        EXPECT_EQ(_path_dirname(QString::fromUtf8(d.path), d.windows).toStdString(), d.dirname) << d.path;
    EXPECT_EQ(_path_basename(QStringLiteral("C:\\x\\y.kvp")).toStdString(), "y.kvp");
    EXPECT_EQ(_path_basename(QStringLiteral("/a/kit.zip")).toStdString(), "kit.zip");
    EXPECT_EQ(_path_basename(QStringLiteral("kit.kvp2")).toStdString(), "kit.kvp2");
}

}  // namespace
}  // namespace kvr::gui
