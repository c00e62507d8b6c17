// ZIP container and .npy arrays of measurement files (a binary format parser: longer than the usual file).
#include "polar/npz_archive_internal.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "common/errors.h"
#include "common/unicode.h"

namespace kvr::polar_pattern::npz {

namespace {

constexpr std::uint32_t LOCAL_SIG = 0x04034b50;
constexpr std::uint32_t CENTRAL_SIG = 0x02014b50;
constexpr std::uint32_t EOCD_SIG = 0x06054b50;
constexpr std::uint32_t EOCD64_SIG = 0x06064b50;
constexpr std::uint32_t EOCD64_LOCATOR_SIG = 0x07064b50;
constexpr std::uint16_t DOS_DATE_1980 = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
// Deflate expands at most about 1032:1; a declared size beyond this bound is a lie about the member.
constexpr std::uint64_t DEFLATE_MAX_RATIO = 1032;

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t get_le(std::string_view bytes, std::size_t pos, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[pos + i]);
    return v;
}

[[noreturn]] void fail(const std::string& label, const std::string& what) {
    throw InvalidValueError(label + ": " + what);
}

std::string deflate_raw(std::string_view data) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw InvalidValueError("cannot start the deflate compressor");
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw InvalidValueError("deflate failed");
    return out;
}

// Inflates exactly `size` bytes; fails on a stream that ends early, runs past `size` or is corrupt.
std::string inflate_raw(std::string_view packed, std::uint64_t size, const std::string& label) {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) fail(label, "cannot start the inflater");
    std::string out(size, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&zs, Z_FINISH);
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) {
        // The output is full: the stream must end right here.
        char probe = 0;
        zs.next_out = reinterpret_cast<Bytef*>(&probe);
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        if (rc != Z_STREAM_END || zs.avail_out == 0) rc = Z_DATA_ERROR;
    }
    const bool ok = rc == Z_STREAM_END && zs.total_out == size;
    inflateEnd(&zs);
    if (!ok) fail(label, "corrupt or truncated compressed data");
    return out;
}

struct CentralEntry {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t uncompressed = 0;
    std::uint64_t local_offset = 0;
};

// Values of the central entry that read 0xFFFFFFFF come from its ZIP64 extra field, in the fixed order.
void apply_zip64_extra(CentralEntry& e, std::string_view extra, bool big_u, bool big_c, bool big_o,
                       const std::string& label) {
    std::size_t pos = 0;
    while (pos + 4 <= extra.size()) {
        const auto id = get_le(extra, pos, 2);
        const auto len = get_le(extra, pos + 2, 2);
        if (pos + 4 + len > extra.size()) fail(label, "malformed extra field");
        if (id == 1) {
            std::size_t q = pos + 4;
            auto take = [&](std::uint64_t& field) {
                if (q + 8 > pos + 4 + len) fail(label, "malformed ZIP64 extra field");
                field = get_le(extra, q, 8);
                q += 8;
            };
            if (big_u) take(e.uncompressed);
            if (big_c) take(e.compressed);
            if (big_o) take(e.local_offset);
            return;
        }
        pos += 4 + len;
    }
    if (big_u || big_c || big_o) fail(label, "missing ZIP64 extra field");
}

std::vector<CentralEntry> central_directory(std::string_view bytes, const std::string& label) {
    if (bytes.size() < 22) fail(label, "not a ZIP archive");
    std::optional<std::size_t> eocd;
    const std::size_t lowest = bytes.size() > 22 + 65535 ? bytes.size() - 22 - 65535 : 0;
    for (std::size_t p = bytes.size() - 22 + 1; p-- > lowest;)
        if (get_le(bytes, p, 4) == EOCD_SIG) {
            eocd = p;
            break;
        }
    if (!eocd) fail(label, "not a ZIP archive");
    std::uint64_t count = get_le(bytes, *eocd + 10, 2);
    std::uint64_t cd_size = get_le(bytes, *eocd + 12, 4);
    std::uint64_t cd_offset = get_le(bytes, *eocd + 16, 4);
    if ((count == 0xFFFF || cd_size == 0xFFFFFFFF || cd_offset == 0xFFFFFFFF) && *eocd >= 20 &&
        get_le(bytes, *eocd - 20, 4) == EOCD64_LOCATOR_SIG) {
        const std::uint64_t at = get_le(bytes, *eocd - 20 + 8, 8);
        if (at > bytes.size() || bytes.size() - at < 56 || get_le(bytes, at, 4) != EOCD64_SIG)
            fail(label, "malformed ZIP64 end record");
        count = get_le(bytes, at + 32, 8);
        cd_size = get_le(bytes, at + 40, 8);
        cd_offset = get_le(bytes, at + 48, 8);
    }
    if (cd_offset > bytes.size() || cd_size > bytes.size() - cd_offset) fail(label, "truncated ZIP archive");
    std::vector<CentralEntry> entries;
    std::size_t pos = cd_offset;
    const std::size_t end = cd_offset + cd_size;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (pos + 46 > end || get_le(bytes, pos, 4) != CENTRAL_SIG) fail(label, "malformed central directory");
        CentralEntry e;
        e.method = static_cast<std::uint16_t>(get_le(bytes, pos + 10, 2));
        e.crc = static_cast<std::uint32_t>(get_le(bytes, pos + 16, 4));
        e.compressed = get_le(bytes, pos + 20, 4);
        e.uncompressed = get_le(bytes, pos + 24, 4);
        const std::size_t name_len = get_le(bytes, pos + 28, 2);
        const std::size_t extra_len = get_le(bytes, pos + 30, 2);
        const std::size_t comment_len = get_le(bytes, pos + 32, 2);
        e.local_offset = get_le(bytes, pos + 42, 4);
        if (pos + 46 + name_len + extra_len + comment_len > end) fail(label, "malformed central directory");
        e.name = std::string(bytes.substr(pos + 46, name_len));
        apply_zip64_extra(e, bytes.substr(pos + 46 + name_len, extra_len), e.uncompressed == 0xFFFFFFFF,
                          e.compressed == 0xFFFFFFFF, e.local_offset == 0xFFFFFFFF, label);
        entries.push_back(std::move(e));
        pos += 46 + name_len + extra_len + comment_len;
    }
    return entries;
}

std::string member_content(std::string_view bytes, const CentralEntry& e, const std::string& label) {
    const std::string where = label + ": member " + e.name;
    if (e.local_offset > bytes.size() || bytes.size() - e.local_offset < 30 ||
        get_le(bytes, e.local_offset, 4) != LOCAL_SIG)
        fail(label, "member " + e.name + " has no local header");
    const std::uint64_t start = e.local_offset + 30 + get_le(bytes, e.local_offset + 26, 2) +
                                get_le(bytes, e.local_offset + 28, 2);
    if (start > bytes.size() || e.compressed > bytes.size() - start) fail(label, "member " + e.name + " is truncated");
    const std::string_view packed = bytes.substr(start, e.compressed);
    std::string content;
    if (e.method == 0) {
        if (e.compressed != e.uncompressed) fail(label, "member " + e.name + " has inconsistent sizes");
        content = std::string(packed);
    } else if (e.method == 8) {
        if (e.uncompressed > e.compressed * DEFLATE_MAX_RATIO + 1024)
            fail(label, "member " + e.name + " claims more data than it holds");
        content = inflate_raw(packed, e.uncompressed, where);
    } else {
        fail(label, "member " + e.name + " uses an unsupported compression method");
    }
    const auto crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.data()),
                           static_cast<uInt>(content.size()));
    if (crc != e.crc) fail(label, "member " + e.name + " fails its CRC check");
    return content;
}

// ---- .npy headers ----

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
    // A tuple of non-negative integers; nullopt for anything else (negative, overflowing, not a number).
    std::optional<std::vector<std::size_t>> shape() {
        if (!eat('(')) return std::nullopt;
        std::vector<std::size_t> dims;
        while (!eat(')')) {
            skip_blanks();
            std::size_t start = pos;
            std::uint64_t v = 0;
            while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                const unsigned digit = text[pos] - '0';
                if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
                v = v * 10 + digit;
                ++pos;
            }
            if (pos == start) return std::nullopt;
            if (pos < text.size() && text[pos] == 'L') ++pos;
            dims.push_back(static_cast<std::size_t>(v));
            if (!eat(',')) {
                if (!eat(')')) return std::nullopt;
                break;
            }
        }
        return dims;
    }
};

std::size_t descr_item_size(const std::string& descr) {
    if (descr == "<f8" || descr == "<i8") return 8;
    if (descr == "<f4" || descr == "<i4") return 4;
    if (descr.size() > 2 && descr.compare(0, 2, "<U") == 0 &&
        std::all_of(descr.begin() + 2, descr.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
        descr.size() <= 9) {
        const std::size_t n = std::stoul(descr.substr(2));
        if (n >= 1) return 4 * n;
    }
    return 0;
}

template <class Out>
std::vector<Out> convert_numeric(std::string_view member, const NpyArray& a) {
    const std::size_t n = a.count();
    std::vector<Out> out(n);
    const char* p = a.data.data();
    if (a.descr == "<f8") {
        for (std::size_t i = 0; i < n; ++i) { double v; std::memcpy(&v, p + 8 * i, 8); out[i] = static_cast<Out>(v); }
    } else if (a.descr == "<f4") {
        for (std::size_t i = 0; i < n; ++i) { float v; std::memcpy(&v, p + 4 * i, 4); out[i] = static_cast<Out>(v); }
    } else if (a.descr == "<i8") {
        for (std::size_t i = 0; i < n; ++i) { std::int64_t v; std::memcpy(&v, p + 8 * i, 8); out[i] = static_cast<Out>(v); }
    } else if (a.descr == "<i4") {
        for (std::size_t i = 0; i < n; ++i) { std::int32_t v; std::memcpy(&v, p + 4 * i, 4); out[i] = static_cast<Out>(v); }
    } else {
        throw InvalidValueError(std::string(member) + ": expected numbers, found " + a.descr);
    }
    return out;
}

}  // namespace

std::string zip_bytes(const std::vector<ZipMember>& members) {
    std::string out, central;
    for (const ZipMember& m : members) {
        const std::string packed = deflate_raw(m.content);
        const auto crc = static_cast<std::uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(m.content.data()),
                  static_cast<uInt>(m.content.size())));
        const auto offset = static_cast<std::uint32_t>(out.size());
        put32(out, LOCAL_SIG);
        put16(out, 45);  // version needed: ZIP64
        put16(out, 0);
        put16(out, 8);
        put16(out, 0);
        put16(out, DOS_DATE_1980);
        put32(out, crc);
        put32(out, 0xFFFFFFFF);
        put32(out, 0xFFFFFFFF);
        put16(out, static_cast<std::uint16_t>(m.name.size()));
        put16(out, 20);
        out += m.name;
        put16(out, 1);
        put16(out, 16);
        put64(out, m.content.size());
        put64(out, packed.size());
        out += packed;

        put32(central, CENTRAL_SIG);
        put16(central, 45);
        put16(central, 45);
        put16(central, 0);
        put16(central, 8);
        put16(central, 0);
        put16(central, DOS_DATE_1980);
        put32(central, crc);
        put32(central, static_cast<std::uint32_t>(packed.size()));
        put32(central, static_cast<std::uint32_t>(m.content.size()));
        put16(central, static_cast<std::uint16_t>(m.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0600u << 16);  // external attributes: a regular file, rw for its owner
        put32(central, offset);
        central += m.name;
    }
    const auto cd_offset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, EOCD_SIG);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint16_t>(members.size()));
    put16(out, static_cast<std::uint16_t>(members.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, cd_offset);
    put16(out, 0);
    return out;
}

std::vector<ZipMember> read_zip(std::string_view bytes, const std::string& label) {
    std::vector<ZipMember> out;
    for (const CentralEntry& e : central_directory(bytes, label)) out.push_back({e.name, member_content(bytes, e, label)});
    return out;
}

std::size_t NpyArray::count() const {
    std::size_t n = 1;
    for (std::size_t d : shape) n *= d;
    return n;
}

std::size_t NpyArray::item_size() const { return descr_item_size(descr); }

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
    std::string header = "{'descr': '" + descr + "', 'fortran_order': False, 'shape': " + shape_text(shape) + ", }";
    const std::size_t unpadded = 10 + header.size() + 1;
    header.append((64 - unpadded % 64) % 64, ' ');
    header.push_back('\n');
    std::string out = "\x93NUMPY";
    out.push_back('\x01');
    out.push_back('\x00');
    put16(out, static_cast<std::uint16_t>(header.size()));
    out += header;
    out += data;
    return out;
}

NpyArray parse_npy(std::string_view member, std::string_view bytes) {
    const std::string name(member);
    if (bytes.size() < 10 || bytes.substr(0, 6) != "\x93NUMPY") fail(name, "not an array in .npy format");
    const int major = static_cast<unsigned char>(bytes[6]);
    const std::size_t len_width = major == 1 ? 2 : 4;
    if (major < 1 || major > 3 || bytes.size() < 8 + len_width) fail(name, "unsupported .npy format version");
    const std::size_t header_len = get_le(bytes, 8, static_cast<int>(len_width));
    const std::size_t data_start = 8 + len_width + header_len;
    if (header_len > bytes.size() || data_start > bytes.size()) fail(name, "truncated array header");

    HeaderParser p{bytes.substr(8 + len_width, header_len)};
    std::optional<std::string> descr;
    std::optional<bool> fortran;
    std::optional<std::vector<std::size_t>> shape;
    if (!p.eat('{')) fail(name, "malformed array header");
    while (!p.eat('}')) {
        const auto key = p.quoted_text();
        if (!key || !p.eat(':')) fail(name, "malformed array header");
        if (*key == "descr") {
            descr = p.quoted_text();
            if (!descr) fail(name, "unsupported array type (object or structured arrays are not read)");
        } else if (*key == "fortran_order") {
            const auto w = p.word();
            if (w != "True" && w != "False") fail(name, "malformed array header");
            fortran = *w == "True";
        } else if (*key == "shape") {
            shape = p.shape();
            if (!shape) fail(name, "malformed array shape (dimensions must be non-negative integers)");
        } else {
            fail(name, "malformed array header");
        }
        if (!p.eat(',')) {
            if (!p.eat('}')) fail(name, "malformed array header");
            break;
        }
    }
    if (!descr || !fortran || !shape) fail(name, "malformed array header");
    if (*fortran) fail(name, "Fortran-ordered arrays are not read");
    if (*descr == "|O" || *descr == "O" || *descr == "<O" || *descr == ">O")
        fail(name, "object arrays are not read");
    const std::size_t item = descr_item_size(*descr);
    if (item == 0) fail(name, "unsupported array type " + *descr);
    std::size_t count = 1;
    for (std::size_t d : *shape) {
        if (d != 0 && count > std::numeric_limits<std::size_t>::max() / d) fail(name, "array shape overflows");
        count *= d;
    }
    const std::size_t available = bytes.size() - data_start;
    if (count > available / item || count * item != available)
        fail(name, "array shape " + shape_text(*shape) + " does not match its " + std::to_string(available) +
                       " data bytes");
    return NpyArray{*descr, *shape, std::string(bytes.substr(data_start))};
}

std::vector<double> as_doubles(std::string_view member, const NpyArray& array) {
    return convert_numeric<double>(member, array);
}

std::vector<float> as_floats(std::string_view member, const NpyArray& array) {
    return convert_numeric<float>(member, array);
}

std::vector<std::string> as_texts(std::string_view member, const NpyArray& array) {
    if (array.descr.compare(0, 2, "<U") != 0)
        throw InvalidValueError(std::string(member) + ": expected texts, found " + array.descr);
    const std::size_t width = array.item_size() / 4;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < array.count(); ++i) {
        std::string text;
        std::size_t used = width;
        while (used > 0 && get_le(array.data, (i * width + used - 1) * 4, 4) == 0) --used;
        for (std::size_t k = 0; k < used; ++k) {
            const std::uint64_t cp = get_le(array.data, (i * width + k) * 4, 4);
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                throw InvalidValueError(std::string(member) + ": invalid character in text array");
            unicode::append_utf8(text, static_cast<int32_t>(cp));
        }
        out.push_back(std::move(text));
    }
    return out;
}

std::pair<std::string, std::string> text_array(const std::vector<std::string>& texts) {
    std::vector<std::u32string> decoded;
    std::size_t width = 1;
    for (const std::string& t : texts) {
        decoded.push_back(unicode::decode_utf8(t));
        width = std::max(width, decoded.back().size());
    }
    std::string body;
    for (const std::u32string& d : decoded) {
        for (std::size_t k = 0; k < width; ++k) put32(body, k < d.size() ? static_cast<std::uint32_t>(d[k]) : 0);
    }
    return {"<U" + std::to_string(width), body};
}

}  // namespace kvr::polar_pattern::npz
