// NPY 1.0 arrays and their ZIP archive. The ZIP side writes local headers, raw deflate data and a central
// directory (no ZIP64); the reader walks the central directory with every offset and size bounded by the file.
#include <zlib.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "calibrator/npy_internal.h"

namespace kvr::calibrator {
namespace {

const std::string kMagic("\x93NUMPY", 6);

[[noreturn]] void refuse(const std::string& what) { throw InvalidValueError(what); }

std::string shape_text(const Shape& shape) {
    std::string text = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) text += (i > 0 ? ", " : "") + std::to_string(shape[i]);
    return text + (shape.size() == 1 ? ",)" : ")");
}

// The size in bytes of one element of a plain little-endian description, or nothing for anything else.
std::optional<std::size_t> element_size(const std::string& descr) {
    if (descr == "<f4") return 4;
    if (descr == "<f8" || descr == "<c8") return 8;
    if (descr == "<c16") return 16;
    if (descr.size() > 2 && descr.compare(0, 2, "<U") == 0 && descr.size() <= 11) {
        std::size_t n = 0;
        for (std::size_t i = 2; i < descr.size(); ++i) {
            if (descr[i] < '0' || descr[i] > '9') return std::nullopt;
            n = n * 10 + static_cast<std::size_t>(descr[i] - '0');
        }
        return 4 * n;
    }
    return std::nullopt;
}

// A minimal reader of the header dict: 'descr': '...', 'fortran_order': True|False, 'shape': (a, b, ...).
struct HeaderDict {
    std::string_view text;
    std::size_t pos = 0;

    void skip() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n')) ++pos;
    }
    bool take(std::string_view word) {
        skip();
        if (text.substr(pos, word.size()) != word) return false;
        pos += word.size();
        return true;
    }
    std::string quoted() {
        skip();
        if (pos >= text.size() || text[pos] != '\'') refuse("the NPY header is malformed");
        const std::size_t end = text.find('\'', pos + 1);
        if (end == std::string_view::npos) refuse("the NPY header is malformed");
        std::string value(text.substr(pos + 1, end - pos - 1));
        pos = end + 1;
        return value;
    }
    Shape tuple() {
        if (!take("(")) refuse("the NPY header is malformed");
        Shape shape;
        while (!take(")")) {
            skip();
            Index n = 0;
            std::size_t digits = 0;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 18) {
                n = n * 10 + (text[pos++] - '0');
                ++digits;
            }
            if (digits == 0) refuse("the NPY header is malformed");
            shape.push_back(n);
            if (!take(",")) {
                if (!take(")")) refuse("the NPY header is malformed");
                break;
            }
        }
        return shape;
    }
};

void put_u16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put_u32(std::string& out, std::uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}
std::uint32_t get_u16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}
std::uint32_t get_u32(std::string_view b, std::size_t at) { return get_u16(b, at) | (get_u16(b, at + 2) << 16); }

std::uint32_t crc_of(std::string_view data) {
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string deflate_raw(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) refuse("deflate failed");
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) refuse("deflate failed");
    return out;
}

std::string inflate_raw(std::string_view data, std::size_t size) {
    std::string out(size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) refuse("inflate failed");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    if (rc == Z_BUF_ERROR && z.avail_out == 0) {
        // Output full: the stream must end here, not hold more than declared.
        unsigned char extra;
        z.next_out = &extra;
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        if (z.avail_out == 0) rc = Z_DATA_ERROR;
    }
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != size) refuse("a ZIP member does not inflate to its declared size");
    return out;
}

}  // namespace

std::string npy_bytes(const NpyArray& array) {
    std::string dict = "{'descr': '" + array.descr + "', 'fortran_order': False, 'shape': " + shape_text(array.shape) + ", }";
    const std::size_t unpadded = kMagic.size() + 4 + dict.size() + 1;
    dict.append((64 - unpadded % 64) % 64, ' ');
    dict.push_back('\n');
    std::string out = kMagic + std::string("\x01\x00", 2);
    put_u16(out, static_cast<unsigned>(dict.size()));
    return out + dict + array.data;
}

NpyArray parse_npy(std::string_view bytes) {
    if (bytes.size() < 10 || bytes.substr(0, 6) != kMagic) refuse("not an NPY array");
    const int major = static_cast<unsigned char>(bytes[6]);
    std::size_t header_len = 0, header_at = 0;
    if (major == 1) {
        header_len = get_u16(bytes, 8);
        header_at = 10;
    } else if (major == 2 && bytes.size() >= 12) {
        header_len = get_u32(bytes, 8);
        header_at = 12;
    } else {
        refuse("unsupported NPY version");
    }
    if (header_len > bytes.size() - header_at) refuse("the NPY header reaches past the end of the member");
    HeaderDict dict{bytes.substr(header_at, header_len)};
    if (!dict.take("{")) refuse("the NPY header is malformed");
    NpyArray array;
    bool have_descr = false, have_shape = false, fortran = false;
    while (!dict.take("}")) {
        const std::string key = dict.quoted();
        if (!dict.take(":")) refuse("the NPY header is malformed");
        if (key == "descr") {
            dict.skip();
            if (dict.pos < dict.text.size() && dict.text[dict.pos] == '[') refuse("structured NPY arrays are not read");
            array.descr = dict.quoted();
            if (array.descr.find('O') != std::string::npos) refuse("NPY arrays of Python objects are not read");
            have_descr = true;
        } else if (key == "fortran_order") {
            if (dict.take("True")) fortran = true;
            else if (!dict.take("False")) refuse("the NPY header is malformed");
        } else if (key == "shape") {
            array.shape = dict.tuple();
            have_shape = true;
        } else {
            refuse("the NPY header is malformed");
        }
        if (!dict.take(",") && !dict.take("}")) refuse("the NPY header is malformed");
        else if (dict.text[dict.pos - 1] == '}') break;
    }
    if (!have_descr || !have_shape) refuse("the NPY header is malformed");
    if (fortran) refuse("Fortran-ordered NPY arrays are not read");
    const std::optional<std::size_t> size = element_size(array.descr);
    if (!size) refuse("unsupported NPY element type " + array.descr);
    const std::string_view data = bytes.substr(header_at + header_len);
    unsigned long long count = 1;
    for (Index n : array.shape) {
        const auto extent = static_cast<unsigned long long>(n);
        if (extent != 0 && count > std::numeric_limits<unsigned long long>::max() / extent) refuse("the NPY shape is too large");
        count *= extent;
    }
    if (*size != 0 && count > data.size() / *size) refuse("the NPY data is shorter than its shape");
    if (count * *size != data.size()) refuse("the NPY data does not match its shape");
    array.data = std::string(data);
    return array;
}

std::string npy_bytes_f8(const std::vector<double>& values) {
    static_assert(std::endian::native == std::endian::little, "NPY values are stored little-endian");
    NpyArray array{"<f8", Shape{static_cast<Index>(values.size())}, std::string(values.size() * sizeof(double), '\0')};
    if (!values.empty()) std::memcpy(array.data.data(), values.data(), array.data.size());
    return npy_bytes(array);
}

std::optional<std::vector<double>> parse_npy_f8(const std::string& bytes) {
    try {
        const NpyArray array = parse_npy(bytes);
        if (array.descr != "<f8" || array.shape.size() != 1) return std::nullopt;
        std::vector<double> values(array.data.size() / sizeof(double));
        if (!values.empty()) std::memcpy(values.data(), array.data.data(), array.data.size());
        return values;
    } catch (const InvalidValueError&) {
        return std::nullopt;
    }
}

std::string zip_bytes(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out, directory;
    for (const auto& [name, data] : members) {
        const std::string packed = deflate_raw(data);
        if (data.size() > 0xFFFFFFFEu || out.size() > 0xFFFFFFFEu - packed.size()) refuse("the archive is too large");
        const std::uint32_t crc = crc_of(data);
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto header = [&](std::string& to, bool central) {
            put_u32(to, central ? 0x02014b50 : 0x04034b50);
            if (central) put_u16(to, 20);
            put_u16(to, 20);   // version needed
            put_u16(to, 0);    // flags
            put_u16(to, 8);    // deflate
            put_u16(to, 0);    // time
            put_u16(to, 0x21); // date 1980-01-01
            put_u32(to, crc);
            put_u32(to, static_cast<std::uint32_t>(packed.size()));
            put_u32(to, static_cast<std::uint32_t>(data.size()));
            put_u16(to, static_cast<unsigned>(name.size()));
            put_u16(to, 0);    // extra
            if (central) {
                put_u16(to, 0);  // comment
                put_u16(to, 0);  // disk
                put_u16(to, 0);  // internal attributes
                put_u32(to, 0);  // external attributes
                put_u32(to, offset);
            }
            to += name;
        };
        header(out, false);
        out += packed;
        header(directory, true);
    }
    const auto directory_at = static_cast<std::uint32_t>(out.size());
    out += directory;
    put_u32(out, 0x06054b50);
    put_u16(out, 0);
    put_u16(out, 0);
    put_u16(out, static_cast<unsigned>(members.size()));
    put_u16(out, static_cast<unsigned>(members.size()));
    put_u32(out, static_cast<std::uint32_t>(directory.size()));
    put_u32(out, directory_at);
    put_u16(out, 0);
    return out;
}

std::vector<std::pair<std::string, std::string>> read_zip(std::string_view bytes) {
    if (bytes.size() < 22) refuse("not a ZIP archive");
    std::size_t end = std::string_view::npos;
    const std::size_t lowest = bytes.size() > 22 + 0xFFFF ? bytes.size() - 22 - 0xFFFF : 0;
    for (std::size_t at = bytes.size() - 22 + 1; at-- > lowest;) {
        if (get_u32(bytes, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end == std::string_view::npos) refuse("not a ZIP archive");
    const std::uint32_t count = get_u16(bytes, end + 10);
    const std::size_t dir_size = get_u32(bytes, end + 12), dir_at = get_u32(bytes, end + 16);
    if (dir_at > end || dir_size > end - dir_at) refuse("the ZIP directory lies outside the archive");
    std::vector<std::pair<std::string, std::string>> members;
    std::size_t at = dir_at;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at > end || end - at < 46 || get_u32(bytes, at) != 0x02014b50) refuse("the ZIP directory is damaged");
        const std::uint32_t flags = get_u16(bytes, at + 8), method = get_u16(bytes, at + 10), crc = get_u32(bytes, at + 16);
        const std::size_t packed = get_u32(bytes, at + 20), size = get_u32(bytes, at + 24);
        const std::size_t name_len = get_u16(bytes, at + 28), extra = get_u16(bytes, at + 30), comment = get_u16(bytes, at + 32);
        const std::size_t local = get_u32(bytes, at + 42);
        if (end - at - 46 < name_len + extra + comment) refuse("the ZIP directory is damaged");
        std::string name(bytes.substr(at + 46, name_len));
        at += 46 + name_len + extra + comment;
        if ((flags & 1) != 0) refuse("encrypted ZIP members are not read");
        if (local > bytes.size() || bytes.size() - local < 30 || get_u32(bytes, local) != 0x04034b50) {
            refuse("the ZIP member " + name + " lies outside the archive");
        }
        const std::size_t data_at = local + 30 + get_u16(bytes, local + 26) + get_u16(bytes, local + 28);
        if (data_at > bytes.size() || packed > bytes.size() - data_at) refuse("the ZIP member " + name + " lies outside the archive");
        const std::string_view raw = bytes.substr(data_at, packed);
        std::string data;
        if (method == 0) {
            if (packed != size) refuse("the ZIP member " + name + " has inconsistent sizes");
            data = std::string(raw);
        } else if (method == 8) {
            // Deflate expands by at most 1032:1; a larger declared size is a lie that would only cost memory.
            if (size > packed * 1032 + 1024) refuse("the ZIP member " + name + " declares an impossible size");
            data = inflate_raw(raw, size);
        } else {
            refuse("the ZIP member " + name + " uses an unsupported compression");
        }
        if (crc_of(data) != crc) refuse("the ZIP member " + name + " fails its CRC check");
        members.emplace_back(std::move(name), std::move(data));
    }
    return members;
}

}  // namespace kvr::calibrator
