// The Pellavine kit's live DoA window: building the sphere widget (loading and cropping the device picture),
// one refresh tick (reading, sphere repaint at 546 x 416 and readout) over 600 ticks with a moving reading,
// a window resize (the scaled picture rebuilt once), and the audio callback's cost per captured 128 x 12
// int32 block. Prints each figure and the longest GUI-thread step. Plain main; run offscreen:
//   QT_QPA_PLATFORM=offscreen ./doa_sphere_bench
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "views/doa_sphere/doa_sphere_widget.h"
#include "views/doa_sphere/doa_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using kvr::views::DoaWindow;
    double longest = 0.0;

    auto t = Clock::now();
    auto widget = std::make_unique<kvr::views::DoaSphereWidget>();
    const double build_ms = ms_since(t);
    longest = std::max(longest, build_ms);
    std::printf("sphere widget built (picture loaded and cropped): %.2f ms\n", build_ms);

    DoaWindow window(
        nullptr, [] { return std::pair<std::optional<int>, std::string>(std::nullopt, ""); }, 0, 1, 2, 3);
    window.resize(560, 520);
    window.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    window.run_ =
        std::make_shared<kvr::views::FeedRun>(window.shared_, window.channels_, window.queue_capacity_, false);
    std::vector<double> ticks;
    for (int i = 0; i < 600; ++i) {
        {
            std::lock_guard lock(window.run_->reading->lock);
            window.run_->reading->latest = kvr::doa_estimator::PellavineReading{i * 0.6, (i % 90) - 45.0, 0.8};
        }
        t = Clock::now();
        window.tick();
        ticks.push_back(ms_since(t));
    }
    std::sort(ticks.begin(), ticks.end());
    double sum = 0.0;
    for (double v : ticks) sum += v;
    std::printf("refresh tick (repaint and readout), 600 ticks: mean %.3f ms, median %.3f ms, max %.3f ms\n",
                sum / ticks.size(), ticks[ticks.size() / 2], ticks.back());
    longest = std::max(longest, ticks.back());

    window.resize(900, 700);
    t = Clock::now();
    QApplication::processEvents();
    window.tick();
    const double resize_ms = ms_since(t);
    std::printf("tick after a resize (scaled picture rebuilt): %.3f ms (rebuilds so far: %d)\n", resize_ms,
                window.sphere->rescale_count_);
    longest = std::max(longest, resize_ms);

    kvr::views::FeedRun run(window.shared_, {0, 1, 2, 3}, 150, false);
    std::vector<std::int32_t> block(128 * 12);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::int32_t>(i * 7919);
    kvr::views::CapsuleChunk out;
    const int n = 200000;
    t = Clock::now();
    for (int i = 0; i < n; ++i) {
        DoaWindow::on_broker_chunk(run, {block.data(), 128, 12}, "int32");
        run.queue->try_take(out);
    }
    std::printf("audio callback per 128 x 12 int32 block (copy of four columns, put, take): %.3f us\n",
                ms_since(t) * 1000.0 / n);
    std::printf("longest GUI-thread step: %.3f ms\n", longest);
    window.hide();
    return 0;
}
