#pragma once
// The 3QUEST measurement room of the Ambisonics window: where everything stands in the scene, in metres (x across
// the room's width, y up, z along its length), and how the scene's axes relate to the recorded sound field's
// (front, left, up) = scene (-z, -x, +y). Angles are radians. Constants only; no state.
// Thread rules: read-only values, fixed at load; the GUI thread reads them.
#include <QVector3D>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::ambisonics_window {

// A floor position (x, z).
struct FloorPos {
    double x;
    double z;
};

// Room.
inline constexpr double ROOM_W = 2.81;
inline constexpr double ROOM_L = 4.88;
inline constexpr double ROOM_H = 2.7;
inline constexpr double CHAMFER = 0.5;

// Talker.
inline constexpr FloorPos CROSSING{1.33, 2.35};
inline constexpr FloorPos TALKER_POS = CROSSING;
inline constexpr double MOUTH_HEIGHT = 1.1;
inline constexpr double MOUTH_DROP = 0.055;
inline constexpr double MOUTH_FRONT = 0.0715;
inline constexpr double EAR_HEIGHT = MOUTH_HEIGHT + MOUTH_DROP;

// Listening point and artificial mouth.
inline constexpr double ARTIFICIAL_MOUTH_DISTANCE = 0.4;
inline const double MOUTH_ELEVATION = 10.0 * M_PI / 180.0;
inline const double ARTIFICIAL_MOUTH_ELEVATION = -11.0 * M_PI / 180.0;
// Where the Pellavine stood (single precision, as the scene holds it).
extern const QVector3D LISTENER;

// Loudspeakers.
inline constexpr double SPEAKER_DISTANCE = 1.6;
inline const double SPEAKER_ANGLE = 32.0 * M_PI / 180.0;
struct SpeakerDiagonal {
    std::string_view name;
    int x_sign;
    int z_sign;
};
inline constexpr std::array<SpeakerDiagonal, 4> SPEAKERS{{
    {"front_left", -1, 1},
    {"front_right", 1, 1},
    {"rear_left", -1, -1},
    {"rear_right", 1, -1},
}};
inline constexpr std::array<double, 3> SPEAKER_SIZE{0.224, 0.361, 0.282};
inline constexpr double SPEAKER_HEIGHT = 0.83 + 0.361 / 2;
inline constexpr double WOOFER_Y = 0.115 - 0.361 / 2;
inline constexpr double TWEETER_Y = 0.27 - 0.361 / 2;

// Sizes of the models.
inline constexpr std::array<double, 3> HMS_UNIT{0.46, 0.4, 0.21};
inline constexpr std::array<double, 3> TORSO_BOX{0.398, 0.397, 0.357};
inline constexpr double HMS_ON_TORSO_H = 0.79;
inline constexpr double MOUTH_SIM_DIAMETER = 0.104;
inline constexpr double MOUTH_SIM_LENGTH = 0.104;
inline constexpr double MOUTH_SIM_OPENING = 0.02;
inline constexpr double MOUTH_SIM_LIP = 0.006;

// Sources: colour 0xRRGGBB and legend code, in legend order.
struct SourceStyle {
    std::string_view name;
    unsigned colour;
    std::string_view code;
};
inline constexpr std::array<SourceStyle, 6> SOURCE_STYLE{{
    {"hats", 4431943, "HATS"},
    {"artificial_mouth", 11225020, "MS"},
    {"front_left", 16485376, "FL"},
    {"front_right", 16635957, "FR"},
    {"rear_left", 236517, "RL"},
    {"rear_right", 15277667, "RR"},
}};
// The style of a source name; none for a name outside SOURCE_STYLE.
std::optional<SourceStyle> source_style(std::string_view name);

// The centre of the artificial mouth's opening in its lip plane (scene coordinates), from the single-precision
// LISTENER.
std::array<double, 3> artificial_mouth_position();

// Each loudspeaker's floor position, in SPEAKERS order.
std::vector<std::pair<std::string, FloorPos>> speaker_positions();

}  // namespace kvr::ambisonics_window
