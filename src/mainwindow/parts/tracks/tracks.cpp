#include "mainwindow/parts/tracks/tracks.h"

#include "polar/polar_index.h"

namespace kvr::gui {

Tracks::Tracks(MainWindowContext& context) : _polar_index(polar_pattern::load_index()), context_(context) {
    _proc_cache.set_release([this](RenderBuffer buf) { _buffer_release.release(std::move(buf)); });
}

Tracks::~Tracks() = default;

bool Tracks::_loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) {
    return _gating()._loaded_file_fits_kit(label, n_channels, sample_rate);
}

}  // namespace kvr::gui
