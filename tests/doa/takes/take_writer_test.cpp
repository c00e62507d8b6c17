// The take writer: frames, the frame-rate restamp, the sidecar text, and every failure latched in `error`.
#include "doa/takes/doa_take.h"

#include "doa/takes/take_fixtures.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace kvr::doa_take {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Writes `n` frames stamped 1/fps apart from t = 100.
void feed(DoaTakeWriter& writer, int n, double fps, int width = 640, int height = 480) {
    for (int i = 0; i < n; ++i) writer.write(test::numbered_frame(width, height, i), 100.0 + i / fps);
}

int count_lines_starting(const std::string& text, const std::string& prefix) {
    int n = 0;
    std::size_t at = 0;
    while ((at = text.find("\n" + prefix, at)) != std::string::npos) {
        ++n;
        ++at;
    }
    return n;
}

TEST(DoaTakeWriter, RestampsAVideoCapturedSlowerThanStamped) {
    test::TempDir dir;
    test::DiagnosticLines lines;
    DoaTakeWriter writer(dir / "takes" / "Recording.avi", dir / "takes" / "Recording.doatake.json", {640, 480}, 48000,
                         99.5);
    EXPECT_TRUE(writer.active());
    EXPECT_FALSE(writer.error);
    feed(writer, 60, 18.25);
    writer.close();
    EXPECT_FALSE(writer.active());
    EXPECT_THAT(lines.lines(), ElementsAre("[doa-take] video re-stamped 30.0 -> 18.25 fps (as captured)"));
    cv::VideoCapture capture((dir / "takes" / "Recording.avi").string());
    ASSERT_TRUE(capture.isOpened());
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_COUNT), 60.0);
    EXPECT_NEAR(capture.get(cv::CAP_PROP_FPS), 18.25, 1e-9);
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_WIDTH), 640.0);
    capture.release();
    const std::string sidecar = test::slurp(dir / "takes" / "Recording.doatake.json");
    EXPECT_TRUE(sidecar.starts_with(
        "{\n  \"version\": 1,\n  \"video\": \"Recording.avi\",\n  \"wav\": \"Recording.wav\",\n"
        "  \"sample_rate\": 48000,\n  \"audio_t0\": 99.5,\n  \"frame_size\": [\n    640,\n    480\n  ],\n"
        "  \"frame_times\": [\n    100.0,\n"))
        << sidecar.substr(0, 300);
    EXPECT_EQ(count_lines_starting(sidecar, "    1"), 60);  // the times (100.0 to 103.2...)
    EXPECT_TRUE(sidecar.ends_with("  \"frame_convention\": \"\"\n}"));
    EXPECT_EQ(dir.listing(),
              (std::vector<std::string>{"takes", "takes/Recording.avi", "takes/Recording.doatake.json"}));
    EXPECT_GT(writer.bytes_written(), 0U);
}

TEST(DoaTakeWriter, RewritesOnlyBeyondFivePercent) {
    struct Case {
        double fps;
        bool rewritten;
    };
    for (const Case c : {Case{31.4, false}, Case{28.4, true}}) {
        test::TempDir dir;
        test::DiagnosticLines lines;
        DoaTakeWriter writer(dir / "r.avi", dir / "r.doatake.json", {64, 48}, 48000, 100.0);
        feed(writer, 20, c.fps, 64, 48);
        writer.close();
        if (c.rewritten) {
            EXPECT_THAT(lines.lines(), ElementsAre("[doa-take] video re-stamped 30.0 -> 28.40 fps (as captured)"));
        } else {
            EXPECT_TRUE(lines.lines().empty());
        }
        cv::VideoCapture capture((dir / "r.avi").string());
        EXPECT_NEAR(capture.get(cv::CAP_PROP_FPS), c.rewritten ? 28.4 : 30.0, 1e-9);
        EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_COUNT), 20.0);
    }
}

TEST(DoaTakeWriter, WrongSizeFramesAreDroppedAndATakeOfOnlyThoseLeavesNoFiles) {
    test::TempDir dir;
    test::DiagnosticLines lines;
    DoaTakeWriter writer(dir / "w.avi", dir / "w.doatake.json", {640, 480}, 48000, 0.0);
    for (int i = 0; i < 3; ++i) writer.write(test::numbered_frame(1280, 720, i), 1.0 + i);
    EXPECT_EQ(writer.dropped_frames, 3);
    EXPECT_TRUE(writer.frame_times.empty());
    writer.close();
    EXPECT_THAT(lines.lines(),
                ElementsAre("[doa-take] dropping 1280x720 frames \xe2\x80\x94 this take was opened at 640x480",
                            "[doa-take] no take written \xe2\x80\x94 all 3 frames were the wrong size"));
    EXPECT_TRUE(dir.listing().empty());
    EXPECT_EQ(writer.bytes_written(), 0U);
}

TEST(DoaTakeWriter, AnUnopenableVideoLatchesItsErrorAndLeavesNothing) {
    test::TempDir dir;
    test::DiagnosticLines lines;
    dir.write("blocker", "a file where the folder should be");
    DoaTakeWriter writer(dir / "blocker" / "x.avi", dir / "x.doatake.json", {64, 48}, 48000, 0.0);
    ASSERT_TRUE(writer.error);
    EXPECT_THAT(*writer.error, HasSubstr("filesystem_error: "));
    EXPECT_FALSE(writer.active());
    ASSERT_EQ(lines.lines().size(), 1U);
    EXPECT_EQ(lines.lines()[0], "[doa-take] video writer unavailable: " + *writer.error);
    feed(writer, 3, 30.0, 64, 48);
    EXPECT_TRUE(writer.frame_times.empty());
    writer.close();
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"blocker"});

    // A name the video library cannot write (no container for the extension).
    test::DiagnosticLines more;
    DoaTakeWriter unknown(dir / "x.unknown-container", dir / "y.doatake.json", {64, 48}, 48000, 0.0);
    EXPECT_EQ(unknown.error, "couldn't open x.unknown-container for writing");
    EXPECT_THAT(more.lines(),
                ElementsAre("[doa-take] video writer unavailable: couldn't open x.unknown-container for writing"));
}

TEST(DoaTakeWriter, AnUnwritableSidecarKeepsTheVideo) {
    test::TempDir dir;
    test::DiagnosticLines lines;
    DoaTakeWriter writer(dir / "v.avi", dir / "missing" / "v.doatake.json", {64, 48}, 48000, 100.0);
    feed(writer, 5, 30.0, 64, 48);
    writer.close();
    ASSERT_TRUE(writer.error);
    EXPECT_THAT(*writer.error, HasSubstr("filesystem_error: "));
    EXPECT_THAT(lines.lines(), ElementsAre("[doa-take] sidecar write failed: " + *writer.error));
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"v.avi"});
    cv::VideoCapture capture((dir / "v.avi").string());
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_COUNT), 5.0);
}

TEST(DoaTakeWriter, AVideoThatLostAFrameKeepsTheOriginal) {
    test::TempDir dir;
    test::DiagnosticLines lines;
    DoaTakeWriter writer(dir / "lost.avi", dir / "lost.doatake.json", {64, 48}, 48000, 100.0);
    feed(writer, 20, 20.0, 64, 48);
    writer.frame_times.push_back(101.0);  // a frame the video writer silently lost
    writer.close();
    EXPECT_THAT(
        lines.lines(),
        ElementsAre("[doa-take] restamp read 20 frames but recorded 21 timestamps \xe2\x80\x94 keeping the original"));
    cv::VideoCapture capture((dir / "lost.avi").string());
    EXPECT_NEAR(capture.get(cv::CAP_PROP_FPS), 30.0, 1e-9);
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"lost.avi", "lost.doatake.json"}));
}

TEST(DoaTakeWriter, CloseTwiceAndWriteAfterCloseChangeNothing) {
    test::TempDir dir;
    DoaTakeWriter writer(dir / "c.avi", dir / "c.doatake.json", {64, 48}, 48000, 100.0);
    feed(writer, 4, 30.0, 64, 48);
    writer.close();
    const std::string video = test::slurp(dir / "c.avi");
    const std::string sidecar = test::slurp(dir / "c.doatake.json");
    test::DiagnosticLines lines;
    writer.close();
    writer.write(test::numbered_frame(64, 48, 9), 200.0);
    writer.close();
    EXPECT_EQ(writer.frame_times.size(), 4U);
    EXPECT_EQ(test::slurp(dir / "c.avi"), video);
    EXPECT_EQ(test::slurp(dir / "c.doatake.json"), sidecar);
    EXPECT_TRUE(lines.lines().empty());
}

TEST(DoaTakeWriter, MeasuredRateAndHint) {
    test::TempDir dir;
    DoaTakeWriter writer(dir / "m.avi", dir / "m.doatake.json", {64, 48}, 48000, 0.0, {.fps_hint = 0.0});
    EXPECT_EQ(writer.fps_hint, 30.0);
    EXPECT_EQ(writer.measured_fps(), 30.0);
    writer.frame_times = {5.0};
    EXPECT_EQ(writer.measured_fps(), 30.0);
    writer.frame_times = {5.0, 5.0, 5.0};
    EXPECT_EQ(writer.measured_fps(), 30.0);
    writer.frame_times.clear();
    for (int i = 0; i < 19; ++i) writer.frame_times.push_back(i / 18.0);
    EXPECT_DOUBLE_EQ(writer.measured_fps(), 18.0);
    DoaTakeWriter negative(dir / "n.avi", dir / "n.doatake.json", {64, 48}, 48000, 0.0, {.fps_hint = -4.0});
    EXPECT_EQ(negative.fps_hint, 30.0);
}

TEST(DoaTakeSidecar, TextLayoutRoundingEscapesAndOverrides) {
    test::TempDir dir;
    DoaTakeWriter writer(dir / "T" / "Recording.avi", dir / "T" / "Recording.doatake.json", {640, 480}, 48000,
                         12.3456789,
                         {.kit = "Camera \xc3\x9c\xf0\x9f\x8e\xa4", .doa_group = "G", .engine = Json::object()});
    writer.frame_times = {12.3456789};
    EXPECT_EQ(
        sidecar_text(writer.sidecar_dict()),
        "{\n  \"version\": 1,\n  \"video\": \"Recording.avi\",\n  \"wav\": \"Recording.wav\",\n  \"sample_rate\": 48000,\n"
        "  \"audio_t0\": 12.3456789,\n  \"frame_size\": [\n    640,\n    480\n  ],\n  \"frame_times\": [\n    12.345679\n  ],\n"
        "  \"kit\": \"Camera \\u00dc\\ud83c\\udfa4\",\n  \"doa_group\": \"G\",\n  \"doa_input_gain\": 1.0,\n"
        "  \"frame_convention\": \"\"\n}");
    const Json renamed = writer.sidecar_dict("out.avi", "out.wav");
    EXPECT_EQ(renamed["video"], "out.avi");
    EXPECT_EQ(renamed["wav"], "out.wav");
    const Json empty_names = writer.sidecar_dict("", "");
    EXPECT_EQ(empty_names["video"], "Recording.avi");
    EXPECT_EQ(empty_names["wav"], "Recording.wav");
    EXPECT_FALSE(writer.sidecar_dict().contains("doa_engine"));

    DoaTakeWriter with_engine(dir / "E.avi", dir / "E.doatake.json", {8, 8}, 16000, 0.0,
                              {.engine = Json{{"array", "generic"}, {"input_gain", 4.0}}});
    const Json dict = with_engine.sidecar_dict();
    std::vector<std::string> keys;
    for (const auto& item : dict.items()) keys.push_back(item.key());
    EXPECT_THAT(keys, ElementsAre("version", "video", "wav", "sample_rate", "audio_t0", "frame_size", "frame_times",
                                  "kit", "doa_group", "doa_input_gain", "frame_convention", "doa_engine"));
    EXPECT_EQ(dict["doa_engine"], (Json{{"array", "generic"}, {"input_gain", 4.0}}));
}

TEST(DoaTakeSidecar, PathsAreExactNamesBesideTheAudio) {
    EXPECT_EQ(sidecar_path_for("D/rec.wav"), std::filesystem::path("D/rec.doatake.json"));
    EXPECT_EQ(video_path_for("D/rec.wav"), std::filesystem::path("D/rec.avi"));
    EXPECT_EQ(sidecar_path_for("D/a.b.wav"), std::filesystem::path("D/a.b.doatake.json"));
    EXPECT_EQ(video_path_for("D/a.b.wav"), std::filesystem::path("D/a.b.avi"));
    EXPECT_EQ(video_path_for("take3.wav"), std::filesystem::path("take3.avi"));
}

}  // namespace
}  // namespace kvr::doa_take
