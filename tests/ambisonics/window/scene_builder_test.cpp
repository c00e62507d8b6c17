#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtEndian>

#include <Qt3DCore/QAttribute>
#include <Qt3DCore/QBuffer>
#include <Qt3DCore/QEntity>
#include <Qt3DCore/QGeometry>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCuboidMesh>
#include <Qt3DExtras/QCylinderMesh>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DExtras/QPlaneMesh>
#include <Qt3DExtras/QSphereMesh>
#include <Qt3DRender/QGeometryRenderer>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "ambisonics/window/scene_builder_internal.h"

namespace kvr::ambisonics_window {
namespace {

using Qt3DCore::QEntity;
using Qt3DCore::QTransform;

QTransform* transform_of(QEntity* e) {
    for (auto* c : e->components())
        if (auto* t = qobject_cast<QTransform*>(c)) return t;
    return nullptr;
}

void expect_vec(const QVector3D& got, const QVector3D& want, const char* what) {
    EXPECT_NEAR(got.x(), want.x(), 1e-6) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-6) << what;
    EXPECT_NEAR(got.z(), want.z(), 1e-6) << what;
}

class BuilderTest : public ::testing::Test {
protected:
    std::unique_ptr<QEntity> root = std::make_unique<QEntity>();
    SceneBuilder b{root.get()};
};

TEST_F(BuilderTest, NodesAfterConstruction) {
    ASSERT_EQ(b.keep.size(), 8u);
    EXPECT_TRUE(qobject_cast<Qt3DCore::QAttribute*>(b.keep[0]));
    EXPECT_EQ(static_cast<Qt3DCore::QAttribute*>(b.keep[0])->name(),
              Qt3DCore::QAttribute::defaultPositionAttributeName());
    EXPECT_EQ(static_cast<Qt3DCore::QAttribute*>(b.keep[1])->name(),
              Qt3DCore::QAttribute::defaultNormalAttributeName());
    EXPECT_TRUE(qobject_cast<Qt3DCore::QGeometry*>(b.keep[2]));
    EXPECT_TRUE(qobject_cast<Qt3DCore::QBuffer*>(b.keep[3]));
    EXPECT_EQ(b.keep[4], b.star);
    EXPECT_EQ(b.keep[5], b.cube);
    EXPECT_EQ(b.keep[6], b.sphere);
    EXPECT_EQ(b.keep[7], b.cyl);
    EXPECT_EQ(b.sphere->rings(), 24);
    EXPECT_EQ(b.sphere->slices(), 40);
    EXPECT_EQ(b.cyl->radius(), 1.0f);
    EXPECT_EQ(b.cyl->length(), 1.0f);
    EXPECT_EQ(b.cyl->slices(), 32);
    for (Qt3DCore::QNode* n : {static_cast<Qt3DCore::QNode*>(b.cube), static_cast<Qt3DCore::QNode*>(b.sphere),
                               static_cast<Qt3DCore::QNode*>(b.cyl), static_cast<Qt3DCore::QNode*>(b.star), b.keep[2]})
        EXPECT_EQ(n->parentNode(), root.get());
    // The star's attributes share one buffer: position at 0, normal at 12, stride 24, 60 vertices, no index.
    for (int i = 0; i < 2; ++i) {
        auto* a = static_cast<Qt3DCore::QAttribute*>(b.keep[i]);
        EXPECT_EQ(a->buffer(), b.keep[3]);
        EXPECT_EQ(a->byteOffset(), i == 0 ? 0u : 12u);
        EXPECT_EQ(a->byteStride(), 24u);
        EXPECT_EQ(a->count(), 60u);
        EXPECT_EQ(a->vertexSize(), 3u);
        EXPECT_EQ(a->vertexBaseType(), Qt3DCore::QAttribute::Float);
        EXPECT_EQ(a->attributeType(), Qt3DCore::QAttribute::VertexAttribute);
    }
    EXPECT_EQ(b.star->primitiveType(), Qt3DRender::QGeometryRenderer::Triangles);
    EXPECT_EQ(b.star->geometry(), b.keep[2]);
    EXPECT_EQ(static_cast<Qt3DCore::QGeometry*>(b.keep[2])->attributes().size(), 2);
}

TEST_F(BuilderTest, MaterialCache) {
    auto* m = b.material(4431943);
    const std::size_t nodes = b.keep.size();
    EXPECT_EQ(b.material(4431943), m);
    EXPECT_EQ(b.material(4431943, {8.0, 0.05, 0.22}), m);
    EXPECT_EQ(b.keep.size(), nodes);
    EXPECT_EQ(b.keep.back(), m);
    EXPECT_NE(b.material(4431943, {9.0, 0.05, 0.22}), m);
    EXPECT_NE(b.material(4431943, {8.0, 0.06, 0.22}), m);
    EXPECT_NE(b.material(4431943, {8.0, 0.05, 0.3}), m);
    EXPECT_EQ(b.keep.size(), nodes + 3);
    auto* g = b.glow(4431943);
    EXPECT_NE(g, m);
    EXPECT_EQ(b.glow(4431943), g);
    EXPECT_EQ(b.material(4431943, {8.0, 0.0, 1.0}), g);

    EXPECT_EQ(m->diffuse().value<QColor>(), QColor("#43a047"));
    const QColor ambient = m->ambient();
    EXPECT_NEAR(ambient.redF(), 0.22 * 67 / 255, 1e-4);
    EXPECT_NEAR(ambient.greenF(), 0.22 * 160 / 255, 1e-4);
    EXPECT_NEAR(ambient.blueF(), 0.22 * 71 / 255, 1e-4);
    const QColor spec = m->specular().value<QColor>();
    EXPECT_NEAR(spec.redF(), 0.05, 1e-4);
    EXPECT_NEAR(spec.greenF(), 0.05, 1e-4);
    EXPECT_NEAR(spec.blueF(), 0.05, 1e-4);
    EXPECT_EQ(m->shininess(), 8.0f);
    EXPECT_EQ(m->parentNode(), root.get());
    EXPECT_EQ(g->ambient(), QColor("#43a047"));
    EXPECT_EQ(g->specular().value<QColor>(), QColor(0, 0, 0));
    // Colours with leading zeros keep six digits.
    EXPECT_EQ(b.material(236517)->diffuse().value<QColor>(), QColor("#039be5"));
}

TEST_F(BuilderTest, PartsGroupsBoxesRodsPlanes) {
    auto* mat = b.material(0x808080);
    QEntity* p = b.part(root.get(), b.sphere, mat, {1, 2, 3});
    const auto comps = p->components();
    ASSERT_EQ(comps.size(), 3);
    EXPECT_EQ(comps[0], b.sphere);
    EXPECT_EQ(comps[1], mat);
    EXPECT_EQ(comps[2], transform_of(p));
    EXPECT_EQ(transform_of(p)->rotation(), QQuaternion());
    expect_vec(transform_of(p)->scale3D(), {1, 1, 1}, "part scale");
    expect_vec(transform_of(p)->translation(), {1, 2, 3}, "part position");
    EXPECT_EQ(b.keep[b.keep.size() - 2], p);
    EXPECT_EQ(b.keep.back(), transform_of(p));

    QEntity* g = b.group({0.5, 0, 1});
    ASSERT_EQ(g->components().size(), 1);
    EXPECT_EQ(g->parentNode(), root.get());
    EXPECT_EQ(transform_of(g)->rotation(), QQuaternion());
    QEntity* turned = b.group({0, 0, 0}, 90.0);
    expect_vec(transform_of(turned)->rotation().rotatedVector({0, 0, 1}), {1, 0, 0}, "yaw 90 turns +z to +x");

    QEntity* up = b.rod(g, mat, {0, 0, 0}, {0, 2, 0}, 0.1);
    EXPECT_EQ(up->parentNode(), g);
    EXPECT_EQ(up->components()[0], b.cyl);
    expect_vec(transform_of(up)->translation(), {0, 1, 0}, "rod up: centre");
    expect_vec(transform_of(up)->scale3D(), {0.1f, 2, 0.1f}, "rod up: scale");
    expect_vec(transform_of(up)->rotation().rotatedVector({1, 0, 0}), {1, 0, 0}, "rod up: identity");
    QEntity* along = b.rod(root.get(), mat, {0, 0, 0}, {1, 0, 0}, 0.05);
    expect_vec(transform_of(along)->translation(), {0.5, 0, 0}, "rod along x: centre");
    expect_vec(transform_of(along)->scale3D(), {0.05f, 1, 0.05f}, "rod along x: scale");
    const QQuaternion r = transform_of(along)->rotation();
    expect_vec(r.rotatedVector({0, 1, 0}), {1, 0, 0}, "rod along x: +y onto +x");
    const QQuaternion minus90z = _rz(-90);
    EXPECT_NEAR(std::abs(QQuaternion::dotProduct(r, minus90z)), 1.0, 1e-6);

    QEntity* bx = b.box(root.get(), mat, {0, 1, 0}, {2, 0.5, 1});
    EXPECT_EQ(bx->components()[0], b.cube);
    expect_vec(transform_of(bx)->translation(), {0, 1, 0}, "box centre");
    expect_vec(transform_of(bx)->scale3D(), {2, 0.5, 1}, "box size");

    const std::size_t before = b.keep.size();
    QEntity* pl = b.plane(mat, {1, 0, 1}, 3, 2, _rx(90));
    ASSERT_EQ(b.keep.size(), before + 3);
    auto* mesh = qobject_cast<Qt3DExtras::QPlaneMesh*>(b.keep[before]);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->width(), 3.0f);
    EXPECT_EQ(mesh->height(), 2.0f);
    EXPECT_EQ(mesh->parentNode(), root.get());
    EXPECT_EQ(pl->components()[0], mesh);
    EXPECT_EQ(pl->parentNode(), root.get());
    expect_vec(transform_of(pl)->scale3D(), {1, 1, 1}, "plane scale");
    expect_vec(transform_of(pl)->rotation().rotatedVector({0, 1, 0}), {0, 0, 1}, "_rx(90) turns +y to +z");
    expect_vec(_rz(90).rotatedVector({1, 0, 0}), {0, 1, 0}, "_rz(90) turns +x to +y");
}

TEST(StarMesh, VertexBytes) {
    const QByteArray bytes = _star_bytes();
    ASSERT_EQ(bytes.size(), 1440);
    auto vertex = [&](int i) {
        std::array<float, 6> v{};
        for (int k = 0; k < 6; ++k) v[k] = qFromLittleEndian<float>(bytes.constData() + i * 24 + k * 4);
        return v;
    };
    const double c126 = 0.42 * std::cos(M_PI / 2 + M_PI / 5), s126 = 0.42 * std::sin(M_PI / 2 + M_PI / 5);
    EXPECT_NEAR(c126, -0.246870, 1e-6);
    EXPECT_NEAR(s126, 0.339787, 1e-6);
    const std::array<float, 6> expected[] = {
        {0, 0, 0, 0, 0, 1},  {float(std::cos(M_PI / 2)), 1, 0, 0, 0, 1}, {float(c126), float(s126), 0, 0, 0, 1},
        {0, 0, 0, 0, 0, -1}, {float(c126), float(s126), 0, 0, 0, -1},    {float(std::cos(M_PI / 2)), 1, 0, 0, 0, -1},
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(vertex(i), expected[i]) << "vertex " << i;
    EXPECT_NE(vertex(1)[0], 0.0f);  // cos(pi/2) in floating point
    EXPECT_EQ(vertex(59), (std::array<float, 6>{float(c126 * 0 + std::cos(M_PI / 2 + 9 * M_PI / 5) * 0.42),
                                                float(std::sin(M_PI / 2 + 9 * M_PI / 5) * 0.42), 0, 0, 0, -1}));
}

TEST_F(BuilderTest, SourceDots) {
    QEntity* g = b.group({1, 1, 1});
    const std::size_t nodes = b.keep.size();
    SourceDot dot = _dot(b, g, "hats", {0, 0.1f, 0.15f}, 0.024);
    // A part (entity, transform) and its glow material.
    EXPECT_EQ(b.keep.size(), nodes + 3);
    QEntity* e = qobject_cast<QEntity*>(b.keep[nodes + 1]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->parentNode(), g);
    EXPECT_EQ(e->components()[0], b.star);
    EXPECT_EQ(e->components()[1], b.glow(4431943));
    EXPECT_EQ(dot.transform_, transform_of(e));
    EXPECT_FALSE(dot.lit);
    expect_vec(dot.transform_->scale3D(), {0, 0, 0}, "hidden");
    expect_vec(dot.transform_->translation(), {0, 0.1f, 0.15f}, "centre");
    EXPECT_TRUE(e->isEnabled());
    QSignalSpy scales(dot.transform_, &QTransform::scale3DChanged);
    dot.set_lit(true);
    expect_vec(dot.transform_->scale3D(), {0.024f, 0.024f, 0.024f}, "lit");
    EXPECT_TRUE(dot.lit);
    EXPECT_EQ(scales.count(), 1);
    dot.set_lit(true);
    EXPECT_EQ(scales.count(), 1);  // the same state touches nothing
    dot.set_lit(false);
    expect_vec(dot.transform_->scale3D(), {0, 0, 0}, "hidden again");
    EXPECT_EQ(scales.count(), 2);
    EXPECT_TRUE(e->isEnabled());
    // A second dot of the same source shares the glow.
    const std::size_t more = b.keep.size();
    _dot(b, root.get(), "hats", {0, 0, 0}, 0.01);
    EXPECT_EQ(b.keep.size(), more + 2);
    EXPECT_THROW(_dot(b, g, "noise", {0, 0, 0}, 0.01), std::out_of_range);
}

}  // namespace
}  // namespace kvr::ambisonics_window
