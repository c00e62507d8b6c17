// Track plots: twelve plots at a typical pane size, each one channel of a 10-minute, 12-channel, 48 kHz
// recording. Prints the median time of a full redraw of all twelve (envelopes and painting), of appending one
// 10 s load chunk to all twelve and redrawing, the spectrogram time of one 10-minute channel, and what switching
// one such plot to the spectrogram view costs the GUI thread (the analysis runs on the plot's worker).
// Plain main printing figures; run offscreen: QT_QPA_PLATFORM=offscreen ./track_plot_bench
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "views/spectrogram_internal.h"
#include "views/views_module.h"
#include "views/waveform_plot.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    kvr::views::set_up_module();
    QApplication app(argc, argv);
    constexpr int rate = 48000;
    constexpr std::size_t channels = 12;
    constexpr std::size_t frames = std::size_t{rate} * 600;
    auto recording = std::make_shared<std::vector<float>>(frames * channels);
    std::uint32_t state = 1;  // a cheap generator: the figures are about drawing, not about the noise
    for (float& x : *recording) {
        state = state * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<std::int32_t>(state)) * (0.4f / 2147483648.0f);
    }
    const kvr::dsp::AudioView view{recording->data(), frames, channels, false};

    std::vector<std::unique_ptr<kvr::views::WaveformPlot>> plots;
    for (std::size_t c = 0; c < channels; ++c) {
        plots.push_back(std::make_unique<kvr::views::WaveformPlot>());
        plots.back()->resize(1200, 110);
        plots.back()->set_x_limits(0.0, 600.0);
        plots.back()->set_x_range(0.0, 600.0);
    }
    auto redraw_all = [&](std::optional<std::int64_t> valid_end) {
        for (std::size_t c = 0; c < channels; ++c) {
            plots[c]->set_audio(kvr::views::PlotAudio::column(view, c, recording), rate, valid_end);
            plots[c]->replot(QCustomPlot::rpImmediateRefresh);
        }
    };
    redraw_all(std::nullopt);  // summaries of the complete recording, made once

    std::vector<double> full;
    for (int i = 0; i < 30; ++i) {
        const auto start = Clock::now();
        redraw_all(std::nullopt);
        full.push_back(ms_since(start));
    }
    std::printf("full redraw of 12 plots: median %.2f ms (target <= 16 ms)\n", median(full));
    std::vector<double> data_only;
    std::vector<double> paint_only;
    for (int i = 0; i < 10; ++i) {
        auto start = Clock::now();
        for (std::size_t c = 0; c < channels; ++c) {
            plots[c]->set_audio(kvr::views::PlotAudio::column(view, c, recording), rate);
        }
        data_only.push_back(ms_since(start));
        start = Clock::now();
        for (auto& plot : plots) plot->replot(QCustomPlot::rpImmediateRefresh);
        paint_only.push_back(ms_since(start));
    }
    std::printf("  of which envelopes %.2f ms, painting %.2f ms\n", median(data_only), median(paint_only));

    // A load in progress: each step appends 10 s to every channel and redraws all twelve.
    std::vector<double> append;
    std::int64_t valid = 0;
    for (auto& plot : plots) plot->clear_audio();
    std::vector<double> append_data;
    while (valid + 10 * rate <= static_cast<std::int64_t>(frames)) {
        valid += 10 * rate;
        const auto start = Clock::now();
        for (std::size_t c = 0; c < channels; ++c) {
            plots[c]->set_audio(kvr::views::PlotAudio::column(view, c, recording), rate, valid);
        }
        append_data.push_back(ms_since(start));
        for (auto& plot : plots) plot->replot(QCustomPlot::rpImmediateRefresh);
        append.push_back(ms_since(start));
    }
    std::printf("append one 10 s chunk to 12 plots and redraw: median %.2f ms over %zu chunks (target <= 16 ms)\n",
                median(append), append.size());
    std::printf("  of which envelopes %.2f ms\n", median(append_data));

    std::vector<float> channel(frames);
    for (std::size_t i = 0; i < frames; ++i) channel[i] = (*recording)[i * channels];
    const auto start = Clock::now();
    const kvr::views::SpectrogramResult r = kvr::views::_compute_spectrogram(channel, rate);
    std::printf("spectrogram of a 10-minute 48 kHz channel: %.1f ms (%d x %d)\n", ms_since(start), r.rows, r.cols);

    // The view switch as the window sees it: the switch itself, then each turn of the event loop until the
    // picture is adopted; the longest of these is the stall a user could feel.
    kvr::views::WaveformPlot& shown = *plots[0];
    shown.set_audio(kvr::views::PlotAudio::column(view, 0, recording), rate);
    QApplication::processEvents();  // the redraws queued by the steps above
    const auto switch_start = Clock::now();
    shown.set_view_mode(QStringLiteral("spectrogram"));
    double longest_turn = ms_since(switch_start);
    while (shown.spectrogram_pending()) {
        const auto turn = Clock::now();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        longest_turn = std::max(longest_turn, ms_since(turn));
    }
    std::printf("switch a 10-minute plot to the spectrogram view: shown after %.1f ms, longest GUI-thread step "
                "%.1f ms (target < 50 ms)\n", ms_since(switch_start), longest_turn);
    return 0;
}
