#pragma once
// Generalized-beamformer calibrations: the record (`Calibration`, `Wind`, `Front`) and its `check`, the `.ziz`
// file (generator `to_c`/`write`, strict reader `read`/`parse`), its layouts for wasm32 and native kit plugins
// (`pack_wasm32`, `to_native`) and the conversion of the older ZIZ1 container (`from_ziz1`, `convert_main`).
// Records are plain values owned by the caller; every function is pure and may run on any thread at once
// (provided nobody changes a record during a call). Every failure is a `ZizError`, except file-system errors.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/errors.h"

// The native C struct (kits/kvblock_generalized_beamformer.h holds its declaration).
struct kvblock_generalized_beamformer_calib_t;

namespace kvr::ziz_calib {

// A .ziz file this module cannot read (or a calibration it cannot write). what() is the whole message.
class ZizError : public kvr::InvalidValueError {
public:
    explicit ZizError(const std::string& message) : InvalidValueError(message) {}
};

// Value of the C struct's `magic` ("GBFC" in little-endian byte order).
inline constexpr std::uint32_t MAGIC = 0x43464247u;
// The only version of the C struct.
inline constexpr int VERSION_1 = 1;
// Most capsules in one calibration, and most gradients in a front gate.
inline constexpr int MAX_CHANNELS = 8;
// Number of gate thresholds.
inline constexpr int GATE_BANDS = 4;
// The four-bit value for "no channel" in channel maps and of the struct's `omni_channel`; take channels are 0..14.
inline constexpr int CHANNEL_INVALID = 15;
// The speech floor (dB) that stands for a switched-off speech floor.
inline constexpr double SPEECH_FLOOR_OFF = -120.0;
// A speech floor at or below this many dB is off (written as the OFF macro).
inline constexpr double SPEECH_FLOOR_OFF_DB = -60.0;
// BLOB parameter sub-type of a calibration (the kit ABI's blob sub-type byte). The plugin ABI's C header
// defines a macro of the same name and value; the declaration holds whichever header comes first.
#pragma push_macro("BLOB_TYPE_ZIZ_CALIB")
#undef BLOB_TYPE_ZIZ_CALIB
inline constexpr int BLOB_TYPE_ZIZ_CALIB = 1;
#pragma pop_macro("BLOB_TYPE_ZIZ_CALIB")
// Bytes of the calibration struct in a wasm32 plugin's memory.
inline constexpr std::uint32_t CALIB_SIZE_WASM32 = 112;
// Largest .ziz file `read` accepts, in bytes (128 MiB). The largest calibration the C struct can carry
// (8 capsules, block size 32768, every array present) is about 100 MiB of text.
inline constexpr std::uintmax_t MAX_ZIZ_FILE_BYTES = 128u * 1024u * 1024u;
// Largest ZIZ1 file `convert_main` reads, in bytes (same bound).
inline constexpr std::uintmax_t MAX_ZIZ1_FILE_BYTES = MAX_ZIZ_FILE_BYTES;
// The program that runs the `convert` command (named in its usage line and in the reader's legacy message).
inline constexpr std::string_view CONVERTER = "ziz_convert";

// A tuning scalar: its bit-name suffix and its key in `Calibration::tuning`.
struct TuningRow {
    std::string_view suffix;
    std::string_view key;
};
// The tuning scalars, in the order of the C struct's scalar fields (bit i for row i).
inline constexpr std::array<TuningRow, 5> TUNING{{
    {"TALKER_LEVEL", "talker_level_db"},
    {"STAT_NR", "stat_nr"},
    {"DYN_POST", "dyn_post"},
    {"SPEECH_FLOOR", "speech_floor_db"},
    {"GAIN", "gain_db"},
}};

// The three C declarations of the struct types (wind, front, calibration), as the native plugin loader
// declares them. Identical to the typedefs of kits/kvblock_generalized_beamformer.h.
extern const std::string_view NATIVE_DECLARATIONS;

// A float32 array with its logical shape (row-major, last index fastest; a complex array has a last axis of
// 2 holding (real, imaginary)). Values are kept bit for bit (NaN payloads, -0 and subnormals included).
struct FloatArray {
    std::vector<float> values;
    std::vector<std::size_t> shape;  // product equals values.size(); {} is read as {values.size()}

    FloatArray() = default;
    // A one-dimensional array.
    explicit FloatArray(std::vector<float> v) : values(std::move(v)), shape{values.size()} {}
    FloatArray(std::vector<float> v, std::vector<std::size_t> s) : values(std::move(v)), shape(std::move(s)) {}

    std::size_t size() const { return values.size(); }
};

// The wind sub-record.
struct Wind {
    double lf_ref_db = 0.0;                           // low-frequency reference level, dB (must be given)
    double gain = 0.0;                                // wind gain
    std::optional<FloatArray> lf_ref_db_per_channel;  // M values
    std::optional<FloatArray> gain_per_channel;       // M values
};

// The front-gate sub-record.
struct Front {
    std::int64_t omni_channel = 0;        // capsule (0..M-1) used as the gate's omni capsule
    std::vector<std::int64_t> gradients;  // gradient capsules (each 0..M-1), at most MAX_CHANNELS
    FloatArray sign;                      // one value per gradient
    std::optional<FloatArray> lobe;       // one value per gradient
};

// One calibration, as the C struct describes it. Plain mutable value: making one checks nothing; `check`
// validates it. Members are declared in constructor order, so designated initializers work:
//   Calibration{.name = "Lab", .channels = {0, 1}, .block_size = 256, .sample_rate = 48000, .w = ..., ...}
struct Calibration {
    std::string name;                    // shown to users; stem of the C symbols of its file
    std::vector<std::int64_t> channels;  // take channel (0..14) feeding each capsule; M = its length (1..8)
    std::int64_t block_size = 0;         // frame hop in samples: power of two, >= 32; F = block_size + 1
    std::int64_t sample_rate = 0;        // Hz, > 0
    std::optional<FloatArray> w;         // F x M x 2 beam weights
    std::optional<FloatArray> d;         // F x M x 2 talker transfer function
    std::optional<FloatArray> nb;        // F beam noise floor
    std::optional<std::string> description;
    std::int64_t nb_take_channels = 0;          // channels of the take that `channels` indexes; 0 = not known
    std::int64_t ref_channel = 0;               // reference capsule (0..M-1)
    std::optional<std::int64_t> omni_channel;   // omni capsule (0..M-1)
    std::optional<FloatArray> eq;               // F tonal correction
    std::optional<FloatArray> kappa;            // F null-beam scale
    std::optional<FloatArray> phi_prior;        // F x M x M x 2
    std::optional<FloatArray> gate_thresholds;  // GATE_BANDS values, dB
    std::map<std::string, double> tuning;       // present tuning scalars only (keys of TUNING, "speech_band_db")
    std::optional<Wind> wind;
    std::optional<Front> front;

    // M, the number of capsules.
    std::int64_t nb_channels() const { return static_cast<std::int64_t>(channels.size()); }
    // F, the number of frequency bins.
    std::int64_t nb_bins() const { return block_size + 1; }
    // The C struct's tuning_present bit mask (0..127).
    std::uint32_t tuning_present() const;
    // Throws ZizError with the message of the first failing test; never changes the record.
    void check() const;
};

// Throws ZizError when a member the C struct holds in fewer bits does not fit it (nb_take_channels in 8 bits,
// block_size in 16, sample_rate in 32). Run by the generator, the packers and the reader after `check`, so
// that nothing is ever truncated on its way to a kit.
void check_c_widths(const Calibration& cal);

// ---- The .ziz file --------------------------------------------------------------------------------------

// The symbol stem of a calibration name: "Desk Array 4-mic (rev 2)" -> "desk_array_4_mic_rev_2".
std::string c_identifier(std::string_view name);

// The complete .ziz text of `cal` (runs `check` first). Throws ZizError.
std::string to_c(const Calibration& cal);

// Writes to_c(cal) to `path`, creating or replacing the file. The text is complete before anything is
// written; it goes to a temporary file in the same folder that then replaces `path`, so a failure never
// leaves a truncated file. Creates no folders. Throws ZizError, or std::filesystem::filesystem_error.
void write(const Calibration& cal, const std::filesystem::path& path);

// True when `raw` begins with the ASCII letters "ZIZ1" (the older binary container).
bool is_legacy(std::span<const std::uint8_t> raw);
bool is_legacy(std::string_view raw);

// Reads a .ziz file with the strict reader. Refuses files larger than MAX_ZIZ_FILE_BYTES before reading them,
// the legacy binary form and text that is not UTF-8. Throws ZizError ("{path}:{line}: {message}" for the
// text), or std::filesystem::filesystem_error when the file cannot be opened or read.
Calibration read(const std::filesystem::path& path);

// Reads .ziz text; `where` names the text in messages. Throws ZizError "{where}:{line}: {message}".
Calibration parse(std::string_view text, std::string_view where = "<ziz>");

// ---- Layouts for kit plugins ------------------------------------------------------------------------------

// Length of the block pack_wasm32 returns (the same for every base). Runs `check`. Throws ZizError.
std::uint32_t wasm32_size(const Calibration& cal);

// The self-contained wasm32 block for storage at the linear-memory address `base`: the calibration struct at
// offset 0, every pointer an absolute address inside the block. The plugin's set function is then given
// (base, CALIB_SIZE_WASM32). Throws ZizError (check, a value that does not fit its field, or a block that
// would not fit below 4 GiB at `base`).
std::vector<std::uint8_t> pack_wasm32(const Calibration& cal, std::uint32_t base);

// The native structs of a calibration and the storage they live in. `calib` (and every pointer in it) stays
// valid exactly as long as `keep` (or a copy of it) lives; the native loader holds `keep` until the plugin
// instance is destroyed. Nothing refers back to the record.
struct NativeCalibration {
    const kvblock_generalized_beamformer_calib_t* calib = nullptr;
    std::size_t size = 0;  // sizeof(kvblock_generalized_beamformer_calib_t)
    std::shared_ptr<const void> keep;
};

// Builds the native structs (runs `check` first; nothing is allocated when it fails). Throws ZizError.
NativeCalibration to_native(const Calibration& cal);

// ---- The older ZIZ1 container ----------------------------------------------------------------------------

// The two parts of a ZIZ1 container, views into the bytes it was split from: the header text and the data area.
struct Ziz1Parts {
    std::string_view header;
    std::string_view data;
};

// Why bytes are no ZIZ1 container, in the order split_ziz1 checks: fewer than 12 bytes or another magic, a CRC-32
// that does not match, a header length that reaches past the data area.
enum class Ziz1Fault { not_ziz1, checksum, header_past_end };

// The one decoder of the container's framing (little-endian): the magic "ZIZ1", the u32 header length H, H bytes
// of header, the data area, and the CRC-32 of everything before it. Each reader maps a fault to its own message;
// the header's JSON is the reader's to parse.
std::variant<Ziz1Parts, Ziz1Fault> split_ziz1(std::string_view raw);

// Turns the bytes of a ZIZ1 file into a record (not checked; `to_c`/`write` check it). `stem` is the name
// used when the metadata holds none. Every malformed input raises ZizError.
Calibration from_ziz1(std::span<const std::uint8_t> raw, std::string_view stem = "");

// The `convert` command: args = {"convert", <old binary .ziz>, <out.ziz>} (without the program name).
// Converts, proves the round trip, writes the file and a line to `out`; returns 0. Wrong arguments: the
// usage line on `err` and 2. Other failures throw (ZizError, std::filesystem::filesystem_error) and write
// nothing.
int convert_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvr::ziz_calib
