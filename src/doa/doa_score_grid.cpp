// The time-grid score: labels and predictions rasterised onto one grid and compared point by point.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/errors.h"
#include "doa/doa_score.h"
#include "doa/doa_score_internal.h"

namespace kvr::doa_score {

namespace {

struct GridSpan {
    std::size_t i0 = 0, i1 = 0;  // covered points [i0, i1)
    std::size_t source = 0;      // index of the label or prediction
};

// The covered index range of [start, end): the number of grid times below each (binary search).
std::pair<std::size_t, std::size_t> covered(const std::vector<double>& times, double start, double end) {
    const auto i0 = static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), start) - times.begin());
    const auto i1 = static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), end) - times.begin());
    return {i0, i1};
}

void fill(std::vector<bool>& v, std::size_t i0, std::size_t i1, bool value) {
    std::fill(v.begin() + static_cast<std::ptrdiff_t>(i0), v.begin() + static_cast<std::ptrdiff_t>(i1), value);
}

std::size_t count(const std::vector<bool>& v) { return static_cast<std::size_t>(std::count(v.begin(), v.end(), true)); }

// Sound form: refuses a spacing that is not a positive finite number and a grid beyond MAX_GRID_SPAN_S (a label
// ending at 1e9 s by a typo would otherwise ask for 10^11 points), before anything is allocated.
void check_grid(double t_end, double grid_s) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", t_end);
    if (!(grid_s > 0.0) || !std::isfinite(grid_s)) {
        char step[64];
        std::snprintf(step, sizeof step, "%g", grid_s);
        throw InvalidValueError(std::string("DoA score: the grid step ") + step +
                                " s is not a positive number (the take ends at " + text + " s).");
    }
    if (!(t_end <= MAX_GRID_SPAN_S))
        throw InvalidValueError(std::string("DoA score: a label or prediction ends at ") + text +
                                " s, beyond the 24-hour limit of the scoring grid.");
}

// best_err at every point a prediction covers: the smallest error between any covering prediction and any
// ground-truth direction there (ignored points have none). A sweep over the points keeps the spans and
// predictions active at each, so memory stays proportional to the inputs.
void best_errors(ScoreResult& r, const std::vector<GridSpan>& spans, const std::vector<GridSpan>& preds,
                 const std::vector<Label>& labels, const std::vector<Prediction>& predictions) {
    const auto err_fn = r.azimuth_only ? detail::azimuth_error : detail::angular_error;
    std::vector<GridSpan> span_order = spans, pred_order = preds;
    const auto by_start = [](const GridSpan& a, const GridSpan& b) { return a.i0 < b.i0; };
    std::stable_sort(span_order.begin(), span_order.end(), by_start);
    std::stable_sort(pred_order.begin(), pred_order.end(), by_start);
    std::vector<GridSpan> active_spans, active_preds;
    std::size_t next_span = 0, next_pred = 0;
    const std::size_t n = r.times.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (active_preds.empty() && next_pred < pred_order.size() && pred_order[next_pred].i0 > i) {
            i = pred_order[next_pred].i0;  // nothing to do until the next prediction starts
        } else if (active_preds.empty() && next_pred == pred_order.size()) {
            break;
        }
        while (next_span < span_order.size() && span_order[next_span].i0 <= i)
            active_spans.push_back(span_order[next_span++]);
        while (next_pred < pred_order.size() && pred_order[next_pred].i0 <= i)
            active_preds.push_back(pred_order[next_pred++]);
        std::erase_if(active_spans, [i](const GridSpan& s) { return s.i1 <= i; });
        std::erase_if(active_preds, [i](const GridSpan& s) { return s.i1 <= i; });
        if (r.ignored[i] || active_spans.empty()) continue;
        double best = r.best_err[i];
        for (const GridSpan& p : active_preds)
            for (const GridSpan& s : active_spans) {
                const double e = err_fn(*labels[s.source].xyz, predictions[p.source].xyz);
                if (!std::isnan(e) && e < best) best = e;
            }
        r.best_err[i] = best;
    }
}

}  // namespace

std::optional<ScoreResult> score(const std::vector<Label>& labels, const std::vector<Prediction>& predictions,
                                 const ScoreOptions& options) {
    if (labels.empty() || predictions.empty()) return std::nullopt;
    double t_end = -std::numeric_limits<double>::infinity();
    for (const Prediction& p : predictions) t_end = std::max(t_end, p.end_s);
    for (const Label& l : labels) t_end = std::max(t_end, l.end);
    t_end += 0.5;
    check_grid(t_end, options.grid_s);
    const double points = std::ceil(t_end / options.grid_s);
    if (!(points > 0.0)) return std::nullopt;
    const auto n = static_cast<std::size_t>(points);

    ScoreResult r;
    r.grid_s = options.grid_s;
    r.single_talker_only = options.single_talker_only;
    r.azimuth_only = options.azimuth_only;
    r.times.resize(n);
    for (std::size_t i = 0; i < n; ++i) r.times[i] = static_cast<double>(i) * options.grid_s;
    r.ignored.assign(n, false);
    r.gt_active.assign(n, false);

    std::vector<GridSpan> spans;
    std::vector<int> depth_delta(n + 1, 0);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const Label& l = labels[k];
        const auto [i0, i1] = covered(r.times, l.start, l.end);
        if (i1 <= i0) continue;
        if (l.ignore) {
            fill(r.ignored, i0, i1, true);
            continue;
        }
        if (!l.xyz) throw InvalidValueError("DoA score: ground-truth label " + l.to_string() + " has no direction.");
        spans.push_back({i0, i1, k});
        fill(r.gt_active, i0, i1, true);
        ++depth_delta[i0];
        --depth_delta[i1];
    }
    std::size_t overlap_points = 0;
    int depth = 0;
    for (std::size_t i = 0; i < n; ++i) {
        depth += depth_delta[i];
        r.max_overlap = std::max(r.max_overlap, depth);
        if (depth >= 2) {
            ++overlap_points;
            if (options.single_talker_only) r.ignored[i] = true;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        if (r.ignored[i]) r.gt_active[i] = false;
    if (spans.empty()) return std::nullopt;

    r.pred_active.assign(n, false);
    r.best_err.assign(n, std::numeric_limits<double>::infinity());
    std::vector<GridSpan> preds;
    for (std::size_t k = 0; k < predictions.size(); ++k) {
        const auto [i0, i1] = covered(r.times, predictions[k].start_s, predictions[k].end_s);
        if (i1 <= i0) continue;
        preds.push_back({i0, i1, k});
        fill(r.pred_active, i0, i1, true);
    }
    best_errors(r, spans, preds, labels, predictions);
    r.detected.assign(n, false);
    r.false_pos.assign(n, false);
    std::vector<double> errors;
    std::size_t gt_bins = 0, non_gt_bins = 0, ignored_bins = 0, overlap_not_gt = 0;
    depth = 0;
    for (std::size_t i = 0; i < n; ++i) {
        depth += depth_delta[i];
        if (r.ignored[i]) r.pred_active[i] = false;
        r.detected[i] = r.gt_active[i] && r.pred_active[i] && std::isfinite(r.best_err[i]);
        r.false_pos[i] = r.pred_active[i] && !r.gt_active[i];
        if (r.detected[i]) errors.push_back(r.best_err[i]);
        gt_bins += r.gt_active[i];
        non_gt_bins += !r.gt_active[i] && !r.ignored[i];
        ignored_bins += r.ignored[i];
        overlap_not_gt += depth >= 2 && !r.gt_active[i];
    }

    r.segment = segment_metrics(labels, predictions, MIN_SEGMENT_HOPS, options.single_talker_only);
    r.labels = labels;
    r.overlap_time_s = static_cast<double>(overlap_points) * options.grid_s;
    r.overlap_excluded_s = options.single_talker_only ? static_cast<double>(overlap_not_gt) * options.grid_s : 0.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    r.mean_error_deg = nan;
    r.median_error_deg = nan;
    if (!errors.empty()) {
        double sum = 0.0;
        for (double e : errors) sum += e;
        r.mean_error_deg = sum / static_cast<double>(errors.size());
        std::vector<double> sorted = errors;
        const std::size_t mid = sorted.size() / 2;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(mid), sorted.end());
        const double upper = sorted[mid];
        if (sorted.size() % 2 == 1) {
            r.median_error_deg = upper;
        } else {
            const double lower = *std::max_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(mid));
            r.median_error_deg = (lower + upper) / 2.0;
        }
    }
    const std::size_t detected_bins = count(r.detected);
    r.detection_pct = gt_bins ? 100.0 * static_cast<double>(detected_bins) / static_cast<double>(gt_bins) : 0.0;
    r.false_alarm_pct =
        non_gt_bins ? 100.0 * static_cast<double>(count(r.false_pos)) / static_cast<double>(non_gt_bins) : 0.0;
    r.n_labels = static_cast<int>(spans.size());
    r.gt_time_s = static_cast<double>(gt_bins) * options.grid_s;
    r.ignored_time_s = static_cast<double>(ignored_bins) * options.grid_s;
    r.scored_time_s = static_cast<double>(detected_bins) * options.grid_s;
    return r;
}

}  // namespace kvr::doa_score
