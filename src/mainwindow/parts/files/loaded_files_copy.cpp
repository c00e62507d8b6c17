// Duplicating a recording's card and swapping the recording under a card. A duplicate shares the source's
// buffer by ownership (closing either card leaves the other playable) and takes over its finished renders; a
// swap is refused, with nothing changed, before its first change, then re-keys the card to the new file and
// loads it. GUI thread only.
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSignalBlocker>

#include <algorithm>
#include <filesystem>

#include "audio/audio_player.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "mainwindow/parts/files/loaded_files.h"
#include "mainwindow/widgets/file_widget.h"
#include "pipeline/pipeline_rates.h"
#include "registry/kit_registry.h"
#include "views/panes/track_pane.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui {

namespace {

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// The card and record of a loaded recording that may be duplicated or swapped now; none (after the waiting
// message when it still loads) otherwise.
std::optional<std::pair<FileWidget*, LoadedFilePtr>> LoadedFiles::_finished_recording(const std::string& file_path) {
    FileWidget* card = file_widget_for(file_path);
    const auto it = files_.find(file_path);
    if (!card || it == files_.end() || !it->second || card->is_recorder_) return std::nullopt;
    if (it->second->loading) {
        _show_status(
            placeholders::fill(QCoreApplication::translate("MainWindow", "Wait for {basename} to finish loading."),
                               {{"basename", qstr(it->second->basename)}}));
        return std::nullopt;
    }
    return std::make_pair(card, it->second);
}

void LoadedFiles::_on_duplicate_recording(const std::string& file_path) {
    const auto found = _finished_recording(file_path);
    if (!found || !links_) return;
    const auto [source_card, source] = *found;
    const std::string key = new_file_key(source->path);
    const LoadedFilePtr copy = duplicate_record(*source, key, basename_for_key(source->path, key));
    files_[key] = copy;
    const auto at = std::find(file_widgets_.begin(), file_widgets_.end(), source_card);
    FileWidget* card =
        create_file_widget(key, copy, true, false, std::nullopt, static_cast<int>(at - file_widgets_.begin()) + 1);
    {
        const QSignalBlocker blocker(card->hardware_combo);
        card->set_selected_hardware(source_card->selected_hardware());
    }
    TrackFinder& tracks = *links_->tracks;
    RenderControl& renders = *links_->renders;
    tracks.sync_hw_for_file(key);
    for (views::TrackPane* pane : source_card->processor_panes()) _add_track_from_state(card, _track_state(pane));
    card->color_idx_ = source_card->color_idx_;
    copy->loading = false;
    card->set_recording_actions_enabled(true);
    if (copy->sections && !copy->sections->empty()) {
        QStringList names;
        for (const LabelSection& section : *copy->sections) names.append(qstr(section.name));
        card->set_sections(names, copy->section_idx);
        _fit_tracks_to_section(card, key, *copy);
    }
    renders.copy_renders(file_path, key);
    for (views::TrackPane* pane : card->processor_panes()) tracks.refresh_proc(pane->proc_id);
    links_->live->refresh_echo_ref_pane(card);
    restretch_files();
    tracks.update_x_links();
    _show_status(placeholders::fill(QCoreApplication::translate("MainWindow", "Duplicated {basename}."),
                                    {{"basename", qstr(source->basename)}}));
}

SwapProblem LoadedFiles::_swap_recording_problem(FileWidget* fw, const LoadedFile& lf, const std::string& path,
                                                 int n_channels, int sample_rate,
                                                 const std::optional<std::vector<std::string>>& channel_names) {
    std::vector<SwapTrack> tracks;
    TrackFinder* part = links_ ? links_->tracks : nullptr;
    for (views::TrackPane* pane : fw->processor_panes())
        tracks.push_back(SwapTrack{pane->proc_id, utf8(pane->selected_source()),
                                   part ? part->pane_hw_id(pane, fw) : std::nullopt, pane->selected_sample_rate()});
    SwapCheckServices services;
    services.fits_kit = [part](const std::string& kit, int channels, int rate) {
        return !part || part->loaded_file_fits_kit(kit, channels, rate);
    };
    services.pipeline_rates = [part](const std::string& hw_id, int rate) {
        return part ? processors::available_pipeline_rates(part->gating().registry(), hw_id, rate)
                    : std::vector<int>{rate};
    };
    services.display_label = [part](const std::string& kit) {
        return part ? part->gating().registry().hardware_display_label(kit) : kit;
    };
    return swap_recording_problem(utf8(fw->selected_hardware()), tracks, lf, path, n_channels, sample_rate,
                                  channel_names, services);
}

void LoadedFiles::_on_swap_recording(const std::string& file_path) {
    const auto found = _finished_recording(file_path);
    if (!found) return;
    const auto [card, old_lf] = *found;
    const QString caption =
        placeholders::fill(QCoreApplication::translate("MainWindow", "Swap {basename} for another recording"),
                           {{"basename", qstr(old_lf->basename)}});
    const QString folder = qstr(std::filesystem::path(old_lf->path).parent_path().string());
    const QString filter = QCoreApplication::translate(
        "MainWindow", "Audio files (*.wav *.flac);;WAV files (*.wav);;FLAC files (*.flac);;All files (*)");
    const QString chosen = get_open_file_name ? get_open_file_name(window_widget(), caption, folder, filter)
                                              : QFileDialog::getOpenFileName(window_widget(), caption, folder, filter);
    if (chosen.isEmpty()) return;
    // Every refusal comes before the first change: the header, the buffer and the check.
    // Read at once: the check and the tracks' new labels need the new file's channel names.
    const std::optional<OpenedRecording> opened = _open_or_report(utf8(chosen), ChannelNamesRead::AtOpen);
    if (!opened) return;
    const auto [problem, relabel] = _swap_recording_problem(card, *old_lf, opened->path, opened->header.channels,
                                                            opened->header.sample_rate, opened->channel_names);
    if (problem) {
        const QString title = QCoreApplication::translate("MainWindow", "Can't swap in this recording");
        const QString text = qstr(*problem) + QStringLiteral("\n\n") +
                             QCoreApplication::translate("MainWindow", "The current recording is unchanged.");
        if (warning_box)
            warning_box(window_widget(), title, text);
        else
            QMessageBox::warning(window_widget(), title, text);
        return;
    }
    _swap_in(card, old_lf, *opened, relabel);
}

void LoadedFiles::_swap_in(FileWidget* card, const LoadedFilePtr& old_lf, const OpenedRecording& opened,
                           const std::map<int, std::string>& relabel) {
    const std::string old_key = old_lf->key;
    old_lf->cancel.store(true);
    if (links_) {
        links_->companions->close_doa_window(old_key);
        links_->companions->close_transcription_window(old_key);
    }
    _drop_render_state(old_key);
    _forget_track_state(card, false);
    files_.erase(old_key);
    // The key is taken only now: the very file the card held keeps its key.
    const LoadedFilePtr lf = loading_record_for(opened, new_file_key(opened.path));
    files_[lf->key] = lf;

    card->file_path = qstr(lf->key);
    card->set_basename(qstr(lf->basename));
    card->set_source_path(qstr(lf->path));
    card->set_sections({}, 0);
    card->set_recording_actions_enabled(false);
    rekey_undo_entries(undo_stack_, old_key, lf->key);
    if (links_) {
        TrackFinder& tracks = *links_->tracks;
        tracks.sync_hw_for_file(lf->key);
        for (views::TrackPane* pane : card->processor_panes()) {
            const auto label = relabel.find(pane->proc_id);
            if (label != relabel.end()) {
                _select_mode_silently(pane, label->second, std::nullopt);
                tracks.rebuild_source_list_for_proc(pane->proc_id);
            }
            tracks.refresh_proc(pane->proc_id);
            tracks.refresh_metrics(pane);
        }
        links_->live->refresh_echo_ref_pane(card);
        tracks.update_x_links();
    }
    _start_loader(lf);
    _show_status(placeholders::fill(QCoreApplication::translate("MainWindow", "Swapping in {basename}…"),
                                    {{"basename", qstr(lf->basename)}}));
}

}  // namespace kvr::gui
