#pragma once
// The scene builder of the Ambisonics window's room: shared meshes (unit cuboid, sphere, cylinder, the star),
// materials cached per (colour, shine, specular, ambient), and parts, groups, boxes, rods and planes, each an entity
// with its own transform. Lengths are metres, angles degrees, colours 0xRRGGBB.
// Ownership: Qt parents own every node (the root, or the entity a node hangs from); `keep` lists every node the
// builder makes, in creation order, as non-owning pointers valid while the root lives.
// GUI thread only; nothing is locked and nothing is caught.
#include <QQuaternion>
#include <QVector3D>

#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "ambisonics/window/scene_builder.h"

namespace Qt3DCore {
class QComponent;
class QEntity;
class QNode;
}  // namespace Qt3DCore
namespace Qt3DRender {
class QGeometryRenderer;
class QMaterial;
}  // namespace Qt3DRender
namespace Qt3DExtras {
class QCuboidMesh;
class QCylinderMesh;
class QDiffuseSpecularMaterial;
class QSphereMesh;
}  // namespace Qt3DExtras

namespace kvr::ambisonics_window {

// Options of a material, by name.
struct Finish {
    double shine = 8.0;
    double spec = 0.05;
    double ambient = 0.22;
};

class SceneBuilder {
public:
    explicit SceneBuilder(Qt3DCore::QEntity* root);
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    Qt3DExtras::QDiffuseSpecularMaterial* material(unsigned color, Finish finish = {});
    // The self-lit finish: ambient 1.0, specular 0.0.
    Qt3DExtras::QDiffuseSpecularMaterial* glow(unsigned color);
    Qt3DCore::QEntity* part(Qt3DCore::QEntity* parent, Qt3DCore::QComponent* mesh, Qt3DRender::QMaterial* mat,
                            const QVector3D& pos, const QVector3D& scale = {1.0f, 1.0f, 1.0f},
                            const std::optional<QQuaternion>& rot = std::nullopt);
    Qt3DCore::QEntity* group(const QVector3D& pos, double yaw_deg = 0.0);
    Qt3DCore::QEntity* box(Qt3DCore::QEntity* parent, Qt3DRender::QMaterial* mat, const QVector3D& center,
                           const QVector3D& size, const std::optional<QQuaternion>& rot = std::nullopt);
    Qt3DCore::QEntity* rod(Qt3DCore::QEntity* parent, Qt3DRender::QMaterial* mat, const QVector3D& a,
                           const QVector3D& b, double radius);
    Qt3DCore::QEntity* plane(Qt3DRender::QMaterial* mat, const QVector3D& center, double width, double height,
                             const QQuaternion& rot);

    Qt3DCore::QEntity* root;
    std::vector<Qt3DCore::QNode*> keep;
    Qt3DExtras::QCuboidMesh* cube;
    Qt3DExtras::QSphereMesh* sphere;
    Qt3DExtras::QCylinderMesh* cyl;
    Qt3DRender::QGeometryRenderer* star;

private:
    std::map<std::tuple<unsigned, double, double, double>, Qt3DExtras::QDiffuseSpecularMaterial*> mats_;
};

QQuaternion _rx(double deg);
QQuaternion _rz(double deg);

// The star's vertex bytes: 60 vertices of "<6f" (position, normal), 1440 bytes.
QByteArray _star_bytes();
// The flat five-pointed star of outer radius 1 in the x-y plane, both faces; its nodes go onto `keep`.
Qt3DRender::QGeometryRenderer* _star_mesh(Qt3DCore::QNode* parent, std::vector<Qt3DCore::QNode*>& keep);

// A hidden star of `source`'s colour, radius `radius`, centred at `pos` in `parent`'s frame, facing its +z.
// Throws std::out_of_range for a name outside SOURCE_STYLE.
SourceDot _dot(SceneBuilder& b, Qt3DCore::QEntity* parent, std::string_view source, const QVector3D& pos,
               double radius);

}  // namespace kvr::ambisonics_window
