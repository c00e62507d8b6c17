#include "mainwindow/tracks.h"

#include "polar/polar_index.h"

namespace kvr::gui {

Tracks::Tracks(MainWindowContext& context) : _polar_index(polar_pattern::load_index()), context_(context) {}

Tracks::~Tracks() = default;

void Tracks::_on_chunk_done(const RenderCacheKey&, std::int64_t, int, int, dsp::AudioBlock, bool) {}
void Tracks::_on_input_error(const RenderCacheKey&, const std::string&) {}
void Tracks::_on_processing_error(const RenderCacheKey&, const std::string&) {}
void Tracks::_on_spectrogram_toggled(bool) {}

}  // namespace kvr::gui
