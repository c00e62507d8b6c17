#pragma once
// The helpers of track_settings.h that only its folder uses, reachable from tests.
#include "mainwindow/rules/track_settings.h"

namespace kvr::gui {

// The dialog's start value of the "Azimuth" slider: the stored value (0 when absent or not a number) rounded to
// the nearest integer, halves to the even neighbour (44.5 -> 44, 45.5 -> 46).
int _azimuth_start(const plugin_params::ParamConfig& config);

}  // namespace kvr::gui
