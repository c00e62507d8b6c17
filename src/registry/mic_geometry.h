#pragma once
// The mic-array geometry reader shared by the kit folder files, the DoA Array kits and the DoA tracker
// configuration: a geometry block (the "mics" list with optional "input_columns", "n_input_channels" and
// "sound_speed_mps") checked and turned into mic records. Pure functions; any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kvr::doa_engine {

inline constexpr int MIN_GENERIC_MICS = 3;
inline constexpr int MAX_GENERIC_MICS = 16;
inline constexpr int MAX_GENERIC_CHANNELS = 64;
// The array token of a doa_camera block whose mics come from a geometry block in that same block.
inline constexpr std::string_view GENERIC_ARRAY = "generic";

// Pickup pattern codes the tracker understands.
inline constexpr int PATTERN_OMNI = 0;
inline constexpr int PATTERN_CARDIOID = 1;

// One microphone: position in mm in the array frame (+x right, +y up, +z toward the scene), unit facing
// direction, pattern code.
struct MicRecord {
    double x_mm = 0.0, y_mm = 0.0, z_mm = 0.0;
    double dx = 0.0, dy = 0.0, dz = 1.0;
    int pattern = PATTERN_OMNI;
    friend bool operator==(const MicRecord&, const MicRecord&) = default;
};

struct MicGeometry {
    std::vector<MicRecord> mics;            // in block order (mic 1 first)
    std::vector<int> columns;               // feed column of each mic
    int n_input_channels = 0;               // width of the feed
    std::optional<double> sound_speed_mps;  // absent when the block has none
};

// Value conversions shared by the geometry reader and the DoA engine block reader.
namespace block_values {
// A JSON number, a boolean (1.0 or 0.0), or a text holding a decimal number (exponent allowed); nullopt
// otherwise. Non-finite values pass through: callers decide what they mean.
std::optional<double> to_double(const nlohmann::ordered_json& value);
// A number truncated toward zero, a boolean (1 or 0), or a text spelling a whole number; nullopt otherwise
// (a non-finite or out-of-range number included).
std::optional<long long> to_int(const nlohmann::ordered_json& value);
// The text a value turns into: a text as it is, other values in their Python-like spelling.
std::string text_of(const nlohmann::ordered_json& value);
}  // namespace block_values

// Reads and checks a geometry block (other keys are ignored). Throws InvalidValueError with the first failing
// check's message, e.g. "2 mics; 3 to 16 are supported" or "sound_speed_mps must be positive".
MicGeometry parse_mic_geometry(const nlohmann::ordered_json& block);

}  // namespace kvr::doa_engine
