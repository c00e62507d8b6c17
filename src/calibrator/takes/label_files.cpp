// Reading Audacity label files and picking out the standard 3QUEST rows.
#include <unicode/uchar.h>

#include <charconv>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "calibrator/takes/take_internal.h"
#include "common/capped_read.h"
#include "common/text_forms.h"
#include "common/unicode.h"

namespace kvr::calibrator::take {

namespace {

// Line breaks of the label text besides LF and CR: VT, FF, the separators FS, GS and RS, NEL, LS and PS.
bool is_other_line_break(int32_t cp) {
    return cp == 0x0B || cp == 0x0C || cp == 0x1C || cp == 0x1D || cp == 0x1E || cp == 0x85 || cp == 0x2028 ||
           cp == 0x2029;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unicode::Decoded d = unicode::decode_at(text, pos);
        const bool cr = d.code_point == '\r';
        if (cr || d.code_point == '\n' || is_other_line_break(d.code_point)) {
            lines.push_back(std::move(line));
            line.clear();
            pos += d.length;
            if (cr && pos < text.size() && text[pos] == '\n') ++pos;
            continue;
        }
        line.append(text.substr(pos, d.length));
        pos += d.length;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The field with decimal digits of any script as ASCII digits and every other non-ASCII character as '?' (which
// no number contains); nothing when the field holds no valid UTF-8.
std::string ascii_number_form(std::string_view field) {
    std::string out;
    std::size_t pos = 0;
    while (pos < field.size()) {
        const unicode::Decoded d = unicode::decode_at(field, pos);
        pos += d.length;
        if (d.code_point >= 0 && d.code_point < 0x80) {
            out += static_cast<char>(d.code_point);
        } else if (d.code_point >= 0 && u_charType(d.code_point) == U_DECIMAL_DIGIT_NUMBER) {
            out += static_cast<char>('0' + u_charDigitValue(d.code_point));
        } else {
            out += '?';
        }
    }
    return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text without its underscores when each lies between two digits; nothing otherwise.
std::optional<std::string> without_digit_underscores(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '_') {
            out += text[i];
            continue;
        }
        if (i == 0 || i + 1 >= text.size() || !is_digit(text[i - 1]) || !is_digit(text[i + 1])) return std::nullopt;
    }
    return out;
}

std::size_t skip_digits(const std::string& s, std::size_t i) {
    while (i < s.size() && is_digit(s[i])) ++i;
    return i;
}

// True when s (no sign) is digits[.digits*] or .digits, with an optional exponent, and nothing else.
bool is_decimal(const std::string& s) {
    std::size_t i = skip_digits(s, 0);
    bool mantissa = i > 0;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fraction = skip_digits(s, i + 1);
        mantissa = mantissa || fraction > i + 1;
        i = fraction;
    }
    if (!mantissa) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t exponent = skip_digits(s, i);
        if (exponent == i) return false;
        i = exponent;
    }
    return i == s.size();
}

// The value of a valid decimal text; out-of-range results become infinity or zero as strtod gives them.
double decimal_value(const std::string& s) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (error != std::errc::result_out_of_range) return value;
    // Out of range: decide overflow or underflow from the decimal exponent of the first significant digit.
    long long exponent = 0;
    const std::size_t e = s.find_first_of("eE");
    if (e != std::string::npos) {
        std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    }
    const std::string mantissa = s.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return 0.0;
    const long long position =
        first < point ? static_cast<long long>(point - first) : -static_cast<long long>(first - point) + 1;
    return exponent + position > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

std::optional<double> parse_label_number_(std::string_view field) {
    const std::string stripped = text_forms::strip(ascii_number_form(text_forms::strip(field)));
    std::optional<std::string> plain = without_digit_underscores(stripped);
    if (!plain || plain->empty()) return std::nullopt;
    double sign = 1.0;
    std::string body = *plain;
    if (body[0] == '+' || body[0] == '-') {
        sign = body[0] == '-' ? -1.0 : 1.0;
        body.erase(0, 1);
    }
    const std::string lower = text_forms::ascii_lower(body);
    if (lower == "inf" || lower == "infinity") return sign * std::numeric_limits<double>::infinity();
    if (lower == "nan") return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    if (!is_decimal(body)) return std::nullopt;
    return sign * decimal_value(body);
}

std::vector<LabelRow> parse_label_text_(std::string_view bytes) {
    // A byte-order mark would otherwise stick to the first time field and lose the first row.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const std::string text = text_forms::utf8_replace_invalid(bytes);
    std::vector<LabelRow> rows;
    for (const std::string& line : split_lines(text)) {
        const std::vector<std::string> fields = split_tabs(text_forms::strip(line));
        if (fields.size() < 3) continue;
        const std::optional<double> start = parse_label_number_(fields[0]);
        const std::optional<double> end = parse_label_number_(fields[1]);
        if (!start || !end) continue;
        rows.push_back(LabelRow{*start, *end, text_forms::strip(fields[2])});
    }
    return rows;
}

std::vector<LabelRow> parse_labels_(const std::filesystem::path& path) {
    return parse_label_text_(capped_read::read_file(path, capped_read::LABEL_FILE));
}

std::optional<StandardRowMap> standard_spans_(const std::vector<LabelRow>& rows) {
    const auto starts_with = [](const std::string& text, std::string_view prefix) {
        return text.compare(0, prefix.size(), prefix) == 0;
    };
    const LabelRow* main = nullptr;
    std::string_view sub_prefix = STD_LABEL;
    for (const LabelRow& row : rows) {
        if (row.text == STD_LABEL) {
            main = &row;
            break;
        }
    }
    if (main == nullptr) {
        sub_prefix = OLD_PREFIX_;
        for (const LabelRow& row : rows) {
            if (starts_with(row.text, OLD_MAIN_)) {
                main = &row;
                break;
            }
        }
    }
    if (main == nullptr) return std::nullopt;
    StandardRowMap map{{"speech", *main}};
    static constexpr std::pair<const char*, const char*> KEY_TAGS[] = {
        {"prefix", "clean prefix"}, {"fadein", "fade-in"}, {"noise", "noise only"}};
    for (const auto& [key, tag] : KEY_TAGS) {
        for (const LabelRow& row : rows) {
            if (starts_with(row.text, sub_prefix) && row.text.find(tag) != std::string::npos) {
                map.emplace(key, row);
                break;
            }
        }
    }
    return map;
}

}  // namespace kvr::calibrator::take
