// The tracks part's display: a long finished buffer (a cached render, a raw channel, a render's output) is
// prepared on a worker (display_prep.h) and adopted here in one step, so that no GUI-thread step grows with a
// recording's length.
#include <QCoreApplication>
#include <QString>

#include <algorithm>

#include "audio/audio_player.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/parts/tracks/track_display.h"
#include "mainwindow/parts/tracks/track_gating.h"
#include "mainwindow/render/display_scale.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

views::PlotAudio plot_of(const ShownAudio& shown) {
    views::PlotAudio audio = views::PlotAudio::of(shown.buffer->view(), shown.buffer);
    audio.gain = shown.gain;
    return audio;
}

std::size_t samples_of(const RenderBuffer& buf) { return buf ? buf->data.size() : 0; }

}  // namespace

DisplayPrepRequest TrackDisplay::display_request(const ProcCacheKey& cache_key,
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

void TrackDisplay::_hand_to_player(int proc_id, const ShownAudio& shown, int sample_rate) {
    audio::AudioPlayer* player = links_ ? links_->window.player : nullptr;
    if (!player || active_proc_ != proc_id || !player->has_source() || !shown) return;
    player->replace_source(shown.buffer, sample_rate, shown.gain);
    if (resume_after_render_ == proc_id) {
        resume_after_render_.reset();
        if (!links_->live->recording_path()) player->play();
    }
}

void TrackDisplay::show_prepared(int proc_id, views::TrackPane* pane, const ProcCacheKey& cache_key,
                                 const PreparedDisplay& prepared, int sample_rate) {
    if (!pane) return;
    const double scale = gating_.pane_display_scale(pane->selected_gain_db(), prepared.peak);
    const PreparedDisplay::Shown* shown = prepared.shown_at(scale);
    if (!shown) {  // the gain changed while the copy was made: made again (on a worker when long)
        show_finished(proc_id, pane, cache_key, prepared.result, sample_rate, prepared.peak, /*keep_shown=*/true);
        return;
    }
    display_pending_.erase(proc_id);
    const ShownAudio shown_audio{shown->buffer, shown->gain};
    proc_result_[proc_id] = shown_audio;
    views::PlotAudio audio = plot_of(shown_audio);
    audio.summaries = shown->summaries;
    pane->set_audio(audio, sample_rate);
    _hand_to_player(proc_id, shown_audio, sample_rate);
}

void TrackDisplay::show_finished(int proc_id, views::TrackPane* pane, const ProcCacheKey& cache_key,
                                 const RenderBuffer& base, int sample_rate, std::optional<double> peak,
                                 bool keep_shown) {
    if (!pane) return;
    if (samples_of(base) <= sync_display_max_samples_) {
        const double measured = peak ? *peak : peak_normalize_full(base);
        if (!peak) cache_.put(cache_key, base, measured);
        display_pending_.erase(proc_id);
        set_proc_audio(proc_id, pane, base, sample_rate, std::nullopt, measured);
        return;
    }
    DisplayPrepRequest request = display_request(cache_key, {{pane->proc_id, pane}});
    request.buffer = base;
    request.frames = static_cast<std::int64_t>(base->frames());
    request.peak = peak;
    if (!keep_shown) {
        proc_result_[proc_id] = {};
        pane->show_processing();
    }
    display_pending_[proc_id] = {display_prep_.start(std::move(request), context_.results), sample_rate};
}

void TrackDisplay::show_raw_column(int proc_id, views::TrackPane* pane, const ProcCacheKey& cache_key,
                                   const views::PlotAudio& raw, int sample_rate, bool interim_view) {
    if (!pane) return;
    if (raw.frames <= sync_display_max_samples_) {
        auto column = std::make_shared<dsp::AudioBlock>();
        column->data.resize(raw.frames);
        for (std::size_t i = 0; i < raw.frames; ++i) column->data[i] = raw.data[i * raw.stride];
        show_finished(proc_id, pane, cache_key, column, sample_rate, std::nullopt);
        return;
    }
    DisplayPrepRequest request = display_request(cache_key, {{pane->proc_id, pane}});
    request.column_owner = raw.owner;
    request.column_data = raw.data;
    request.column_stride = raw.stride;
    request.frames = static_cast<std::int64_t>(raw.frames);
    // Until then the channel as it is where its summaries grew while it loaded; a section's would be made here.
    proc_result_[proc_id] = {};
    if (interim_view)
        pane->set_audio(raw, sample_rate);
    else
        pane->show_processing();
    display_pending_[proc_id] = {display_prep_.start(std::move(request), context_.results), sample_rate};
}

void TrackDisplay::on_display_ready(const ProcCacheKey& cache_key, std::uint64_t token,
                                    std::shared_ptr<const PreparedDisplay> prepared) {
    std::vector<std::pair<int, int>> waiting;  // (track id, rate): showing one may refresh others
    for (auto it = display_pending_.begin(); it != display_pending_.end();) {
        if (it->second.token != token) {
            ++it;
            continue;
        }
        waiting.emplace_back(it->first, it->second.sample_rate);
        it = display_pending_.erase(it);
    }
    bool cached = false;
    for (const auto& [proc_id, sample_rate] : waiting) {
        const auto [pane, card] = gating_.find_proc(proc_id);
        if (!pane || !prepared) continue;
        if (!cached) cache_.put(cache_key, prepared->result, prepared->peak);
        cached = true;
        show_prepared(proc_id, pane, cache_key, *prepared, sample_rate);
    }
}

void TrackDisplay::pause_for_render(int proc_id) {
    if (!links_ || !links_->window.player) return;
    if (active_proc_ == proc_id && links_->window.player->is_playing()) {
        links_->window.player->pause();
        resume_after_render_ = proc_id;
    }
}

ShownAudio TrackDisplay::set_proc_audio(int proc_id, views::TrackPane* pane, const RenderBuffer& base, int sample_rate,
                                        std::optional<std::int64_t> valid_end, double peak_factor) {
    const double scale = gating_.pane_display_scale(pane ? pane->selected_gain_db() : 0, peak_factor);
    // As scale_buf: no gain for none or an empty buffer.
    const ShownAudio shown{base, base && !base->data.empty() ? dsp::SampleGain::of(scale) : dsp::SampleGain{}};
    display_pending_.erase(proc_id);
    proc_result_[proc_id] = shown;
    if (pane)
        pane->set_audio(shown ? std::optional<views::PlotAudio>(plot_of(shown)) : std::nullopt, sample_rate, valid_end);
    if (!valid_end) _hand_to_player(proc_id, shown, sample_rate);
    return shown;
}

void TrackDisplay::set_proc_audio(int proc_id, views::TrackPane* pane, const views::PlotAudio& buffer, int sample_rate,
                                  std::optional<std::int64_t> valid_end) {
    if (!pane) return;
    display_pending_.erase(proc_id);
    const double scale = gating_.pane_display_scale(pane->selected_gain_db(), 1.0);
    if (scale == 1.0) return pane->set_audio(buffer, sample_rate, valid_end);
    auto column = std::make_shared<dsp::AudioBlock>();
    const std::size_t frames = std::min<std::size_t>(
        buffer.frames, valid_end ? static_cast<std::size_t>(std::max<std::int64_t>(*valid_end, 0)) : buffer.frames);
    column->data.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) column->data[i] = buffer.data[i * buffer.stride];
    const RenderBuffer scaled = scale_buf(column, scale);
    pane->set_audio(views::PlotAudio::of(scaled->view(), scaled), sample_rate, valid_end);
}

void TrackDisplay::start_preparation(DisplayPrepRequest request) {
    display_prep_.start(std::move(request), context_.results);
}

ShownAudio TrackDisplay::shown_buffer(int proc_id) const {
    const auto found = proc_result_.find(proc_id);
    return found == proc_result_.end() ? ShownAudio{} : found->second;
}

void TrackDisplay::forget_shown(int proc_id, bool on_worker) {
    const auto shown = proc_result_.find(proc_id);
    if (shown == proc_result_.end()) return;
    if (on_worker) release_.release(std::move(shown->second.buffer));
    proc_result_.erase(shown);
}

void TrackDisplay::stop_playing(int proc_id) {
    if (active_proc_ != proc_id) return;
    active_proc_.reset();
    resume_after_render_.reset();
    if (links_ && links_->window.player) links_->window.player->pause();
}

}  // namespace kvr::gui
