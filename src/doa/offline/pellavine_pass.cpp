// The offline Apply DoA pass over a Pellavine recording: the sphere array's own estimator once per 480-sample
// hop, one values file, the score and the summary. No video and no soundtrack.
#include "doa/offline/apply_doa_internal.h"

#include "common/diagnostics.h"
#include "common/text_forms.h"
#include "doa/figure/score_figure.h"
#include "pipeline/streaming.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace kvr::doa_postprocess {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr std::string_view FOUR_COLUMNS = "The Pellavine DoA needs four columns: W, X, Y, Z.";

std::optional<std::string_view> algorithm_name(std::string_view key) {
    for (const auto& [k, name] : PELLAVINE_ALGORITHMS) {
        if (k == key) return name;
    }
    return std::nullopt;
}

std::string algorithm_keys() {
    std::vector<std::string> keys;
    for (const auto& entry : PELLAVINE_ALGORITHMS) keys.emplace_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return text_forms::list_repr(keys);
}

// Checks 1 to 5 of the pass; gives the search it runs ("light" is planar: always 1D).
std::string checked_search(const fs::path& path, const PellavineOptions& options) {
    std::error_code ec;
    if (!fs::exists(path, ec))
        throw MissingPairError(path.filename().string() + " doesn't exist.",
                               {PairFailure::Missing, path.filename().string(), {}, 0, 0});
    if (!algorithm_name(options.algorithm)) {
        throw InvalidValueError("algorithm must be one of " + algorithm_keys() + ", not " +
                                text_forms::quoted(options.algorithm));
    }
    if (options.search != "1D" && options.search != "2D") {
        throw InvalidValueError("search must be '2D' or '1D', not " + (options.search
                                                                           ? text_forms::quoted(*options.search)
                                                                           : std::string(text_forms::NONE_TEXT)));
    }
    return options.algorithm == "light" ? "1D" : *options.search;
}

// Checks 6 and 7 from the file's header. A negative column is refused like one past the last channel: either
// would read outside the recording.
void check_file(const fs::path& path, const std::vector<long long>& columns) {
    const std::string name = path.filename().string();
    const recording_reader::RecordingInfo info = recording_reader::read_info(path.string());
    if (info.sr != PELLAVINE_SAMPLE_RATE) {
        throw MissingPairError(name + " is " + std::to_string(info.sr) +
                                   " Hz; the Pellavine's direction-of-arrival (DoA) runs at " +
                                   std::to_string(PELLAVINE_SAMPLE_RATE) + " Hz.",
                               {PairFailure::PellavineRate, name, {}, info.sr, PELLAVINE_SAMPLE_RATE});
    }
    const bool outside = std::any_of(columns.begin(), columns.end(),
                                     [&](long long c) { return c < 0 || c >= static_cast<long long>(info.channels); });
    if (columns.size() < 4 || outside) {
        throw MissingPairError(
            name + " has " + std::to_string(info.channels) +
                " channel(s); the Pellavine's direction-of-arrival (DoA) needs its W, X, Y and Z columns.",
            {PairFailure::PellavineColumns, name, {}, static_cast<long long>(info.channels), 4});
    }
}

// Columns `cols` of `audio` as four contiguous rows.
std::vector<float> capsule_rows(const dsp::AudioView& audio, std::span<const long long> cols) {
    std::vector<float> rows(4 * audio.frames);
    for (std::size_t r = 0; r < 4; ++r) {
        const auto c = static_cast<std::size_t>(cols[r]);
        float* out = rows.data() + r * audio.frames;
        for (std::size_t f = 0; f < audio.frames; ++f) out[f] = audio.at(f, c);
    }
    return rows;
}

Json pellavine_settings(const PellavineOptions& options, std::span<const long long> cols, bool three_d) {
    const double hop_ms = 1000.0 * PELLAVINE_HOP / PELLAVINE_SAMPLE_RATE;
    Json s = Json::object();
    s["kit"] = "Pellavine";
    s["abi_group"] = "XYZ + Omni Vantrel (Pellavine)";
    s["algorithm"] = std::string(*algorithm_name(options.algorithm));
    s["input_columns"] = text_forms::list_repr(cols) + " (W, X, Y, Z)";
    s["update_every"] = std::to_string(PELLAVINE_HOP) + " samples (" + text_forms::format_g(hop_ms) + " ms)";
    s["speech_only"] = "on (the estimator localizes speech only)";
    s["front"] = "the Pellavine's azimuth 0";
    s["readout"] = "azimuth_deg = -HORIZ and elevation_deg = ELEV of the DoA window's readout";
    _merge_note(s, options.settings_note);
    s["search_grid"] = std::string(three_d ? SEARCH_2D_SPHERE_NAME : SEARCH_1D_NAME);
    return s;
}

}  // namespace

doa_engine::DoaTrack pellavine_direction(double azimuth_deg, double elevation_deg, double intensity) {
    const double az = -azimuth_deg * M_PI / 180.0;
    const double el = -elevation_deg * M_PI / 180.0;
    // std::max(0.0, NaN) is 0.0: a reading without a usable intensity has no energy.
    const double e = std::min(1.0, std::max(0.0, intensity));
    const double x = e * std::sin(az) * std::cos(el);
    const double y = e * std::sin(el);
    const double z = e * std::cos(az) * std::cos(el);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(e)};
}

EstimatorFactory default_estimator_factory() {
    return [](const std::string& algorithm, bool three_d) -> std::unique_ptr<doa_estimator::DoaEstimatorStream> {
        if (algorithm == "light") return std::make_unique<streaming::PellavineDoaLightStream>();
        return std::make_unique<streaming::PellavineDoaStream>(three_d);
    };
}

Timeline pellavine_timeline(const dsp::AudioView& capsules, const PellavineTimelineOptions& options) {
    if (capsules.ndim() != 2 || capsules.channels < 4) throw InvalidValueError(std::string(FOUR_COLUMNS));
    static constexpr long long FIRST_FOUR[] = {0, 1, 2, 3};
    return _pellavine_timeline(capsule_rows(capsules, FIRST_FOUR), capsules.frames, options,
                               default_estimator_factory());
}

Timeline _pellavine_timeline(const std::vector<float>& rows, std::size_t frames,
                             const PellavineTimelineOptions& options, const EstimatorFactory& open) {
    if (rows.size() != 4 * frames) throw InvalidValueError(std::string(FOUR_COLUMNS));
    const std::unique_ptr<doa_estimator::DoaEstimatorStream> stream = open(options.algorithm, options.three_d);
    const auto total = static_cast<std::int64_t>(frames / PELLAVINE_HOP);
    Timeline timeline;
    timeline.reserve(static_cast<std::size_t>(total));
    {
        const doa_estimator::ScopedStream scoped(*stream);
        const auto row = [&](std::size_t r, std::size_t s) {
            return dsp::AudioView::mono(std::span<const float>(rows.data() + r * frames + s, PELLAVINE_HOP));
        };
        for (std::int64_t h = 0; h < total; ++h) {
            if (_cancelled(options.cancel)) break;
            const auto s = static_cast<std::size_t>(h * PELLAVINE_HOP);
            const doa_estimator::PellavineReading reading = scoped->chunk(row(0, s), row(1, s), row(2, s), row(3, s));
            doa_engine::TimelineEntry entry{static_cast<std::int64_t>(s), {}};
            entry.tracks.push_back(pellavine_direction(reading.azimuth_deg, reading.elevation_deg, reading.intensity));
            timeline.push_back(entry);
            if (options.progress && h % 500 == 0) options.progress(h, total);
        }
    }
    if (options.progress) options.progress(total, total);
    return timeline;
}

ApplyDoaSummary apply_doa_pellavine(const fs::path& path, const PellavineOptions& options) {
    return _apply_doa_pellavine(path, options, default_estimator_factory());
}

ApplyDoaSummary _apply_doa_pellavine(const fs::path& path, const PellavineOptions& options,
                                     const EstimatorFactory& open) {
    const std::string search = checked_search(path, options);
    const bool three_d = search == "2D";
    const std::vector<long long> columns(
        options.columns.begin(), options.columns.begin() + std::min<std::ptrdiff_t>(4, std::ssize(options.columns)));
    check_file(path, columns);
    const std::string name = path.filename().string();
    Timeline timeline;
    std::int64_t frames = 0;
    int sr = PELLAVINE_SAMPLE_RATE;
    {
        // The whole recording is held only while its four capsule rows are copied out.
        const recording_reader::Recording recording = recording_reader::read_recording(path.string());
        frames = recording.frames;
        sr = recording.sr;
        const std::vector<float> rows = capsule_rows(
            dsp::AudioView::interleaved(recording.samples, static_cast<std::size_t>(recording.channels)), columns);
        PellavineTimelineOptions run{options.algorithm, three_d, {}, options.cancel};
        if (options.progress) {
            run.progress = [&](std::int64_t done, std::int64_t total) {
                options.progress("analyze", done, std::max<std::int64_t>(total, 1));
            };
        }
        timeline = _pellavine_timeline(rows, static_cast<std::size_t>(frames), run, open);
    }

    ApplyDoaSummary s;
    s.audio = path;
    s.search = search;
    const fs::path out_base = options.out_dir ? *options.out_dir / path.filename() : path;
    s.values_out = three_d ? values_path_for(out_base) : az_values_path_for(out_base);
    s.rows = write_doa_values(
        s.values_out, timeline,
        {.sample_rate = sr, .source_name = name, .settings = pellavine_settings(options, columns, three_d)});
    s.updates = static_cast<std::int64_t>(timeline.size());
    s.locked = locked_count(timeline);
    s.dominant = dominant_directions(timeline);
    const LabelsBeside labels = _labels_beside(path);
    if (!labels.labels.empty() && !_cancelled(options.cancel)) {
        doa_score::ScoreRecordingOptions scoring;
        scoring.labels = labels.labels;
        scoring.labels_path = labels.path;
        scoring.azimuth_only = !three_d;
        s.score = doa_score::score_recording(out_base, timeline, sr, PELLAVINE_HOP, scoring);
        if (s.score) s.score_out = s.score->score_out;
    }
    s.unreadable_labels = labels.unreadable();
    s.duration_s = static_cast<double>(frames) / sr;
    diagnostic("[doa-post] " + name + " (Pellavine, " + options.algorithm + ", " + search +
               "): " + std::to_string(s.updates) + " updates (" + std::to_string(s.locked) + " with energy), " +
               std::to_string(s.rows) + " rows -> " + s.values_out.filename().string());
    return s;
}

}  // namespace kvr::doa_postprocess
