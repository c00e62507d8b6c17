// A recursive-descent JSON reader (a parser, exempt from the function-length guideline in its dispatch). UTF-8
// is decoded and encoded by the common text helpers, which follow Python's strict codec.
#include "common/json_reader.h"

#include "common/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>

namespace kvr::json_reader {
namespace {

using Json = nlohmann::ordered_json;

class Reader {
public:
    Reader(std::string_view text, std::size_t max_values) : text_(text), max_values_(max_values) {}

    Json document() {
        Json value = parse_value(0);
        skip_space();
        if (pos_ != text_.size()) fail("extra data");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw JsonParseError(what + " at byte " + std::to_string(pos_));
    }
    void skip_space() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool take_word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    void expect(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    Json parse_value(int depth) {
        if (depth > MAX_DEPTH) fail("nesting too deep");
        if (++values_ > max_values_) fail("more than " + std::to_string(max_values_) + " values");
        skip_space();
        if (pos_ >= text_.size()) fail("unexpected end of text");
        const char c = text_[pos_];
        if (c == '{') return parse_object(depth);
        if (c == '[') return parse_array(depth);
        if (c == '"') return parse_string();
        if (take_word("true")) return true;
        if (take_word("false")) return false;
        if (take_word("null")) return nullptr;
        if (take_word("NaN")) return std::numeric_limits<double>::quiet_NaN();
        if (take_word("Infinity")) return std::numeric_limits<double>::infinity();
        if (take_word("-Infinity")) return -std::numeric_limits<double>::infinity();
        if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
        fail("unexpected character");
    }

    Json parse_object(int depth) {
        ++pos_;
        Json object = Json::object();
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return object;
        }
        // The ordered object finds a name by a linear search: the members' positions by name keep a document
        // of many members linear in its length.
        auto& members = object.get_ref<Json::object_t&>();
        std::unordered_map<std::string, std::size_t> position;
        for (;;) {
            skip_space();
            if (pos_ >= text_.size() || text_[pos_] != '"') fail("expected a member name");
            std::string key = parse_string();
            skip_space();
            expect(':');
            Json value = parse_value(depth + 1);
            const auto [at, added] = position.try_emplace(key, members.size());
            if (added)
                members.emplace_back(std::move(key), std::move(value));
            else
                (members.begin() + static_cast<std::ptrdiff_t>(at->second))->second = std::move(value);
            skip_space();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            expect('}');
            return object;
        }
    }

    Json parse_array(int depth) {
        ++pos_;
        Json array = Json::array();
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return array;
        }
        for (;;) {
            array.push_back(parse_value(depth + 1));
            skip_space();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            expect(']');
            return array;
        }
    }

    unsigned hex4() {
        if (pos_ + 4 > text_.size()) fail("short \\u escape");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                value |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                value |= static_cast<unsigned>(h - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return value;
    }

    unsigned escape_code_point() {
        unsigned cp = hex4();
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!take_word("\\u")) fail("lone high surrogate");
            const unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("lone high surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        return cp;
    }

    // One UTF-8 encoded character of the raw text, checked (shortest form, no surrogates, at most U+10FFFF).
    void copy_utf8(std::string& out) {
        const unicode::Decoded decoded = unicode::decode_at(text_, pos_);
        if (decoded.code_point < 0) fail("invalid UTF-8");
        out.append(text_.substr(pos_, decoded.length));
        pos_ += decoded.length;
    }

    std::string parse_string() {
        ++pos_;
        std::string out;
        for (;;) {
            if (pos_ >= text_.size()) fail("unterminated string");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in string");
            if (c == '\\') {
                ++pos_;
                if (pos_ >= text_.size()) fail("unterminated string");
                const char e = text_[pos_++];
                switch (e) {
                    case '"': out.push_back('"'); break;
                    case '\\': out.push_back('\\'); break;
                    case '/': out.push_back('/'); break;
                    case 'b': out.push_back('\b'); break;
                    case 'f': out.push_back('\f'); break;
                    case 'n': out.push_back('\n'); break;
                    case 'r': out.push_back('\r'); break;
                    case 't': out.push_back('\t'); break;
                    case 'u': unicode::append_utf8(out, static_cast<int32_t>(escape_code_point())); break;
                    default: fail("bad escape");
                }
            } else if (static_cast<unsigned char>(c) < 0x80) {
                out.push_back(c);
                ++pos_;
            } else {
                copy_utf8(out);
            }
        }
    }

    Json parse_number() {
        const std::size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ - from;
        };
        const std::size_t int_start = pos_;
        if (digits() == 0) fail("bad number");
        if (text_[int_start] == '0' && pos_ - int_start > 1) fail("leading zero");
        bool integer = true;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            integer = false;
            if (digits() == 0) fail("bad number");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            integer = false;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (digits() == 0) fail("bad number");
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        if (integer) {
            long long value = 0;
            if (std::from_chars(first, last, value).ec == std::errc()) return value;
        }
        double value = 0.0;
        const auto result = std::from_chars(first, last, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Beyond the double range: the sign's infinity, or zero for a vanishing magnitude, as Python reads it.
            const std::string_view digits_text(first, static_cast<std::size_t>(last - first));
            const bool tiny =
                digits_text.find("e-") != std::string_view::npos || digits_text.find("E-") != std::string_view::npos;
            const bool negative = *first == '-';
            return tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
        }
        if (result.ec != std::errc()) fail("bad number");
        return value;
    }

    std::string_view text_;
    std::size_t max_values_;
    std::size_t values_ = 0;
    std::size_t pos_ = 0;
};

}  // namespace

nlohmann::ordered_json parse(std::string_view text, std::size_t max_values) {
    return Reader(text, max_values).document();
}

bool truthy(const nlohmann::ordered_json& value) {
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<long long>() != 0;
    if (value.is_number_unsigned()) return value.get<unsigned long long>() != 0;
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_string()) return !value.get_ref<const std::string&>().empty();
    return !value.empty();
}

int nesting_depth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace kvr::json_reader
