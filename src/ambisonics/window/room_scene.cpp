#include "ambisonics/window/room_scene.h"

#include <Qt3DCore/QEntity>

#include "ambisonics/window/room_models_internal.h"

namespace kvr::ambisonics_window {

RoomScene build_room(Qt3DCore::QEntity* root) {
    SceneBuilder b(root);
    _shell(b);
    _fixtures(b);
    _head_simulator(b, TALKER_POS);
    RoomScene scene;
    const QVector3D mouth(static_cast<float>(TALKER_POS.x), static_cast<float>(EAR_HEIGHT - MOUTH_DROP),
                          static_cast<float>(TALKER_POS.z + MOUTH_FRONT + 0.005));
    scene.dots.emplace_back("hats", _dot(b, b.root, "hats", mouth, 0.01));
    for (const auto& [name, xz] : speaker_positions()) scene.dots.emplace_back(name, _speaker(b, xz, name));
    scene.dots.emplace_back("artificial_mouth", _artificial_mouth(b));
    scene.nodes = std::move(b.keep);
    return scene;
}

}  // namespace kvr::ambisonics_window
