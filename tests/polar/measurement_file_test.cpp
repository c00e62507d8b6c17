// Measurement files: round trips, the written bytes as another reader sees them, archives written by other
// tools, and every malformed file refused with a clear error and no large allocation.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "polar/measurement_file.h"
#include "plugins/plugin_archive_internal.h"
#include "polar/npz_archive_internal.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace kvr::polar_pattern {
namespace {

using nlohmann::ordered_json;
using test::error_of;
using test::TempDir;

std::uint64_t le(const std::string& b, std::size_t pos, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[pos + i]);
    return v;
}

// A small measurement: A angles, C channels, T samples of distinct values.
Measurement small(std::size_t A = 4, std::size_t C = 2, std::size_t T = 8, bool noise = true) {
    Measurement m;
    m.id = 7;
    for (std::size_t a = 0; a < A; ++a) m.angles.push_back(90.0 * static_cast<double>(a));
    for (std::size_t c = 0; c < C; ++c) m.channels.push_back(c == 0 ? "W" : "X\xC2\xB7" + std::to_string(c));
    m.sample_rate = 48000;
    m.ir.shape = {A, C, T};
    for (std::size_t i = 0; i < A * C * T; ++i) m.ir.data.push_back(static_cast<float>(i) * 0.25f - 3.0f);
    if (noise) {
        m.noise_psd = NdArray<float>{{C, 3}, {}};
        for (std::size_t i = 0; i < C * 3; ++i) m.noise_psd->data.push_back(1e-13f * static_cast<float>(i + 1));
        m.frequency_spacing = 23.4375;
    }
    m.attrs = {{"room", "x"}};
    return m;
}

void expect_same(const Measurement& a, const Measurement& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.angles, b.angles);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.sample_rate, b.sample_rate);
    EXPECT_EQ(a.ir, b.ir);
    EXPECT_EQ(a.noise_psd, b.noise_psd);
    EXPECT_EQ(a.frequency_spacing, b.frequency_spacing);
    EXPECT_EQ(a.attrs, b.attrs);
}

// The members of a written file, to be altered and zipped again.
std::vector<npz::ZipMember> members_of(const std::filesystem::path& file) {
    return npz::read_zip(test::slurp(file), file.string());
}

std::filesystem::path rezip(const TempDir& dir, const std::string& name, const std::vector<npz::ZipMember>& members) {
    return dir.write(name, npz::zip_bytes(members));
}

void replace(std::vector<npz::ZipMember>& members, const std::string& name, std::string content) {
    for (auto& m : members)
        if (m.name == name) {
            m.content = std::move(content);
            return;
        }
    members.push_back({name, std::move(content)});
}

// A .npy 1.0 member with the header text as given (no check, no padding) and the data after it.
std::string raw_npy(const std::string& header, const std::string& data = "") {
    std::string out("\x93NUMPY\x01\x00", 8);
    out.push_back(static_cast<char>((header.size() + 1) & 0xFF));
    out.push_back(static_cast<char>((header.size() + 1) >> 8));
    return out + header + "\n" + data;
}

std::string text_npy(const std::string& text) {
    const auto [descr, body] = npz::text_array({text});
    return npz::npy_bytes(descr, {}, body);
}

TEST(MeasurementFile, RoundTripsWithAndWithoutNoise) {
    TempDir dir;
    for (bool noise : {true, false}) {
        SCOPED_TRACE(noise);
        const Measurement m = small(4, 2, 8, noise);
        write_measurement(dir / "m", m);  // ".npz" appended
        const Measurement back = load_measurement(dir / "m.npz");
        expect_same(m, back);
        EXPECT_EQ(back.attrs, ordered_json({{"room", "x"}}));  // "id" left the attributes
        std::vector<std::string> names;
        for (const auto& z : members_of(dir / "m.npz")) names.push_back(z.name);
        if (noise)
            EXPECT_EQ(names.size(), 7u);
        else
            EXPECT_EQ(names, (std::vector<std::string>{"angles.npy", "channels.npy", "sample_rate.npy",
                                                       "impulse_response.npy", "attrs.npy"}));
    }
    write_measurement(dir / "n.npz", small());
    EXPECT_TRUE(std::filesystem::exists(dir / "n.npz"));
    EXPECT_FALSE(std::filesystem::exists(dir / "n.npz.npz"));
}

std::string sha256_of(const std::string& bytes) {
    return plugin_archive::sha256_hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// The bytes this writer has always made (digests of files written before the NPY/ZIP code moved under polar),
// and the shipped measurement files: each reads back and writes again to exactly its own bytes.
TEST(MeasurementFile, WrittenBytesStayTheSameAndShippedFilesRewriteIdentically) {
    TempDir dir;
    const std::pair<bool, std::string> cases[] = {
        {true, "6db2ae980a6661d8e33ace2ed6dc494fc72bd4f384c3ebc3a1fc00d75cdef2a8"},
        {false, "2d9582df171601aed8d3f9501ec2c554cac47047b77577a7ca6c54d5a4c6a247"},
    };
    for (const auto& [noise, digest] : cases) {
        SCOPED_TRACE(noise);
        write_measurement(dir / "m.npz", small(4, 2, 8, noise));
        EXPECT_EQ(sha256_of(test::slurp(dir / "m.npz")), digest);
    }
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(KVR_TEST_POLAR_DATA_DIR)) {
        if (e.path().extension() != ".npz") continue;
        SCOPED_TRACE(e.path().string());
        const Measurement m = load_measurement(e.path());
        write_measurement(dir / "again.npz", m);
        EXPECT_TRUE(test::slurp(dir / "again.npz") == test::slurp(e.path()));
        expect_same(load_measurement(dir / "again.npz"), m);
        ++files;
    }
    EXPECT_GE(files, 6);
}

TEST(MeasurementFile, WrittenBytesFollowTheLayout) {
    TempDir dir;
    write_measurement(dir / "m.npz", small());
    const std::string bytes = test::slurp(dir / "m.npz");
    // Walk the local headers as a plain ZIP reader would.
    std::vector<std::string> names;
    std::size_t pos = 0;
    std::string attrs_member;
    while (le(bytes, pos, 4) == 0x04034b50) {
        EXPECT_EQ(le(bytes, pos + 8, 2), 8u) << "deflate";
        EXPECT_EQ(le(bytes, pos + 18, 4), 0xFFFFFFFFu);
        EXPECT_EQ(le(bytes, pos + 22, 4), 0xFFFFFFFFu);
        const std::size_t name_len = le(bytes, pos + 26, 2), extra_len = le(bytes, pos + 28, 2);
        const std::string name = bytes.substr(pos + 30, name_len);
        names.push_back(name);
        const std::size_t extra = pos + 30 + name_len;
        ASSERT_EQ(extra_len, 20u);
        EXPECT_EQ(le(bytes, extra, 2), 1u) << "ZIP64 extra field";
        const std::uint64_t size = le(bytes, extra + 4, 8), packed = le(bytes, extra + 12, 8);
        std::string content(size, '\0');
        uLongf out_len = static_cast<uLongf>(size);
        z_stream zs{};
        inflateInit2(&zs, -MAX_WBITS);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + extra + extra_len));
        zs.avail_in = static_cast<uInt>(packed);
        zs.next_out = reinterpret_cast<Bytef*>(content.data());
        zs.avail_out = static_cast<uInt>(out_len);
        EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
        inflateEnd(&zs);
        ASSERT_EQ(content.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
        const std::size_t data_start = 10 + le(content, 8, 2);
        EXPECT_EQ(data_start % 64, 0u) << name;
        EXPECT_EQ(content[data_start - 1], '\n');
        if (name == "attrs.npy") attrs_member = content.substr(data_start);
        pos = extra + extra_len + packed;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"angles.npy", "channels.npy", "sample_rate.npy", "impulse_response.npy",
                                               "attrs.npy", "noise_psd.npy", "frequency_spacing.npy"}));
    std::string attrs_text;
    for (std::size_t i = 0; i + 4 <= attrs_member.size(); i += 4) attrs_text.push_back(attrs_member[i]);
    EXPECT_EQ(attrs_text, R"({"id": 7, "room": "x"})");
}

TEST(MeasurementFile, AttrsAreSortedEscapedAndIdComesBack) {
    TempDir dir;
    Measurement m = small();
    m.attrs = {{"z", 1}, {"caf\xC3\xA9", "\xC3\xA9"}, {"a", {{"d", 1}, {"b", 2.5}}}};
    write_measurement(dir / "m.npz", m);
    for (const auto& z : members_of(dir / "m.npz"))
        if (z.name == "attrs.npy") {
            const auto arr = npz::parse_npy("attrs", z.content);
            EXPECT_EQ(npz::as_texts("attrs", arr).at(0),
                      R"({"a": {"b": 2.5, "d": 1}, "caf\u00e9": "\u00e9", "id": 7, "z": 1})");
        }
    // An "id" among the attributes replaces the record's id in the text.
    m.attrs["id"] = 9;
    write_measurement(dir / "m.npz", m);
    EXPECT_EQ(load_measurement(dir / "m.npz").id, 9);
}

// An archive whose local headers carry no sizes (sizes after the data, in a data descriptor), as streaming
// writers make them: the reader takes the sizes from the central directory.
TEST(MeasurementFile, LoadsAnArchiveWhoseLocalHeadersHoldNoSizes) {
    TempDir dir;
    write_measurement(dir / "ref.npz", small());
    std::string out, central;
    auto put = [](std::string& s, std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto members = members_of(dir / "ref.npz");
    for (const auto& m : members) {
        std::string packed(compressBound(static_cast<uLong>(m.content.size())) + 64, '\0');
        z_stream zs{};
        deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m.content.data()));
        zs.avail_in = static_cast<uInt>(m.content.size());
        zs.next_out = reinterpret_cast<Bytef*>(packed.data());
        zs.avail_out = static_cast<uInt>(packed.size());
        ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
        packed.resize(zs.total_out);
        deflateEnd(&zs);
        const auto crc =
            crc32(0, reinterpret_cast<const Bytef*>(m.content.data()), static_cast<uInt>(m.content.size()));
        const std::size_t offset = out.size();
        put(out, 0x04034b50, 4);
        put(out, 20, 2);
        put(out, 8, 2);
        put(out, 8, 2);
        put(out, 0, 4);
        put(out, 0, 4);
        put(out, 0, 4);
        put(out, 0, 4);  // crc and sizes left to the descriptor
        put(out, m.name.size(), 2);
        put(out, 0, 2);
        out += m.name + packed;
        put(out, 0x08074b50, 4);
        put(out, crc, 4);
        put(out, packed.size(), 4);
        put(out, m.content.size(), 4);
        put(central, 0x02014b50, 4);
        put(central, 20, 2);
        put(central, 20, 2);
        put(central, 8, 2);
        put(central, 8, 2);
        put(central, 0, 4);
        put(central, crc, 4);
        put(central, packed.size(), 4);
        put(central, m.content.size(), 4);
        put(central, m.name.size(), 2);
        put(central, 0, 2);
        put(central, 0, 2);
        put(central, 0, 2);
        put(central, 0, 2);
        put(central, 0, 4);
        put(central, offset, 4);
        central += m.name;
    }
    const std::size_t cd = out.size();
    out += central;
    put(out, 0x06054b50, 4);
    put(out, 0, 4);
    put(out, members.size(), 2);
    put(out, members.size(), 2);
    put(out, central.size(), 4);
    put(out, cd, 4);
    put(out, 0, 2);
    expect_same(load_measurement(dir.write("stream.npz", out)), small());
}

TEST(MeasurementFile, ShapeInvariantMessages) {
    TempDir dir;
    write_measurement(dir / "ref.npz", small(72, 4, 2));
    const std::vector<float> two_axes(72 * 4, 0.5f);
    const std::string two_axes_bytes(reinterpret_cast<const char*>(two_axes.data()), two_axes.size() * 4);
    std::vector<double> angles73(73, 0.0);
    const std::string angles73_bytes(reinterpret_cast<const char*>(angles73.data()), angles73.size() * 8);
    const std::vector<float> one_axis(72, 0.5f);
    const std::string one_axis_bytes(reinterpret_cast<const char*>(one_axis.data()), one_axis.size() * 4);
    struct Case {
        std::string member, content, message;
    };
    const std::vector<Case> cases{
        {"impulse_response.npy", npz::npy_bytes("<f4", {72, 4}, two_axes_bytes),
         ": impulse_response (72, 4) does not match 72 angles x 4 channels"},
        {"angles.npy", npz::npy_bytes("<f8", {73}, angles73_bytes),
         ": impulse_response (72, 4, 2) does not match 73 angles x 4 channels"},
        {"impulse_response.npy", npz::npy_bytes("<f4", {72}, one_axis_bytes),
         ": impulse_response (72,) does not match 72 angles x 4 channels"},
    };
    for (const Case& c : cases) {
        auto members = members_of(dir / "ref.npz");
        replace(members, c.member, c.content);
        const auto file = rezip(dir, "m.npz", members);
        EXPECT_EQ(error_of([&] { load_measurement(file); }), file.string() + c.message);
    }
}

TEST(MeasurementFile, MalformedFilesAreRefusedClearly) {
    TempDir dir;
    write_measurement(dir / "ref.npz", small());
    auto without = [&](const std::string& name) {
        auto m = members_of(dir / "ref.npz");
        std::erase_if(m, [&](const auto& z) { return z.name == name; });
        return m;
    };
    auto with = [&](const std::string& name, std::string content) {
        auto m = members_of(dir / "ref.npz");
        replace(m, name, std::move(content));
        return m;
    };
    // 10^12 elements claimed over 16 data bytes; an object array holding a pickle.
    const std::string huge =
        raw_npy("{'descr': '<f4', 'fortran_order': False, 'shape': (1000000, 1000000), }", std::string(16, '\0'));
    const std::string object_array =
        raw_npy("{'descr': '|O', 'fortran_order': False, 'shape': (2,), }", "\x80\x02]q\x00.");
    struct Case {
        std::string what;
        std::vector<npz::ZipMember> members;
        std::string expected;  // a part of the message
    };
    const std::vector<Case> cases{
        {"no attrs", without("attrs.npy"), "missing array 'attrs'"},
        {"no angles", without("angles.npy"), "missing array 'angles'"},
        {"attrs not an object", with("attrs.npy", text_npy("[1, 2]")), "not a JSON object"},
        {"attrs not JSON", with("attrs.npy", text_npy("{id: 7")), "not valid JSON"},
        {"no id", with("attrs.npy", text_npy(R"({"room": "x"})")), "no \"id\""},
        {"id abc", with("attrs.npy", text_npy(R"({"id": "abc"})")), "\"id\" is not an integer"},
        {"object array", with("channels.npy", object_array), "object arrays are not read"},
        {"huge shape", with("impulse_response.npy", huge), "does not match its 16 data bytes"},
        {"no angles", with("angles.npy", npz::npy_bytes("<f8", {0}, "")), "does not match 0 angles x 2 channels"},
        {"negative dim", with("angles.npy", raw_npy("{'descr': '<f8', 'fortran_order': False, 'shape': (-1,), }")),
         "malformed array shape"},
        {"overflowing dims",
         with("angles.npy", raw_npy("{'descr': '<f8', 'fortran_order': False, 'shape': (99999999999999999999,), }")),
         "malformed array shape"},
        {"unknown descr", with("angles.npy", raw_npy("{'descr': '>f8', 'fortran_order': False, 'shape': (0,), }")),
         "unsupported array type >f8"},
        {"sample rate text", with("sample_rate.npy", text_npy("48000")), "expected numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = rezip(dir, "bad.npz", c.members);
        const std::string message = error_of([&] { load_measurement(file); }, "<loaded>");
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    // Not a ZIP, a truncated archive, a member cut short, a member claiming more than deflate can hold.
    const std::string good = test::slurp(dir / "ref.npz");
    EXPECT_NE(error_of([&] { load_measurement(dir.write("text.npz", "hello")); }).find("not a ZIP archive"),
              std::string::npos);
    EXPECT_NE(error_of([&] { load_measurement(dir.write("cut.npz", good.substr(0, good.size() / 2))); }, "<loaded>"),
              "<loaded>");
    std::string flipped = good;  // a byte inside the first member's compressed data
    const std::size_t first_data = 30 + le(good, 26, 2) + le(good, 28, 2);
    flipped[first_data + 3] = static_cast<char>(flipped[first_data + 3] ^ 0x5A);
    EXPECT_NE(error_of([&] { load_measurement(dir.write("flip.npz", flipped)); }, "<loaded>"), "<loaded>");
    auto cut = members_of(dir / "ref.npz");
    cut[3].content.resize(cut[3].content.size() - 5);  // impulse_response cut short
    EXPECT_NE(error_of([&] {
                  load_measurement(rezip(dir, "short.npz", cut));
              }).find("impulse_response: array shape (4, 2, 8) does not match"),
              std::string::npos);
    std::string lying = good;
    const std::size_t cd = le(good, good.size() - 6, 4);
    lying[cd + 24] = '\x00';
    lying[cd + 25] = '\x00';
    lying[cd + 26] = '\x00';
    lying[cd + 27] = '\x40';  // angles.npy declares 1 GiB uncompressed
    EXPECT_NE(error_of([&] { load_measurement(dir.write("lying.npz", lying)); }).find("claims more data"),
              std::string::npos);
    EXPECT_NE(error_of([&] { load_measurement(dir / "absent.npz"); }, "<loaded>"), "<loaded>");
}

TEST(NpyArrays, FortranOrderAndHeaderPadding) {
    std::string fortran = npz::npy_bytes("<f8", {1}, std::string(8, '\0'));
    fortran.replace(fortran.find("False"), 5, "True ");
    EXPECT_NE(error_of([&] { npz::parse_npy("angles", fortran); }).find("angles: Fortran-ordered"), std::string::npos);
    for (std::size_t n : {0u, 1u, 7u, 100u}) {
        const std::string b = npz::npy_bytes("<i8", {n}, std::string(8 * n, '\x01'));
        EXPECT_EQ((10 + le(b, 8, 2)) % 64, 0u);
        EXPECT_EQ(npz::parse_npy("x", b).shape, std::vector<std::size_t>{n});
    }
    EXPECT_EQ(npz::shape_text({}), "()");
}

}  // namespace
}  // namespace kvr::polar_pattern
