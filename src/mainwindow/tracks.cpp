#include "mainwindow/tracks.h"

#include "polar/polar_index.h"

namespace kvr::gui {

Tracks::Tracks(MainWindowContext& context) : _polar_index(polar_pattern::load_index()), context_(context) {}

Tracks::~Tracks() = default;

void Tracks::_on_chipset_changed(int) {}

bool Tracks::_loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) {
    return _gating()._loaded_file_fits_kit(label, n_channels, sample_rate);
}

void Tracks::_refresh_metrics(views::ProcessorPane*) {}

}  // namespace kvr::gui
