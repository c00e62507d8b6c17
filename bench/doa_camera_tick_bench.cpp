// DoA camera canvas: the paint tick at 640x480 and 1280x720 camera frames with the search grid, three tracks, a
// mark and the readout, fitted to a 1000x560 canvas, with and without a take writer, on the GUI thread. Prints
// the mean and 99th percentile tick against the 33 ms period; targets: mean at most 10 ms at 640x480 with the
// writer, 16 ms at 1280x720. Plain main printing figures; run offscreen:
//   QT_QPA_PLATFORM=offscreen ./doa_camera_tick_bench
#include <QApplication>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "canvas_access.h"
#include "doa/doa_projection.h"
#include "doa/takes/doa_take.h"
#include "support/diagnostic_lines.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace kvr::views;
using namespace kvr::views::canvas_test;

void run(int w, int h, bool with_writer, const std::string& calibration, const kvr::test::TempDir& dir) {
    kvr::test::FakeCameraFactory cams;
    // A camera-like picture: smooth gradients with mild sensor noise (pure noise is MJPG's worst case).
    cv::Mat frame(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame.at<cv::Vec3b>(y, x) =
                cv::Vec3b(uchar(40 + 120 * x / w), uchar(60 + 100 * y / h), uchar(90 + (x ^ y) % 32));
    cv::Mat noise(h, w, CV_8UC3);
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(8));
    frame += noise;
    cams.script(0, {.frames = {frame}, .width = double(w), .height = double(h)});
    DoaCameraWidget canvas(calibration, 0, nullptr, DoaCanvasSeams{cams.factory(), nullptr});
    canvas.resize(1000, 560);
    canvas.set_show_grid(true);
    canvas.set_n_speakers(3);
    canvas.set_doa({{0.3, 0.1, 0.8, 0.86}, {-0.2, 0.0, 0.5, 0.54}, {0.05, -0.1, 0.3, 0.33}});
    DoaCameraWidgetAccess::set_mark(canvas, cv::Vec3d(0.1, 0.1, 0.98));
    DoaCameraWidgetAccess::open_now(canvas);
    std::shared_ptr<kvr::doa_take::DoaTakeWriter> writer;
    if (with_writer) {
        writer = std::make_shared<kvr::doa_take::DoaTakeWriter>(dir / "take.avi", dir / "take.doatake.json",
                                                                std::make_pair(w, h), 48000, 0.0);
        canvas.start_capture(writer);
    }
    DoaCameraWidgetAccess::tick(canvas);  // warm-up: grid cache, fonts
    std::vector<double> ms;
    for (int i = 0; i < 300; ++i) {
        const auto t0 = Clock::now();
        DoaCameraWidgetAccess::tick(canvas);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    if (writer) {
        canvas.stop_capture();
        writer->close();
    }
    canvas.stop();
    canvas.wait_for_pending_releases(std::chrono::seconds(10));
    std::sort(ms.begin(), ms.end());
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size();
    const double p99 = ms[ms.size() * 99 / 100];
    std::printf("%4dx%-4d %-12s mean %6.2f ms  p99 %6.2f ms  (period 33 ms)\n", w, h,
                with_writer ? "with writer" : "no writer", mean, p99);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvr::test::DiagnosticLines quiet;
    kvr::test::TempDir dir;
    const std::string cal = dir.write("doa_camera_calibration.json", calibration_json("")).string();
    for (auto [w, h] : {std::pair{640, 480}, {1280, 720}})
        for (bool writer : {false, true}) run(w, h, writer, cal, dir);
    return 0;
}
