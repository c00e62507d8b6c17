// A JBL 306P Mk II monitor on its stand: constant tables of the maker's sizes, kept as data.
#include <Qt3DCore/QEntity>

#include <cmath>

#include "ambisonics/window/room_models_internal.h"

namespace kvr::ambisonics_window {

namespace {
QVector3D v(double x, double y, double z) {
    return QVector3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
}  // namespace

SourceDot _speaker(SceneBuilder& b, FloorPos xz, std::string_view source) {
    const double dx = LISTENER.x() - xz.x;
    const double dz = LISTENER.z() - xz.z;
    Qt3DCore::QEntity* g = b.group(v(xz.x, SPEAKER_HEIGHT, xz.z), std::atan2(dx, dz) * 180.0 / M_PI);
    const double face = SPEAKER_SIZE[2] / 2;
    auto* box = b.material(2500652, {20.0, 0.15, 0.22});
    auto* surround = b.material(3816512, {12.0, 0.1, 0.22});
    auto* cone = b.material(1184533, {8.0, 0.05, 0.22});
    auto* guide = b.material(3290168, {40.0, 0.3, 0.22});
    auto* dome = b.material(1579291, {60.0, 0.5, 0.22});
    b.box(g, box, v(0, 0, 0), v(SPEAKER_SIZE[0], SPEAKER_SIZE[1], SPEAKER_SIZE[2]));
    b.part(g, b.cyl, surround, v(0, WOOFER_Y, face + 0.001), v(0.083, 0.002, 0.083), _rx(90));
    b.part(g, b.cyl, cone, v(0, WOOFER_Y, face + 0.0025), v(0.068, 0.002, 0.068), _rx(90));
    b.part(g, b.cyl, guide, v(0, TWEETER_Y, face + 0.001), v(0.1, 0.002, 0.052), _rx(90));
    b.part(g, b.sphere, dome, v(0, TWEETER_Y, face + 0.002), v(0.013, 0.013, 0.006));
    _speaker_stand(b, g);
    return _dot(b, g, source, v(0, TWEETER_Y, face + 0.009), 0.024);
}

void _speaker_stand(SceneBuilder& b, Qt3DCore::QEntity* g) {
    auto* metal = b.material(1974307, {36.0, 0.35, 0.22});
    const double floor = -SPEAKER_HEIGHT, top = -SPEAKER_SIZE[1] / 2;
    const double plate = 0.012, base = 0.014, foot = 0.02;
    b.box(g, metal, v(0, top - plate / 2, 0), v(0.2, plate, 0.24));
    const double col_top = top - plate, col_bottom = floor + foot + base;
    b.box(g, metal, v(0, (col_top + col_bottom) / 2, 0), v(0.06, col_top - col_bottom, 0.06));
    b.box(g, metal, v(0, floor + foot + base / 2, 0), v(0.3, base, 0.3));
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            b.part(g, b.cyl, metal, v(sx * 0.12, floor + foot / 2, sz * 0.12), v(0.012, foot, 0.012));
}

}  // namespace kvr::ambisonics_window
