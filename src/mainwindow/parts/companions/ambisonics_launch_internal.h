#pragma once
// The helpers of ambisonics_launch.h that only its folder uses, reachable from tests.
#include "mainwindow/parts/companions/ambisonics_launch.h"

namespace kvr::gui {

// Whether the card shows its Ambisonics button: its key is in the file registry, a packaged build runs on the
// development channel, and its selected kit is the Pellavine.
bool _ambisonics_button_rule(const PartLinks& links, FileWidget* card);

// The first bound interface of the Pellavine kit's entry; none when the kit is not loaded.
std::shared_ptr<plugin::Plugin> _pellavine_iface(const PartLinks& links);

// The recording as the window plays it; none without frames, for a live slot still capturing or not captured from
// the Torvu, or when the interface's map lacks a capsule column of the buffer. Throws what the sidecar reader
// throws (a sidecar that is not UTF-8).
std::optional<ambisonics::AmbisonicsTrack> _ambisonics_track(const LoadedFile& lf, const plugin::Plugin& iface,
                                                             bool is_recorder);

// The Torvu rows of the Input picker at the renderer's rate that hold every capsule column, in row order, and the
// position of the picker's current row among them (0 when it is not among them). The current row carries the main
// window's selected capture device.
std::pair<std::vector<ambisonics::InputChoice>, int> _ambisonics_inputs(const PartLinks& links,
                                                                        const plugin::Plugin& iface);

// One choice per row of the Output picker, and its current row (0 when it has none).
std::pair<std::vector<ambisonics::OutputChoice>, int> _ambisonics_outputs(const PartLinks& links);

// Why a click must be refused before anything is built: a take records, the player plays or a live monitor plays
// ("Stop playback first ..."); none otherwise.
std::optional<QString> _ambisonics_busy_refusal(const PartLinks& links);

// Switches the Space shortcut on again; nothing once it is gone.
void _restore_space_shortcut(const QPointer<QShortcut>& shortcut);

}  // namespace kvr::gui
