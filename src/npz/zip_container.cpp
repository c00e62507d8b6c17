// ZIP container of .npz files (a binary format parser: the reader's checks make it longer than most files).
#include "npz/zip_container.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "npz/format_error.h"

namespace kvr::npz {
namespace {

constexpr std::uint32_t LOCAL_SIG = 0x04034b50;
constexpr std::uint32_t CENTRAL_SIG = 0x02014b50;
constexpr std::uint32_t EOCD_SIG = 0x06054b50;
constexpr std::uint32_t EOCD64_SIG = 0x06064b50;
constexpr std::uint32_t EOCD64_LOCATOR_SIG = 0x07064b50;
constexpr std::uint16_t DOS_DATE_1980 = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr std::uint16_t METHOD_STORED = 0, METHOD_DEFLATE = 8;
// Deflate expands at most about 1032:1; a declared size beyond this bound is a lie about the member.
constexpr std::uint64_t DEFLATE_MAX_RATIO = 1032;
// The largest size or offset a 32-bit field holds as itself (0xFFFFFFFF means "see the ZIP64 extra field").
constexpr std::uint64_t MAX_32 = 0xFFFFFFFE;
constexpr std::size_t CHUNK = std::numeric_limits<uInt>::max();

[[noreturn]] void refuse(Fault fault, const std::string& member = {}) { throw FormatError(fault, {member, "", {}, 0}); }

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

std::uint32_t crc_of(std::string_view data) {
    return static_cast<std::uint32_t>(
        crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// Raw deflate (no zlib header), default level: one call for any input zlib can take at once, as the files
// written so far were made.
std::string deflate_raw(std::string_view data) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        refuse(Fault::zlib_unavailable);
    std::string out;
    int rc = Z_OK;
    if (data.size() <= CHUNK) {
        out.resize(deflateBound(&zs, static_cast<uLong>(data.size())));
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        zs.avail_in = static_cast<uInt>(data.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = static_cast<uInt>(out.size());
        rc = deflate(&zs, Z_FINISH);
        out.resize(zs.total_out);
    } else {
        std::size_t fed = 0;
        std::string block(1 << 20, '\0');
        while (rc == Z_OK || rc == Z_BUF_ERROR) {
            if (zs.avail_in == 0 && fed < data.size()) {
                const std::size_t n = std::min(CHUNK, data.size() - fed);
                zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + fed));
                zs.avail_in = static_cast<uInt>(n);
                fed += n;
            }
            zs.next_out = reinterpret_cast<Bytef*>(block.data());
            zs.avail_out = static_cast<uInt>(block.size());
            rc = deflate(&zs, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
            out.append(block.data(), block.size() - zs.avail_out);
            if (rc == Z_STREAM_END) break;
        }
    }
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) refuse(Fault::deflate_failed);
    return out;
}

// Inflates exactly `size` bytes; refuses a stream that ends early, runs past `size` or is corrupt.
std::string inflate_raw(std::string_view packed, std::uint64_t size, const std::string& member) {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) refuse(Fault::zlib_unavailable, member);
    std::string out(static_cast<std::size_t>(size), '\0');
    std::size_t in_at = 0, out_at = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.avail_in == 0 && in_at < packed.size()) {
            const std::size_t n = std::min(CHUNK, packed.size() - in_at);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + in_at));
            zs.avail_in = static_cast<uInt>(n);
            in_at += n;
        }
        if (zs.avail_out == 0 && out_at < out.size()) {
            const std::size_t n = std::min(CHUNK, out.size() - out_at);
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + out_at);
            zs.avail_out = static_cast<uInt>(n);
            out_at += n;
        }
        if (zs.avail_out == 0) {
            // The output is full: the stream must end right here.
            char probe = 0;
            zs.next_out = reinterpret_cast<Bytef*>(&probe);
            zs.avail_out = 1;
            rc = inflate(&zs, Z_FINISH);
            if (rc != Z_STREAM_END || zs.avail_out == 0) rc = Z_DATA_ERROR;
            break;
        }
        rc = inflate(&zs, Z_NO_FLUSH);
        // No progress: the input ran out (or, never expected, zlib stalled with room on both sides).
        if (rc == Z_BUF_ERROR && (zs.avail_in > 0 || in_at == packed.size())) break;
        if (rc == Z_BUF_ERROR) rc = Z_OK;  // more input to feed
    }
    const bool ok = rc == Z_STREAM_END && zs.total_out == size;
    inflateEnd(&zs);
    if (!ok) refuse(Fault::inflate_failed, member);
    return out;
}

struct CentralEntry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t uncompressed = 0;
    std::uint64_t local_offset = 0;
};

// Values of the central entry that read 0xFFFFFFFF come from its ZIP64 extra field, in the fixed order.
void apply_zip64_extra(CentralEntry& e, std::string_view extra, bool big_u, bool big_c, bool big_o) {
    std::size_t pos = 0;
    while (pos + 4 <= extra.size()) {
        const auto id = get_le(extra, pos, 2);
        const auto len = get_le(extra, pos + 2, 2);
        if (pos + 4 + len > extra.size()) refuse(Fault::extra_field_malformed);
        if (id == 1) {
            std::size_t q = pos + 4;
            auto take = [&](std::uint64_t& field) {
                if (q + 8 > pos + 4 + len) refuse(Fault::zip64_extra_malformed);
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
    if (big_u || big_c || big_o) refuse(Fault::zip64_extra_missing);
}

// Where the central directory is and how many entries it holds: the end record, or the ZIP64 end record
// when the end record's fields are saturated and a ZIP64 locator precedes it.
struct DirectoryPlace {
    std::uint64_t count = 0, size = 0, offset = 0;
};

DirectoryPlace directory_place(std::string_view bytes) {
    if (bytes.size() < 22) refuse(Fault::not_zip);
    std::optional<std::size_t> eocd;
    const std::size_t lowest = bytes.size() > 22 + 65535 ? bytes.size() - 22 - 65535 : 0;
    for (std::size_t p = bytes.size() - 22 + 1; p-- > lowest;)
        if (get_le(bytes, p, 4) == EOCD_SIG) {
            eocd = p;
            break;
        }
    if (!eocd) refuse(Fault::not_zip);
    DirectoryPlace d{get_le(bytes, *eocd + 10, 2), get_le(bytes, *eocd + 12, 4), get_le(bytes, *eocd + 16, 4)};
    if ((d.count == 0xFFFF || d.size == 0xFFFFFFFF || d.offset == 0xFFFFFFFF) && *eocd >= 20 &&
        get_le(bytes, *eocd - 20, 4) == EOCD64_LOCATOR_SIG) {
        const std::uint64_t at = get_le(bytes, *eocd - 20 + 8, 8);
        if (at > bytes.size() || bytes.size() - at < 56 || get_le(bytes, at, 4) != EOCD64_SIG)
            refuse(Fault::zip64_end_record);
        d = {get_le(bytes, at + 32, 8), get_le(bytes, at + 40, 8), get_le(bytes, at + 48, 8)};
    }
    if (d.offset > bytes.size() || d.size > bytes.size() - d.offset) refuse(Fault::directory_outside);
    return d;
}

std::vector<CentralEntry> central_directory(std::string_view bytes) {
    const DirectoryPlace place = directory_place(bytes);
    std::vector<CentralEntry> entries;
    std::size_t pos = place.offset;
    const std::size_t end = place.offset + place.size;
    for (std::uint64_t i = 0; i < place.count; ++i) {
        if (end - pos < 46 || get_le(bytes, pos, 4) != CENTRAL_SIG) refuse(Fault::directory_damaged);
        CentralEntry e;
        e.flags = static_cast<std::uint16_t>(get_le(bytes, pos + 8, 2));
        e.method = static_cast<std::uint16_t>(get_le(bytes, pos + 10, 2));
        e.crc = static_cast<std::uint32_t>(get_le(bytes, pos + 16, 4));
        e.compressed = get_le(bytes, pos + 20, 4);
        e.uncompressed = get_le(bytes, pos + 24, 4);
        const std::size_t name_len = get_le(bytes, pos + 28, 2);
        const std::size_t extra_len = get_le(bytes, pos + 30, 2);
        const std::size_t comment_len = get_le(bytes, pos + 32, 2);
        e.local_offset = get_le(bytes, pos + 42, 4);
        if (end - pos - 46 < name_len + extra_len + comment_len) refuse(Fault::directory_damaged);
        e.name = std::string(bytes.substr(pos + 46, name_len));
        apply_zip64_extra(e, bytes.substr(pos + 46 + name_len, extra_len), e.uncompressed == 0xFFFFFFFF,
                          e.compressed == 0xFFFFFFFF, e.local_offset == 0xFFFFFFFF);
        entries.push_back(std::move(e));
        pos += 46 + name_len + extra_len + comment_len;
    }
    return entries;
}

std::string member_content(std::string_view bytes, const CentralEntry& e) {
    if ((e.flags & 1) != 0) refuse(Fault::encrypted, e.name);
    if (e.local_offset > bytes.size() || bytes.size() - e.local_offset < 30 ||
        get_le(bytes, e.local_offset, 4) != LOCAL_SIG)
        refuse(Fault::no_local_header, e.name);
    const std::uint64_t start =
        e.local_offset + 30 + get_le(bytes, e.local_offset + 26, 2) + get_le(bytes, e.local_offset + 28, 2);
    if (start > bytes.size() || e.compressed > bytes.size() - start) refuse(Fault::member_truncated, e.name);
    const std::string_view packed = bytes.substr(start, e.compressed);
    std::string content;
    if (e.method == METHOD_STORED) {
        if (e.compressed != e.uncompressed) refuse(Fault::inconsistent_sizes, e.name);
        content = std::string(packed);
    } else if (e.method == METHOD_DEFLATE) {
        if (e.uncompressed > e.compressed * DEFLATE_MAX_RATIO + 1024) refuse(Fault::impossible_size, e.name);
        content = inflate_raw(packed, e.uncompressed, e.name);
    } else {
        refuse(Fault::unsupported_compression, e.name);
    }
    if (crc_of(content) != e.crc) refuse(Fault::crc_mismatch, e.name);
    return content;
}

// The header fields from "version needed" to the name length's end, shared by local and central headers
// (the local one's sizes replaced by 0xFFFFFFFF in the ZIP64 layout).
void common_fields(std::string& out, const ZipLayout& layout, std::uint32_t crc, std::uint64_t packed,
                   std::uint64_t size, std::size_t name_len, bool local) {
    put16(out, layout.version);
    put16(out, 0);  // flags
    put16(out, METHOD_DEFLATE);
    put16(out, 0);  // time 00:00
    put16(out, DOS_DATE_1980);
    put32(out, crc);
    const bool saturated = local && layout.zip64_local_sizes;
    put32(out, saturated ? 0xFFFFFFFF : static_cast<std::uint32_t>(packed));
    put32(out, saturated ? 0xFFFFFFFF : static_cast<std::uint32_t>(size));
    put16(out, static_cast<std::uint16_t>(name_len));
}

}  // namespace

std::string zip_bytes(const std::vector<ZipMember>& members, const ZipLayout& layout) {
    if (members.size() > 0xFFFF) refuse(Fault::archive_too_large);
    std::string out, central;
    for (const ZipMember& m : members) {
        const std::string packed = deflate_raw(m.content);
        if (m.name.size() > 0xFFFF || m.content.size() > MAX_32 || packed.size() > MAX_32 || out.size() > MAX_32)
            refuse(Fault::archive_too_large);
        const std::uint32_t crc = crc_of(m.content);
        const auto offset = static_cast<std::uint32_t>(out.size());

        put32(out, LOCAL_SIG);
        common_fields(out, layout, crc, packed.size(), m.content.size(), m.name.size(), true);
        put16(out, layout.zip64_local_sizes ? 20 : 0);  // extra field length
        out += m.name;
        if (layout.zip64_local_sizes) {
            put16(out, 1);  // ZIP64 extra field
            put16(out, 16);
            put64(out, m.content.size());
            put64(out, packed.size());
        }
        out += packed;

        put32(central, CENTRAL_SIG);
        put16(central, layout.version);  // version made by
        common_fields(central, layout, crc, packed.size(), m.content.size(), m.name.size(), false);
        put16(central, 0);  // extra field length
        put16(central, 0);  // comment length
        put16(central, 0);  // disk number
        put16(central, 0);  // internal attributes
        put32(central, layout.external_attributes);
        put32(central, offset);
        central += m.name;
    }
    if (out.size() > MAX_32 || central.size() > MAX_32 - out.size()) refuse(Fault::archive_too_large);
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

std::vector<ZipMember> read_zip(std::string_view bytes) {
    const std::vector<CentralEntry> entries = central_directory(bytes);
    // What the members can unpack to, each counted at no more than its compressed bytes can hold (a member
    // declaring more is refused as itself when it is read).
    std::uint64_t unpacked = 0;
    for (const CentralEntry& e : entries) {
        const std::uint64_t packed = std::min<std::uint64_t>(e.compressed, bytes.size());
        const std::uint64_t most = e.method == METHOD_DEFLATE ? packed * DEFLATE_MAX_RATIO + 1024 : packed;
        const std::uint64_t size = std::min(e.uncompressed, most);
        if (size > MAX_UNPACKED_BYTES - unpacked) refuse(Fault::unpacks_too_large);
        unpacked += size;
    }
    std::vector<ZipMember> out;
    for (const CentralEntry& e : entries) out.push_back({e.name, member_content(bytes, e)});
    return out;
}

}  // namespace kvr::npz
