#include "mainwindow/parts/tracks/tracks.h"

#include "mainwindow/render/render_job.h"
#include "mainwindow/widgets/file_widget.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

Tracks::Tracks(MainWindowContext& context)
    : context_(context),
      gating_(context, table_),
      display_(context, gating_, proc_cache_, buffer_release_),
      renders_(context, gating_, display_, proc_cache_, buffer_release_),
      lifecycle_(context, table_, gating_, display_, renders_, steps_),
      settings_(context, table_, gating_, proc_cache_, display_, renders_, steps_) {
    proc_cache_.set_release([this](RenderBuffer buf) { buffer_release_.release(std::move(buf)); });
    // Each step calls the façade's (virtual) function, so that a spy deriving from Tracks sees the pieces' calls.
    steps_.refresh_proc = [this](int proc_id) { refresh_proc(proc_id); };
    steps_.refresh_metrics = [this](views::TrackPane* pane) { refresh_metrics(pane); };
    steps_.add_processor_pane = [this](FileWidget* card, const std::optional<QString>& color) {
        return add_processor_pane(card, color);
    };
    steps_.connect_track_settings = [this](views::TrackPane* pane) { settings_.connect_track_settings(pane); };
}

Tracks::~Tracks() = default;

bool Tracks::loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) {
    return gating().loaded_file_fits_kit(label, n_channels, sample_rate);
}

TrackConfigs Tracks::track_configs(int proc_id) const {
    TrackConfigs configs;
    for (const auto& [key, cfg] : *table_.plugin_pane_cfg->snapshot())
        if (std::get<0>(key) == proc_id && cfg) configs[{std::get<1>(key), std::get<2>(key)}] = cfg;
    return configs;
}

void Tracks::restore_track_configs(int proc_id, const TrackConfigs& configs) {
    for (const auto& [kit_mode, cfg] : configs)
        if (cfg) table_.plugin_pane_cfg->replace({proc_id, kit_mode.first, kit_mode.second}, *cfg);
}

void Tracks::set_monitored(std::optional<int> proc_id) {
    if (const std::shared_ptr<MonitorFeed>& feed = renders_.monitor_feed()) feed->set_monitored(proc_id);
}

std::optional<views::PlotAudio> Tracks::raw_buffer_for(int proc_id) { return renders_.raw_buffer_for(proc_id); }

std::vector<int> Tracks::processor_pane_ids(QWidget* card) {
    std::vector<int> ids;
    if (auto* file_card = qobject_cast<FileWidget*>(card))
        for (views::TrackPane* pane : file_card->processor_panes()) ids.push_back(pane->proc_id);
    return ids;
}

}  // namespace kvr::gui
