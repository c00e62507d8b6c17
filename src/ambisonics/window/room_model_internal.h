#pragma once
// Private names of the room model, reachable from its tests and the scene.
#include <QVector3D>

#include <array>

#include "ambisonics/window/room_model.h"

namespace kvr::ambisonics_window {

// z of the talker's mouth centre and of the artificial mouth's lip plane.
inline constexpr double MOUTH_Z = CROSSING.z + MOUTH_FRONT;
inline constexpr double MS_Z = CROSSING.z + ARTIFICIAL_MOUTH_DISTANCE;

// A scene vector in the sound field's frame: (front, left, up) = (-z, -x, y), not normalised.
std::array<double, 3> _to_field(const QVector3D& v);

}  // namespace kvr::ambisonics_window
