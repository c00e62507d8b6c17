// The track plot's spectrogram view: the picture is made on the plot's worker thread and adopted here in one
// step, so switching views or showing a long buffer never stalls the window.
#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <string>

#include "common/diagnostics.h"
#include "common/failure_hooks.h"
#include "views/plot/plot_items.h"
#include "views/plot/spectrogram_internal.h"
#include "views/plot/waveform_plot.h"
#include "views/plot/waveform_plot_internal.h"

namespace kvr::views {

namespace {

// Fewer valid samples than this show no spectrogram.
constexpr std::int64_t kSpectrogramMinSamples = 1024;

}  // namespace

void WaveformPlot::set_view_mode(const QString& mode) {
    if (mode == QStringLiteral("spectrogram")) {
        mode_ = mode;
        curve->setVisible(false);
        curve_r_->setVisible(false);
        _refresh_spectrogram();
    } else if (mode == QStringLiteral("waveform")) {
        mode_ = mode;
        spec_img->setVisible(false);
        spec_img_r_->setVisible(false);
        curve->setVisible(true);
        curve_r_->setVisible(true);
        const QCPRange kept = x_range();
        for (PlotLane* lane : _lane_plots(true)) {
            QCPAxis* left = lane->axis(QCPAxis::atLeft);
            left->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
            left->setLabel(QString());
            style_value_axis(left, false);
        }
        main_->set_x_range(kept);  // the shown range again, the shared range untouched
        _apply_waveform_y_range();
        _refresh();
    }
    schedule_replot();
}

void WaveformPlot::_refresh_spectrogram() {
    auto hide_images = [&] {
        spec_img->setVisible(false);
        spec_img_r_->setVisible(false);
    };
    if (!has_raw_ || sr_ <= 0 || channels_.empty()) {
        _stop_spectrogram_job();
        hide_images();
        return;
    }
    std::int64_t n = static_cast<std::int64_t>(raw_.frames);
    if (valid_end_) n = std::clamp<std::int64_t>(*valid_end_, 0, n);
    if (n < kSpectrogramMinSamples) {
        _stop_spectrogram_job();
        hide_images();
        spec_cache_.reset();
        return;
    }
    if (spec_cache_) {
        _show_spectrogram(*spec_cache_);
    } else if (spec_running_) {
        spec_stale_ = true;  // the buffer grew: made again once the running job is done
    } else {
        _start_spectrogram_job(n);
    }
}

void WaveformPlot::_start_spectrogram_job(std::int64_t rows) {
    SpectrogramRequest request;
    for (const Channel& channel : channels_)
        request.lanes.push_back({channel.view.data, static_cast<std::int64_t>(channel.view.stride), channel.gain});
    request.length = rows;
    request.sample_rate = sr_;
    request.colour_table = spec_img->colour_table();
    request.keep_alive = {raw_.owner, mix_};
    if (spec_worker_.joinable()) spec_worker_.join();  // done: its result has been delivered
    const std::uint64_t job = ++spec_job_;
    spec_running_ = true;
    spec_stale_ = false;
    ++spectrogram_runs_;
    // The thread reaches the plot only to post the result to it; the plot joins the thread before it goes.
    spec_worker_ = std::jthread([this, job, request = std::move(request)](std::stop_token stop) {
        // Guarded: a failure outside the analysis (memory for the hand-over) is reported and ends the thread; the
        // plot keeps what it shows until it gets another buffer.
        failure_hooks::run_guarded("Spectrogram", [&] {
            std::shared_ptr<SpectrogramPicture> picture;
            try {
                if (auto made = make_spectrogram_picture(request, stop)) {
                    picture = std::make_shared<SpectrogramPicture>(std::move(*made));
                }
            } catch (const std::exception& e) {
                diagnostic(std::string("[plot] making a spectrogram failed: ") + e.what());
            } catch (...) {
                diagnostic("[plot] making a spectrogram failed");
            }
            if (stop.stop_requested()) return;
            if (!picture) picture = std::make_shared<SpectrogramPicture>();  // failed: nothing to draw
            QMetaObject::invokeMethod(
                this, [this, job, picture] { _adopt_spectrogram(job, picture); }, Qt::QueuedConnection);
        });
    });
}

void WaveformPlot::_stop_spectrogram_job() {
    if (spec_worker_.joinable()) {
        spec_worker_.request_stop();
        spec_worker_.join();  // the worker looks at the stop request between FFT batches
    }
    ++spec_job_;  // a result already posted is dropped
    spec_running_ = false;
    spec_stale_ = false;
}

void WaveformPlot::_adopt_spectrogram(std::uint64_t job, std::shared_ptr<SpectrogramPicture> picture) {
    if (job != spec_job_ || !picture) return;
    if (spec_worker_.joinable()) spec_worker_.join();  // it has posted this result: returning now
    spec_running_ = false;
    const bool stale = spec_stale_;
    spec_stale_ = false;
    if (!stale) spec_cache_ = *picture;  // images are shared, not copied
    if (mode_ == QStringLiteral("spectrogram")) {
        _show_spectrogram(*picture);  // a stale picture is shown until the next one is ready
        if (stale) _refresh_spectrogram();
    }
}

void WaveformPlot::_show_spectrogram(const SpectrogramPicture& picture) {
    LevelImage* images[2] = {spec_img, spec_img_r_};
    if (!picture.drawable()) {
        for (LevelImage* image : images) image->setVisible(false);
        schedule_replot();
        return;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (i < picture.images.size()) {
            images[i]->adopt_image(picture.images[i], picture.low, picture.high, picture.rect);
            images[i]->setVisible(true);
        } else {
            images[i]->setVisible(false);
        }
    }
    const QCPRange kept = x_range();
    const AxisTickLevels ticks = _spectrogram_freq_ticks(picture.log10_f_min, picture.log10_f_max);
    for (PlotLane* lane : _lane_plots(true)) {
        QCPAxis* left = lane->axis(QCPAxis::atLeft);
        left->setTicker(QSharedPointer<QCPAxisTicker>(new ExplicitTicker(ticks)));
        left->setLabel(QStringLiteral("Hz"));
        style_value_axis(left, true);
    }
    main_->set_x_range(kept);  // the shown range again, the shared range untouched
    _apply_spectrogram_y_range(picture.log10_f_min, picture.log10_f_max);
    schedule_replot();
}

}  // namespace kvr::views
