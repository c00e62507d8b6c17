// The live-recording part's playback transport: a click plays a track from the clicked time or the lock line,
// Space and a right click toggle, a double-click sets or clears the window-wide lock line, and the 33 ms tick
// moves the playhead and re-derives the controls that playback and takes lock.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

#include "audio/audio_player.h"
#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/live/live_recording.h"
#include "mainwindow/widgets/file_widget.h"
#include "views/base/audio_error_text.h"
#include "views/base/shown_labels.h"
#include "views/panes/echo_reference_pane.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

// The first `frames` frames of `buf` as a new buffer.
RenderBuffer head_of(const RenderBuffer& buf, std::int64_t frames) {
    auto head = std::make_shared<dsp::AudioBlock>();
    head->channels = buf->channels;
    head->one_d = buf->one_d;
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(frames, static_cast<std::int64_t>(buf->frames())));
    head->data.assign(buf->data.begin(), buf->data.begin() + static_cast<std::ptrdiff_t>(n * buf->channels));
    return head;
}

}  // namespace

void LiveRecording::on_proc_clicked(int proc_id, double time_seconds) {
    if (!links_) return;
    if (recording_path_) {
        _show_status(MwText::tr("Playback is unavailable while recording \u2014 stop the recorder first."));
        return;
    }
    TrackFinder& tracks = *links_->tracks;
    RenderControl& renders = *links_->renders;
    TrackPlayback& playback = *links_->playback;
    const ShownAudio shown = renders.shown_buffer(proc_id);
    if (!shown) return;
    RenderBuffer buf = shown.buffer;
    const auto [pane, card] = tracks.find_proc(proc_id);
    if (!pane || !card) return;
    const auto& files = links_->files->files();
    const auto found = files.find(card->file_path.toStdString());
    if (found == files.end() || !found->second) return;
    const LoadedFile& record = *found->second;
    const int out_sr = tracks.pane_output_sr(tracks.pane_hw_id(pane, card), record.sample_rate, pane);
    if (record.loading) {
        const std::int64_t loaded = record.valid_frames();
        if (loaded <= 0 || record.sample_rate <= 0) return;
        const std::int64_t n_prefix = loaded * out_sr / record.sample_rate;
        if (n_prefix == 0) return;
        buf = head_of(buf, n_prefix);
    }
    const double t = lock_time_.value_or(time_seconds);
    audio::AudioPlayer& player = *links_->window.player;
    _clear_faults_for_act();
    if (player.stream_lost()) player.close();  // the source below opens a fresh one
    player.load_mono(buf, out_sr, shown.gain);
    player.seek(std::max(0.0, t));
    if (_refuse_without_output(player, found->first)) return;
    playback.start_playing(proc_id);
    for (FileWidget* fw : links_->files->cards())
        if (fw)
            for (views::PlotPane* p : fw->display_panes()) p->set_active(p->proc_id == proc_id);
    pane->set_playhead(std::max(0.0, t));
    player.play();
    _show_status(placeholders::fill(MwText::tr("{basename}: {source}  \u25b6  from {time_seconds:.3f} s"),
                                    {{"basename", QString::fromStdString(record.basename)},
                                     {"source", views::shown_source_label(pane->selected_source())},
                                     {"time_seconds:.3f", placeholders::number(t, 3)}}));
}

bool LiveRecording::_refuse_without_output(audio::AudioPlayer& player, const std::string& subject) {
    const std::optional<std::string> failure = player.stream_error();
    if (!failure) return false;
    player.pause();
    diagnostic("[playback] output stream did not open: " + *failure);
    _show_fault(subject,
                placeholders::fill(MwText::tr("Can't play: {error}"),
                                   {{"error", views::audio_error_clause(*failure, views::AudioDirection::Output)}}));
    return true;
}

void LiveRecording::_on_output_lost() {
    audio::AudioPlayer& player = *links_->window.player;
    const double at = player.position_seconds();
    player.pause();
    player.close();  // the next play opens a fresh stream
    char when[64];
    std::snprintf(when, sizeof when, "%.3f", at);
    diagnostic(std::string("[playback] the output stream stopped running at ") + when + " s: playback stopped");
    _show_fault(
        PLAYBACK_SUBJECT,
        placeholders::fill(
            MwText::tr(
                "Playback stopped at {time_seconds:.3f} s: the output device stopped playing \u2014 it may have "
                "been unplugged, or its sound server stopped. Pick a device in the Output list, then click a track "
                "to play again."),
            {{"time_seconds:.3f", placeholders::number(at, 3)}}));
    _update_record_btns_enabled();
}

void LiveRecording::on_proc_double_clicked(int, double seconds) {
    if (!lock_time_)
        lock_time_ = std::max(0.0, seconds);
    else
        lock_time_.reset();
    _apply_lock_to_all_panes();
}

void LiveRecording::_apply_lock_to_all_panes() {
    if (!links_) return;
    for (FileWidget* fw : links_->files->cards())
        if (fw)
            for (views::PlotPane* pane : fw->display_panes()) pane->set_lock_line(lock_time_);
}

void LiveRecording::toggle_play_pause() {
    if (!links_) return;
    if (recording_path_) {
        _show_status(MwText::tr("Playback is unavailable while recording \u2014 stop the recorder first."));
        return;
    }
    audio::AudioPlayer& player = *links_->window.player;
    RenderControl& renders = *links_->renders;
    TrackPlayback& playback = *links_->playback;
    if (!player.has_source()) {
        for (FileWidget* fw : links_->files->cards()) {
            if (!fw) continue;
            for (views::TrackPane* pane : fw->processor_panes()) {
                if (renders.shown_buffer(pane->proc_id)) {
                    on_proc_clicked(pane->proc_id, 0.0);
                    return;
                }
            }
        }
        return;
    }
    playback.clear_resume_after_render();
    if (!player.is_playing()) _clear_faults_for_act();
    // As a click: without a running output stream nothing would be heard, so it is said instead of "Playing".
    if (!player.is_playing() && !player.ensure_stream() && _refuse_without_output(player)) return;
    _show_status(player.toggle() ? MwText::tr("Playing") : MwText::tr("Paused"));
}

void LiveRecording::tick_playhead() {
    if (!links_) return;
    _update_record_btns_enabled();
    audio::AudioPlayer& player = *links_->window.player;
    if (!player.is_playing()) return;
    if (player.stream_lost()) return _on_output_lost();
    const double t = player.position_seconds();
    const std::optional<int> active = links_->playback->active_proc();
    if (!active) return;
    const int proc_id = *active;
    if (views::TrackPane* pane = links_->tracks->find_proc(proc_id).first)
        pane->set_playhead(t);
    else if (views::EchoReferencePane* echo = _find_echo_ref_pane(proc_id))
        echo->set_playhead(t);
}

void LiveRecording::_update_record_btns_enabled() {
    if (!links_) return;
    const bool playing = links_->window.player->is_playing();
    TrackFinder& tracks = *links_->tracks;
    const auto& files = links_->files->files();
    Companions& companions = *links_->companions;
    for (FileWidget* fw : links_->files->cards()) {
        if (!fw) continue;
        const std::string path = fw->file_path.toStdString();
        const bool has_mode = tracks.fw_has_mode(fw);
        const bool is_recording_card = recording_path_ == path;
        const bool record_enabled = is_recording_card || (!playing && has_mode);
        fw->set_record_enabled(record_enabled, record_enabled ? QString()
                                               : playing      ? MwText::tr("Stop playback before recording.")
                                                         : MwText::tr("Choose a source on one of this slot's tracks "
                                                                      "before recording."));
        fw->set_add_track_enabled(has_mode && !is_recording_card);
        const auto found = files.find(path);
        const LoadedFile* record = found == files.end() ? nullptr : found->second.get();
        const bool has_recording = record && !record->live.load() && record->audio && record->audio->frames() > 0 &&
                                   record->audio->channels() > 0;
        fw->enable_recorder_export(has_recording && !is_recording_card);
        fw->set_ambisonics_button_visible(companions.ambisonics_button_applies(fw));
        fw->set_ambisonics_enabled(!playing && !recording_path_ && !mic_monitor_running() && record &&
                                   !record->loading);
    }
    const bool recording = recording_path_.has_value();
    for (QComboBox* combo : {static_cast<QComboBox*>(links_->window.input_picker), links_->window.output_picker,
                             links_->window.aec_picker})
        if (combo) combo->setEnabled(!recording);
    if (links_->window.auto_normalize_action) links_->window.auto_normalize_action->setEnabled(!recording && !playing);
}

}  // namespace kvr::gui
