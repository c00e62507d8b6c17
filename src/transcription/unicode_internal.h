#pragma once
// The character classes that the transcription modules' text normalization, alignment and token scans rely
// on (ICU's character data).
// Pure functions; any thread may call them.
#include <string>
#include <string_view>

#include "common/unicode.h"

namespace kvr::transcription::unicode {

// Decoding, encoding and the lower-case mapping are common/unicode.h's.
using kvr::unicode::decode_utf8;
using kvr::unicode::encode_utf8;
using kvr::unicode::lower;
// White space as Python's str.isspace() and the re module's \s have it.
using kvr::unicode::is_python_space;

// Letters (Lu, Ll, Lt, Lm, Lo), characters with a numeric type (Nd, Nl, No and the like) and "_".
bool is_word_char(char32_t c);
// Decimal digits of any script (general category Nd).
bool is_decimal_digit(char32_t c);

}  // namespace kvr::transcription::unicode
