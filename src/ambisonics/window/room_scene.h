#pragma once
// The measurement room assembled for the Ambisonics window's view: the shell and ceiling lights, the talker,
// the four loudspeakers on their stands and the artificial mouth, built on one scene builder so that they share
// its meshes and materials. GUI thread only.
#include <string>
#include <utility>
#include <vector>

#include "ambisonics/window/scene_builder.h"

namespace Qt3DCore {
class QEntity;
class QNode;
}  // namespace Qt3DCore

namespace kvr::ambisonics_window {

// Every node made (creation order; non-owning, owned by their Qt parents under `root`) and the six source dots
// by source name, all hidden: "hats", "front_left", "front_right", "rear_left", "rear_right", "artificial_mouth".
struct RoomScene {
    std::vector<Qt3DCore::QNode*> nodes;
    std::vector<std::pair<std::string, SourceDot>> dots;
};

RoomScene build_room(Qt3DCore::QEntity* root);

}  // namespace kvr::ambisonics_window
