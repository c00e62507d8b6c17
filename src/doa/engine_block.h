#pragma once
// The DoA tracker configuration: which array the tracker listens to and how it is laid out, the noise model,
// the input gain, the feed columns, the tracking rate, the search grid and the output hold. Read from a kit's
// doa_camera block or a take sidecar's doa_engine block, written back into every take.
//
// An EngineSpec is an immutable value: it never changes once made, so specs pass between threads without
// locks. A changed EngineSpec is a copy made from fields() with some of them replaced.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "registry/mic_geometry.h"

namespace kvr::doa_engine {

inline constexpr double DEFAULT_INPUT_GAIN = 10.0;
// The array tokens the reader accepts and the tracker can build.
inline constexpr std::array<std::string_view, 3> KNOWN_ARRAYS{"vantrel_cardioid", "drasken4", GENERIC_ARRAY};
// Width of the W/Y block a board tracker is handed.
inline constexpr int N_INPUT_CHANNELS = 8;

class EngineSpec {
public:
    using Json = nlohmann::ordered_json;
    // The kit registry's doa_camera block of a kit (absent when it has none); may throw.
    using KitLookup = std::function<std::optional<Json>(std::string_view kit)>;

    struct Fields {
        std::string array = "vantrel_cardioid";
        std::string model = "mini";
        std::optional<double> h_mm;
        std::optional<double> v_mm;
        double input_gain = DEFAULT_INPUT_GAIN;
        std::optional<std::vector<int>> input_cols;
        std::optional<double> tracked_source_rate;
        std::string search_grid = "halfsphere";
        std::optional<int> grid_points;
        double hold_latency_s = 0.0;
        std::optional<std::vector<MicRecord>> mics;
        std::optional<std::vector<int>> mic_columns;
        std::optional<int> n_input_channels;
        std::optional<double> sound_speed_mps;
        friend bool operator==(const Fields&, const Fields&) = default;
    };

    // The engine settings read from a take: its sidecar's doa_engine block and kit label.
    struct TakeEngine {
        Json engine = Json::object();
        std::string kit;
    };

    static constexpr double MAX_HOLD_LATENCY_S = 1.0;

    EngineSpec() = default;
    explicit EngineSpec(Fields fields) : f_(std::move(fields)) {}

    const std::string& array() const { return f_.array; }
    const std::string& model() const { return f_.model; }
    const std::optional<double>& h_mm() const { return f_.h_mm; }
    const std::optional<double>& v_mm() const { return f_.v_mm; }
    double input_gain() const { return f_.input_gain; }
    const std::optional<std::vector<int>>& input_cols() const { return f_.input_cols; }
    const std::optional<double>& tracked_source_rate() const { return f_.tracked_source_rate; }
    const std::string& search_grid() const { return f_.search_grid; }
    const std::optional<int>& grid_points() const { return f_.grid_points; }
    double hold_latency_s() const { return f_.hold_latency_s; }
    const std::optional<std::vector<MicRecord>>& mics() const { return f_.mics; }
    const std::optional<std::vector<int>>& mic_columns() const { return f_.mic_columns; }
    const std::optional<int>& n_input_channels() const { return f_.n_input_channels; }
    const std::optional<double>& sound_speed_mps() const { return f_.sound_speed_mps; }
    // A copy of every field, to make a changed EngineSpec from.
    const Fields& fields() const { return f_; }

    friend bool operator==(const EngineSpec&, const EngineSpec&) = default;

    // Reads a DoA engine block; anything but an object gives DEFAULT_SPEC. Never throws; writes a
    // "[doa-engine]" diagnostic line for an unknown array, an unknown search grid or an unusable mic array.
    static EngineSpec from_doa_camera(const Json& block) noexcept;
    // The engine settings of a kit's doa_camera block; an absent or empty kit gives DEFAULT_SPEC without a
    // lookup, and any failure of the lookup gives DEFAULT_SPEC. `lookup` defaults to the process-wide kit registry.
    static EngineSpec for_kit(std::optional<std::string_view> kit, const KitLookup& lookup = {}) noexcept;
    // The engine settings a take was recorded under: its own engine block when non-empty, else for_kit of its
    // kit label.
    static EngineSpec for_take(const std::optional<TakeEngine>& take, const KitLookup& lookup = {}) noexcept;
    // The hold as the tracker runs it: 0.0 to MAX_HOLD_LATENCY_S; anything unreadable or non-finite is 0.0.
    static double clamp_hold(const Json& latency_s) noexcept;
    static double clamp_hold(double latency_s) noexcept;

    // The DoA engine block that from_doa_camera reads back into an equal EngineSpec.
    Json to_sidecar() const;
    bool is_generic() const { return f_.array == GENERIC_ARRAY; }
    // Width of the block the tracker is handed each hop.
    int feed_channels() const;
    // The narrowest feed this EngineSpec can read.
    int min_channels() const;

private:
    Fields f_;
};

inline const EngineSpec DEFAULT_SPEC{};

// `spec` searching the half-sphere (three_d) or the azimuth ring, every other field unchanged.
EngineSpec spec_for_search_mode(const EngineSpec& spec, bool three_d);
// A board's own rectangle (h_mm, v_mm); any other token gets the Vantrel board's (48.0, 48.0).
std::pair<double, double> array_default_spacing(std::string_view array);

}  // namespace kvr::doa_engine
