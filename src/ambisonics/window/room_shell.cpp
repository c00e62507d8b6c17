// The room's envelope and lights: constant tables of the room's drawings, kept as data (one line per piece).
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DRender/QPointLight>

#include <cmath>

#include "ambisonics/window/room_models_internal.h"

namespace kvr::ambisonics_window {

void _shell(SceneBuilder& b) {
    const double t = 0.015, hgt = 0.09;
    const double span = CHAMFER * std::sqrt(2.0);
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), -45.0f);
    const double inset = t / 2 / std::sqrt(2.0);
    auto v = [](double x, double y, double z) {
        return QVector3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    };
    auto* floor = b.material(4870236, {8.0, 0.0, 0.3});
    b.plane(floor, v(ROOM_W / 2, 0.0, ROOM_L / 2), ROOM_W, ROOM_L, QQuaternion());
    auto* ceil = b.material(15263974, {8.0, 0.0, 0.4});
    b.plane(ceil, v(ROOM_W / 2, ROOM_H, ROOM_L / 2), ROOM_W, ROOM_L, _rx(180));
    auto* paint = b.material(14868182, {8.0, 0.02, 0.32});
    b.plane(paint, v(ROOM_W / 2, ROOM_H / 2, 0.0), ROOM_W, ROOM_H, _rx(90));
    b.plane(paint, v(ROOM_W / 2, ROOM_H / 2, ROOM_L), ROOM_W, ROOM_H, _rx(-90));
    b.plane(paint, v(0.0, ROOM_H / 2, ROOM_L / 2), ROOM_H, ROOM_L, _rz(-90));
    b.plane(paint, v(ROOM_W, ROOM_H / 2, ROOM_L / 2), ROOM_H, ROOM_L, _rz(90));
    auto* skirting = b.material(5920336, {20.0, 0.1, 0.22});
    b.box(b.root, skirting, v(ROOM_W / 2, hgt / 2, t / 2), v(ROOM_W, hgt, t));
    b.box(b.root, skirting, v(ROOM_W / 2, hgt / 2, ROOM_L - t / 2), v(ROOM_W, hgt, t));
    b.box(b.root, skirting, v(t / 2, hgt / 2, ROOM_L / 2), v(t, hgt, ROOM_L));
    b.box(b.root, skirting, v(ROOM_W - t / 2, hgt / 2, ROOM_L / 2), v(t, hgt, ROOM_L));
    b.plane(paint, v(ROOM_W - CHAMFER / 2, ROOM_H / 2, CHAMFER / 2), span, ROOM_H, turn * _rx(90));
    b.box(b.root, skirting, v(ROOM_W - CHAMFER / 2 - inset, hgt / 2, CHAMFER / 2 + inset), v(span, hgt, t), turn);
}

void _fixtures(SceneBuilder& b) {
    auto* lamp = b.glow(16776178);
    auto* trim = b.material(14211288, {40.0, 0.3, 0.22});
    for (double x : {ROOM_W * 0.25, ROOM_W * 0.75}) {
        for (double z : {ROOM_L * 0.25, ROOM_L * 0.75}) {
            const float fx = static_cast<float>(x), fz = static_cast<float>(z);
            b.box(b.root, trim, QVector3D(fx, static_cast<float>(ROOM_H - 0.006), fz), QVector3D(0.64f, 0.012f, 1.24f));
            b.box(b.root, lamp, QVector3D(fx, static_cast<float>(ROOM_H - 0.013), fz), QVector3D(0.58f, 0.004f, 1.18f));
            auto* e = new Qt3DCore::QEntity(b.root);
            auto* light = new Qt3DRender::QPointLight(e);
            light->setColor(QColor(255, 246, 232));
            light->setIntensity(0.2f);
            light->setConstantAttenuation(1.0f);
            light->setLinearAttenuation(0.05f);
            light->setQuadraticAttenuation(0.03f);
            auto* t = new Qt3DCore::QTransform(e);
            t->setTranslation(QVector3D(fx, static_cast<float>(ROOM_H - 0.35), fz));
            e->addComponent(light);
            e->addComponent(t);
            b.keep.push_back(e);
            b.keep.push_back(light);
            b.keep.push_back(t);
        }
    }
}

}  // namespace kvr::ambisonics_window
