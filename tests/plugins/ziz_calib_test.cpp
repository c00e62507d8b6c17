// The calibration record (check, derived values, channel maps) and the .ziz generator's literal rules and
// file layout.
#include "plugins/ziz_calib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "plugins/ziz_calib_internal.h"
#include "ziz_test_support.h"

namespace {

using namespace kvr::ziz_calib;
namespace detail = kvr::ziz_calib::detail;
using ziz_test::make_calibration;

// A minimal valid record: 4 capsules, block size 32 (F = 33).
Calibration small(int m = 4) {
    Calibration cal;
    cal.name = "abc";
    for (int i = 0; i < m; ++i) cal.channels.push_back(i);
    cal.block_size = 32;
    cal.sample_rate = 48000;
    cal.w = FloatArray(std::vector<float>(static_cast<std::size_t>(33 * m * 2), 0.5f));
    cal.d = FloatArray(std::vector<float>(static_cast<std::size_t>(33 * m * 2), 0.25f));
    cal.nb = FloatArray(std::vector<float>(33, 1.0f));
    return cal;
}

std::string check_message(const Calibration& cal) {
    try {
        cal.check();
    } catch (const ZizError& e) {
        return e.what();
    }
    return "";
}

TEST(ZizRecord, CheckRefusesEachInvalidRecordWithItsMessage) {
    struct Case {
        const char* name;
        std::function<void(Calibration&)> change;
        const char* message;
    };
    const std::vector<float> v4(4, 0.0f);
    const Case cases[] = {
        {"valid", [](Calibration&) {}, ""},
        {"no capsules", [](Calibration& c) { c.channels.clear(); }, "0 capsules: 1 to 8 supported"},
        {"nine capsules", [](Calibration& c) { c.channels.assign(9, 0); }, "9 capsules: 1 to 8 supported"},
        {"channel 15",
         [](Calibration& c) {
             c.channels = {0, 1, 15, 2};
         },
         "bad take channel in [0, 1, 15, 2]"},
        {"negative channel",
         [](Calibration& c) {
             c.channels = {0, -1, 2, 3};
         },
         "bad take channel in [0, -1, 2, 3]"},
        {"channel 14 is fine",
         [](Calibration& c) {
             c.channels = {14, 1, 2, 3};
         },
         ""},
        {"reference", [](Calibration& c) { c.ref_channel = 4; }, "reference capsule 4 out of range"},
        {"omni", [](Calibration& c) { c.omni_channel = -1; }, "omni capsule -1 out of range"},
        {"block 16", [](Calibration& c) { c.block_size = 16; }, "unsupported framing: block_size 16, 48000 Hz"},
        {"block 48", [](Calibration& c) { c.block_size = 48; }, "unsupported framing: block_size 48, 48000 Hz"},
        {"rate 0", [](Calibration& c) { c.sample_rate = 0; }, "unsupported framing: block_size 32, 0 Hz"},
        {"w length", [](Calibration& c) { c.w->values.resize(132); }, "w: 132 values, expected 264"},
        {"d before lacking w",
         [](Calibration& c) {
             c.w.reset();
             c.d->values.resize(3);
         },
         "d: 3 values, expected 264"},
        {"phi length", [](Calibration& c) { c.phi_prior = FloatArray(std::vector<float>(1055)); },
         "phi_prior: 1055 values, expected 1056"},
        {"gate length", [](Calibration& c) { c.gate_thresholds = FloatArray(std::vector<float>(3)); },
         "gate_thresholds: 3 values, expected 4"},
        {"lacks w", [](Calibration& c) { c.w.reset(); }, "calibration lacks w"},
        {"lacks nb", [](Calibration& c) { c.nb.reset(); }, "calibration lacks nb"},
        {"all tuning keys",
         [](Calibration& c) {
             c.tuning = {{"talker_level_db", 1}, {"stat_nr", 1}, {"dyn_post", 1},
                         {"speech_floor_db", 1}, {"gain_db", 1}, {"speech_band_db", 1}};
         },
         ""},
        {"unknown tuning",
         [](Calibration& c) {
             c.tuning = {{"gate_db", 1}, {"agc", 2}, {"gain_db", 0}};
         },
         "unknown tuning values ['agc', 'gate_db']"},
        {"wind per-channel",
         [](Calibration& c) {
             c.wind = Wind{-40, 0, std::nullopt, FloatArray(std::vector<float>(3))};
         },
         "wind.gain_per_channel: 3 values, expected 4"},
        {"front omni = M",
         [](Calibration& c) {
             c.front = Front{4, {}, FloatArray(), std::nullopt};
         },
         "bad front gate"},
        {"front nine gradients",
         [](Calibration& c) {
             c.front = Front{0, std::vector<std::int64_t>(9, 1), FloatArray(std::vector<float>(9)), std::nullopt};
         },
         "bad front gate"},
        {"front gradient = M",
         [](Calibration& c) {
             c.front = Front{0, {1, 4}, FloatArray(std::vector<float>(2)), std::nullopt};
         },
         "bad front gate"},
        {"front empty",
         [](Calibration& c) {
             c.front = Front{0, {}, FloatArray(), std::nullopt};
         },
         ""},
        {"front lobe",
         [](Calibration& c) {
             c.front = Front{0, {1, 2}, FloatArray(std::vector<float>(2)), FloatArray(std::vector<float>(3))};
         },
         "front gate: sign/lobe need 2 values"},
    };
    for (const auto& c : cases) {
        Calibration cal = small();
        c.change(cal);
        const Calibration before = cal;
        EXPECT_EQ(check_message(cal), c.message) << c.name;
        EXPECT_EQ(ziz_test::record_diff(before, cal), "") << c.name << ": check changed the record";
    }
}

TEST(ZizRecord, TuningPresentAndChannelMaps) {
    Calibration cal = small();
    EXPECT_EQ(cal.tuning_present(), 0u);
    cal.tuning = {{"gain_db", 0.0}, {"speech_band_db", 0.0}};
    cal.gate_thresholds = FloatArray(std::vector<float>(4));
    EXPECT_EQ(cal.tuning_present(), 112u);
    cal.tuning = {{"talker_level_db", 0}, {"stat_nr", 0}, {"dyn_post", 0},
                  {"speech_floor_db", 0}, {"gain_db", 0}, {"speech_band_db", 0}};
    EXPECT_EQ(cal.tuning_present(), 127u);

    const std::vector<std::int64_t> a{0, 1, 2, 3}, b{3, 0, 1}, none;
    EXPECT_EQ(detail::channel_map(a), 0xFFFFFFFFFFFF3210ull);
    EXPECT_EQ(detail::channel_map(b), 0xFFFFFFFFFFFFF103ull);
    EXPECT_EQ(detail::channel_map(none), 0xFFFFFFFFFFFFFFFFull);
}

TEST(ZizRecord, ZizErrorIsAnInvalidValueError) {
    try {
        small(0).check();
        FAIL() << "no error";
    } catch (const kvr::InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "0 capsules: 1 to 8 supported");
    }
}

TEST(ZizLiterals, HexFloatLiterals) {
    const std::pair<float, const char*> cases[] = {
        {1.0f, "0x1p+0f"},
        {10.0f, "0x1.4p+3f"},
        {-40.0f, "-0x1.4p+5f"},
        {0.5f, "0x1p-1f"},
        {0.1f, "0x1.99999ap-4f"},
        {123456.0f, "0x1.e24p+16f"},
        {std::numeric_limits<float>::max(), "0x1.fffffep+127f"},
        {std::numeric_limits<float>::denorm_min(), "0x1p-149f"},
        {std::bit_cast<float>(0x00400000u), "0x1p-127f"},
        {std::bit_cast<float>(0x807FFFFFu), "-0x1.fffffcp-127f"},
        {0.0f, "0x0p+0f"},
        {-0.0f, "-0x0p+0f"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(detail::hex_f32_bits(v), text) << text;

    const std::pair<double, const char*> refusals[] = {
        {1e39, "inf has no C literal"},
        {-std::numeric_limits<double>::infinity(), "-inf has no C literal"},
        {std::nan(""), "nan has no C literal"},
    };
    for (const auto& [v, message] : refusals) {
        try {
            detail::hex_f32(v);
            ADD_FAILURE() << message;
        } catch (const ZizError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(ZizLiterals, EveryFloatPatternReadsBackThroughTheLiteralRules) {
    // Every exponent, both signs, and mantissas with one bit in each position: the literal must parse back
    // to the same 32 bits.
    for (std::uint32_t e = 0; e < 255; ++e)
        for (std::uint32_t bit = 0; bit <= 23; ++bit)
            for (const std::uint32_t sign : {0u, 1u}) {
                const std::uint32_t mant = bit == 23 ? 0 : (1u << bit) | (bit % 3 == 0 ? 0x7FFFFFu >> (bit + 1) : 0);
                const float f = std::bit_cast<float>((sign << 31) | (e << 23) | mant);
                const std::string lit = detail::hex_f32_bits(f);
                const bool neg = lit[0] == '-';
                const double back = detail::parse_float(neg ? lit.substr(1) : lit, neg);
                ASSERT_EQ(ziz_test::bits(static_cast<float>(back)), ziz_test::bits(f)) << lit;
                ASSERT_EQ(back, static_cast<double>(static_cast<float>(back))) << lit;
            }
}

TEST(ZizLiterals, DecimalRoundingIsExact) {
    EXPECT_EQ(detail::nearest_f32("16777217"), 16777216.0f);
    EXPECT_EQ(detail::nearest_f32("16777219"), 16777220.0f);  // tie between ...218 (odd) and ...220 (even)
    EXPECT_EQ(ziz_test::bits(detail::nearest_f32("0.1")), 0x3DCCCCCDu);
    EXPECT_EQ(detail::nearest_f32("1e39"), std::numeric_limits<float>::max());
    EXPECT_EQ(detail::nearest_f32("1e999999999999999999999"), std::numeric_limits<float>::max());
    EXPECT_EQ(detail::nearest_f32("1e-999999999999"), 0.0f);
    // Exactly half the smallest subnormal rounds to the even pattern 0; a hair above rounds up.
    const std::string half_min =
        "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743"
        "319094181060791015625e-46";  // 2^-150 exactly
    EXPECT_EQ(ziz_test::bits(detail::nearest_f32(half_min)), 0u);
    EXPECT_EQ(ziz_test::bits(detail::nearest_f32("7.00649232162408535461864791644958065640130970938257885878534141944"
                                                 "89554134293030074331909418106079101562500000000000001e-46")),
              1u);
    // A long spelling whose deciding digit lies far beyond the first 800 digits.
    std::string halfway = "16777217." + std::string(5000, '0');
    EXPECT_EQ(detail::nearest_f32(halfway), 16777216.0f);
    EXPECT_EQ(detail::nearest_f32(halfway + "1"), 16777218.0f);
    // Hexadecimal spellings must be exactly a float32.
    EXPECT_EQ(detail::parse_float("0x1.000002p+0f", false), 1.0 + 0x1p-23);
    for (const char* refused : {"0x1.000001p+0f", "0x1p-150f", "0x1p+128f", "0x1p+99999999999999999999"}) {
        try {
            detail::parse_float(refused, false);
            ADD_FAILURE() << refused;
        } catch (const ZizError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(refused) + " is not exactly a float32 value");
        }
    }
}

TEST(ZizLiterals, IdentifiersStringsAndBits) {
    const std::pair<const char*, const char*> idents[] = {
        {"Desk Array 4-mic (rev 2)", "desk_array_4_mic_rev_2"},
        {"2024 test", "calib_2024_test"},
        {"***", "calib_"},
        {"\xC3\x89"
         "coute",
         "coute"},
        {"__a__b__", "a_b"},
    };
    for (const auto& [name, ident] : idents) EXPECT_EQ(c_identifier(name), ident) << name;

    EXPECT_EQ(detail::c_string("plain"), "\"plain\"");
    EXPECT_EQ(detail::c_string(""), "\"\"");
    EXPECT_EQ(detail::c_string("a\"b\\c\td"), "\"a\\\"b\\\\c\td\"");
    EXPECT_EQ(detail::c_string("one\ntwo\n"), "\"one\\n\"\n        \"two\\n\"\n        \"\"");

    EXPECT_EQ(detail::bits_value({}), "0");
    EXPECT_EQ(detail::bits_value({"KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_SPEECH_FLOOR"}),
              "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_SPEECH_FLOOR");
    EXPECT_EQ(
        detail::bits_value(
            {"KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GAIN", "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GATE"}),
        "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GAIN\n        | KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GATE");
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

bool has_line(const std::string& text, const std::string& line) {
    for (const auto& l : lines_of(text))
        if (l == line) return true;
    return false;
}

TEST(ZizGenerator, FileLayout) {
    Calibration cal = small();
    cal.name = "Desk */ Array";
    cal.description = "a\n\nb  ";
    cal.tuning = {{"speech_floor_db", -60.0}};
    const std::string text = to_c(cal);
    const auto lines = lines_of(text);

    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[7], "");  // after the seven-line legal notice
    EXPECT_EQ(lines[8], "/*");
    EXPECT_EQ(lines[9], "** Generalized Beamformer calibration: Desk * / Array");
    EXPECT_EQ(lines[10], "** a");
    EXPECT_EQ(lines[11], "**");
    EXPECT_EQ(lines[12], "** b");
    EXPECT_EQ(lines[13], "**");
    EXPECT_EQ(lines[17], "*/");
    EXPECT_EQ(lines[18], "");
    EXPECT_EQ(lines[19], "#include \"kvblock_generalized_beamformer.h\"");
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[21], "static const _Alignas(8) float desk_array_w[33 * 4 * 2] =");
    EXPECT_EQ(lines[22], "{");
    EXPECT_EQ(lines[23], "    0x1p-1f, 0x1p-1f, 0x1p-1f, 0x1p-1f, 0x1p-1f, 0x1p-1f,");
    EXPECT_EQ(text.substr(text.size() - 3), "};\n");

    EXPECT_TRUE(has_line(
        text, "const kvblock_generalized_beamformer_calib_t kvblock_generalized_beamformer_calib_desk_array ="));
    EXPECT_TRUE(has_line(text, "    .name = \"Desk */ Array\","));
    EXPECT_TRUE(has_line(text, "    .description = \"a\\n\""));
    EXPECT_TRUE(has_line(text, "        \"\\n\""));
    EXPECT_TRUE(has_line(text, "        \"b  \","));
    EXPECT_TRUE(has_line(text, "    .omni_channel = KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID,"));
    EXPECT_TRUE(has_line(text, "    .tuning_present = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_SPEECH_FLOOR,"));
    EXPECT_TRUE(has_line(text, "    .take_to_calib_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 2, 3),"));
    EXPECT_TRUE(has_line(text, "    .eq = NULL,"));
    EXPECT_TRUE(has_line(text, "    .gate_thresholds = { 0x0p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f },"));
    EXPECT_TRUE(has_line(text, "    .talker_level_db = 0x0p+0f,"));
    EXPECT_TRUE(has_line(text, "    .speech_floor_db = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SPEECH_FLOOR_OFF,"));
    EXPECT_TRUE(has_line(text, "    .wind = NULL,"));
    EXPECT_FALSE(text.find(".speech_band_db") != std::string::npos);
    // Empty lines: after the notice, around the include, after each of the three array blocks.
    int empty = 0;
    for (const auto& l : lines) empty += l.empty();
    EXPECT_EQ(empty, 6);
}

TEST(ZizGenerator, ScalarsSubStructsAndRows) {
    Calibration cal = small(2);
    cal.nb->values.resize(33);
    cal.tuning = {{"talker_level_db", -28.0},
                  {"stat_nr", 0.1},
                  {"gain_db", 1234567.0},
                  {"speech_floor_db", -59.5},
                  {"speech_band_db", -0.0}};
    cal.wind = Wind{-40.0, 0.0, std::nullopt, std::nullopt};
    cal.front = Front{1, {}, FloatArray(), std::nullopt};
    cal.eq = FloatArray(std::vector<float>(33, std::numeric_limits<float>::denorm_min()));
    const std::string text = to_c(cal);
    EXPECT_TRUE(has_line(text, "    .talker_level_db = -0x1.cp+4f,  /* -28 */"));
    EXPECT_TRUE(has_line(text, "    .stat_nr = 0x1.99999ap-4f,  /* 0.1 */"));
    EXPECT_TRUE(has_line(text, "    .gain_db = 0x1.2d687p+20f,  /* 1.23457e+06 */"));
    EXPECT_TRUE(has_line(text, "    .speech_floor_db = -0x1.dcp+5f,  /* -59.5 */"));
    EXPECT_TRUE(has_line(text, "    .speech_band_db = -0x0p+0f,  /* -0 */"));
    EXPECT_TRUE(has_line(text, "    .lf_ref_db = -0x1.4p+5f,  /* -40 */"));
    EXPECT_TRUE(has_line(text, "    .gain = 0x0p+0f,  /* 0 */"));
    EXPECT_TRUE(has_line(text, "    .lf_ref_db_per_channel = NULL,"));
    EXPECT_TRUE(has_line(text, "    .gradient_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID,"));
    EXPECT_TRUE(has_line(text, "    .nb_gradients = 0,"));
    EXPECT_TRUE(has_line(text, "    .lobe = NULL,"));
    EXPECT_TRUE(has_line(text, "static const _Alignas(8) float abc_front_sign[0] ="));
    EXPECT_TRUE(has_line(text, "    .wind = &abc_wind,"));
    EXPECT_TRUE(has_line(text, "    .front = &abc_front,"));
    // 33 values: five full rows of six and a last row of three.
    EXPECT_TRUE(has_line(text, "    0x1p-149f, 0x1p-149f, 0x1p-149f,"));
    EXPECT_TRUE(has_line(text, "    .tuning_present = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_TALKER_LEVEL"));
    EXPECT_TRUE(has_line(text, "        | KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_SPEECH_BAND,"));
}

TEST(ZizGenerator, RefusesNonFiniteAndOversizeValues) {
    struct Case {
        const char* name;
        std::function<void(Calibration&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"tuning beyond float32", [](Calibration& c) { c.tuning["gain_db"] = 1e39; }, "inf has no C literal"},
        {"nan in an array", [](Calibration& c) { c.nb->values[5] = std::nanf(""); }, "nan has no C literal"},
        {"-inf gate",
         [](Calibration& c) {
             c.gate_thresholds = FloatArray({0, -std::numeric_limits<float>::infinity(), 0, 0});
         },
         "-inf has no C literal"},
        {"wind gain nan",
         [](Calibration& c) {
             c.wind = Wind{0.0, std::nan(""), std::nullopt, std::nullopt};
         },
         "nan has no C literal"},
        {"invalid record", [](Calibration& c) { c.block_size = 48; }, "unsupported framing: block_size 48, 48000 Hz"},
        {"take channels beyond 8 bits", [](Calibration& c) { c.nb_take_channels = 256; },
         "nb_take_channels 256 does not fit the calibration struct (0 to 255)"},
        {"negative take channels", [](Calibration& c) { c.nb_take_channels = -1; },
         "nb_take_channels -1 does not fit the calibration struct (0 to 255)"},
    };
    for (const auto& c : cases) {
        Calibration cal = small();
        c.change(cal);
        try {
            to_c(cal);
            ADD_FAILURE() << c.name;
        } catch (const ZizError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
    // A speech floor of minus infinity is off, not a literal.
    Calibration cal = small();
    cal.tuning["speech_floor_db"] = -std::numeric_limits<double>::infinity();
    EXPECT_TRUE(has_line(to_c(cal), "    .speech_floor_db = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SPEECH_FLOOR_OFF,"));
}

class ZizWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("ziz_write_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ZizWriteTest, WritesTheTextAndLeavesNoTemporaryFile) {
    const Calibration cal = make_calibration(2, 32, 7);
    const auto path = dir_ / "lab.ziz";
    write(cal, path);
    EXPECT_EQ(slurp(path), to_c(cal));
    write(make_calibration(3, 32, 8), path);  // replaces
    EXPECT_EQ(slurp(path), to_c(make_calibration(3, 32, 8)));
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(ZizWriteTest, AFailedWriteKeepsTheExistingFile) {
    const auto path = dir_ / "lab.ziz";
    { std::ofstream(path) << "previous"; }
    Calibration bad = make_calibration(2, 32, 7);
    bad.nb->values[0] = std::nanf("");
    EXPECT_THROW(write(bad, path), ZizError);
    EXPECT_EQ(slurp(path), "previous");
    EXPECT_THROW(write(make_calibration(2, 32, 7), dir_ / "missing" / "x.ziz"), std::filesystem::filesystem_error);
}

}  // namespace
