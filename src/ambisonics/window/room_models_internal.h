#pragma once
// The models of the measurement room, each built through the scene builder. GUI thread only; nothing is caught.
#include <Qt3DCore/QEntity>
#include <Qt3DExtras/QCuboidMesh>
#include <Qt3DExtras/QCylinderMesh>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DExtras/QSphereMesh>
#include <Qt3DRender/QGeometryRenderer>

#include <string_view>

#include "ambisonics/window/room_model.h"
#include "ambisonics/window/scene_builder_internal.h"

namespace kvr::ambisonics_window {

// Floor, ceiling, five walls (one across the cut-off corner) and their skirting boards.
void _shell(SceneBuilder& b);
// Four ceiling lights: a trim, a self-lit panel and a point light 0.35 under the ceiling each.
void _fixtures(SceneBuilder& b);
// A loudspeaker on its stand at floor position `xz`, turned in plan to the listener; returns its tweeter's dot.
SourceDot _speaker(SceneBuilder& b, FloorPos xz, std::string_view source);
// The stand under a loudspeaker's group `g` (origin the box's centre, SPEAKER_HEIGHT above the floor).
void _speaker_stand(SceneBuilder& b, Qt3DCore::QEntity* g);
// The head and torso simulator standing at floor position `xz`, facing +z.
void _head_simulator(SceneBuilder& b, FloorPos xz);
// The mouth simulator on its stand, facing the listener; returns its star.
SourceDot _artificial_mouth(SceneBuilder& b);

}  // namespace kvr::ambisonics_window
