// ZIP containers: both layouts byte for byte and as another reader (libarchive) sees them, archives of another
// writer, hand-made ZIP64 archives with stored and deflated members, and damaged archives refused by fault.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "npz/format_error.h"
#include "npz/npy_format.h"
#include "npz/zip_container.h"

namespace kvr::npz {
namespace {

template <class F>
std::optional<Fault> fault_of(F&& f) {
    try {
        f();
    } catch (const FormatError& e) {
        return e.fault();
    }
    return std::nullopt;
}

std::uint64_t le(const std::string& b, std::size_t pos, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[pos + i]);
    return v;
}
void set_le(std::string& b, std::size_t pos, int width, std::uint64_t v) {
    for (int i = 0; i < width; ++i) b[pos + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put_le(std::string& out, int width, std::uint64_t v) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t crc_of(const std::string& s) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

std::string deflated(const std::string& s) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(s.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
    z.avail_in = static_cast<uInt>(s.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

const std::vector<ZipMember>& sample_members() {
    static const std::vector<ZipMember> members{
        {"angles.npy", npy_bytes("<f8", {3}, std::string(24, '\x07'))},
        {"empty.npy", ""},
        {"text.npy", std::string(5000, 'a') + "tail"},
    };
    return members;
}

void expect_members(const std::vector<ZipMember>& got, const std::vector<ZipMember>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_TRUE(got[i].content == want[i].content) << got[i].name;
    }
}

// The members as libarchive reads them from memory.
std::vector<ZipMember> libarchive_members(const std::string& bytes) {
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    std::vector<ZipMember> out;
    EXPECT_EQ(archive_read_open_memory(a, bytes.data(), bytes.size()), ARCHIVE_OK) << archive_error_string(a);
    archive_entry* e = nullptr;
    int rc;
    while ((rc = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
        ZipMember m{archive_entry_pathname(e), ""};
        char buf[4096];
        la_ssize_t n;
        while ((n = archive_read_data(a, buf, sizeof buf)) > 0) m.content.append(buf, static_cast<std::size_t>(n));
        EXPECT_EQ(n, 0) << archive_error_string(a);
        out.push_back(std::move(m));
    }
    EXPECT_EQ(rc, ARCHIVE_EOF) << archive_error_string(a);
    archive_read_free(a);
    return out;
}

// An archive libarchive writes from the members, with its write options ("zip:compression=store", ...).
std::string libarchive_zip(const std::vector<ZipMember>& members, const char* options) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    EXPECT_EQ(archive_write_set_options(a, options), ARCHIVE_OK) << archive_error_string(a);
    std::string out(1 << 20, '\0');
    std::size_t used = 0;
    EXPECT_EQ(archive_write_open_memory(a, out.data(), out.size(), &used), ARCHIVE_OK);
    for (const ZipMember& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(m.content.size()));
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
        EXPECT_EQ(archive_write_data(a, m.content.data(), m.content.size()), static_cast<la_ssize_t>(m.content.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    out.resize(used);
    return out;
}

TEST(ZipContainer, BothLayoutsRoundTripAndReadElsewhere) {
    struct Case {
        const char* name;
        ZipLayout layout;
        std::uint64_t version;
        std::uint64_t extra_len;
        std::uint64_t external;
    };
    for (const Case& c : {Case{"plain", ZipLayout::plain(), 20, 0, 0},
                          Case{"zip64 local", ZipLayout::zip64_local(), 45, 20, 0600u << 16}}) {
        SCOPED_TRACE(c.name);
        const std::string bytes = zip_bytes(sample_members(), c.layout);
        EXPECT_EQ(zip_bytes(sample_members(), c.layout), bytes);
        expect_members(read_zip(bytes), sample_members());
        expect_members(libarchive_members(bytes), sample_members());
        // The first local header and central entry.
        EXPECT_EQ(le(bytes, 0, 4), 0x04034b50u);
        EXPECT_EQ(le(bytes, 4, 2), c.version);
        EXPECT_EQ(le(bytes, 8, 2), 8u);
        EXPECT_EQ(le(bytes, 12, 2), 0x21u);  // 1980-01-01
        EXPECT_EQ(le(bytes, 28, 2), c.extra_len);
        if (c.extra_len != 0) {
            EXPECT_EQ(le(bytes, 18, 4), 0xFFFFFFFFu);
            EXPECT_EQ(le(bytes, 30 + 10, 2), 1u);
            EXPECT_EQ(le(bytes, 30 + 10 + 4, 8), sample_members()[0].content.size());
        }
        const std::size_t cd = le(bytes, bytes.size() - 6, 4);
        EXPECT_EQ(le(bytes, cd, 4), 0x02014b50u);
        EXPECT_EQ(le(bytes, cd + 4, 2), c.version);
        EXPECT_EQ(le(bytes, cd + 6, 2), c.version);
        EXPECT_EQ(le(bytes, cd + 38, 4), c.external);
        EXPECT_EQ(le(bytes, cd + 24, 4), sample_members()[0].content.size());
    }
}

TEST(ZipContainer, ReadsArchivesOfAnotherWriter) {
    for (const char* options :
         {"zip:compression=store", "zip:compression=deflate", "zip:zip64", "zip:compression=store,zip:zip64"}) {
        SCOPED_TRACE(options);
        const std::string bytes = libarchive_zip(sample_members(), options);
        expect_members(read_zip(bytes), sample_members());
        const bool zip64 = std::string_view(options).find("zip64") != std::string_view::npos;
        EXPECT_EQ(bytes.find(std::string("PK\x06\x06", 4)) != std::string::npos, zip64) << "a ZIP64 end record";
    }
}

// A ZIP64 archive as large-archive writers make it: every size and offset of the central directory and the
// end record saturated, the values in ZIP64 extra fields and a ZIP64 end record found through its locator.
std::string zip64_archive(const std::vector<std::pair<ZipMember, bool>>& members) {
    std::string out, central;
    for (const auto& [m, deflate] : members) {
        const std::string packed = deflate ? deflated(m.content) : m.content;
        const std::uint64_t offset = out.size();
        put_le(out, 4, 0x04034b50);
        put_le(out, 2, 45);
        put_le(out, 2, 0);
        put_le(out, 2, deflate ? 8 : 0);
        put_le(out, 4, 0);
        put_le(out, 4, crc_of(m.content));
        put_le(out, 4, 0xFFFFFFFF);
        put_le(out, 4, 0xFFFFFFFF);
        put_le(out, 2, m.name.size());
        put_le(out, 2, 20);
        out += m.name;
        put_le(out, 2, 1);
        put_le(out, 2, 16);
        put_le(out, 8, m.content.size());
        put_le(out, 8, packed.size());
        out += packed;

        put_le(central, 4, 0x02014b50);
        put_le(central, 2, 45);
        put_le(central, 2, 45);
        put_le(central, 2, 0);
        put_le(central, 2, deflate ? 8 : 0);
        put_le(central, 4, 0);
        put_le(central, 4, crc_of(m.content));
        put_le(central, 4, 0xFFFFFFFF);
        put_le(central, 4, 0xFFFFFFFF);
        put_le(central, 2, m.name.size());
        put_le(central, 2, 4 + 4 + 24);  // an empty unknown extra field first, then ZIP64's
        put_le(central, 2, 0);
        put_le(central, 2, 0);
        put_le(central, 2, 0);
        put_le(central, 4, 0);
        put_le(central, 4, 0xFFFFFFFF);
        central += m.name;
        put_le(central, 2, 0xCAFE);  // the empty marker field jar tools write
        put_le(central, 2, 0);
        put_le(central, 2, 1);
        put_le(central, 2, 24);
        put_le(central, 8, m.content.size());
        put_le(central, 8, packed.size());
        put_le(central, 8, offset);
    }
    const std::uint64_t cd_offset = out.size();
    out += central;
    const std::uint64_t eocd64 = out.size();
    put_le(out, 4, 0x06064b50);
    put_le(out, 8, 44);
    put_le(out, 2, 45);
    put_le(out, 2, 45);
    put_le(out, 4, 0);
    put_le(out, 4, 0);
    put_le(out, 8, members.size());
    put_le(out, 8, members.size());
    put_le(out, 8, central.size());
    put_le(out, 8, cd_offset);
    put_le(out, 4, 0x07064b50);
    put_le(out, 4, 0);
    put_le(out, 8, eocd64);
    put_le(out, 4, 1);
    put_le(out, 4, 0x06054b50);
    put_le(out, 2, 0xFFFF);
    put_le(out, 2, 0xFFFF);
    put_le(out, 2, 0xFFFF);
    put_le(out, 2, 0xFFFF);
    put_le(out, 4, 0xFFFFFFFF);
    put_le(out, 4, 0xFFFFFFFF);
    put_le(out, 2, 0);
    return out;
}

TEST(ZipContainer, ReadsZip64ArchivesWithStoredAndDeflatedMembers) {
    const auto& m = sample_members();
    const std::string bytes = zip64_archive({{m[0], false}, {m[1], true}, {m[2], true}});
    expect_members(read_zip(bytes), m);
    expect_members(libarchive_members(bytes), m);
}

// Damaged archives: each edit of a good archive (plain layout unless said) and the fault it gives.
TEST(ZipContainer, DamagedArchivesAreRefusedByTheirFault) {
    const std::string good = zip_bytes(sample_members(), ZipLayout::plain());
    const std::size_t cd = le(good, good.size() - 6, 4);
    const std::size_t second_cd = cd + 46 + sample_members()[0].name.size();
    const auto edited = [&](std::size_t at, int width, std::uint64_t value) {
        std::string b = good;
        set_le(b, at, width, value);
        return b;
    };
    std::string stored_lie = zip64_archive({{sample_members()[2], false}});
    {
        // The stored member's two sizes made to differ (in the ZIP64 extra field of the central entry).
        const std::size_t ccd = le(stored_lie, stored_lie.size() - 22 - 20 - 56 + 48, 8);
        const std::size_t extra = ccd + 46 + sample_members()[2].name.size() + 4 + 4;
        set_le(stored_lie, extra, 8, sample_members()[2].content.size() - 1);
    }
    std::string zip64_without_record = zip64_archive({{sample_members()[0], false}});
    set_le(zip64_without_record, zip64_without_record.size() - 22 - 20 + 8, 8, 3);
    std::string no_extra = good;
    set_le(no_extra, cd + 20, 4, 0xFFFFFFFF);
    struct Case {
        std::string what;
        std::string bytes;
        Fault fault;
        std::string member;
    };
    const std::vector<Case> cases{
        {"not an archive", std::string(100, 'x'), Fault::not_zip, ""},
        {"too short", "PK", Fault::not_zip, ""},
        {"directory past the end", edited(good.size() - 6, 4, good.size()), Fault::directory_outside, ""},
        {"directory signature", edited(second_cd, 4, 0x12345678), Fault::directory_damaged, ""},
        {"more entries than the directory holds", edited(good.size() - 12, 2, 4), Fault::directory_damaged, ""},
        {"ZIP64 end record missing", zip64_without_record, Fault::zip64_end_record, ""},
        {"ZIP64 extra missing", no_extra, Fault::zip64_extra_missing, ""},
        {"extra field past its entry", edited(cd + 30, 2, 9), Fault::extra_field_malformed, ""},
        {"encrypted", edited(second_cd + 8, 2, 1), Fault::encrypted, "empty.npy"},
        {"local header elsewhere", edited(cd + 42, 4, 5), Fault::no_local_header, "angles.npy"},
        {"data past the end", edited(cd + 20, 4, good.size()), Fault::member_truncated, "angles.npy"},
        {"stored sizes differ", stored_lie, Fault::inconsistent_sizes, "text.npy"},
        {"1 GiB declared", edited(cd + 24, 4, 0x40000000), Fault::impossible_size, "angles.npy"},
        {"one byte short declared", edited(cd + 24, 4, sample_members()[0].content.size() - 1), Fault::inflate_failed,
         "angles.npy"},
        {"one byte more declared", edited(cd + 24, 4, sample_members()[0].content.size() + 1), Fault::inflate_failed,
         "angles.npy"},
        {"method 12", edited(cd + 10, 2, 12), Fault::unsupported_compression, "angles.npy"},
        {"CRC", edited(cd + 16, 4, 0xDEADBEEF), Fault::crc_mismatch, "angles.npy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read_zip(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.fault(), c.fault) << e.what();
            EXPECT_EQ(e.details().member, c.member);
        }
    }
    // Every cut of the archive is refused or (past the directory's end record) read whole.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        try {
            expect_members(read_zip(std::string_view(good).substr(0, n)), sample_members());
        } catch (const FormatError&) {}
    }
}

// `zeros` zero bytes deflated, with their CRC-32, made a mebibyte at a time.
std::pair<std::string, std::uint32_t> deflated_zeros(std::uint64_t zeros) {
    const std::string chunk(std::size_t{1} << 20, '\0');
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out;
    uLong crc = crc32(0, nullptr, 0);
    char block[1 << 16];
    for (std::uint64_t left = zeros;;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(n));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        z.avail_in = static_cast<uInt>(n);
        left -= n;
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(block);
            z.avail_out = sizeof block;
            rc = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(block, sizeof block - z.avail_out);
        } while (z.avail_out == 0 || (left == 0 && rc != Z_STREAM_END));
        if (left == 0) break;
    }
    deflateEnd(&z);
    return {out, static_cast<std::uint32_t>(crc)};
}

// One deflated member of `zeros` zero bytes that `entries` central directory entries (z0.npy, z1.npy, ...) all
// point at: the archive is the one member's few bytes, what it unpacks to `entries` times that.
std::string shared_member_archive(std::uint64_t zeros, int entries) {
    const std::pair<std::string, std::uint32_t> member = deflated_zeros(zeros);
    const std::string& packed = member.first;
    const std::uint32_t crc = member.second;
    std::string out, central;
    const auto common = [&](std::string& to, const std::string& name) {
        put_le(to, 2, 20);
        put_le(to, 2, 0);
        put_le(to, 2, 8);
        put_le(to, 4, 0);
        put_le(to, 4, crc);
        put_le(to, 4, packed.size());
        put_le(to, 4, zeros);
        put_le(to, 2, name.size());
        put_le(to, 2, 0);
    };
    put_le(out, 4, 0x04034b50);
    common(out, "z.npy");
    out += "z.npy" + packed;
    for (int i = 0; i < entries; ++i) {
        const std::string name = "z" + std::to_string(i) + ".npy";
        put_le(central, 4, 0x02014b50);
        put_le(central, 2, 20);
        common(central, name);
        put_le(central, 2, 0);  // comment, disk, attributes
        put_le(central, 2, 0);
        put_le(central, 2, 0);
        put_le(central, 4, 0);
        put_le(central, 4, 0);  // the one local header
        central += name;
    }
    const std::size_t cd_offset = out.size();
    out += central;
    put_le(out, 4, 0x06054b50);
    put_le(out, 4, 0);
    put_le(out, 2, entries);
    put_le(out, 2, entries);
    put_le(out, 4, central.size());
    put_le(out, 4, cd_offset);
    put_le(out, 2, 0);
    return out;
}

// Archives of a few hundred KB whose members unpack to more than MAX_UNPACKED_BYTES, in one member or in many
// entries sharing one, are refused before any member is inflated; entries sharing a member within the cap read.
TEST(ZipContainer, MembersUnpackingPastTheCapAreRefusedBeforeAnyIsInflated) {
    const std::uint64_t mib = std::uint64_t{1} << 20;
    struct Case {
        const char* what;
        std::uint64_t zeros;
        int entries;
    };
    for (const Case& c : {Case{"one member of 256 MiB and a byte", MAX_UNPACKED_BYTES + 1, 1},
                          Case{"65 entries sharing a member of 4 MiB", 4 * mib, 65},
                          Case{"300 entries sharing a member of 1 MiB", mib, 300}}) {
        SCOPED_TRACE(c.what);
        const std::string bytes = shared_member_archive(c.zeros, c.entries);
        EXPECT_LT(bytes.size(), 400 * 1024u);
        EXPECT_EQ(fault_of([&] { read_zip(bytes); }), Fault::unpacks_too_large);
    }
    const std::vector<ZipMember> four = read_zip(shared_member_archive(mib, 4));
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[3].name, "z3.npy");
    EXPECT_EQ(four[3].content, std::string(mib, '\0'));
}

TEST(ZipContainer, TheWriterRefusesWhatItsFieldsCannotHold) {
    EXPECT_EQ(fault_of([] {
                  zip_bytes({{std::string(70000, 'n'), "x"}}, ZipLayout::plain());
              }),
              Fault::archive_too_large);
    const std::vector<ZipMember> many(65536, ZipMember{"m", ""});
    EXPECT_EQ(fault_of([&] { zip_bytes(many, ZipLayout::zip64_local()); }), Fault::archive_too_large);
    EXPECT_EQ(read_zip(zip_bytes({}, ZipLayout::plain())).size(), 0u);
}

}  // namespace
}  // namespace kvr::npz
