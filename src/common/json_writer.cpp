#include "common/json_writer.h"

#include "common/errors.h"
#include "common/json_reader.h"
#include "common/text_forms.h"
#include "common/unicode.h"

#include <algorithm>
#include <cmath>

namespace kvr::json_writer {

namespace {

using Json = nlohmann::ordered_json;

void append_u_escape(std::string& out, unsigned unit) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += "\\u";
    out += HEX[(unit >> 12) & 0xF];
    out += HEX[(unit >> 8) & 0xF];
    out += HEX[(unit >> 4) & 0xF];
    out += HEX[unit & 0xF];
}

// Python's json string encoders (encode_basestring_ascii / encode_basestring) over UTF-8 input.
void write_string(std::string& out, const std::string& text, bool ensure_ascii) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const unicode::Decoded d = unicode::decode_at(text, i);
        const int32_t cp = d.code_point < 0 ? 0xFFFD : d.code_point;
        switch (cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (cp < 0x20 || (ensure_ascii && cp >= 0x7F)) {
                    if (cp >= 0x10000) {
                        const auto v = static_cast<unsigned>(cp - 0x10000);
                        append_u_escape(out, 0xD800 | (v >> 10));
                        append_u_escape(out, 0xDC00 | (v & 0x3FF));
                    } else {
                        append_u_escape(out, static_cast<unsigned>(cp));
                    }
                } else if (d.code_point < 0) {
                    unicode::append_utf8(out, 0xFFFD);
                } else {
                    out.append(text, i, d.length);
                }
        }
        i += d.length;
    }
    out += '"';
}

void write_float(std::string& out, double v, const JsonStyle& style) {
    if (!std::isfinite(v)) {
        if (!style.allow_nan)
            throw InvalidValueError("Out of range float values are not JSON compliant: " + text_forms::float_repr(v));
        out += std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
        return;
    }
    out += text_forms::float_repr(v);
}

void write_newline(std::string& out, const JsonStyle& style, int level) {
    out += '\n';
    out.append(static_cast<std::size_t>(std::max(*style.indent, 0) * level), ' ');
}

void write_value(std::string& out, const Json& v, const JsonStyle& style, int level) {
    using value_t = Json::value_t;
    if (level > json_reader::MAX_DEPTH)
        throw InvalidValueError("maximum recursion depth exceeded while encoding a JSON object");
    switch (v.type()) {
        case value_t::null: out += "null"; return;
        case value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
        case value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); return;
        case value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); return;
        case value_t::number_float: write_float(out, v.get<double>(), style); return;
        case value_t::string: write_string(out, v.get_ref<const std::string&>(), style.ensure_ascii); return;
        case value_t::array:
        case value_t::object: {
            const bool is_object = v.is_object();
            if (v.empty()) {
                out += is_object ? "{}" : "[]";
                return;
            }
            out += is_object ? '{' : '[';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += style.item_separator;
                first = false;
                if (style.indent) write_newline(out, style, level + 1);
                if (is_object) {
                    write_string(out, it.key(), style.ensure_ascii);
                    out += style.key_separator;
                }
                write_value(out, it.value(), style, level + 1);
            }
            if (style.indent) write_newline(out, style, level);
            out += is_object ? '}' : ']';
            return;
        }
        case value_t::binary:
        case value_t::discarded: break;
    }
    throw InvalidValueError("Object of type bytes is not JSON serializable");
}

void write_repr(std::string& out, const Json& v, bool top_level_str, int level) {
    using value_t = Json::value_t;
    if (level > json_reader::MAX_DEPTH)
        throw InvalidValueError("maximum recursion depth exceeded while getting the repr of an object");
    switch (v.type()) {
        case value_t::null: out += text_forms::NONE_TEXT; return;
        case value_t::boolean: out += text_forms::bool_text(v.get<bool>()); return;
        case value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); return;
        case value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); return;
        case value_t::number_float: out += text_forms::float_repr(v.get<double>()); return;
        case value_t::string: {
            const auto& text = v.get_ref<const std::string&>();
            out += top_level_str ? text : text_forms::quoted(text);
            return;
        }
        case value_t::array:
        case value_t::object: {
            const bool is_object = v.is_object();
            out += is_object ? '{' : '[';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ", ";
                first = false;
                if (is_object) {
                    out += text_forms::quoted(it.key());
                    out += ": ";
                }
                write_repr(out, it.value(), false, level + 1);
            }
            out += is_object ? '}' : ']';
            return;
        }
        case value_t::binary:
        case value_t::discarded: break;
    }
    throw InvalidValueError("binary values have no text form");
}

}  // namespace

JsonStyle one_line(bool ensure_ascii) {
    JsonStyle style;
    style.ensure_ascii = ensure_ascii;
    return style;
}

JsonStyle indented(int indent, bool ensure_ascii) {
    JsonStyle style;
    style.indent = indent;
    style.item_separator = ",";
    style.key_separator = ": ";
    style.ensure_ascii = ensure_ascii;
    return style;
}

JsonStyle compact(bool ensure_ascii) {
    JsonStyle style;
    style.item_separator = ",";
    style.key_separator = ":";
    style.ensure_ascii = ensure_ascii;
    return style;
}

std::string dump(const nlohmann::ordered_json& value, const JsonStyle& style) {
    std::string out;
    write_value(out, value, style, 0);
    return out;
}

std::string py_repr(const nlohmann::ordered_json& value) {
    std::string out;
    write_repr(out, value, false, 0);
    return out;
}

std::string py_str(const nlohmann::ordered_json& value) {
    std::string out;
    write_repr(out, value, true, 0);
    return out;
}

}  // namespace kvr::json_writer
