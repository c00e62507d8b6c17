#pragma once
// Internal pieces of the calibration module shared by its source files and reachable from its tests: the
// literal rules of the generator, the token reader of the strict .ziz reader, the wasm32 items and a few
// helpers. Not part of the module's interface. Pure functions; a token reader belongs to one reading.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/ziz_calib.h"

namespace kvr::ziz_calib::detail {

// Prefix of the C macro of each tuning bit.
inline constexpr std::string_view TUNING_MACRO = "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_";

struct TuningBit {
    std::string_view suffix;
    std::uint32_t bit;
};
// The seven bits of tuning_present (the five TUNING rows, then GATE and SPEECH_BAND).
inline constexpr std::array<TuningBit, 7> TUNING_BIT{{
    {"TALKER_LEVEL", 1},
    {"STAT_NR", 2},
    {"DYN_POST", 4},
    {"SPEECH_FLOOR", 8},
    {"GAIN", 16},
    {"GATE", 32},
    {"SPEECH_BAND", 64},
}};

inline constexpr std::string_view CALIB_TYPE = "kvblock_generalized_beamformer_calib_t";
inline constexpr std::string_view WIND_TYPE = "kvblock_generalized_beamformer_calib_wind_t";
inline constexpr std::string_view FRONT_TYPE = "kvblock_generalized_beamformer_calib_front_t";

// Member names of the three C structs, in declaration order.
inline constexpr std::array<std::string_view, 27> CALIB_FIELDS{"magic",
                                                               "name",
                                                               "description",
                                                               "version",
                                                               "nb_channels",
                                                               "nb_take_channels",
                                                               "ref_channel",
                                                               "omni_channel",
                                                               "block_size",
                                                               "sample_rate",
                                                               "tuning_present",
                                                               "take_to_calib_channel_map",
                                                               "w",
                                                               "d",
                                                               "nb",
                                                               "eq",
                                                               "kappa",
                                                               "phi_prior",
                                                               "gate_thresholds",
                                                               "talker_level_db",
                                                               "stat_nr",
                                                               "dyn_post",
                                                               "speech_floor_db",
                                                               "gain_db",
                                                               "wind",
                                                               "front",
                                                               "speech_band_db"};
inline constexpr std::array<std::string_view, 4> WIND_FIELDS{"lf_ref_db", "gain", "lf_ref_db_per_channel",
                                                             "gain_per_channel"};
inline constexpr std::array<std::string_view, 5> FRONT_FIELDS{"omni_channel", "nb_gradients", "gradient_channel_map",
                                                              "sign", "lobe"};
// The member names of a struct type name; empty for any other name.
std::span<const std::string_view> fields_of(std::string_view type);

// The 64-bit channel map of up to sixteen four-bit channel numbers (positions past the list: 15).
std::uint64_t channel_map(std::span<const std::int64_t> chans);

// Decimal text of a 128-bit integer (products of array dimensions may exceed 64 bits).
std::string int128_text(__int128 v);

// ---- Generator literals ----------------------------------------------------------------------------------

// The C string literal(s) of `s`: one literal, or one per line joined by LF and eight spaces.
std::string c_string(std::string_view s);
// The value text of tuning_present for the given macro names ("0" when empty).
std::string bits_value(const std::vector<std::string>& bits);
// The hexadecimal float literal of `v` rounded to float32; ZizError "inf/-inf/nan has no C literal".
std::string hex_f32(double v);
std::string hex_f32_bits(float f);

// The float32 nearest to a non-negative decimal spelling (digits, optional point and fraction, optional
// exponent; no sign, no suffix), ties to the even bit pattern; beyond the float32 range the largest finite
// float32. Exact whatever the length of the spelling.
float nearest_f32(std::string_view decimal);

// ---- Token reader ----------------------------------------------------------------------------------------

enum class TokenKind { string, number, ident, punct, eof };

struct Token {
    TokenKind kind = TokenKind::eof;
    std::string_view text;  // the exact characters, quotes and suffixes included (a view into the text)
    long line = 1;          // 1-based
};

// The float value of a number spelling that is not an integer spelling (`neg`: a '-' came before it): a
// double holding a float32 value exactly. ZizError with the message alone (no location) when refused.
double parse_float(std::string_view text, bool neg);

// Reads the tokens of one .ziz text front to back. The whole text is scanned once when the reader is made
// (so a lexical error anywhere refuses the text first); tokens are then produced again on demand, so memory
// does not grow with the number of tokens. Refusals are ZizError "{where}:{line}: {msg}".
class Tokens {
public:
    Tokens(std::string_view text, std::string where);

    [[noreturn]] void fail(const std::string& msg);  // line of the next unconsumed token
    [[noreturn]] void fail(const std::string& msg, long line);
    Token peek(std::size_t k = 0);
    Token next();
    Token expect(std::string_view text);
    bool accept(std::string_view text);
    std::string ident();
    std::int64_t integer();
    double float_();
    std::string string();

    const std::string& where() const { return where_; }

private:
    struct Scan {
        std::size_t pos = 0;
        long line = 1;
    };
    // Scans from `s` to the next stored token; false at the end of the text. Throws on a lexical error.
    bool scan(Scan& s, Token& out) const;
    [[noreturn]] void lex_fail(const std::string& msg, long line) const;
    void fill(std::size_t k);

    std::string_view text_;
    std::string where_;
    Scan scan_;
    std::deque<Token> ahead_;  // scanned, not yet consumed
    bool at_end_ = false;      // the scanner has reached the end of the text
    long last_line_ = 1;       // line of the last token of the text (1 when none)
};

// Reads an array dimension: integer, then `* integer` for every '*' that follows.
std::int64_t dims(Tokens& tk);
// Reads a channel-map macro call "<prefix><n>(c0, ...)" or KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID
// (returns false in `present`).
std::vector<std::int64_t> macro_call(Tokens& tk, std::string_view prefix, bool& present);

// ---- Plugin layouts --------------------------------------------------------------------------------------

// The out-of-struct items of the wasm32 block, in layout order: (key, encoded bytes).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> blocks(const Calibration& cal);

// The row-major float32 values of an array (it already holds float32 values).
inline const std::vector<float>& f32(const FloatArray& a) { return a.values; }

// ---- Files -----------------------------------------------------------------------------------------------

// Reads a whole file of at most `cap` bytes; `too_large` is the ZizError message when it is larger.
std::string read_file_capped(const std::filesystem::path& path, std::uintmax_t cap, const std::string& too_large);
// Writes `bytes` to `path` through a temporary file in the same folder that then replaces `path`.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kvr::ziz_calib::detail
