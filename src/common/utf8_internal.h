#pragma once
// UTF-8 decoding shared by the text forms and the JSON writer (internal to kvr_common, reachable from its tests).
// Pure functions; any thread may call them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvr::utf8 {

// One step of decoding: either a code point and the bytes it took, or an invalid stretch.
struct Decoded {
    // The code point, or -1 when the bytes at the position do not start a well-formed sequence.
    int32_t code_point = -1;
    // Bytes consumed (at least 1). For an invalid stretch this is the maximal subpart: the longest prefix of a
    // well-formed sequence found there, or one byte. Python's decoder reports undecodable input in exactly
    // these units ("replace" gives one U+FFFD per stretch).
    std::size_t length = 1;
};

// Decodes the sequence starting at text[pos]; pos < text.size(). Surrogates, overlong forms and code points
// above U+10FFFF are invalid, as in Python's strict UTF-8 codec.
Decoded decode_at(std::string_view text, std::size_t pos);

// Appends the UTF-8 encoding of a code point (0..0x10FFFF).
void append(std::string& out, int32_t code_point);

}  // namespace kvr::utf8
