// NPY arrays: every element type round-trips through bytes and values, headers of other versions and writers
// are read, and malformed headers are refused with the fault that names them.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <optional>

#include "npz/format_error.h"
#include "npz/npy_format.h"
#include "npz/npy_values.h"

namespace kvr::npz {
namespace {

// The fault `f` throws, or nothing.
template <class F>
std::optional<Fault> fault_of(F&& f) {
    try {
        f();
    } catch (const FormatError& e) {
        return e.fault();
    }
    return std::nullopt;
}

// An NPY member with the header text as given (version `major`, no padding) and the data after it.
std::string raw_npy(const std::string& header, const std::string& data = "", int major = 1) {
    std::string out("\x93NUMPY", 6);
    out.push_back(static_cast<char>(major));
    out.push_back('\0');
    const std::size_t len = header.size() + 1;
    for (int i = 0; i < (major == 1 ? 2 : 4); ++i) out.push_back(static_cast<char>((len >> (8 * i)) & 0xFF));
    return out + header + "\n" + data;
}

template <class T>
std::string body(std::initializer_list<T> values) {
    return raw_bytes(std::vector<T>(values));
}

TEST(NpyFormat, EveryElementTypeRoundTripsAtEveryRank) {
    struct Case {
        std::string descr;
        std::string data;             // for shape (2, 3) or a prefix of it
        std::vector<double> as_real;  // expected as_doubles over the first two elements; empty for complex/text
    };
    std::string bools = {'\x01', '\0', '\x01', '\x01', '\0', '\0'};
    const std::vector<Case> cases{
        {"<f4", body<float>({1.5f, -0.0f, 3e-39f, 4.0f, 5.0f, 6.0f}), {1.5, -0.0}},
        {"<f8", body<double>({1.0 / 3.0, -2.0, 3.0, 4.0, 5.0, 6.0}), {1.0 / 3.0, -2.0}},
        {"<i8", body<std::int64_t>({-(std::int64_t{1} << 60), 48000, 3, 4, 5, 6}), {-1152921504606846976.0, 48000.0}},
        {"<i4", body<std::int32_t>({-7, 2147483647, 3, 4, 5, 6}), {-7.0, 2147483647.0}},
        {"|b1", bools, {1.0, 0.0}},
        {"<c8", body<std::complex<float>>({{1.5f, -2.5f}, {0, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}), {}},
        {"<c16", body<std::complex<double>>({{1.0 / 3.0, -1e300}, {0, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}), {}},
        {"<U2", body<std::uint32_t>({'a', 0x1F399, 'b', 0, 0xE9, 'z', 'c', 'd', 0, 0, 'x', 'y'}), {}},
    };
    for (const Case& c : cases) {
        const std::size_t item = *element_size(c.descr);
        const std::vector<std::vector<std::size_t>> shapes{{2, 3}, {6}, {}, {0}, {3, 0, 2}};
        for (const std::vector<std::size_t>& shape : shapes) {
            SCOPED_TRACE(c.descr + " " + shape_text(shape));
            std::size_t count = 1;
            for (std::size_t d : shape) count *= d;
            const std::string data = c.data.substr(0, count * item);
            const std::string bytes = npy_bytes(c.descr, shape, data);
            std::uint16_t header_len;
            std::memcpy(&header_len, bytes.data() + 8, 2);
            EXPECT_EQ((10 + header_len) % 64, 0u);
            EXPECT_EQ(bytes.substr(10, header_len).back(), '\n');
            const NpyArray back = parse_npy(bytes);
            EXPECT_EQ(back.descr, c.descr);
            EXPECT_EQ(back.shape, shape);
            EXPECT_TRUE(back.data == data);
            EXPECT_EQ(back.count(), count);
            EXPECT_EQ(npy_bytes(back), bytes);
            if (!c.as_real.empty() && count >= 2) {
                const std::vector<double> d = as_doubles(back);
                EXPECT_EQ(std::vector<double>(d.begin(), d.begin() + 2), c.as_real);
                EXPECT_EQ(std::signbit(d[1]), std::signbit(c.as_real[1]));
                EXPECT_EQ(as_floats(back).size(), count);
            }
        }
    }
}

TEST(NpyFormat, ValuesConvertAsTheirTypesSay) {
    const NpyArray c8 = parse_npy(npy_bytes("<c8", {2}, body<std::complex<float>>({{1.5f, -2.5f}, {0.1f, 3}})));
    EXPECT_EQ(as_complex(c8), (std::vector<std::complex<double>>{{1.5, -2.5}, {static_cast<double>(0.1f), 3.0}}));
    const NpyArray c16 = parse_npy(npy_bytes("<c16", {1}, body<std::complex<double>>({{1.0 / 3.0, -1e300}})));
    EXPECT_EQ(as_complex(c16), (std::vector<std::complex<double>>{{1.0 / 3.0, -1e300}}));
    const NpyArray f8 = parse_npy(npy_bytes("<f8", {2}, body<double>({0.25, -4.0})));
    EXPECT_EQ(as_complex(f8), (std::vector<std::complex<double>>{{0.25, 0.0}, {-4.0, 0.0}}));
    EXPECT_EQ(fault_of([&] { as_doubles(c8); }), Fault::not_numbers);
    // Texts: the longest sets the width, shorter ones are padded with zero code units, which reading removes.
    const std::vector<std::string> texts{"W",
                                         "X\xC2\xB7"
                                         "1",
                                         "", "\xF0\x9F\x8E\x99"};
    const auto [descr, text_body] = text_array(texts);
    EXPECT_EQ(descr, "<U3");
    const NpyArray u = parse_npy(npy_bytes(descr, {4}, text_body));
    EXPECT_EQ(as_texts(u), texts);
    EXPECT_EQ(fault_of([&] { as_doubles(u); }), Fault::not_numbers);
    EXPECT_EQ(fault_of([&] { as_texts(f8); }), Fault::not_texts);
    EXPECT_EQ(text_array({}).first, "<U1");
    for (std::uint32_t bad : {0xD800u, 0x110000u}) {
        const NpyArray b = parse_npy(npy_bytes("<U1", {}, body<std::uint32_t>({bad})));
        EXPECT_EQ(fault_of([&] { as_texts(b); }), Fault::invalid_text) << bad;
    }
}

TEST(NpyFormat, HeadersOfOtherVersionsAndSpellingsAreRead) {
    const std::string eight(8, '\x11');
    struct Case {
        std::string what;
        std::string bytes;
        std::vector<std::size_t> shape;
    };
    const std::vector<Case> cases{
        {"version 2", raw_npy("{'descr': '<f8', 'fortran_order': False, 'shape': (1,), }", eight, 2), {1}},
        {"version 3", raw_npy("{'descr': '<f8', 'fortran_order': False, 'shape': (1,), }", eight, 3), {1}},
        {"double quotes, no trailing comma, other order",
         raw_npy("{\"shape\": (1, 1), \"descr\": \"<i8\", \"fortran_order\": False}", eight),
         {1, 1}},
        {"long integers", raw_npy("{'descr': '<f4', 'fortran_order': False, 'shape': (2L,), }", eight), {2}},
        {"blanks everywhere",
         raw_npy("{ 'descr' : '<c8' ,\t'fortran_order' : False , 'shape' : ( 1 , ) }", eight),
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NpyArray a = parse_npy(c.bytes);
        EXPECT_EQ(a.shape, c.shape);
        EXPECT_EQ(a.data, eight);
    }
}

TEST(NpyFormat, MalformedArraysAreRefusedByTheirFault) {
    const std::string h = "{'descr': '<f8', 'fortran_order': False, 'shape': (2,), }";
    const std::string sixteen(16, '\0');
    std::string bad_magic = raw_npy(h, sixteen);
    bad_magic[1] = 'X';
    std::string long_header = raw_npy(h, sixteen);
    long_header[8] = '\xFF';
    long_header[9] = '\x7F';
    struct Case {
        std::string what;
        std::string bytes;
        Fault fault;
    };
    const std::vector<Case> cases{
        {"empty", "", Fault::not_npy},
        {"magic", bad_magic, Fault::not_npy},
        {"version 4", raw_npy(h, sixteen, 4), Fault::unsupported_version},
        {"header past the end", long_header, Fault::header_truncated},
        {"not a dictionary", raw_npy("['<f8']", sixteen), Fault::header_malformed},
        {"unknown key", raw_npy("{'descr': '<f8', 'fortran_order': False, 'shape': (2,), 'x': 1}", sixteen),
         Fault::header_malformed},
        {"no fortran_order", raw_npy("{'descr': '<f8', 'shape': (2,)}", sixteen), Fault::header_malformed},
        {"no shape", raw_npy("{'descr': '<f8', 'fortran_order': False}", sixteen), Fault::header_malformed},
        {"unclosed", raw_npy("{'descr': '<f8', 'fortran_order': False, 'shape': (2,)", sixteen),
         Fault::header_malformed},
        {"negative dimension", raw_npy("{'descr': '<f8', 'fortran_order': False, 'shape': (-2,), }", sixteen),
         Fault::shape_malformed},
        {"dimension past 64 bits",
         raw_npy("{'descr': '<f8', 'fortran_order': False, 'shape': (99999999999999999999,), }", sixteen),
         Fault::shape_malformed},
        {"structured", raw_npy("{'descr': [('a', '<f8')], 'fortran_order': False, 'shape': (2,), }", sixteen),
         Fault::structured},
        {"object", raw_npy("{'descr': '|O', 'fortran_order': False, 'shape': (2,), }", "\x80\x02]q\x00."),
         Fault::object},
        {"fortran", raw_npy("{'descr': '<f8', 'fortran_order': True, 'shape': (2,), }", sixteen), Fault::fortran},
        {"big-endian", raw_npy("{'descr': '>f8', 'fortran_order': False, 'shape': (2,), }", sixteen),
         Fault::unsupported_type},
        {"empty texts", raw_npy("{'descr': '<U0', 'fortran_order': False, 'shape': (9999999999,), }"),
         Fault::unsupported_type},
        {"element count overflows",
         raw_npy("{'descr': '<f8', 'fortran_order': False, 'shape': (4294967296, 4294967296, 2), }", sixteen),
         Fault::shape_overflow},
        {"10^12 elements over 16 bytes",
         raw_npy("{'descr': '<f4', 'fortran_order': False, 'shape': (1000000, 1000000), }", sixteen),
         Fault::data_short},
        {"a byte too many", raw_npy(h, sixteen + "x"), Fault::data_mismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fault_of([&] { parse_npy(c.bytes); }), c.fault);
    }
    // The writer refuses what the reader would.
    EXPECT_EQ(fault_of([] { npy_bytes("<f8", {3}, std::string(16, '\0')); }), Fault::data_short);
    EXPECT_EQ(fault_of([] { npy_bytes("<f8", {1}, std::string(16, '\0')); }), Fault::data_mismatch);
    EXPECT_EQ(fault_of([] { npy_bytes("|O", {}, ""); }), Fault::unsupported_type);
}

TEST(NpyFormat, FaultsCarryTheirDetailsIntoTheMessage) {
    try {
        parse_npy(raw_npy("{'descr': '<f4', 'fortran_order': False, 'shape': (72, 4), }", std::string(16, '\0')));
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_EQ(e.details().shape, (std::vector<std::size_t>{72, 4}));
        EXPECT_EQ(e.details().data_bytes, 16u);
        EXPECT_STREQ(e.what(), "array shape (72, 4) does not match its 16 data bytes");
    }
    EXPECT_EQ(shape_text({}), "()");
    EXPECT_EQ(shape_text({5}), "(5,)");
}

}  // namespace
}  // namespace kvr::npz
