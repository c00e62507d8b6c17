#include "doa/engine_block_text.h"

#include "common/text_forms.h"

namespace kvr::doa_engine {

namespace {

using text_forms::float_repr;
using text_forms::NONE_TEXT;

std::string opt(const std::optional<double>& v) { return v ? float_repr(*v) : std::string(NONE_TEXT); }
std::string opt(const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(NONE_TEXT); }

template <class T, class F>
std::string tuple_of(const std::vector<T>& items, F form) {
    std::string out = "(";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + form(items[i]);
    if (items.size() == 1) out += ",";
    return out + ")";
}

std::string columns(const std::optional<std::vector<int>>& v) {
    if (!v) return std::string(NONE_TEXT);
    return tuple_of(*v, [](int c) { return std::to_string(c); });
}

}  // namespace

std::string engine_spec_text(const EngineSpec& s) {
    std::string mics(NONE_TEXT);
    if (s.mics()) {
        mics = tuple_of(*s.mics(), [](const MicRecord& m) {
            return "(" + float_repr(m.x_mm) + ", " + float_repr(m.y_mm) + ", " + float_repr(m.z_mm) + ", " +
                   float_repr(m.dx) + ", " + float_repr(m.dy) + ", " + float_repr(m.dz) + ", " +
                   std::to_string(m.pattern) + ")";
        });
    }
    return "EngineSpec(array=" + text_forms::quoted(s.array()) + ", model=" + text_forms::quoted(s.model()) +
           ", h_mm=" + opt(s.h_mm()) + ", v_mm=" + opt(s.v_mm()) + ", input_gain=" + float_repr(s.input_gain()) +
           ", input_cols=" + columns(s.input_cols()) + ", tracked_source_rate=" + opt(s.tracked_source_rate()) +
           ", search_grid=" + text_forms::quoted(s.search_grid()) + ", grid_points=" + opt(s.grid_points()) +
           ", hold_latency_s=" + float_repr(s.hold_latency_s()) + ", mics=" + mics +
           ", mic_columns=" + columns(s.mic_columns()) + ", n_input_channels=" + opt(s.n_input_channels()) +
           ", sound_speed_mps=" + opt(s.sound_speed_mps()) + ")";
}

}  // namespace kvr::doa_engine
