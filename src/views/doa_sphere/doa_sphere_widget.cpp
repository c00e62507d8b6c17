#include "views/doa_sphere/doa_sphere_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QSizePolicy>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "common/text_forms.h"
#include "views/doa_sphere/device_picture.h"
#include "views/doa_sphere/device_picture_internal.h"

namespace kvr::views {

namespace {

// A text that Python's float() reads: blanks around it allowed, a leading sign, decimal or exponent forms,
// "inf"/"infinity"/"nan" in any case.
std::optional<double> number_from_text(const std::string& raw) {
    std::string text = text_forms::strip(raw);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

// The key's value as a double: numbers unchanged, booleans 1.0 / 0.0, number texts read; else the default.
double viz_number(const nlohmann::ordered_json& cfg, const char* key, double fallback) {
    if (!cfg.is_object()) return fallback;
    const auto it = cfg.find(key);
    if (it == cfg.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>() ? 1.0 : 0.0;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) return number_from_text(it->get<std::string>()).value_or(fallback);
    return fallback;
}

double py_mod_360(double value) {
    double r = std::fmod(value, 360.0);
    if (r < 0.0) r += 360.0;
    if (r >= 360.0) r -= 360.0;  // a tiny negative value rounds up to 360.0
    return r;
}

constexpr double DEG = std::numbers::pi / 180.0;

}  // namespace

DoaSphereWidget::DoaSphereWidget(QWidget* parent, const nlohmann::ordered_json& viz_config) : QWidget(parent) {
    setMinimumSize(494, 390);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    device_scale_ = viz_number(viz_config, "device_scale", 1.0);
    ellipse_scale_ = viz_number(viz_config, "ellipse_scale", 1.0);
    image_rotation_deg_ = viz_number(viz_config, "image_rotation_deg", 0.0);
    azimuth_offset_deg_ = viz_number(viz_config, "azimuth_offset_deg", 0.0);
    pix_full_ = _load_pellavine_pixmap(QString::fromLatin1(PELLAVINE_PICTURE_FILE));
}

QSize DoaSphereWidget::sizeHint() const { return QSize(546, 416); }

void DoaSphereWidget::set_doa(std::optional<double> azim_deg, std::optional<double> elev_deg, double intensity) {
    if (!azim_deg || !elev_deg) {
        azim_deg_.reset();
        elev_deg_.reset();
    } else {
        azim_deg_ = py_mod_360(*azim_deg + azimuth_offset_deg_);
        elev_deg_ = std::clamp(*elev_deg, -90.0, 90.0);
    }
    intensity_ = std::clamp(intensity, 0.0, 1.0);
    update();
}

void DoaSphereWidget::clear_trail() { update(); }

DoaSphereWidget::Layout DoaSphereWidget::sphere_layout() const {
    const double w = width(), h = height();
    const double dev_w = std::max(w * 0.58 * device_scale_, 80.0);
    const double aspect =
        pix_full_.isNull() ? 0.5 : static_cast<double>(pix_full_.height()) / static_cast<double>(pix_full_.width());
    const double dev_h = dev_w * aspect;
    const double dev_x = (w - dev_w) / 2.0;
    const double dev_y = std::max(24.0, (h - dev_h) / 2.0);
    const double ell_w = dev_w * ELLIPSE_TO_DEVICE * ellipse_scale_;
    const double ell_h = ell_w / ALPHA;
    const double cx = dev_x + dev_w / 2.0;
    const double cy = dev_y + dev_h * 0.45;
    return {QRectF(dev_x, dev_y, dev_w, dev_h), QRectF(cx - ell_w / 2.0, cy - ell_h / 2.0, ell_w, ell_h),
            QPointF(cx, cy), QPointF(ell_w / 2.0, ell_h / 2.0)};
}

QPointF DoaSphereWidget::project(double azim_deg, double elev_deg, double cx, double cy, double ex, double ey) {
    const double theta = (azim_deg - 90.0) * DEG;
    const double e = elev_deg * DEG;
    const double x = cx - ex * std::cos(theta) * std::cos(e);
    const double y = cy - ey * std::sin(theta) * std::cos(e) - ex * ELEV_LIFT * std::sin(e);
    return QPointF(x, y);
}

void DoaSphereWidget::set_three_d_mode(bool on) {
    if (on == three_d_mode_) return;
    three_d_mode_ = on;
    update();
}

bool DoaSphereWidget::is_behind(double azim_deg) {
    const double a = py_mod_360(azim_deg);
    return a > 90.0 && a < 270.0;
}

void DoaSphereWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), BG_COLOUR);
    const Layout lay = sphere_layout();
    const double cx = lay.centre_xy.x(), cy = lay.centre_xy.y();
    const double ex = lay.ellipse_radius_xy.x(), ey = lay.ellipse_radius_xy.y();
    const bool behind = azim_deg_ && is_behind(*azim_deg_);

    if (pix_full_.isNull()) {
        p.setBrush(QColor(0x5a, 0x5f, 0x6b));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(lay.device_rect, 24, 24);
    } else {
        const int tw = static_cast<int>(lay.device_rect.width());
        const int th = static_cast<int>(lay.device_rect.height());
        const auto key = std::make_tuple(tw, th, image_rotation_deg_, static_cast<std::int64_t>(pix_full_.cacheKey()));
        if (!scaled_pix_cache_ || scaled_pix_key_ != key) {
            scaled_pix_cache_ = pix_full_.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled_pix_key_ = key;
            ++rescale_count_;
        }
        if (image_rotation_deg_ != 0.0) {
            p.save();
            p.translate(lay.device_rect.center());
            p.rotate(image_rotation_deg_);
            p.translate(-lay.device_rect.center());
        }
        p.drawPixmap(lay.device_rect.topLeft(), *scaled_pix_cache_);
        if (image_rotation_deg_ != 0.0) p.restore();
    }

    p.setPen(QPen(ELLIPSE_COLOUR, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(lay.ellipse_rect);

    if (azim_deg_ && elev_deg_) {
        const double el_eff = three_d_mode_ ? *elev_deg_ : 0.0;
        const QPointF dot = project(*azim_deg_, el_eff, cx, cy, ex, ey);
        p.setOpacity(intensity_ * (behind ? 0.7 : 1.0));
        QPen line(LINE_COLOUR, 3);
        if (behind) {
            line.setStyle(Qt::DashLine);
            line.setDashPattern({4.0, 4.0});
        }
        p.setPen(line);
        p.drawLine(QPointF(cx, cy), dot);
        p.setBrush(DOT_FILL_COLOUR);
        p.setPen(QPen(DOT_RING_COLOUR, 2));
        p.drawEllipse(dot, 8.0, 8.0);
        p.setOpacity(1.0);
    }
    paint_legend(p);
    p.end();
}

void DoaSphereWidget::paint_legend(QPainter& p) {
    p.setBrush(DOT_FILL_COLOUR);
    p.setPen(QPen(DOT_RING_COLOUR, 1));
    p.drawEllipse(QPointF(18, 18), 6.0, 6.0);
    p.setPen(LABEL_COLOUR);
    p.drawText(QPointF(30, 23), tr("Auto-steered"));
}

}  // namespace kvr::views
