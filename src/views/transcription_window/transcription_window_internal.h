#pragma once
// Tests' view of the Transcription window's private state and steps: a friend of the window that holds a
// reference to each of its members under the member's own name and forwards each of its steps, so that a test
// reads `inside(w).rows_` and calls `inside(w).drain()` while the window keeps them private.

#include <utility>

#include "views/transcription_window/transcription_window.h"

namespace kvr::views {

class TranscriptionWindowInternals {
public:
    explicit TranscriptionWindowInternals(TranscriptionWindow& window)
        : window(window),
          owner_(window.owner_),
          tracks_provider_(window.tracks_provider_),
          on_reference_change_(window.on_reference_change_),
          reference_provider_(window.reference_provider_),
          carried_(window.carried_),
          on_model_change_(window.on_model_change_),
          on_language_change_(window.on_language_change_),
          on_metric_change_(window.on_metric_change_),
          metric_(window.metric_),
          models_(window.models_),
          model_(window.model_),
          language_(window.language_),
          rows_(window.rows_),
          labels_(window.labels_),
          transcripts_(window.transcripts_),
          identities_(window.identities_),
          has_audio_(window.has_audio_),
          by_identity_(window.by_identity_),
          progress_prefix_(window.progress_prefix_),
          progress_detail_(window.progress_detail_),
          run_started_(window.run_started_),
          last_elapsed_(window.last_elapsed_),
          queue_(window.queue_),
          run_(window.run_),
          run_seq_(window.run_seq_),
          worker_(window.worker_),
          score_generation_(window.score_generation_),
          score_slot_(window.score_slot_),
          inline_score_budget_(window.inline_score_budget_),
          adopting_(window.adopting_),
          adopt_from_(window.adopt_from_),
          ref_edit_(window.ref_edit_),
          ref_placeholder_(window.ref_placeholder_),
          ref_palette_(window.ref_palette_),
          carried_row_(window.carried_row_),
          carried_note_(window.carried_note_),
          diff_row_(window.diff_row_),
          show_diff_(window.show_diff_),
          metric_combo_(window.metric_combo_),
          legend_(window.legend_),
          rows_host_(window.rows_host_),
          rows_layout_(window.rows_layout_),
          scroll_(window.scroll_),
          status_label_(window.status_label_),
          model_combo_(window.model_combo_),
          info_btn_(window.info_btn_),
          language_combo_(window.language_combo_),
          progress_label_(window.progress_label_),
          update_btn_(window.update_btn_),
          timer_(window.timer_),
          rescore_timer_(window.rescore_timer_),
          open_url_(window.open_url_),
          monotonic_(window.monotonic_) {}

    using ScoreFor = TranscriptionWindow::ScoreFor;
    using IdentityKey = TranscriptionWindow::IdentityKey;
    static constexpr auto DRAIN_MS = TranscriptionWindow::DRAIN_MS;
    static constexpr auto RESCORE_DEBOUNCE_MS = TranscriptionWindow::RESCORE_DEBOUNCE_MS;
    static constexpr auto ADOPT_SLICE_CHARS = TranscriptionWindow::ADOPT_SLICE_CHARS;

    TranscriptionWindow& window;
    decltype(TranscriptionWindow::owner_)& owner_;
    decltype(TranscriptionWindow::tracks_provider_)& tracks_provider_;
    decltype(TranscriptionWindow::on_reference_change_)& on_reference_change_;
    decltype(TranscriptionWindow::reference_provider_)& reference_provider_;
    decltype(TranscriptionWindow::carried_)& carried_;
    decltype(TranscriptionWindow::on_model_change_)& on_model_change_;
    decltype(TranscriptionWindow::on_language_change_)& on_language_change_;
    decltype(TranscriptionWindow::on_metric_change_)& on_metric_change_;
    decltype(TranscriptionWindow::metric_)& metric_;
    decltype(TranscriptionWindow::models_)& models_;
    decltype(TranscriptionWindow::model_)& model_;
    decltype(TranscriptionWindow::language_)& language_;
    decltype(TranscriptionWindow::rows_)& rows_;
    decltype(TranscriptionWindow::labels_)& labels_;
    decltype(TranscriptionWindow::transcripts_)& transcripts_;
    decltype(TranscriptionWindow::identities_)& identities_;
    decltype(TranscriptionWindow::has_audio_)& has_audio_;
    decltype(TranscriptionWindow::by_identity_)& by_identity_;
    decltype(TranscriptionWindow::progress_prefix_)& progress_prefix_;
    decltype(TranscriptionWindow::progress_detail_)& progress_detail_;
    decltype(TranscriptionWindow::run_started_)& run_started_;
    decltype(TranscriptionWindow::last_elapsed_)& last_elapsed_;
    decltype(TranscriptionWindow::queue_)& queue_;
    decltype(TranscriptionWindow::run_)& run_;
    decltype(TranscriptionWindow::run_seq_)& run_seq_;
    decltype(TranscriptionWindow::worker_)& worker_;
    decltype(TranscriptionWindow::score_generation_)& score_generation_;
    decltype(TranscriptionWindow::score_slot_)& score_slot_;
    decltype(TranscriptionWindow::inline_score_budget_)& inline_score_budget_;
    decltype(TranscriptionWindow::adopting_)& adopting_;
    decltype(TranscriptionWindow::adopt_from_)& adopt_from_;
    decltype(TranscriptionWindow::ref_edit_)& ref_edit_;
    decltype(TranscriptionWindow::ref_placeholder_)& ref_placeholder_;
    decltype(TranscriptionWindow::ref_palette_)& ref_palette_;
    decltype(TranscriptionWindow::carried_row_)& carried_row_;
    decltype(TranscriptionWindow::carried_note_)& carried_note_;
    decltype(TranscriptionWindow::diff_row_)& diff_row_;
    decltype(TranscriptionWindow::show_diff_)& show_diff_;
    decltype(TranscriptionWindow::metric_combo_)& metric_combo_;
    decltype(TranscriptionWindow::legend_)& legend_;
    decltype(TranscriptionWindow::rows_host_)& rows_host_;
    decltype(TranscriptionWindow::rows_layout_)& rows_layout_;
    decltype(TranscriptionWindow::scroll_)& scroll_;
    decltype(TranscriptionWindow::status_label_)& status_label_;
    decltype(TranscriptionWindow::model_combo_)& model_combo_;
    decltype(TranscriptionWindow::info_btn_)& info_btn_;
    decltype(TranscriptionWindow::language_combo_)& language_combo_;
    decltype(TranscriptionWindow::progress_label_)& progress_label_;
    decltype(TranscriptionWindow::update_btn_)& update_btn_;
    decltype(TranscriptionWindow::timer_)& timer_;
    decltype(TranscriptionWindow::rescore_timer_)& rescore_timer_;
    decltype(TranscriptionWindow::open_url_)& open_url_;
    decltype(TranscriptionWindow::monotonic_)& monotonic_;

    template <class... Args>
    decltype(auto) reference_text(Args&&... args) {
        return window.reference_text(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) fail(Args&&... args) {
        return window.fail(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) clear_failure(Args&&... args) {
        return window.clear_failure(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) safe_tracks(Args&&... args) {
        return window.safe_tracks(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) sync_rows(Args&&... args) {
        return window.sync_rows(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) show_known_or_pending(Args&&... args) {
        return window.show_known_or_pending(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) refresh_model_icons(Args&&... args) {
        return window.refresh_model_icons(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_model_picked(Args&&... args) {
        return window.on_model_picked(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) refresh_known_rows(Args&&... args) {
        return window.refresh_known_rows(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) effective_language(Args&&... args) {
        return window.effective_language(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) sync_language_combo(Args&&... args) {
        return window.sync_language_combo(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_language_picked(Args&&... args) {
        return window.on_language_picked(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) pending_indices(Args&&... args) {
        return window.pending_indices(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_reference_edited(Args&&... args) {
        return window.on_reference_edited(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) apply_reference(Args&&... args) {
        return window.apply_reference(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) refresh_carried_reference(Args&&... args) {
        return window.refresh_carried_reference(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) set_reference_locked(Args&&... args) {
        return window.set_reference_locked(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) update_carried_row(Args&&... args) {
        return window.update_carried_row(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) rescore(Args&&... args) {
        return window.rescore(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) adopt_scores(Args&&... args) {
        return window.adopt_scores(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) apply_scores(Args&&... args) {
        return window.apply_scores(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) apply_score_rows(Args&&... args) {
        return window.apply_score_rows(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) score_for(Args&&... args) {
        return window.score_for(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) metric_texts(Args&&... args) {
        return window.metric_texts(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) format_metric_value(Args&&... args) {
        return window.format_metric_value(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_metric_picked(Args&&... args) {
        return window.on_metric_picked(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_update(Args&&... args) {
        return window.on_update(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) cancel_run(Args&&... args) {
        return window.cancel_run(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) end_run_ui(Args&&... args) {
        return window.end_run_ui(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) drain(Args&&... args) {
        return window.drain(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) tick_progress(Args&&... args) {
        return window.tick_progress(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) transcript_of(Args&&... args) {
        return window.transcript_of(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) set_transcript_entry(Args&&... args) {
        return window.set_transcript_entry(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) erase_transcript_entry(Args&&... args) {
        return window.erase_transcript_entry(std::forward<Args>(args)...);
    }
    template <class... Args>
    static decltype(auto) identity_key(Args&&... args) {
        return TranscriptionWindow::identity_key(std::forward<Args>(args)...);
    }
};

// The internals of `window`, for a test: inside(w).rows_, inside(w).drain().
inline TranscriptionWindowInternals inside(TranscriptionWindow& window) { return TranscriptionWindowInternals(window); }

}  // namespace kvr::views
