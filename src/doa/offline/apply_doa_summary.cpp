// What both Apply DoA passes share: the summary's JSON form, the settings note merge and the labels beside a
// recording.
#include "doa/offline/apply_doa_internal.h"

#include <system_error>

namespace kvr::doa_postprocess {
namespace {

using Json = nlohmann::ordered_json;

Json path_or_null(const std::optional<std::filesystem::path>& path) { return path ? Json(path->string()) : Json(nullptr); }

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

}  // namespace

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
