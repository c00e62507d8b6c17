#pragma once
// estimate_front: where a recording's main talker is (azimuth in radians, 0 front, positive left), from the
// field statistics of a view renderer over evenly spread one-second excerpts; no value when no one direction
// dominates. Thread rules: no state of its own; a renderer handed in is used (and reset) by this call alone.
#include <optional>

#include "ambisonics/ambisonics.h"
#include "ambisonics/view_renderer.h"

namespace kvr::ambisonics {

// `capsules` holds the whole recording (3 or 4 columns) at the renderer's rate. Without a renderer a private
// beam renderer with the shipped tables is made (its errors propagate). A given renderer keeps its mode and
// use_z and is left as the last excerpt leaves it.
std::optional<double> estimate_front(const CapsuleArray<float>& capsules, ViewRenderer* renderer = nullptr,
                                     int n_chunks = 40, double chunk_s = 1.0);

}  // namespace kvr::ambisonics
