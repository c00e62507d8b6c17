#pragma once
// The helpers of track_metrics.h that only its folder uses, reachable from tests.
#include "views/panes/track_metrics.h"

namespace kvr::views {

// One tooltip value: "N/A" (translated) when either is missing, else the latency and "({n} samples)".
QString _lat(std::optional<double> ms, std::optional<std::int64_t> samples);

}  // namespace kvr::views
