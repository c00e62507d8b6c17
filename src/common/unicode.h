#pragma once
// Unicode text as the rest of the program reads it: UTF-8 decoding and validation with Python's strict codec
// rules, Python's white space, and the full lower-case and case-fold mappings (ICU's root locale).
// Pure functions; any thread may call them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvr::unicode {

// Why bytes do not decode, in the words Python's UTF-8 decoder uses.
enum class Utf8Fault {
    None,
    InvalidStart,         // "invalid start byte"
    InvalidContinuation,  // "invalid continuation byte"
    UnexpectedEnd,        // "unexpected end of data": a sequence cut by the end of the text
};

// Python's reason text for a fault ("" for None).
std::string_view fault_text(Utf8Fault fault);

// One step of decoding: either a code point and the bytes it took, or an invalid stretch.
struct Decoded {
    // The code point, or -1 when the bytes at the position do not start a well-formed sequence.
    int32_t code_point = -1;
    // Bytes consumed (at least 1). For an invalid stretch this is the maximal subpart: the longest prefix of a
    // well-formed sequence found there, or one byte. Python's decoder reports undecodable input in exactly
    // these units ("replace" gives one U+FFFD per stretch).
    std::size_t length = 1;
    Utf8Fault fault = Utf8Fault::None;
};

// Decodes the sequence starting at text[pos]; pos < text.size(). Surrogates, overlong forms and code points
// above U+10FFFF are invalid, as in Python's strict UTF-8 codec.
Decoded decode_at(std::string_view text, std::size_t pos);

// Appends the UTF-8 encoding of a code point (0..0x10FFFF).
void append_utf8(std::string& out, int32_t code_point);

// The first undecodable position of a text and why, or none for well-formed UTF-8.
struct Utf8Error {
    std::size_t position = 0;
    Utf8Fault fault = Utf8Fault::None;
};
std::optional<Utf8Error> first_invalid(std::string_view text);
bool is_valid_utf8(std::string_view text);

// Code points of UTF-8 text; every undecodable stretch becomes one U+FFFD. encode_utf8 is its inverse for
// code points 0..0x10FFFF.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);

// Python's str.isspace() for one character (Py_UNICODE_ISSPACE): ASCII \t \n \v \f \r, space, \x1c-\x1f,
// U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_python_space(char32_t code_point);

// The full lower-case mapping of the root locale (Python's str.lower()): one-to-many special casing (U+0130
// becomes "i" U+0307) and the final sigma in its context. Undecodable bytes become U+FFFD first.
std::string lower(std::string_view text);
std::u32string lower(std::u32string_view text);

// Full default case folding (Python's str.casefold()). Undecodable bytes become U+FFFD first.
std::string casefold(std::string_view text);

}  // namespace kvr::unicode
