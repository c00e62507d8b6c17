#include "common/text_forms.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace kvr::text_forms {

namespace {

// Decodes one UTF-8 sequence at text[i]; returns the code point and advances i, or -1 (and advances by one
// byte) for an invalid sequence.
int32_t next_code_point(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int len = 0;
    int32_t cp = 0;
    int32_t min = 0;
    if (b0 < 0x80) { ++i; return b0; }
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else { ++i; return -1; }
    if (i + len > text.size()) { ++i; return -1; }
    for (int k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) { ++i; return -1; }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return -1; }
    i += len;
    return cp;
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

// Python's str.isprintable for one character.
bool is_printable(int32_t cp) {
    if (cp == ' ') return true;
    switch (u_charType(cp)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SPACE_SEPARATOR:
            return false;
        default:
            return true;
    }
}

void append_escape(std::string& out, int32_t cp) {
    char buf[16];
    if (cp < 0x100) std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
    else if (cp < 0x10000) std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
    else std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(cp));
    out += buf;
}

bool is_python_space(int32_t cp) {
    switch (cp) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x1C: case 0x1D: case 0x1E: case 0x1F:
        case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
        case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

}  // namespace

std::string float_repr(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Shortest round-trip digits in scientific form: "-d.ddde+XX".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    const size_t e_pos = sci.find('e');
    std::string digits;
    for (size_t k = 0; k < e_pos; ++k)
        if (sci[k] != '.') digits += sci[k];
    const int exponent = std::atoi(sci.c_str() + e_pos + 1);
    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exponent + 1) {
            out += digits + std::string(static_cast<size_t>(exponent + 1 - digits.size()), '0') + ".0";
        } else {
            out += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                   digits.substr(static_cast<size_t>(exponent + 1));
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp_buf[16];
    std::snprintf(exp_buf, sizeof exp_buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp_buf;
    return out;
}

std::string format_g(double value, int precision, bool plus) {
    char buf[64];
    std::snprintf(buf, sizeof buf, plus ? "%+.*g" : "%.*g", precision, value);
    return buf;
}

std::string quoted(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    const char quote = (has_single && !has_double) ? '"' : '\'';
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const int32_t cp = next_code_point(text, i);
        if (cp < 0) {
            append_escape(out, static_cast<unsigned char>(text[start]));
            continue;
        }
        if (cp == '\\') out += "\\\\";
        else if (cp == quote) { out += '\\'; out += quote; }
        else if (cp == '\t') out += "\\t";
        else if (cp == '\n') out += "\\n";
        else if (cp == '\r') out += "\\r";
        else if (!is_printable(cp)) append_escape(out, cp);
        else out.append(text.substr(start, i - start));
    }
    out += quote;
    return out;
}

double round_half_even(double value, int ndigits) {
    if (!std::isfinite(value)) return value;
    if (ndigits >= 0) {
        if (ndigits > 330) return value;
        // glibc's printf rounds the exact binary value correctly, exact ties to even: Python's rule.
        std::string buf(400, '\0');
        const int n = std::snprintf(buf.data(), buf.size(), "%.*f", ndigits, value);
        buf.resize(static_cast<size_t>(n));
        return std::strtod(buf.c_str(), nullptr);
    }
    // Negative ndigits: round to a multiple of 10^-ndigits, exact ties to even, working on the exact decimal
    // expansion of the value.
    if (ndigits < -308) return std::copysign(0.0, value);
    std::string buf(400, '\0');
    const int n = std::snprintf(buf.data(), buf.size(), "%.0f", std::fabs(value));
    buf.resize(static_cast<size_t>(n));
    const double integral = std::strtod(buf.c_str(), nullptr);
    const bool exact_integer = integral == std::fabs(value);
    const size_t drop = static_cast<size_t>(-ndigits);
    if (buf.size() < drop) {
        // |value| < 10^(drop-1)... compare against half of 10^drop.
        const double half = std::pow(10.0, static_cast<double>(drop)) / 2.0;
        const double a = std::fabs(value);
        double r = 0.0;
        if (a > half) r = std::pow(10.0, static_cast<double>(drop));
        return std::copysign(r, value);
    }
    std::string kept = buf.substr(0, buf.size() - drop);
    const std::string tail = buf.substr(buf.size() - drop);
    const std::string half_tail = "5" + std::string(drop - 1, '0');
    bool up = false;
    if (tail > half_tail) up = true;
    else if (tail == half_tail) {
        if (!exact_integer) up = std::fabs(value) > integral;  // fractional part pushes past the tie
        else up = !kept.empty() && ((kept.back() - '0') % 2 == 1);
    }
    if (kept.empty()) kept = "0";
    if (up) {
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
        if (k < 0) kept.insert(kept.begin(), '1');
        else ++kept[static_cast<size_t>(k)];
    }
    const std::string text = kept + std::string(drop, '0');
    return std::copysign(std::strtod(text.c_str(), nullptr), value);
}

long long round_half_even_to_int(double value) {
    return static_cast<long long>(std::nearbyint(value));
}

std::string utf8_replace_invalid(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t start = i;
        const int32_t cp = next_code_point(bytes, i);
        if (cp < 0) append_utf8(out, 0xFFFD);
        else out.append(bytes.substr(start, i - start));
    }
    return out;
}

std::string strip(std::string_view text) {
    // Collect code point boundaries and trim Python white space from both ends.
    size_t begin = 0;
    while (begin < text.size()) {
        size_t i = begin;
        const int32_t cp = next_code_point(text, i);
        if (cp < 0 || !is_python_space(cp)) break;
        begin = i;
    }
    size_t end = begin;
    size_t i = begin;
    while (i < text.size()) {
        const int32_t cp = next_code_point(text, i);
        if (cp < 0 || !is_python_space(cp)) end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace kvr::text_forms
