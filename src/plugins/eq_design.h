#pragma once
// The output EQ of a kit: up to ten biquad stages and a master gain (`Stage`, `Eq`), their design into the
// BIQUADS blob (rows of five little-endian float32 b0, b1, b2, a1, a2, a0 = 1), response, stability test and
// text forms. Everything is an immutable value or a pure function: any thread may call anything at any time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::eq_design {

// BLOB parameter sub-type of an output EQ (the kit ABI's blob sub-type byte).
inline constexpr int BLOB_TYPE_BIQUADS = 2;

// Most stages an Eq runs; also the number of stages every Eq holds.
inline constexpr int MAX_STAGES = 10;

// A stage type: its key (as stored in `Stage::kind` and written in the parameter text) and display label.
struct Kind {
    std::string_view key;
    std::string_view label;
};

inline constexpr std::array<Kind, 7> KINDS{{
    {"peaking", "Peaking"},
    {"lowshelf", "Low shelf"},
    {"highshelf", "High shelf"},
    {"lowpass", "Low-pass"},
    {"highpass", "High-pass"},
    {"notch", "Notch"},
    {"bandpass", "Band-pass"},
}};

// The accepted stage type keys, in the order of KINDS.
inline constexpr std::array<std::string_view, 7> KIND_KEYS{"peaking",  "lowshelf", "highshelf", "lowpass",
                                                           "highpass", "notch",    "bandpass"};

// The stage types whose gain has an effect (a set; see kind_uses_gain).
inline constexpr std::array<std::string_view, 3> WITH_GAIN{"peaking", "lowshelf", "highshelf"};

// True when `kind` is one of WITH_GAIN.
bool kind_uses_gain(std::string_view kind);

// An inclusive range of values.
struct Range {
    double low;
    double high;
};

inline constexpr double FREQ_MIN_HZ = 10.0;           // lowest stage frequency, Hz
inline constexpr Range GAIN_RANGE_DB{-24.0, 24.0};    // stage gain limits of the editors and the text, dB
inline constexpr Range MASTER_RANGE_DB{-24.0, 24.0};  // master gain limits, dB
inline constexpr Range Q_RANGE{0.1, 30.0};            // Q limits; `design` clamps to them

// One biquad stage. A plain value: nothing is checked or clamped when it is made (see `design`).
struct Stage {
    std::string kind = "peaking";  // one of KIND_KEYS, compared exactly
    double freq_hz = 1000.0;       // centre, corner or shelf frequency, Hz
    double gain_db = 0.0;          // dB; no effect for types outside WITH_GAIN
    double q = 0.707;              // quality factor (the shelves' Q too)

    friend bool operator==(const Stage&, const Stage&) = default;
};

// The stage set of a new Eq: ten 0 dB peaking stages, Q 1.41, from 31.5 Hz to 16 kHz. Const, not constexpr:
// a constexpr std::string only compiles while it fits the library's in-place buffer, which checking builds
// (-fsanitize=undefined) do not guarantee.
inline const std::array<Stage, MAX_STAGES> DEFAULT_STAGES{{
    {"peaking", 31.5, 0.0, 1.41},
    {"peaking", 63.0, 0.0, 1.41},
    {"peaking", 125.0, 0.0, 1.41},
    {"peaking", 250.0, 0.0, 1.41},
    {"peaking", 500.0, 0.0, 1.41},
    {"peaking", 1000.0, 0.0, 1.41},
    {"peaking", 2000.0, 0.0, 1.41},
    {"peaking", 4000.0, 0.0, 1.41},
    {"peaking", 8000.0, 0.0, 1.41},
    {"peaking", 16000.0, 0.0, 1.41},
}};

// One designed section b0, b1, b2, a1, a2 as the kit runs it (a0 = 1).
using Section = std::array<float, 5>;
// N sections run in series, section 0 first.
using Sections = std::vector<Section>;
// A BIQUADS blob: 20 bytes per section, no header.
using BlobBytes = std::vector<std::uint8_t>;

// One whole output EQ: the first `n_active` of `stages` run in order, then the master gain. A value: never
// changed once made (make a changed copy, e.g. with `with_stage`). Producers keep `stages` at MAX_STAGES
// entries and `n_active` within 0..MAX_STAGES; stages past `n_active` keep their settings but do not run.
struct Eq {
    std::vector<Stage> stages{DEFAULT_STAGES.begin(), DEFAULT_STAGES.end()};
    int n_active = 0;
    double master_db = 0.0;  // dB, folded into the first section

    friend bool operator==(const Eq&, const Eq&) = default;

    // The first `n_active` stages (all of them when `n_active` exceeds their count; none when negative).
    std::vector<Stage> active() const;

    // True exactly when no stage is active and the master gain is 0 dB.
    bool is_flat() const;

    // The float32 sections at `sample_rate` (Hz, > 0): one per active stage with the master gain folded into
    // the first, a single gain row when only the master gain is set, none when flat.
    // Throws kvr::InvalidValueError for an active stage of unknown type.
    Sections sections(double sample_rate) const;

    // The BIQUADS blob of `sections(sample_rate)`: little-endian whatever the host's byte order.
    BlobBytes to_bytes(double sample_rate) const;

    // Magnitude in dB at each of `freqs` (Hz) of the rows the kit runs. Without `stage`: the whole EQ,
    // master gain included. With `stage`: that active stage alone (index among the active stages, no master
    // gain); throws std::out_of_range when it names no active stage.
    std::vector<double> response_db(std::span<const double> freqs, double sample_rate,
                                    std::optional<int> stage = std::nullopt) const;

    // True when every section at `sample_rate` has finite coefficients and both poles inside the unit circle.
    bool stable(double sample_rate) const;

    // A few words for a settings line: "Off", "1 stage", "3 stages, -2 dB", "+3 dB".
    std::string summary() const;
};

// One stage designed at `sample_rate` (Hz, > 0) with the Audio EQ Cookbook formulas, normalised to a0 = 1:
// b0, b1, b2, a1, a2 in double precision. Frequency is clamped to [FREQ_MIN_HZ, 0.49 * sample_rate] and Q to
// Q_RANGE; the gain is never clamped. Throws kvr::InvalidValueError for a kind outside KIND_KEYS.
std::array<double, 5> design(const Stage& stage, double sample_rate);

// Field changes for `with_stage`: each present value replaces that field of the stage.
struct StageChanges {
    std::optional<std::string> kind{};
    std::optional<double> freq_hz{};
    std::optional<double> gain_db{};
    std::optional<double> q{};
};

// `eq` with the stage at `index` of `stages` changed. Throws std::out_of_range for an index outside `stages`.
Eq with_stage(const Eq& eq, int index, const StageChanges& changes);

// Magnitude in dB, 20*log10|H| with a floor of -240 dB (NaN stays NaN), of the sections run in series, at
// each of `freqs` (Hz). No rows gives 0 dB everywhere. Values are widened to double, never rounded again.
std::vector<double> response_db(std::span<const Section> sections, std::span<const double> freqs, double sample_rate);
// The same for rows of any numbers; throws kvr::InvalidValueError when a row does not hold exactly five.
std::vector<double> response_db(const std::vector<std::vector<double>>& sections, std::span<const double> freqs,
                                double sample_rate);

// The EQ's parameter text, e.g. "gain:-2;peaking:1000:3:1.4;highpass:80::0.707"; "flat" for a flat EQ.
// Throws kvr::InvalidValueError with the user-facing message on bad text; no partial result.
Eq parse_spec(std::string_view text);

// The shortest parameter text for `eq` (master gain, then the active stages); "flat" when there is none.
std::string format_spec(const Eq& eq);

// One stage in words: "Peaking 1000 Hz, +3 dB, Q 1.4", "High-pass 80 Hz, Q 0.707".
std::string describe_stage(const Stage& stage);

// The printable form of an Eq: "Eq('flat')", "Eq('gain:-2;highpass:80::0.707')".
std::string to_string(const Eq& eq);
std::ostream& operator<<(std::ostream& os, const Eq& eq);

// The designed sections at `sample_rate` as C source for firmware: a comment, a `const float NAME[N][5]`
// array with one commented row per section (a pass-through row when flat), lines joined by "\n", no final
// line feed.
std::string c_array(const Eq& eq, double sample_rate, std::string_view name = "eq_biquads");

}  // namespace kvr::eq_design

template <>
struct std::hash<kvr::eq_design::Stage> {
    std::size_t operator()(const kvr::eq_design::Stage& stage) const noexcept;
};

template <>
struct std::hash<kvr::eq_design::Eq> {
    std::size_t operator()(const kvr::eq_design::Eq& eq) const noexcept;
};
