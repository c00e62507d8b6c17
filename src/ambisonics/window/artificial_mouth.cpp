// The B&K 4227A mouth simulator on its stand: constant tables of the maker's sizes, kept as data.
#include <Qt3DCore/QEntity>

#include <cmath>

#include "ambisonics/window/room_models_internal.h"

namespace kvr::ambisonics_window {

namespace {
QVector3D v(double x, double y, double z) {
    return QVector3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
}  // namespace

SourceDot _artificial_mouth(SceneBuilder& b) {
    const auto [x, y, z] = artificial_mouth_position();
    const double dx = LISTENER.x() - x, dz = LISTENER.z() - z;
    Qt3DCore::QEntity* g = b.group(v(x, 0.0, z), std::atan2(dx, dz) * 180.0 / M_PI);
    auto* body = b.material(3422011, {28.0, 0.25, 0.22});
    auto* metal = b.material(2895410, {40.0, 0.4, 0.22});
    const double r = MOUTH_SIM_DIAMETER / 2, length = MOUTH_SIM_LENGTH, lip = MOUTH_SIM_LIP;
    const double back = -lip - length;
    b.part(g, b.cyl, body, v(0, y, (back - lip) / 2), v(r, length, r), _rx(90));
    b.part(g, b.cyl, b.material(5922146, {40.0, 0.4, 0.22}), v(0, y, -lip / 2), v(0.019, lip, 0.019), _rx(90));
    b.part(g, b.cyl, b.material(921360, {8.0, 0.0, 0.1}), v(0, y, 0.0005),
           v(MOUTH_SIM_OPENING / 2, 0.001, MOUTH_SIM_OPENING / 2), _rx(90));
    const double mid = (back - lip) / 2;
    b.box(g, metal, v(0, y - r - 0.01, mid), v(0.03, 0.02, 0.04));
    b.rod(g, metal, v(0, 0.2, mid), v(0, y - r - 0.02, mid), 0.01);
    const QVector3D hub = v(0, 0.22, mid);
    for (int k = 0; k < 3; ++k) {
        const double a = (-90.0 + 120.0 * k) * M_PI / 180.0;
        const QVector3D foot = v(0.16 * std::cos(a), 0.0, 0.16 * std::sin(a) + mid);
        b.rod(g, metal, hub, foot, 0.007);
        b.part(g, b.sphere, metal, QVector3D(foot.x(), 0.008f, foot.z()), v(0.014, 0.008, 0.014));
    }
    return _dot(b, g, "artificial_mouth", v(0, y, 0.003), 0.012);
}

}  // namespace kvr::ambisonics_window
