#pragma once
// DoaSphereWidget: the drawing surface of the live DoA window. Over the picture of the Pellavine device it
// draws a flat perspective ellipse (the equator of the sphere of directions, seen from slightly above and in
// front) and shows the current direction as a red dot joined to the ellipse's centre by a red line; a direction
// on the far half is drawn dashed and fainter, and the reading's intensity sets the opacity of line and dot.
// Holds no audio: the window pushes each reading in with set_doa. GUI thread only; shares nothing with threads.
#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <tuple>

#include <nlohmann/json.hpp>

class QPainter;
class QPaintEvent;

namespace kvr::views {

class DoaSphereWidget : public QWidget {
    Q_OBJECT
public:
    inline static const QColor BG_COLOUR{0xf3, 0xf5, 0xf8};
    inline static const QColor ELLIPSE_COLOUR{220, 70, 70, 160};
    inline static const QColor LINE_COLOUR{200, 30, 30};
    inline static const QColor DOT_FILL_COLOUR{255, 80, 80};
    inline static const QColor DOT_RING_COLOUR{180, 0, 0};
    inline static const QColor LABEL_COLOUR{0x1d, 0x22, 0x30};
    static constexpr double ALPHA = 7.0;
    static constexpr double ELLIPSE_TO_DEVICE = 0.867;
    static constexpr double ELEV_LIFT = 0.8;

    // `viz_config`: the kit's doa_viz block; a null or non-object value counts as empty. Reads "device_scale",
    // "ellipse_scale", "image_rotation_deg" and "azimuth_offset_deg" (a value that is no number gives the
    // key's default) and loads the device picture once.
    explicit DoaSphereWidget(QWidget* parent = nullptr, const nlohmann::ordered_json& viz_config = nullptr);

    QSize sizeHint() const override;  // 546 x 416

    // A new reading: a missing angle clears the direction; else the azimuth plus the offset is reduced into
    // [0, 360) and the elevation clamped to [-90, 90]. The intensity is clamped to [0, 1] in both cases.
    // Schedules a repaint.
    void set_doa(std::optional<double> azim_deg, std::optional<double> elev_deg, double intensity = 1.0);
    // The widget keeps no trail: only schedules a repaint.
    void clear_trail();

    struct Layout {
        QRectF device_rect;
        QRectF ellipse_rect;
        QPointF centre_xy;
        QPointF ellipse_radius_xy;
    };
    // The device and ellipse rectangles, the ellipse's centre and radii for the current size.
    Layout sphere_layout() const;
    // The screen point of a direction on the ellipse of centre (cx, cy) and radii (ex, ey).
    static QPointF project(double azim_deg, double elev_deg, double cx, double cy, double ex, double ey);
    // Off: the dot is drawn at elevation 0 (the stored elevation is kept). Repaints only on a change.
    void set_three_d_mode(bool on);
    // True when the azimuth, reduced into [0, 360), lies strictly between 90 and 270 (the far side).
    static bool is_behind(double azim_deg);

    void paintEvent(QPaintEvent* event) override;
    void paint_legend(QPainter& p);

    double device_scale_ = 1.0;
    double ellipse_scale_ = 1.0;
    double image_rotation_deg_ = 0.0;
    double azimuth_offset_deg_ = 0.0;
    std::optional<double> azim_deg_;
    std::optional<double> elev_deg_;
    bool three_d_mode_ = true;
    double intensity_ = 1.0;
    QPixmap pix_full_;
    std::optional<QPixmap> scaled_pix_cache_;
    // (target width, target height, rotation, the source picture's cache key)
    std::optional<std::tuple<int, int, double, std::int64_t>> scaled_pix_key_;
    // How many times the scaled picture was rebuilt (for the tests and the bench).
    int rescale_count_ = 0;
};

}  // namespace kvr::views
