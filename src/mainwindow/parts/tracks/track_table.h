#pragma once
// The tracks part's shared track table: what each track has that several pieces of the part read and write (its
// Mode rows, its plugin parameters). A plain record owned by the part's façade (Tracks) and handed by reference
// to its pieces. GUI thread only.
#include <map>
#include <memory>

#include "mainwindow/rules/plugin_pane_config.h"
#include "mainwindow/rules/track_sources.h"

namespace kvr::gui {

struct TrackTable {
    // Track id -> the track's Mode rows with their factories, as the last Source-list rebuild left them.
    std::map<int, ProcOptionList> proc_options;
    // (track id, kit, mode) -> the track's plugin parameters; shared with the wrapped factories of its rows.
    std::shared_ptr<PluginPaneConfigs> plugin_pane_cfg = std::make_shared<PluginPaneConfigs>();
};

}  // namespace kvr::gui
