// The canvas's picture: projection through the calibration, dots and edge arrows, the hold, the order of equal
// energies, the mark near the edges, the search grids, the status text, and the clean frames a take writer gets.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <chrono>
#include <cmath>

#include "canvas_access.h"
#include "doa/doa_projection.h"
#include "doa/takes/doa_take.h"
#include "support/diagnostic_lines.h"

namespace {

using namespace kvr::views;
using namespace kvr::views::canvas_test;
using Access = DoaCameraWidgetAccess;
using kvr::test::FakeCameraFactory;

const cv::Matx33d MTX(400, 0, 320, 0, 400, 240, 0, 0, 1);
const cv::Vec4d DIST(0, 0, 0, 0);

struct OverlayFixture : ::testing::Test {
    FakeCameraFactory cams;
    kvr::audio::ManualClock clock{50.0};
    kvr::test::DiagnosticLines log;  // keeps the canvas's lines off the terminal
    kvr::test::TempDir dir;

    std::unique_ptr<DoaCameraWidget> canvas(bool calibrated = true, const std::string& extra = "") {
        std::optional<std::string> path;
        if (calibrated) path = dir.write("cal/doa_camera_calibration.json", calibration_json(extra)).string();
        auto c = std::make_unique<DoaCameraWidget>(path, 0, nullptr, DoaCanvasSeams{cams.factory(), &clock});
        c->resize(640, 480);
        return c;
    }
    // The direction that the calibration above shows at displayed pixel (px, py) of a 640x480 picture.
    static cv::Vec3d at_pixel(double px, double py) {
        return *kvr::doa_projection::unproject_pixel(MTX, DIST, px, py, {640, 480}, {640, 480});
    }
};

TEST_F(OverlayFixture, ProjectionOfTheCanvasState) {
    auto c = canvas();
    EXPECT_EQ(Access::project(*c, 0, 0, 1), cv::Point(319, 240));  // the mirrored principal point
    EXPECT_EQ(Access::project(*c, 0, 0, 2.5), cv::Point(319, 240));
    EXPECT_EQ(Access::project(*c, 0, 0, -1), cv::Point(-1, -1));
    EXPECT_EQ(Access::project(*c, 1, 0, 0), cv::Point(-1, -1));
    c->set_angle_trim(5, 0);
    EXPECT_GT(Access::project(*c, 0, 0, 1).x, 319);                       // a positive azimuth trim moves the dot right
    EXPECT_EQ(Access::project(*c, 0, 0, 1, false), cv::Point(319, 240));  // the grid stays put

    // Measured at 640x360, shown at 640x480: fy and cy scale by 480/360, fx and cx stay.
    kvr::test::TempDir d2;
    const auto wide =
        d2.write("w.json", calibration_json(R"("image_width": 640, "image_height": 360)", 400, 320, 180, 300));
    DoaCameraWidget w(wide.string(), 0, nullptr, DoaCanvasSeams{cams.factory(), &clock});
    EXPECT_EQ(Access::project(w, 0, 0, 1), cv::Point(319, 240));
    const cv::Point up = Access::project(w, 0, 0.1, 1);
    EXPECT_EQ(up.y, 240 - static_cast<int>(std::lround(400 * std::atan(0.1))));  // fy 300 * 480/360 = 400

    auto bare = canvas(false);
    for (bool trim : {true, false}) EXPECT_EQ(Access::project(*bare, 0, 0, 1, trim), cv::Point(-1, -1));
}

TEST_F(OverlayFixture, DotsGrowWithConfidenceAndAPixelOffThePictureGetsAnArrow) {
    auto c = canvas();
    c->set_dot_hold_seconds(0);
    for (const auto& [conf, radius] : {std::pair{0.1, 3}, {0.5, 10}, {1.7, 20}}) {
        SCOPED_TRACE(conf);
        c->set_doa({{0, 0, conf, conf}});
        Access::tick(*c);
        const QImage img = shown(*c);
        EXPECT_TRUE(is_green(img.pixel(319 + radius - 1, 240)));
        EXPECT_TRUE(is_green(img.pixel(319, 240 - radius + 1)));
        EXPECT_EQ(qGreen(img.pixel(319 + radius + 2, 240)), 0);
    }
    // px = 640 (the width) is off the picture: an edge arrow, no dot; px = 0 is a dot.
    const cv::Vec3d right_edge = at_pixel(641, 240);
    ASSERT_EQ(Access::project(*c, right_edge[0], right_edge[1], right_edge[2]), cv::Point(640, 240));
    c->set_doa({{right_edge[0], right_edge[1], right_edge[2], 1.0}});
    Access::tick(*c);
    QImage img = shown(*c);
    const auto arrow = kvr::doa_projection::edge_arrow_points(right_edge[0], right_edge[1], right_edge[2], {640, 480});
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(is_green(img.pixel((arrow->base.x + arrow->tip.x) / 2, (arrow->base.y + arrow->tip.y) / 2)));
    EXPECT_EQ(qGreen(img.pixel(630, 240)), 0);
    const cv::Vec3d left_edge = at_pixel(0, 240);
    ASSERT_EQ(Access::project(*c, left_edge[0], left_edge[1], left_edge[2]), cv::Point(0, 240));
    c->set_doa({{left_edge[0], left_edge[1], left_edge[2], 1.0}});
    Access::tick(*c);
    img = shown(*c);
    EXPECT_TRUE(is_green(img.pixel(5, 240)));
    EXPECT_EQ(count_pixels(img, [](QRgb p) { return is_green(p); }) > 0, true);
    // Uncalibrated: every lit track is an arrow, even straight ahead-ish.
    auto bare = canvas(false);
    bare->set_doa({{0.5, 0.0, 0.5, 0.7}});
    Access::tick(*bare);
    const QImage b = shown(*bare);
    EXPECT_GT(count_pixels(b, [](QRgb p) { return is_green(p); }), 20);
    EXPECT_EQ(qGreen(b.pixel(319, 240)), 0);
}

TEST_F(OverlayFixture, HoldKeepsTheLastLitSetForItsTimeAndEqualEnergiesKeepTrackerOrder) {
    auto c = canvas();
    c->set_doa({{0, 0, 0.5, 0.5}});
    Access::tick(*c);
    ASSERT_TRUE(is_green(shown(*c).pixel(319, 240)));
    DoaCanvasTracks quiet{{0, 0, 0, 0}};
    c->set_doa(quiet);
    quiet.clear();  // the caller's list may change afterwards
    clock.advance(0.5);
    Access::tick(*c);
    EXPECT_TRUE(is_green(shown(*c).pixel(319, 240)));
    EXPECT_EQ(Access::readout_tracks(*c).size(), 1u);
    clock.advance(0.01);
    Access::tick(*c);
    EXPECT_FALSE(is_green(shown(*c).pixel(319, 240)));
    EXPECT_TRUE(c->readout_lines() == QStringList{"No tracked source"});

    c->set_dot_hold_seconds(0);
    c->set_doa({{0, 0, 0.5, 0.5}});
    Access::tick(*c);
    EXPECT_TRUE(is_green(shown(*c).pixel(319, 240)));
    c->set_doa({{0, 0, 0, 0}});
    Access::tick(*c);
    EXPECT_FALSE(is_green(shown(*c).pixel(319, 240)));

    const cv::Vec3d a = at_pixel(150, 240) * 0.8, b = at_pixel(480, 240) * 0.8, m = at_pixel(319, 100) * 0.3;
    const DoaCanvasTrack ta{a[0], a[1], a[2], 0.8}, tb{b[0], b[1], b[2], 0.8}, tm{m[0], m[1], m[2], 0.3};
    c->set_doa({tm, ta, tb, {0, 0, 1, 0}});
    Access::tick(*c);
    EXPECT_EQ(Access::readout_tracks(*c), (DoaCanvasTracks{ta}));
    QImage img = shown(*c);
    EXPECT_TRUE(is_green(img.pixel(150, 240)));
    EXPECT_FALSE(is_green(img.pixel(480, 240)));
    EXPECT_FALSE(is_green(img.pixel(319, 100)));
    c->set_n_speakers(3);
    Access::tick(*c);
    EXPECT_EQ(Access::readout_tracks(*c), (DoaCanvasTracks{ta, tb, tm}));
    img = shown(*c);
    for (auto [x, y] : {std::pair{150, 240}, {480, 240}, {319, 100}}) EXPECT_TRUE(is_green(img.pixel(x, y)));
}

TEST_F(OverlayFixture, TheMarkNearTheEdges) {
    auto c = canvas();
    const struct {
        double px;
        bool visible;
    } cases[] = {{320, true}, {-5, true}, {-30, false}, {-60, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.px);
        const cv::Vec3d d = at_pixel(k.px, 240);
        Access::set_mark(*c, d);
        Access::tick(*c);
        const QImage img = shown(*c);
        const int cyan = count_pixels(img, [](QRgb p) { return is_cyan(p); });
        EXPECT_EQ(cyan > 0, k.visible);
        if (k.px == -5) {
            EXPECT_TRUE(is_cyan(img.pixel(2, 240)));
        }
    }
    auto bare = canvas(false);
    Access::set_mark(*bare, cv::Vec3d(0, 0, 1));
    Access::tick(*bare);
    EXPECT_EQ(count_pixels(shown(*bare), [](QRgb p) { return is_cyan(p); }), 0);
}

TEST_F(OverlayFixture, SearchGridsAreDrawnInCameraSpaceAndCachedPerMode) {
    auto c = canvas();
    c->set_show_grid(true);
    c->set_angle_trim(10, 10);  // the grid ignores the trim
    c->set_search_grid("ring");
    Access::tick(*c);
    QImage img = shown(*c);
    // Grid points outside the readout's box in the top-left corner (its text's antialiasing has greys too).
    auto outside_readout = [](int x, int y) { return x >= 330 || y >= 100; };
    int n = 0, top = img.height(), bottom = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (outside_readout(x, y) && is_grey(img.pixel(x, y)))
                ++n, top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GT(n, 100);
    EXPECT_GE(top, 239);
    EXPECT_LE(bottom, 241);
    const auto* cache = Access::grid_cache(*c);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->size(), 360u);
    c->set_search_grid("ring");
    EXPECT_EQ(Access::grid_cache(*c), cache);
    c->set_search_grid("");
    EXPECT_EQ(Access::grid_cache(*c), nullptr);
    Access::tick(*c);
    EXPECT_EQ(Access::grid_cache(*c)->size(), 1000u);
    img = shown(*c);
    top = img.height(), bottom = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (outside_readout(x, y) && is_grey(img.pixel(x, y))) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_LT(top, 120);
    EXPECT_GT(bottom, 360);
    // Uncalibrated: no grid, the readout all the same.
    auto bare = canvas(false);
    bare->set_show_grid(true);
    Access::tick(*bare);
    img = shown(*bare);
    int greys = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) greys += outside_readout(x, y) && is_grey(img.pixel(x, y));
    EXPECT_EQ(greys, 0);
    EXPECT_EQ(img.pixel(12, 18) != qRgb(0, 0, 0) || img.pixel(20, 20) != qRgb(0, 0, 0), true);
}

TEST_F(OverlayFixture, StatusTextScalesWithThePictureHeight) {
    auto height_of_text = [&](int label_h) {
        auto c = canvas(false);
        c->setMinimumSize(0, 0);
        c->resize(label_h * 4 / 3 + 1, label_h);
        c->set_status_text(QStringLiteral("H"));
        Access::tick(*c);
        const QImage img = shown(*c);
        EXPECT_EQ(img.height(), label_h);
        int top = img.height(), bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qRed(img.pixel(x, y)) > 128) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_GE(bottom, top);
        EXPECT_NEAR((top + bottom) / 2.0, label_h / 2.0, 4.0);  // centred
        return bottom - top + 1;
    };
    const int at480 = height_of_text(480);  // 28 px bold
    const int at200 = height_of_text(200);  // max(20, 12) = 20 px bold
    EXPECT_NEAR(static_cast<double>(at480) / at200, 28.0 / 20.0, 0.2);
    // No label size yet: the picture at its own size.
    auto c = canvas(false);
    c->setMinimumSize(0, 0);
    c->resize(0, 0);
    Access::tick(*c);
    EXPECT_EQ(c->pixmap().size(), QSize(640, 480));
}

TEST_F(OverlayFixture, ATakeWriterGetsEachMirroredFrameWithoutOverlays) {
    cv::Mat frame = solid(640, 480, {0, 0, 255});
    frame(cv::Rect(320, 0, 320, 480)).setTo(cv::Scalar(255, 0, 0));
    cams.script(0, {.frames = {frame}});
    auto c = canvas();
    c->set_show_grid(true);
    c->set_status_text(QStringLiteral("Starting Camera\u2026"));
    c->set_doa({{0, 0, 1, 1}});
    Access::set_mark(*c, cv::Vec3d(0, 0, 1));
    ASSERT_TRUE(Access::open_now(*c));
    auto a = std::make_shared<kvr::doa_take::DoaTakeWriter>(dir / "a.avi", dir / "a.doatake.json",
                                                            std::make_pair(640, 480), 48000, 0.0);
    c->start_capture(a);
    EXPECT_TRUE(c->capture_active());
    for (int i = 0; i < 3; ++i) {
        clock.advance(1.0 / 30);
        Access::tick(*c);
    }
    EXPECT_TRUE(is_green(shown(*c).pixel(319, 258)));  // the shown picture has the dot (below the status text)
    auto b = std::make_shared<kvr::doa_take::DoaTakeWriter>(dir / "b.avi", dir / "b.doatake.json",
                                                            std::make_pair(640, 480), 48000, 0.0);
    c->start_capture(b);
    EXPECT_TRUE(a->active());  // replaced, not closed
    EXPECT_EQ(c->stop_capture(), b);
    EXPECT_EQ(c->stop_capture(), nullptr);
    ASSERT_EQ(a->frame_times.size(), 3u);
    EXPECT_DOUBLE_EQ(a->frame_times[0], 50.0 + 1.0 / 30);
    a->close();
    b->close();
    cv::VideoCapture video((dir / "a.avi").string());
    cv::Mat got;
    ASSERT_TRUE(video.read(got));
    cv::Mat mirrored;
    cv::flip(frame, mirrored, 1);
    cv::Mat diff;
    cv::absdiff(got, mirrored, diff);
    EXPECT_LT(cv::mean(diff)[0] + cv::mean(diff)[1] + cv::mean(diff)[2], 6.0);  // MJPG: close, no dot, no mark
    const cv::Vec3b centre = got.at<cv::Vec3b>(240, 200);
    EXPECT_GT(centre[0], 200);  // blue: the camera's right half, mirrored to the left
    c->stop();
    c->wait_for_pending_releases(std::chrono::seconds(20));
}

TEST_F(OverlayFixture, FrameSizeFollowsTheCamera) {
    cams.script(0, {.frames = {solid(1280, 720, {10, 20, 30})}, .width = 1280, .height = 720});
    auto c = canvas();
    ASSERT_TRUE(Access::open_now(*c));
    EXPECT_EQ(c->frame_size(), std::make_pair(640, 480));
    Access::tick(*c);
    EXPECT_EQ(c->frame_size(), std::make_pair(1280, 720));
    c->stop();
    c->wait_for_pending_releases(std::chrono::seconds(20));
}

}  // namespace

namespace {

TEST_F(OverlayFixture, Screenshot) {
    cv::Mat frame(480, 640, CV_8UC3);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) frame.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(40 + x / 8), uchar(60 + y / 8), 90);
    cams.script(0, {.frames = {frame}});
    auto c = canvas();
    c->resize(800, 520);
    c->set_show_grid(true);
    c->set_n_speakers(3);
    const cv::Vec3d a = at_pixel(200, 220), b = at_pixel(660, 240);
    c->set_doa({{a[0] * 0.9, a[1] * 0.9, a[2] * 0.9, 0.9}, {b[0] * 0.4, b[1] * 0.4, b[2] * 0.4, 0.4}});
    Access::set_mark(*c, at_pixel(420, 300));
    c->set_status_text(QStringLiteral("Starting Camera\u2026"));
    ASSERT_TRUE(Access::open_now(*c));
    Access::tick(*c);
    ASSERT_TRUE(c->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/doa_camera_canvas.png")));
    c->stop();
    c->wait_for_pending_releases(std::chrono::seconds(20));
}

}  // namespace
