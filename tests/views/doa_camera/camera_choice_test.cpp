// Camera discovery and choice under each system's rules: the listed indices (names, virtual cameras, probes),
// the default index, the WMI camera query through the PowerShell stand-in, the match by USB id, the class-wide
// caches and the selection's lines and record.
#include <gtest/gtest.h>

#include "canvas_access.h"
#include "support/diagnostic_lines.h"
#include "window_access.h"

namespace {

using namespace kvr::views;
using namespace kvr::views::window_test;
using namespace kvr::views::canvas_test;
using kvr::test::DiagnosticLines;
using kvr::test::FakeCameraFactory;
using W = DoaCameraWidget;
using Calls = std::vector<std::vector<std::string>>;

struct ChoiceFixture : ::testing::Test {
    FakeCameraFactory cams;
    DiagnosticLines log;
    void SetUp() override {
        DoaCameraWindowAccess::reset_caches();
        cams.default_script({.frames = {solid(8, 6, {1, 2, 3})}});
    }
    void TearDown() override { DoaCameraWindowAccess::reset_caches(); }
    int opened_total() {
        int n = 0;
        for (int i = 0; i < 8; ++i) n += cams.counts(i).made.load();
        return n;
    }
};

const std::string WMI_TWO = R"x([{"Name":"Integrated Camera","DeviceID":"USB\\VID_04F2&PID_B604&MI_00\\6&1"},)x"
                            R"x({"Name":"USB Camera (Video)","DeviceID":"USB\\vid_0c45&pid_64ab&MI_00\\7&2"}])x";

TEST_F(ChoiceFixture, ListedIndicesPerSystem) {
    {
        ScopedDiscovery d(discovery(CameraOs::Windows,
                                    {{0, "Integrated Camera"}, {1, "OBS Virtual Camera"}, {2, "USB Camera"}},
                                    cams.factory()));
        EXPECT_EQ(W::list_available_cameras(), (std::vector<int>{0, 2}));
        EXPECT_EQ(opened_total(), 0);  // names alone: no camera opened
    }
    {
        ScopedDiscovery d(discovery(CameraOs::Windows,
                                    {{3, "Grandiose Cam"}, {0, "IPAD Screen"}, {1, "HD Webcam"}, {2, "VirtualHD"}},
                                    cams.factory()));
        EXPECT_EQ(W::list_available_cameras(), (std::vector<int>{1}));  // tokens in capitals and inside words
    }
    // Every named camera virtual, or no names: the slow path probes 0..max_probe-1, virtual ones included.
    for (auto names : {kvr::platform_support::CameraIndexMap<std::string>{{0, "OBS Virtual Camera"}},
                       kvr::platform_support::CameraIndexMap<std::string>{}}) {
        FakeCameraFactory probe;
        probe.default_script({.refuse_open = true});
        probe.script(1, {.frames = {solid(8, 6, {1, 2, 3})}});
        probe.script(3, {.frames = {solid(8, 6, {1, 2, 3})}});
        probe.script(4, {.frames = {cv::Mat()}});  // opens, delivers empty pictures
        ScopedDiscovery d(discovery(CameraOs::MacOS, names, probe.factory()));
        EXPECT_EQ(W::list_available_cameras(), (std::vector<int>{1, 3}));
        EXPECT_EQ(W::list_available_cameras(0), std::vector<int>{});
        for (int i = 0; i < 6; ++i) EXPECT_EQ(probe.counts(i).released.load(), probe.counts(i).made.load()) << i;
    }
    {
        // Linux: the metadata node of a UVC camera opens but never delivers; none delivering gives [] (no probing).
        FakeCameraFactory probe;
        probe.script(0, {.frames = {solid(8, 6, {1, 2, 3})}});
        probe.script(1, {.fail_after = 0});
        ScopedDiscovery d(discovery(CameraOs::Linux, {{1, "UVC Camera"}, {0, "UVC Camera"}}, probe.factory()));
        EXPECT_EQ(W::list_available_cameras(), (std::vector<int>{0}));
        EXPECT_EQ(probe.counts(1).released.load(), 1);
        probe.script(0, {.fail_after = 0});
        EXPECT_EQ(W::list_available_cameras(), std::vector<int>{});
        EXPECT_EQ(probe.counts(2).made.load(), 0);
        EXPECT_TRUE(W::enumerate_dshow_names().empty());
    }
    {
        ScopedDiscovery d(discovery(CameraOs::Windows, {{1, "B"}, {0, "A"}}));
        EXPECT_EQ(W::enumerate_dshow_names(), (std::vector<std::string>{"A", "B"}));
    }
}

TEST_F(ChoiceFixture, DefaultIndex) {
    {
        ScopedDiscovery d(discovery(CameraOs::Windows, {}));
        EXPECT_EQ(W::autodetect_default_index({}), -1);
        EXPECT_EQ(W::autodetect_default_index({0}), 0);
        EXPECT_EQ(W::autodetect_default_index({0, 2}), 2);
    }
    ScopedDiscovery d(discovery(CameraOs::MacOS, {}, {}, {}, {}, {{2, true}, {0, false}}));
    EXPECT_EQ(W::autodetect_default_index({0, 1, 2}), 1);
    EXPECT_EQ(W::autodetect_default_index({2}), 2);
}

TEST_F(ChoiceFixture, WmiCameraQuery) {
    auto calls = std::make_shared<Calls>();
    const struct {
        const char* name;
        std::string output;
        int status;
        std::vector<WindowsCamera> expected;
    } cases[] = {
        {"one object",
         R"({"Name":"USB Camera","DeviceID":"USB\\VID_0C45&PID_64AB"})",
         0,
         {{"USB Camera", "USB\\VID_0C45&PID_64AB"}}},
        {"an array of three",
         R"([{"Name":"A","DeviceID":"1"},{"Name":"B","DeviceID":"2"},{"Name":"C"}])",
         0,
         {{"A", "1"}, {"B", "2"}, {"C", ""}}},
        {"nothing", "  \r\n", 0, {}},
        {"not objects", R"([7, "text", {"Name":"D","DeviceID":"4"}])", 0, {{"D", "4"}}},
        {"a null name", R"({"Name":null,"DeviceID":"5"})", 0, {{"", "5"}}},
        {"not JSON", "Get-CimInstance : not recognised", 0, {}},
        {"failed exit", R"({"Name":"E","DeviceID":"6"})", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDiscovery d(discovery(CameraOs::Windows, {}, {}, printing(c.output, calls, c.status)));
        EXPECT_EQ(W::enumerate_windows_cameras(), c.expected);
    }
    ASSERT_EQ(calls->size(), std::size(cases));
    std::vector<std::string> argv = powershell_camera_query();
    argv.push_back("5000");
    EXPECT_EQ(calls->front(), argv);
    ASSERT_EQ(argv.size(), 8u);
    EXPECT_EQ(argv[6],
              "Get-CimInstance -ClassName Win32_PnPEntity | Where-Object { $_.PNPClass -eq 'Camera' -or $_.Service -eq "
              "'usbvideo' } | Select-Object -Property Name, DeviceID | ConvertTo-Json -Compress");
    EXPECT_TRUE(log.lines().empty());

    ScopedDiscovery failing(discovery(CameraOs::Windows, {}, {}, [](const std::vector<std::string>&, int) {
        return ProcessRun{std::string("timed out after 5 seconds"), 0, {}};
    }));
    EXPECT_TRUE(W::enumerate_windows_cameras().empty());
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[doa-cam] PowerShell enumerate failed: timed out after 5 seconds"});
    for (CameraOs os : {CameraOs::Linux, CameraOs::MacOS}) {
        calls->clear();
        ScopedDiscovery d(discovery(os, {}, {}, printing(WMI_TWO, calls)));
        EXPECT_TRUE(W::enumerate_windows_cameras().empty());
        EXPECT_TRUE(calls->empty());
    }
}

TEST_F(ChoiceFixture, MatchByUsbId) {
    auto calls = std::make_shared<Calls>();
    {
        ScopedDiscovery d(
            discovery(CameraOs::Windows, {{0, "Integrated Camera"}, {1, "USB Camera"}}, {}, printing(WMI_TWO, calls)));
        EXPECT_EQ(W::match_camera_by_vid_pid({0, 1}, "VID_0C45&PID_64AB"), 1);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"[doa-cam] VID/PID match: cv2 idx 1 ('USB Camera') <-> WMI "
                                                        "'USB Camera (Video)' [USB\\vid_0c45&pid_64ab&MI_00\\7&2]"});
        EXPECT_EQ(W::match_camera_by_vid_pid({0, 1}, ""), -1);
        EXPECT_TRUE(W::vid_pid_present("vid_0C45&PID_64ab"));
        EXPECT_FALSE(W::vid_pid_present(""));
        EXPECT_EQ(W::match_camera_by_vid_pid({5, 1}, "VID_0C45&PID_64AB"), 1);  // an index beyond the names is skipped
    }
    {
        // Two cameras of one model: the lower index, whichever carries the id.
        ScopedDiscovery d(
            discovery(CameraOs::Windows, {{0, " usb camera "}, {1, "USB Camera"}}, {}, printing(WMI_TWO, calls)));
        EXPECT_EQ(W::match_camera_by_vid_pid({0, 1}, "VID_0C45&PID_64AB"), 0);
    }
    const struct {
        const char* name;
        CameraOs os;
        kvr::platform_support::CameraIndexMap<std::string> names;
        ProcessRunner runner;
        std::vector<std::string> lines;
    } misses[] = {
        {"present, not joined",
         CameraOs::Windows,
         {{0, "Integrated Camera"}, {1, "HD Pro"}},
         printing(WMI_TWO, calls),
         {"[doa-cam] VID/PID 'VID_0C45&PID_64AB' PRESENT in WMI (['USB Camera (Video)']) but no DSHOW name "
          "cross-referenced -- name mismatch. DSHOW=['Integrated Camera', 'HD Pro']"}},
        {"not present",
         CameraOs::Windows,
         {{0, "Integrated Camera"}},
         printing(R"({"Name":"Integrated Camera","DeviceID":"USB\\VID_04F2&PID_B604"})", calls),
         {"[doa-cam] VID/PID 'VID_0C45&PID_64AB' not present in WMI camera list"}},
        {"no WMI",
         CameraOs::Windows,
         {{0, "Integrated Camera"}},
         [](const std::vector<std::string>&, int) -> ProcessRun {
             throw std::runtime_error("powershell.exe not found");
         },
         {"[doa-cam] PowerShell enumerate failed: powershell.exe not found",
          "[doa-cam] VID/PID match: no WMI cameras to cross-reference"}},
        {"Linux",
         CameraOs::Linux,
         {{0, "USB Camera"}},
         printing(WMI_TWO, calls),
         {"[doa-cam] VID/PID match: no DSHOW names to cross-reference"}},
    };
    for (const auto& m : misses) {
        SCOPED_TRACE(m.name);
        log.clear();
        ScopedDiscovery d(discovery(m.os, m.names, {}, m.runner));
        EXPECT_EQ(W::match_camera_by_vid_pid({0, 1}, "VID_0C45&PID_64AB"), -1);
        EXPECT_EQ(log.lines(), m.lines);
    }
    {
        log.clear();
        ScopedDiscovery d(discovery(CameraOs::MacOS, {{0, "FaceTime HD Camera"}, {1, "USB Camera"}}, {}, {},
                                    {{1, "VID_0C45&PID_64AB"}}));
        EXPECT_EQ(W::match_camera_by_vid_pid({0, 1}, "vid_0c45&pid_64ab"), 1);
        EXPECT_EQ(W::match_camera_by_vid_pid({0}, "VID_0C45&PID_64AB"), -1);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "[doa-cam] VID/PID match: cv2 idx 1 [VID_0C45&PID_64AB] (AVFoundation)",
                                   "[doa-cam] VID/PID 'VID_0C45&PID_64AB' not among the AVFoundation cameras {1: "
                                   "'VID_0C45&PID_64AB'} (candidates [0])"}));
        EXPECT_TRUE(W::vid_pid_present("VID_0C45&PID_64AB"));
        EXPECT_FALSE(W::vid_pid_present("VID_1111&PID_2222"));
    }
}

struct SelectionFixture : ChoiceFixture {
    std::unique_ptr<DoaCameraWindow> window(const std::string& vid_pid) {
        DoaCameraWindowOptions o;
        o.camera_vid_pid = vid_pid;
        auto w = std::make_unique<DoaCameraWindow>(
            nullptr, [] { return std::make_pair(std::optional<int>(), std::string()); }, o,
            DoaCameraWindowSeams{.ring_search_available = [] { return true; }, .hold_available = [] { return true; }});
        DoaCameraWindowAccess::fresh_diag(*w);
        return w;
    }
};

TEST_F(SelectionFixture, PrewarmAndSelectionByUsbId) {
    auto calls = std::make_shared<Calls>();
    ScopedDiscovery d(
        discovery(CameraOs::Windows, {{0, "Integrated Camera"}, {1, "USB Camera"}}, {}, printing(WMI_TWO, calls)));
    auto w = window("VID_0C45&PID_64AB");
    DoaCameraWindow::prewarm_camera_cache("VID_0C45&PID_64AB");
    EXPECT_EQ(calls->size(), 1u);
    log.clear();
    DoaCameraWindowAccess::refresh(*w);
    EXPECT_EQ(calls->size(), 1u);  // the cached match: no second PowerShell run
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{
                  "[doa-cam] camera select: indices=[0, 1] -> picked cv2 index 1  (VID/PID match cached "
                  "('VID_0C45&PID_64AB'))\n[doa-cam]   DSHOW names (cv2 order): {0: 'Integrated Camera', 1: "
                  "'USB Camera'}\n[doa-cam]   want vid_pid='VID_0C45&PID_64AB'"});
    const DoaSessionRecord r = DoaCameraWindowAccess::diag(*w)->snapshot();
    EXPECT_EQ(r.cam_index, 1);
    EXPECT_EQ(r.cam_source, "VID/PID match cached ('VID_0C45&PID_64AB')");
    EXPECT_EQ(r.cam_name, "USB Camera");
    EXPECT_EQ(r.cam_names, (std::map<int, std::string>{{0, "Integrated Camera"}, {1, "USB Camera"}}));
    EXPECT_EQ(r.cam_is_vidpid, true);
    EXPECT_EQ(w->canvas->camera_index(), 1);
}

TEST_F(SelectionFixture, ACachedMissStaysForTheRunAndAnEmptyFreshListKeepsTheCache) {
    auto calls = std::make_shared<Calls>();
    auto names = std::make_shared<kvr::platform_support::CameraIndexMap<std::string>>(
        kvr::platform_support::CameraIndexMap<std::string>{{0, "Integrated Camera"}, {2, "HD Cam"}});
    FakeCameraFactory refusing;
    refusing.default_script({.refuse_open = true});
    CameraDiscoveryEnv env = discovery(CameraOs::Windows, {}, refusing.factory(), printing("", calls));
    env.names_by_index = [names] { return *names; };
    ScopedDiscovery d(env);
    auto w = window("VID_0C45&PID_64AB");
    DoaCameraWindow::prewarm_camera_cache("VID_0C45&PID_64AB");
    ASSERT_EQ(DoaCameraWindow::cached_vid_pid_match_.at("VID_0C45&PID_64AB"), -1);
    const auto prewarm = log.starting("[doa-cam] camera cache pre-warmed (");
    ASSERT_EQ(prewarm.size(), 1u);
    EXPECT_TRUE(prewarm[0].ends_with(" ms) indices=[0, 2] vid_pid='VID_0C45&PID_64AB'")) << prewarm[0];
    // The camera arrives later with a joinable name: the cached -1 stands, the fallback picks the highest index.
    *names = {{0, "Integrated Camera"}, {1, "USB Camera"}};
    calls->clear();
    log.clear();
    DoaCameraWindowAccess::refresh(*w);
    EXPECT_TRUE(calls->empty());
    EXPECT_TRUE(
        log.lines().at(0).starts_with("[doa-cam] camera select: indices=[0, 1] -> picked cv2 index 1  "
                                      "(highest-index fallback)"));
    EXPECT_EQ(DoaCameraWindowAccess::diag(*w)->snapshot().cam_is_vidpid, false);
    // An empty fresh enumeration keeps the cached [0, 1]; both empty leave an empty cache, not none.
    *names = {};
    EXPECT_EQ(DoaCameraWindow::resolve_camera_index(std::nullopt), 1);  // the cached [0, 1] (nothing probed delivers)
    DoaCameraWindowAccess::refresh(*w);
    EXPECT_EQ(DoaCameraWindow::cached_camera_indices_, (std::vector<int>{0, 1}));
    DoaCameraWindowAccess::reset_caches();
    log.clear();
    auto bare = window("");
    DoaCameraWindowAccess::refresh(*bare);
    EXPECT_EQ(DoaCameraWindow::cached_camera_indices_, std::vector<int>{});
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "[doa-cam] camera select: indices=[] -> picked cv2 index -1  (highest-index fallback)\n"
                               "[doa-cam]   DSHOW names (cv2 order): {}\n[doa-cam]   want vid_pid=''"});
    const DoaSessionRecord r = DoaCameraWindowAccess::diag(*bare)->snapshot();
    EXPECT_EQ(r.cam_index, -1);
    EXPECT_EQ(r.cam_name, std::nullopt);
    EXPECT_EQ(bare->canvas->camera_index(), 0);
    // No record: the selection still logs and sets the canvas.
    DoaCameraWindowAccess::drop_diag(*bare);
    *names = {{3, "USB Camera"}};
    DoaCameraWindowAccess::refresh(*bare);
    EXPECT_EQ(bare->canvas->camera_index(), 3);
}

}  // namespace
