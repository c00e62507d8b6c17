// DoA take files: the cost of one take-writer frame at 640x480 against the camera canvas's 33 ms paint tick,
// the close-time restamp of a five-minute take at 18.25 fps (5400 frames, on the GUI thread) with the video read
// back by the take frame reader, and loading the sidecar of a 9000-frame take. Plain main printing the figures.
#include "common/diagnostics.h"
#include "doa/takes/doa_take.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

cv::Mat camera_like_frame(int index) {
    cv::Mat frame(480, 640, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(60));
    cv::circle(frame, cv::Point(100 + index % 400, 240), 60, cv::Scalar(200, 180, 160), cv::FILLED);
    return frame;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    using namespace kvr::doa_take;
    const fs::path folder = fs::temp_directory_path() / ("kvr_doa_take_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    kvr::set_diagnostic_sink([](std::string_view) {});

    // 1. One write at 640x480 (the canvas calls it once per 33 ms tick).
    {
        DoaTakeWriter writer(folder / "w.avi", folder / "w.doatake.json", {640, 480}, 48000, 0.0);
        std::vector<cv::Mat> frames;
        for (int i = 0; i < 30; ++i) frames.push_back(camera_like_frame(i));
        const int n = 300;
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) writer.write(frames[static_cast<std::size_t>(i % 30)], i / 30.0);
        const double per_write = ms_since(start) / n;
        std::printf("write 640x480: %.2f ms per frame (%.0f %% of the 33 ms tick)\n", per_write,
                    100.0 * per_write / 33.0);
        writer.close();
    }
    // 2. close() restamping 5400 frames (five minutes at 18.25 fps), then the restamped video read back with the
    //    take frame reader: its rate, and every frame against a twin video that needed no restamp.
    {
        DoaTakeWriter writer(folder / "r.avi", folder / "r.doatake.json", {640, 480}, 48000, 0.0);
        DoaTakeWriter twin(folder / "t.avi", folder / "t.doatake.json", {640, 480}, 48000, 0.0);
        std::vector<cv::Mat> frames;
        for (int i = 0; i < 30; ++i) frames.push_back(camera_like_frame(i));
        constexpr int n = 5400;
        constexpr double captured = 18.25;
        for (int i = 0; i < n; ++i) {
            const cv::Mat& frame = frames[static_cast<std::size_t>((i * 7) % 30)];
            writer.write(frame, i / captured);
            twin.write(frame, i / 30.0);
        }
        twin.close();
        const auto start = Clock::now();
        writer.close();
        std::printf("close with restamp of %d frames: %.0f ms (%.1f MB video)\n", n, ms_since(start),
                    static_cast<double>(writer.bytes_written()) / 1048576.0);
        cv::VideoCapture capture((folder / "r.avi").string());
        const double fps = capture.get(cv::CAP_PROP_FPS);
        const double count = capture.get(cv::CAP_PROP_FRAME_COUNT);
        capture.release();
        VideoFrameReader restamped(folder / "r.avi");
        VideoFrameReader reference(folder / "t.avi");
        int identical = 0;
        for (int i = 0; i < n; ++i) {
            const std::optional<cv::Mat> a = restamped.frame(i);
            const std::optional<cv::Mat> b = reference.frame(i);
            if (a && b && a->size() == b->size() && cv::norm(*a, *b, cv::NORM_INF) == 0.0) ++identical;
        }
        std::printf(
            "read back: %.4f fps (measured %.4f), %.0f frames, %d of %d frames identical to the unrestamped twin\n",
            fps, writer.measured_fps(), count, identical, n);
    }
    // 3. load_take of a 9000-frame sidecar.
    {
        const fs::path audio = folder / "l.wav";
        {
            DoaTakeWriter writer(folder / "l.avi", folder / "l.doatake.json", {64, 48}, 48000, 12.5);
            const cv::Mat small(48, 64, CV_8UC3, cv::Scalar::all(90));
            for (int i = 0; i < 9000; ++i) writer.write(small, 12.5 + i / 30.0 + 1e-4);
            writer.close();
        }
        const int n = 20;
        const auto start = Clock::now();
        std::size_t frames = 0;
        for (int i = 0; i < n; ++i) frames += load_take(audio)->n_frames();
        std::printf("load_take of a 9000-frame sidecar: %.2f ms (%zu frames)\n", ms_since(start) / n, frames / n);
    }
    kvr::set_diagnostic_sink({});
    fs::remove_all(folder);
    return 0;
}
