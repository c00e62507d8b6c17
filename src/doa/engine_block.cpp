// Reading and writing the DoA engine block.
#include "doa/engine_block.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/text_forms.h"
#include "doa/mic_array_internal.h"
#include "registry/kit_registry.h"

namespace kvr::doa_engine {

namespace {

using Json = EngineSpec::Json;
namespace values = block_values;

constexpr std::string_view DEFAULT_ARRAY = "vantrel_cardioid";
constexpr std::string_view DEFAULT_GRID = "halfsphere";

// null, false, 0, the empty text, an empty array or an empty object.
bool empty_like(const Json& v) {
    if (v.is_null()) return true;
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number()) return v.get<double>() == 0.0;
    if (v.is_string()) return v.get_ref<const std::string&>().empty();
    if (v.is_array() || v.is_object()) return v.empty();
    return false;
}

const Json* find(const Json& block, const char* key) {
    const auto it = block.find(key);
    return it == block.end() ? nullptr : &*it;
}

// A text key: absent or empty-like gives the fallback, anything else its text.
std::string text_key(const Json& block, const char* key, std::string_view fallback) {
    const Json* v = find(block, key);
    return !v || empty_like(*v) ? std::string(fallback) : values::text_of(*v);
}

// The number rule: absent, null, unreadable or non-finite gives the fallback (no NaN or infinity reaches the
// tracker or a sidecar).
std::optional<double> number_key(const Json& block, const char* key, std::optional<double> fallback) {
    const Json* v = find(block, key);
    if (!v || v->is_null()) return fallback;
    const auto d = values::to_double(*v);
    return d && std::isfinite(*d) ? d : fallback;
}

// The whole-number rule, limited to 32-bit integers (a value that does not fit is unreadable).
std::optional<int> whole_int32(const Json& v) {
    const auto n = values::to_int(v);
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    return static_cast<int>(*n);
}

// Four whole, non-negative columns, or absent (a negative column would make the tracker read outside the hop).
std::optional<std::vector<int>> cardioid_columns(const Json& block) {
    const Json* v = find(block, "cardioid_columns");
    if (!v || !v->is_array() || v->size() != 4) return std::nullopt;
    std::vector<int> cols;
    for (const Json& item : *v) {
        const auto c = whole_int32(item);
        if (!c || *c < 0) return std::nullopt;
        cols.push_back(*c);
    }
    return cols;
}

std::optional<int> grid_points_key(const Json& block) {
    const Json* v = find(block, "grid_points");
    if (!v || v->is_null()) return std::nullopt;
    const auto n = whole_int32(*v);
    return n && *n > 0 ? n : std::nullopt;
}

void report(const std::string& what, std::string_view fallback) {
    diagnostic("[doa-engine] " + what + "; using " + text_forms::quoted(fallback));
}

bool known_array(std::string_view token) {
    return std::find(KNOWN_ARRAYS.begin(), KNOWN_ARRAYS.end(), token) != KNOWN_ARRAYS.end();
}

EngineSpec read_block(const Json& block) {
    if (!block.is_object()) return DEFAULT_SPEC;
    EngineSpec::Fields f;
    f.array = text_key(block, "array", DEFAULT_ARRAY);
    if (!known_array(f.array)) {
        report("unknown DoA array " + text_forms::quoted(f.array), DEFAULT_ARRAY);
        return DEFAULT_SPEC;
    }
    f.input_cols = cardioid_columns(block);
    f.search_grid = text_key(block, "search_grid", DEFAULT_GRID);
    if (!table_lookup_(GRID_CONSTANTS_, f.search_grid)) {
        report("unknown search grid " + text_forms::quoted(f.search_grid), DEFAULT_GRID);
        f.search_grid = std::string(DEFAULT_GRID);
    }
    f.grid_points = grid_points_key(block);
    if (f.array == GENERIC_ARRAY) {
        try {
            MicGeometry g = parse_mic_geometry(block);
            f.mics = std::move(g.mics);
            f.mic_columns = std::move(g.columns);
            f.n_input_channels = g.n_input_channels;
            f.sound_speed_mps = g.sound_speed_mps;
        } catch (const UserError& e) {
            report("unusable mic array (" + std::string(e.what()) + ")", DEFAULT_ARRAY);
            return DEFAULT_SPEC;
        }
    }
    f.model = text_key(block, "rnnoise_model", "mini");
    f.h_mm = number_key(block, "mic_spacing_h_mm", std::nullopt);
    f.v_mm = number_key(block, "mic_spacing_v_mm", std::nullopt);
    f.input_gain = *number_key(block, "input_gain", DEFAULT_INPUT_GAIN);
    f.tracked_source_rate = number_key(block, "tracked_source_rate", std::nullopt);
    const Json* hold = find(block, "hold_latency_s");
    f.hold_latency_s = hold ? EngineSpec::clamp_hold(*hold) : 0.0;
    return EngineSpec(std::move(f));
}

Json mic_object(const MicRecord& m) {
    Json o = Json::object();
    o["pos_mm"] = Json::array({m.x_mm, m.y_mm, m.z_mm});
    o["dir"] = Json::array({m.dx, m.dy, m.dz});
    o["pattern"] = std::string(pattern_name_(m.pattern).value_or("omni"));
    return o;
}

}  // namespace

EngineSpec EngineSpec::from_doa_camera(const Json& block) noexcept {
    try {
        return read_block(block);
    } catch (...) {
        // Only allocation failure can get here; the reader's contract is a usable spec.
        return DEFAULT_SPEC;
    }
}

EngineSpec EngineSpec::for_kit(std::optional<std::string_view> kit, const KitLookup& lookup) noexcept {
    if (!kit || kit->empty()) return DEFAULT_SPEC;
    try {
        const std::optional<Json> block = lookup ? lookup(*kit) : kit_registry::registry().doa_camera_config(*kit);
        return from_doa_camera(block ? *block : Json());
    } catch (...) {
        return DEFAULT_SPEC;
    }
}

EngineSpec EngineSpec::for_take(const std::optional<TakeEngine>& take, const KitLookup& lookup) noexcept {
    if (!take) return DEFAULT_SPEC;
    if (take->engine.is_object() && !take->engine.empty()) return from_doa_camera(take->engine);
    return for_kit(take->kit, lookup);
}

double EngineSpec::clamp_hold(double latency_s) noexcept {
    if (!std::isfinite(latency_s)) return 0.0;
    return std::clamp(latency_s, 0.0, MAX_HOLD_LATENCY_S);
}

double EngineSpec::clamp_hold(const Json& latency_s) noexcept {
    try {
        const auto d = values::to_double(latency_s);
        return d ? clamp_hold(*d) : 0.0;
    } catch (...) {
        return 0.0;
    }
}

EngineSpec::Json EngineSpec::to_sidecar() const {
    Json out = Json::object();
    out["array"] = f_.array;
    out["rnnoise_model"] = f_.model;
    out["input_gain"] = f_.input_gain;
    if (f_.h_mm) out["mic_spacing_h_mm"] = *f_.h_mm;
    if (f_.v_mm) out["mic_spacing_v_mm"] = *f_.v_mm;
    if (f_.tracked_source_rate) out["tracked_source_rate"] = *f_.tracked_source_rate;
    if (f_.input_cols && !f_.input_cols->empty()) out["cardioid_columns"] = *f_.input_cols;
    if (f_.search_grid != DEFAULT_GRID) out["search_grid"] = f_.search_grid;
    if (f_.grid_points) out["grid_points"] = *f_.grid_points;
    if (f_.hold_latency_s > 0.0) out["hold_latency_s"] = f_.hold_latency_s;
    if (is_generic()) {
        Json mics = Json::array();
        for (const MicRecord& m : f_.mics.value_or(std::vector<MicRecord>{})) mics.push_back(mic_object(m));
        out["mics"] = std::move(mics);
        out["input_columns"] = f_.mic_columns.value_or(std::vector<int>{});
        out["n_input_channels"] = f_.n_input_channels.value_or(0);
        if (f_.sound_speed_mps && *f_.sound_speed_mps != 0.0) out["sound_speed_mps"] = *f_.sound_speed_mps;
    }
    return out;
}

int EngineSpec::feed_channels() const {
    return is_generic() ? f_.n_input_channels.value_or(N_INPUT_CHANNELS) : N_INPUT_CHANNELS;
}

int EngineSpec::min_channels() const {
    if (is_generic()) return f_.n_input_channels.value_or(N_INPUT_CHANNELS);
    if (f_.input_cols && !f_.input_cols->empty())
        return *std::max_element(f_.input_cols->begin(), f_.input_cols->end()) + 1;
    return N_INPUT_CHANNELS;
}

EngineSpec spec_for_search_mode(const EngineSpec& spec, bool three_d) {
    const std::string_view grid = three_d ? "halfsphere" : "ring";
    if (spec.search_grid() == grid) return spec;
    EngineSpec::Fields f = spec.fields();
    f.search_grid = std::string(grid);
    return EngineSpec(std::move(f));
}

std::pair<double, double> array_default_spacing(std::string_view array) {
    if (const auto span = table_lookup_(ARRAY_DEFAULT_SPACING_MM_, array)) return *span;
    return *table_lookup_(ARRAY_DEFAULT_SPACING_MM_, "vantrel_cardioid");
}

}  // namespace kvr::doa_engine
