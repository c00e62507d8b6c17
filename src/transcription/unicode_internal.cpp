#include "transcription/unicode_internal.h"

#include "common/text_forms.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace kvr::transcription::unicode {

std::u32string decode_utf8(std::string_view text) {
    // utf8_replace_invalid leaves only well-formed UTF-8, so the decoder below needs no checks.
    const std::string clean = kvr::text_forms::utf8_replace_invalid(text);
    std::u32string out;
    out.reserve(clean.size());
    for (std::size_t i = 0; i < clean.size();) {
        const auto b0 = static_cast<unsigned char>(clean[i]);
        char32_t c = 0;
        int extra = 0;
        if (b0 < 0x80) {
            c = b0;
        } else if (b0 < 0xE0) {
            c = b0 & 0x1Fu;
            extra = 1;
        } else if (b0 < 0xF0) {
            c = b0 & 0x0Fu;
            extra = 2;
        } else {
            c = b0 & 0x07u;
            extra = 3;
        }
        ++i;
        for (int k = 0; k < extra && i < clean.size(); ++k, ++i) {
            c = (c << 6) | (static_cast<unsigned char>(clean[i]) & 0x3Fu);
        }
        out.push_back(c);
    }
    return out;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u32string lower(std::u32string_view text) {
    if (text.empty()) return {};
    // ICU maps case on UTF-16; the root locale ("") gives the language-independent full mapping, with the
    // final-sigma context rule.
    std::vector<UChar> src;
    src.reserve(text.size() * 2);
    for (char32_t c : text) {
        if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            src.push_back(static_cast<UChar>(0xD800 + (v >> 10)));
            src.push_back(static_cast<UChar>(0xDC00 + (v & 0x3FF)));
        } else {
            src.push_back(static_cast<UChar>(c));
        }
    }
    std::vector<UChar> dst(src.size() + 16);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = u_strToLower(dst.data(), static_cast<int32_t>(dst.size()), src.data(),
                             static_cast<int32_t>(src.size()), "", &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        dst.assign(static_cast<std::size_t>(n) + 1, 0);
        err = U_ZERO_ERROR;
        n = u_strToLower(dst.data(), static_cast<int32_t>(dst.size()), src.data(),
                         static_cast<int32_t>(src.size()), "", &err);
    }
    if (U_FAILURE(err)) return std::u32string(text);  // cannot happen for well-formed input
    std::u32string out;
    out.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const char32_t u = dst[static_cast<std::size_t>(i)];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
            const char32_t lo = dst[static_cast<std::size_t>(i) + 1];
            if (lo >= 0xDC00 && lo < 0xE000) {
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        out.push_back(u);
    }
    return out;
}

std::string lower_utf8(std::string_view text) { return encode_utf8(lower(decode_utf8(text))); }

bool is_word_char(char32_t c) {
    if (c == U'_') return true;
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
            return true;
        default:
            break;
    }
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool is_space_char(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    if (u_charType(cp) == U_SPACE_SEPARATOR) return true;
    switch (u_charDirection(cp)) {
        case U_WHITE_SPACE_NEUTRAL:
        case U_BLOCK_SEPARATOR:
        case U_SEGMENT_SEPARATOR:
            return true;
        default:
            return false;
    }
}

bool is_decimal_digit(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }

}  // namespace kvr::transcription::unicode
