#pragma once
// The helpers of display_scale.h that only its folder uses, reachable from tests.
#include "mainwindow/render/display_scale.h"

namespace kvr::gui {

// The same rule over a largest absolute sample found otherwise (0 for a buffer without numbers).
double _peak_factor_for(double largest_magnitude);

}  // namespace kvr::gui
