// The AVI rate fields and frame count read from the RIFF structure, the in-place rate rewrite (frames byte for
// byte as they were), and the take writer's restamp when the file is damaged.
#include "doa/takes/avi_header.h"
#include "doa/takes/doa_take.h"

#include "common/errors.h"

#include "doa/takes/take_fixtures.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kvr::doa_take {

// Reaches the writer's private steps so a test can damage the finished video before the restamp.
struct DoaTakeWriterInternals {
    static void release(DoaTakeWriter& writer) { writer._release_writer(); }
    static void restamp(DoaTakeWriter& writer) { writer._restamp_frame_rate(); }
};

namespace {

using testing::ElementsAre;
using testing::StartsWith;

AviLayout layout_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return read_avi_layout(in);
}

AviLayout layout_of_bytes(const std::string& bytes) {
    std::istringstream in(bytes);
    return read_avi_layout(in);
}

std::vector<int> bar_positions(const std::filesystem::path& video, int frames) {
    VideoFrameReader reader(video);
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
        const std::optional<cv::Mat> frame = reader.frame(i);
        out.push_back(frame ? test::bar_position(*frame) : -1);
    }
    return out;
}

TEST(AviHeader, ReadsTheRateFieldsAndCountsTheFramesOfAWrittenVideo) {
    test::TempDir dir;
    for (const auto& [frames, fps, scale, rate] :
         {std::tuple{12, 30.0, 1U, 30U}, std::tuple{7, 18.25, 4U, 73U}, std::tuple{1, 29.97, 100U, 2997U}}) {
        test::write_video(dir / "v.avi", frames, fps);
        const AviLayout layout = layout_of(dir / "v.avi");
        EXPECT_EQ(layout.video_frames, static_cast<std::uint64_t>(frames)) << fps;
        EXPECT_EQ(layout.scale, scale) << fps;
        EXPECT_EQ(layout.rate, rate) << fps;
        EXPECT_EQ(layout.video_stream, 0);
        EXPECT_TRUE(layout.is_mjpg());
        EXPECT_EQ(layout.micro_sec_per_frame, static_cast<std::uint32_t>(1'000'000ULL * scale / rate)) << fps;
    }
}

TEST(AviHeader, RateFractionsAsTheVideoLibraryStampsThem) {
    struct Case {
        double fps;
        std::uint32_t scale, rate;
    };
    for (const Case c : {Case{30.0, 1, 30}, Case{18.25, 4, 73}, Case{28.4, 5, 142}, Case{29.97, 100, 2997},
                         Case{18.2534567, 1000, 18253}, Case{0.5, 2, 1}, Case{1000.0, 1, 1000}}) {
        EXPECT_EQ(avi_rate_fraction(c.fps), std::make_pair(c.scale, c.rate)) << c.fps;
    }
    for (const double bad : {0.0, -3.0, std::nan(""), 1e12})
        EXPECT_THROW(avi_rate_fraction(bad), InvalidValueError) << bad;
}

TEST(AviHeader, RewritingTheRateChangesOnlyHeaderFieldsAndKeepsEveryFrame) {
    test::TempDir dir;
    test::write_video(dir / "a.avi", 25, 30.0, 64, 48);
    std::filesystem::copy_file(dir / "a.avi", dir / "b.avi");
    const AviLayout layout = layout_of(dir / "b.avi");
    write_avi_rate(dir / "b.avi", layout, 18.25);

    const std::string before = test::slurp(dir / "a.avi");
    const std::string after = test::slurp(dir / "b.avi");
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) changed.push_back(i);
    ASSERT_FALSE(changed.empty());
    for (const std::size_t at : changed) {
        const bool in_avih = at >= layout.avih_data && at < layout.avih_data + 8;
        const bool in_strh = at >= layout.strh_data + 20 && at < layout.strh_data + 28;
        EXPECT_TRUE(in_avih || in_strh) << "byte " << at << " changed";
    }
    const AviLayout restamped = layout_of(dir / "b.avi");
    EXPECT_EQ(std::make_pair(restamped.scale, restamped.rate), std::make_pair(4U, 73U));
    EXPECT_EQ(restamped.micro_sec_per_frame, 54794U);
    EXPECT_EQ(restamped.max_bytes_per_sec,
              static_cast<std::uint32_t>(std::llround(layout.max_bytes_per_sec * 18.25 / 30.0)));

    cv::VideoCapture capture((dir / "b.avi").string());
    ASSERT_TRUE(capture.isOpened());
    EXPECT_NEAR(capture.get(cv::CAP_PROP_FPS), 18.25, 1e-9);
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_COUNT), 25.0);
    capture.release();
    EXPECT_EQ(bar_positions(dir / "b.avi", 25), bar_positions(dir / "a.avi", 25));
}

TEST(AviHeader, DamagedFilesAreRefused) {
    test::TempDir dir;
    test::write_video(dir / "v.avi", 6, 30.0, 64, 48);
    const std::string good = test::slurp(dir / "v.avi");
    const AviLayout layout = layout_of_bytes(good);
    std::string no_video = good;
    no_video.replace(layout.strh_data, 4, "auds");
    const std::string cases[] = {
        "",
        std::string("RIFF\x04\0\0\0WAVE", 12),
        good.substr(0, 40),               // cut inside the main header
        good.substr(0, good.size() / 2),  // cut inside the frames: a chunk runs past the end
        no_video,
    };
    for (const std::string& bytes : cases)
        EXPECT_THROW(layout_of_bytes(bytes), InvalidValueError) << bytes.size() << " bytes";
    // Rate headers spread over gigabytes (a vprp chunk far behind the frames) are refused, not read as one region.
    AviLayout spread = layout;
    spread.vprp_data = std::uint64_t{3} << 30;
    std::istringstream file(good);
    try {
        read_rate_region(file, spread);
        FAIL() << "no refusal";
    } catch (const InvalidValueError& e) {
        EXPECT_EQ(std::string(e.what()), "not a readable AVI file: its rate headers lie too far apart");
    }
}

TEST(DoaTakeWriter, RestampOfADamagedVideoIsSkippedAndKeepsIt) {
    test::TempDir dir;
    test::DiagnosticLines lines;
    DoaTakeWriter writer(dir / "d.avi", dir / "d.doatake.json", {64, 48}, 48000, 100.0);
    for (int i = 0; i < 10; ++i) writer.write(test::numbered_frame(64, 48, i), 100.0 + i / 20.0);
    DoaTakeWriterInternals::release(writer);
    const std::string damaged = test::slurp(dir / "d.avi").substr(0, 3000);
    dir.write("d.avi", damaged);
    DoaTakeWriterInternals::restamp(writer);
    EXPECT_THAT(
        lines.lines(),
        ElementsAre(StartsWith("[doa-take] frame-rate restamp skipped: InvalidValueError: not a readable AVI file: ")));
    EXPECT_EQ(test::slurp(dir / "d.avi"), damaged);
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"d.avi"});
    EXPECT_FALSE(writer.error);
}

TEST(DoaTakeWriter, RestampThatCannotOpenItsFilesLeavesTheVideoWithoutALine) {
    for (const bool missing_video : {true, false}) {
        test::TempDir dir;
        test::DiagnosticLines lines;
        DoaTakeWriter writer(dir / "m.avi", dir / "m.doatake.json", {64, 48}, 48000, 100.0);
        for (int i = 0; i < 4; ++i) writer.write(test::numbered_frame(64, 48, i), 100.0 + i / 20.0);
        DoaTakeWriterInternals::release(writer);
        const std::string video = test::slurp(dir / "m.avi");
        if (missing_video)
            std::filesystem::remove(dir / "m.avi");
        else
            std::filesystem::create_directory(dir / "m.restamp.avi");  // the temporary file cannot be opened
        DoaTakeWriterInternals::restamp(writer);
        EXPECT_TRUE(lines.lines().empty()) << missing_video;
        if (missing_video) {
            EXPECT_TRUE(dir.listing().empty());
        } else {
            EXPECT_EQ(dir.listing(), std::vector<std::string>{"m.avi"});
            EXPECT_EQ(test::slurp(dir / "m.avi"), video);
        }
    }
}

}  // namespace
}  // namespace kvr::doa_take
