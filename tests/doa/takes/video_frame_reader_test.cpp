// The take video frame reader: positioning only when needed, the cached frame, failures, and a real video.
#include "doa/takes/doa_take.h"

#include "doa/takes/take_fixtures.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kvr::doa_take {
namespace {

using testing::ElementsAre;

// A capture of `frames` one-pixel frames whose value is the frame index, counting positions and reads.
class CountingCapture final : public FrameCapture {
public:
    explicit CountingCapture(int frames, std::vector<std::string>* log) : frames_(frames), log_(log) {}
    bool set_position(double frame_index) override {
        log_->push_back("seek " + std::to_string(static_cast<int>(frame_index)));
        position_ = static_cast<int>(frame_index);
        return true;
    }
    bool read(cv::Mat& frame) override {
        log_->push_back("read");
        if (position_ >= frames_) {
            frame = cv::Mat();
            return false;
        }
        frame = cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(position_++));
        return true;
    }
    void release() override { log_->push_back("release"); }

private:
    int frames_;
    int position_ = 0;
    std::vector<std::string>* log_;
};

int value_of(const std::optional<cv::Mat>& frame) { return frame ? frame->at<cv::Vec3b>(0, 0)[0] : -1; }

TEST(VideoFrameReader, PositionsOnlyWhenTheIndexIsNotTheNextOne) {
    std::vector<std::string> log;
    VideoFrameReader reader("fake.avi", std::make_unique<CountingCapture>(20, &log));
    ASSERT_TRUE(reader.ok());
    struct Step {
        long long index;
        int value;
        std::vector<std::string> calls;
    };
    const std::vector<Step> steps = {
        {0, 0, {"read"}},
        {1, 1, {"read"}},
        {2, 2, {"read"}},
        {10, 10, {"seek 10", "read"}},
        {11, 11, {"read"}},
        {10, 10, {"seek 10", "read"}},
        {10, 10, {}},
        {-5, 0, {"seek 0", "read"}},
        {7, 7, {"seek 7", "read"}},
        {7, 7, {}},
    };
    for (const Step& step : steps) {
        log.clear();
        EXPECT_EQ(value_of(reader.frame(step.index)), step.value) << step.index;
        EXPECT_EQ(log, step.calls) << step.index;
    }
    // Past the end: the last decoded frame, without changing what is cached.
    log.clear();
    EXPECT_EQ(value_of(reader.frame(50)), 7);
    EXPECT_THAT(log, ElementsAre("seek 50", "read"));
    reader.close();
    EXPECT_FALSE(reader.ok());
    EXPECT_FALSE(reader.frame(7));
    log.clear();
    reader.close();
    EXPECT_TRUE(log.empty());
}

TEST(VideoFrameReader, PastTheEndOfAFreshReaderIsNone) {
    std::vector<std::string> log;
    VideoFrameReader reader("fake.avi", std::make_unique<CountingCapture>(3, &log));
    EXPECT_FALSE(reader.frame(9));
    EXPECT_EQ(value_of(reader.frame(2)), 2);
}

TEST(VideoFrameReader, AMissingVideoIsNotOk) {
    test::TempDir dir;
    test::DiagnosticLines lines;
    VideoFrameReader reader(dir / "x.avi");
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.error, "couldn't open x.avi");
    EXPECT_THAT(lines.lines(), ElementsAre("[doa-take] video reader unavailable: couldn't open x.avi"));
    EXPECT_FALSE(reader.frame(0));
    reader.close();
}

TEST(VideoFrameReader, ReadsARealTakeVideoAndMoreTimesThanFramesIsSafe) {
    test::TempDir dir;
    test::write_video(dir / "v.avi", 12, 30.0);
    VideoFrameReader reader(dir / "v.avi");
    ASSERT_TRUE(reader.ok());
    for (const int index : {0, 1, 2, 9, 3, 11}) {
        const auto frame = reader.frame(index);
        ASSERT_TRUE(frame) << index;
        EXPECT_EQ(test::bar_position(*frame), (index * 7) % (64 - 8)) << index;
    }
    const auto past = reader.frame(40);  // a sidecar with more times than the video has frames
    ASSERT_TRUE(past);
    EXPECT_EQ(test::bar_position(*past), (11 * 7) % 56);
}

}  // namespace
}  // namespace kvr::doa_take
