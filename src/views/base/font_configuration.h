#pragma once
// The system's font configuration, read ahead: where Qt's font database is fontconfig's, fontconfig's
// configuration files and font caches are read on a worker started before the application object exists, so
// the window's first measured text does not wait for them (the database finds them read; both reading it at
// once is safe, fontconfig keeps one). Elsewhere nothing is started.
#include <thread>

namespace kvr::views {

// The worker (not joinable where there is nothing to read); its owner joins it (its destructor does).
std::jthread read_font_configuration_ahead();

}  // namespace kvr::views
