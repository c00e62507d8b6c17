#pragma once
// Applies the gating plan of one card and the rebuilt lists of one track to their widgets: the card's kit
// picker (entries, greyed flags, force lock, recording lock) and a track's rate list and Mode list. Every
// change is silent (the widgets' refills emit nothing). GUI thread only.
#include "mainwindow/rules/kit_gating.h"
#include "mainwindow/rules/track_sources.h"

namespace kvr::views {
class TrackPane;
}

namespace kvr::gui {

class FileWidget;

// The picker's entries and flags, then its force lock, then (when the plan says) its recording lock.
void apply_hw_sync_plan(FileWidget& card, const HwSyncPlan& plan);
// The track's rate list (its preferred rate selected), then its Mode list keeping the selection.
void apply_source_list(views::TrackPane& pane, const SourceListResult& result);
// The Mode list emptied (a card without a record).
void clear_source_list(views::TrackPane& pane);

}  // namespace kvr::gui
