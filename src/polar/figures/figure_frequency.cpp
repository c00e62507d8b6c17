// The single-axes figures over frequency: the front sensitivity (or response), the output noise spectrum and
// the input-referred noise with its SNR summary.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/text_forms.h"
#include "polar/figures/polar_figures_internal.h"

namespace kvr::polar_pattern::figures {

namespace {

// Row o of a per-output array [O, bins], checked against the frequency axis.
std::vector<double> row_of(const NdArray<double>& array, int o, std::size_t bins, const char* name, int n_out) {
    if (array.shape.size() != 2 || array.shape[0] < static_cast<std::size_t>(n_out) || array.shape[1] != bins ||
        array.data.size() != array.shape[0] * bins)
        throw FigureError(std::string(name) + " holds fewer rows than outputs (" + std::to_string(n_out) + ")");
    const auto begin = array.data.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(o) * bins);
    return std::vector<double>(begin, begin + static_cast<std::ptrdiff_t>(bins));
}

std::string output_name_or_default(const FigureContext& ctx, int o) {
    const std::string& name = ctx.result.output_names[static_cast<std::size_t>(o)];
    return name.empty() ? "output" : name;
}

QCPGraph* add_curve(QCPAxisRect& axes, const FigureContext& ctx, const std::vector<double>& freqs,
                    const std::vector<double>& values, int drawn) {
    auto* graph = new QCPGraph(axes.axis(QCPAxis::atBottom), axes.axis(QCPAxis::atLeft));
    graph->setData(QVector<double>(freqs.begin(), freqs.end()), QVector<double>(values.begin(), values.end()), true);
    graph->setPen(QPen(cycle_colour(drawn), ctx.px(1.0)));
    return graph;
}

QCPLegend* add_legend(QCPAxisRect& axes, const FigureContext& ctx) {
    auto* legend = new QCPLegend;
    axes.insetLayout()->addElement(legend, Qt::AlignRight | Qt::AlignTop);
    style_legend(*legend, ctx);
    return legend;
}

// A value axis never spans less than this many dB: a flat curve (ripple of a few 1e-5 dB) reads as a flat line
// with distinct ticks instead of its numerical noise stretched over the whole height.
constexpr double MIN_VALUE_SPAN_DB = 2.0;

// The decimals that print ticks one step apart exactly and as different texts ("-44", "-44.5", "-44.25").
int tick_decimals(QCPAxis& axis) {
    QVector<double> ticks;
    axis.ticker()->generate(axis.range(), QLocale::c(), 'f', 6, ticks, nullptr, nullptr);
    double step = std::numeric_limits<double>::infinity();
    for (int i = 1; i < ticks.size(); ++i) step = std::min(step, ticks[i] - ticks[i - 1]);
    if (!(step > 0) || !std::isfinite(step)) return 0;
    // The fewest decimals that write the step exactly (a step of 0.25 needs two).
    for (int decimals = 0; decimals < 6; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled) return decimals;
    }
    return 6;
}

// The axes' ranges around what was drawn: x over the frequencies (a small margin on the log scale), y over
// the finite values with a 5 % margin and at least MIN_VALUE_SPAN_DB round their middle; `y_lower` fixes the
// lower limit.
void fit_ranges(QCPAxisRect& axes, const std::vector<double>& freqs, double y_min, double y_max,
                std::optional<double> y_lower = std::nullopt) {
    std::vector<double> positive;
    for (double f : freqs)
        if (f > 0 && std::isfinite(f)) positive.push_back(f);
    if (!positive.empty()) {
        const double lo = *std::min_element(positive.begin(), positive.end());
        const double hi = *std::max_element(positive.begin(), positive.end());
        const double margin = hi > lo ? std::pow(hi / lo, 0.05) : 1.1;
        axes.axis(QCPAxis::atBottom)->setRange(lo / margin, hi * margin);
    }
    if (y_lower) y_min = std::min(y_min, *y_lower);
    if (std::isfinite(y_min) && std::isfinite(y_max)) {
        if (y_max - y_min < MIN_VALUE_SPAN_DB) {
            const double middle = 0.5 * (y_min + y_max);
            y_min = y_lower ? y_min : middle - 0.5 * MIN_VALUE_SPAN_DB;
            y_max = std::max(y_max, y_min + MIN_VALUE_SPAN_DB);
        }
        const double span = y_max - y_min;
        QCPAxis* value_axis = axes.axis(QCPAxis::atLeft);
        value_axis->setRange(y_lower ? *y_lower : y_min - 0.05 * span, y_max + 0.05 * span);
        value_axis->setNumberFormat("f");
        value_axis->setNumberPrecision(tick_decimals(*value_axis));
    }
}

void note_range(const std::vector<double>& values, double& lo, double& hi) {
    for (double v : values)
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
}

constexpr double INF = std::numeric_limits<double>::infinity();

}  // namespace

std::unique_ptr<QCustomPlot> sensitivity_figure(const FigureContext& ctx) {
    const PolarResult& r = ctx.result;
    auto plot = new_figure(ctx, 9.0, 5.0);
    const bool absolute = r.sensitivity_db.has_value();
    const std::string title = absolute ? "Sensitivity | " + ctx.base_title + "  (front angle 0 deg)"
                                       : "Front Response | " + ctx.base_title + "  (0 deg, over the capsule input)";
    QCPAxisRect* axes = add_titled_axes(*plot, ctx, 0, title, 6.0);
    style_spectrum_axes(*axes, ctx, "Frequency (Hz)",
                        absolute ? "Sensitivity (dBFS/Pa)" : "Output over the capsule input (dB)");
    const NdArray<double>& curves = absolute ? *r.sensitivity_db : r.front_db;
    QCPLegend* legend = ctx.n_out > 1 ? add_legend(*axes, ctx) : nullptr;
    double lo = INF, hi = -INF;
    int drawn = 0;
    for (int o = 0; o < ctx.n_out; ++o) {
        const std::vector<double> row =
            row_of(curves, o, r.front_freqs.size(), absolute ? "sensitivity_db" : "front_db", ctx.n_out);
        if (std::none_of(row.begin(), row.end(), is_live)) continue;
        QCPGraph* graph = add_curve(*axes, ctx, r.front_freqs, row, drawn++);
        const std::string& name = r.output_names[static_cast<std::size_t>(o)];
        graph->setName(QString::fromStdString(name));
        if (legend && !name.empty()) graph->addToLegend(legend);
        note_range(row, lo, hi);
    }
    fit_ranges(*axes, r.front_freqs, lo, hi);
    return plot;
}

std::unique_ptr<QCustomPlot> noise_figure(const FigureContext& ctx) {
    const PolarResult& r = ctx.result;
    auto plot = new_figure(ctx, 9.0, 5.0);
    QCPAxisRect* axes = add_titled_axes(*plot, ctx, 0, "Noise PSD | " + ctx.base_title, 6.0);
    style_spectrum_axes(*axes, ctx, "Frequency (Hz)", QString::fromUtf8("dBFS²/Hz"));
    if (!r.noise_db) {
        add_centred_text(*plot, *axes, ctx, "no noise spectrum in the measurement");
        return plot;
    }
    if (!r.noise_freqs) throw FigureError("noise_db has no frequency axis");
    const std::vector<double>& freqs = *r.noise_freqs;
    std::vector<std::vector<double>> rows;
    double floor = INF;
    for (int o = 0; o < ctx.n_out; ++o) {
        rows.push_back(row_of(*r.noise_db, o, freqs.size(), "noise_db", ctx.n_out));
        for (double v : rows.back())
            if (is_live(v)) floor = std::min(floor, v);
    }
    floor = std::isfinite(floor) ? floor - 10.0 : -160.0;

    bool any_silent = false;
    std::vector<std::pair<QCPGraph*, bool>> labelled;
    double lo = INF, hi = -INF;
    for (int o = 0; o < ctx.n_out; ++o) {
        std::vector<double>& row = rows[static_cast<std::size_t>(o)];
        const bool silent = std::none_of(row.begin(), row.end(), is_live);
        any_silent = any_silent || silent;
        for (double& v : row)
            if (!is_live(v)) v = floor;
        QCPGraph* graph = add_curve(*axes, ctx, freqs, row, o);
        graph->setName(QString::fromStdString(output_name_or_default(ctx, o) + (silent ? " (silent / 0 output)" : "")));
        labelled.emplace_back(graph, ctx.n_out > 1 || silent);
        note_range(row, lo, hi);
    }
    if (ctx.n_out > 1 || any_silent) {
        QCPLegend* legend = add_legend(*axes, ctx);
        for (auto& [graph, with_label] : labelled)
            if (with_label) graph->addToLegend(legend);
    }
    fit_ranges(*axes, freqs, lo, hi, floor - 5.0);
    return plot;
}

std::unique_ptr<QCustomPlot> snr_figure(const FigureContext& ctx) {
    const PolarResult& r = ctx.result;
    auto plot = new_figure(ctx, 9.0, 5.0);
    QCPAxisRect* axes = add_titled_axes(*plot, ctx, 0, "SNR | " + ctx.base_title, 6.0);
    style_spectrum_axes(*axes, ctx, "Frequency (Hz)", "Input-referred noise (dB Pa²/Hz)");
    std::vector<std::string> summary;
    if (r.input_noise_db) {
        if (!r.snr_freqs) throw FigureError("input_noise_db has no frequency axis");
        const std::vector<double>& freqs = *r.snr_freqs;
        QCPLegend* legend = ctx.n_out > 1 ? add_legend(*axes, ctx) : nullptr;
        double lo = INF, hi = -INF;
        int drawn = 0;
        for (int o = 0; o < ctx.n_out; ++o) {
            const std::vector<double> row = row_of(*r.input_noise_db, o, freqs.size(), "input_noise_db", ctx.n_out);
            if (std::none_of(row.begin(), row.end(), [](double v) { return std::isfinite(v); })) continue;
            const std::string name = output_name_or_default(ctx, o);
            QCPGraph* graph = add_curve(*axes, ctx, freqs, row, drawn++);
            graph->setName(QString::fromStdString(name));
            if (legend) graph->addToLegend(legend);
            note_range(row, lo, hi);
            const double snr = r.snr_a_db && static_cast<std::size_t>(o) < r.snr_a_db->size()
                                   ? (*r.snr_a_db)[static_cast<std::size_t>(o)]
                                   : std::numeric_limits<double>::quiet_NaN();
            if (std::isfinite(snr))
                summary.push_back((ctx.n_out > 1 ? name + ": " : std::string()) +
                                  "SNR = " + text_forms::format_fixed(snr, 1) + " dB");
        }
        fit_ranges(*axes, freqs, lo, hi);
    }
    if (summary.empty())
        add_centred_text(
            *plot, *axes, ctx,
            r.noise_db ? "no capsule reference for the sensitivity" : "no noise spectrum in the measurement");
    std::string title = "SNR | " + ctx.base_title;
    if (!summary.empty()) {
        title += "\n";
        for (std::size_t i = 0; i < summary.size(); ++i) title += (i ? " · " : "") + summary[i];
    }
    title_of(*plot, 0)->setText(QString::fromStdString(title));
    return plot;
}

}  // namespace kvr::polar_pattern::figures
