#pragma once
// The system's font configuration, read ahead: where Qt's font database is fontconfig's, fontconfig's
// configuration files and font caches are read on a worker started before the application object exists, so
// the window's first measured text does not wait for them (the database finds them read; both reading it at
// once is safe, fontconfig keeps one). Elsewhere nothing is started.
// Then Qt's font database, loaded ahead: once the application object exists, a worker fills it (the system's
// font families) and finds the application font in its plain and bold weights (the fallback families Qt keeps
// for each), which the window's first measured texts would otherwise do on the GUI thread. The database is
// Qt's, shared by all threads under its own lock; each thread keeps its own font engines.
#include <QFont>

#include <thread>

namespace kvr::views {

// The worker (not joinable where there is nothing to read); its owner joins it (its destructor does).
std::jthread read_font_configuration_ahead();

// The worker loading the font database for `application_font`; its owner joins it before the application
// object goes (its destructor does).
std::jthread load_font_database_ahead(const QFont& application_font);

}  // namespace kvr::views
