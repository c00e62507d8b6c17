// The echo calibration of a live take: the reference fixed at Record, the playback started with the first
// captured block, the sweep's echo measured on the kit's mics and the take's start trimmed through one value
// handed to the audio callback, then the views settled. GUI thread, driven by single-shot timers.
//
// The hand-over: `echo_cal_next` is written before `echo_cal_trim` is published (release); the capture callback
// reads the trim (acquire), applies it and clears it (release); the GUI thread polls it (acquire). Once capture
// has ended the GUI thread applies a trim still pending itself.
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "audio/audio_backend.h"
#include "audio/echo_calibration.h"
#include "audio/portaudio_backend.h"
#include "audio/reference_player.h"
#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "dsp/resampler.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/live/live_recording.h"
#include "mainwindow/widgets/file_widget.h"
#include "pipeline/loopback_routing.h"
#include "views/base/audio_error_text.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace ec = echo_calibration;

namespace {

constexpr int ARM_POLL_MS = 20;
constexpr int CAL_POLL_MS = 50;
constexpr int TRIM_POLL_MS = 20;
constexpr int MESSAGE_MS = 10000;

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

void LiveRecording::_snapshot_take_echo_ref(LoadedFile& lf, FileWidget* fw, int sr) {
    lf.take_echo_ref.reset();
    lf.take_echo_ref_path.reset();
    lf.echo_cal_played.reset();
    lf.echo_cal_latency.reset();
    lf.echo_cal_trim.reset();
    lf.echo_cal_state = "";
    lf.echo_cal_next.clear();
    lf.echo_cal_confidence = 0.0;
    lf.echo_cal_skip = 0;
    if (!lf.echo_ref_source || !fw) return;
    if (!processors::family_has_loopback(_registry(), fw->selected_hardware().toStdString())) return;
    std::vector<float> reference(*lf.echo_ref_source);
    if (lf.echo_ref_source_sr != sr && !reference.empty())
        reference = resampler::resample_oneshot(dsp::AudioView::mono(reference), lf.echo_ref_source_sr, sr).data;
    lf.echo_cal_played = std::make_shared<const std::vector<float>>(ec::playback_signal(reference, sr));
    lf.take_echo_ref = std::make_shared<const std::vector<float>>(std::move(reference));
    lf.echo_cal_state = "pending";
    lf.take_echo_ref_path = lf.echo_ref_path;
}

void LiveRecording::_arm_echo_ref_playback(const std::string& path, const LoadedFilePtr& lf) {
    _arm_echo_ref_playback(path, lf, 0, nullptr);
}

void LiveRecording::_arm_echo_ref_playback(const std::string& path, const LoadedFilePtr& lf, int attempt,
                                           std::shared_ptr<audio::ReferencePlayer> player) {
    if (!links_ || !lf || !lf->echo_cal_played || recording_path_ != path) return;
    const auto fail_to_start = [&](const std::exception& e) {
        lf->echo_cal_state = "failed";
        diagnostic(std::string("[aec-cal] the AEC Speaker Playback did not start: ") + e.what());
        _show_fault(
            path, placeholders::fill(MwText::tr("Couldn't start the AEC Speaker Playback: {error}"),
                                     {{"error", views::audio_error_clause(e.what(), views::AudioDirection::Output)}}));
    };
    if (!player) {
        try {
            const dsp::AudioView played = dsp::AudioView::mono(*lf->echo_cal_played);
            const std::optional<int> device = links_->devices->aec_output_device();
            if (make_ref_player) {
                player = make_ref_player(played, lf->sample_rate, device);
            } else {
                audio::AudioBackend& backend = context_.audio ? *context_.audio : audio::portaudio_backend();
                player = std::make_shared<audio::ReferencePlayer>(played, lf->sample_rate, device, backend);
            }
            if (!player) throw std::runtime_error("no player");
        } catch (const std::exception& e) {
            fail_to_start(e);
            return;
        }
    }
    if (!lf->capture_t0) {
        if (attempt < ECHO_REF_ARM_MAX_POLLS) {
            schedule_poll(context_.schedule_poll, ARM_POLL_MS, window_widget(),
                          [this, path, lf, attempt, player] { _arm_echo_ref_playback(path, lf, attempt + 1, player); });
        } else {
            lf->echo_cal_state = "failed";
        }
        return;
    }
    try {
        player->start();
    } catch (const std::exception& e) {
        player->stop();
        fail_to_start(e);
        return;
    }
    ref_player_ = player;
    ref_player_path_ = path;
    QTimer::singleShot(CAL_POLL_MS, window_widget(), [this, path, lf] { _poll_echo_calibration(path, lf); });
}

void LiveRecording::_poll_echo_calibration(const std::string& path, const LoadedFilePtr& lf) {
    if (!links_ || !lf->echo_cal_state.pending()) return;
    OpenFiles& files = *links_->files;
    const auto found = files.files().find(path);
    if (found == files.files().end() || found->second != lf) return;
    const int sr = lf->sample_rate;
    const std::int64_t need = ec::samples_needed(sr);
    const std::int64_t have = lf->valid_frames();
    if (have < need && lf->live.load()) {
        QTimer::singleShot(CAL_POLL_MS, window_widget(), [this, path, lf] { _poll_echo_calibration(path, lf); });
        return;
    }
    ec::Measurement m;
    m.channel = -1;
    if (have >= ec::sweep_samples(sr) && lf->audio) {
        FileWidget* card = files.file_widget_for(path);
        const std::optional<std::string> family =
            card ? std::optional<std::string>(card->selected_hardware().toStdString()) : std::nullopt;
        const bool generic = links_->devices->slot_live_audiodev(
            lf->frames() > 0 ? std::optional<bool>(lf->capture_is_torvu) : std::nullopt);
        const std::vector<int> mics = processors::loopback_mic_columns(_registry(), family, generic);
        // A copy of the rows the callback has finished writing: it keeps writing past them meanwhile.
        const AudioBufferPtr head = lf->audio->copy_rows(0, std::min(have, need));
        m = ec::measure_latency(head->view(), sr, mics.empty() ? std::nullopt : std::optional<std::vector<int>>(mics));
    }
    lf->echo_cal_confidence = m.confidence;
    if (!m.lag) {
        lf->echo_cal_next = "failed";
        diagnostic("[aec-cal] " + lf->basename + ": no clear echo of the sweep (confidence " + fixed(m.confidence, 1) +
                   "); reference left unaligned");
        _show_fault(path, MwText::tr("AEC Speaker Playback calibration failed: no clear echo of the sweep. Is the "
                                     "AEC Speaker on? The playback is left unaligned."));
    } else {
        const int lag = *m.lag;
        lf->echo_cal_latency = lag;
        lf->echo_cal_next = "done";
        const double ms = 1000.0 * lag / sr;
        const double lead = 1000.0 * std::min(lag, ec::target_lead(sr)) / sr;
        diagnostic("[aec-cal] " + lf->basename + ": echo " + std::to_string(lag) + " samples (" + fixed(ms, 1) +
                   " ms) after playback on ch" + std::to_string(m.channel) + " (confidence " + fixed(m.confidence, 0) +
                   "); reference aligned to lead it by " + fixed(lead, 1) + " ms");
        _show_status_for(
            placeholders::fill(
                MwText::tr("AEC Speaker Playback calibrated: the echo reaches the mics {ms:.1f} ms after it plays; "
                           "the playback now leads the echo by {lead:.1f} ms."),
                {{"ms:.1f", placeholders::number(ms, 1)}, {"lead:.1f", placeholders::number(lead, 1)}}),
            MESSAGE_MS);
    }
    // Published after echo_cal_next (release): the callback that sees the trim sees the next state too.
    lf->echo_cal_trim = static_cast<std::int64_t>(ec::trim_samples(m.lag, sr));
    _finish_echo_cal_trim(path, lf);
}

void LiveRecording::_finish_echo_cal_trim(const std::string& path, const LoadedFilePtr& lf) {
    if (!links_) return;
    OpenFiles& files = *links_->files;
    const auto found = files.files().find(path);
    if (found == files.files().end() || found->second != lf) return;
    if (lf->echo_cal_trim) {
        if (lf->live.load()) {
            QTimer::singleShot(TRIM_POLL_MS, window_widget(), [this, path, lf] { _finish_echo_cal_trim(path, lf); });
            return;
        }
        lf->apply_echo_cal_trim();  // capture has ended: nothing else touches the buffer now
        _rerender_trimmed_take(path, lf);
    }
    if (const auto t0 = lf->capture_t0.load()) links_->companions->set_doa_take_audio_t0(path, *t0);
    FileWidget* card = files.file_widget_for(path);
    refresh_echo_ref_pane(card);
    if (card && lf->live.load()) files.on_load_progress(path, lf->valid_frames());
}

void LiveRecording::_rerender_trimmed_take(const std::string& path, const LoadedFilePtr& lf) {
    TrackFinder& tracks = *links_->tracks;
    RenderControl& renders = *links_->renders;
    renders.cancel_renders([&path](const ProcCacheKey& k) { return k.path == path; });
    renders.proc_cache_drop_by([&path](const ProcCacheKey& k) { return k.path == path; });
    FileWidget* card = links_->files->file_widget_for(path);
    if (!card) return;
    card->enable_recorder_export(lf->frames() > 0);
    const double duration =
        std::max(lf->sample_rate > 0 ? static_cast<double>(lf->frames()) / lf->sample_rate : 0.0, 0.001);
    for (views::TrackPane* pane : card->processor_panes()) {
        pane->set_x_limits(0.0, duration);
        pane->set_initial_x_range(0.0, duration);
        tracks.fit_proc_xlimits(pane->proc_id, path);
    }
    for (views::TrackPane* pane : card->processor_panes()) tracks.refresh_proc(pane->proc_id);
}

void LiveRecording::fail_unplayed_echo_cal(const std::string& path, LoadedFile& lf) {
    if (!lf.echo_cal_state.pending() || (ref_player_ && ref_player_path_ == path)) return;
    lf.echo_cal_state = "failed";
    diagnostic("[aec-cal] " + lf.basename +
               ": the take ended before the AEC Speaker Playback started; "
               "reference left unaligned");
}

void LiveRecording::stop_echo_ref_playback(const std::string& path) {
    if (!ref_player_ || (ref_player_path_ && *ref_player_path_ != path)) return;
    stop_echo_ref_playback();
}

void LiveRecording::stop_echo_ref_playback() {
    if (!ref_player_) return;
    const std::shared_ptr<audio::ReferencePlayer> player = std::move(ref_player_);
    ref_player_.reset();
    ref_player_path_.reset();
    player->stop();
}

}  // namespace kvr::gui
