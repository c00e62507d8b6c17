#include "mainwindow/parts/tracks/tracks.h"

#include "mainwindow/widgets/file_widget.h"
#include "polar/polar_index.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

Tracks::Tracks(MainWindowContext& context)
    : _polar_index(polar_pattern::load_index()),
      context_(context),
      gating_(context, table_),
      display_(context, gating_, _proc_cache, _buffer_release),
      renders_(context, gating_, display_, _proc_cache, _buffer_release) {
    _proc_cache.set_release([this](RenderBuffer buf) { _buffer_release.release(std::move(buf)); });
}

Tracks::~Tracks() = default;

bool Tracks::_loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) {
    return _gating()._loaded_file_fits_kit(label, n_channels, sample_rate);
}

std::optional<views::PlotAudio> Tracks::_raw_buffer_for(int proc_id) { return renders_._raw_buffer_for(proc_id); }

std::vector<int> Tracks::processor_pane_ids(QWidget* card) {
    std::vector<int> ids;
    if (auto* file_card = qobject_cast<FileWidget*>(card))
        for (views::TrackPane* pane : file_card->processor_panes()) ids.push_back(pane->proc_id);
    return ids;
}

}  // namespace kvr::gui
