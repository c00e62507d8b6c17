#include "common/text_forms.h"

#include "common/errors.h"
#include "common/system_icu.h"
#include "common/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace kvr::text_forms {

namespace {

// printf-style conversion of a double in the "C" locale whatever the process locale (Qt sets the user's locale
// at start-up, and printf would then write "0,707" in some). std::to_chars with a precision converts the exact
// binary value and rounds it correctly (to nearest, exact ties to even), the rule Python's formatting follows.
std::string to_chars_text(double value, std::chars_format format, int precision) {
    std::string out(64, '\0');
    for (;;) {
        const auto res = std::to_chars(out.data(), out.data() + out.size(), value, format, precision);
        if (res.ec == std::errc()) {
            out.resize(static_cast<std::size_t>(res.ptr - out.data()));
            return out;
        }
        out.resize(out.size() * 4);
    }
}

std::string with_sign(std::string text, bool plus) {
    if (plus && (text.empty() || text[0] != '-')) text.insert(text.begin(), '+');
    return text;
}

// Reads back a decimal text written by this file ("-123.45", "1200"), independent of the locale. Out of range
// can only mean overflow here: the smallest non-zero text round_half_even makes (1e-323) is a double.
double parse_decimal(const std::string& text) {
    double value = 0.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto res = std::from_chars(first, last, value);
    if (res.ec == std::errc::result_out_of_range) return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}

// Python writes NaN without a minus sign whatever its sign bit; C writes "-nan".
double unsigned_nan(double value) { return std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value; }

// Python's str.isprintable for one code point: everything but the categories Cc, Cf, Cs, Co, Cn, Zl, Zp and
// Zs, the ASCII space excepted.
bool is_printable(int32_t cp) {
    if (cp < 0x7F) return cp >= 0x20;
    switch (system_icu::icu().char_type(cp)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SPACE_SEPARATOR: return false;
        default: return true;
    }
}

void append_hex_escape(std::string& out, uint32_t cp) {
    char buf[16];
    if (cp < 0x100)
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
    else if (cp < 0x10000)
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
    else
        std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(cp));
    out += buf;
}

// Rounds the decimal digit string `kept` up by one unit in its last place ("199" -> "200", "99" -> "100").
void increment_decimal(std::string& kept) {
    std::size_t k = kept.size();
    while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
    if (k == 0)
        kept.insert(kept.begin(), '1');
    else
        ++kept[k - 1];
}

}  // namespace

std::string float_repr(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Shortest round-trip digits in scientific form, "-d.ddde+XX"; then laid out as Python's repr does.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const bool negative = sci[0] == '-';
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < e_pos; ++k)
        if (sci[k] != '.') digits += sci[k];
    const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < 16) {
        const auto n_digits = static_cast<int>(digits.size());
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (n_digits <= exponent + 1) {
            out += digits;
            out.append(static_cast<std::size_t>(exponent + 1 - n_digits), '0');
            out += ".0";
        } else {
            out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(exponent + 1));
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    char exp_buf[16];
    std::snprintf(exp_buf, sizeof exp_buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp_buf;
    return out;
}

std::string format_g(double value, int precision, bool plus) {
    return with_sign(to_chars_text(unsigned_nan(value), std::chars_format::general, std::max(precision, 1)), plus);
}

std::string format_fixed(double value, int decimals, bool plus) {
    return with_sign(to_chars_text(unsigned_nan(value), std::chars_format::fixed, std::max(decimals, 0)), plus);
}

std::string quoted(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    const char quote = (has_single && !has_double) ? '"' : '\'';
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    std::size_t i = 0;
    while (i < text.size()) {
        const unicode::Decoded d = unicode::decode_at(text, i);
        if (d.code_point < 0) {
            for (std::size_t k = 0; k < d.length; ++k)
                append_hex_escape(out, 0xDC00u + static_cast<unsigned char>(text[i + k]));
        } else if (d.code_point == '\\') {
            out += "\\\\";
        } else if (d.code_point == quote) {
            out += '\\';
            out += quote;
        } else if (d.code_point == '\t') {
            out += "\\t";
        } else if (d.code_point == '\n') {
            out += "\\n";
        } else if (d.code_point == '\r') {
            out += "\\r";
        } else if (!is_printable(d.code_point)) {
            append_hex_escape(out, static_cast<uint32_t>(d.code_point));
        } else {
            out.append(text.substr(i, d.length));
        }
        i += d.length;
    }
    out += quote;
    return out;
}

double round_half_even(double value, int ndigits) {
    // The limits are Python's: beyond 323 digits every double is already exact; below -308 every double
    // rounds to zero.
    if (!std::isfinite(value) || value == 0.0 || ndigits > 323) return value;
    if (ndigits < -308) return std::copysign(0.0, value);

    std::string text;
    if (ndigits >= 0) {
        text = to_chars_text(value, std::chars_format::fixed, ndigits);
    } else {
        // Round the integer digits at position 10^-ndigits. The integer part of a double prints exactly;
        // a non-zero fraction only matters to break what would otherwise be an exact tie.
        const double magnitude = std::fabs(value);
        const double integral = std::trunc(magnitude);
        const bool has_fraction = magnitude != integral;
        const std::string digits = to_chars_text(integral, std::chars_format::fixed, 0);
        const auto drop = static_cast<std::size_t>(-ndigits);
        std::string kept;
        std::string tail;
        if (digits.size() > drop) {
            kept = digits.substr(0, digits.size() - drop);
            tail = digits.substr(digits.size() - drop);
        } else {
            kept = "0";
            tail = std::string(drop - digits.size(), '0') + digits;
        }
        const std::string half = "5" + std::string(drop - 1, '0');
        const int cmp = tail.compare(half);
        const bool odd = (kept.back() - '0') % 2 == 1;
        if (cmp > 0 || (cmp == 0 && (has_fraction || odd))) increment_decimal(kept);
        text = (value < 0 ? "-" : "") + kept + std::string(drop, '0');
    }
    const double rounded = parse_decimal(text);
    if (std::isinf(rounded)) throw InvalidValueError("rounded value too large to represent");
    return rounded;
}

long long round_half_even_to_int(double value) {
    if (std::isnan(value)) throw InvalidValueError("cannot convert float NaN to integer");
    if (std::isinf(value)) throw InvalidValueError("cannot convert float infinity to integer");
    const double rounded = std::nearbyint(value);  // default rounding mode: nearest, ties to even
    // 2^63 is exactly representable; every double below it in magnitude fits (and -2^63 itself).
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        throw InvalidValueError("rounded value " + float_repr(rounded) + " does not fit a 64-bit integer");
    return static_cast<long long>(rounded);
}

std::string utf8_replace_invalid(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unicode::Decoded d = unicode::decode_at(bytes, i);
        if (d.code_point < 0)
            unicode::append_utf8(out, 0xFFFD);
        else
            out.append(bytes.substr(i, d.length));
        i += d.length;
    }
    return out;
}

std::string strip(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const unicode::Decoded d = unicode::decode_at(text, begin);
        if (d.code_point < 0 || !unicode::is_python_space(static_cast<char32_t>(d.code_point))) break;
        begin += d.length;
    }
    std::size_t end = begin;  // one past the last non-space character seen so far
    std::size_t i = begin;
    while (i < text.size()) {
        const unicode::Decoded d = unicode::decode_at(text, i);
        i += d.length;
        if (d.code_point < 0 || !unicode::is_python_space(static_cast<char32_t>(d.code_point))) end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

}  // namespace kvr::text_forms
