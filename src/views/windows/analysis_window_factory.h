#pragma once
// The real analysis windows of a track pane: the factory that makes BenchmarksWindow and PolarPatternWindow for
// the panes, and the offer that carries a track's polar request to them. GUI thread only.
#include <memory>
#include <optional>

#include "polar/polar_records.h"
#include "views/panes/track_window_factory.h"

namespace kvr::views {

// The one factory every pane shares; it holds no state.
std::shared_ptr<const TrackWindowFactory> analysis_window_factory();

// The pane's view of a request (none: no request); one that runs nothing says why in the kind's words.
std::optional<PolarOffer> polar_offer(const std::optional<polar_pattern::PolarRequest>& request);

}  // namespace kvr::views
