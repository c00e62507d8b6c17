#pragma once
// The helpers of apply_doa_action.h that only its folder uses, reachable from tests.
#include "mainwindow/parts/companions/apply_doa_action.h"

namespace kvr::gui {

// The take kit: the first of the take's recorded group and its kit label that names a kit with a DoA camera;
// none when a group was recorded but no candidate qualifies; "Ostrel" for a take without a recorded group.
std::optional<std::string> _take_doa_kit(const std::optional<doa_take::DoaTake>& take,
                                         const std::function<bool(const std::string&)>& kit_has_doa_camera);

}  // namespace kvr::gui
