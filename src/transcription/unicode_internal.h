#pragma once
// Unicode helpers shared by the transcription modules: UTF-8 <-> code points, the full lower-case mapping and
// the character classes that text normalization, alignment and token scans rely on (ICU's character data).
// Pure functions; any thread may call them.
#include <string>
#include <string_view>

namespace kvr::transcription::unicode {

// Code points of UTF-8 text; every undecodable sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);

// The full Unicode lower-case mapping of the root locale: one-to-many special casing (U+0130 becomes
// "i" U+0307) and the final sigma in its context. No other folding.
std::u32string lower(std::u32string_view text);
std::string lower_utf8(std::string_view text);

// Letters (Lu, Ll, Lt, Lm, Lo), characters with a numeric type (Nd, Nl, No and the like) and "_".
bool is_word_char(char32_t c);
// General category Zs, or bidirectional class WS, B or S (TAB, LF, CR, U+0085, U+00A0, U+3000, ...).
bool is_space_char(char32_t c);
// Decimal digits of any script (general category Nd).
bool is_decimal_digit(char32_t c);

}  // namespace kvr::transcription::unicode
