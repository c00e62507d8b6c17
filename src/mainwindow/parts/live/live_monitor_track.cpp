// The live monitor of a track (the L buttons of the live slot): a standalone LiveMicMonitor outside a take, the
// monitored track's own live render job during one (the hand-off), the button rules and the retune after a
// mode or rate change. GUI thread.
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

#include "audio/live_mic_monitor.h"
#include "audio/live_monitor.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/live/live_recording.h"
#include "mainwindow/render/render_job.h"
#include "mainwindow/widgets/file_widget.h"
#include "pipeline/loopback_routing.h"
#include "pipeline/source_options.h"
#include "views/base/audio_error_text.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

bool is_empty_mode(const QString& label) { return label.isEmpty() || label == QStringLiteral("(None)"); }

void uncheck_quietly(views::TrackPane* pane) {
    if (!pane || !pane->monitor_btn) return;
    const QSignalBlocker hold(pane->monitor_btn);
    pane->monitor_btn->setChecked(false);
}

// The failure as the user reads it (an audio backend's failure as a sentence); its own text, code included,
// goes to the log.
QString error_text(const std::exception& e) {
    const std::string text = exception_type_name(e) + ": " + e.what();
    diagnostic("[mic-monitor] " + text);
    return views::audio_error_clause(text);
}

}  // namespace

void LiveRecording::forget_monitored(int proc_id) {
    if (monitor_proc_id_ != proc_id) return;
    stop_mic_monitor();
    monitor_proc_id_.reset();
    if (links_) links_->playback->set_monitored(std::nullopt);
}

void LiveRecording::_set_monitored(std::optional<int> proc_id) {
    monitor_proc_id_ = proc_id;
    if (links_) links_->playback->set_monitored(proc_id);
}

bool LiveRecording::_is_echo_cancelling(views::TrackPane* pane, FileWidget* card) const {
    if (!pane || !card || !links_) return false;
    return processors::kit_has_loopback(_registry(), links_->tracks->pane_hw_id(pane, card));
}

void LiveRecording::on_proc_monitor_toggled(int proc_id, bool enabled) {
    if (!links_) return;
    TrackFinder& tracks = *links_->tracks;
    const auto [pane, card] = tracks.find_proc(proc_id);
    if (enabled) {
        if (pane && _is_echo_cancelling(pane, card)) {
            uncheck_quietly(pane);
            return;
        }
        stop_mic_monitor();
        const std::optional<int> previous = monitor_proc_id_;
        if (previous && *previous != proc_id) uncheck_quietly(tracks.find_proc(*previous).first);
        _set_monitored(proc_id);
        if (!_start_mic_monitor(proc_id)) {
            uncheck_quietly(tracks.find_proc(proc_id).first);
            _set_monitored(std::nullopt);
        }
    } else if (monitor_proc_id_ == proc_id) {
        stop_mic_monitor();
        _set_monitored(std::nullopt);
        _show_status(MwText::tr("Live monitoring off."));
    }
    update_monitor_btn_enabled_states();
}

processors::SourceFactory LiveRecording::_raw_channel_factory(int proc_id) const {
    if (!links_) return {};
    const auto [pane, card] = links_->tracks->find_proc(proc_id);
    if (!pane || !card) return {};
    const auto& files = links_->files->files();
    const auto found = files.find(card->file_path.toStdString());
    if (found == files.end() || !found->second) return {};
    const std::optional<int> channel = found->second->channel_index_for_label(pane->selected_source().toStdString());
    if (!channel) return {};
    return processors::channel_factory(*channel);
}

bool LiveRecording::_start_mic_monitor(int proc_id) {
    if (!links_) return false;
    TrackFinder& tracks = *links_->tracks;
    const auto [pane, card] = tracks.find_proc(proc_id);
    if (!pane || !card) {
        _show_status(MwText::tr("Live monitoring: track not found."));
        return false;
    }
    const QString source = pane->selected_source();
    if (is_empty_mode(source)) {
        _show_status(MwText::tr("Live monitoring: pick a source first."));
        return false;
    }
    processors::SourceFactory factory = tracks.lookup_factory(proc_id, source.toStdString());
    if (!factory) factory = _raw_channel_factory(proc_id);
    if (!factory) {
        _show_status(
            placeholders::fill(MwText::tr("Live monitoring: no factory for '{source}'."), {{"source", source}}));
        return false;
    }
    const SelectedCaptureDevice device = links_->devices->selected_capture_device();
    const int monitor_sr = tracks.pane_output_sr(tracks.pane_hw_id(pane, card), device.rate, pane);
    audio::LiveMonitor& output = *links_->window.live_monitor;
    output.set_volume(monitor_volume(pane->selected_gain_db()));
    output.set_feed_rate(monitor_sr);
    if (recording_path_) {
        output.set_active(true);
        // As outside a take: an output that did not open is a failure, not a monitor that plays nothing.
        if (const auto failure = output.stream_error()) {
            output.set_active(false);
            _show_fault(card->file_path.toStdString(),
                        placeholders::fill(MwText::tr("Live monitoring: {error}"),
                                           {{"error", error_text(audio::AudioBackendError(*failure))}}));
            return false;
        }
        _show_status(placeholders::fill(MwText::tr("Live monitoring (recording): {source}"), {{"source", source}}));
        return true;
    }
    if (!device.index) {
        _show_status(MwText::tr("Live monitoring: no input device selected."));
        return false;
    }
    try {
        mic_monitor_ = std::make_unique<audio::LiveMicMonitor>(*links_->window.input_broker, output, factory,
                                                               *device.index, device.channels, device.rate);
        output.set_active(true);
        // A monitor whose output did not open would play nothing while claiming to: it counts as a failure.
        if (const auto failure = output.stream_error()) throw audio::AudioBackendError(*failure);
        mic_monitor_->start();
    } catch (const std::exception& e) {
        _show_fault(card->file_path.toStdString(),
                    placeholders::fill(MwText::tr("Live monitoring: {error}"), {{"error", error_text(e)}}));
        stop_mic_monitor();
        return false;
    }
    _show_status(placeholders::fill(MwText::tr("Live monitoring: {source}"), {{"source", source}}));
    return true;
}

void LiveRecording::stop_mic_monitor() {
    if (mic_monitor_) {
        mic_monitor_->stop();
        mic_monitor_.reset();
    }
    if (links_ && links_->window.live_monitor) {
        try {
            links_->window.live_monitor->set_active(false);
        } catch (...) {}
    }
}

void LiveRecording::restart_mic_monitor_if_active(int proc_id) {
    if (!links_ || monitor_proc_id_ != proc_id || !mic_monitor_) return;
    TrackFinder& tracks = *links_->tracks;
    const auto [pane, card] = tracks.find_proc(proc_id);
    if (!pane || !card) return;
    const QString source = pane->selected_source();
    if (is_empty_mode(source)) {
        stop_mic_monitor();
        uncheck_quietly(pane);
        _set_monitored(std::nullopt);
        return;
    }
    processors::SourceFactory factory = tracks.lookup_factory(proc_id, source.toStdString());
    if (!factory) factory = _raw_channel_factory(proc_id);
    if (!factory) {
        stop_mic_monitor();
        return;
    }
    const SelectedCaptureDevice device = links_->devices->selected_capture_device();
    links_->window.live_monitor->set_feed_rate(tracks.pane_output_sr(tracks.pane_hw_id(pane, card), device.rate, pane));
    if (!mic_monitor_->swap_streams(factory)) {
        stop_mic_monitor();
        _start_mic_monitor(proc_id);
    }
}

void LiveRecording::update_monitor_btn_enabled_states() {
    if (!links_) return;
    OpenFiles& files = *links_->files;
    TrackFinder& tracks = *links_->tracks;
    bool any_recording = false;
    for (const auto& [key, lf] : files.files()) any_recording |= lf && lf->live.load();
    if (any_recording && mic_monitor_) {
        mic_monitor_->stop();
        mic_monitor_.reset();
    }
    const std::optional<int> monitored = monitor_proc_id_;
    for (const auto& [key, lf] : files.files()) {
        FileWidget* card = files.file_widget_for(key);
        if (!card) continue;
        const bool is_live = card->file_path.startsWith(QStringLiteral("<live>/"));
        for (views::TrackPane* pane : card->processor_panes()) {
            pane->set_config_enabled(tracks.pane_has_mode(pane->proc_id) && !any_recording &&
                                     monitored != pane->proc_id);
            if (!pane->monitor_btn) continue;
            pane->monitor_btn->setVisible(is_live);
            if (!is_live) continue;
            if (_is_echo_cancelling(pane, card)) {
                if (monitor_proc_id_ == pane->proc_id) {
                    stop_mic_monitor();
                    _set_monitored(std::nullopt);
                }
                if (pane->monitor_btn->isChecked()) uncheck_quietly(pane);
                pane->monitor_btn->setEnabled(false);
                pane->monitor_btn->setToolTip(
                    MwText::tr("Live monitoring isn't available on an echo-cancelling track."));
                continue;
            }
            pane->monitor_btn->setToolTip(QString());
            pane->monitor_btn->setEnabled(true);
        }
    }
}

void LiveRecording::apply_monitor_visibility() { update_monitor_btn_enabled_states(); }

void LiveRecording::resume_mic_monitor_after_recording() {
    const std::optional<int> monitored = monitor_proc_id_;
    if (!monitored || mic_monitor_ || !links_) return;
    if (!_start_mic_monitor(*monitored)) {
        uncheck_quietly(links_->tracks->find_proc(*monitored).first);
        _set_monitored(std::nullopt);
    }
}

bool LiveRecording::mic_monitor_running() const {
    if (mic_monitor_) return true;
    return links_ && links_->window.live_monitor && links_->window.live_monitor->is_active();
}

}  // namespace kvr::gui
