#pragma once
// The main window's side of a card's Transcription window, short of the window registry: the snapshot of the
// card's tracks (one record per track pane in display order, never dropping one; the rendered buffers are shared,
// never copied), the reference its recording carries (its transcript sidecar, in the selected section), the
// stores of the last reference, model and language, and the arguments a new window of the card is built with.
// GUI thread only.
#include <QSettings>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mainwindow/base/render_cache_key.h"
#include "mainwindow/rules/track_export.h"
#include "transcription/definitions.h"
#include "views/transcription_window/transcription_window.h"

namespace kvr::gui {

struct PartLinks;

// What one track pane shows, as the snapshot reads it.
struct TranscriptionPaneFacts {
    std::string label;      // the visible text of the pane's Mode picker
    bool has_mode = false;  // a real mode, not only the placeholder row
    std::string settings;   // the pane's settings line (read only with a mode)
    PaneAudio audio;        // the pane's finished output (read only with a mode)
};

}  // namespace kvr::gui
