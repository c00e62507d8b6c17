// The tracks part's finished buffers: a render's finish and the display of a long finished buffer (a cached
// render, a raw channel) are prepared on a worker (display_prep.h) and adopted here in one step, so that no
// GUI-thread step grows with a recording's length.
#include <QCoreApplication>
#include <QString>

#include <algorithm>

#include "audio/audio_player.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/render/display_scale.h"
#include "mainwindow/parts/tracks/tracks.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

std::size_t samples_of(const RenderBuffer& buf) { return buf ? buf->data.size() : 0; }

}  // namespace

DisplayPrepRequest Tracks::_display_request(const RenderCacheKey& cache_key,
                                            const std::vector<std::pair<int, views::TrackPane*>>& panes) const {
    DisplayPrepRequest request;
    request.key = cache_key;
    request.auto_normalize = links_ ? links_->window.auto_normalize() : true;
    for (const auto& [proc_id, pane] : panes) {
        const int gain = pane ? pane->selected_gain_db() : 0;
        if (std::find(request.gains_db.begin(), request.gains_db.end(), gain) == request.gains_db.end())
            request.gains_db.push_back(gain);
    }
    if (request.gains_db.empty()) request.gains_db.push_back(0);
    return request;
}

void Tracks::_hand_to_player(int proc_id, const RenderBuffer& shown, int sample_rate) {
    audio::AudioPlayer* player = links_ ? links_->window.player : nullptr;
    if (!player || _active_proc != proc_id || !player->has_source() || !shown) return;
    player->replace_source(shown, sample_rate);
    if (_resume_after_render == proc_id) {
        _resume_after_render.reset();
        if (!links_->live->recording_path()) player->play();
    }
}

void Tracks::_show_prepared(int proc_id, views::TrackPane* pane, const RenderCacheKey& cache_key,
                            const PreparedDisplay& prepared, int sample_rate) {
    if (!pane) return;
    const double scale = _pane_display_scale(pane->selected_gain_db(), prepared.peak);
    const PreparedDisplay::Shown* shown = prepared.shown_at(scale);
    if (!shown) {  // the gain changed while the copy was made: made again (on a worker when long)
        _show_finished(proc_id, pane, cache_key, prepared.result, sample_rate, prepared.peak, /*keep_shown=*/true);
        return;
    }
    _display_pending.erase(proc_id);
    _proc_result[proc_id] = shown->buffer;
    views::PlotAudio audio = views::PlotAudio::of(shown->buffer->view(), shown->buffer);
    audio.summaries = shown->summaries;
    pane->set_audio(audio, sample_rate);
    _hand_to_player(proc_id, shown->buffer, sample_rate);
}

void Tracks::_show_finished(int proc_id, views::TrackPane* pane, const RenderCacheKey& cache_key,
                            const RenderBuffer& base, int sample_rate, std::optional<double> peak, bool keep_shown) {
    if (!pane) return;
    if (samples_of(base) <= _sync_display_max_samples) {
        const double measured = peak ? *peak : _peak_normalize_full(base);
        if (!peak) _proc_cache_put(cache_key, base, measured);
        _display_pending.erase(proc_id);
        _set_proc_audio(proc_id, pane, base, sample_rate, std::nullopt, measured);
        return;
    }
    DisplayPrepRequest request = _display_request(cache_key, {{pane->proc_id, pane}});
    request.buffer = base;
    request.frames = static_cast<std::int64_t>(base->frames());
    request.peak = peak;
    if (!keep_shown) {
        _proc_result[proc_id] = nullptr;
        pane->show_processing();
    }
    _display_pending[proc_id] = {_display_prep.start(std::move(request), context_.results), sample_rate};
}

void Tracks::_show_raw_column(int proc_id, views::TrackPane* pane, const RenderCacheKey& cache_key,
                              const views::PlotAudio& raw, int sample_rate, bool interim_view) {
    if (!pane) return;
    if (raw.frames <= _sync_display_max_samples) {
        auto column = std::make_shared<dsp::AudioBlock>();
        column->data.resize(raw.frames);
        for (std::size_t i = 0; i < raw.frames; ++i) column->data[i] = raw.data[i * raw.stride];
        _show_finished(proc_id, pane, cache_key, column, sample_rate, std::nullopt);
        return;
    }
    DisplayPrepRequest request = _display_request(cache_key, {{pane->proc_id, pane}});
    request.column_owner = raw.owner;
    request.column_data = raw.data;
    request.column_stride = raw.stride;
    request.frames = static_cast<std::int64_t>(raw.frames);
    // Until then the channel as it is where its summaries grew while it loaded; a section's would be made here.
    _proc_result[proc_id] = nullptr;
    if (interim_view)
        pane->set_audio(raw, sample_rate);
    else
        pane->show_processing();
    _display_pending[proc_id] = {_display_prep.start(std::move(request), context_.results), sample_rate};
}

void Tracks::_adopt_job_output(const RenderCacheKey& cache_key, std::shared_ptr<dsp::AudioBlock> output,
                               const dsp::AudioBlock* written_into, std::shared_ptr<const PreparedDisplay> prepared) {
    _job_chunk = JobChunk{cache_key, written_into, std::move(prepared)};
    if (!output) return;
    std::shared_ptr<dsp::AudioBlock>& slot = _partial_buf[cache_key];
    if (!slot) slot = std::move(output);
}

void Tracks::_start_finish(const RenderCacheKey& cache_key, const std::shared_ptr<dsp::AudioBlock>& partial,
                           std::int64_t final_len, std::shared_ptr<const PreparedDisplay> prepared) {
    if (prepared && prepared->result && static_cast<std::int64_t>(prepared->result->frames()) == final_len) {
        // Made by the job as it rendered: adopted now, and what the tracks do not keep is freed on a worker.
        _finish_render(cache_key, *prepared);
        _buffer_release.release(std::move(prepared));
        return;
    }
    DisplayPrepRequest request = _display_request(cache_key, _procs_matching(cache_key));
    request.job_id = _in_flight.current_id(cache_key);
    request.buffer = partial;
    request.frames = final_len;
    const std::size_t samples = static_cast<std::size_t>(std::max<std::int64_t>(final_len, 0)) * partial->channels;
    if (samples <= _sync_display_max_samples) {
        if (const std::shared_ptr<const PreparedDisplay> prepared = prepare_display(request))
            _finish_render(cache_key, *prepared);
        else
            _clear_failed_job(cache_key, "");
        return;
    }
    _finishing[cache_key] = request;
    _display_prep.start(std::move(request), context_.results);
}

void Tracks::_finish_render(const RenderCacheKey& cache_key, const PreparedDisplay& prepared) {
    _in_flight.finish(cache_key);
    _finishing.erase(cache_key);
    _partial_buf.erase(cache_key);
    _partial_valid_end.erase(cache_key);
    _proc_cache_put(cache_key, prepared.result, prepared.peak);
    for (const auto& [proc_id, pane] : _procs_matching(cache_key))
        _show_prepared(proc_id, pane, cache_key, prepared, cache_key.sample_rate);
    _show_status(placeholders::fill(QCoreApplication::translate("MainWindow", "{job} ready"),
                                    {{"job", QString::fromStdString(_human_key(cache_key))}}));
}

void Tracks::_on_display_ready(const RenderCacheKey& cache_key, std::uint64_t job_id, std::uint64_t token,
                               std::shared_ptr<const PreparedDisplay> prepared) {
    if (job_id != 0) {
        if (!_accepts_job_message(cache_key, job_id)) return;  // cancelled or replaced meanwhile
        if (!prepared) {  // the worker failed (out of memory): finished here as before
            const auto it = _finishing.find(cache_key);
            if (it != _finishing.end()) prepared = prepare_display(it->second);
        }
        if (prepared) _finish_render(cache_key, *prepared);
        return;
    }
    std::vector<std::pair<int, int>> waiting;  // (track id, rate): showing one may refresh others
    for (auto it = _display_pending.begin(); it != _display_pending.end();) {
        if (it->second.token != token) {
            ++it;
            continue;
        }
        waiting.emplace_back(it->first, it->second.sample_rate);
        it = _display_pending.erase(it);
    }
    bool cached = false;
    for (const auto& [proc_id, sample_rate] : waiting) {
        const auto [pane, card] = _find_proc(proc_id);
        if (!pane || !prepared) continue;
        if (!cached) _proc_cache_put(cache_key, prepared->result, prepared->peak);
        cached = true;
        _show_prepared(proc_id, pane, cache_key, *prepared, sample_rate);
    }
}

}  // namespace kvr::gui
