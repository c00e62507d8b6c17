#pragma once
// Directivity measurements made from the capsule models the kit module is built on (no real measurement
// exists here): a plane wave from each turntable angle in the horizontal plane reaches each capsule with its
// windowed-sinc delay and directivity, behind a 1 m bulk delay. Used by the build-time tool that writes the
// shipped polar data (measurement files and index.json) and by tests that need small measurements.
// Pure functions; deterministic to the byte.
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "polar/polar_records.h"

namespace kvr::polar_pattern::synthetic {

inline constexpr double SPEED_OF_SOUND_M_S = 343.0;
inline constexpr double BULK_DELAY_M = 1.0;

enum class Directivity { Omni, FigureEight, Cardioid };

// One capsule in its kit's frame, position in metres.
struct Capsule {
    std::string name;
    std::array<double, 3> position{0.0, 0.0, 0.0};
    Directivity directivity = Directivity::Omni;
    std::array<double, 3> axis{0.0, 0.0, 0.0};  // figure-eight or cardioid axis (unit vector)
};

// A kit as the turntable sees it: its capsules, and the kit's front and left directions in its own frame
// (the source at angle a, counter-clockwise from the front seen from above, lies along
// cos(a) * front + sin(a) * left).
struct KitLayout {
    std::string vantrel;
    std::vector<Capsule> capsules;
    std::array<double, 3> front{0.0, 1.0, 0.0};
    std::array<double, 3> left{-1.0, 0.0, 0.0};
};

struct MeasurementSpec {
    std::int64_t id = 0;
    KitLayout kit;
    std::vector<double> angles;  // degrees
    int sample_rate = 48000;
    int length = 2048;                   // samples per response
    double sensitivity_dbfs_pa = -38.0;  // flat, every capsule (gradients idealised and equalised)
    std::optional<double> noise_psd_db;  // white self-noise, dBFS^2/Hz; absent: no noise spectrum
    nlohmann::ordered_json extra_attrs = nlohmann::ordered_json::object();
};

// Angles 0, step, ..., below 360.
std::vector<double> turntable_angles(double step_deg);

// The measurement a MeasurementSpec describes; attrs state the angle convention, the sensitivity and the noise level.
Measurement make_measurement(const MeasurementSpec& spec);

// The shipped set: the Pellavine, each Corvane boom, the Orv and the Ostrel board (the Ostrel one without a
// noise spectrum), 72 angles, 48 kHz, 2048 samples.
std::vector<MeasurementSpec> shipped_specs();

// The shipped index: kit entries (linear modes, AI and AGC "Off"), skipped entries (one with an AI reason for
// a boom mode that still runs, a prefix entry, others).
nlohmann::ordered_json shipped_index();

// Writes every shipped measurement as <id>.npz and the index as index.json into `folder` (created).
void write_polar_data(const std::filesystem::path& folder);

}  // namespace kvr::polar_pattern::synthetic
