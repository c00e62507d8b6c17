// The annotated DoA video: the output grid with and without a soundtrack, the audio read back, the overlay's
// pixels (dot radii, edge arrows, crosses and their margin), cancel and progress, and every failure path.
#include "doa/offline/doa_postprocess.h"
#include "doa/offline/doa_postprocess_internal.h"

#include "audio/avi_writer.h"
#include "audio/avi_writer_internal.h"
#include "audio/riff_bytes.h"
#include "doa/doa_projection.h"
#include "doa/takes/take_fixtures.h"
#include "support/diagnostic_lines.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>
#include <cstdlib>

namespace kvr::doa_postprocess {
namespace {

namespace fs = std::filesystem;
using doa_engine::DoaTrack;
using doa_engine::TimelineEntry;
using doa_score::Label;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr int W = 160;
constexpr int H = 120;
const cv::Size SIZE(W, H);
const cv::Matx33d MTX(120, 0, 80, 0, 120, 60, 0, 0, 1);
const cv::Vec4d DIST(0, 0, 0, 0);

// A take of `n` frames written through the take writer (frames as the live view shows them), captured every
// 1/fps seconds from audio sample `base` on; frame i is numbered_frame(i) (or a uniform grey).
doa_take::DoaTake make_take(const test::TempDir& dir, int n, double fps, std::int64_t base, bool numbered = true) {
    doa_take::DoaTakeWriter writer(dir / "take.avi", dir / "take.doatake.json", {W, H}, 48000, 0.0,
                                   {.kit = "Ostrel", .fps_hint = fps});
    doa_take::DoaTake take;
    take.video_path = dir / "take.avi";
    take.sample_rate = 48000;
    take.frame_size = {W, H};
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(base + std::llround(i * 48000.0 / fps)) / 48000.0;
        writer.write(numbered ? test::numbered_frame(W, H, i) : cv::Mat(H, W, CV_8UC3, cv::Scalar(40, 40, 40)), t);
        take.frame_times.push_back(t);
    }
    writer.close();
    return take;
}

// A timeline with one entry every 128 samples up to `end`, each with `track` lit in slot 0.
doa_engine::Timeline steady(const DoaTrack& track, std::int64_t end) {
    doa_engine::Timeline timeline;
    for (std::int64_t s = 0; s < end; s += 128) {
        TimelineEntry e{s, {}};
        e.tracks.push_back(track);
        e.tracks.push_back(DoaTrack{});
        e.tracks.push_back(DoaTrack{});
        timeline.push_back(e);
    }
    return timeline;
}

DoaTrack toward(double px, double py, double length) {
    const auto v = doa_projection::unproject_pixel(MTX, DIST, px, py, SIZE, SIZE);
    EXPECT_TRUE(v.has_value());
    return {static_cast<float>((*v)[0] * length), static_cast<float>((*v)[1] * length),
            static_cast<float>((*v)[2] * length), static_cast<float>(length)};
}

// The frames of an AVI as decoded by OpenCV.
std::vector<cv::Mat> decode(const fs::path& path) {
    cv::VideoCapture cap(path.string());
    std::vector<cv::Mat> frames;
    cv::Mat frame;
    while (cap.isOpened() && cap.read(frame)) frames.push_back(frame.clone());
    return frames;
}

// The RIFF layout of an AVI: whether an audio stream header is declared, and the movi chunks' payloads.
struct AviLayout {
    bool declares_audio = false;
    int video_chunks = 0;
    std::vector<std::int16_t> audio;
};

AviLayout layout_of(const fs::path& path) {
    const std::string data = test::slurp(path);
    AviLayout out;
    for (const auto& top : test::walk_chunks(data, 12, data.size())) {
        if (top.id != "LIST") continue;
        const std::string kind = data.substr(top.payload_at, 4);
        if (kind == "hdrl")
            out.declares_audio = data.substr(top.payload_at, top.size).find("auds") != std::string::npos;
        if (kind != "movi") continue;
        for (const auto& c : test::walk_chunks(data, top.payload_at + 4, top.payload_at + top.size)) {
            if (c.id == "00dc") ++out.video_chunks;
            if (c.id == "01wb")
                for (std::size_t at = 0; at + 1 < c.size; at += 2)
                    out.audio.push_back(test::read_i16(data, c.payload_at + at));
        }
    }
    return out;
}

bool green(const cv::Vec3b& p) { return p[1] > 180 && p[0] < 90 && p[2] < 90; }
bool cyan(const cv::Vec3b& p) { return p[0] > 180 && p[1] > 180 && p[2] < 90; }
int count_if_pixels(const cv::Mat& frame, bool (*pred)(const cv::Vec3b&)) {
    int n = 0;
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x) n += pred(frame.at<cv::Vec3b>(y, x)) ? 1 : 0;
    return n;
}

// The progress reports of a render, in order.
using Reports = std::vector<std::pair<std::int64_t, std::int64_t>>;
std::function<void(std::int64_t, std::int64_t)> recorder(Reports& reports) {
    return [&reports](std::int64_t done, std::int64_t total) { reports.emplace_back(done, total); };
}

RenderOptions calibrated() {
    RenderOptions o;
    o.mtx = MTX;
    o.dist = DIST;
    o.calib_size = {W, H};
    return o;
}

TEST(DoaVideo, WithoutSoundtrackOneFramePerTakeFrame) {
    test::TempDir dir;
    const auto take = make_take(dir, 12, 30.0, 4800);
    test::DiagnosticLines lines;
    Reports reports;
    RenderOptions o = calibrated();
    o.progress = recorder(reports);
    EXPECT_EQ(render_doa_video(take, {}, dir / "out.avi", o), 12);
    EXPECT_TRUE(lines.lines().empty());
    EXPECT_THAT(reports, ElementsAre(std::make_pair(0, 12), std::make_pair(10, 12), std::make_pair(12, 12)));
    const auto layout = layout_of(dir / "out.avi");
    EXPECT_FALSE(layout.declares_audio);
    EXPECT_EQ(layout.video_chunks, 12);
    const auto frames = decode(dir / "out.avi");
    ASSERT_EQ(frames.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(test::bar_position(frames[i]), test::bar_position(test::numbered_frame(W, H, i)));
}

// Moves the take's last frame time by a few units in the last place so that its mean rate is exactly 30.0.
void make_exactly_30_fps(doa_take::DoaTake& take) {
    const auto n = static_cast<double>(take.n_frames() - 1);
    double& first = take.frame_times.front();
    double& last = take.frame_times.back();
    const double first0 = first;
    const double last0 = last;
    for (int i = -8; i <= 8; ++i) {
        for (int j = -8; j <= 8; ++j) {
            first = first0;
            last = last0;
            for (int k = 0; k < std::abs(i); ++k) first = std::nextafter(first, i > 0 ? 1.0 : 0.0);
            for (int k = 0; k < std::abs(j); ++k) last = std::nextafter(last, j > 0 ? 1.0 : 0.0);
            if (n / (last - first) == 30.0 && take.sample_index_of_frame(0) == std::llround(first0 * 48000)) return;
        }
    }
    FAIL() << "no frame times with a mean rate of exactly 30 fps";
}

TEST(DoaVideo, SoundtrackSetsTheGridAndIsMuxedSampleForSample) {
    test::TempDir dir;
    auto take = make_take(dir, 10, 30.0, 4800);
    make_exactly_30_fps(take);
    ASSERT_EQ(take.sample_index_of_frame(0), 4800);
    std::vector<float> track(480000);
    for (std::size_t i = 0; i < track.size(); ++i) track[i] = 0.5f * std::sin(static_cast<float>(i) * 0.01f);
    test::DiagnosticLines lines;
    RenderOptions o;
    o.soundtrack = &track;
    EXPECT_EQ(render_doa_video(take, {}, dir / "out.avi", o), 297);
    EXPECT_THAT(lines.lines(), ElementsAre("[doa-post] rendering 297 frames at 30.00 fps to match 9.90s of audio (take "
                                           "has 10 frames spanning 0.30s)"));
    const auto layout = layout_of(dir / "out.avi");
    EXPECT_TRUE(layout.declares_audio);
    EXPECT_EQ(layout.video_chunks, 297);
    ASSERT_EQ(layout.audio.size(), 297u * 1600u);
    for (std::size_t i = 0; i < layout.audio.size(); ++i)
        ASSERT_EQ(layout.audio[i], static_cast<std::int16_t>(track[4800 + i] * 32767.0f)) << i;
    // Later slots show the take's last frame, the nearest one in time.
    const auto frames = decode(dir / "out.avi");
    ASSERT_EQ(frames.size(), 297u);
    EXPECT_EQ(test::bar_position(frames[3]), test::bar_position(test::numbered_frame(W, H, 3)));
    EXPECT_EQ(test::bar_position(frames[200]), test::bar_position(test::numbered_frame(W, H, 9)));
}

TEST(DoaVideo, GridEdgeCases) {
    test::TempDir dir;
    const std::vector<float> long_track(480000, 0.1f);
    const std::vector<float> empty_track;
    const std::vector<float> short_track(3000, 0.1f);
    struct Case {
        const char* what;
        int n_frames;
        std::int64_t base;
        const std::vector<float>* track;
        int expected;
    } cases[] = {
        {"base 4000 drops the partial frame", 10, 4000, &long_track, 297},
        {"empty soundtrack is none", 7, 4800, &empty_track, 7},
        {"one frame", 1, 4800, nullptr, 1},
        {"soundtrack ending before base", 5, 4800, &short_track, 1},
    };
    for (const auto& c : cases) {
        const fs::path out = dir / (std::string(c.what) + ".avi");
        const auto take = make_take(dir, c.n_frames, 30.0, c.base);
        RenderOptions o;
        o.soundtrack = c.track;
        EXPECT_EQ(render_doa_video(take, {}, out, o), c.expected) << c.what;
        const auto layout = layout_of(out);
        EXPECT_EQ(layout.video_chunks, c.expected) << c.what;
        if (c.track == &short_track) {
            EXPECT_TRUE(layout.audio.empty()) << c.what;
        }
    }
    // No frames and no soundtrack: an empty file and one report.
    doa_take::DoaTake none = make_take(dir, 1, 30.0, 0);
    none.frame_times.clear();
    Reports reports;
    RenderOptions o;
    o.progress = recorder(reports);
    EXPECT_EQ(render_doa_video(none, {}, dir / "none.avi", o), 0);
    EXPECT_THAT(reports, ElementsAre(std::make_pair(0, 0)));
    EXPECT_EQ(layout_of(dir / "none.avi").video_chunks, 0);
}

TEST(DoaVideo, DotRadiusFollowsTheTrackLength) {
    const struct {
        double length;
        int radius;
    } cases[] = {{0.1, 3}, {0.5, 10}, {0.999, 19}, {1.0, 20}, {1.7, 20}};
    for (const auto& c : cases) {
        cv::Mat frame(H, W, CV_8UC3, cv::Scalar(40, 40, 40));
        _draw_overlay(frame, steady(toward(80, 60, c.length), 4800), 2400, 48000, calibrated());
        EXPECT_EQ(frame.at<cv::Vec3b>(60, 80 + c.radius - 1), cv::Vec3b(0, 255, 0)) << c.length;
        EXPECT_EQ(frame.at<cv::Vec3b>(60, 80 + c.radius + 2), cv::Vec3b(40, 40, 40)) << c.length;
    }
}

TEST(DoaVideo, ArrowsForDirectionsOffThePictureOrWithoutCalibration) {
    // Straight to the right, well outside the picture: an arrow near the right edge, nothing near the centre.
    const DoaTrack right{0.9f, 0.0f, 0.1f, 0.9f};
    for (const bool with_calibration : {true, false}) {
        cv::Mat frame(H, W, CV_8UC3, cv::Scalar(40, 40, 40));
        RenderOptions o = with_calibration ? calibrated() : RenderOptions{};
        const auto arrow = doa_projection::edge_arrow_points(right.x, right.y, right.z, SIZE);
        ASSERT_TRUE(arrow);
        _draw_overlay(frame, steady(right, 4800), 2400, 48000, o);
        EXPECT_TRUE(green(frame.at<cv::Vec3b>(arrow->tip))) << with_calibration;
        EXPECT_GT(count_if_pixels(frame, green), 20);
        EXPECT_FALSE(green(frame.at<cv::Vec3b>(60, 80)));
    }
    // Without a calibration a centred direction with no bearing draws nothing, and labels get no cross.
    cv::Mat frame(H, W, CV_8UC3, cv::Scalar(40, 40, 40));
    const std::vector<Label> labels{{0.0, 1.0, "a", doa_score::Vec3{0.0, 0.0, 1.0}, false}};
    RenderOptions o;
    o.labels = &labels;
    _draw_overlay(frame, steady(DoaTrack{0.0f, 0.0f, 0.8f, 0.8f}, 4800), 2400, 48000, o);
    EXPECT_EQ(count_if_pixels(frame, green) + count_if_pixels(frame, cyan), 0);
}

TEST(DoaVideo, CrossesCoverTheirSpanAndTheEdgeMargin) {
    // A direction that projects onto exactly (px, py).
    const auto dir_at = [](int px, int py) {
        for (const double dx : {0.0, 0.3, -0.3, 0.7, -0.7}) {
            for (const double dy : {0.0, 0.3, -0.3, 0.7, -0.7}) {
                const auto v = doa_projection::unproject_pixel(MTX, DIST, px + dx, py + dy, SIZE, SIZE);
                if (v && doa_projection::project_vector(MTX, DIST, (*v)[0], (*v)[1], (*v)[2], SIZE, SIZE) ==
                             cv::Point(px, py))
                    return doa_score::Vec3{(*v)[0], (*v)[1], (*v)[2]};
            }
        }
        ADD_FAILURE() << "no direction projects onto " << px << ", " << py;
        return doa_score::Vec3{0.0, 0.0, 1.0};
    };
    struct Case {
        const char* what;
        Label label;
        double t;
        bool drawn;
    } cases[] = {
        {"at start", {1.0, 2.0, "a", dir_at(80, 60), false}, 1.0, true},
        {"at end", {1.0, 2.0, "a", dir_at(80, 60), false}, 2.0, true},
        {"after end", {1.0, 2.0, "a", dir_at(80, 60), false}, 2.01, false},
        {"ignore span", {1.0, 2.0, "x", dir_at(80, 60), true}, 1.5, false},
        {"x -50", {0.0, 9.0, "a", dir_at(-50, 60), false}, 1.0, true},
        {"x width + 49", {0.0, 9.0, "a", dir_at(W + 49, 60), false}, 1.0, true},
        {"x -51", {0.0, 9.0, "a", dir_at(-51, 60), false}, 1.0, false},
        {"x width + 50", {0.0, 9.0, "a", dir_at(W + 50, 60), false}, 1.0, false},
        {"y -50", {0.0, 9.0, "a", dir_at(80, -50), false}, 1.0, true},
        {"y height + 49", {0.0, 9.0, "a", dir_at(80, H + 49), false}, 1.0, true},
        {"y height + 50", {0.0, 9.0, "a", dir_at(80, H + 50), false}, 1.0, false},
    };
    for (const auto& c : cases) {
        const std::vector<Label> labels{c.label};
        RenderOptions o = calibrated();
        o.labels = &labels;
        EXPECT_EQ(_cross_points(labels, c.t, SIZE, o).size(), c.drawn ? 1u : 0u) << c.what;
        // In the picture the cross shows in the frame's pixels.
        if (std::string_view(c.what).starts_with("at") || std::string_view(c.what).starts_with("after") ||
            std::string_view(c.what).starts_with("ignore")) {
            cv::Mat frame(H, W, CV_8UC3, cv::Scalar(40, 40, 40));
            _draw_overlay(frame, {}, std::llround(c.t * 48000), 48000, o);
            EXPECT_EQ(count_if_pixels(frame, cyan) > 0, c.drawn) << c.what;
        }
    }
    // Overlapping labels give one cross each; a cross within the margin shows in part.
    const std::vector<Label> two{{0.0, 9.0, "a", dir_at(W + 5, 60), false}, {0.0, 9.0, "b", dir_at(W + 5, 60), false}};
    RenderOptions both = calibrated();
    EXPECT_EQ(_cross_points(two, 1.0, SIZE, both).size(), 2u);
    cv::Mat edge(H, W, CV_8UC3, cv::Scalar(40, 40, 40));
    both.labels = &two;
    _draw_overlay(edge, {}, 48000, 48000, both);
    EXPECT_GT(count_if_pixels(edge, cyan), 0);
    // The cross goes on top of the dot at the same place.
    cv::Mat frame(H, W, CV_8UC3, cv::Scalar(40, 40, 40));
    const std::vector<Label> labels{{0.0, 9.0, "a", dir_at(80, 60), false}};
    RenderOptions o = calibrated();
    o.labels = &labels;
    _draw_overlay(frame, steady(toward(80, 60, 1.0), 96000), 48000, 48000, o);
    EXPECT_TRUE(cyan(frame.at<cv::Vec3b>(60, 80)));
    EXPECT_TRUE(green(frame.at<cv::Vec3b>(60 + 15, 80)));
}

TEST(DoaVideo, DecodedFramesShowDotsArrowsAndCrosses) {
    test::TempDir dir;
    const auto take = make_take(dir, 3, 30.0, 0, false);
    const std::vector<Label> labels{{0.0, 9.0, "a", doa_score::Vec3{-0.3, 0.0, 0.95}, false}};
    doa_engine::Timeline timeline = steady(toward(100, 60, 1.0), 9600);
    for (auto& e : timeline)
        e.tracks = [&] {
            doa_engine::TrackSet set;
            set.push_back(toward(100, 60, 1.0));
            set.push_back(DoaTrack{0.0f, -0.9f, 0.1f, 0.5f});  // below the picture: an edge arrow
            set.push_back(DoaTrack{});
            return set;
        }();
    RenderOptions o = calibrated();
    o.labels = &labels;
    o.n_speakers = 2;
    EXPECT_EQ(render_doa_video(take, timeline, dir / "take_doa.avi", o), 3);
    const auto frames = decode(dir / "take_doa.avi");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(green(frames[1].at<cv::Vec3b>(60, 100)));
    EXPECT_GT(count_if_pixels(frames[1](cv::Rect(0, H - 30, W, 30)), green), 10);
    EXPECT_GT(count_if_pixels(frames[1], cyan), 10);
    if (const char* keep = std::getenv("KVR_KEEP_DOA_VIDEO"))
        fs::copy_file(dir / "take_doa.avi", keep, fs::copy_options::overwrite_existing);
    // n_speakers 0 still draws the strongest track only.
    o.n_speakers = 0;
    o.labels = nullptr;
    render_doa_video(take, timeline, dir / "one.avi", o);
    EXPECT_EQ(count_if_pixels(decode(dir / "one.avi")[1](cv::Rect(0, H - 30, W, 30)), green), 0);
}

// A capture that decodes nothing before frame 11: slots 0 to 10 have no frame and are skipped.
class NothingBeforeEleven final : public doa_take::FrameCapture {
public:
    bool set_position(double index) override {
        next_ = static_cast<int>(index);
        return true;
    }
    bool read(cv::Mat& frame) override {
        frame = test::numbered_frame(W, H, next_);
        return next_++ >= 11;
    }
    void release() override {}

private:
    int next_ = 0;
};

TEST(DoaVideo, CancelProgressAndSkippedSlots) {
    test::TempDir dir;
    const auto take = make_take(dir, 25, 30.0, 0);
    Reports reports;
    RenderOptions o;
    o.progress = recorder(reports);
    o.cancel = [] { return true; };
    EXPECT_EQ(render_doa_video(take, {}, dir / "cancelled.avi", o), 0);
    EXPECT_THAT(reports, ElementsAre(std::make_pair(25, 25)));
    EXPECT_EQ(layout_of(dir / "cancelled.avi").video_chunks, 0);
    EXPECT_TRUE(decode(dir / "cancelled.avi").empty());

    // A failing progress callable: the error reaches the caller, the file keeps the frames written.
    reports.clear();
    o.cancel = {};
    o.progress = [&](std::int64_t done, std::int64_t total) {
        reports.emplace_back(done, total);
        if (done == 10) throw std::runtime_error("progress broke");
    };
    EXPECT_EQ(test::error_of([&] { render_doa_video(take, {}, dir / "broken.avi", o); }), "progress broke");
    EXPECT_THAT(reports, ElementsAre(std::make_pair(0, 25), std::make_pair(10, 25)));
    EXPECT_EQ(decode(dir / "broken.avi").size(), 11u);

    // Slots without a take frame write nothing and make no report, also at a multiple of 10.
    reports.clear();
    o.progress = recorder(reports);
    EXPECT_EQ(_render_doa_video(take, {}, dir / "skipped.avi", o, {}, std::make_unique<NothingBeforeEleven>()), 14);
    EXPECT_THAT(reports, ElementsAre(std::make_pair(20, 25), std::make_pair(25, 25)));
    EXPECT_EQ(layout_of(dir / "skipped.avi").video_chunks, 14);
}

TEST(DoaVideo, UnreadableVideoAndFailedFinish) {
    test::TempDir dir;
    doa_take::DoaTake take = make_take(dir, 5, 30.0, 0);
    take.video_path = dir / "x.avi";
    EXPECT_THROW(render_doa_video(take, {}, dir / "out.avi", {}), MissingPairError);
    EXPECT_EQ(test::error_of([&] { render_doa_video(take, {}, dir / "out.avi", {}); }),
              "Couldn't read x.avi: couldn't open x.avi");
    EXPECT_FALSE(fs::exists(dir / "out.avi"));

    take.video_path = dir / "take.avi";
    test::DiagnosticLines lines;
    // After two frames the file may grow by 4 bytes only: the index cannot be written.
    avi_writer::AviWriter* writer = nullptr;
    RenderOptions o;
    int asked = 0;
    o.cancel = [&] {
        if (++asked < 3) return false;
        avi_writer::AviWriterInternals::set_size_limit(*writer, avi_writer::AviWriterInternals::position(*writer) + 4);
        return true;
    };
    Reports reports;
    o.progress = recorder(reports);
    const std::string error = test::error_of(
        [&] { _render_doa_video(take, {}, dir / "unfinished.avi", o, [&](avi_writer::AviWriter& w) { writer = &w; }); },
        "a video that could not be finished passed for a success");
    EXPECT_THAT(error, HasSubstr((dir / "unfinished.avi").string()));
    EXPECT_THAT(lines.lines(), testing::Contains(testing::StartsWith("[avi] finalize failed: ")));
    EXPECT_THAT(reports, ElementsAre(std::make_pair(0, 5)));
}

}  // namespace
}  // namespace kvr::doa_postprocess
