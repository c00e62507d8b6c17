// Draws the device picture of the live DoA window, pellavine_front.png: our own drawing of a four-capsule sphere
// array (a shaded grey sphere with four capsule ports on a short stem and a round foot), on a transparent margin
// that the window crops away when it loads the picture. Usage: kvr_make_pellavine_picture <out.png>.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

constexpr int MARGIN = 60;
constexpr int W = 1040;      // content width (the foot)
constexpr int H = 650;       // content height (sphere top to foot bottom)
constexpr double R = 260.0;  // sphere radius

void draw_foot_and_stem(QPainter& p, double cx) {
    const double foot_y = MARGIN + H - 34.0;
    QLinearGradient foot(0, foot_y - 34, 0, foot_y + 34);
    foot.setColorAt(0.0, QColor(150, 154, 162));
    foot.setColorAt(1.0, QColor(70, 73, 80));
    p.setPen(QPen(QColor(55, 58, 64), 2.0));
    p.setBrush(foot);
    p.drawEllipse(QPointF(cx, foot_y), W / 2.0 - 2.0, 32.0);

    QLinearGradient stem(cx - 26, 0, cx + 26, 0);
    stem.setColorAt(0.0, QColor(95, 98, 106));
    stem.setColorAt(0.45, QColor(170, 174, 182));
    stem.setColorAt(1.0, QColor(80, 83, 90));
    p.setBrush(stem);
    p.drawRoundedRect(QRectF(cx - 26, MARGIN + 2 * R - 20, 52, foot_y - (MARGIN + 2 * R - 20)), 6, 6);
}

void draw_sphere(QPainter& p, double cx, double cy) {
    QRadialGradient shade(QPointF(cx - 0.35 * R, cy - 0.4 * R), 1.5 * R);
    shade.setColorAt(0.0, QColor(228, 230, 234));
    shade.setColorAt(0.45, QColor(160, 164, 172));
    shade.setColorAt(1.0, QColor(62, 65, 72));
    p.setPen(QPen(QColor(50, 53, 60), 3.0));
    p.setBrush(shade);
    p.drawEllipse(QPointF(cx, cy), R, R);

    // A seam along the equator, seen slightly from above.
    p.setPen(QPen(QColor(90, 94, 102, 180), 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(cx - R, cy - 0.22 * R, 2 * R, 0.44 * R), 180 * 16, 180 * 16);
}

void draw_port(QPainter& p, QPointF at, double r) {
    QRadialGradient hole(at, r);
    hole.setColorAt(0.0, QColor(20, 21, 24));
    hole.setColorAt(0.8, QColor(38, 40, 45));
    hole.setColorAt(1.0, QColor(110, 114, 122));
    p.setPen(QPen(QColor(30, 32, 36), 2.0));
    p.setBrush(hole);
    p.drawEllipse(at, r, r);
    // The capsule's mesh: a small cross-hatch.
    p.setPen(QPen(QColor(85, 88, 96), 1.2));
    for (double d = -r * 0.6; d <= r * 0.6; d += r * 0.3) {
        p.drawLine(QPointF(at.x() + d, at.y() - r * 0.6), QPointF(at.x() + d, at.y() + r * 0.6));
        p.drawLine(QPointF(at.x() - r * 0.6, at.y() + d), QPointF(at.x() + r * 0.6, at.y() + d));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvr_make_pellavine_picture <out.png>\n");
        return 2;
    }
    QImage image(W + 2 * MARGIN, H + 2 * MARGIN, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = MARGIN + W / 2.0;
    const double cy = MARGIN + R;
    draw_foot_and_stem(p, cx);
    draw_sphere(p, cx, cy);
    // Four capsule ports: the omni (W) on top, the three gradient capsules (X, Y, Z) facing the viewer.
    draw_port(p, QPointF(cx, cy - 0.78 * R), 0.11 * R);
    draw_port(p, QPointF(cx, cy + 0.05 * R), 0.16 * R);
    draw_port(p, QPointF(cx - 0.58 * R, cy - 0.12 * R), 0.13 * R);
    draw_port(p, QPointF(cx + 0.58 * R, cy - 0.12 * R), 0.13 * R);
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
