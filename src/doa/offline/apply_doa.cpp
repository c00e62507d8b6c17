// The offline Apply DoA pass over a DoA-camera recording: refusals, the whole audio read once, the tracker
// sweeps, values files, score, soundtrack, annotated videos, one log line and the summary.
#include "doa/offline/apply_doa_internal.h"

#include <algorithm>

#include "common/diagnostics.h"
#include "common/text_forms.h"
#include "doa/doa_projection.h"
#include "doa/figure/score_figure.h"

namespace kvr::doa_postprocess {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using doa_engine::EngineSpec;
using doa_score::ScoreResult;
using text_forms::format_g;

std::string size_text(std::pair<int, int> size) {
    return std::to_string(size.first) + "x" + std::to_string(size.second);
}

// What the refusals of a pass leave it to work with.
struct Prepared {
    doa_take::DoaTake take;
    EngineSpec spec;
};

// The three refusals, in order: the rate (before any take is loaded or sample read), the take, the channels.
Prepared prepare(const fs::path& audio, const fs::path& video, const ApplyDoaOptions& options,
                 const ApplyDoaSeams& seams) {
    const std::string name = audio.filename().string();
    const recording_reader::RecordingInfo info = recording_reader::read_info(audio.string());
    if (info.sr != doa_engine::SAMPLE_RATE) {
        throw MissingPairError(name + " is " + std::to_string(info.sr) +
                                   " Hz; the direction-of-arrival (DoA) tracker runs at " +
                                   std::to_string(doa_engine::SAMPLE_RATE) + " Hz.",
                               {PairFailure::WrongRate, name, {}, info.sr, doa_engine::SAMPLE_RATE});
    }
    std::optional<doa_take::DoaTake> take = seams.load_take(audio);
    if (!take) take = seams.infer_take(audio, video);
    if (!take)
        throw MissingPairError("Couldn't read the video " + video.filename().string() + ".",
                               {PairFailure::UnreadableVideo, video.filename().string(), {}, 0, 0});
    EngineSpec spec = EngineSpec::for_take(take->take_engine());
    if (options.hold_latency_s) {
        EngineSpec::Fields fields = spec.fields();
        fields.hold_latency_s = EngineSpec::clamp_hold(*options.hold_latency_s);
        spec = EngineSpec(std::move(fields));
    }
    if (info.channels < spec.min_channels()) {
        throw MissingPairError(name + " has " + std::to_string(info.channels) +
                                   " channel(s); this recording's direction-of-arrival (DoA) tracker needs at least " +
                                   std::to_string(spec.min_channels()) + ".",
                               {PairFailure::TooFewChannels, name, {}, info.channels, spec.min_channels()});
    }
    return {std::move(*take), std::move(spec)};
}

struct Scores {
    std::optional<ScoreResult> main;
    std::optional<ScoreResult> az;
};

// The 1D sweep first (no figure), then the main one, whose figure holds both.
Scores score_pass(const fs::path& audio, const Timeline& timeline, const Timeline* az_timeline,
                  const LabelsBeside& labels_beside, bool only_1d, const PassCancel& cancel) {
    Scores scores;
    const std::vector<doa_score::Label>& labels = labels_beside.labels;
    if (labels.empty() || _cancelled(cancel)) return scores;
    doa_score::ScoreRecordingOptions options;
    options.labels = labels;
    options.labels_path = labels_beside.path;
    if (az_timeline) {
        options.write_png = false;
        options.azimuth_only = true;
        scores.az =
            doa_score::score_recording(audio, *az_timeline, doa_engine::SAMPLE_RATE, doa_engine::HOP_SIZE, options);
    }
    options.write_png = true;
    options.ring = scores.az;
    options.azimuth_only = only_1d;
    scores.main = doa_score::score_recording(audio, timeline, doa_engine::SAMPLE_RATE, doa_engine::HOP_SIZE, options);
    return scores;
}

// What the renders share.
struct RenderInputs {
    const doa_take::DoaTake& take;
    const ApplyDoaOptions& options;
    const std::optional<std::vector<float>>& soundtrack;
    const std::vector<doa_score::Label>& labels;
    ApplyDoaSweeps& sweeps;
};

// Video h (0 the main one, 1 the 1D one) of `timeline`, whose trim is already folded in.
std::int64_t render(const RenderInputs& in, const Timeline& timeline, const fs::path& out_path, int h) {
    RenderOptions r;
    r.mtx = in.options.mtx;
    r.dist = in.options.dist;
    r.calib_size = in.options.calib_size;
    r.n_speakers = in.options.n_speakers;
    r.soundtrack = in.soundtrack ? &*in.soundtrack : nullptr;
    r.labels = &in.labels;
    r.progress = in.sweeps.render_stage(h);
    r.cancel = in.options.cancel;
    return render_doa_video(in.take, timeline, out_path, r);
}

void log_pass(const ApplyDoaSummary& s) {
    std::string line = "[doa-post] " + s.audio.filename().string() + ": " + std::to_string(s.updates) + " updates (" +
                       std::to_string(s.locked) + " locked), " + std::to_string(s.rows) + " rows -> " +
                       s.values_out.filename().string() + ", " + std::to_string(s.frames) + " frames -> " +
                       s.video_out->filename().string();
    if (s.az_video_out) line += " + " + s.az_video_out->filename().string();
    diagnostic(line);
}

}  // namespace

ApplyDoaSeams default_apply_doa_seams() {
    return {[](const fs::path& audio) { return doa_take::load_take(audio); },
            [](const fs::path& audio, const fs::path& video) { return doa_take::infer_take(audio, video); },
            recording_reader::read_recording, doa_engine::track_timeline};
}

double _choose_gain(std::optional<double> input_gain, double take_gain, double spec_gain) {
    if (input_gain && *input_gain != 0.0) return *input_gain;
    if (take_gain != 0.0) return take_gain;
    return spec_gain;
}

Json _run_settings(const doa_take::DoaTake& take, const EngineSpec& spec, double gain, const ApplyDoaOptions& options,
                   bool only_1d) {
    Json s = Json::object();
    s["kit"] = take.kit.empty() ? "(unrecorded)" : take.kit;
    s["abi_group"] = take.doa_group.empty() ? "(unrecorded)" : take.doa_group;
    s["array"] = spec.array();
    s["rnnoise_model"] = spec.model();
    if (spec.is_generic()) {
        const std::size_t n_mics = spec.mics() ? spec.mics()->size() : 0;
        s["mic_spacing_mm"] = std::to_string(n_mics) + " mics as described (geometry in the sidecar)";
        s["cardioid_columns"] = spec.mic_columns().value_or(std::vector<int>{});
    } else {
        const auto [default_h, default_v] = doa_engine::array_default_spacing(spec.array());
        const double h = spec.h_mm().value_or(0.0) != 0.0 ? *spec.h_mm() : default_h;
        const double v = spec.v_mm().value_or(0.0) != 0.0 ? *spec.v_mm() : default_v;
        s["mic_spacing_mm"] = format_g(h) + " x " + format_g(v);
        if (spec.input_cols() && !spec.input_cols()->empty()) {
            s["cardioid_columns"] = *spec.input_cols();
        } else {
            s["cardioid_columns"] = "0-7 (8-channel W/Y feed)";
        }
    }
    s["input_gain"] = format_g(gain);
    s["vad"] = options.vad ? "on" : "off";
    s["speakers"] = options.n_speakers;
    s["hold_latency"] = spec.hold_latency_s() > 0.0 ? format_g(spec.hold_latency_s()) + " s" : "off";
    const doa_projection::TrimAngles trim = doa_projection::trim_angles(options.trim_rot);
    s["trim_deg"] = "azimuth " + text_forms::format_fixed(trim.az_deg, 2, true) + ", elevation " +
                    text_forms::format_fixed(trim.el_deg, 2, true);
    s["calibration_measured_at"] = size_text(options.calib_size);
    s["frame_size"] = size_text(take.frame_size);
    s["frame_timing"] = take.inferred ? "inferred (no sidecar)" : "measured";
    _merge_note(s, options.settings_note);
    s["search_grid"] = std::string(only_1d ? SEARCH_1D_NAME : SEARCH_2D_NAME);
    return s;
}

ApplyDoaSummary apply_doa(const fs::path& path, const ApplyDoaOptions& options) {
    return _apply_doa(path, options, default_apply_doa_seams());
}

ApplyDoaSummary _apply_doa(const fs::path& path, const ApplyDoaOptions& options, const ApplyDoaSeams& seams) {
    const auto [audio_path, video_path] = resolve_pair(path);
    const Prepared prepared = prepare(audio_path, video_path, options, seams);
    const doa_take::DoaTake& take = prepared.take;
    const double gain = _choose_gain(options.input_gain, take.doa_input_gain, prepared.spec.input_gain());
    const recording_reader::Recording recording = seams.read_recording(audio_path.string());
    if (options.search && *options.search != "2D" && *options.search != "1D") {
        throw InvalidValueError("search must be '2D', '1D' or None, not " + text_forms::quoted(*options.search));
    }
    const bool only_1d = options.search == "1D";
    const int sr = recording.sr;
    const dsp::AudioView audio =
        dsp::AudioView::interleaved(recording.samples, static_cast<std::size_t>(recording.channels));

    ApplyDoaSweeps sweeps(
        {audio, prepared.spec, gain, options.vad, options.search, options.progress, options.cancel, options.trim_rot},
        seams.sweep);
    SweepResults swept = sweeps.run();
    if (!swept.az_error.empty()) diagnostic("[doa-post] 1D search skipped: " + swept.az_error);
    if (_cancelled(options.cancel)) swept.az_timeline.reset();

    ApplyDoaSummary s;
    s.audio = audio_path;
    s.video_in = video_path;
    s.search = options.search;
    s.az_error = swept.az_error;
    s.locked = locked_count(*swept.timeline);
    const std::shared_ptr<const Timeline> timeline = sweeps.fold_trim(swept.timeline);
    const std::shared_ptr<const Timeline> az_timeline = sweeps.fold_trim(swept.az_timeline);
    s.updates = static_cast<std::int64_t>(timeline->size());
    s.dominant = dominant_directions(*timeline, 3, static_cast<std::size_t>(std::max(1, options.n_speakers)));

    const Json settings = _run_settings(take, prepared.spec, gain, options, only_1d);
    const std::string source = audio_path.filename().string();
    // The written files are named after the recording, in the folder asked for (else beside it).
    const fs::path out_base = options.out_dir ? *options.out_dir / audio_path.filename() : audio_path;
    s.values_out = only_1d ? az_values_path_for(out_base) : values_path_for(out_base);
    s.rows =
        write_doa_values(s.values_out, *timeline, {.sample_rate = sr, .source_name = source, .settings = settings});
    if (az_timeline) {
        Json az_settings = settings;
        az_settings["search_grid"] = std::string(SEARCH_1D_NAME);
        s.az_values_out = az_values_path_for(out_base);
        write_doa_values(*s.az_values_out, *az_timeline,
                         {.sample_rate = sr, .source_name = source, .settings = az_settings});
    }

    const LabelsBeside labels = _labels_beside(audio_path);
    Scores scores = score_pass(out_base, *timeline, az_timeline.get(), labels, only_1d, options.cancel);
    s.az_score = std::move(scores.az);
    s.score = std::move(scores.main);
    if (s.score) s.score_out = s.score->score_out;
    s.unreadable_labels = labels.unreadable();

    const std::string& kit = take.doa_group.empty() ? take.kit : take.doa_group;
    const std::optional<std::vector<float>> soundtrack = soundtrack_for(audio, sr, soundtrack_beam_for_kit(kit));
    s.has_soundtrack = soundtrack && !soundtrack->empty();

    sweeps.set_n_videos(az_timeline ? 2 : 1);
    const RenderInputs render_inputs{take, options, soundtrack, labels.labels, sweeps};
    s.video_out = only_1d ? az_video_path_for(out_base) : video_path_for(out_base);
    s.frames = render(render_inputs, *timeline, *s.video_out, 0);
    if (az_timeline && !_cancelled(options.cancel)) {
        s.az_video_out = az_video_path_for(out_base);
        render(render_inputs, *az_timeline, *s.az_video_out, 1);
    }
    s.inferred_timing = take.inferred;
    s.duration_s = static_cast<double>(recording.frames) / sr;
    log_pass(s);
    return s;
}

}  // namespace kvr::doa_postprocess
