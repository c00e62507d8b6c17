#pragma once
// Records, constants and head frames of the ambisonic renderer (Pellavine sphere kit to headphones).
// Angles are radians: azimuth 0 is the array's front, positive to the left; elevation positive upwards.
// A head orientation is a 3 x 3 matrix whose rows are the head's front, left and up axes in the field's
// (F, L, U) frame. Thread rules: constants and immutable records may be read from any thread; an
// AmbisonicsTrack is a plain value owned by whoever holds it.
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::ambisonics {

inline constexpr int SAMPLE_RATE = 48000;
inline constexpr int HOP = 1024;
inline constexpr int NFFT = 2048;
inline constexpr int CAL_TAPS = 1024;
inline constexpr int HRIR_TAPS = 512;
inline constexpr double DIPOLE_SCALE = 2.0;
inline constexpr std::array<double, 2> DIPOLE_FADE_HZ{80.0, 200.0};
inline constexpr std::array<double, 2> Z_FADE_HZ{250.0, 500.0};
inline constexpr double Z_DEAD_DB = -60.0;
inline constexpr double HEAD_RADIUS_M = 0.0875;
inline constexpr double SPEED_OF_SOUND = 343.0;
inline constexpr int VIRTUAL_SPEAKERS = 8;
inline constexpr double HEAD_SHADOW_ALPHA_MIN = 0.1;
inline const double HEAD_SHADOW_THETA_MIN = 150.0 * M_PI / 180.0;
inline constexpr double REAR_SHELF_DB = 5.0;
inline constexpr double REAR_SHELF_HZ = 3000.0;
inline constexpr int HRIR_BASE_DELAY = 48;
inline const double STEREO_HALF_ANGLE = 45.0 * M_PI / 180.0;

inline constexpr std::string_view RENDER_BEAM = "beam";
inline constexpr std::string_view RENDER_STEREO = "stereo";
inline constexpr std::string_view RENDER_BINAURAL = "binaural";
inline constexpr std::array<std::string_view, 3> RENDER_MODES{RENDER_BEAM, RENDER_STEREO, RENDER_BINAURAL};

// One labelled section of a recording (sample positions at the recording's rate).
struct Section {
    std::string name;
    long long start;
    long long end;
};

// One stretch during which a named source plays.
struct SourceSpan {
    std::string name;
    long long start;
    long long end;
};

// Raw capsule samples, frames x columns, row-major (column order W, L, R, Z).
template <class T>
struct CapsuleArray {
    std::vector<T> values;
    std::size_t columns = 4;
    std::size_t rows() const { return columns == 0 ? 0 : values.size() / columns; }
};

// A Pellavine recording reduced to its raw W, L, R, Z capsule columns; owns its sequences.
struct AmbisonicsTrack {
    std::string name;
    CapsuleArray<float> capsules;
    int sample_rate = SAMPLE_RATE;
    std::vector<Section> sections{};
    std::vector<SourceSpan> sources{};
};

// A live capture the Ambisonics window may open.
struct InputChoice {
    std::string label;
    int device;
    int n_channels;
    std::array<int, 4> capsule_columns;
};

// An output device; no device means PortAudio's default output.
struct OutputChoice {
    std::string label;
    std::optional<int> device;
};

// The sound field over the last block, in the field's unrotated frame.
struct FieldStats {
    double azimuth;
    double directivity;
    double level_db;
    double elevation = 0.0;
};

using HeadMatrix = std::array<std::array<double, 3>, 3>;

// A level listener turned by `yaw` to the left: rows (c, s, 0), (-s, c, 0), (0, 0, 1).
HeadMatrix yaw_matrix(double yaw);

// `head` re-expressed after turning the field's frame by `angle` about its vertical (head * R(angle)^T); the
// vertical components of the axes stay. Neither normalises nor re-orthogonalises.
HeadMatrix turn_about_up(const HeadMatrix& head, double angle);

}  // namespace kvr::ambisonics
