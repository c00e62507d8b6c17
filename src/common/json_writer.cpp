#include "common/json_writer.h"

#include "common/errors.h"
#include "common/text_forms.h"

#include <cmath>
#include <cstdio>

namespace kvr::json_writer {

namespace {

void append_u_escape(std::string& out, unsigned unit) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", unit);
    out += buf;
}

// Python's json string encoder (py_encode_basestring / _ascii).
void write_string(std::string& out, const std::string& text, bool ensure_ascii) {
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        switch (b) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            default: break;
        }
        if (b < 0x20) { append_u_escape(out, b); ++i; continue; }
        if (b < 0x80) {
            if (ensure_ascii && b == 0x7F) { append_u_escape(out, b); ++i; continue; }
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // Multi-byte UTF-8 (nlohmann keeps strings as validated UTF-8 bytes when read from JSON; texts built in
        // code are expected to be UTF-8 as well).
        int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        if (i + static_cast<size_t>(len) > text.size()) len = 1;
        if (!ensure_ascii || len == 1) {
            if (len == 1 && ensure_ascii) { append_u_escape(out, 0xFFFD); ++i; continue; }
            out.append(text, i, static_cast<size_t>(len));
            i += static_cast<size_t>(len);
            continue;
        }
        unsigned cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += static_cast<size_t>(len);
        if (cp >= 0x10000) {
            const unsigned v = cp - 0x10000;
            append_u_escape(out, 0xD800 | (v >> 10));
            append_u_escape(out, 0xDC00 | (v & 0x3FF));
        } else {
            append_u_escape(out, cp);
        }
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
    out.append(static_cast<size_t>(*style.indent * level), ' ');
}

void write_value(std::string& out, const nlohmann::ordered_json& v, const JsonStyle& style, int level) {
    using value_t = nlohmann::ordered_json::value_t;
    switch (v.type()) {
        case value_t::null: out += "null"; return;
        case value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
        case value_t::number_integer: out += std::to_string(v.get<long long>()); return;
        case value_t::number_unsigned: out += std::to_string(v.get<unsigned long long>()); return;
        case value_t::number_float: write_float(out, v.get<double>(), style); return;
        case value_t::string: write_string(out, v.get_ref<const std::string&>(), style.ensure_ascii); return;
        case value_t::array: {
            if (v.empty()) { out += "[]"; return; }
            out += '[';
            bool first = true;
            for (const auto& item : v) {
                if (!first) out += style.item_separator;
                first = false;
                if (style.indent) write_newline(out, style, level + 1);
                write_value(out, item, style, level + 1);
            }
            if (style.indent) write_newline(out, style, level);
            out += ']';
            return;
        }
        case value_t::object: {
            if (v.empty()) { out += "{}"; return; }
            out += '{';
            bool first = true;
            for (const auto& [key, item] : v.items()) {
                if (!first) out += style.item_separator;
                first = false;
                if (style.indent) write_newline(out, style, level + 1);
                write_string(out, key, style.ensure_ascii);
                out += style.key_separator;
                write_value(out, item, style, level + 1);
            }
            if (style.indent) write_newline(out, style, level);
            out += '}';
            return;
        }
        case value_t::binary:
        case value_t::discarded:
            throw InvalidValueError("value is not JSON serializable");
    }
}

}  // namespace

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

}  // namespace kvr::json_writer
