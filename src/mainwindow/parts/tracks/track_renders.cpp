// The tracks part's renders: bringing a track up to date (blank, raw channel, cached render, a render in flight
// or a new render job), the render jobs' chunks, failures and finish.
#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/diagnostics.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/parts/tracks/track_display.h"
#include "mainwindow/parts/tracks/track_gating.h"
#include "mainwindow/parts/tracks/track_renders.h"
#include "mainwindow/render/display_scale.h"
#include "mainwindow/widgets/file_widget.h"
#include "views/base/shown_labels.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// ceil(frames * out_sr / sr) in integers.
std::int64_t output_frames(std::int64_t frames, int out_sr, int sr) {
    if (sr <= 0) return 0;
    const std::int64_t num = frames * out_sr;
    return num / sr + (num % sr != 0 ? 1 : 0);
}

views::PlotAudio plot_of(const RenderBuffer& buf) { return views::PlotAudio::of(buf->view(), buf); }

}  // namespace

void TrackRenders::_show_status(const QString& text) const {
    if (links_ && context_.show_status) context_.show_status(text);
}

void TrackRenders::_show_status_about(const ProcCacheKey& cache_key, const Wording& text) const {
    if (!links_ || !context_.show_status_about) return _show_status(text.text());
    std::vector<std::string> subjects{cache_key.path};
    for (const auto& [proc_id, pane] : _procs_matching(cache_key)) subjects.push_back(track_subject(proc_id));
    context_.show_status_about(std::move(subjects), text);
}

void TrackRenders::_show_failure_about(const ProcCacheKey& cache_key, const Wording& text) const {
    if (!links_ || !context_.show_error_status_about) return _show_status(text.text());
    context_.show_error_status_about(cache_key.path, text);
}

// ---- Raw channels

bool TrackRenders::is_raw_source(int proc_id) const {
    if (!links_) return true;
    const auto [pane, card] = gating_.find_proc(proc_id);
    if (!pane || !card) return true;
    const std::string source = utf8(pane->selected_source());
    if (source.empty() || source == NONE_ROW_LABEL) return true;
    const auto& files = links_->files->files();
    const auto it = files.find(utf8(card->file_path));
    if (it == files.end() || !it->second) return true;
    return it->second->channel_index_for_label(source).has_value();
}

std::optional<views::PlotAudio> TrackRenders::raw_buffer_for(int proc_id) const {
    if (!links_) return std::nullopt;
    const auto [pane, card] = gating_.find_proc(proc_id);
    if (!pane || !card) return std::nullopt;
    const std::string source = utf8(pane->selected_source());
    if (source.empty() || source == NONE_ROW_LABEL) return std::nullopt;
    const auto& files = links_->files->files();
    const auto it = files.find(utf8(card->file_path));
    if (it == files.end() || !it->second || !it->second->audio) return std::nullopt;
    const LoadedFile& lf = *it->second;
    const std::optional<int> column = lf.channel_index_for_label(source);
    if (!column) return std::nullopt;
    return views::PlotAudio::column(lf.section_audio(), static_cast<std::size_t>(*column), lf.audio);
}

// ---- The refresh

void TrackRenders::refresh_proc(int proc_id) {
    _bring_up_to_date(proc_id);
    // A render this track showed may be shown no more. Let go of after the track's new render job is made: a
    // buffer the cache lets go of then finds that job counted and the reserve taken, and is kept for the next
    // reserve instead of being freed while fresh zeros are made for it.
    _keep_shown_renders();
}

void TrackRenders::_bring_up_to_date(int proc_id) {
    first_draw_due_.erase(proc_id);
    const auto [pp, fw] = links_ ? gating_.find_proc(proc_id) : std::pair<views::TrackPane*, FileWidget*>{};
    if (!pp || !fw) {
        display_.set_shown(proc_id, {});
        return;
    }
    views::TrackPane* const pane = pp;
    display_.drop_pending(proc_id);  // whatever the track waited for is superseded
    const auto blank = [this, proc_id, pane](int rate) {
        display_.set_shown(proc_id, {});
        pane->set_audio(std::nullopt, rate);
    };
    const std::string path = utf8(fw->file_path);
    const auto& files = links_->files->files();
    const auto found = files.find(path);
    if (found == files.end() || !found->second) return blank(48000);
    const LoadedFilePtr lf = found->second;
    const bool live = lf->live.load();
    pp->set_live_follow(live);

    const auto fitted = proc_xlimits_for_.find(proc_id);
    if ((fitted == proc_xlimits_for_.end() || fitted->second != path) && lf->frames() > 0) {
        const auto [sec_start, sec_end] = lf->section_slice();
        const double sr = static_cast<double>(lf->sample_rate);
        const double duration = std::max(static_cast<double>(sec_end - sec_start) / sr, MIN_X_EXTENT_S);
        double initial_zoom = duration;
        if (lf->sections && !lf->sections->empty()) {
            initial_zoom = 0.0;
            for (const LabelSection& s : *lf->sections)
                initial_zoom = std::max(initial_zoom, static_cast<double>(s.end_sample - s.start_sample) / sr);
        }
        if (live) {
            pp->set_x_limits(0.0, std::max(duration, initial_zoom));
            pp->set_initial_x_range(0.0, std::min(10.0, duration));
        } else {
            pp->fit_x_axis(std::max(duration, initial_zoom), initial_zoom, gating_.get_leader_proc_id() == proc_id);
        }
        proc_xlimits_for_[proc_id] = path;
    }

    const std::string source_label = utf8(pp->selected_source());
    const std::optional<std::string> hw_id = gating_.pane_hw_id(pp, fw);
    int out_sr = gating_.pane_output_sr(hw_id, lf->sample_rate, pp);
    processors::SourceFactory factory = gating_.lookup_factory(proc_id, source_label);
    if (!factory) return blank(lf->sample_rate);
    if (factory.output_sample_rate.value_or(lf->sample_rate) != out_sr) {
        gating_.rebuild_source_list_for_proc(proc_id);
        out_sr = gating_.pane_output_sr(hw_id, lf->sample_rate, pp);
        factory = gating_.lookup_factory(proc_id, source_label);
        if (!factory) return blank(lf->sample_rate);
    }

    const int section_idx = lf->sections && !lf->sections->empty() ? lf->section_idx : -1;
    const ProcCacheKey cache_key = gating_.proc_cache_key(proc_id, path, hw_id, source_label, section_idx, out_sr);
    if (is_raw_source(proc_id)) {
        const std::optional<views::PlotAudio> raw = raw_buffer_for(proc_id);
        if (!raw) return blank(lf->sample_rate);
        if (lf->loading) {
            display_.set_shown(proc_id, {});
            display_.set_proc_audio(proc_id, pp, *raw, lf->sample_rate, lf->valid_frames());
            return;
        }
        if (const std::optional<ProcCacheEntry> entry = cache_.get(cache_key))
            display_.show_finished(proc_id, pp, cache_key, entry->buf, lf->sample_rate, entry->peak);
        else
            display_.show_raw_column(proc_id, pp, cache_key, *raw, lf->sample_rate,
                                     lf->section_slice() == std::pair<std::int64_t, std::int64_t>{0, lf->frames()});
        // A loaded recording's first render is likely a mono output as long as its section: the reserve is kept at
        // that length from now on, as a render would leave it, so that the first pick of a mode finds its output's
        // pages present too.
        if (reserve_samples_ == 0 && !live) {
            const auto [sec_start, sec_end] = lf->section_slice();
            reserve_samples_ = static_cast<std::size_t>(std::max<std::int64_t>(sec_end - sec_start, 0));
            release_.prepare_reserve(reserve_samples_);
        }
        return;
    }
    if (lf->loading && !live) {
        display_.set_shown(proc_id, {});
        pp->show_processing();
        return;
    }
    if (lf->frames() == 0) {
        display_.set_shown(proc_id, {});
        pp->show_waiting_for_recording();
        return;
    }
    if (const std::optional<ProcCacheEntry> entry = cache_.get(cache_key)) {
        display_.show_finished(proc_id, pp, cache_key, entry->buf, out_sr, entry->peak);
        return;
    }
    if (in_flight_.running(cache_key)) {
        const auto partial = partial_buf_.find(cache_key);
        if (partial != partial_buf_.end() && partial->second) {
            const auto valid = partial_valid_end_.find(cache_key);
            display_.set_proc_audio(proc_id, pp, partial->second, out_sr,
                                    valid == partial_valid_end_.end() ? 0 : valid->second);
        } else {
            display_.set_shown(proc_id, {});
            pp->show_processing();
        }
        display_.pause_for_render(proc_id);
        return;
    }
    _start_render_job(proc_id, pp, path, lf, cache_key, factory, out_sr);
}

void TrackRenders::_start_render_job(int proc_id, views::TrackPane* pane, const std::string& path,
                                     const LoadedFilePtr& lf, const ProcCacheKey& cache_key,
                                     const processors::SourceFactory& factory, int out_sr) {
    // What the track showed is let go of on a worker (the plot lets go of it first): it may be the only holder
    // of a recording-sized buffer.
    ShownAudio shown = display_.take_shown(proc_id);
    pane->show_processing();
    release_.release(std::move(shown.buffer));
    display_.pause_for_render(proc_id);

    RenderJobSpec spec = render_job_spec_for(lf, proc_id, cache_key, factory, out_sr);
    spec.filing = _filing_for(path, lf);
    spec.results = context_.results;
    spec.monitor = monitor_feed_;
    const int n_out_ch = factory.output_channels.value_or(1);
    // The job allocates the output buffer on its own thread and hands it over with its first chunk; until then
    // the track shows "(processing…)", never a buffer of zeros.
    spec.out_channels = static_cast<std::size_t>(std::max(n_out_ch, 1));
    spec.out_one_d = n_out_ch <= 1;
    // A job that writes its output takes it from the reserve where it fits, and the next render is likely as long.
    // Every job is counted there while it runs, so that the reserve is filled only once none runs.
    spec.reserve = release_.reserve();
    if (!spec.live_at_start && !spec.append_echo_ref && spec.n_out_cap > 0)
        reserve_samples_ = static_cast<std::size_t>(spec.n_out_cap) * spec.out_channels;
    const DisplayPrepRequest display = display_.display_request(cache_key, _procs_matching(cache_key));
    spec.display_gains_db = display.gains_db;
    spec.auto_normalize = display.auto_normalize;

    const auto& recording = links_->live->recording_path();
    if (!recording || *recording != path)
        _show_status_about(cache_key, placeholders::fill(QCoreApplication::translate(
                                                             "MainWindow", "Processing: {source}… (10s chunks)"),
                                                         {{"source", qstr(cache_key.source_label)}}));

    partial_buf_.erase(cache_key);
    partial_summaries_.erase(cache_key);
    progress_said_at_.erase(cache_key);
    partial_valid_end_[cache_key] = 0;
    in_flight_.start(std::move(spec));
}

std::shared_ptr<const RegistryIdentity> TrackRenders::_filing_for(const std::string& path, const LoadedFilePtr& lf) {
    Filing& filing = filings_[path];
    if (filing.identity && filing.record.lock() == lf) return filing.identity;
    if (filing.identity) filing.identity->revoke();
    filing = Filing{lf, std::make_shared<RegistryIdentity>()};
    return filing.identity;
}

void TrackRenders::sweep_render_jobs() {
    if (links_) {
        const auto& files = links_->files->files();
        for (auto it = filings_.begin(); it != filings_.end();) {
            const auto filed = files.find(it->first);
            const LoadedFilePtr now = filed == files.end() ? nullptr : filed->second;
            if (now && it->second.record.lock() == now) {
                ++it;
                continue;
            }
            // Closed, swapped or replaced under its key: the record's jobs stop at their next check.
            it->second.identity->revoke();
            const std::string path = it->first;
            for (const ProcCacheKey& key :
                 in_flight_.cancel_if([&path](const ProcCacheKey& k) { return k.path == path; })) {
                partial_buf_.erase(key);
                partial_valid_end_.erase(key);
                partial_summaries_.erase(key);
                progress_said_at_.erase(key);
                finishing_.erase(key);
            }
            it = filings_.erase(it);
        }
    }
    in_flight_.reap();
}

void TrackRenders::cancel_and_join_jobs() {
    if (monitor_feed_) monitor_feed_->detach();
    in_flight_.cancel_and_join_all();
}

// ---- Results

std::vector<TrackRenders::TrackKey> TrackRenders::_track_keys() const {
    std::vector<TrackKey> out;
    if (!links_) return out;
    const auto& files = links_->files->files();
    for (FileWidget* card : links_->files->cards()) {
        if (!card) continue;
        const std::string path = utf8(card->file_path);
        const auto it = files.find(path);
        if (it == files.end() || !it->second) continue;
        const LoadedFile& lf = *it->second;
        const int section_idx = lf.sections && !lf.sections->empty() ? lf.section_idx : -1;
        for (views::TrackPane* pane : card->processor_panes()) {
            const std::optional<std::string> hw_id = gating_.pane_hw_id(pane, card);
            const int pane_sr = gating_.pane_output_sr(hw_id, lf.sample_rate, pane);
            out.push_back({pane->proc_id, pane,
                           gating_.proc_cache_key(pane->proc_id, path, hw_id, utf8(pane->selected_source()),
                                                  section_idx, pane_sr)});
        }
    }
    return out;
}

std::vector<std::pair<int, views::TrackPane*>> TrackRenders::_procs_matching(const ProcCacheKey& cache_key) const {
    std::vector<std::pair<int, views::TrackPane*>> out;
    for (const TrackKey& track : _track_keys())
        if (track.key == cache_key) out.emplace_back(track.proc_id, track.pane);
    return out;
}

bool TrackRenders::_is_raw_key(const ProcCacheKey& cache_key) const {
    if (!links_) return false;
    const auto& files = links_->files->files();
    const auto it = files.find(cache_key.path);
    return it != files.end() && it->second && it->second->channel_index_for_label(cache_key.source_label).has_value();
}

void TrackRenders::_keep_shown_renders() {
    if (!links_) return;
    const std::vector<TrackKey> tracks = _track_keys();
    const auto shown = [&tracks](const ProcCacheKey& key) {
        return std::any_of(tracks.begin(), tracks.end(), [&key](const TrackKey& track) { return track.key == key; });
    };
    cache_.drop_by([&](const ProcCacheKey& key) { return !shown(key) && _is_raw_key(key); });
    cache_.keep_shown_and_one(shown);
}

void TrackRenders::on_chunk_done(const ProcCacheKey& cache_key, std::int64_t start, int idx, int n_chunks,
                                 dsp::AudioBlock chunk_data, bool is_last) {
    if (!links_) return;
    const double now = links_->files->monotonic_now();
    const auto& files = links_->files->files();
    const auto found = files.find(cache_key.path);
    if (found == files.end() || !found->second) return;
    const LoadedFile& lf = *found->second;
    const int out_sr = cache_key.sample_rate;
    const auto section_out_frames = [&lf, out_sr] {
        return output_frames(static_cast<std::int64_t>(lf.section_audio().frames), out_sr, lf.sample_rate);
    };

    // What the job said of this chunk (the window's drain sets it just before this call).
    const JobChunk from_job = std::exchange(job_chunk_, JobChunk{});
    std::shared_ptr<dsp::AudioBlock>& buf = partial_buf_[cache_key];
    if (buf && (buf->channels != (chunk_data.one_d ? 1 : chunk_data.channels) || buf->one_d != chunk_data.one_d))
        buf.reset();  // the job's buffer has another shape than its output: made here instead
    if (!buf) {
        buf = std::make_shared<dsp::AudioBlock>();
        buf->channels = chunk_data.one_d ? 1 : chunk_data.channels;
        buf->one_d = chunk_data.one_d;
        buf->data.assign(static_cast<std::size_t>(section_out_frames()) * buf->channels, 0.0f);
    }
    const std::shared_ptr<dsp::AudioBlock> partial = buf;
    const std::int64_t buf_frames = static_cast<std::int64_t>(partial->frames());
    // The job placed the chunk already (its stream may have written it there, leaving no samples in chunk_data).
    const bool placed = from_job.cache_key == cache_key && from_job.written_into == partial.get();
    const auto chunk_frames = static_cast<std::int64_t>(placed ? from_job.frames : chunk_data.frames());
    const std::int64_t n_take = std::min(chunk_frames, buf_frames - start);
    if (!placed && n_take > 0 && chunk_data.channels == partial->channels)
        std::memcpy(partial->data.data() + start * partial->channels, chunk_data.data.data(),
                    static_cast<std::size_t>(n_take) * partial->channels * sizeof(float));
    // The summaries of the rows the job wrote, made on its thread: the plots adopt them instead of reading the rows.
    // They are appended only when a redraw reads them.
    PartialSummaries* job_summaries = nullptr;
    if (placed && from_job.summary_blocks) {
        job_summaries = &partial_summaries_[cache_key];
        job_summaries->waiting.push_back(from_job.summary_blocks);
    }
    const auto summaries_now = [&]() -> std::shared_ptr<views::ColumnSummaries> {
        if (!job_summaries) return nullptr;
        std::shared_ptr<views::ColumnSummaries>& kept = job_summaries->kept;
        if (!kept || kept->base() != partial->data.data() || kept->frames() != partial->frames())
            kept = std::make_shared<views::ColumnSummaries>(partial->data.data(), partial->frames(), partial->channels);
        // Blocks that do not follow the ones kept (never expected) are left out: the plots read those rows.
        for (const std::shared_ptr<const views::SummaryBlocks>& blocks : job_summaries->waiting) kept->append(*blocks);
        job_summaries->waiting.clear();
        return kept;
    };
    const std::int64_t written = start + std::max<std::int64_t>(n_take, 0);
    // The rows valid now: after the last chunk, the output's final length.
    const std::int64_t valid_now =
        is_last ? std::max<std::int64_t>(0, std::min({written, section_out_frames(), buf_frames})) : written;
    partial_valid_end_[cache_key] = valid_now;

    const double interval = lf.live.load() || lf.loading ? LIVE_PANE_REDRAW_INTERVAL_S : PANE_REDRAW_INTERVAL_S;
    OpenFiles& open_files = *links_->files;
    const std::map<int, double>& last_redraw = open_files.last_proc_redraw();
    for (const auto& [proc_id, pane] : _procs_matching(cache_key)) {
        display_.drop_pending(proc_id);
        display_.set_shown(proc_id, ShownAudio{partial, {}});
        const auto last = last_redraw.find(proc_id);
        // The last chunk is not drawn: the finished display replaces the partial one (drawing it would
        // summarise every row not yet drawn on this thread).
        if (!is_last && now - (last == last_redraw.end() ? 0.0 : last->second) >= interval) {
            views::PlotAudio audio = plot_of(partial);
            audio.summaries = summaries_now();
            pane->set_audio(audio, out_sr, valid_now);
            open_files.note_proc_redraw(proc_id, now);
        }
    }
    const QString job = views::shown_source_label(qstr(_human_key(cache_key)));
    if (is_last) {
        // The peak and the summaries at each shown gain are made on a worker for a long output; the key stays
        // in flight until they are adopted ("{job} ready").
        _start_finish(cache_key, partial, valid_now, placed ? from_job.prepared : nullptr);
        return;
    }
    const auto& recording = links_->live->recording_path();
    if (recording && *recording == cache_key.path) return;
    // The progress said at most every PROGRESS_STATUS_INTERVAL_S, and for the first and the last chunk: a fast
    // render's chunks come every few milliseconds, and each text said lays out and paints the status bar again.
    const auto said = progress_said_at_.find(cache_key);
    if (idx != 0 && idx + 1 < n_chunks && said != progress_said_at_.end() &&
        now - said->second < PROGRESS_STATUS_INTERVAL_S)
        return;
    progress_said_at_[cache_key] = now;
    _show_status_about(
        cache_key,
        placeholders::fill(QCoreApplication::translate("MainWindow", "Processing {job}: chunk {idx}/{n_chunks}"),
                           {{"job", job}, {"idx", QString::number(idx + 1)}, {"n_chunks", QString::number(n_chunks)}}));
}

void TrackRenders::_clear_failed_job(const ProcCacheKey& cache_key, const QString& shown) {
    in_flight_.finish(cache_key);
    finishing_.erase(cache_key);
    display_.cancel_resume();
    partial_buf_.erase(cache_key);
    partial_valid_end_.erase(cache_key);
    partial_summaries_.erase(cache_key);
    progress_said_at_.erase(cache_key);
    // The failure stays in the track until its next render (a mode, kit or rate change starts one).
    for (const auto& [proc_id, pane] : _procs_matching(cache_key)) {
        display_.set_shown(proc_id, {});
        pane->set_audio(std::nullopt, 48000);
        pane->show_render_error(shown);
    }
}

namespace {

// Why a render failed, after a colon, by the failure's kind (its own words go to the log): input the mode's kit
// cannot take, or the clause of the failure's kind.
QString render_failure_clause(bool input, const std::exception_ptr& error) {
    if (input)
        return QCoreApplication::translate("MainWindow",
                                           "the recording does not fit this mode's input (the log has the details)");
    return failure_reason::clause(error);
}

}  // namespace

void TrackRenders::on_processing_error(const ProcCacheKey& cache_key, const std::string& msg,
                                       const std::exception_ptr& error) {
    _clear_failed_job(cache_key, render_failure_clause(false, error));
    diagnostic("[processing-error] job=" + text_forms::quoted(_human_key(cache_key)) +
               " msg=" + text_forms::quoted(msg));
    _show_failure_about(cache_key, Wording([job = views::shown_source_label(qstr(_human_key(cache_key))), error] {
                            return placeholders::fill(
                                QCoreApplication::translate("MainWindow", "Error processing {job}: {msg}"),
                                {{"job", job}, {"msg", render_failure_clause(false, error)}});
                        }));
}

void TrackRenders::on_input_error(const ProcCacheKey& cache_key, const std::string& msg) {
    _clear_failed_job(cache_key, render_failure_clause(true, nullptr));
    diagnostic("[input-error] job=" + _human_key(cache_key) + " msg=" + msg);
    _show_failure_about(cache_key, Wording([job = views::shown_source_label(qstr(_human_key(cache_key)))] {
                            return placeholders::fill(QCoreApplication::translate("MainWindow", "{job}: {msg}"),
                                                      {{"job", job}, {"msg", render_failure_clause(true, nullptr)}});
                        }));
}

// ---- A render's finish

void TrackRenders::adopt_job_output(const ProcCacheKey& cache_key, std::shared_ptr<dsp::AudioBlock> output,
                                    const dsp::AudioBlock* written_into,
                                    std::shared_ptr<const PreparedDisplay> prepared, std::size_t written_frames,
                                    std::shared_ptr<const views::SummaryBlocks> summary_blocks) {
    job_chunk_ = JobChunk{cache_key, written_into, std::move(prepared), written_frames, std::move(summary_blocks)};
    if (!output) return;
    std::shared_ptr<dsp::AudioBlock>& slot = partial_buf_[cache_key];
    if (!slot) slot = std::move(output);
}

void TrackRenders::_start_finish(const ProcCacheKey& cache_key, const std::shared_ptr<dsp::AudioBlock>& partial,
                                 std::int64_t final_len, std::shared_ptr<const PreparedDisplay> prepared) {
    if (prepared && prepared->result && static_cast<std::int64_t>(prepared->result->frames()) == final_len) {
        // Made by the job as it rendered: adopted now, and what the tracks do not keep is freed on a worker.
        _finish_render(cache_key, *prepared);
        release_.release(std::move(prepared));
        return;
    }
    DisplayPrepRequest request = display_.display_request(cache_key, _procs_matching(cache_key));
    request.job_id = in_flight_.current_id(cache_key);
    request.buffer = partial;
    request.frames = final_len;
    const std::size_t samples = static_cast<std::size_t>(std::max<std::int64_t>(final_len, 0)) * partial->channels;
    if (samples <= display_.sync_max_samples()) {
        if (const std::shared_ptr<const PreparedDisplay> prepared = prepare_display(request))
            _finish_render(cache_key, *prepared);
        else
            _clear_failed_job(cache_key, "");
        return;
    }
    finishing_[cache_key] = request;
    display_.start_preparation(std::move(request));
}

void TrackRenders::_finish_render(const ProcCacheKey& cache_key, const PreparedDisplay& prepared) {
    // Asked first, so that a render the cache lets go of below can be the reserve.
    release_.prepare_reserve(reserve_samples_);
    in_flight_.finish(cache_key);
    finishing_.erase(cache_key);
    partial_buf_.erase(cache_key);
    partial_valid_end_.erase(cache_key);
    partial_summaries_.erase(cache_key);
    progress_said_at_.erase(cache_key);
    cache_.put(cache_key, prepared.result, prepared.peak);
    for (const auto& [proc_id, pane] : _procs_matching(cache_key))
        display_.show_prepared(proc_id, pane, cache_key, prepared, cache_key.sample_rate);
    _show_status_about(cache_key,
                       placeholders::fill(QCoreApplication::translate("MainWindow", "{job} ready"),
                                          {{"job", views::shown_source_label(qstr(_human_key(cache_key)))}}));
    // The render's chunks and the parts of its display are freed by now, or handed to the worker.
    release_.return_free_memory();
}

void TrackRenders::on_display_ready(const ProcCacheKey& cache_key, std::shared_ptr<const PreparedDisplay> prepared) {
    if (!prepared) {  // the worker failed (out of memory): finished here as before
        const auto it = finishing_.find(cache_key);
        if (it != finishing_.end()) prepared = prepare_display(it->second);
    }
    if (prepared) _finish_render(cache_key, *prepared);
}

// ---- What the other pieces and the siblings ask

void TrackRenders::cancel_renders(const std::function<bool(const ProcCacheKey&)>& which) {
    for (const ProcCacheKey& key : in_flight_.cancel_if(which)) {
        partial_buf_.erase(key);
        partial_valid_end_.erase(key);
        partial_summaries_.erase(key);
        progress_said_at_.erase(key);
    }
}

void TrackRenders::copy_renders(const std::string& from, const std::string& to) {
    // A snapshot: storing entries reorders the cache and may evict.
    const std::vector<std::pair<ProcCacheKey, ProcCacheEntry>> entries(cache_.entries().begin(),
                                                                       cache_.entries().end());
    for (const auto& [render_key, entry] : entries) {
        if (render_key.path != from) continue;
        ProcCacheKey copied = render_key;
        copied.path = to;
        cache_.put(copied, entry.buf, entry.peak);
    }
}

void TrackRenders::forget_recording_renders(const std::string& key) {
    const auto of_file = [&key](const ProcCacheKey& render_key) { return render_key.path == key; };
    // Kept for the renders of the files loaded: asked again once one of those is done.
    release_.drop_reserve();
    reserve_samples_ = 0;
    cache_.drop_by(of_file);
    in_flight_.cancel_if(of_file);
    for (auto it = partial_buf_.begin(); it != partial_buf_.end();) {
        if (!of_file(it->first)) {
            ++it;
            continue;
        }
        release_.release(std::move(it->second));  // a buffer the length of the recording: freed on the worker
        it = partial_buf_.erase(it);
    }
    std::erase_if(partial_valid_end_, [&](const auto& entry) { return of_file(entry.first); });
    std::erase_if(partial_summaries_, [&](const auto& entry) { return of_file(entry.first); });
    std::erase_if(progress_said_at_, [&](const auto& entry) { return of_file(entry.first); });
    // What the recording's renders and displays left in the heaps goes back too, once the jobs cancelled above
    // have ended.
    release_.return_free_memory();
}

void TrackRenders::count_render_memory(MemoryCounts& counts) const {
    for (const auto& [key, buffer] : partial_buf_)
        if (buffer) counts.partial_bytes += buffer->data.size() * sizeof(float);
    counts.cache_entries = static_cast<std::int64_t>(cache_.size());
    counts.cache_bytes = cache_.bytes();
}

}  // namespace kvr::gui
