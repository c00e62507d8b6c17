#include <gtest/gtest.h>

#include <QMatrix4x4>

#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCuboidMesh>
#include <Qt3DExtras/QCylinderMesh>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DExtras/QPlaneMesh>
#include <Qt3DExtras/QSphereMesh>
#include <Qt3DRender/QPointLight>

#include <cmath>
#include <memory>
#include <set>

#include "ambisonics/window/room_models_internal.h"
#include "ambisonics/window/room_scene.h"

namespace kvr::ambisonics_window {
namespace {

using Qt3DCore::QEntity;
using Qt3DCore::QTransform;

template <class T>
T* component(QEntity* e) {
    for (auto* c : e->components())
        if (auto* t = qobject_cast<T*>(c)) return t;
    return nullptr;
}

// The entity's frame in the room: its transform composed with every ancestor's.
QMatrix4x4 world(QEntity* e) {
    QMatrix4x4 m;
    for (QEntity* at = e; at; at = qobject_cast<QEntity*>(at->parentNode()))
        if (auto* t = component<QTransform>(at)) m = t->matrix() * m;
    return m;
}

void expect_vec(const QVector3D& got, const QVector3D& want, double tol, const std::string& what) {
    EXPECT_NEAR(got.x(), want.x(), tol) << what;
    EXPECT_NEAR(got.y(), want.y(), tol) << what;
    EXPECT_NEAR(got.z(), want.z(), tol) << what;
}

template <class T>
std::vector<T*> of_type(const std::vector<Qt3DCore::QNode*>& nodes, std::size_t from = 0) {
    std::vector<T*> out;
    for (std::size_t i = from; i < nodes.size(); ++i)
        if (auto* t = qobject_cast<T*>(nodes[i])) out.push_back(t);
    return out;
}

// The entities made by part/box/rod (those with a mesh), in creation order.
std::vector<QEntity*> parts(const std::vector<Qt3DCore::QNode*>& nodes, std::size_t from = 0) {
    std::vector<QEntity*> out;
    for (QEntity* e : of_type<QEntity>(nodes, from))
        if (e->components().size() == 3) out.push_back(e);
    return out;
}

// Lowest and highest world y of a box part (unrotated in y).
std::pair<double, double> y_span(QEntity* e) {
    const QMatrix4x4 m = world(e);
    const QVector3D c = m.map(QVector3D(0, 0, 0));
    const QVector3D top = m.map(QVector3D(0, 0.5f, 0));
    const double h = std::abs(top.y() - c.y());
    return {c.y() - h, c.y() + h};
}

class ModelTest : public ::testing::Test {
protected:
    std::unique_ptr<QEntity> root = std::make_unique<QEntity>();
    SceneBuilder b{root.get()};
};

TEST_F(ModelTest, Shell) {
    const std::size_t n0 = b.keep.size();
    _shell(b);
    EXPECT_EQ(b.keep.size() - n0, 4u + 7u + 24u);
    EXPECT_EQ(of_type<Qt3DExtras::QDiffuseSpecularMaterial>(b.keep, n0).size(), 4u);
    EXPECT_EQ(of_type<Qt3DExtras::QPlaneMesh>(b.keep, n0).size(), 7u);
    const std::vector<QEntity*> pieces = parts(b.keep, n0);
    ASSERT_EQ(pieces.size(), 12u);
    auto mat = [](QEntity* e) { return e->components()[1]; };
    for (int i : {3, 4, 5, 10}) EXPECT_EQ(mat(pieces[i]), mat(pieces[2])) << "walls share one material";
    for (int i : {7, 8, 9, 11}) EXPECT_EQ(mat(pieces[i]), mat(pieces[6])) << "boards share another";
    EXPECT_NE(mat(pieces[2]), mat(pieces[6]));
    const double h = std::sqrt(0.5);
    const struct {
        int piece;
        QVector3D normal;
    } faces[] = {{0, {0, 1, 0}},
                 {1, {0, -1, 0}},
                 {2, {0, 0, 1}},
                 {3, {0, 0, -1}},
                 {4, {1, 0, 0}},
                 {5, {-1, 0, 0}},
                 {10, {float(-h), 0, float(h)}}};
    for (const auto& f : faces)
        expect_vec(component<QTransform>(pieces[f.piece])->rotation().rotatedVector({0, 1, 0}), f.normal, 1e-6,
                   "face of piece " + std::to_string(f.piece + 1));
    // The corner wall spans (2.31, 0) to (2.81, 0.5) in plan.
    QEntity* corner = pieces[10];
    const QMatrix4x4 m = world(corner);
    const float half = static_cast<float>(component<Qt3DExtras::QPlaneMesh>(corner)->width() / 2);
    expect_vec(m.map(QVector3D(-half, 0, 0)), {2.31f, 1.35f, 0.0f}, 1e-5, "corner wall, one end");
    expect_vec(m.map(QVector3D(half, 0, 0)), {2.81f, 1.35f, 0.5f}, 1e-5, "corner wall, other end");
    // Its board runs along it, 0.0075 into the room.
    const QVector3D board = component<QTransform>(pieces[11])->translation();
    const QVector3D wall = component<QTransform>(corner)->translation();
    expect_vec(board - wall, QVector3D(float(-h), 0, float(h)) * 0.0075f + QVector3D(0, 0.045f - 1.35f, 0), 1e-6,
               "board offset");
}

TEST_F(ModelTest, Fixtures) {
    const std::size_t n0 = b.keep.size();
    _fixtures(b);
    EXPECT_EQ(of_type<Qt3DExtras::QDiffuseSpecularMaterial>(b.keep, n0).size(), 2u);
    const auto lights = of_type<Qt3DRender::QPointLight>(b.keep, n0);
    ASSERT_EQ(lights.size(), 4u);
    const QVector3D at[] = {
        {0.7025f, 2.35f, 1.22f}, {0.7025f, 2.35f, 3.66f}, {2.1075f, 2.35f, 1.22f}, {2.1075f, 2.35f, 3.66f}};
    for (std::size_t i = 0; i < 4; ++i) {
        auto* e = qobject_cast<QEntity*>(lights[i]->parentNode());
        ASSERT_TRUE(e);
        ASSERT_EQ(e->components().size(), 2);
        EXPECT_EQ(e->components()[0], lights[i]);
        expect_vec(component<QTransform>(e)->translation(), at[i], 1e-6, "light " + std::to_string(i));
        EXPECT_EQ(lights[i]->color(), QColor(255, 246, 232));
        EXPECT_FLOAT_EQ(lights[i]->intensity(), 0.2f);
        EXPECT_FLOAT_EQ(lights[i]->linearAttenuation(), 0.05f);
        EXPECT_FLOAT_EQ(lights[i]->quadraticAttenuation(), 0.03f);
        // keep holds the entity, the light and the transform in that order.
        const auto it = std::find(b.keep.begin(), b.keep.end(), e);
        ASSERT_NE(it, b.keep.end());
        EXPECT_EQ(*(it + 1), lights[i]);
        EXPECT_EQ(*(it + 2), component<QTransform>(e));
    }
}

double yaw_of(QEntity* group) {
    const QVector3D z = component<QTransform>(group)->rotation().rotatedVector({0, 0, 1});
    return std::atan2(z.x(), z.z()) * 180.0 / M_PI;
}

TEST_F(ModelTest, Loudspeakers) {
    const double yaws[] = {142.90, -142.90, 28.03, -28.03};
    std::size_t mats_before_second = 0;
    int i = 0;
    for (const auto& [name, xz] : speaker_positions()) {
        const std::size_t n0 = b.keep.size();
        const std::size_t mats0 = of_type<Qt3DExtras::QDiffuseSpecularMaterial>(b.keep).size();
        SourceDot dot = _speaker(b, xz, name);
        auto* g = qobject_cast<QEntity*>(b.keep[n0]);
        ASSERT_TRUE(g);
        EXPECT_NEAR(yaw_of(g), yaws[i], 0.005) << name;
        // +z of the group aims at the listener in plan.
        const QVector3D dir = component<QTransform>(g)->rotation().rotatedVector({0, 0, 1});
        const QVector3D to(1.33f - float(xz.x), 0, 2.58575f - float(xz.z));
        expect_vec(dir, to.normalized(), 1e-5, name + " aims");
        const std::size_t mats = of_type<Qt3DExtras::QDiffuseSpecularMaterial>(b.keep).size() - mats0;
        EXPECT_EQ(mats, i == 0 ? 7u : 1u) << name << ": six materials and the dot's glow, then the glow only";
        (void)mats_before_second;
        // Group, five pieces, three boxes and four feet of the stand, and the dot: 14 entities with transforms.
        EXPECT_EQ(of_type<QEntity>(b.keep, n0).size(), 14u);
        const QVector3D room = world(qobject_cast<QEntity*>(dot.transform_->parentNode())).map(QVector3D());
        EXPECT_NEAR(room.y(), 1.1, 1e-6) << name;
        if (name == "front_left") expect_vec(room, {0.5726f, 1.1f, 3.5872f}, 1e-4, "front_left dot");
        if (i == 0) {
            const auto ps = parts(b.keep, n0);  // box, 4 pieces, plate, column, base, 4 feet, dot
            struct Span {
                int part;
                double lo, hi;
            };
            for (const Span& s : {Span{8, 0.0, 0.02}, Span{7, 0.02, 0.034}, Span{6, 0.034, 0.818}, Span{5, 0.818, 0.83},
                                  Span{0, 0.83, 1.191}}) {
                const auto [lo, hi] = y_span(ps[s.part]);
                EXPECT_NEAR(lo, s.lo, 1e-6) << "part " << s.part;
                EXPECT_NEAR(hi, s.hi, 1e-6) << "part " << s.part;
            }
        }
        ++i;
    }
    for (const auto& [xz, yaw] : {std::pair{FloorPos{1.33, 1.0}, 0.0}, std::pair{FloorPos{1.33, 4.0}, 180.0}}) {
        const std::size_t n0 = b.keep.size();
        _speaker(b, xz, "rear_left");
        EXPECT_NEAR(std::abs(yaw_of(qobject_cast<QEntity*>(b.keep[n0]))), yaw, 1e-3);
    }
}

TEST_F(ModelTest, Talker) {
    const std::size_t n0 = b.keep.size();
    _head_simulator(b, TALKER_POS);
    auto* g = qobject_cast<QEntity*>(b.keep[n0]);
    ASSERT_TRUE(g);
    const auto ps = parts(b.keep, n0);
    ASSERT_EQ(ps.size(), 29u);
    for (QEntity* p : ps) EXPECT_EQ(p->parentNode(), g);
    EXPECT_EQ(of_type<QEntity>(b.keep, n0).size(), 30u);  // the group and its 29 parts
    expect_vec(world(ps[5]).map(QVector3D()), {1.33f, 1.1f, 2.4215f}, 1e-6, "mouth slot");
    expect_vec(world(ps[2]).map(QVector3D()), {1.33f, 1.155f, 2.4435f}, 1e-6, "crosshair");
    EXPECT_NEAR(world(ps[0]).map(QVector3D(0, 1, 0)).y(), 1.298, 1e-6);  // crown
    EXPECT_NEAR(y_span(ps[18]).first, 0.508, 1e-6);                      // torso box
    EXPECT_NEAR(y_span(ps[18]).second, 0.905, 1e-6);
    EXPECT_NEAR(y_span(ps[16]).first, 0.898, 1e-6);  // base plate's underside: the unit's bottom
    EXPECT_NEAR(component<QTransform>(ps[16])->scale3D().x(), 0.398, 1e-6);
    for (int w : {14, 15}) {  // the wings' corners
        const QMatrix4x4 m = world(ps[w]);
        const float side = m.map(QVector3D()).x() < 1.33f ? -1.0f : 1.0f;
        expect_vec(m.map(QVector3D(side * 0.5f, 0.5f, 0)) - QVector3D(1.33f, 0, 2.35f), {side * 0.23f, 0.9704f, 0.0f},
                   5e-4, "outer top corner");
        expect_vec(m.map(QVector3D(-side * 0.5f, 0.5f, 0)) - QVector3D(1.33f, 0, 2.35f), {side * 0.1155f, 1.005f, 0},
                   5e-4, "inner top corner");
        EXPECT_NEAR(m.map(QVector3D(-side * 0.5f, -0.5f, 0)).x() - 1.33f, side * 0.095f, 1e-5) << "inner bottom";
    }
    for (int pad : {24, 26, 28}) EXPECT_NEAR(world(ps[pad]).map(QVector3D(0, -1, 0)).y(), -0.002, 1e-6);
    EXPECT_EQ(of_type<Qt3DExtras::QDiffuseSpecularMaterial>(b.keep, n0).size(), 8u);
}

TEST_F(ModelTest, ArtificialMouth) {
    const std::size_t n0 = b.keep.size();
    SourceDot dot = _artificial_mouth(b);
    auto* g = qobject_cast<QEntity*>(b.keep[n0]);
    ASSERT_TRUE(g);
    const double dz = LISTENER.z() - 2.75, dx = LISTENER.x() - 1.33;
    EXPECT_NEAR(std::atan2(dx, dz) * 180.0 / M_PI, 179.999985, 5e-6);
    const auto ps = parts(b.keep, n0);
    ASSERT_EQ(ps.size(), 12u);  // 11 parts and the star
    const QMatrix4x4 housing = world(ps[0]);
    const double z1 = housing.map(QVector3D(0, 0.5f, 0)).z(), z2 = housing.map(QVector3D(0, -0.5f, 0)).z();
    EXPECT_NEAR(std::min(z1, z2), 2.756, 1e-5);
    EXPECT_NEAR(std::max(z1, z2), 2.86, 1e-5);
    const auto [x, y, z] = artificial_mouth_position();
    expect_vec(world(ps[2]).map(QVector3D()), {float(x), float(y), float(z - 0.0005)}, 1e-5, "opening");
    const QVector3D star = world(qobject_cast<QEntity*>(dot.transform_->parentNode())).map(QVector3D());
    expect_vec(star, {float(x), float(y), float(z - 0.003)}, 1e-5, "star");
    expect_vec(star, {1.33f, 1.0391f, 2.747f}, 1e-4, "star in the room");
    EXPECT_FALSE(dot.lit);
}

TEST(RoomScene, Assembly) {
    auto root = std::make_unique<QEntity>();
    RoomScene scene = build_room(root.get());
    const char* keys[] = {"hats", "front_left", "front_right", "rear_left", "rear_right", "artificial_mouth"};
    ASSERT_EQ(scene.dots.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(scene.dots[i].first, keys[i]);
        EXPECT_FALSE(scene.dots[i].second.lit);
        EXPECT_EQ(scene.dots[i].second.transform_->scale3D(), QVector3D(0, 0, 0));
        const QVector3D at =
            world(qobject_cast<QEntity*>(scene.dots[i].second.transform_->parentNode())).map(QVector3D());
        if (i < 5) {
            EXPECT_NEAR(at.y(), 1.1, 1e-6) << keys[i];
        }
    }
    auto* hats = qobject_cast<QEntity*>(scene.dots[0].second.transform_->parentNode());
    EXPECT_EQ(hats->parentNode(), root.get());
    expect_vec(component<QTransform>(hats)->translation(), {1.33f, 1.1f, 2.4265f}, 1e-6, "hats");
    EXPECT_FLOAT_EQ(scene.dots[0].second.size_.x(), 0.01f);
    // The builder's own nodes first, then the shell's (the floor's material and plane).
    ASSERT_GT(scene.nodes.size(), 10u);
    EXPECT_TRUE(qobject_cast<Qt3DExtras::QCylinderMesh*>(scene.nodes[7]));
    EXPECT_EQ(qobject_cast<Qt3DExtras::QDiffuseSpecularMaterial*>(scene.nodes[8])->diffuse().value<QColor>(),
              QColor("#4a505c"));
    EXPECT_TRUE(qobject_cast<Qt3DExtras::QPlaneMesh*>(scene.nodes[9]));
    // One material per distinct colour and finish.
    std::set<std::tuple<QRgb, QRgb, QRgb, float>> finishes;
    const auto mats = of_type<Qt3DExtras::QDiffuseSpecularMaterial>(scene.nodes);
    for (auto* m : mats)
        finishes.insert({m->diffuse().value<QColor>().rgba(), m->ambient().rgba(), m->specular().value<QColor>().rgba(),
                         m->shininess()});
    EXPECT_EQ(finishes.size(), mats.size());
    for (Qt3DCore::QNode* n : scene.nodes) {
        bool under_root = false;
        for (Qt3DCore::QNode* at = n; at; at = at->parentNode()) under_root |= at == root.get();
        EXPECT_TRUE(under_root);
    }
}

}  // namespace
}  // namespace kvr::ambisonics_window
