#include "mainwindow/parts/tracks/tracks.h"

#include "polar/polar_index.h"

namespace kvr::gui {

Tracks::Tracks(MainWindowContext& context)
    : _polar_index(polar_pattern::load_index()), context_(context), gating_(context, table_) {
    _proc_cache.set_release([this](RenderBuffer buf) { _buffer_release.release(std::move(buf)); });
}

Tracks::~Tracks() = default;

bool Tracks::_loaded_file_fits_kit(const std::string& label, int n_channels, int sample_rate) {
    return _gating()._loaded_file_fits_kit(label, n_channels, sample_rate);
}

void Tracks::count_render_memory(MemoryCounts& counts) const {
    for (const auto& [key, buffer] : _partial_buf)
        if (buffer) counts.partial_bytes += buffer->data.size() * sizeof(float);
    counts.cache_entries = static_cast<std::int64_t>(_proc_cache.size());
    counts.cache_bytes = _proc_cache.bytes();
}

}  // namespace kvr::gui
