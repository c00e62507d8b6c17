// Track plots: twelve plots at a typical pane size, each one channel of a 10-minute, 12-channel, 48 kHz
// recording. Prints the median time of a full redraw of all twelve (envelopes and painting); for appending one
// 10 s load chunk to all twelve (the chunk's rows summarised on the plots' worker, then the twelve redrawn as
// the event loop turns), the GUI thread's longest step per chunk, its median over the 60 chunks of a load, for
// ten loads, and how many of them are at most 16 ms; the spectrogram time of one 10-minute channel beside its FFTs
// alone and the whole picture's, and what switching one such plot to the spectrogram view costs the GUI thread
// (the analysis runs on the plot's worker).
// Plain main printing figures; run offscreen: QT_QPA_PLATFORM=offscreen ./track_plot_bench
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/allocator_tuning.h"
#include "views/plot/plot_items.h"
#include "views/plot/spectrogram_internal.h"
#include "views/plot/spectrogram_kernels.h"
#include "views/plot/spectrogram_picture.h"
#include "views/base/views_module.h"
#include "views/plot/waveform_plot.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Best of several runs of the spectrogram of one channel, each run beside the same FFTs alone (the same plan,
// batches and frames, nothing else), with their ratio; then the levels, the paint and the whole picture as the
// plot's worker makes it.
void print_spectrogram_figures(const std::vector<float>& channel, const kvr::dsp::AudioView& interleaved, int rate) {
    namespace views = kvr::views;
    constexpr int runs = 5;
    const auto n = static_cast<int>(views::spectrogram_segment_length_(rate));
    views::SpectrogramResult r;
    double best_spectrogram = 1e300;
    double best_ffts = 1e300;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        r = views::_compute_spectrogram(channel, rate);
        best_spectrogram = std::min(best_spectrogram, ms_since(start));
        views::SpectrogramFft fft(n, views::SPECTROGRAM_FFT_BATCH_);
        for (int f = 0; f < views::SPECTROGRAM_FFT_BATCH_; ++f) {
            std::copy_n(channel.begin() + static_cast<std::ptrdiff_t>(f) * n, n, fft.frame(f));
        }
        start = Clock::now();
        for (int done = 0; done < r.cols; done += views::SPECTROGRAM_FFT_BATCH_) fft.execute();
        best_ffts = std::min(best_ffts, ms_since(start));
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf(
        "spectrogram of a 10-minute 48 kHz channel: %.1f ms (%d x %d); its %d FFTs of %d points alone "
        "%.1f ms; ratio %.2f (target <= 3); load %.1f\n",
        best_spectrogram, r.rows, r.cols, r.cols, n, best_ffts, best_spectrogram / best_ffts, load[0]);
    double best_interleaved = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        const auto length = static_cast<std::int64_t>(interleaved.frames);
        const auto stride = static_cast<std::int64_t>(interleaved.channels);
        views::_compute_spectrogram(interleaved.data, length, rate, stride);
        best_interleaved = std::min(best_interleaved, ms_since(start));
    }
    std::printf("  the same of one channel of the %zu interleaved ones: %.1f ms\n", interleaved.channels,
                best_interleaved);

    views::SpectrogramRequest request;
    request.lanes.push_back({channel.data(), 1});
    request.length = static_cast<std::int64_t>(channel.size());
    request.sample_rate = rate;
    for (int i = 0; i < 256; ++i) request.colour_table.push_back(qRgb(i, i, i));
    const views::SpectrogramResult* lanes[] = {&r};
    double best_levels = 1e300;
    double best_paint = 1e300;
    double best_picture = 1e300;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        const auto picture = views::make_spectrogram_picture(request);
        best_picture = std::min(best_picture, ms_since(start));
        start = Clock::now();
        const auto [low, high] = views::spectrogram_levels_(lanes);
        best_levels = std::min(best_levels, ms_since(start));
        start = Clock::now();
        const QImage image = views::LevelImage::paint(r, low, high, request.colour_table);
        best_paint = std::min(best_paint, ms_since(start));
    }
    std::printf("  the whole picture (analysis, levels, paint): %.1f ms, of which levels %.1f ms, paint %.1f ms\n",
                best_picture, best_levels, best_paint);
}

}  // namespace

int main(int argc, char** argv) {
    kvr::allocator_tuning::settle_thresholds();  // as the programs do at start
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
    // Pumps events until no plot waits for rows being summarised, then once more for the redraws queued by
    // the last of them; the longest turn.
    auto settle = [&] {
        double longest = 0.0;
        bool waiting = true;
        while (waiting) {
            waiting = std::any_of(plots.begin(), plots.end(), [](const auto& p) { return p->summaries_pending(); });
            const auto turn = Clock::now();
            QApplication::processEvents();
            longest = std::max(longest, ms_since(turn));
        }
        return longest;
    };
    redraw_all(std::nullopt);  // summaries of the complete recording, made once
    settle();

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

    // Loads in progress: each step appends 10 s to every channel (set_audio of the twelve, then the event
    // loop turns until they show it). The GUI thread's longest step per chunk, median over one load's chunks.
    constexpr int loads = 10;
    int within_frame = 0;
    std::vector<double> load_medians;
    std::vector<double> set_audio_steps;
    std::vector<double> settle_steps;
    for (int load = 0; load < loads; ++load) {
        for (auto& plot : plots) plot->clear_audio();
        settle();
        std::vector<double> longest;
        std::int64_t valid = 0;
        while (valid + 10 * rate <= static_cast<std::int64_t>(frames)) {
            valid += 10 * rate;
            const auto start = Clock::now();
            for (std::size_t c = 0; c < channels; ++c) {
                plots[c]->set_audio(kvr::views::PlotAudio::column(view, c, recording), rate, valid);
            }
            const double step = ms_since(start);
            const double turns = settle();
            set_audio_steps.push_back(step);
            settle_steps.push_back(turns);
            longest.push_back(std::max(step, turns));
        }
        load_medians.push_back(median(longest));
        if (load_medians.back() <= 16.0) ++within_frame;
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf(
        "append one 10 s chunk to 12 plots until shown: the GUI thread's longest step, median over 60 "
        "chunks, in %d of %d loads at most 16 ms (target: 9 of 10); load %.1f\n  per load:",
        within_frame, loads, load[0]);
    for (double m : load_medians) std::printf(" %.2f", m);
    std::printf(" ms\n  median step: the twelve set_audio %.2f ms, the longest turn after them %.2f ms\n",
                median(set_audio_steps), median(settle_steps));

    std::vector<float> channel(frames);
    for (std::size_t i = 0; i < frames; ++i) channel[i] = (*recording)[i * channels];
    print_spectrogram_figures(channel, view, rate);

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
    std::printf(
        "switch a 10-minute plot to the spectrogram view: shown after %.1f ms, longest GUI-thread step "
        "%.1f ms (target < 50 ms)\n",
        ms_since(switch_start), longest_turn);

    // The twelve plots shown in one window, as a track list shows them: a full redraw then also paints each
    // plot's buffer into the window (the figures above draw into the buffers only).
    shown.set_view_mode(QStringLiteral("waveform"));
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (auto& plot : plots) column->addWidget(plot.get());
    window.resize(1200, static_cast<int>(110 * channels));
    window.show();
    settle();
    std::vector<double> painted;
    for (int i = 0; i < 30; ++i) {
        const auto start = Clock::now();
        redraw_all(std::nullopt);
        painted.push_back(ms_since(start));
    }
    getloadavg(load, 3);
    std::printf(
        "full redraw of 12 plots shown in a window (%s platform): median %.2f ms (target <= 12 ms); load %.1f\n",
        QGuiApplication::platformName().toUtf8().constData(), median(painted), load[0]);
    for (auto& plot : plots) plot->setParent(nullptr);
    return 0;
}
