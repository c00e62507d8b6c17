// NPY headers: the dictionary written and read, element sizes and the size checks.
#include "npz/npy_format.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "npz/format_error.h"

namespace kvr::npz {
namespace {

const std::string_view MAGIC("\x93NUMPY", 6);

[[noreturn]] void refuse(Fault fault, FormatError::Details details = {}) {
    throw FormatError(fault, std::move(details));
}

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

std::uint64_t get_le(std::string_view bytes, std::size_t pos, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[pos + i]);
    return v;
}

// A reader of the header dictionary literal.
struct HeaderParser {
    std::string_view text;
    std::size_t pos = 0;

    void skip_blanks() {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    }
    bool eat(char c) {
        skip_blanks();
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    std::optional<std::string> quoted_text() {
        skip_blanks();
        if (pos >= text.size() || (text[pos] != '\'' && text[pos] != '"')) return std::nullopt;
        const char q = text[pos++];
        const std::size_t end = text.find(q, pos);
        if (end == std::string_view::npos) return std::nullopt;
        std::string out(text.substr(pos, end - pos));
        pos = end + 1;
        return out;
    }
    std::optional<std::string> word() {
        skip_blanks();
        const std::size_t start = pos;
        while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos == start) return std::nullopt;
        return std::string(text.substr(start, pos - start));
    }
    // A tuple of non-negative integers (a trailing L allowed); nullopt for anything else.
    std::optional<std::vector<std::size_t>> shape() {
        if (!eat('(')) return std::nullopt;
        std::vector<std::size_t> dims;
        while (!eat(')')) {
            skip_blanks();
            const std::size_t start = pos;
            std::uint64_t v = 0;
            while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                const unsigned digit = static_cast<unsigned>(text[pos] - '0');
                if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
                v = v * 10 + digit;
                ++pos;
            }
            if (pos == start) return std::nullopt;
            if (pos < text.size() && text[pos] == 'L') ++pos;
            if (v > std::numeric_limits<std::size_t>::max()) return std::nullopt;
            dims.push_back(static_cast<std::size_t>(v));
            if (!eat(',')) {
                if (!eat(')')) return std::nullopt;
                break;
            }
        }
        return dims;
    }
};

// Refuses data that is not exactly count(shape) elements of `item` bytes.
void check_data_size(const std::string& descr, const std::vector<std::size_t>& shape, std::size_t item,
                     std::size_t available) {
    std::size_t count = 1;
    for (std::size_t d : shape) {
        if (d != 0 && count > std::numeric_limits<std::size_t>::max() / d)
            refuse(Fault::shape_overflow, {"", descr, shape, available});
        count *= d;
    }
    if (count > available / item) refuse(Fault::data_short, {"", descr, shape, available});
    if (count * item != available) refuse(Fault::data_mismatch, {"", descr, shape, available});
}

}  // namespace

std::optional<std::size_t> element_size(std::string_view descr) {
    if (descr == "|b1") return 1;
    if (descr == "<f4" || descr == "<i4") return 4;
    if (descr == "<f8" || descr == "<i8" || descr == "<c8") return 8;
    if (descr == "<c16") return 16;
    // <Un: up to nine digits, so that an element stays below 4 GB.
    if (descr.size() > 2 && descr.size() <= 11 && descr.substr(0, 2) == "<U") {
        std::size_t n = 0;
        for (char c : descr.substr(2)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        if (n >= 1) return 4 * n;
    }
    return std::nullopt;
}

std::size_t NpyArray::count() const {
    std::size_t n = 1;
    for (std::size_t d : shape) n *= d;
    return n;
}

std::size_t NpyArray::item_size() const { return element_size(descr).value_or(0); }

std::string shape_text(const std::vector<std::size_t>& shape) {
    std::string out = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(shape[i]);
    }
    if (shape.size() == 1) out += ",";
    return out + ")";
}

std::string npy_bytes(const std::string& descr, const std::vector<std::size_t>& shape, std::string_view data) {
    const std::optional<std::size_t> item = element_size(descr);
    if (!item) refuse(Fault::unsupported_type, {"", descr, shape, data.size()});
    check_data_size(descr, shape, *item, data.size());
    std::string header = "{'descr': '" + descr + "', 'fortran_order': False, 'shape': " + shape_text(shape) + ", }";
    const std::size_t unpadded = MAGIC.size() + 4 + header.size() + 1;
    header.append((64 - unpadded % 64) % 64, ' ');
    header.push_back('\n');
    std::string out(MAGIC);
    out.push_back('\x01');
    out.push_back('\x00');
    put16(out, static_cast<std::uint16_t>(header.size()));
    out += header;
    out += data;
    return out;
}

NpyArray parse_npy(std::string_view bytes) {
    if (bytes.size() < 10 || bytes.substr(0, MAGIC.size()) != MAGIC) refuse(Fault::not_npy);
    const int major = static_cast<unsigned char>(bytes[6]);
    const std::size_t len_width = major == 1 ? 2 : 4;
    if (major < 1 || major > 3 || bytes.size() < 8 + len_width) refuse(Fault::unsupported_version);
    const std::size_t header_len = get_le(bytes, 8, static_cast<int>(len_width));
    const std::size_t header_at = 8 + len_width;
    if (header_len > bytes.size() - header_at) refuse(Fault::header_truncated);

    HeaderParser p{bytes.substr(header_at, header_len)};
    std::optional<std::string> descr;
    std::optional<bool> fortran;
    std::optional<std::vector<std::size_t>> shape;
    if (!p.eat('{')) refuse(Fault::header_malformed);
    while (!p.eat('}')) {
        const auto key = p.quoted_text();
        if (!key || !p.eat(':')) refuse(Fault::header_malformed);
        if (*key == "descr") {
            descr = p.quoted_text();
            if (!descr) refuse(Fault::structured);
            // Refused from the header alone, before anything else is looked at.
            if (descr->find('O') != std::string::npos) refuse(Fault::object, {"", *descr, {}, 0});
        } else if (*key == "fortran_order") {
            const auto w = p.word();
            if (w != "True" && w != "False") refuse(Fault::header_malformed);
            fortran = *w == "True";
        } else if (*key == "shape") {
            shape = p.shape();
            if (!shape) refuse(Fault::shape_malformed);
        } else {
            refuse(Fault::header_malformed);
        }
        if (!p.eat(',')) {
            if (!p.eat('}')) refuse(Fault::header_malformed);
            break;
        }
    }
    if (!descr || !fortran || !shape) refuse(Fault::header_malformed);
    if (*fortran) refuse(Fault::fortran, {"", *descr, *shape, 0});
    const std::optional<std::size_t> item = element_size(*descr);
    if (!item) refuse(Fault::unsupported_type, {"", *descr, *shape, 0});
    const std::string_view data = bytes.substr(header_at + header_len);
    check_data_size(*descr, *shape, *item, data.size());
    return NpyArray{*descr, *shape, std::string(data)};
}

}  // namespace kvr::npz
