// The score figure: two panels sharing the time axis (activity rows above, the error trace below), painted
// with QPainter on a 2800 x 1100 image at 200 dpi.
#include "doa/figure/score_figure.h"

#include <QtCore/QSaveFile>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/errors.h"
#include "common/text_forms.h"
#include "doa/figure/score_figure_internal.h"

namespace kvr::doa_score {

namespace {

using detail::Layout;
using detail::Panel;

constexpr double PT = FIG_DPI / 72.0;  // pixels per point
constexpr double LEFT = 0.08, RIGHT = 0.97, BOTTOM = 0.12;
constexpr double HEIGHT_RATIO_TOP = 1.2, HSPACE = 0.08;

std::string line_of(const ScoreResult& r) {
    using text_forms::format_fixed;
    const std::string head = r.azimuth_only ? "Azimuth" : "Azimuth+Elevation";
    const std::string err = r.azimuth_only ? "Azimuth error" : "Angular error";
    return head + " \u2014 " + err + ": " + format_fixed(r.mean_error_deg, 1) +
           " deg  |  Detection: " + format_fixed(r.detection_pct, 0) +
           "%  |  False alarm: " + format_fixed(r.false_alarm_pct, 0) + "%";
}

// The error trace: best_err where gt_active, pred_active and best_err finite; NaN elsewhere.
std::vector<double> trace(const ScoreResult& r) {
    std::vector<double> err(r.times.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < err.size(); ++i)
        if (r.gt_active[i] && r.pred_active[i] && std::isfinite(r.best_err[i])) err[i] = r.best_err[i];
    return err;
}

std::optional<double> largest(const std::vector<double>& v) {
    std::optional<double> m;
    for (double x : v)
        if (std::isfinite(x) && (!m || x > *m)) m = x;
    return m;
}

// A round step for about `target` ticks over `span`: 1, 2, 2.5 or 5 times a power of ten.
double nice_step(double span, int target) {
    const double raw = span / target;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10.0 * power;
}

std::vector<double> ticks_in(double lo, double hi, int target) {
    const double step = nice_step(hi - lo, target);
    std::vector<double> out;
    for (double t = std::ceil(lo / step - 1e-9) * step; t <= hi + 1e-9 * step; t += step)
        out.push_back(std::fabs(t) < 1e-12 * step ? 0.0 : t);
    return out;
}

QString tick_text(double v, double step) {
    int decimals = 0;
    while (decimals < 6 &&
           std::fabs(std::round(step * std::pow(10.0, decimals)) - step * std::pow(10.0, decimals)) > 1e-9)
        ++decimals;
    return QString::fromStdString(text_forms::format_fixed(v, decimals));
}

QColor with_alpha(const char* hex, double alpha) {
    QColor c(hex);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

QFont font_pt(double pt, bool bold = false) {
    QFont f;
    f.setPixelSize(static_cast<int>(std::lround(pt * PT)));
    f.setBold(bold);
    return f;
}

void extend(double& lo, double& hi, double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    lo = std::min(lo, a);
    hi = std::max(hi, b);
}

// The time extent of what the figure draws.
std::pair<double, double> content_range(const ScoreResult& r, const std::optional<ScoreResult>& ring) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Label& l : r.labels) extend(lo, hi, l.start, l.end);
    const auto masks = [&](const ScoreResult& s, bool bars) {
        for (std::size_t i = 0; i < s.times.size(); ++i) {
            const bool drawn = (s.gt_active[i] && s.pred_active[i]) || (bars && s.false_pos[i]);
            if (drawn) extend(lo, hi, s.times[i], s.times[i] + (bars ? s.grid_s : 0.0));
        }
    };
    masks(r, true);
    if (ring) masks(*ring, false);
    if (!(lo < hi)) return {std::isfinite(lo) ? lo - 0.5 : 0.0, std::isfinite(lo) ? lo + 0.5 : 1.0};
    return {lo, hi};
}

void draw_frame(QPainter& p, const Panel& ax) {
    p.setPen(QPen(Qt::black, 0.8 * PT));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(ax.left, ax.top), QPointF(ax.right, ax.bottom)));
}

void draw_vertical_grid(QPainter& p, const Panel& ax, const std::vector<double>& ticks, double alpha) {
    p.setPen(QPen(QColor(176, 176, 176, static_cast<int>(std::lround(alpha * 255))), 0.8 * PT));
    for (double t : ticks) p.drawLine(QPointF(ax.x_px(t), ax.top), QPointF(ax.x_px(t), ax.bottom));
}

// The error trace as polylines broken at NaN points. Points that fall in one pixel column are reduced to the
// first, lowest, highest and last of them, which draws the same pixels as every point would (a 30-minute take
// has 180,000 grid points over some 2,500 columns).
void draw_trace(QPainter& p, const Panel& ax, const std::vector<double>& times, const std::vector<double>& err,
                const QColor& color) {
    p.setPen(QPen(color, 1.0 * PT, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    QPolygonF line;
    const auto flush = [&] {
        if (line.size() == 1) line.append(line.front());  // a lone point still shows
        if (!line.isEmpty()) p.drawPolyline(line);
        line.clear();
    };
    std::size_t i = 0;
    while (i < err.size()) {
        if (std::isnan(err[i])) {
            flush();
            ++i;
            continue;
        }
        const double column = std::floor(ax.x_px(times[i]));
        std::size_t j = i, lo = i, hi = i;
        while (j < err.size() && !std::isnan(err[j]) && std::floor(ax.x_px(times[j])) == column) {
            if (err[j] < err[lo]) lo = j;
            if (err[j] > err[hi]) hi = j;
            ++j;
        }
        std::size_t picks[] = {i, std::min(lo, hi), std::max(lo, hi), j - 1};
        std::size_t last = err.size();
        for (std::size_t k : picks) {
            if (k == last) continue;
            line.append(QPointF(ax.x_px(times[k]), ax.y_px(err[k])));
            last = k;
        }
        i = j;
    }
    flush();
}

void draw_text_lines(QPainter& p, const QFont& font, const QStringList& lines, double centre_x, double bottom_y) {
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF m(font);
    double y = bottom_y - m.descent();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        p.drawText(QPointF(centre_x - m.horizontalAdvance(*it) / 2.0, y), *it);
        y -= m.lineSpacing();
    }
}

void draw_top_panel(QPainter& p, const ScoreResult& r, const Layout& layout) {
    const Panel& ax = layout.top;
    p.save();
    p.setClipRect(QRectF(QPointF(ax.left, ax.top), QPointF(ax.right, ax.bottom)));
    p.setPen(Qt::NoPen);
    const QColor shade = with_alpha(detail::C_IGN, detail::A_IGN);
    const auto shade_span = [&](double a, double b) {
        p.fillRect(QRectF(QPointF(ax.x_px(a), ax.top), QPointF(ax.x_px(b), ax.bottom)), shade);
    };
    if (r.single_talker_only)
        for (const Span& s : overlap_spans(r.labels)) shade_span(s.first, s.second);
    for (const Label& l : r.labels)
        if (l.ignore) shade_span(l.start, l.end);
    draw_vertical_grid(p, ax, layout.time_ticks, 0.2);
    const QColor gt = with_alpha(detail::C_GT, detail::A_GT);
    for (const Label& l : r.labels)
        if (!l.ignore)
            p.fillRect(QRectF(QPointF(ax.x_px(l.start), ax.y_px(detail::ROW_GT + detail::BAR_H / 2)),
                              QPointF(ax.x_px(l.end), ax.y_px(detail::ROW_GT - detail::BAR_H / 2))),
                       gt);
    std::vector<bool> tp(r.times.size());
    for (std::size_t i = 0; i < tp.size(); ++i) tp[i] = r.gt_active[i] && r.pred_active[i];
    detail::draw_runs(p, ax, r.times, tp, detail::ROW_TP, QColor(detail::C_TP), detail::A_TP, r.grid_s);
    detail::draw_runs(p, ax, r.times, r.false_pos, detail::ROW_FP, QColor(detail::C_FP), detail::A_FP, r.grid_s);
    p.restore();
    draw_frame(p, ax);
    p.setFont(font_pt(9));
    p.setPen(Qt::black);
    const QFontMetricsF m(p.font());
    for (const auto& [row, text] :
         {std::pair{detail::ROW_FP, "False Positive"}, std::pair{detail::ROW_TP, "True Positive"},
          std::pair{detail::ROW_GT, "Ground Truth"}}) {
        const double y = ax.y_px(row);
        p.drawLine(QPointF(ax.left - 3.5 * PT, y), QPointF(ax.left, y));
        const QString label = QString::fromUtf8(text);
        p.drawText(QPointF(ax.left - 3.5 * PT - 3.5 * PT - m.horizontalAdvance(label), y + m.capHeight() / 2), label);
    }
    for (double t : layout.time_ticks)
        p.drawLine(QPointF(ax.x_px(t), ax.bottom), QPointF(ax.x_px(t), ax.bottom + 3.5 * PT));
}

void draw_bottom_panel(QPainter& p, const ScoreResult& r, const std::optional<ScoreResult>& ring,
                       const Layout& layout) {
    const Panel& ax = layout.bottom;
    const std::vector<double> y_ticks = ticks_in(ax.y0, ax.y1, 6);
    p.save();
    p.setClipRect(QRectF(QPointF(ax.left, ax.top), QPointF(ax.right, ax.bottom)));
    draw_vertical_grid(p, ax, layout.time_ticks, 0.15);
    for (double v : y_ticks) p.drawLine(QPointF(ax.left, ax.y_px(v)), QPointF(ax.right, ax.y_px(v)));
    p.setRenderHint(QPainter::Antialiasing, true);
    draw_trace(p, ax, r.times, trace(r), QColor(detail::C_GT));
    if (ring) draw_trace(p, ax, ring->times, trace(*ring), with_alpha(detail::C_FP, 0.85));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.restore();
    draw_frame(p, ax);
    p.setPen(Qt::black);
    p.setFont(font_pt(10));
    const QFontMetricsF m(p.font());
    const double x_step = layout.time_ticks.size() > 1 ? layout.time_ticks[1] - layout.time_ticks[0] : 1.0;
    for (double t : layout.time_ticks) {
        const double x = ax.x_px(t);
        p.drawLine(QPointF(x, ax.bottom), QPointF(x, ax.bottom + 3.5 * PT));
        const QString label = tick_text(t, x_step);
        p.drawText(QPointF(x - m.horizontalAdvance(label) / 2, ax.bottom + 3.5 * PT * 2 + m.ascent()), label);
    }
    const double y_step = y_ticks.size() > 1 ? y_ticks[1] - y_ticks[0] : 1.0;
    for (double v : y_ticks) {
        const double y = ax.y_px(v);
        p.drawLine(QPointF(ax.left - 3.5 * PT, y), QPointF(ax.left, y));
        const QString label = tick_text(v, y_step);
        p.drawText(QPointF(ax.left - 7 * PT - m.horizontalAdvance(label), y + m.capHeight() / 2), label);
    }
    const QString time_label = QStringLiteral("Time (s)");
    p.drawText(QPointF((ax.left + ax.right) / 2 - m.horizontalAdvance(time_label) / 2,
                       ax.bottom + 3.5 * PT * 2 + m.lineSpacing() + m.ascent() + 2 * PT),
               time_label);
    p.save();
    p.translate(ax.left - 3.5 * PT - 7 * PT - m.horizontalAdvance(QStringLiteral("00.0")) - m.descent() - 4 * PT,
                (ax.top + ax.bottom) / 2);
    p.rotate(-90);
    const QString err_label = QStringLiteral("Error (deg)");
    p.drawText(QPointF(-m.horizontalAdvance(err_label) / 2, 0), err_label);
    p.restore();
    if (!ring) return;
    // Legend, upper right.
    const QFont legend = font_pt(8);
    const QFontMetricsF lm(legend);
    const QStringList names{QStringLiteral("Azimuth+Elevation"), QStringLiteral("Azimuth")};
    const double pad = 4 * PT, sample = 20 * PT,
                 width = pad * 3 + sample + std::max(lm.horizontalAdvance(names[0]), lm.horizontalAdvance(names[1]));
    const double height = pad * 2 + lm.lineSpacing() * 2;
    const QRectF box(ax.right - 5 * PT - width, ax.top + 5 * PT, width, height);
    p.setPen(QPen(QColor(204, 204, 204, static_cast<int>(0.85 * 255)), 1.0));
    p.setBrush(QColor(255, 255, 255, static_cast<int>(0.85 * 255)));
    p.drawRoundedRect(box, 2 * PT, 2 * PT);
    p.setFont(legend);
    const QColor colors[] = {QColor(detail::C_GT), with_alpha(detail::C_FP, 0.85)};
    for (int k = 0; k < 2; ++k) {
        const double y = box.top() + pad + lm.lineSpacing() * (k + 0.5);
        p.setPen(QPen(colors[k], 1.0 * PT));
        p.drawLine(QPointF(box.left() + pad, y), QPointF(box.left() + pad + sample, y));
        p.setPen(Qt::black);
        p.drawText(QPointF(box.left() + pad * 2 + sample, y + lm.capHeight() / 2), names[k]);
    }
}

}  // namespace

// ---- title ----------------------------------------------------------------------------------------------------

std::string score_title(const ScoreResult& result, const std::optional<ScoreResult>& ring,
                        const std::string& title_suffix) {
    std::string title = line_of(result);
    if (!title_suffix.empty()) title += "  |  " + title_suffix;
    if (ring) title += "\n" + line_of(*ring);
    const double excluded = std::isfinite(result.overlap_time_s) ? result.overlap_time_s : 0.0;
    if (result.single_talker_only && excluded >= 0.5)
        title += "\n" + text_forms::format_fixed(excluded, 0) + " s of double-talk excluded (shaded)";
    return title;
}

// ---- geometry -------------------------------------------------------------------------------------------------

double detail::top_margin(int lines) {
    static constexpr double margins[] = {0.9, 0.87, 0.845, 0.82, 0.795};
    return margins[std::clamp(lines, 1, 5) - 1];
}

detail::Layout detail::layout(const ScoreResult& result, const std::optional<ScoreResult>& ring, int lines) {
    const double top = top_margin(lines);
    const double total = (top - BOTTOM) * FIG_H;
    const double cell = total / (2.0 + HSPACE);
    const double gap = HSPACE * cell;
    const double top_h = 2.0 * cell * HEIGHT_RATIO_TOP / (HEIGHT_RATIO_TOP + 1.0);
    const double bottom_h = 2.0 * cell * 1.0 / (HEIGHT_RATIO_TOP + 1.0);
    Layout l;
    const double y_top = (1.0 - top) * FIG_H;
    auto [t0, t1] = content_range(result, ring);
    const double margin = 0.05 * (t1 - t0);
    t0 -= margin;
    t1 += margin;
    l.top = {LEFT * FIG_W, RIGHT * FIG_W, y_top, y_top + top_h, t0, t1, -0.4, 2.5};
    double max_e = 10.0;
    if (const auto m = largest(trace(result))) max_e = *m;
    if (ring)
        if (const auto m = largest(trace(*ring))) max_e = std::max(max_e, *m);
    l.bottom = {LEFT * FIG_W, RIGHT * FIG_W, y_top + top_h + gap,        y_top + top_h + gap + bottom_h, t0,
                t1,           -0.5,          std::max(max_e + 3.0, 12.0)};
    l.time_ticks = ticks_in(t0, t1, 10);
    return l;
}

void detail::draw_runs(QPainter& painter, const Panel& ax, const std::vector<double>& times,
                       const std::vector<bool>& mask, double y, const QColor& color, double alpha, double grid_s) {
    QColor fill = color;
    fill.setAlphaF(static_cast<float>(alpha));
    const std::size_t n = std::min(times.size(), mask.size());
    for (std::size_t i = 0; i < n;) {
        if (!mask[i]) {
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last + 1 < n && mask[last + 1]) ++last;
        painter.fillRect(QRectF(QPointF(ax.x_px(times[i]), ax.y_px(y + BAR_H / 2)),
                                QPointF(ax.x_px(times[last] + grid_s), ax.y_px(y - BAR_H / 2))),
                         fill);
        i = last + 1;
    }
}

QImage detail::paint_score_figure(const ScoreResult& result, const std::string& title_suffix,
                                  const std::optional<ScoreResult>& ring) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw UserError("The score figure needs a QGuiApplication in the process, and there is none.");
    const std::size_t n = result.times.size();
    if (result.gt_active.size() != n || result.pred_active.size() != n || result.false_pos.size() != n ||
        result.best_err.size() != n ||
        (ring && (ring->gt_active.size() != ring->times.size() || ring->pred_active.size() != ring->times.size() ||
                  ring->best_err.size() != ring->times.size())))
        throw InvalidValueError("The score result's arrays are not all as long as its times.");
    const std::string title = score_title(result, ring, title_suffix);
    const int lines = static_cast<int>(std::count(title.begin(), title.end(), '\n')) + 1;
    const Layout l = layout(result, ring, lines);
    QImage image(FIG_W, FIG_H, QImage::Format_ARGB32_Premultiplied);
    const int dots_per_meter = static_cast<int>(std::lround(FIG_DPI / 0.0254));
    image.setDotsPerMeterX(dots_per_meter);
    image.setDotsPerMeterY(dots_per_meter);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    draw_top_panel(p, result, l);
    draw_bottom_panel(p, result, ring, l);
    draw_text_lines(p, font_pt(12, true), QString::fromStdString(title).split(QLatin1Char('\n')),
                    (l.top.left + l.top.right) / 2, l.top.top - 6 * PT);
    p.end();
    return image;
}

// ---- writing --------------------------------------------------------------------------------------------------

void detail::save_atomically(const QImage& image, const std::filesystem::path& out_path, const Encoder& encode) {
    QSaveFile file(QString::fromStdString(out_path.string()));
    if (!file.open(QIODevice::WriteOnly))
        throw UserError("Can't write the score figure " + out_path.string() + ": " + file.errorString().toStdString());
    const bool written = encode ? encode(image, file) : image.save(&file, "PNG");
    if (!written) {
        file.cancelWriting();
        throw UserError("Can't write the score figure " + out_path.string() + ": the PNG could not be encoded.");
    }
    if (!file.commit())
        throw UserError("Can't write the score figure " + out_path.string() + ": " + file.errorString().toStdString());
}

std::filesystem::path detail::render_score_png_with(const std::filesystem::path& out_path, const ScoreResult& result,
                                                    const std::string& title_suffix,
                                                    const std::optional<ScoreResult>& ring, const Encoder& encode) {
    save_atomically(paint_score_figure(result, title_suffix, ring), out_path, encode);
    return out_path;
}

std::filesystem::path render_score_png(const std::filesystem::path& out_path, const ScoreResult& result,
                                       const std::string& title_suffix, const std::optional<ScoreResult>& ring) {
    return detail::render_score_png_with(out_path, result, title_suffix, ring, {});
}

}  // namespace kvr::doa_score
