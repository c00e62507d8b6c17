// Closing recordings and the undo history: the teardown of a registry entry in its fixed order, the entries
// Undo brings back (a closed recording opened again from its file, a removed track added again to its card),
// and the track states that closing, undo and duplicating build tracks from. GUI thread only.
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "audio/audio_player.h"
#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "mainwindow/parts/files/loaded_files.h"
#include "mainwindow/widgets/file_widget.h"
#include "views/panes/track_pane.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui {

namespace {

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }
std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool is_regular_file(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

std::optional<std::string> variant_of(const views::TrackPane* pane) {
    const QVariant variant = pane->selected_variant();
    if (!variant.isValid() || variant.isNull()) return std::nullopt;
    return utf8(variant.toString());
}

}  // namespace

void LoadedFiles::_select_mode_silently(views::TrackPane* pane, const std::string& source,
                                        const std::optional<std::string>& variant) {
    const QSignalBlocker blocker(pane->option_combo);
    pane->set_selected_source(qstr(source), variant ? QVariant(qstr(*variant)) : QVariant());
}

void LoadedFiles::push_undo(UndoEntry entry) { push_undo_entry(undo_stack_, std::move(entry)); }

void LoadedFiles::_snapshot_for_undo(const std::string& key, FileWidget* card, const std::string& source_path) {
    std::string reason;
    if (!card)
        reason = "no FileWidget for this path";
    else if (source_path.starts_with("<live>/"))
        reason = "recorder slot (in-memory audio)";
    else if (!is_regular_file(source_path))
        reason = "file no longer on disk: " + text_forms::quoted(source_path);
    if (!reason.empty()) {
        diagnostic("[undo] skipped snapshot for " + text_forms::quoted(key) + ": " + reason);
        return;
    }
    try {
        UndoEntry entry;
        entry.type = "file";
        entry.path = source_path;
        entry.hardware = utf8(card->selected_hardware());
        entry.processors.emplace();
        for (const views::TrackPane* pane : card->processor_panes())
            entry.processors->push_back(TrackRecord{utf8(pane->selected_source()), variant_of(pane),
                                                    pane->selected_sample_rate(), pane->selected_gain_db()});
        const std::string hardware = *entry.hardware;
        push_undo(std::move(entry));
        diagnostic("[undo] pushed file-remove snapshot path=" + text_forms::quoted(source_path) +
                   " hw=" + text_forms::quoted(hardware) + " depth=" + std::to_string(undo_stack_.size()));
    } catch (const std::exception& e) {
        diagnostic("[undo] file-remove snapshot failed: " + failure_text(e));
    }
}

void LoadedFiles::_drop_render_state(const std::string& key) {
    if (links_) links_->renders->forget_recording_renders(key);
}

void LoadedFiles::_forget_track_state(FileWidget* card, bool closing) {
    if (!links_) return;
    for (views::TrackPane* pane : card->processor_panes()) {
        const int proc_id = pane->proc_id;
        // The pane registry stays while the track does (a swap keeps its tracks).
        links_->tracks->forget_track(pane, closing);
        last_proc_redraw_.erase(proc_id);
        if (closing) links_->live->forget_monitored(proc_id);
    }
}

void LoadedFiles::on_file_remove_requested(const std::string& file_path) {
    FileWidget* card = file_widget_for(file_path);
    const auto it = files_.find(file_path);
    const LoadedFilePtr lf = it != files_.end() ? it->second : nullptr;
    _snapshot_for_undo(file_path, card, lf ? lf->path : file_path);

    if (it != files_.end()) files_.erase(it);
    if (lf) lf->cancel.store(true);
    if (links_) {
        LiveSlot& live = *links_->live;
        if (live.recording_path() == file_path) live.clear_recording_path();
        Companions& companions = *links_->companions;
        companions.discard_doa_video_capture(file_path);
        companions.close_doa_window(file_path);
        companions.close_transcription_window(file_path);
    }
    _drop_render_state(file_path);

    if ((card = file_widget_for(file_path))) {
        _forget_track_state(card, true);
        std::erase(file_widgets_, card);
        std::erase(first_tracks_due_, card);
        std::erase(kits_pending_cards_, card);
        if (links_ && links_->window.card_layout) links_->window.card_layout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    restretch_files();
    if (links_) {
        links_->tracks->update_x_links();
        links_->devices->refresh_aec_output_visible();
        links_->live->update_add_recorder_btn_state();
    }
    // What the line said about this record (a take kept or failed) no longer describes anything open.
    if (context_.withdraw_error_status) context_.withdraw_error_status(file_path);
    _show_status(placeholders::fill(QCoreApplication::translate("MainWindow", "Closed {basename}."),
                                    {{"basename", qstr(lf ? lf->basename : file_name_of(file_path))}}));
}

void LoadedFiles::undo_last() {
    diagnostic("[undo] _undo fired; stack depth=" + std::to_string(undo_stack_.size()));
    if (undo_stack_.empty()) {
        _show_status(QCoreApplication::translate("MainWindow", "Nothing to undo."));
        return;
    }
    const UndoEntry entry = std::move(undo_stack_.back());
    undo_stack_.pop_back();
    if (entry.type == "file")
        _undo_file(entry);
    else if (entry.type == "pane")
        _undo_pane(entry);
    else
        diagnostic("[undo] unknown entry type: " + text_forms::quoted(entry.type));
}

void LoadedFiles::_undo_file(const UndoEntry& entry) {
    const std::string path = entry.path.value_or("");
    if (!is_regular_file(path)) {
        _show_status(QCoreApplication::translate("MainWindow", "Can't undo -- the file is no longer on disk."));
        return;
    }
    if (_restore_file_entry(entry, true))
        _show_status(placeholders::fill(QCoreApplication::translate("MainWindow", "Restored {basename}."),
                                        {{"basename", qstr(file_name_of(path))}}));
}

bool LoadedFiles::_restore_file_entry(const UndoEntry& entry, bool initial_load) {
    // Read at once: the saved tracks are selected by the channel labels they had.
    const std::optional<OpenedRecording> opened = _open_or_report(entry.path.value_or(""), ChannelNamesRead::AtOpen);
    if (!opened) return false;
    const LoadedFilePtr lf = loading_record_for(*opened, new_file_key(opened->path));
    files_[lf->key] = lf;
    FileWidget* card = create_file_widget(lf->key, lf, initial_load);
    {
        const QSignalBlocker blocker(card->hardware_combo);
        card->set_selected_hardware(qstr(entry_hardware(entry)));
    }
    if (links_) {
        TrackFinder& tracks = *links_->tracks;
        tracks.sync_hw_for_file(lf->key);
        for (const TrackRecord& record : entry_processors(entry)) {
            views::TrackPane* pane = tracks.add_processor_pane(card);
            _select_mode_silently(pane, record_source(record), record.variant);
            tracks.apply_saved_sample_rate(pane, record.sample_rate);
            pane->set_gain_db(record_gain_db(record));
            tracks.refresh_proc(pane->proc_id);
            tracks.refresh_metrics(pane);  // the mode was selected silently: cells and settings line follow it
        }
    }
    _start_loader(lf);
    return true;
}

void LoadedFiles::_undo_pane(const UndoEntry& entry) {
    FileWidget* card = entry.file_path && !entry.file_path->empty() ? file_widget_for(*entry.file_path) : nullptr;
    if (!card || !links_) {
        _show_status(QCoreApplication::translate("MainWindow", "Can't undo track -- its recording is no longer open."));
        return;
    }
    TrackFinder& tracks = *links_->tracks;
    views::TrackPane* pane =
        tracks.add_processor_pane(card, entry.color ? std::optional<QString>(qstr(*entry.color)) : std::nullopt);
    _select_mode_silently(pane, record_source(entry.track), entry.track.variant);
    tracks.apply_saved_sample_rate(pane, entry.track.sample_rate);
    pane->set_gain_db(record_gain_db(entry.track));
    tracks.refresh_proc(pane->proc_id);
    tracks.refresh_metrics(pane);  // the mode was selected silently: cells and settings line follow it
    restretch_files();
    tracks.update_x_links();
    _show_status(QCoreApplication::translate("MainWindow", "Restored track."));
}

TrackState LoadedFiles::_track_state(views::TrackPane* pp) const {
    TrackState state;
    state.source = utf8(pp->selected_source());
    state.variant = variant_of(pp);
    state.sample_rate = pp->selected_sample_rate();
    state.gain_db = pp->selected_gain_db();
    state.color = utf8(pp->color());
    if (links_) state.cfg = links_->tracks->track_configs(pp->proc_id);
    return state;
}

views::TrackPane* LoadedFiles::_add_track_from_state(FileWidget* fw, const TrackState& state) {
    if (!links_) return nullptr;
    TrackFinder& tracks = *links_->tracks;
    RenderControl& renders = *links_->renders;
    views::TrackPane* pane = nullptr;
    {
        const std::shared_ptr<void> deferred =
            renders.defer_renders();  // its first mode is not the state's: no render of it
        pane = tracks.add_processor_pane(fw, qstr(state.color));
    }
    const int proc_id = pane->proc_id;
    tracks.restore_track_configs(proc_id, state.cfg);
    _select_mode_silently(pane, state.source, state.variant);
    tracks.rebuild_source_list_for_proc(proc_id);
    tracks.apply_saved_sample_rate(pane, state.sample_rate);
    tracks.rebuild_source_list_for_proc(proc_id);
    pane->set_gain_db(state.gain_db);
    tracks.refresh_metrics(pane);
    return pane;
}

}  // namespace kvr::gui
