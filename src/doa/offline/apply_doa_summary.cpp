// What both Apply DoA passes share: the summary's JSON form, the dominant directions, the settings note merge
// and the labels beside a recording.
#include "doa/offline/apply_doa_internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <system_error>

namespace kvr::doa_postprocess {
namespace {

using Json = nlohmann::ordered_json;

Json path_or_null(const std::optional<std::filesystem::path>& path) {
    return path ? Json(path->string()) : Json(nullptr);
}

Json score_json(const std::optional<doa_score::ScoreResult>& score) {
    Json out = Json::object();
    if (!score) return out;
    out["labels_path"] = path_or_null(score->labels_path);
    out["n_labels"] = score->n_labels;
    out["mean_error_deg"] = score->mean_error_deg;
    out["median_error_deg"] = score->median_error_deg;
    out["detection_pct"] = score->detection_pct;
    out["false_alarm_pct"] = score->false_alarm_pct;
    out["azimuth_only"] = score->azimuth_only;
    if (score->score_out) out["score_out"] = score->score_out->string();
    return out;
}

constexpr int AZ_BINS = 36;  // 10 degrees each
constexpr double MIN_SHARE = 0.15;

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

}  // namespace

std::vector<DominantDirection> dominant_directions(const doa_engine::Timeline& timeline, std::size_t max_n,
                                                   std::size_t per_update) {
    struct Lit {
        double azimuth_deg, elevation_deg;
        int bin;
    };
    std::vector<Lit> lit;
    std::array<int, AZ_BINS> counts{};
    for (const doa_engine::TimelineEntry& entry : timeline) {
        const doa_engine::TrackSet strongest = doa_engine::lit_strongest_first(entry.tracks);
        for (std::size_t k = 0; k < std::min(strongest.size(), per_update); ++k) {
            const doa_engine::DoaTrack& track = strongest[k];
            const double az = degrees(std::atan2(static_cast<double>(track.x), static_cast<double>(track.z)));
            const double el = degrees(std::atan2(
                static_cast<double>(track.y), std::hypot(static_cast<double>(track.x), static_cast<double>(track.z))));
            if (!std::isfinite(az) || !std::isfinite(el)) continue;
            const int bin = static_cast<int>(std::floor((az + 180.0) / (360.0 / AZ_BINS))) % AZ_BINS;
            lit.push_back({az, el, bin});
            ++counts[static_cast<std::size_t>(bin)];
        }
    }
    std::vector<DominantDirection> out;
    if (lit.empty()) return out;
    const auto near = [](int a, int b) {
        const int d = std::abs(a - b) % AZ_BINS;
        return std::min(d, AZ_BINS - d) <= 1;
    };
    std::array<bool, AZ_BINS> taken{};
    // Every cluster, found fullest bin first; a cluster's share counts its neighbours too, so a broad cluster
    // found later can hold more tracks than a narrow one found before it: they are ordered by share below.
    std::vector<DominantDirection> clusters;
    for (;;) {
        int peak = -1;
        for (int b = 0; b < AZ_BINS; ++b)
            if (!taken[static_cast<std::size_t>(b)] &&
                (peak < 0 || counts[static_cast<std::size_t>(b)] > counts[static_cast<std::size_t>(peak)]))
                peak = b;
        if (peak < 0 || counts[static_cast<std::size_t>(peak)] == 0) break;
        // The peak bin and its free neighbours: a circular mean of the azimuths, a plain mean of the elevations.
        double sx = 0.0, sz = 0.0, sel = 0.0;
        int n = 0;
        for (const Lit& l : lit) {
            if (!near(l.bin, peak) || taken[static_cast<std::size_t>(l.bin)]) continue;
            sx += std::sin(l.azimuth_deg * std::numbers::pi / 180.0);
            sz += std::cos(l.azimuth_deg * std::numbers::pi / 180.0);
            sel += l.elevation_deg;
            ++n;
        }
        if (n > 0)
            clusters.push_back(
                {degrees(std::atan2(sx, sz)), sel / n, static_cast<double>(n) / static_cast<double>(lit.size())});
        for (int b = 0; b < AZ_BINS; ++b)
            if (near(b, peak)) taken[static_cast<std::size_t>(b)] = true;
        // The bins two away are a shoulder of this peak, not a direction of their own.
        taken[static_cast<std::size_t>((peak + 2) % AZ_BINS)] = true;
        taken[static_cast<std::size_t>((peak + AZ_BINS - 2) % AZ_BINS)] = true;
    }
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const DominantDirection& a, const DominantDirection& b) { return a.share > b.share; });
    for (const DominantDirection& c : clusters) {
        if (out.size() >= max_n || (!out.empty() && c.share < MIN_SHARE)) break;
        out.push_back(c);
    }
    return out;
}

Json summary_json(const ApplyDoaSummary& s) {
    Json out = Json::object();
    out["audio"] = s.audio.string();
    out["video_in"] = path_or_null(s.video_in);
    out["search"] = s.search ? Json(*s.search) : Json(nullptr);
    out["values_out"] = s.values_out.string();
    out["az_values_out"] = path_or_null(s.az_values_out);
    out["az_score"] = score_json(s.az_score);
    out["az_error"] = s.az_error;
    out["video_out"] = path_or_null(s.video_out);
    out["az_video_out"] = path_or_null(s.az_video_out);
    out["updates"] = s.updates;
    out["locked"] = s.locked;
    out["rows"] = s.rows;
    out["frames"] = s.frames;
    out["inferred_timing"] = s.inferred_timing;
    out["has_soundtrack"] = s.has_soundtrack;
    out["duration_s"] = s.duration_s;
    out["score"] = score_json(s.score);
    out["score_out"] = path_or_null(s.score_out);
    out["unreadable_labels"] = path_or_null(s.unreadable_labels);
    return out;
}

void _merge_note(Json& settings, const std::optional<Json>& note) {
    if (!note || !note->is_object()) return;
    for (const auto& item : note->items()) settings[item.key()] = item.value();
}

std::optional<std::filesystem::path> LabelsBeside::unreadable() const {
    std::error_code ec;
    if (labels.empty() && std::filesystem::exists(path, ec)) return path;
    return std::nullopt;
}

LabelsBeside _labels_beside(const std::filesystem::path& audio_path) {
    LabelsBeside out;
    out.path = doa_score::labels_path_for(audio_path);
    out.labels = doa_score::parse_labels(out.path);
    return out;
}

}  // namespace kvr::doa_postprocess
