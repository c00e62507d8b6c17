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

// One record per pane, in order: without a mode the label (or "(no algorithm selected)") and the note "no
// algorithm selected"; without finished output the settings line and a note (still rendering, or nothing
// rendered); else the output itself at its rate with the identity (render key, frames) when it has a key.
std::vector<transcription::TrackAudio> _transcription_track_records(const std::vector<TranscriptionPaneFacts>& panes);

// The identity of a render: [a number this process gives each distinct render-cache key, frames]. Equal keys get
// equal numbers for the life of the process, so equal identities mean the same audio.
nlohmann::json _transcription_identity(const ProcCacheKey& key, std::size_t frames);

// The snapshot of the card `path` (empty when the card is gone).
std::vector<transcription::TrackAudio> _transcription_tracks(const PartLinks& links, const std::string& path);

// The talker's sentences of the card's recording in its selected section (the whole file without sections); none
// for a card that is gone, a live slot, a record without a path or a recording without a transcript. Throws what
// the sidecar reader throws (a sidecar that is not UTF-8).
std::optional<std::string> _transcription_carried_reference(const PartLinks& links, const std::string& path);

// The three stores: one settings key each for the whole application.
void _store_transcription_reference(QSettings* settings, const std::string& text);
void _store_transcription_model(QSettings* settings, const std::string& name);
void _store_transcription_language(QSettings* settings, const std::string& code);

// The card's tracks provider: `_transcription_tracks` bound to the card key (empty once the main window is gone).
views::TracksProvider _transcription_tracks_provider(const PartLinks& links, const std::string& path);

// What a new window of the card starts from: the stored reference, model and language (empty when unset), the
// stores as callbacks, and the two providers bound to the card key (a provider called after the main window is
// gone answers as for a card that is gone). Never a metric: every window starts on "wer".
views::TranscriptionWindowArgs _transcription_window_args(const PartLinks& links, const std::string& path);

}  // namespace kvr::gui
