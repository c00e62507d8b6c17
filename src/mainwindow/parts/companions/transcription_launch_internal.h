#pragma once
// The helpers of transcription_launch.h that only its folder uses, reachable from tests.
#include "mainwindow/parts/companions/transcription_launch.h"

namespace kvr::gui {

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
