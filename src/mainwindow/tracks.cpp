#include "mainwindow/tracks.h"

namespace kvr::gui {

Tracks::~Tracks() = default;

void Tracks::_on_chunk_done(const RenderCacheKey&, std::int64_t, int, int, std::vector<float>, bool) {}
void Tracks::_on_input_error(const RenderCacheKey&, const std::string&) {}
void Tracks::_on_processing_error(const RenderCacheKey&, const std::string&) {}

}  // namespace kvr::gui
