#include "mainwindow/tracks.h"

#include "polar/polar_index.h"

namespace kvr::gui {

Tracks::Tracks(MainWindowContext& context) : _polar_index(polar_pattern::load_index()), context_(context) {}

Tracks::~Tracks() = default;

void Tracks::_on_chipset_changed(int) {}

}  // namespace kvr::gui
