#include "ambisonics/window/scene_builder_internal.h"

#include <QColor>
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
#include <cstdio>
#include <stdexcept>
#include <string>

#include "ambisonics/window/room_model.h"

namespace kvr::ambisonics_window {

using Qt3DCore::QEntity;
using Qt3DCore::QTransform;

SceneBuilder::SceneBuilder(QEntity* root_entity) : root(root_entity) {
    cube = new Qt3DExtras::QCuboidMesh(root);
    sphere = new Qt3DExtras::QSphereMesh(root);
    sphere->setRings(24);
    sphere->setSlices(40);
    cyl = new Qt3DExtras::QCylinderMesh(root);
    cyl->setRadius(1.0f);
    cyl->setLength(1.0f);
    cyl->setSlices(32);
    star = _star_mesh(root, keep);
    keep.push_back(cube);
    keep.push_back(sphere);
    keep.push_back(cyl);
}

Qt3DExtras::QDiffuseSpecularMaterial* SceneBuilder::material(unsigned color, Finish f) {
    const auto key = std::make_tuple(color, f.shine, f.spec, f.ambient);
    if (auto it = mats_.find(key); it != mats_.end()) return it->second;
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", color);
    const QColor c(QString::fromLatin1(text));
    auto* m = new Qt3DExtras::QDiffuseSpecularMaterial(root);
    m->setAmbient(QColor::fromRgbF(static_cast<float>(c.redF() * f.ambient), static_cast<float>(c.greenF() * f.ambient),
                                   static_cast<float>(c.blueF() * f.ambient)));
    m->setSpecular(
        QColor::fromRgbF(static_cast<float>(f.spec), static_cast<float>(f.spec), static_cast<float>(f.spec)));
    m->setShininess(static_cast<float>(f.shine));
    m->setDiffuse(c);
    mats_.emplace(key, m);
    keep.push_back(m);
    return m;
}

Qt3DExtras::QDiffuseSpecularMaterial* SceneBuilder::glow(unsigned color) { return material(color, {8.0, 0.0, 1.0}); }

QEntity* SceneBuilder::part(QEntity* parent, Qt3DCore::QComponent* mesh, Qt3DRender::QMaterial* mat,
                            const QVector3D& pos, const QVector3D& scale, const std::optional<QQuaternion>& rot) {
    auto* e = new QEntity(parent);
    auto* t = new QTransform(e);
    t->setTranslation(pos);
    t->setScale3D(scale);
    if (rot) t->setRotation(*rot);
    e->addComponent(mesh);
    e->addComponent(mat);
    e->addComponent(t);
    keep.push_back(e);
    keep.push_back(t);
    return e;
}

QEntity* SceneBuilder::group(const QVector3D& pos, double yaw_deg) {
    auto* e = new QEntity(root);
    auto* t = new QTransform(e);
    t->setTranslation(pos);
    t->setRotation(QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), static_cast<float>(yaw_deg)));
    e->addComponent(t);
    keep.push_back(e);
    keep.push_back(t);
    return e;
}

QEntity* SceneBuilder::box(QEntity* parent, Qt3DRender::QMaterial* mat, const QVector3D& center, const QVector3D& size,
                           const std::optional<QQuaternion>& rot) {
    return part(parent, cube, mat, center, size, rot);
}

QEntity* SceneBuilder::rod(QEntity* parent, Qt3DRender::QMaterial* mat, const QVector3D& a, const QVector3D& b,
                           double radius) {
    const QVector3D v = b - a;
    const QQuaternion rot = QQuaternion::rotationTo(QVector3D(0, 1, 0), v.normalized());
    const QVector3D mid = (a + b) * 0.5f;
    const float r = static_cast<float>(radius);
    return part(parent, cyl, mat, mid, QVector3D(r, v.length(), r), rot);
}

QEntity* SceneBuilder::plane(Qt3DRender::QMaterial* mat, const QVector3D& center, double width, double height,
                             const QQuaternion& rot) {
    auto* mesh = new Qt3DExtras::QPlaneMesh(root);
    mesh->setWidth(static_cast<float>(width));
    mesh->setHeight(static_cast<float>(height));
    keep.push_back(mesh);
    return part(root, mesh, mat, center, {1.0f, 1.0f, 1.0f}, rot);
}

QQuaternion _rx(double deg) { return QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), static_cast<float>(deg)); }
QQuaternion _rz(double deg) { return QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), static_cast<float>(deg)); }

QByteArray _star_bytes() {
    constexpr int n = 2 * STAR_POINTS;
    double cx[n], cy[n];
    for (int k = 0; k < n; ++k) {
        const double r = k % 2 == 0 ? 1.0 : STAR_INNER;
        const double angle = M_PI / 2 + k * M_PI / STAR_POINTS;
        cx[k] = r * std::cos(angle);
        cy[k] = r * std::sin(angle);
    }
    QByteArray bytes;
    bytes.reserve(n * 6 * 24);
    auto emit_vertex = [&bytes](double x, double y, double nz) {
        for (double v : {x, y, 0.0, 0.0, 0.0, nz}) {
            const float f = static_cast<float>(v);
            char le[4];
            qToLittleEndian(f, le);
            bytes.append(le, 4);
        }
    };
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        emit_vertex(0.0, 0.0, 1.0);
        emit_vertex(cx[k], cy[k], 1.0);
        emit_vertex(cx[j], cy[j], 1.0);
        emit_vertex(0.0, 0.0, -1.0);
        emit_vertex(cx[j], cy[j], -1.0);
        emit_vertex(cx[k], cy[k], -1.0);
    }
    return bytes;
}

Qt3DRender::QGeometryRenderer* _star_mesh(Qt3DCore::QNode* parent, std::vector<Qt3DCore::QNode*>& keep) {
    const QByteArray bytes = _star_bytes();
    const unsigned count = static_cast<unsigned>(bytes.size() / 24);
    auto* geometry = new Qt3DCore::QGeometry(parent);
    auto* buffer = new Qt3DCore::QBuffer(geometry);
    buffer->setData(bytes);
    struct Attr {
        QString name;
        unsigned offset;
    };
    for (const Attr& a : {Attr{Qt3DCore::QAttribute::defaultPositionAttributeName(), 0},
                          Attr{Qt3DCore::QAttribute::defaultNormalAttributeName(), 12}}) {
        auto* attribute = new Qt3DCore::QAttribute(geometry);
        attribute->setName(a.name);
        attribute->setAttributeType(Qt3DCore::QAttribute::VertexAttribute);
        attribute->setVertexBaseType(Qt3DCore::QAttribute::Float);
        attribute->setVertexSize(3);
        attribute->setBuffer(buffer);
        attribute->setByteOffset(a.offset);
        attribute->setByteStride(24);
        attribute->setCount(count);
        geometry->addAttribute(attribute);
        keep.push_back(attribute);
    }
    auto* renderer = new Qt3DRender::QGeometryRenderer(parent);
    renderer->setPrimitiveType(Qt3DRender::QGeometryRenderer::Triangles);
    renderer->setGeometry(geometry);
    keep.push_back(geometry);
    keep.push_back(buffer);
    keep.push_back(renderer);
    return renderer;
}

SourceDot _dot(SceneBuilder& b, QEntity* parent, std::string_view source, const QVector3D& pos, double radius) {
    const std::optional<SourceStyle> style = source_style(source);
    if (!style) throw std::out_of_range("no source style for '" + std::string(source) + "'");
    const float r = static_cast<float>(radius);
    QEntity* e = b.part(parent, b.star, b.glow(style->colour), pos, QVector3D(r, r, r));
    QTransform* t = nullptr;
    // By class name: qobject_cast would refer to Qt 3D's data (the class's meta-object), which the GUI program,
    // linking Qt 3D on first use, must not.
    for (Qt3DCore::QComponent* c : e->components())
        if (c->inherits("Qt3DCore::QTransform")) {
            t = static_cast<QTransform*>(c);
            break;
        }
    return SourceDot(t, radius);
}

SourceDot::SourceDot(QTransform* transform, double radius)
    : transform_(transform), size_(static_cast<float>(radius), static_cast<float>(radius), static_cast<float>(radius)) {
    set_lit(false);
}

void SourceDot::set_lit(bool on) {
    if (on == lit) return;
    lit = on;
    transform_->setScale3D(on ? size_ : QVector3D(0, 0, 0));
}

}  // namespace kvr::ambisonics_window
