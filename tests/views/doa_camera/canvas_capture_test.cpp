// The canvas's camera: the open and negotiated-format lines, the calibration lines, background opens that
// arrive late or out of order, switches, releases, and the camera-rate log on a manual clock.
#include <gtest/gtest.h>

#include <opencv2/videoio.hpp>

#include <chrono>

#include "canvas_access.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"

namespace {

using namespace kvr::views;
using namespace kvr::views::canvas_test;
using Access = DoaCameraWidgetAccess;
using kvr::test::DiagnosticLines;
using kvr::test::FakeCameraFactory;
using kvr::test::FakeCameraScript;
using kvr::test::Latch;

struct CanvasFixture : ::testing::Test {
    FakeCameraFactory cams;
    kvr::audio::ManualClock clock{100.0};
    DiagnosticLines log;
    kvr::test::TempDir dir;

    std::unique_ptr<DoaCameraWidget> canvas(std::optional<std::string> calibration = std::nullopt, int index = 0) {
        return std::make_unique<DoaCameraWidget>(calibration, index, nullptr, DoaCanvasSeams{cams.factory(), &clock});
    }
    static void settle(DoaCameraWidget& c) { ASSERT_TRUE(c.wait_for_pending_releases(std::chrono::seconds(20))); }
};

TEST_F(CanvasFixture, OpenLinesNameTheIndexTheNegotiatedFormatAndTheRequest) {
    const struct {
        const char* name;
        FakeCameraScript script;
        int index;
        std::string line;
    } cases[] = {
        {"refused", {.refuse_open = true}, 7, "[doa-cam] failed to open camera 7"},
        {"driver ignores the size",
         {.width = 1280, .height = 720},
         1,
         "[doa-cam] camera opened idx=1 1280x720 fourcc='MJPG' (asked MJPG 640x480)"},
        {"no code", {.fourcc = 0}, 2, "[doa-cam] camera opened idx=2 640x480 fourcc='?' (asked MJPG 640x480)"},
        {"unprintable code",
         {.fourcc = double(0x47504A01)},
         3,
         "[doa-cam] camera opened idx=3 640x480 fourcc='\\x01JPG' (asked MJPG 640x480)"},
        {"throws",
         {.throw_on_open = true},
         4,
         "[doa-cam] async camera open failed: runtime_error: camera driver crashed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        cams.script(c.index, c.script);
        auto cv = canvas(std::nullopt, c.index);
        cv->open_camera_async();
        settle(*cv);
        ASSERT_EQ(log.starting("[doa-cam] "), std::vector<std::string>{c.line});
        EXPECT_EQ(Access::installed(*cv) != nullptr, !c.script.refuse_open && !c.script.throw_on_open);
        EXPECT_TRUE(cv->timer_active());
        Access::tick(*cv);
        EXPECT_FALSE(cv->first_frame_ready());
        cv->stop();
        settle(*cv);
    }
    EXPECT_EQ(cams.counts(7).released.load(), 1);  // the refused capture is released by the open itself
}

TEST_F(CanvasFixture, CalibrationLinesAndTheSizeRequestedFromTheCamera) {
    const auto full = dir.write(
        "doa_camera_calibration.json",
        calibration_json(R"("rms": 0.4321, "frame_convention": "unflipped", "image_width": 1280, "image_height": 720)",
                         800.04, 640.05, 360.0));
    const auto bare = dir.write("bare/doa_camera_calibration.json", calibration_json(""));
    const auto broken = dir.write("broken/doa_camera_calibration.json", "{ \"mtx\": ");
    {
        auto cv = canvas(full.string(), 1);
        EXPECT_EQ(log.starting("[doa-cam] "),
                  std::vector<std::string>{"[doa-cam] calibration loaded from doa_camera_calibration.json: fx=800.0 "
                                           "cx=640.0 cy=360.0 rms=0.432 measured_at=1280x720 convention=unflipped"});
        EXPECT_EQ(Access::calib_size(*cv), cv::Size(1280, 720));
        log.clear();
        cv->open_camera_async();
        settle(*cv);
        const auto sets = cams.sets();
        ASSERT_EQ(sets.size(), 3u);
        EXPECT_EQ(sets[0], std::make_tuple(1, int(cv::CAP_PROP_FRAME_WIDTH), 1280.0));
        EXPECT_EQ(sets[1], std::make_tuple(1, int(cv::CAP_PROP_FRAME_HEIGHT), 720.0));
        EXPECT_EQ(sets[2],
                  std::make_tuple(1, int(cv::CAP_PROP_FOURCC), double(cv::VideoWriter::fourcc('M', 'J', 'P', 'G'))));
        EXPECT_EQ(
            log.starting("[doa-cam] camera opened"),
            std::vector<std::string>{"[doa-cam] camera opened idx=1 640x480 fourcc='MJPG' (asked MJPG 1280x720)"});
        cv->stop();
        settle(*cv);
    }
    log.clear();
    {
        auto cv = canvas(bare.string());
        EXPECT_EQ(log.starting("[doa-cam] "),
                  std::vector<std::string>{
                      "[doa-cam] calibration loaded from doa_camera_calibration.json: fx=400.0 "
                      "cx=320.0 cy=240.0 rms=? measured_at=640x480 (assumed) convention=unrecorded (legacy)"});
        EXPECT_TRUE(Access::calibrated(*cv));
    }
    for (const std::optional<std::string>& none :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>((dir / "missing.json").string()), std::optional<std::string>(broken.string())}) {
        log.clear();
        auto cv = canvas(none);
        EXPECT_FALSE(Access::calibrated(*cv));
        EXPECT_TRUE(log.starting("[doa-cam] ").empty());
    }
    // A recorded size that is not positive counts as none.
    log.clear();
    const auto odd =
        dir.write("odd/doa_camera_calibration.json", "{\n\"mtx\": " + json_matrix(3, 3, "1, 0, 1, 0, 1, 1, 0, 0, 1") +
                                                         ",\n\"dist\": " + json_matrix(4, 1, "0, 0, 0, 0") +
                                                         ",\n\"image_width\": 0, \"image_height\": 7 }");
    auto cv = canvas(odd.string());
    EXPECT_TRUE(Access::calibrated(*cv));
    EXPECT_EQ(Access::calib_size(*cv), cv::Size(640, 480));
    ASSERT_EQ(log.starting("[doa-cam] ").size(), 1u);
    EXPECT_TRUE(
        log.starting("[doa-cam] ")[0].ends_with("measured_at=640x480 (assumed) convention=unrecorded (legacy)"));
}

TEST_F(CanvasFixture, AnOpenCompletingAfterStopInstallsNothingAndReleasesItsCamera) {
    auto latch = std::make_shared<Latch>();
    cams.script(0, {.frames = {solid(64, 48, {0, 0, 255})}, .open_latch = latch});
    auto cv = canvas();
    cv->open_camera_async();
    ASSERT_TRUE(kvr::test::pump_until([&] { return latch->waiting() == 1; }));
    cv->stop();
    EXPECT_FALSE(cv->timer_active());
    latch->open();
    settle(*cv);
    EXPECT_EQ(Access::installed(*cv), nullptr);
    EXPECT_EQ(cams.counts(0).made.load(), 1);
    EXPECT_EQ(cams.counts(0).released.load(), 1);
}

TEST_F(CanvasFixture, OverlappingOpensInstallTheNewestAndReleaseTheOlder) {
    auto first = std::make_shared<Latch>();
    auto second = std::make_shared<Latch>();
    cams.script(1, {.frames = {solid(64, 48, {255, 0, 0})}, .open_latch = first});
    cams.script(2, {.frames = {solid(64, 48, {0, 0, 255})}, .open_latch = second});
    auto cv = canvas(std::nullopt, 1);
    cv->open_camera_async();
    cv->switch_camera_async(2);
    ASSERT_TRUE(kvr::test::pump_until([&] { return first->waiting() == 1 && second->waiting() == 1; }));
    second->open();  // the newer request finishes first
    ASSERT_TRUE(kvr::test::pump_until([&] { return Access::installed(*cv) != nullptr; }));
    first->open();
    settle(*cv);
    EXPECT_EQ(cams.counts(1).released.load(), 1);
    EXPECT_EQ(cams.counts(2).released.load(), 0);
    Access::tick(*cv);
    EXPECT_EQ(cv->frame_size(), std::make_pair(64, 48));
    EXPECT_EQ(shown(*cv).pixel(10, 10), qRgb(255, 0, 0));  // camera 2's red, not camera 1's blue
    cv->stop();
    settle(*cv);
    EXPECT_EQ(cams.counts(2).released.load(), 1);
    cv->stop();  // a second stop finds nothing to release
    settle(*cv);
    EXPECT_EQ(cams.counts(2).released.load(), 1);
}

TEST_F(CanvasFixture, ASwitchResetsOnlyTheFirstFrameGateAndPaintsBlackAtTheLastRealSize) {
    cams.script(0, {.frames = {solid(1280, 720, {30, 60, 90})}});
    cams.script(5, {.refuse_open = true});
    auto cv = canvas();
    cv->resize(1280, 720);
    cv->reset_first_frame_probe();
    clock.advance(0.8504);
    cv->open_camera_async();
    settle(*cv);
    Access::tick(*cv);
    ASSERT_TRUE(cv->first_frame_ready());
    EXPECT_EQ(log.starting("[doa-cam] first camera frame"),
              std::vector<std::string>{"[doa-cam] first camera frame (850 ms after showEvent, 1280x720)"});
    const double dt = *cv->first_frame_dt_ms();
    cv->switch_camera_async(5);
    EXPECT_FALSE(cv->first_frame_ready());
    EXPECT_EQ(cv->first_frame_dt_ms(), dt);
    settle(*cv);
    EXPECT_EQ(cams.counts(0).released.load(), 1);
    EXPECT_FALSE(Access::has_last_frame(*cv));
    Access::tick(*cv);
    const QImage img = shown(*cv);
    EXPECT_EQ(img.size(), QSize(1280, 720));
    EXPECT_EQ(img.pixel(640, 360), qRgb(0, 0, 0));
    cv->switch_camera_async(0);
    settle(*cv);
    Access::tick(*cv);
    EXPECT_TRUE(cv->first_frame_ready());
    EXPECT_EQ(log.starting("[doa-cam] first camera frame").size(), 1u);
    cv->stop();
    settle(*cv);
}

TEST_F(CanvasFixture, CameraRateLog) {
    // 150 ticks over 5 s: the first without a camera, then 60 frames and 89 empty reads.
    cams.script(0, {.frames = {solid(64, 48, {0, 0, 0})}, .deliver = [](int n) { return n < 60 || n >= 149; }});
    auto cv = canvas();
    Access::tick(*cv);
    ASSERT_TRUE(Access::open_now(*cv));
    for (int i = 1; i < 149; ++i) {
        clock.set(100.0 + i * (5.0 / 149));
        Access::tick(*cv);
    }
    EXPECT_TRUE(log.starting("[doa-cam] camera ").size() == 1u);  // only the opened line so far
    clock.set(105.0);                                             // exactly 5 s after the window opened
    Access::tick(*cv);
    auto lines = log.starting("[doa-cam] camera ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back(),
              "[doa-cam] camera delivering only 12.0 fps (60 frames, 90 empty reads) \u2014 holding "
              "the last frame; the picture will look frozen");
    // Recovery at 20 fps: one line; then 15.0 fps exactly is healthy: nothing.
    for (int fps : {20, 15}) {
        log.clear();
        const double t0 = clock.now_s();
        for (int i = 1; i < fps * 5; ++i) {
            clock.set(t0 + i * (5.0 / (fps * 5)));
            Access::tick(*cv);
        }
        clock.set(t0 + 5.0);
        Access::tick(*cv);
        if (fps == 20)
            EXPECT_EQ(log.starting("[doa-cam] camera "),
                      std::vector<std::string>{"[doa-cam] camera back up to 20.0 fps"});
        else
            EXPECT_TRUE(log.starting("[doa-cam] camera ").empty());
    }
    // After a stop and a paint-only restart: nothing within 5 s, then 0.0 fps every window.
    cv->stop();
    settle(*cv);
    log.clear();
    cv->start_paint_only();
    const double t1 = clock.now_s();
    Access::tick(*cv);
    clock.set(t1 + 4.99);
    Access::tick(*cv);
    EXPECT_TRUE(log.starting("[doa-cam] camera ").empty());
    clock.set(t1 + 5.0);
    Access::tick(*cv);
    lines = log.starting("[doa-cam] camera ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("[doa-cam] camera delivering only 0.0 fps (")) << lines[0];
    cv->stop();
}

TEST_F(CanvasFixture, AFreshCanvas) {
    auto cv = canvas();
    EXPECT_EQ(cv->frame_size(), std::make_pair(640, 480));
    EXPECT_FALSE(cv->first_frame_ready());
    EXPECT_FALSE(cv->capture_active());
    EXPECT_EQ(cv->stop_capture(), nullptr);
    EXPECT_EQ(cv->angle_trim(), std::make_pair(0.0, 0.0));
    EXPECT_FALSE(cv->timer_active());
    EXPECT_EQ(cv->minimumSize(), QSize(320, 240));
    EXPECT_EQ(cv->alignment(), Qt::AlignCenter);
    cv->stop();  // no capture: only the timer stops
    EXPECT_EQ(cams.counts(0).made.load(), 0);
    for (const auto& [n, want] : {std::pair{0.0, 1}, {7.0, 3}, {2.9, 2}, {-4.0, 1}}) {
        cv->set_n_speakers(n);
        EXPECT_EQ(Access::n_speakers(*cv), want) << n;
    }
    cv->set_dot_hold_seconds(-1);
    EXPECT_EQ(Access::dot_hold(*cv), 0.0);
    cv->set_status_text(QString());
    EXPECT_FALSE(Access::has_status(*cv));
    cv->set_angle_trim(0, 0);
    EXPECT_FALSE(Access::has_trim_rotation(*cv));
    cv->set_angle_trim(2, 0);
    EXPECT_TRUE(Access::has_trim_rotation(*cv));
    EXPECT_EQ(cv->angle_trim(), std::make_pair(2.0, 0.0));
}

}  // namespace

namespace {

bool is_red(QRgb p) { return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110; }

TEST_F(CanvasFixture, ACameraThatDoesNotOpenSaysWhyOnThePictureUntilTheNextRequest) {
    const struct {
        const char* name;
        FakeCameraScript script;
        int index;
        std::string shown;
        std::string logged;
    } cases[] = {
        {"refused", {.refuse_open = true}, 3, "Camera 3 could not be opened.", "camera 3 could not be opened"},
        {"throws",
         {.throw_on_open = true},
         4,
         "Camera 4 could not be opened.",  // the capture library's words in the log only
         "camera 4 could not be opened: runtime_error: camera driver crashed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cams.script(c.index, c.script);
        auto cv = canvas(std::nullopt, c.index);
        cv->resize(640, 480);
        cv->reset_first_frame_probe();
        cv->set_status_text(QStringLiteral("Starting Camera\u2026"));
        cv->open_camera_async();
        settle(*cv);
        Access::tick(*cv);
        EXPECT_EQ(cv->fault_lines(), QStringList{QString::fromStdString(c.shown)});
        EXPECT_EQ(cv->camera_problem(), c.logged);
        EXPECT_GT(count_pixels(shown(*cv), is_red), 200);  // drawn in red, in place of the status text
        // A new request clears the failure at once; the session keeps it for the log.
        cams.script(c.index, {.frames = {solid(64, 48, {0, 0, 255})}});
        cv->switch_camera_async(c.index);
        Access::tick(*cv);
        EXPECT_TRUE(cv->fault_lines().isEmpty());
        settle(*cv);
        Access::tick(*cv);
        EXPECT_TRUE(cv->fault_lines().isEmpty());
        EXPECT_EQ(cv->camera_problem(), c.logged);
        cv->reset_first_frame_probe();
        EXPECT_EQ(cv->camera_problem(), std::nullopt);
        cv->stop();
        settle(*cv);
    }
}

TEST_F(CanvasFixture, ACameraThatStopsSendingPicturesIsShownAsStoppedUntilFramesComeBack) {
    // Reads 3, 4 and 5 fail, then frames flow again.
    cams.script(0, {.frames = {solid(64, 48, {255, 0, 0})}, .deliver = [](int n) { return n < 3 || n >= 6; }});
    auto cv = canvas();
    cv->resize(640, 480);
    cv->open_camera_async();
    settle(*cv);
    for (int i = 0; i < 3; ++i) Access::tick(*cv);
    Access::tick(*cv);  // the first empty read, at the last frame's time
    EXPECT_TRUE(cv->fault_lines().isEmpty());
    clock.advance(DoaCameraWidget::CAMERA_STALL_S - 0.1);
    Access::tick(*cv);
    EXPECT_TRUE(cv->fault_lines().isEmpty());
    clock.advance(0.2);
    Access::tick(*cv);
    EXPECT_EQ(cv->fault_lines(), QStringList{QStringLiteral("The camera stopped sending pictures.")});
    EXPECT_GT(count_pixels(shown(*cv), is_red), 200);
    EXPECT_TRUE(shown(*cv).save(QStringLiteral(KVR_TEST_BINARY_DIR "/doa_camera_canvas_stopped_sending.png")));
    Access::tick(*cv);  // read 6: a frame
    EXPECT_TRUE(cv->fault_lines().isEmpty());
    EXPECT_EQ(cv->camera_problem(), "camera stopped sending pictures");

    // A camera that opens and never sends a frame is given the cold-open wait.
    cams.script(1, {});
    cv->switch_camera_async(1);
    settle(*cv);
    Access::tick(*cv);
    clock.advance(DoaCameraWidget::FIRST_FRAME_WAIT_S - 0.1);
    Access::tick(*cv);
    EXPECT_TRUE(cv->fault_lines().isEmpty());
    clock.advance(0.2);
    Access::tick(*cv);
    EXPECT_EQ(cv->fault_lines(), QStringList{QStringLiteral("The camera opened but sends no pictures.")});
    // The owner's failure is drawn after the camera's; stop clears the camera's.
    cv->set_error_text(QStringLiteral("DoA tracker stopped: boom"));
    EXPECT_EQ(cv->fault_lines(), (QStringList{QStringLiteral("The camera opened but sends no pictures."),
                                              QStringLiteral("DoA tracker stopped: boom")}));
    cv->stop();
    EXPECT_EQ(cv->fault_lines(), QStringList{QStringLiteral("DoA tracker stopped: boom")});
    cv->set_error_text(std::nullopt);
    EXPECT_TRUE(cv->fault_lines().isEmpty());
    settle(*cv);
}

TEST_F(CanvasFixture, AnOpenHungInTheDriverOutlivesItsCanvasOnlyUntilTheReaperJoinsIt) {
    auto latch = std::make_shared<Latch>();
    cams.script(0, {.frames = {solid(64, 48, {0, 0, 255})}, .open_latch = latch});
    auto cv = canvas();
    cv->open_camera_async();
    ASSERT_TRUE(kvr::test::pump_until([&] { return latch->waiting() == 1; }));
    cv.reset();  // waits its bounded time, then hands the open thread over
    EXPECT_GE(capture_thread_reaper().reap(), 1u);
    latch->open();
    ASSERT_TRUE(kvr::test::pump_until([&] { return capture_thread_reaper().reap() == 0; }));
    EXPECT_EQ(cams.counts(0).made.load(), 1);
    EXPECT_EQ(cams.counts(0).released.load(), 1);  // the orphaned open released its own camera
}

}  // namespace
