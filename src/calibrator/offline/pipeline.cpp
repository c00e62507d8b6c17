// The enhancer's entry, argument checks, stage table and result forms.
#include "calibrator/offline/pipeline.h"

#include <cmath>
#include <string>

#include "calibrator/offline/pipeline_internal.h"
#include "common/text_forms.h"

namespace kvr::calibrator {

const DebugValue* debug_value(const DebugRecord& record, std::string_view key) {
    for (const auto& [name, value] : record) {
        if (name == key) return &value;
    }
    return nullptr;
}

namespace {

// The first non-finite sample of a signal, as "row r, column c" (or "index i" for one dimension).
std::optional<std::string> first_non_finite(const NdArray<double>& a) {
    for (Index i = 0; i < a.size(); ++i) {
        if (std::isfinite(a[i])) continue;
        if (a.ndim() == 2 && a.dim(1) > 0) {
            return "row " + std::to_string(i / a.dim(1)) + ", column " + std::to_string(i % a.dim(1));
        }
        return "index " + std::to_string(i);
    }
    return std::nullopt;
}

}  // namespace

void check_arguments_(const ProcessArgs& args) {
    const NdArray<double>& x = args.x;
    if (x.ndim() < 1 || x.ndim() > 2) {
        throw InvalidValueError("process: x must be a one- or two-dimensional array (samples by channels), got " +
                                std::to_string(x.ndim()) + " dimensions");
    }
    const Index columns = x.ndim() == 2 ? x.dim(1) : 1;
    if (columns < 1 || (args.channels && args.channels->empty())) {
        throw InvalidValueError("process: no input channel to analyse");
    }
    if (args.channels) {
        for (long long c : *args.channels) {
            if (c < 0 || c >= columns) {
                throw InvalidValueError("process: channels entry " + std::to_string(c) +
                                        " is outside the input's columns 0 ... " + std::to_string(columns - 1));
            }
        }
    }
    if (auto at = first_non_finite(x)) {
        throw InvalidValueError("process: x holds a NaN or infinite sample at " + *at);
    }
    if (args.ref_sig) {
        if (auto at = first_non_finite(*args.ref_sig)) {
            throw InvalidValueError("process: ref_sig holds a NaN or infinite sample at " + *at);
        }
    }
}

std::vector<long long> source_columns_(const ProcessArgs& args) {
    if (args.channels) return *args.channels;
    const Index columns = args.x.ndim() == 2 ? args.x.dim(1) : 1;
    std::vector<long long> all(static_cast<std::size_t>(columns));
    for (Index c = 0; c < columns; ++c) all[static_cast<std::size_t>(c)] = c;
    return all;
}

namespace {

template <class T>
using State = PipelineState<T>;

template <class T>
bool always(const State<T>&) {
    return true;
}

// A stage whose body belongs to a later step of the enhancer: it leaves the state as it is.
template <class T>
void pending(State<T>&) {}

template <class T>
bool has_span_pair(const State<T>& s) {
    const auto& spans = s.args.spans;
    return spans && spans->count("prefix") && spans->count("noise");
}

template <class T>
bool beam_free(const State<T>& s) {
    return !s.stream_done;
}

template <class T>
const std::array<Stage<T>, 30> kStages = {{
    {1, "analysis", always<T>, stage_analysis_<T>},
    {2, "stored-calibration channels", [](const State<T>& s) { return s.args.cal.has_value(); },
     stage_cal_channels_<T>},
    {3, "dereverberation",
     [](const State<T>& s) { return (s.args.cal && s.args.cal->g_wpe) || (s.cfg.dereverb && s.M >= 1); },
     stage_dereverb_<T>},
    {4, "statistics and vetting", always<T>, stage_statistics_<T>},
    {5, "reference", always<T>, stage_reference_<T>},
    {6, "reference statistics and stored beam", always<T>, stage_stored_beam_<T>},
    {7, "streaming calibration", [](const State<T>& s) { return s.cfg.use_calib && s.cfg.calib_stream; },
     stage_streaming_<T>},
    {8, "measured calibration",
     [](const State<T>& s) {
         if (!s.cfg.use_calib || s.stream_done) return false;
         if (s.cfg.calib_blind) return true;
         return s.args.spans && !s.args.spans->empty() && s.M >= 1 && has_span_pair(s);
     },
     stage_measured_calibration_<T>},
    {9, "analytic steering",
     [](const State<T>& s) { return (s.cfg.steer == "front" || s.cfg.steer == "back") && s.calib_record() != nullptr; },
     stage_steering_<T>},
    {10, "measured beam",
     [](const State<T>& s) { return s.calib_record() != nullptr && !s.stream_done && !s.from_cal; },
     stage_measured_beam_<T>},
    {11, "adaptive beam",
     [](const State<T>& s) { return !s.from_cal && !s.stream_done && s.calib_record() == nullptr; },
     stage_adaptive_beam_<T>},
    {12, "wind fallback", always<T>, stage_wind_<T>},
    {13, "multi-frame MVDR", [](const State<T>& s) { return s.cfg.mf_mvdr && has_span_pair(s) && beam_free(s); },
     stage_multiframe_mvdr_<T>},
    {14, "stationary noise reduction", always<T>, stage_stationary_nr_<T>},
    {15, "post filter", [](const State<T>& s) { return s.cfg.post; }, stage_post_filter_<T>},
    {16, "neural suppression", [](const State<T>& s) { return s.cfg.ai > 0; }, stage_neural_<T>},
    {17, "speech protection", always<T>, stage_speech_protection_<T>},
    {18, "dynamic post filter",
     [](const State<T>& s) { return s.cfg.dyn_post > 0 && s.d_cal && s.M >= 2 && beam_free(s); },
     stage_dynamic_post_<T>},
    {19, "fixed Wiener gain",
     [](const State<T>& s) { return s.cfg.fixed_wiener > 0 && has_span_pair(s) && beam_free(s); },
     stage_fixed_wiener_<T>},
    {20, "front mask", always<T>, stage_front_mask_<T>},
    {21, "directional mask", [](const State<T>& s) { return s.cfg.dir_mask > 0 && s.M >= 2 && beam_free(s); },
     stage_directional_mask_<T>},
    {22, "harmonic comb", [](const State<T>& s) { return s.cfg.harm > 0 && beam_free(s); }, stage_harmonic_comb_<T>},
    {23, "band gate", [](const State<T>& s) { return s.cfg.gate && s.d_cal && s.M >= 2 && beam_free(s); },
     stage_band_gate_<T>},
    {24, "matching EQ", [](const State<T>& s) { return s.fixed_ && s.cfg.match_eq && beam_free(s); },
     stage_matching_eq_<T>},
    {25, "band gain", [](const State<T>& s) { return s.cfg.lowpass_hz || s.cfg.highpass_hz; }, stage_band_gain_<T>},
    {26, "output EQ and synthesis", always<T>, stage_synthesis_<T>},
    {27, "long-term shaping", [](const State<T>& s) { return s.cfg.ltass_eq; }, stage_long_term_shaping_<T>},
    {28, "level control", [](const State<T>& s) { return s.cfg.agc; }, stage_level_control_<T>},
    {29, "output level", always<T>, stage_output_level_<T>},
    {30, "calibration export", [](const State<T>& s) { return s.args.return_cal; }, stage_export_<T>},
}};

template <class T>
ProcessResult run_pipeline(const ProcessArgs& args) {
    State<T> s(args);
    run_stages(s);
    if (s.early_result) return std::move(*s.early_result);
    ProcessResult result;
    if (args.return_cal) {
        result.cal = std::move(s.out_cal);
        if (args.return_debug) result.debug = short_debug_record_(s);
    } else if (args.return_debug) {
        result.debug = full_debug_record_(s);
    }
    result.y = std::move(s.y);
    return result;
}

template <class A>
DebugValue optional_value(std::optional<A>& value) {
    if (!value) return std::monostate{};
    return DebugValue(std::move(*value));
}

std::vector<long long> as_long(const std::vector<Index>& v) { return {v.begin(), v.end()}; }

}  // namespace

template <class T>
const std::array<Stage<T>, 30>& stage_table() {
    return kStages<T>;
}

template <class T>
void run_stages(PipelineState<T>& s, int first, int last) {
    for (const Stage<T>& stage : stage_table<T>()) {
        if (stage.number < first || stage.number > last) continue;
        if (stage.gate(s)) stage.run(s);
        if (s.early_result) return;
    }
}

template <class T>
DebugRecord full_debug_record_(PipelineState<T>& s) {
    DebugValue calib = std::monostate{};
    if (auto* c = std::get_if<Calibration>(&s.calib)) calib = MeasuredCalibration(std::move(*c));
    if (auto* c = std::get_if<FixedCalibration>(&s.calib)) calib = MeasuredCalibration(std::move(*c));
    DebugRecord r;
    r.emplace_back("p", std::move(s.p));
    r.emplace_back("ref", static_cast<long long>(s.ref));
    r.emplace_back("w", optional_value(s.w_all));
    r.emplace_back("G", optional_value(s.G));
    r.emplace_back("Gtot", std::move(s.Gtot));
    r.emplace_back("Y", optional_value(s.Y));
    r.emplace_back("Nb", optional_value(s.Nb));
    r.emplace_back("consensus", std::move(s.cons));
    r.emplace_back("Ndyn", optional_value(s.Ndyn_dbg));
    r.emplace_back("gd", optional_value(s.gd_dbg));
    r.emplace_back("dropped", as_long(s.dropped));
    r.emplace_back("calib", std::move(calib));
    r.emplace_back("wind", optional_value(s.wind_ev));
    r.emplace_back("steer", s.cfg.steer);
    r.emplace_back("steer_note", optional_value(s.steer_note));
    return r;
}

template <class T>
DebugRecord short_debug_record_(PipelineState<T>& s) {
    DebugRecord r;
    r.emplace_back("p", std::move(s.p));
    r.emplace_back("ref", static_cast<long long>(s.ref));
    r.emplace_back("dropped", as_long(s.dropped));
    return r;
}

ProcessResult process_(const ProcessArgs& args) {
    check_arguments_(args);
    return args.cfg.float32 ? run_pipeline<float>(args) : run_pipeline<double>(args);
}

ProcessResult process(const NdArray<double>& x, long long sr, const std::optional<UBFConfig>& cfg,
                      const std::optional<std::vector<long long>>& channels, bool return_debug,
                      const std::optional<Spans>& spans, const std::optional<NdArray<double>>& ref_sig,
                      const std::optional<CalFile>& cal, bool return_cal) {
    const ProcessArgs args{x, sr, cfg.value_or(UBFConfig{}), channels, return_debug, spans, ref_sig, cal, return_cal,
                           0, {}};
    return process_(args);
}

#define KVR_PIPELINE_FRAME(T)                                   \
    template const std::array<Stage<T>, 30>& stage_table<T>();  \
    template void run_stages(PipelineState<T>&, int, int);      \
    template DebugRecord full_debug_record_(PipelineState<T>&); \
    template DebugRecord short_debug_record_(PipelineState<T>&);
KVR_PIPELINE_FRAME(float)
KVR_PIPELINE_FRAME(double)
#undef KVR_PIPELINE_FRAME

}  // namespace kvr::calibrator
