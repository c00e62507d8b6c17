#pragma once
// The helpers of track_sources.h that only its folder uses, reachable from tests.
#include "mainwindow/rules/track_sources.h"

namespace kvr::gui {

// The mode key of a row: with a non-empty variant, what follows the first " · " of the label; else the label.
std::string _algo_key_of(const std::string& lbl, const std::optional<std::string>& variant);

}  // namespace kvr::gui
