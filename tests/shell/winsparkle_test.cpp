// The update layer against a stub library (WinSparkle.dll beside this suite, as in a shipped build) that logs
// every call: the apply order, the restart on a language change, idempotent clean-up, a refused key, callbacks
// from the library's thread; and where the library is looked for.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "shell/winsparkle.h"
#include "shell/winsparkle_internal.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
namespace ws = winsparkle;

constexpr char URL[] = "https://downloads.example/feed?x=1&update_channel=stable";
constexpr char KEY[] = "iTBRpLqVnswt3nor7w0gBPwC7RAzFUOgu/6J6FbXp3Y=";

class WinSparkle : public testing::Test {
protected:
    void SetUp() override {
        ws::reset_state_for_tests_();
        setenv("KVR_WINSPARKLE_STUB_LOG", log_file().c_str(), 1);
    }
    void TearDown() override {
        ws::reset_state_for_tests_();
        unsetenv("KVR_WINSPARKLE_STUB_LOG");
    }
    std::string log_file() const { return dir_.file("calls.log"); }
    // The calls logged since the last look.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        std::istringstream lines(test::slurp(log_file()));
        for (std::string line; std::getline(lines, line);) out.push_back(line);
        fs::remove(log_file());
        return out;
    }
    static std::vector<std::string> apply_calls(const std::string& lang, const std::string& key = KEY) {
        std::vector<std::string> out = {"win_sparkle_set_automatic_check_for_updates 0",
                                        std::string("win_sparkle_set_appcast_url ") + URL};
        if (!lang.empty()) out.push_back("win_sparkle_set_lang " + lang);
        out.push_back("win_sparkle_set_eddsa_public_key " + key);
        out.push_back("win_sparkle_set_can_shutdown_callback set");
        out.push_back("win_sparkle_set_shutdown_request_callback set");
        return out;
    }
    ws::ConfigureArgs args(const std::string& lang, const std::string& key = KEY) {
        return {URL, key, [this] { return ++can_shutdown_calls > 0; }, [this] { ++shutdown_requests; }, lang};
    }
    static std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    test::TempDir dir_;
    std::atomic<int> can_shutdown_calls{0};
    std::atomic<int> shutdown_requests{0};
};

TEST_F(WinSparkle, ConfigureAppliesInOrderAndASwitchRestartsARunningLibrary) {
    ASSERT_EQ(ws::load_failure(), std::nullopt) << "the stub lies beside this suite";
    ws::configure(args("fr"));
    ws::init();
    EXPECT_EQ(calls(), plus(apply_calls("fr"), {"win_sparkle_init"}));
    ws::set_lang("ja");
    EXPECT_EQ(calls(), plus(plus({"win_sparkle_cleanup"}, apply_calls("ja")), {"win_sparkle_init"}));
    ws::check_update_with_ui();
    EXPECT_EQ(calls(), std::vector<std::string>{"win_sparkle_check_update_with_ui"});
    ws::cleanup();
    ws::cleanup();
    EXPECT_EQ(calls(), std::vector<std::string>{"win_sparkle_cleanup"}) << "the second clean-up does nothing";
    ws::set_lang("ko");
    EXPECT_EQ(calls(), apply_calls("ko")) << "stopped: applied again, left stopped";
}

TEST_F(WinSparkle, NothingBeforeConfigureOrInitAndNoLanguageCallForAnEmptyOne) {
    ws::set_lang("ja");
    ws::cleanup();
    EXPECT_TRUE(calls().empty());
    ws::configure(args(""));
    EXPECT_EQ(calls(), apply_calls("")) << "configure does not start the library";
    ws::cleanup();
    EXPECT_TRUE(calls().empty()) << "cleanup before init";
}

TEST_F(WinSparkle, ARefusedKeyWarnsOncePerApplyAndTheRestIsApplied) {
    testing::internal::CaptureStderr();
    ws::configure(args("fr", "REFUSED-key"));
    ws::set_lang("ja");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string warning = std::string(ws::KEY_REFUSED_WARNING_) + "\n";
    EXPECT_EQ(err, warning + warning);
    EXPECT_EQ(calls(), plus(apply_calls("fr", "REFUSED-key"), apply_calls("ja", "REFUSED-key")));
}

TEST_F(WinSparkle, NonAsciiTextIsRefusedBeforeItReachesTheLibrary) {
    EXPECT_THROW(ws::configure(args("fr", "kéy")), ws::UpdateLibraryError);
    const auto logged = calls();
    ASSERT_EQ(logged.size(), 3u) << "the values before the key stay pushed";
    EXPECT_EQ(logged.back(), "win_sparkle_set_lang fr");
    EXPECT_THROW(ws::set_lang("ja"), ws::UpdateLibraryError) << "the configuration stayed cached";
    EXPECT_EQ(calls().back(), "win_sparkle_set_lang ja");
}

TEST_F(WinSparkle, TheCallbacksReachTheConfiguredCallablesFromTheLibrarysThread) {
    const auto main_thread = std::this_thread::get_id();
    std::atomic<bool> other_thread{false};
    ws::configure({URL, KEY,
                   [&] {
                       other_thread = std::this_thread::get_id() != main_thread;
                       return false;
                   },
                   [this] { ++shutdown_requests; }, "fr"});
    void* stub = dlopen((fs::path(KVR_TEST_BINARY_DIR) / ws::DLL_NAME).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(stub, nullptr) << "the layer loaded the stub";
    auto run_callbacks = reinterpret_cast<int (*)()>(dlsym(stub, "winsparkle_stub_run_callbacks"));
    ASSERT_NE(run_callbacks, nullptr);
    EXPECT_EQ(run_callbacks(), 0) << "can_shutdown answered false";
    EXPECT_TRUE(other_thread);
    EXPECT_EQ(shutdown_requests, 1);
    ws::configure(args("fr"));
    EXPECT_EQ(run_callbacks(), 1) << "the callables of the newest configuration";
    EXPECT_EQ(can_shutdown_calls, 1);
    EXPECT_EQ(shutdown_requests, 2);
    dlclose(stub);
}

TEST(WinSparkleCandidates, BesideTheExecutableFirstThenVendorFoldersInNameOrder) {
    test::TempDir dir;
    const fs::path bundle = dir / "bundle";
    const fs::path source = dir / "source";
    fs::create_directories(bundle);
    for (const char* folder : {"winsparkle-0.9", "winsparkle-0.10", "winsparkle-0.8", "other"})
        fs::create_directories(source / "vendor" / folder);
    dir.write("source/vendor/winsparkle-file", "not a folder");
    const auto candidates = ws::candidate_dll_paths_for_(bundle, source.c_str());
    const fs::path vendor = fs::canonical(source / "vendor");
    EXPECT_EQ(candidates, (std::vector<fs::path>{bundle / "WinSparkle.dll", vendor / "winsparkle-0.10/WinSparkle.dll",
                                                 vendor / "winsparkle-0.8/WinSparkle.dll",
                                                 vendor / "winsparkle-0.9/WinSparkle.dll"}));
    EXPECT_EQ(ws::chosen_dll_path_(candidates), std::nullopt) << "with none, nothing is loaded";
    dir.write("source/vendor/winsparkle-0.9/WinSparkle.dll", "x");
    dir.write("source/vendor/winsparkle-0.8/WinSparkle.dll", "x");
    EXPECT_EQ(ws::chosen_dll_path_(candidates), vendor / "winsparkle-0.8/WinSparkle.dll");
    dir.write("bundle/WinSparkle.dll", "x");
    EXPECT_EQ(ws::chosen_dll_path_(candidates), bundle / "WinSparkle.dll");
    EXPECT_EQ(ws::candidate_dll_paths_for_(std::nullopt, nullptr), std::vector<fs::path>{})
        << "a shipped program never looks in a source tree";
}

}  // namespace
}  // namespace kvr
