#include "common/unicode.h"

#include "common/system_icu.h"

namespace kvr::unicode {

std::string_view fault_text(Utf8Fault fault) {
    switch (fault) {
        case Utf8Fault::InvalidStart: return "invalid start byte";
        case Utf8Fault::InvalidContinuation: return "invalid continuation byte";
        case Utf8Fault::UnexpectedEnd: return "unexpected end of data";
        case Utf8Fault::None: break;
    }
    return "";
}

Decoded decode_at(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) return {b0, 1, Utf8Fault::None};

    // Length, initial bits and the allowed range of the second byte (which rules out overlong forms,
    // surrogates and code points above U+10FFFF); later continuation bytes are always 0x80..0xBF.
    std::size_t len = 0;
    int32_t cp = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {-1, 1, Utf8Fault::InvalidStart};
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (pos + k >= text.size()) return {-1, k, Utf8Fault::UnexpectedEnd};
        const unsigned char b = byte(pos + k);
        const unsigned char min = k == 1 ? lo : 0x80;
        const unsigned char max = k == 1 ? hi : 0xBF;
        if (b < min || b > max) return {-1, k, Utf8Fault::InvalidContinuation};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, len, Utf8Fault::None};
}

void append_utf8(std::string& out, int32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<Utf8Error> first_invalid(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const Decoded d = decode_at(text, i);
        if (d.code_point < 0) return Utf8Error{i, d.fault};
        i += d.length;
    }
    return std::nullopt;
}

bool is_valid_utf8(std::string_view text) { return !first_invalid(text); }

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Decoded d = decode_at(text, i);
        out.push_back(d.code_point < 0 ? U'\uFFFD' : static_cast<char32_t>(d.code_point));
        i += d.length;
    }
    return out;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) append_utf8(out, static_cast<int32_t>(c));
    return out;
}

bool is_python_space(char32_t cp) {
    switch (cp) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x1F:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return cp >= 0x2000 && cp <= 0x200A;
    }
}

namespace {

// Texts of ASCII characters alone map case within ASCII in both mappings (A-Z to a-z), which needs no ICU.
std::optional<std::string> ascii_case_mapped(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// ICU maps case on UTF-16. The conversions are the ones ICU's UnicodeString makes (fromUTF8, toUTF8String):
// each undecodable stretch becomes one U+FFFD, as decode_utf8 does; a conversion that fails gives nothing.
std::optional<std::u16string> to_utf16(const system_icu::Icu& icu, std::string_view text) {
    std::u16string out(text.size(), u'\0');  // never more UTF-16 units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    icu.str_from_utf8_with_sub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                               static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &error);
    if (U_FAILURE(error)) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string to_utf8(const system_icu::Icu& icu, const std::u16string& text) {
    std::string out(3 * text.size(), '\0');  // at most three bytes per UTF-16 unit
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    icu.str_to_utf8_with_sub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                             static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &error);
    if (U_FAILURE(error)) return "";
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// `text` through one of ICU's whole-string case mappings, `map(dest, capacity, src, length, error)`, which
// may lengthen it (one to many); the destination grows to the length ICU asks for.
template <class Map>
std::string case_mapped(std::string_view text, Map map) {
    if (std::optional<std::string> ascii = ascii_case_mapped(text)) return *ascii;
    const system_icu::Icu& icu = system_icu::icu();
    const std::optional<std::u16string> source = to_utf16(icu, text);
    if (!source) return "";
    std::u16string out(source->size(), u'\0');
    for (;;) {
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length = map(icu, out.data(), static_cast<int32_t>(out.size()), source->data(),
                                   static_cast<int32_t>(source->size()), &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<std::size_t>(length), u'\0');
            continue;
        }
        if (U_FAILURE(error)) return "";
        out.resize(static_cast<std::size_t>(length));
        return to_utf8(icu, out);
    }
}

}  // namespace

std::string lower(std::string_view text) {
    // The root locale is named by the empty text (a null name would mean the default locale).
    return case_mapped(text,
                       [](const system_icu::Icu& icu, UChar* dest, int32_t capacity, const UChar* src, int32_t length,
                          UErrorCode* error) { return icu.str_to_lower(dest, capacity, src, length, "", error); });
}

std::u32string lower(std::u32string_view text) { return decode_utf8(lower(encode_utf8(text))); }

std::string casefold(std::string_view text) {
    return case_mapped(text, [](const system_icu::Icu& icu, UChar* dest, int32_t capacity, const UChar* src,
                                int32_t length, UErrorCode* error) {
        return icu.str_fold_case(dest, capacity, src, length, U_FOLD_CASE_DEFAULT, error);
    });
}

}  // namespace kvr::unicode
