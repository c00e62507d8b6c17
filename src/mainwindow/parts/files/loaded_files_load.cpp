// The file registry's load-result handlers and the Section picker: what the loaders' messages do to a record
// and its card, on the GUI thread.
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "common/diagnostics.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/parts/files/loaded_files.h"
#include "mainwindow/records/live_take.h"
#include "mainwindow/rules/refusal_texts.h"
#include "mainwindow/widgets/file_widget.h"
#include "views/base/audio_error_text.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

double extent_seconds(std::int64_t frames, int sample_rate) {
    const double seconds = sample_rate > 0 ? static_cast<double>(frames) / sample_rate : 0.0;
    return std::max(seconds, MIN_X_EXTENT_S);
}

// A take's failure as the window says it, by its kind: the take's own fault, no memory, else a failure of the input
// broker or the audio backend (the take's only other source of failures), by the code or the refusal its text
// `english` carries.
QString take_failure_clause(const std::string& english, const std::exception_ptr& error) {
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const TakeError& e) {
            return take_fault_text(e.fault());
        } catch (const std::bad_alloc&) {
            return failure_reason::clause(error);
        } catch (...) {}
    }
    return views::audio_error_clause(english);
}

}  // namespace

void LoadedFiles::on_load_progress(const std::string& path, std::int64_t samples_so_far) {
    const auto it = files_.find(path);
    if (it == files_.end() || !it->second || !links_) return;
    if (FileWidget* card = file_widget_for(path)) _add_due_first_tracks(card);
    LoadedFile& lf = *it->second;
    const bool live = lf.live.load();
    // The count never goes back and never covers rows the buffer does not have.
    if (!live && samples_so_far > lf.valid_frames()) lf.publish_loaded(std::min(samples_so_far, lf.frames()));
    if (live && lf.echo_cal_state == "pending") return;
    const double now = monotonic_seconds();
    FileWidget* card = file_widget_for(path);
    if (!card) return;
    const double interval = live ? LIVE_PANE_REDRAW_INTERVAL_S : PANE_REDRAW_INTERVAL_S;
    TrackFinder& tracks = *links_->tracks;
    RenderControl& renders = *links_->renders;
    for (views::TrackPane* pane : card->processor_panes()) {
        const int proc_id = pane->proc_id;
        if (!tracks.is_raw_source(proc_id)) continue;
        const std::optional<views::PlotAudio> buffer = renders.raw_buffer_for(proc_id);
        if (!buffer) continue;
        const auto last = last_proc_redraw_.find(proc_id);
        if (now - (last == last_proc_redraw_.end() ? 0.0 : last->second) < interval) {
            pane->plot->extend_summaries(lf.valid_frames());  // the chunk is summarised now, drawn later
            continue;
        }
        renders.set_proc_audio(proc_id, pane, *buffer, lf.sample_rate, lf.valid_frames());
        last_proc_redraw_[proc_id] = now;
    }
    if (live) return;
    const double pct =
        100.0 * static_cast<double>(lf.valid_frames()) / static_cast<double>(std::max<std::int64_t>(lf.frames(), 1));
    char pct_text[32];
    std::snprintf(pct_text, sizeof pct_text, "%.0f", pct);
    _show_status(placeholders::fill(QCoreApplication::translate("MainWindow", "Loading {basename}… {pct:.0f}%"),
                                    {{"basename", qstr(lf.basename)}, {"pct:.0f", QString::fromLatin1(pct_text)}}));
}

void LoadedFiles::adopt_channel_names(const std::string& path, std::vector<std::string> names) {
    const auto it = files_.find(path);
    if (it == files_.end() || !it->second) return;  // closed before its names landed
    LoadedFile& lf = *it->second;
    FileWidget* card = file_widget_for(path);
    // Each track's channel under the labels it was offered until now ("Channel i"), to keep under its name.
    std::vector<std::pair<views::TrackPane*, std::optional<int>>> channels;
    if (card)
        for (views::TrackPane* pane : card->processor_panes())
            channels.emplace_back(pane, lf.channel_index_for_label(pane->selected_source().toStdString()));
    lf.channel_names = std::move(names);
    if (!card || !links_) return;
    TrackFinder& tracks = *links_->tracks;
    for (const auto& [pane, channel] : channels) {
        const QString before = pane->selected_source();
        tracks.rebuild_source_list_for_proc(pane->proc_id);
        if (channel) _select_mode_silently(pane, lf.channel_label(*channel), std::nullopt);
        if (pane->selected_source() == before) continue;
        tracks.refresh_proc(pane->proc_id);
        tracks.refresh_metrics(pane);
    }
}

void LoadedFiles::_fit_tracks_to_section(FileWidget* card, const std::string& path, const LoadedFile& lf) {
    const auto [start, end] = lf.section_slice();
    const double duration = extent_seconds(end - start, lf.sample_rate);
    const std::optional<int> leader = links_ ? links_->tracks->get_leader_proc_id() : std::nullopt;
    for (views::TrackPane* pane : card->processor_panes()) {
        pane->fit_x_axis(duration, duration, !leader || *leader == pane->proc_id);
        if (links_) links_->tracks->fit_proc_xlimits(pane->proc_id, path);
    }
}

void LoadedFiles::_end_live_take(const std::string& path, LoadedFile& lf, std::int64_t total_samples) {
    lf.live.store(false);
    if (lf.audio && total_samples < lf.frames()) lf.audio = lf.audio->copy_rows(0, total_samples);
    LiveSlot& live = *links_->live;
    if (live.recording_path() == path) live.clear_recording_path();
    links_->companions->finalize_doa_video_capture(path);
    live.fail_unplayed_echo_cal(path, lf);
    live.stop_echo_ref_playback(path);
    if (FileWidget* card = file_widget_for(path)) {
        card->set_recorder_state("recorded");
        card->enable_recorder_export(total_samples > 0);
        const double duration = extent_seconds(lf.frames(), lf.sample_rate);
        for (views::TrackPane* pane : card->processor_panes()) {
            pane->set_x_limits(0.0, duration);
            pane->set_initial_x_range(0.0, duration);
            links_->tracks->fit_proc_xlimits(pane->proc_id, path);
        }
    }
    live.update_monitor_btn_enabled_states();
    live.resume_mic_monitor_after_recording();
}

void LoadedFiles::on_load_done(const std::string& path, std::int64_t total_samples) {
    _reap_loaders();
    if (FileWidget* card = file_widget_for(path)) _add_due_first_tracks(card);
    std::shared_ptr<const RecordingSidecars> sidecars;
    if (const auto pending = pending_sidecars_.find(path); pending != pending_sidecars_.end()) {
        sidecars = std::move(pending->second);
        pending_sidecars_.erase(pending);
    }
    const auto it = files_.find(path);
    if (it == files_.end() || !it->second || !links_) return;
    const LoadedFilePtr record = it->second;
    LoadedFile& lf = *record;
    lf.loading = false;
    // Never a count past the rows the buffer has (readers trust it).
    lf.publish_loaded(std::clamp<std::int64_t>(total_samples, 0, lf.frames()));
    if (lf.live.load()) _end_live_take(path, lf, total_samples);
    // A live take's sidecars are read here, once its take sidecar has been written; a file's came with its loader.
    if (!sidecars)
        sidecars = std::make_shared<const RecordingSidecars>(read_recording_sidecars(lf.path, lf.sample_rate));
    _apply_sidecars(path, lf, *sidecars);
}

void LoadedFiles::_apply_sidecars(const std::string& path, LoadedFile& lf, const RecordingSidecars& sidecars) {
    lf.sections = sidecars.sections;
    lf.doa_take = sidecars.doa_take;
    if (lf.sections) lf.section_idx = sidecars.section_idx;

    FileWidget* card = file_widget_for(path);
    if (card) {
        card->set_recording_actions_enabled(true);
        if (lf.sections) {
            card->set_sections(sidecars.section_names, lf.section_idx);
            _fit_tracks_to_section(card, path, lf);
        } else {
            card->set_sections({}, 0);
        }
        TrackFinder& tracks = *links_->tracks;
        for (views::TrackPane* pane : card->processor_panes()) {
            if (lf.sections) tracks.rebuild_source_list_for_proc(pane->proc_id);
            tracks.refresh_proc(pane->proc_id);
        }
    }
    links_->live->refresh_echo_ref_pane(card);
    // A refused sidecar goes on the error line; a load without one clears what earlier batches left there.
    const auto mark = batch_marks_.find(path);
    // About the recording: its close takes them off.
    for (const SidecarRefusal& refusal : sidecars.refusals) {
        const Wording text([basename = qstr(lf.basename), file = qstr(refusal.file), problem = refusal.problem] {
            return placeholders::fill(
                QCoreApplication::translate("MainWindow", "{basename}: {file} was not used: {reason}"),
                {{"basename", basename}, {"file", file}, {"reason", sidecar_problem_text(problem)}});
        });
        if (context_.show_error_status_about)
            context_.show_error_status_about(path, text);
        else if (context_.show_error_status)
            context_.show_error_status(text);
    }
    if (sidecars.refusals.empty() && mark != batch_marks_.end() && context_.clear_error_status_before)
        context_.clear_error_status_before(mark->second);
    if (mark != batch_marks_.end()) batch_marks_.erase(mark);
    // About the recording (its close takes it away), and said again after a language change.
    const Wording loaded([basename = qstr(lf.basename)] {
        return placeholders::fill(QCoreApplication::translate("MainWindow", "Loaded {basename}."),
                                  {{"basename", basename}});
    });
    if (context_.show_status_about)
        context_.show_status_about({path}, loaded);
    else
        _show_status(loaded.text());
}

void LoadedFiles::_reset_failed_take(const std::string& path, LoadedFile* lf, const std::string& name,
                                     const std::string& msg, const std::exception_ptr& error) {
    LiveSlot& live = *links_->live;
    live.clear_recording_path();
    links_->companions->discard_doa_video_capture(path);
    if (lf) live.fail_unplayed_echo_cal(path, *lf);  // a calibration of a take not kept never ends otherwise
    live.stop_echo_ref_playback(path);
    if (lf) {
        lf->live.store(false);
        lf->loading = false;
        lf->publish_loaded(0);
        lf->audio = std::make_shared<AudioBuffer>(0, lf->n_channels);
    }
    // The take's live renders go with its audio: none of them finishes later as a track "ready" over the failure.
    TrackFinder& tracks = *links_->tracks;
    RenderControl& renders = *links_->renders;
    renders.cancel_renders([&path](const ProcCacheKey& k) { return k.path == path; });
    renders.proc_cache_drop_by([&path](const ProcCacheKey& k) { return k.path == path; });
    if (FileWidget* card = file_widget_for(path)) {
        card->set_recorder_state("idle");
        for (views::TrackPane* pane : card->processor_panes()) tracks.refresh_proc(pane->proc_id);
    }
    live.update_monitor_btn_enabled_states();
    live.resume_mic_monitor_after_recording();
    diagnostic("[recorder] " + name + ": recording error: " + msg);
    // A failure of the slot's take: on the error line until the user acts or the slot closes, worded by its kind
    // and said again after a language change.
    const Wording text([name = qstr(name), msg, error] {
        return placeholders::fill(QCoreApplication::translate("MainWindow", "Recording error ({name}): {msg}"),
                                  {{"name", name}, {"msg", take_failure_clause(msg, error)}});
    });
    if (context_.show_error_status_about)
        context_.show_error_status_about(path, text);
    else
        _show_status(text.text());
}

void LoadedFiles::on_load_error(const std::string& path, const std::string& msg) {
    on_load_refused(path, msg, nullptr);
}

void LoadedFiles::on_load_refused(const std::string& path, const std::string& msg, const std::exception_ptr& error) {
    _reap_loaders();
    pending_sidecars_.erase(path);
    batch_marks_.erase(path);
    const auto it = files_.find(path);
    LoadedFile* lf = it != files_.end() ? it->second.get() : nullptr;
    const std::string name = lf ? lf->basename : std::filesystem::path(path).filename().string();
    const std::string lf_path = lf ? lf->path : path;
    const bool recording = (links_ && links_->live->recording_path() == path) || (lf && lf->live.load());
    if (recording && links_) {
        _reset_failed_take(path, lf, name, msg, error);
        return;
    }
    on_file_remove_requested(path);
    _report_load_failure(lf_path, Wording([error, name = qstr(name)] {
                             return error ? refusal_text(error, name)
                                          : placeholders::fill(
                                                QCoreApplication::translate("MainWindow", "Load error ({name}): {msg}"),
                                                {{"name", name}, {"msg", failure_reason::clause(error)}});
                         }),
                         msg);
}

void LoadedFiles::_on_file_section_changed(const std::string& file_path, int section_idx) {
    const auto it = files_.find(file_path);
    if (it == files_.end() || !it->second || !links_) return;
    LoadedFile& lf = *it->second;
    if (!lf.sections || lf.sections->empty() || section_idx == lf.section_idx) return;
    lf.section_idx = std::clamp(section_idx, 0, static_cast<int>(lf.sections->size()) - 1);

    // Renders of this recording's other sections stop at their next chunk; the cache keeps what finished.
    TrackFinder& tracks = *links_->tracks;
    RenderControl& renders = *links_->renders;
    const int section = lf.section_idx;
    renders.cancel_renders(
        [&file_path, section](const ProcCacheKey& k) { return k.path == file_path && k.section_idx != section; });
    if (FileWidget* card = file_widget_for(file_path)) {
        for (views::TrackPane* pane : card->processor_panes()) {
            tracks.rebuild_source_list_for_proc(pane->proc_id);
            tracks.refresh_proc(pane->proc_id);
        }
        _fit_tracks_to_section(card, file_path, lf);
    }
    links_->companions->resync_transcription_window(file_path);
}

}  // namespace kvr::gui
