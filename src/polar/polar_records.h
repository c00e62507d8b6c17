#pragma once
// The records of a polar-pattern run and the module's constants: a measurement of a kit (impulse responses of
// every capsule channel at every turntable angle), the polar index's answer for one kit mode (PolarEntry), one
// track's request (PolarRequest, with its cache key) and the result the figures draw (PolarResult).
// Plain values: no threads, no Qt. Requests, entries and loaded measurements are never changed once built, so
// the GUI thread and a polar worker may read them at once without a lock.
#include <nlohmann/json.hpp>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/errors.h"
#include "plugins/param_config.h"

namespace kvr::plugin {
class Plugin;
}

namespace kvr::polar_pattern {

// ---- Constants read by the index, the figures and the windows ----
inline constexpr std::string_view INDEX_NAME = "index.json";
inline constexpr int INDEX_SCHEMA = 1;
inline constexpr std::array<std::string_view, 2> STIMULI{"sweep", "speech"};
inline constexpr std::array<double, 2> HEATMAP_DB{-30.0, 0.0};
inline constexpr double POLAR_DB_FLOOR = -40.0;
inline constexpr std::array<double, 2> POLAR_RLIM{-20.0, 2.0};
inline constexpr std::array<int, 4> POLAR_RTICKS{0, -6, -12, -18};
inline constexpr double SILENT_DB = -200.0;
inline constexpr std::array<std::string_view, 5> FIGURE_KINDS{"polar", "heatmap", "sensitivity", "noise", "snr"};

// ---- Constants read only by the computation ----
inline constexpr std::string_view SPEECH_NAME = "speech.flac";
inline constexpr std::array<int, 6> SWEEP_FREQS{200, 1000, 2000, 4000, 8000, 12000};
inline constexpr std::array<int, 6> SPEECH_FREQS{200, 500, 1000, 2000, 4000, 12000};
inline constexpr std::array<double, 2> POLAR_RANGE_HZ{100.0, 13000.0};
inline constexpr std::array<double, 2> SENSITIVITY_RANGE_HZ{100.0, 20000.0};
inline constexpr std::array<double, 2> NOISE_RANGE_HZ{100.0, 20000.0};
inline constexpr int LOG_BINS = 500;
inline constexpr std::array<double, 6> CALIBRATION_GAINS_DB{0.0, -6.0, -12.0, -18.0, -24.0, -30.0};
inline constexpr double CALIBRATION_TARGET_PEAK = 0.5;
inline constexpr double NULL_PEAK = 0.0001;
inline constexpr double NOISE_SECONDS = 2.0;
inline constexpr double IR_WINDOW_S = 0.01;
inline constexpr double PAD_S = 1.0;
inline constexpr int SPEECH_NFFT = 1024;
inline constexpr int SPEECH_HOP = 256;
inline constexpr double SPEECH_MASK_RANGE_DB = 15.0;
inline constexpr double SNR_SPL_DB = 94.0;
inline constexpr double PA_REF = 2e-05;

// A dense row-major array: element (i, j, k) of a three-axis array is data[(i * shape[1] + j) * shape[2] + k].
template <class T>
struct NdArray {
    std::vector<std::size_t> shape;
    std::vector<T> data;

    std::size_t size() const { return data.size(); }
    friend bool operator==(const NdArray&, const NdArray&) = default;
};

// ---- Errors ----

// Why a polar computation cannot be made: the mode has no measurement; the measurement's channels are not the
// mode's inputs (another count, or a channel the mode reads missing); the measurement has no angles, no channels,
// a sample rate too low, no spectrum inside the frequency range, a noise spectrum of too few rows; the track has no
// kit interface; the output clips at every calibration gain; the speech clip has no speech frames.
enum class PolarFault {
    NoMeasurement,
    ChannelCount,
    MissingChannel,
    NoAngles,
    NoChannels,
    RateTooLow,
    NoSpectrum,
    NoiseRows,
    NoInterface,
    Clips,
    NoSpeech,
};

// A polar computation cannot be made: what() is the English detail for the log, fault() its kind, which the
// window words.
class PolarError : public UserError {
public:
    PolarError(PolarFault fault, const std::string& message) : UserError(message), fault_(fault) {}
    PolarFault fault() const { return fault_; }

private:
    PolarFault fault_;
};

// The caller's cancel check answered true. Not a PolarError: callers handle it apart, as a silent stop.
class PolarCancelled : public UserError {
public:
    PolarCancelled() : UserError("") {}
};

// ---- Progress and warnings ----

// The stage a run has reached, reported before each kit run and before the noise stage: a calibration run at one
// gain and probe angle, the run at one angle, the output noise.
enum class PolarStep { Calibrating, Angle, OutputNoise };

struct PolarProgress {
    PolarStep step = PolarStep::Angle;
    int done = 0;
    int total = 0;
    double angle_deg = 0.0;  // Calibrating and Angle
    double gain_db = 0.0;    // Calibrating

    friend bool operator==(const PolarProgress&, const PolarProgress&) = default;
};

// What a finished run warns of: the track's settings differ from the reference run's; speech found no capsule
// input to reference the front response against; the measurement carries no noise spectrum; the output is silent
// (a null) at some angles; the input was lowered so the output peaks under the calibration target.
enum class PolarWarningKind { DiffersFromReference, NoFrontReference, NoNoiseSpectrum, SilentAngles, InputLowered };

// One setting the track has otherwise than the reference run: its name, the track's label ("?" where the track
// lacks it) and the reference's label, as the kit names them.
struct ReferenceDifference {
    std::string name;
    std::string value;
    std::string reference;

    friend bool operator==(const ReferenceDifference&, const ReferenceDifference&) = default;
};

struct PolarWarning {
    PolarWarningKind kind = PolarWarningKind::NoNoiseSpectrum;
    std::vector<ReferenceDifference> differences;  // DiffersFromReference
    std::vector<double> angles_deg;                // SilentAngles, measurement order
    double gain_db = 0.0;                          // InputLowered
    double target_peak = 0.0;                      // InputLowered

    friend bool operator==(const PolarWarning&, const PolarWarning&) = default;
};

// The English line of a progress report or a warning, for the log and the console ("Angle 30 deg",
// "Calibrating the input level (-6 dB, 90 deg)", "The measurement carries no noise spectrum", ...).
std::string english_text(const PolarProgress& progress);
std::string english_text(const PolarWarning& warning);

// ---- Records ----

// One directivity measurement of a kit. Loaded once, then shared read-only by later runs.
struct Measurement {
    std::int64_t id = 0;
    std::vector<double> angles;               // [A] degrees, measurement order, no closing 360
    std::vector<std::string> channels;        // [C] capsule channel names, the order of ir's channel axis
    std::int64_t sample_rate = 0;             // Hz
    NdArray<float> ir;                        // [A, C, T] full scale per pascal
    std::optional<NdArray<float>> noise_psd;  // [C, F] one-sided, units^2/Hz, bin k at k * frequency_spacing
    std::optional<double> frequency_spacing;  // Hz
    nlohmann::ordered_json attrs = nlohmann::ordered_json::object();  // the file's attributes but "id"

    // The T samples of channel c at angle a (requires the invariant: three axes).
    const float* response(std::size_t angle, std::size_t channel) const {
        return ir.data.data() + (angle * ir.shape[1] + channel) * ir.shape[2];
    }
};

// What the polar index says about one kit mode (built by entry_for). Immutable once built.
struct PolarEntry {
    std::string vantrel;                                         // the kit's ABI group name
    std::optional<std::int64_t> measurement_id;                  // absent: nothing runs, skipped_reason says why
    std::optional<std::filesystem::path> file;                   // <polar data folder>/<id>.npz; absent with the id
    std::vector<std::optional<std::string>> binary_input_order;  // per mode input: measurement channel or none
    std::vector<std::pair<std::string, std::string>> reference_params;  // name -> option label, index order
    std::optional<std::string> skipped_reason;

    bool runs() const { return measurement_id.has_value(); }
    friend bool operator==(const PolarEntry&, const PolarEntry&) = default;
};

// The canonical, comparable and orderable form of a configuration value (_freeze). Maps become sequences of
// (key text, frozen value) pairs sorted by key; lists and tuples become sequences; numbers compare by value
// (2 equals 2.0, as in the system's reference runtime); values that cannot be keys become their printed text.
struct FrozenValue {
    using Sequence = std::vector<FrozenValue>;
    std::variant<std::monostate, bool, std::int64_t, double, std::string, plugin_params::Bytes, Sequence> value;

    friend bool operator==(const FrozenValue& a, const FrozenValue& b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const FrozenValue& a, const FrozenValue& b);
};

// The cache key of a request: equal keys mean equal figures.
struct PolarKey {
    std::string vantrel;
    std::string mode;
    std::int64_t out_sr = 0;
    std::optional<std::int64_t> measurement_id;
    std::string stimulus;
    FrozenValue config;

    friend bool operator==(const PolarKey&, const PolarKey&) = default;
    friend std::strong_ordering operator<=>(const PolarKey&, const PolarKey&) = default;
};

// One track's configuration as the polar window computes it. Immutable: with_stimulus makes a new one.
struct PolarRequest {
    std::string vantrel;                    // ABI group name of the track's kit
    std::string mode;                       // ABI mode name
    std::shared_ptr<plugin::Plugin> iface;  // the mode's built-in interface (shared; only read here)
    std::vector<int> cols;                  // recording columns feeding the inputs, input order
    plugin_params::ParamConfig config;      // the track's parameter values
    int out_sr = 0;                         // pipeline rate, Hz
    PolarEntry entry;
    std::string stimulus = "sweep";  // one of STIMULI
    std::string title;               // the figures' caption

    // (vantrel, mode, out_sr, entry's measurement id, stimulus, frozen config); iface, cols and title take
    // no part.
    PolarKey key() const;
    // This request with only the stimulus changed (the name is not checked).
    PolarRequest with_stimulus(std::string stimulus_name) const;
};

// What the figures draw; built by the computation, handed whole to the GUI thread.
struct PolarResult {
    PolarKey key;
    std::string stimulus;
    std::string title;
    std::optional<std::int64_t> measurement_id;
    int out_sr = 0;
    std::vector<double> angles;                      // [A + 1] rolled into [-180, 180), closed
    std::vector<std::string> output_names;           // [O]
    std::vector<int> polar_freqs;                    // Hz
    NdArray<double> polar_db;                        // [A + 1, O, polar freqs]
    std::vector<double> spectra_freqs;               // [F]
    NdArray<double> spectra_db;                      // [A + 1, O, F]
    std::vector<double> front_freqs;                 // [front bins]
    NdArray<double> front_db;                        // [O, front bins]
    std::optional<std::vector<double>> noise_freqs;  // [noise bins]
    std::optional<NdArray<double>> noise_db;         // [O, noise bins] dBFS^2/Hz
    std::optional<NdArray<double>> sensitivity_db;   // [O, front bins] dBFS/Pa
    std::optional<std::vector<double>> snr_freqs;    // [noise bins]
    std::optional<NdArray<double>> input_noise_db;   // [O, noise bins] dB(Pa^2/Hz)
    std::optional<std::vector<double>> snr_a_db;     // [O]
    double input_gain_db = 0.0;
    std::vector<double> null_angles;  // degrees, measurement order
    std::vector<PolarWarning> warnings;
    std::optional<NdArray<double>> ir;  // [A, O, window length], sweep only
};

// ---- The frozen form ----

// _freeze of a JSON value (objects, arrays, scalars). Throws InvalidValueError for a value nested deeper than
// json_reader::MAX_DEPTH.
FrozenValue freeze(const nlohmann::ordered_json& value);
// _freeze of one parameter value: numbers and bytes stay, an EQ or a calibration becomes its printed text.
FrozenValue freeze(const plugin_params::ParamValue& value);
// _freeze of a whole configuration: (name, frozen value) pairs in ascending name order.
FrozenValue freeze(const plugin_params::ParamConfig& config);

}  // namespace kvr::polar_pattern
