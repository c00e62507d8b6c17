// The ZIZ1 reader: round trips, refusals with their messages in the order of the checks, the file rules of
// save and load, and a mutation run over damaged containers that must end in a record or the module's error.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "calibrator/record/ziz.h"
#include "byte_mutations.h"

namespace kvr::calibrator {
namespace {

using Json = nlohmann::ordered_json;
using Cd = std::complex<double>;
namespace fs = std::filesystem;

const ziz::Clock kFixedClock = [] { return std::chrono::system_clock::from_time_t(1700000000); };

CalFile record(Index M) {
    const Index F = 9;
    std::vector<long long> channels;
    for (Index m = 0; m < M; ++m) channels.push_back(2 * m);
    CalFile::ComplexArray w(Shape{F, M});
    for (Index i = 0; i < w.size(); ++i)
        w[i] = Cd(0.1 * static_cast<double>(i) + 1.0 / 3.0, -0.7 / static_cast<double>(i + 1));
    CalFile cal(w, CalFile::RealArray(Shape{F}, 0.1), channels, 1, 16, 8, 48000);
    cal.d = w;
    cal.eq = CalFile::RealArray(Shape{F}, 1.0 / 7.0);
    cal.kappa = CalFile::RealArray(Shape{F}, 2.0);
    cal.gate_thr = CalFile::RealArray(Shape{3}, -41.3);  // an odd count: padding follows
    cal.phi_prior = CalFile::ComplexArray(Shape{F, M, M}, Cd(0.5, 0.25));
    cal.g_wpe = CalFile::ComplexArray(Shape{F, 10 * M, M}, Cd(1.0));
    return cal;
}

std::string with_crc(std::string bytes) {
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size() - 4));
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return bytes;
}

std::string message_of(const std::string& bytes) {
    try {
        ziz::from_bytes(bytes);
    } catch (const InvalidValueError& e) {
        return e.what();
    }
    return "";
}

TEST(ZizReaderTest, RoundTripKeepsWhatTravelsAndDropsWhatDoesNot) {
    CalFile cal = record(3);
    cal.meta["device"] = "K\u00f6lsch \U0001F3A4";
    cal.meta["talker_level_db"] = 0;
    cal.meta["speech_floor_db"] = nullptr;
    const CalFile back = ziz::from_bytes(ziz::to_bytes(cal, "lab", std::nullopt, kFixedClock));
    EXPECT_EQ(back.channels, cal.channels);
    EXPECT_EQ(back.ref, 1);
    EXPECT_EQ(back.nfft, 16);
    EXPECT_EQ(back.hop, 8);
    EXPECT_EQ(back.sr, 48000);
    EXPECT_FALSE(back.g_wpe.has_value());
    EXPECT_EQ(back.wpe_taps, 10);
    ASSERT_TRUE(back.w && back.phi_prior && back.gate_thr);
    EXPECT_EQ(back.w->shape(), cal.w->shape());
    for (Index i = 0; i < cal.w->size(); ++i) {
        EXPECT_EQ((*back.w)[i].real(), static_cast<float>((*cal.w)[i].real()));
        EXPECT_EQ((*back.w)[i].imag(), static_cast<float>((*cal.w)[i].imag()));
    }
    EXPECT_EQ((*back.eq)[4], static_cast<double>(static_cast<float>(1.0 / 7.0)));
    EXPECT_EQ(back.gate_thr->shape(), (Shape{3}));
    EXPECT_EQ(back.meta.at("device"), "K\u00f6lsch \U0001F3A4");
    EXPECT_FALSE(back.meta.contains("talker_level_db"));
    EXPECT_TRUE(back.meta.at("speech_floor_db").is_null());
    EXPECT_EQ(back.meta.at("name"), "lab");
    EXPECT_EQ(back.meta.back(), "ziz-1");
    EXPECT_FALSE(back.gain_db.has_value());
    for (const double gain : {0.0, -0.0, 6.5, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        cal.gain_db = gain;
        const std::optional<double> got = ziz::from_bytes(ziz::to_bytes(cal, "", std::nullopt, kFixedClock)).gain_db;
        ASSERT_TRUE(got.has_value());
        if (std::isnan(gain)) {
            EXPECT_TRUE(std::isnan(*got));
        } else {
            EXPECT_EQ(*got, gain);
        }
    }
}

TEST(ZizReaderTest, RefusalsCarryTheirMessages) {
    const std::string good = ziz::to_bytes(record(2), "x", std::nullopt, kFixedClock);
    EXPECT_EQ(message_of(good.substr(0, 11)), "not a Generalized Beamformer calibration (.ziz)");
    EXPECT_EQ(message_of("ZIZ1" + std::string(7, '\0')), "not a Generalized Beamformer calibration (.ziz)");
    // A flipped byte anywhere: the magic, the length, the header's padding, an array's padding or the checksum.
    std::uint32_t H;
    std::memcpy(&H, good.data() + 4, 4);
    const Json header = Json::parse(good.substr(8, H));
    const std::size_t header_pad = 8 + H - 1;
    ASSERT_EQ(good[header_pad], ' ');
    const std::size_t gate_end = 8 + H + header.at("arrays").at("gate_thr").at("offset").get<std::size_t>() + 12;
    ASSERT_EQ(good[gate_end], '\0');
    for (const std::size_t at : {std::size_t(0), std::size_t(3), std::size_t(4), std::size_t(6), header_pad, gate_end,
                                 good.size() - 1, good.size() - 4}) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x20);
        EXPECT_EQ(message_of(bad), at < 4 ? "not a Generalized Beamformer calibration (.ziz)"
                                          : ".ziz checksum failed: the file is damaged or truncated")
            << at;
    }
    std::string other = good;
    const std::size_t format_at = other.find("ziz-1");
    other[format_at + 4] = '2';
    EXPECT_EQ(message_of(with_crc(other)), "unsupported .ziz format 'ziz-2' (this reads ziz-1)");
    std::string length = good;
    length[6] = 1;  // H now reaches past the data
    EXPECT_EQ(message_of(with_crc(length)), "the .ziz header length reaches past the end of the file");
}

TEST(ZizReaderTest, HeaderProblemsAreRefusedBeforeAllocating) {
    const auto container = [](const std::string& arrays_json, const std::string& data) {
        std::string text =
            R"({"format":"ziz-1","channels":[0],"ref":0,"nfft":2,"hop":1,"sr":8000,"gain_db":null,"arrays":)" +
            arrays_json + R"(,"meta":{}})";
        text.append((8 - text.size() % 8) % 8, ' ');
        std::string bytes = "ZIZ1";
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((text.size() >> (8 * i)) & 0xFF));
        return with_crc(bytes + text + data + "CRC!");
    };
    const std::string eight(8, '\0');
    EXPECT_EQ(message_of(container(R"({"w":{"dtype":"c64","shape":[1,1],"offset":0,"nbytes":8}})", eight)), "");
    struct Case {
        const char* table;
        const char* message;
    };
    for (const Case c : {
             Case{R"({"w":{"dtype":"c64","shape":[1,1],"offset":-8,"nbytes":8}})",
                  "the .ziz array 'w' has a negative offset or size"},
             Case{R"({"w":{"dtype":"c64","shape":[1,1],"offset":0,"nbytes":-8}})",
                  "the .ziz array 'w' has a negative offset or size"},
             Case{R"({"w":{"dtype":"c64","shape":[1,1],"offset":8,"nbytes":8}})",
                  "the .ziz array 'w' reaches past the end of the data"},
             Case{R"({"w":{"dtype":"c64","shape":[1,1],"offset":0,"nbytes":9000000000000}})",
                  "the .ziz array 'w' reaches past the end of the data"},
             Case{R"({"w":{"dtype":"c64","shape":[4294967296,4294967296,16],"offset":0,"nbytes":8}})",
                  "the .ziz array 'w' has a shape too large to hold"},
             Case{R"({"w":{"dtype":"c64","shape":[2,1],"offset":0,"nbytes":8}})",
                  "the .ziz array 'w' has a shape that does not match its 8 bytes"},
             Case{R"({"w":{"dtype":"f64","shape":[1],"offset":0,"nbytes":8}})",
                  "the .ziz array 'w' has an unknown dtype 'f64'"},
             Case{R"({"w":{"dtype":"c64","shape":[1],"offset":0,"nbytes":6}})",
                  "the .ziz array 'w' does not hold a whole number of elements"},
         }) {
        EXPECT_EQ(message_of(container(c.table, eight)), c.message) << c.table;
    }
    EXPECT_EQ(message_of(ziz::to_bytes(record(1), "", std::nullopt, kFixedClock).substr(0, 0) +
                         container(R"({"w":{"dtype":"c64","shape":[1],"offset":0,"nbytes":8}})", eight)),
              "");
}

TEST(ZizReaderTest, SaveNamesTheFileAndReplacesItWhole) {
    const fs::path root = fs::temp_directory_path() / ("kvr_ziz_" + std::to_string(::getpid()));
    fs::remove_all(root);
    EXPECT_EQ(ziz::ziz_path("out/lab"), fs::path("out/lab.ziz"));
    EXPECT_EQ(ziz::ziz_path("out/lab.npz"), fs::path("out/lab.ziz"));
    EXPECT_EQ(ziz::ziz_path("out/lab.ZIZ"), fs::path("out/lab.ZIZ"));
    EXPECT_EQ(ziz::ziz_path("out/.hidden"), fs::path("out/.hidden.ziz"));
    const fs::path written = ziz::save(record(2), root / "out" / "lab", "", std::nullopt, kFixedClock);
    EXPECT_EQ(written, root / "out" / "lab.ziz");
    const CalFile back = ziz::load(written);
    EXPECT_EQ(back.meta.at("name"), "lab");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "out"), fs::directory_iterator()), 1);
    // A failing write leaves the existing file as it was.
    CalFile empty = record(2);
    empty.w.reset();
    EXPECT_THROW(ziz::save(empty, written), InvalidValueError);
    EXPECT_EQ(ziz::load(written).meta.at("name"), "lab");
    fs::remove_all(root);
}

// Thousands of random edits of a valid container, each checked twice: as damaged (the checksum refuses it) and
// with its checksum recomputed (the header and table checks must refuse it or a record must come out).
TEST(ZizReaderTest, MutatedContainersGiveARecordOrTheModulesError) {
    CalFile cal = record(2);
    cal.meta["front"] = Json{{"omni", 0}, {"grads", Json::array({1})}};
    cal.gain_db = -HUGE_VAL;
    const std::string good = ziz::to_bytes(cal, "m", std::nullopt, kFixedClock);
    std::mt19937 rng(2024);
    int records = 0, refusals = 0;
    for (int round = 0; round < 6000; ++round) {
        std::string bytes = test::mutate_bytes(good, rng, "0123456789-.,:[]{}\"eE ", 4);
        if (bytes.size() < 4) bytes = good;
        for (const std::string& candidate : {bytes, with_crc(bytes)}) {
            try {
                ziz::from_bytes(candidate);
                ++records;
            } catch (const InvalidValueError&) {
                ++refusals;
            }
        }
    }
    EXPECT_GT(refusals, 6000);
    EXPECT_GT(records, 0);
}

}  // namespace
}  // namespace kvr::calibrator
