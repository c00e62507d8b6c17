// The ZIZ1 writer: the layout of the worked example, alignment and padding, the metadata rules, and the bytes
// accepted by the kit-parameter layer's own reader of the container.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "calibrator/record/ziz.h"
#include "plugins/ziz_calib.h"

namespace kvr::calibrator {
namespace {

using Json = nlohmann::ordered_json;
using Cd = std::complex<double>;

const ziz::Clock kFixedClock = [] { return std::chrono::system_clock::from_time_t(1700000000); };

template <class S>
NdArray<S> random_array(Shape shape, unsigned seed) {
    NdArray<S> a(std::move(shape));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (Index i = 0; i < a.size(); ++i) {
        if constexpr (is_complex_v<S>) {
            a[i] = S(u(rng), u(rng));
        } else {
            a[i] = u(rng);
        }
    }
    return a;
}

CalFile full_record(Index M, long long nfft) {
    const Index F = nfft / 2 + 1;
    std::vector<long long> channels;
    for (Index m = 0; m < M; ++m) channels.push_back(m + 1);
    CalFile cal(random_array<Cd>({F, M}, 1), random_array<double>({F}, 2), channels, M - 1, nfft, nfft / 2, 48000);
    cal.d = random_array<Cd>({F, M}, 3);
    cal.eq = random_array<double>({F}, 4);
    cal.kappa = random_array<double>({F}, 5);
    cal.gate_thr = random_array<double>({4}, 6);
    cal.phi_prior = random_array<Cd>({F, M, M}, 7);
    cal.g_wpe = random_array<Cd>({F, 10 * M, M}, 8);
    cal.gain_db = 4.5;
    return cal;
}

struct Parsed {
    std::uint32_t H;
    Json header;
    std::string data;
};

Parsed parse(const std::string& bytes) {
    Parsed p;
    std::memcpy(&p.H, bytes.data() + 4, 4);
    p.header = Json::parse(bytes.substr(8, p.H));
    p.data = bytes.substr(8 + p.H, bytes.size() - 12 - p.H);
    return p;
}

TEST(ZizWriterTest, WorkedExampleLayout) {
    const std::string bytes = ziz::to_bytes(full_record(2, 1024), "lab", std::nullopt, kFixedClock);
    const Parsed p = parse(bytes);
    EXPECT_EQ(bytes.substr(0, 4), "ZIZ1");
    EXPECT_EQ(p.H % 8, 0u);
    const Json& table = p.header.at("arrays");
    std::vector<std::string> names;
    std::vector<long long> offsets;
    for (const auto& [name, entry] : table.items()) {
        names.push_back(name);
        offsets.push_back(entry.at("offset").get<long long>());
        EXPECT_EQ((8 + p.H + entry.at("offset").get<long long>()) % 8, 0) << name;
        EXPECT_EQ(entry.at("dtype"), name == "w" || name == "d" || name == "phi_prior" ? "c64" : "f32");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"w", "d", "eq", "kappa", "nb", "gate_thr", "phi_prior"}));
    EXPECT_EQ(offsets, (std::vector<long long>{0, 8208, 16416, 18472, 20528, 22584, 22600}));
    EXPECT_EQ(table.at("eq").at("nbytes"), 2052);
    EXPECT_EQ(table.at("phi_prior").at("shape"), Json::parse("[513,2,2]"));
    EXPECT_EQ(p.data.size(), 39016u);
    EXPECT_EQ(p.data.substr(16416 + 2052, 4), std::string(4, '\0'));
    EXPECT_EQ(bytes.size(), 12 + p.H + 39016);
    // The header's padding is spaces, counted in H; the checksum is zlib's CRC-32 of the rest.
    const std::string text = bytes.substr(8, p.H);
    EXPECT_EQ(text.find_last_not_of(' ') + 1 + (8 - (text.find_last_not_of(' ') + 1) % 8) % 8, p.H);
    std::uint32_t stored;
    std::memcpy(&stored, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(stored, crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size() - 4)));
    EXPECT_TRUE(
        text.starts_with(R"({"format":"ziz-1","channels":[1,2],"ref":1,"nfft":1024,"hop":512,"sr":48000,)"
                         R"("gain_db":4.5,"arrays":{"w":{"dtype":"c64","shape":[513,2],"offset":0,"nbytes":8208},)"));
    EXPECT_EQ(p.header.at("gain_db"), 4.5);
    EXPECT_FALSE(table.contains("g_wpe"));
}

TEST(ZizWriterTest, RecordWithOnlyWeightsHasOneMember) {
    CalFile cal(random_array<Cd>({5, 3}, 1), std::nullopt, {0, 1, 2}, 0, 8, 4, 16000);
    const Parsed p = parse(ziz::to_bytes(cal, "", std::nullopt, kFixedClock));
    EXPECT_EQ(p.header.at("arrays").dump(), R"({"w":{"dtype":"c64","shape":[5,3],"offset":0,"nbytes":120}})");
    EXPECT_EQ(p.data.size(), 120u);
    EXPECT_TRUE(p.header.at("gain_db").is_null());
    cal.w.reset();
    try {
        ziz::to_bytes(cal);
        ADD_FAILURE();
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "a .ziz needs beam weights; this calibration has none");
    }
}

TEST(ZizWriterTest, MetadataFollowsTheCarryRules) {
    CalFile cal(random_array<Cd>({3, 1}, 1), std::nullopt, {0}, 0, 4, 2, 16000);
    cal.meta = Json::parse(R"({"author":"Ann","created":"old","talker_level_db":0,"take_channels":[],
        "speech_floor_db":null,"stat_nr":0,"omni_ch":null,"wind_gain":0.5,"note":"n","device":"Kit \u00e9\ud83d\ude00",
        "name":"from meta","source":""})");
    const Json caller = Json::parse(R"({"device":"override","author":"Bob"})");
    Json meta = parse(ziz::to_bytes(cal, "", caller, kFixedClock)).header.at("meta");
    EXPECT_EQ(
        meta.dump(), R"({"omni_ch":null,"wind_gain":0.5,"device":"override","name":"from meta","stat_nr":0,)"
                     R"("speech_floor_db":null,"author":"Bob","created":")" +
                         [] {
                             std::time_t t = 1700000000;
                             std::tm local{};
                             localtime_r(&t, &local);
                             char text[32];
                             std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
                             return std::string(text);
                         }() +
                         R"("})");
    // The caller's "created" is kept; a name argument wins over every other.
    const Json with_created = Json::parse(R"({"created":"2020-01-01 00:00:00"})");
    meta = parse(ziz::to_bytes(cal, "given", with_created, kFixedClock)).header.at("meta");
    EXPECT_EQ(meta.at("created"), "2020-01-01 00:00:00");
    EXPECT_EQ(meta.at("name"), "given");
    // Text outside ASCII travels as \u escapes: the header is pure ASCII.
    cal.meta["device"] = "Kit \u00e9\U0001F600";
    const std::string bytes = ziz::to_bytes(cal, "", std::nullopt, kFixedClock);
    EXPECT_NE(bytes.find(R"("device":"Kit \u00e9\ud83d\ude00")"), std::string::npos);
    const Parsed p = parse(bytes);
    for (char c : bytes.substr(8, p.H)) EXPECT_TRUE(c >= 0x20 && c <= 0x7E);
    EXPECT_EQ(p.header.at("meta").at("device"), "Kit \u00e9\U0001F600");
}

// The kit-parameter layer converts the container with its own reader; the record it makes must pass its check.
TEST(ZizWriterTest, KitParameterReaderAcceptsTheContainer) {
    for (const Index M : {2, 3, 4, 6, 8}) {
        SCOPED_TRACE(M);
        CalFile cal = full_record(M, 512);
        cal.meta = Json::object();
        cal.meta["front"] =
            Json{{"omni", 0}, {"grads", Json::array({1})}, {"sign", Json::array({-1.0})}, {"lobe", Json::array({0.8})}};
        cal.meta["talker_level_db"] = -26.0;
        cal.meta["wind_lf_ref"] = -40.5;
        cal.meta["wind_gain"] = 0.25;
        cal.meta["omni_ch"] = 0;
        cal.meta["speech_floor_db"] = nullptr;
        cal.meta["take_channels"] = 9;
        const std::string bytes = ziz::to_bytes(cal, "bench", std::nullopt, kFixedClock);
        const ziz_calib::Calibration back = ziz_calib::from_ziz1(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_NO_THROW(back.check());
        EXPECT_EQ(back.name, "bench");
        EXPECT_EQ(back.channels, std::vector<std::int64_t>(cal.channels.begin(), cal.channels.end()));
        EXPECT_EQ(back.ref_channel, cal.ref);
        EXPECT_EQ(back.sample_rate, 48000);
        EXPECT_EQ(back.block_size, 256);
        const auto same_complex = [](const std::optional<ziz_calib::FloatArray>& got,
                                     const CalFile::ComplexArray& want) {
            ASSERT_TRUE(got.has_value());
            ASSERT_EQ(got->values.size(), static_cast<std::size_t>(2 * want.size()));
            for (Index i = 0; i < want.size(); ++i) {
                EXPECT_EQ(got->values[static_cast<std::size_t>(2 * i)], static_cast<float>(want[i].real()));
                EXPECT_EQ(got->values[static_cast<std::size_t>(2 * i + 1)], static_cast<float>(want[i].imag()));
            }
        };
        const auto same_real = [](const std::optional<ziz_calib::FloatArray>& got, const CalFile::RealArray& want) {
            ASSERT_TRUE(got.has_value());
            ASSERT_EQ(got->values.size(), static_cast<std::size_t>(want.size()));
            for (Index i = 0; i < want.size(); ++i)
                EXPECT_EQ(got->values[static_cast<std::size_t>(i)], static_cast<float>(want[i]));
        };
        same_complex(back.w, *cal.w);
        same_complex(back.d, *cal.d);
        same_complex(back.phi_prior, *cal.phi_prior);
        same_real(back.nb, *cal.nb);
        same_real(back.eq, *cal.eq);
        same_real(back.kappa, *cal.kappa);
        same_real(back.gate_thresholds, *cal.gate_thr);
        EXPECT_EQ(back.tuning.at("talker_level_db"), -26.0);
        EXPECT_EQ(back.tuning.at("gain_db"), 4.5);
        EXPECT_EQ(back.tuning.at("speech_floor_db"), ziz_calib::SPEECH_FLOOR_OFF);
        ASSERT_TRUE(back.wind.has_value());
        EXPECT_EQ(back.wind->lf_ref_db, -40.5);
        EXPECT_EQ(back.wind->gain, 0.25);
        ASSERT_TRUE(back.front.has_value());
        EXPECT_EQ(back.front->gradients, std::vector<std::int64_t>{1});
        EXPECT_EQ(back.omni_channel, 0);
        EXPECT_EQ(back.nb_take_channels, 9);
    }
}

}  // namespace
}  // namespace kvr::calibrator
