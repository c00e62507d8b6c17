// Double-talk spans, the per-utterance segment metrics (Acc, PrecA(seg), SampleMeanErr) and the summary lines.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/text_forms.h"
#include "doa/doa_score.h"
#include "doa/doa_score_internal.h"

namespace kvr::doa_score {

namespace {

bool is_direction_label(const Label& l) { return !l.ignore && l.xyz.has_value(); }

// The union of half-open spans as ascending disjoint spans (empty spans dropped), for membership by binary search.
std::vector<Span> merged(std::vector<Span> spans) {
    std::erase_if(spans, [](const Span& s) { return !(s.first < s.second); });
    std::sort(spans.begin(), spans.end());
    std::vector<Span> out;
    for (const Span& s : spans) {
        if (!out.empty() && s.first <= out.back().second)
            out.back().second = std::max(out.back().second, s.second);
        else
            out.push_back(s);
    }
    return out;
}

bool in_any(const std::vector<Span>& disjoint, double t) {
    const auto it =
        std::upper_bound(disjoint.begin(), disjoint.end(), t, [](double v, const Span& s) { return v < s.first; });
    if (it == disjoint.begin()) return false;
    const Span& s = *std::prev(it);
    return s.first <= t && t < s.second;
}

// The azimuths each slot collects inside one label, slots in the order first met.
struct SlotAzimuths {
    int slot = 0;
    std::vector<double> azimuths;
};

// Indices of the predictions that may overlap [start, end) in time, in prediction order: a binary-searched
// range when the predictions are ordered by start, else all of them.
struct PredictionIndex {
    const std::vector<Prediction>& predictions;
    bool ordered = true;
    double longest = 0.0;

    explicit PredictionIndex(const std::vector<Prediction>& p) : predictions(p) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i > 0 && !(p[i - 1].start_s <= p[i].start_s)) ordered = false;
            const double length = p[i].end_s - p[i].start_s;
            if (!(length <= longest)) longest = std::isfinite(length) ? std::max(longest, length) : longest;
            if (!std::isfinite(p[i].start_s) || !std::isfinite(length)) ordered = false;
        }
    }

    std::pair<std::size_t, std::size_t> range(double start, double end) const {
        if (!ordered) return {0, predictions.size()};
        const double from = start - longest - 1e-9 * (1.0 + std::fabs(start));
        const auto by_start = [](const Prediction& p, double t) { return p.start_s < t; };
        const auto lo = std::lower_bound(predictions.begin(), predictions.end(), from, by_start);
        const auto hi = std::lower_bound(lo, predictions.end(), end, by_start);
        return {static_cast<std::size_t>(lo - predictions.begin()), static_cast<std::size_t>(hi - predictions.begin())};
    }
};

double mean(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return v.empty() ? std::numeric_limits<double>::quiet_NaN() : s / static_cast<double>(v.size());
}

}  // namespace

std::vector<Span> overlap_spans(const std::vector<Label>& labels) {
    std::vector<Span> intervals;
    for (const Label& l : labels)
        if (is_direction_label(l) && l.end > l.start) intervals.emplace_back(l.start, l.end);
    if (intervals.size() < 2) return {};
    std::vector<double> edges;
    for (const Span& s : intervals) {
        edges.push_back(s.first);
        edges.push_back(s.second);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Depth at each elementary piece by a sweep over sorted starts and ends (the same count as testing every
    // interval at the piece's mid-point, without labels x edges work).
    std::vector<double> starts, ends;
    for (const Span& s : intervals) {
        starts.push_back(s.first);
        ends.push_back(s.second);
    }
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    std::vector<Span> out;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const double a = edges[k], b = edges[k + 1], mid = 0.5 * (a + b);
        const auto started = std::upper_bound(starts.begin(), starts.end(), mid) - starts.begin();
        const auto ended = std::upper_bound(ends.begin(), ends.end(), mid) - ends.begin();
        if (started - ended < 2) continue;
        if (!out.empty() && std::fabs(out.back().second - a) < 1e-9)
            out.back().second = b;
        else
            out.emplace_back(a, b);
    }
    return out;
}

std::optional<SegmentResult> segment_metrics(const std::vector<Label>& labels,
                                             const std::vector<Prediction>& predictions, int min_hops,
                                             bool single_talker_only) {
    std::vector<Span> skip;
    for (const Label& l : labels)
        if (l.ignore) skip.emplace_back(l.start, l.end);
    if (single_talker_only)
        for (const Span& s : overlap_spans(labels)) skip.push_back(s);
    const std::vector<Span> skip_union = merged(std::move(skip));
    const PredictionIndex index(predictions);

    SegmentResult result;
    result.single_talker_only = single_talker_only;
    std::vector<double> errors, sample_means;
    for (const Label& label : labels) {
        if (!is_direction_label(label)) continue;
        ++result.n_labels;
        const double true_az = detail::azimuth_deg(*label.xyz);
        std::vector<SlotAzimuths> slots;
        const auto [lo, hi] = index.range(label.start, label.end);
        for (std::size_t i = lo; i < hi; ++i) {
            const Prediction& p = predictions[i];
            if (p.end_s <= label.start || p.start_s >= label.end) continue;
            if (in_any(skip_union, 0.5 * (p.start_s + p.end_s))) continue;
            auto it = std::find_if(slots.begin(), slots.end(), [&](const SlotAzimuths& s) { return s.slot == p.slot; });
            if (it == slots.end()) it = slots.insert(slots.end(), SlotAzimuths{p.slot, {}});
            it->azimuths.push_back(detail::azimuth_deg(p.xyz));
        }
        const SlotAzimuths* winner = nullptr;
        double best = 0.0, best_est = 0.0;
        for (const SlotAzimuths& s : slots) {
            if (static_cast<int>(s.azimuths.size()) < min_hops) continue;
            const double est = detail::circ_mean_deg(s.azimuths);
            const double err = detail::circ_abs_err(est, true_az);
            if (!winner || err < best) {
                winner = &s;
                best = err;
                best_est = est;
            }
        }
        if (!winner) continue;
        const double sample_mean = mean(detail::circ_abs_err(winner->azimuths, true_az));
        errors.push_back(best);
        sample_means.push_back(sample_mean);
        result.per_segment.push_back({label.start, label.end, winner->slot, true_az, best_est, best, sample_mean,
                                      static_cast<int>(winner->azimuths.size())});
    }
    if (errors.empty()) return std::nullopt;
    result.n_scored = static_cast<int>(errors.size());
    result.acc_deg = mean(errors);
    double squares = 0.0;
    for (double e : errors) squares += (e - result.acc_deg) * (e - result.acc_deg);
    result.prec_a_deg = std::sqrt(squares / static_cast<double>(errors.size()));
    result.sample_mean_err_deg = mean(sample_means);
    result.worst_segment_deg = *std::max_element(errors.begin(), errors.end());
    return result;
}

std::string segment_summary_line(const std::optional<SegmentResult>& result) {
    if (!result) return "";
    using text_forms::format_fixed;
    return "Acc=" + format_fixed(result->acc_deg, 1) + "\u00B0 | PrecA(seg)=" + format_fixed(result->prec_a_deg, 1) +
           "\u00B0 | SampleMeanErr=" + format_fixed(result->sample_mean_err_deg, 1) + "\u00B0";
}

std::string summary_line(const std::optional<ScoreResult>& result) {
    if (!result) return "";
    using text_forms::format_fixed;
    std::string line = result->azimuth_only ? "azimuth error" : "angular error";
    line += " " + format_fixed(result->mean_error_deg, 1) + "\u00B0, detection " +
            format_fixed(result->detection_pct, 0) + "%, false alarm " + format_fixed(result->false_alarm_pct, 0) + "%";
    if (result->segment) line += " | " + segment_summary_line(result->segment);
    return line;
}

}  // namespace kvr::doa_score
