// The least of the tracks part that lets recordings open, load and show until the default-track and rendering
// issues replace it: one raw Channel 0 track per new card, a track shows its channel over the active section,
// a kit change does nothing.
#include <QComboBox>
#include <QSignalBlocker>
#include <QString>

#include "mainwindow/file_widget.h"
#include "mainwindow/main_window.h"
#include "mainwindow/tracks.h"
#include "views/processor_pane.h"

namespace kvr::gui {

namespace {

FileWidget* card_of(const QWidget* pane) {
    for (QWidget* w = pane ? pane->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* card = qobject_cast<FileWidget*>(w)) return card;
    return nullptr;
}

struct TrackContext {
    views::ProcessorPane* pane = nullptr;
    FileWidget* card = nullptr;
    LoadedFilePtr record;
    std::optional<int> channel;  // the raw channel the track shows
};

TrackContext track_context(Tracks& tracks, MainWindow* window, const std::string& proc_id) {
    TrackContext out;
    const auto it = tracks._proc_result.find(proc_id);
    if (it == tracks._proc_result.end() || !it->second) return out;
    out.pane = qobject_cast<views::ProcessorPane*>(it->second.data());
    out.card = card_of(out.pane);
    if (!out.card || !window) return out;
    const auto& files = window->loaded_files()._files;
    const auto rec = files.find(out.card->file_path.toStdString());
    if (rec == files.end() || !rec->second) return out;
    out.record = rec->second;
    const QString kit = out.card->selected_hardware();
    if (kit.isEmpty() || kit == QStringLiteral("External"))
        out.channel = out.record->channel_index_for_label(out.pane->selected_source().toStdString());
    return out;
}

}  // namespace

std::vector<std::string> Tracks::processor_pane_ids(QWidget* card) {
    std::vector<std::string> ids;
    if (auto* file_card = qobject_cast<FileWidget*>(card))
        for (views::ProcessorPane* pane : file_card->processor_panes()) ids.push_back(std::to_string(pane->proc_id));
    return ids;
}

views::ProcessorPane* Tracks::_add_processor_pane(FileWidget* card, const std::optional<QString>& color) {
    views::ProcessorPane* pane = card->add_proc_pane(color);
    const std::string proc_id = std::to_string(pane->proc_id);
    _proc_result[proc_id] = pane;
    QObject::connect(pane, &views::ProcessorPane::source_changed, pane,
                     [this, pane](int id, const QString&) {
                         _refresh_proc(std::to_string(id));
                         _refresh_metrics(pane);
                     });
    _connect_track_settings(pane);
    if (window_) window_->loaded_files()._restretch_files();
    _rebuild_source_list_for_proc(proc_id);
    _refresh_proc(proc_id);
    _refresh_metrics(pane);
    return pane;
}

void Tracks::_on_add_processor_clicked(const std::string& file_path) {
    if (!window_) return;
    if (FileWidget* card = window_->loaded_files()._file_widget_for(file_path)) _add_processor_pane(card);
}

bool Tracks::_is_raw_source(const std::string& proc_id) {
    return track_context(*this, window_, proc_id).channel.has_value();
}

std::optional<views::PlotAudio> Tracks::_raw_buffer_for(const std::string& proc_id) {
    const TrackContext track = track_context(*this, window_, proc_id);
    if (!track.channel || !track.record->audio) return std::nullopt;
    return views::PlotAudio::column(track.record->audio->view(), static_cast<std::size_t>(*track.channel),
                                    track.record->audio);
}

void Tracks::_set_proc_audio(const std::string&, views::ProcessorPane* pane, const views::PlotAudio& buffer,
                             int sample_rate, std::optional<std::int64_t> valid_end) {
    if (pane) pane->set_audio(buffer, sample_rate, valid_end);
}

void Tracks::_refresh_proc(const std::string& proc_id) {
    const TrackContext track = track_context(*this, window_, proc_id);
    if (!track.channel || !track.record->audio) return;
    const auto [start, end] = track.record->section_slice();
    const std::int64_t valid = std::clamp<std::int64_t>(track.record->valid_frames() - start, 0, end - start);
    // Nothing loaded yet: the plot would summarise the whole unwritten buffer (it draws everything for an
    // end of 0), touching every page the loader is about to write.
    if (valid == 0 && track.record->loading) return;
    _set_proc_audio(proc_id, track.pane,
                    views::PlotAudio::column(track.record->section_audio(), static_cast<std::size_t>(*track.channel),
                                             track.record->audio),
                    track.record->sample_rate, valid);
}

void Tracks::_on_file_hw_changed(const std::string&) {}

std::vector<nlohmann::ordered_json> Tracks::_default_panes_for_family(const std::string&) { return {}; }

void Tracks::_apply_recorder_config_for_family(FileWidget*, const std::string&) {}

bool Tracks::_loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) {
    return _gating()._loaded_file_fits_kit(label, n_channels, sample_rate);
}

void Tracks::_update_x_links() {}

void Tracks::_apply_saved_sample_rate(views::ProcessorPane* pane, std::optional<int> sample_rate) {
    if (!pane || !sample_rate) return;
    const int row = pane->sr_combo->findData(*sample_rate);
    if (row < 0) return;
    const QSignalBlocker blocker(pane->sr_combo);
    pane->sr_combo->setCurrentIndex(row);
}

}  // namespace kvr::gui
