#pragma once
// The role decisions behind capsule_roles.h, on per-capsule values alone, reachable from tests. Pure
// functions; any thread may call them.
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// The reference among capsules with the given (consensus-weighted) scores and omni scores `osc` (empty when the
// omni preference is off): the best score among the capsules within 3.0 dB of the most omni one (vetted at 0.45
// times the median consensus when that leaves any) when the omni scores spread by more than 6.0 dB, else the
// best score overall; the first index on ties.
int reference_among(std::span<const double> score, std::span<const double> osc,
                    const std::optional<std::vector<double>>& consensus);

// The omni and gradient capsules lobe_frames compares: the first maximum and the first minimum of the omni
// score, provided they differ and the minimum is -6.0 dB or lower.
std::optional<std::pair<Index, Index>> lobe_capsules(std::span<const double> osc);

// The omni and gradient capsules fixed_steering uses: the only capsule scoring above -3.0 dB and the
// lowest-indexed one scoring -3.0 dB or lower.
std::optional<std::pair<Index, Index>> steering_capsules(std::span<const double> osc);

}  // namespace kvr::calibrator
