// The HEAD acoustics HMS II.3 head and torso simulator: constant tables of the data sheet's sizes, kept as data
// (the build is one table, longer than the usual function).
#include <Qt3DCore/QEntity>

#include <cmath>

#include "ambisonics/window/room_models_internal.h"

namespace kvr::ambisonics_window {

namespace {
QVector3D v(double x, double y, double z) {
    return QVector3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
}  // namespace

void _head_simulator(SceneBuilder& b, FloorPos xz) {
    Qt3DCore::QEntity* g = b.group(v(xz.x, 0.0, xz.z));
    auto* grey = b.material(9211796, {10.0, 0.05, 0.42});
    auto* plate = b.material(9935519, {10.0, 0.05, 0.42});
    auto* mark = b.material(3026996, {8.0, 0.0, 0.3});
    auto* hole = b.material(921360, {8.0, 0.0, 0.1});
    auto* box = b.material(11119792, {14.0, 0.08, 0.42});
    auto* panel = b.material(10132897, {12.0, 0.06, 0.42});
    auto* label = b.material(15790318, {30.0, 0.2, 0.6});
    auto* metal = b.material(2895410, {40.0, 0.4, 0.22});

    const double hy = EAR_HEIGHT;
    b.part(g, b.sphere, grey, v(0, hy + 0.025, -0.004), v(0.078, 0.118, 0.098));
    b.part(g, b.sphere, grey, v(0, hy - 0.045, 0.0), v(0.058, 0.072, 0.07));
    b.box(g, mark, v(0, hy, 0.0935), v(0.034, 0.0022, 0.002));
    b.box(g, mark, v(0, hy, 0.0935), v(0.0022, 0.034, 0.002));
    const double my = hy - MOUTH_DROP, mz = MOUTH_FRONT;
    b.part(g, b.cyl, grey, v(0, my, mz - 0.002), v(0.017, 0.006, 0.0095), _rx(90));
    b.part(g, b.cyl, hole, v(0, my, mz), v(0.0125, 0.006, 0.0062), _rx(90));
    for (int side : {-1, 1}) {
        b.part(g, b.cyl, plate, v(side * 0.0765, hy + 0.002, -0.006), v(0.036, 0.006, 0.036), _rz(90));
        b.part(g, b.sphere, grey, v(side * 0.085, hy + 0.002, -0.013), v(0.009, 0.03, 0.018));
        b.part(g, b.sphere, hole, v(side * 0.0895, hy - 0.002, -0.007), v(0.0035, 0.008, 0.0065));
    }

    const double crown = (hy + 0.025) + 0.118;
    const double base = crown - HMS_UNIT[1];
    const double top = hy - 0.15;
    const double depth = HMS_UNIT[2];
    b.part(g, b.cyl, grey, v(0, (top + hy - 0.07) / 2, -0.004), v(0.058, (hy - 0.07) - top + 0.01, 0.052));
    const double plate_t = 0.03, cw = 0.19;
    b.box(g, grey, v(0, (top + base + plate_t) / 2, 0), v(cw, top - base - plate_t, depth));
    const double wt = 0.07, th = 17.0 * M_PI / 180.0;
    const double wl = (HMS_UNIT[0] / 2 - cw / 2 - wt * std::sin(th)) / std::cos(th);
    for (int side : {-1, 1}) {
        const double cx = cw / 2 + (wl / 2) * std::cos(th) + (wt / 2) * std::sin(th);
        const double cy = top - (wl / 2) * std::sin(th) - (wt / 2) * std::cos(th);
        b.box(g, grey, v(side * cx, cy, 0), v(wl, wt, depth), _rz(-side * th * 180.0 / M_PI));
    }
    b.box(g, grey, v(0, base + plate_t / 2, 0), v(TORSO_BOX[0], plate_t, depth));
    b.part(g, b.cyl, label, v(0, top - 0.04, depth / 2 + 0.001), v(0.011, 0.002, 0.011), _rx(90));

    const double box_top = base + HMS_UNIT[1] + TORSO_BOX[1] - HMS_ON_TORSO_H;
    const double box_bottom = box_top - TORSO_BOX[1];
    const double bz = depth / 2 - TORSO_BOX[2] / 2 + 0.04;
    const double front = bz + TORSO_BOX[2] / 2;
    b.box(g, box, v(0, (box_top + box_bottom) / 2, bz), v(TORSO_BOX[0], TORSO_BOX[1], TORSO_BOX[2]));
    b.box(g, panel, v(0, box_bottom + 0.16, front + 0.002), v(0.32, 0.25, 0.004));
    b.box(g, hole, v(0, box_top - 0.05, front + 0.0025), v(0.08, 0.018, 0.003));

    b.box(g, metal, v(0, box_bottom - 0.01, bz), v(0.2, 0.02, 0.2));
    b.rod(g, metal, v(0, 0.32, bz), v(0, box_bottom - 0.02, bz), 0.022);
    const QVector3D hub = v(0, 0.36, bz);
    for (int k = 0; k < 3; ++k) {
        const double a = (-90.0 + 120.0 * k) * M_PI / 180.0;
        const QVector3D foot = v(0.3 * std::cos(a), 0.0, 0.3 * std::sin(a) + bz);
        b.rod(g, metal, hub, foot, 0.012);
        b.part(g, b.sphere, metal, QVector3D(foot.x(), 0.01f, foot.z()), v(0.02, 0.012, 0.02));
    }
}

}  // namespace kvr::ambisonics_window
