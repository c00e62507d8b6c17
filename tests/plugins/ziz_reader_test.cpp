// The strict .ziz reader: round trips of generated files, the exact refusal of malformed text (message and
// line), files on disk (legacy form, encoding, size).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "plugins/ziz_calib.h"
#include "plugins/ziz_calib_internal.h"
#include "ziz_test_support.h"

namespace {

using namespace kvr::ziz_calib;
using ziz_test::make_calibration;
using ziz_test::record_diff;

TEST(ZizRoundTrip, GeneratedFilesReadBackBitForBit) {
    struct Case {
        int m;
        std::int64_t block_size;
        ziz_test::Options options;
    };
    ziz_test::Options bare;
    bare.optional_arrays = bare.wind = bare.front = bare.tuning = false;
    bare.description.clear();
    ziz_test::Options multi_line;
    multi_line.description = "line one\n\ttabbed \xC3\xA9t\xC3\xA9\r\n\"quoted\" \\ back\n";
    const Case cases[] = {
        {2, 32, {}},   {3, 64, {}}, {4, 32, {}},   {6, 32, {}},         {8, 128, {}},
        {8, 32, bare}, {1, 32, {}}, {2, 32, bare}, {4, 32, multi_line},
    };
    std::uint32_t seed = 1;
    for (const auto& c : cases) {
        const Calibration cal = make_calibration(c.m, c.block_size, seed++, c.options);
        ASSERT_NO_THROW(cal.check());
        const std::string text = to_c(cal);
        const Calibration back = parse(text, "rt.ziz");
        EXPECT_EQ(record_diff(cal, back), "") << c.m << " capsules, seed " << seed - 1;
        EXPECT_EQ(to_c(back), text) << c.m << " capsules";
    }
}

TEST(ZizRoundTrip, SpeechFloorBelowTheOffLevelComesBackAsOff) {
    Calibration cal = make_calibration(2, 32, 3);
    cal.tuning["speech_floor_db"] = -75.0;
    EXPECT_EQ(parse(to_c(cal)).tuning.at("speech_floor_db"), SPEECH_FLOOR_OFF);
    cal.tuning["speech_floor_db"] = -59.5;
    EXPECT_EQ(parse(to_c(cal)).tuning.at("speech_floor_db"), -59.5);
}

// A small hand-written file with known line numbers (M = 1, block size 32).
std::string base_text() {
    std::string z66, z33;
    for (int i = 0; i < 66; ++i) z66 += "0, ";
    for (int i = 0; i < 33; ++i) z33 += "0, ";
    return "#include \"kvblock_generalized_beamformer.h\"\n"  // 1
           "static const float cw[33 * 1 * 2] = { " +
           z66 +
           "};\n"  // 2
           "static const float cn[33] = { " +
           z33 +
           "};\n"                                                                                                 // 3
           "const kvblock_generalized_beamformer_calib_t kvblock_generalized_beamformer_calib_x = {\n"            // 4
           "  .magic = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC, .name = \"x\", .description = NULL,\n"         // 5
           "  .version = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SUPPORTED_VERSION_1, .nb_channels = 1,\n"           // 6
           "  .nb_take_channels = 0, .ref_channel = 0, .omni_channel = KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID,\n"  // 7
           "  .block_size = 32, .sample_rate = 48000, .tuning_present = 0,\n"                                     // 8
           "  .take_to_calib_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1(0),\n"                             // 9
           "  .w = cw, .d = cw, .nb = cn, .eq = NULL, .kappa = NULL, .phi_prior = NULL,\n"                        // 10
           "  .gate_thresholds = { 0, 0, 0, 0 },\n"                                                               // 11
           "  .talker_level_db = 0, .stat_nr = 0, .dyn_post = 0, .speech_floor_db = 0, .gain_db = 0,\n"           // 12
           "  .wind = NULL, .front = NULL,\n"                                                                     // 13
           "};\n";                                                                                                // 14
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto pos = text.find(from);
    if (pos == std::string::npos) return "<" + from + " not in the base text>";
    return text.replace(pos, from.size(), to);
}

std::string outcome(const std::string& text) {
    try {
        const Calibration cal = parse(text);
        return "ok";
    } catch (const ZizError& e) {
        return e.what();
    }
}

TEST(ZizReader, BaseTextReads) {
    const Calibration cal = parse(base_text());
    EXPECT_EQ(cal.name, "x");
    EXPECT_EQ(cal.channels, std::vector<std::int64_t>{0});
    EXPECT_FALSE(cal.omni_channel.has_value());
    EXPECT_FALSE(cal.gate_thresholds.has_value());
    EXPECT_TRUE(cal.tuning.empty());
    ASSERT_TRUE(cal.w.has_value());
    EXPECT_EQ(cal.w->shape, (std::vector<std::size_t>{33, 1, 2}));
}

TEST(ZizReader, RefusesMalformedTextWithItsMessageAndLine) {
    const std::string base = base_text();
    const std::string wind_decl =
        "static const kvblock_generalized_beamformer_calib_wind_t wd = { .lf_ref_db = 1, .gain = 0, "
        ".lf_ref_db_per_channel = NULL, .gain_per_channel = NULL };\n";
    const std::string front_decl =
        "static const kvblock_generalized_beamformer_calib_front_t fr = { .omni_channel = "
        "KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID, .nb_gradients = 0, .gradient_channel_map = "
        "KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, .sign = cn, .lobe = NULL };\n";
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + base, "<ziz>:1: unexpected character '\\ufeff'"},
        {"include with angle brackets",
         replaced(base, "\"kvblock_generalized_beamformer.h\"", "<kvblock_generalized_beamformer.h>"),
         "<ziz>:1: only #include \"kvblock_generalized_beamformer.h\" is allowed, not '#include "
         "<kvblock_generalized_beamformer.h>'"},
        {"include with a comment", replaced(base, ".h\"\n", ".h\" // x\n"),
         "<ziz>:1: only #include \"kvblock_generalized_beamformer.h\" is allowed, not '#include "
         "\"kvblock_generalized_beamformer.h\" // x'"},
        {"any other directive", replaced(base, "static const float cn", "#define X 1\nstatic const float cn"),
         "<ziz>:3: only #include \"kvblock_generalized_beamformer.h\" is allowed, not '#define X 1'"},
        {"unclosed comment", base + "/* never closed\n", "<ziz>:15: unexpected character '/'"},
        {"plus sign", replaced(base, "{ 0, 0, 0, 0 }", "{ +1.5f, 0, 0, 0 }"), "<ziz>:11: unexpected character '+'"},
        {"double minus", replaced(base, "{ 0, 0, 0, 0 }", "{ --1.5f, 0, 0, 0 }"),
         "<ziz>:11: expected a float, found '-'"},
        {"non-ASCII letter", replaced(base, ".name = \"x\"", ".name = \xC3\xA9"),
         "<ziz>:5: unexpected character '\xC3\xA9'"},
        {"tab escape", replaced(base, "\"x\"", "\"\\t\""), "<ziz>:5: unsupported escape \\t"},
        {"escape in a later piece", replaced(base, "\"x\"", "\"a\"\n\"\\q\""), "<ziz>:5: unsupported escape \\q"},
        {"not a float32", replaced(base, "{ 0, 0, 0, 0 }", "{ 0x1p+128f, 0, 0, 0 }"),
         "<ziz>:11: 0x1p+128f is not exactly a float32 value"},
        {"hex float without digits", replaced(base, "{ 0, 0, 0, 0 }", "{ 0x.p1, 0, 0, 0 }"),
         "<ziz>:11: 0x.p1 is not a valid number"},
        {"map count", replaced(base, "MAP_1(0)", "MAP_3(0, 1)"),
         "<ziz>:9: KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_3 takes 3 channels, got 2"},
        {"map name", replaced(base, "MAP_1(0)", "MAPX(0)"),
         "<ziz>:9: expected KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_<n>(...), found 'KVBLOCK_ABI_INTERFACE_CHANNEL_MAPX'"},
        {"map trailing comma", replaced(base, "MAP_1(0)", "MAP_1(0,)"), "<ziz>:9: expected an integer, found ')'"},
        {"unknown field", replaced(base, ".name = \"x\",", ".name = \"x\", .foo = 1,"),
         "<ziz>:5: kvblock_generalized_beamformer_calib_t has no field .foo"},
        {"unknown wind field",
         replaced(base, "static const float cn",
                  replaced(wind_decl, ".gain = 0", ".gain = 0, .foo = 2") + "static const float cn"),
         "<ziz>:3: kvblock_generalized_beamformer_calib_wind_t has no field .foo"},
        {"magic as a number", replaced(base, "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC", "0x43464247"),
         "<ziz>:5: .magic must be KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC"},
        {"version 2", replaced(base, "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SUPPORTED_VERSION_1", "2"),
         "<ziz>:6: unsupported calibration version 2"},
        {"tuning 1", replaced(base, ".tuning_present = 0", ".tuning_present = 1"),
         "<ziz>:8: .tuning_present is 0 or KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_* bits"},
        {"unknown tuning bit",
         replaced(base, ".tuning_present = 0", ".tuning_present = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_WIND"),
         "<ziz>:8: unknown tuning bit 'KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_WIND'"},
        {"three gate values", replaced(base, "{ 0, 0, 0, 0 }", "{ 0, 0, 0 }"),
         "<ziz>:11: .gate_thresholds holds 4 values, not 3"},
        {"empty gate", replaced(base, "{ 0, 0, 0, 0 }", "{}"), "<ziz>:11: expected a float, found '}'"},
        {"struct reference without &", replaced(base, ".wind = NULL", ".wind = cw"),
         "<ziz>:13: expected '&', found 'cw'"},
        {"array as wind", replaced(base, ".wind = NULL", ".wind = &cw"),
         "<ziz>:13: cw is not a kvblock_generalized_beamformer_calib_wind_t defined above"},
        {"wind declared below", replaced(base, ".wind = NULL", ".wind = &wd") + wind_decl,
         "<ziz>:13: wd is not a kvblock_generalized_beamformer_calib_wind_t defined above"},
        {"unknown array", replaced(base, ".w = cw", ".w = nope"), "<ziz>:10: nope is not a float array defined above"},
        {"NULL name", replaced(base, "\"x\"", "NULL"), "<ziz>:5: expected a string, found 'NULL'"},
        {"channel count", replaced(base, ".nb_channels = 1", ".nb_channels = 3"),
         "<ziz>:14: .nb_channels is 3 but the channel map lists 1"},
        {"array count", replaced(base, "{ 0, 0, ", "{ 0, "), "<ziz>:2: cw declares 66 values and holds 65"},
        {"missing comma", replaced(base, "{ 0, 0, ", "{ 1 2, "), "<ziz>:2: expected '}', found '2'"},
        {"no dimension", replaced(base, "cw[33 * 1 * 2]", "cw[]"), "<ziz>:2: expected an integer, found ']'"},
        {"second calibration",
         base + replaced(base.substr(base.find("const kvblock_generalized_beamformer_calib_t")), "calib_x", "calib_y"),
         "<ziz>:25: a .ziz file defines exactly one kvblock_generalized_beamformer_calib_t"},
        {"static calibration",
         replaced(base, "const kvblock_generalized_beamformer_calib_t",
                  "static const kvblock_generalized_beamformer_calib_t"),
         "<ziz>:14: the calibration itself must not be static (firmware links to it)"},
        {"const static", replaced(base, "static const float cn", "const static float cn"),
         "<ziz>:3: unexpected type 'static'"},
        {"unknown type", replaced(base, "static const float cn", "static const double cn"),
         "<ziz>:3: unexpected type 'double'"},
        {"defined twice", replaced(base, "float cn", "float cw"), "<ziz>:3: cw is defined twice"},
        {"set twice", replaced(base, ".name = \"x\",", ".name = \"x\", .name = \"y\","), "<ziz>:5: .name is set twice"},
        {"missing field", replaced(base, ".w = cw, ", ""), "<ziz>:14: the calibration does not set .w"},
        {"NULL w", replaced(base, ".w = cw", ".w = NULL"), "<ziz>:14: calibration lacks w"},
        {"array size", replaced(base, ".block_size = 32", ".block_size = 48"),
         "<ziz>:14: an array holds 66 values where 98 are expected"},
        {"check after shapes", replaced(base, ".ref_channel = 0", ".ref_channel = 1"),
         "<ziz>:14: reference capsule 1 out of range"},
        {"empty text", "", "<ziz>:1: no kvblock_generalized_beamformer_calib_t in the file"},
        {"only comments", "// nothing\n/* here */\n#include \"kvblock_generalized_beamformer.h\"\n",
         "<ziz>:1: no kvblock_generalized_beamformer_calib_t in the file"},
        {"truncated", base.substr(0, base.find(".w = cw")), "<ziz>:9: unexpected end of file"},
        {"speech band bit without value",
         replaced(base, ".tuning_present = 0",
                  ".tuning_present = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_SPEECH_BAND"),
         "<ziz>:14: the tuning bits hold SPEECH_BAND but .speech_band_db is not set"},
        {"front without omni capsule",
         replaced(replaced(base, ".front = NULL", ".front = &fr"), "const kvblock_generalized_beamformer_calib_t",
                  front_decl + "const kvblock_generalized_beamformer_calib_t"),
         "<ziz>:15: the front struct needs a capsule number in .omni_channel"},
        {"front sign NULL",
         replaced(
             replaced(replaced(base, ".front = NULL", ".front = &fr"), "const kvblock_generalized_beamformer_calib_t",
                      front_decl + "const kvblock_generalized_beamformer_calib_t"),
             "KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID, .nb_gradients = 0, .gradient_channel_map = "
             "KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, .sign = cn",
             "0, .nb_gradients = 0, .gradient_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, .sign = NULL"),
         "<ziz>:15: the front struct needs a .sign array"},
        {"front gradient count",
         replaced(replaced(base, ".front = NULL", ".front = &fr"), "const kvblock_generalized_beamformer_calib_t",
                  replaced(front_decl, ".nb_gradients = 0", ".nb_gradients = 1") +
                      "const kvblock_generalized_beamformer_calib_t"),
         "<ziz>:15: .nb_gradients does not match the gradient channel map"},
        {"wind field missing",
         replaced(replaced(base, ".wind = NULL", ".wind = &wd"), "const kvblock_generalized_beamformer_calib_t",
                  replaced(wind_decl, ", .gain = 0", "") + "const kvblock_generalized_beamformer_calib_t"),
         "<ziz>:15: the wind struct does not set .gain"},
        {"leading zero", replaced(base, ".nb_take_channels = 0", ".nb_take_channels = 010"),
         "<ziz>:7: 010: leading zeros are not allowed"},
        {"huge integer", replaced(base, ".nb_take_channels = 0", ".nb_take_channels = 99999999999999999999"),
         "<ziz>:7: 99999999999999999999 is out of range"},
        {"huge dimension", replaced(base, "cw[33 * 1 * 2]", "cw[4294967296 * 4294967296]"),
         "<ziz>:2: array dimension out of range"},
        {"take channels beyond 8 bits", replaced(base, ".nb_take_channels = 0", ".nb_take_channels = 300"),
         "<ziz>:14: nb_take_channels 300 does not fit the calibration struct (0 to 255)"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.message) << c.name;

    // With CR-only line ends every message names line 1.
    // (Without the include line: a directive runs to the next line feed, so it would swallow the file.)
    std::string cr = replaced(base, ".ref_channel = 0", ".ref_channel = 1").substr(base.find('\n') + 1);
    for (auto& ch : cr)
        if (ch == '\n') ch = '\r';
    EXPECT_EQ(outcome(cr), "<ziz>:1: reference capsule 1 out of range");
}

TEST(ZizReader, AcceptsTheGeneratorsFreedoms) {
    const std::string base = base_text();
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"include with trailing blanks and CR LF", replaced(base, ".h\"\n", ".h\"   \r\n")},
        {"no include", base.substr(base.find('\n') + 1)},
        {"trailing commas", replaced(base, "{ 0, 0, 0, 0 }", "{ 0, 0, 0, 0, }")},
        {"alignment", replaced(base, "static const float cn", "static const _Alignas(16) float cn")},
        {"version as integer", replaced(base, "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SUPPORTED_VERSION_1", "0x1u")},
        {"tuning 0u", replaced(base, ".tuning_present = 0", ".tuning_present = 0u")},
        {"fields reordered", replaced(base, ".magic = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC, .name = \"x\"",
                                      ".name = \"x\", .magic = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC")},
        {"unused array", replaced(base, "static const float cn", "const float unused[0] = {};\nstatic const float cn")},
        {"array reusing the calibration's name",
         base + "const float kvblock_generalized_beamformer_calib_x[1] = { 1 };\n"},
        {"comment between minus and number", replaced(base, "{ 0, 0, 0, 0 }", "{ - /* c */ 1.5f, 0, 0, 0 }")},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.text), "ok") << c.name;
}

TEST(ZizReader, ValueSpellings) {
    const std::string base = base_text();
    const auto gate = [&](const std::string& values) {
        std::string text = replaced(base, "{ 0, 0, 0, 0 }", "{ " + values + " }");
        text =
            replaced(text, ".tuning_present = 0", ".tuning_present = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GATE");
        return parse(text).gate_thresholds->values;
    };
    auto v = gate("-0x0p+0f, -0, 0.1f, 0.1");
    EXPECT_EQ(ziz_test::bits(v[0]), 0x80000000u);
    EXPECT_EQ(ziz_test::bits(v[1]), 0x80000000u);
    EXPECT_EQ(ziz_test::bits(v[2]), 0x3DCCCCCDu);
    EXPECT_EQ(ziz_test::bits(v[3]), 0x3DCCCCCDu);
    v = gate("1e3, 16, 0x10, 1e39");
    EXPECT_EQ(v[0], 1000.0f);
    EXPECT_EQ(v[1], 16.0f);
    EXPECT_EQ(v[2], 16.0f);
    EXPECT_EQ(v[3], std::numeric_limits<float>::max());
    v = gate("5u, .5, 2., 0x1.000002p+0f");
    EXPECT_EQ(v[0], 5.0f);
    EXPECT_EQ(v[1], 0.5f);
    EXPECT_EQ(v[2], 2.0f);
    EXPECT_EQ(v[3], 1.0f + 0x1p-23f);

    // Strings join across lines; the off macro reads in any float field; tuning bits count once.
    std::string text = replaced(base, "\"x\"", "\"a\\n\"\n  \"b\"");
    text = replaced(text, ".tuning_present = 0",
                    ".tuning_present = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GAIN | "
                    "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GAIN");
    text = replaced(text, ".gain_db = 0", ".gain_db = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SPEECH_FLOOR_OFF");
    text = replaced(text, ".stat_nr = 0", ".stat_nr = 7");  // bit not set: read and dropped
    const Calibration cal = parse(text);
    EXPECT_EQ(cal.name, "a\nb");
    ASSERT_EQ(cal.tuning.size(), 1u);
    EXPECT_EQ(cal.tuning.at("gain_db"), SPEECH_FLOOR_OFF);
}

class ZizFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("ziz_read_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path put(const std::string& name, const std::string& bytes) {
        const auto p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::filesystem::path dir_;
};

std::string read_outcome(const std::filesystem::path& p) {
    try {
        read(p);
        return "ok";
    } catch (const ZizError& e) {
        return e.what();
    }
}

TEST_F(ZizFileTest, ReadRefusesLegacyAndNonTextFiles) {
    const auto legacy = put("old.ziz", "ZIZ1 but then text");
    EXPECT_EQ(read_outcome(legacy), legacy.string() +
                                        ": the old binary .ziz format; convert it with `ziz_convert convert \"" +
                                        legacy.string() + "\" <out.ziz>`");
    const auto latin1 = put("latin.ziz", "/* caf\xE9 */");
    EXPECT_EQ(read_outcome(latin1), latin1.string() + ": not a text .ziz file");
    const auto broken = put("broken.ziz", base_text().substr(0, 200));
    EXPECT_EQ(read_outcome(broken).substr(0, broken.string().size() + 3), broken.string() + ":2:");
    const auto good = put("good.ziz", to_c(make_calibration(2, 32, 9)));
    EXPECT_EQ(read_outcome(good), "ok");
    EXPECT_THROW(read(dir_ / "missing.ziz"), std::filesystem::filesystem_error);
    EXPECT_THROW(read(dir_), std::filesystem::filesystem_error);
    // A FIFO never blocks the reader: only regular files are read.
    const auto fifo = dir_ / "pipe.ziz";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(read(fifo), std::filesystem::filesystem_error);
}

TEST_F(ZizFileTest, ReadRefusesOversizeFilesBeforeReadingThem) {
    const auto big = dir_ / "big.ziz";
    {
        std::ofstream out(big, std::ios::binary);
        out << "x";
    }
    std::filesystem::resize_file(big, MAX_ZIZ_FILE_BYTES + 1);  // sparse: nothing is actually written
    EXPECT_EQ(read_outcome(big), big.string() + ": larger than 134217728 bytes, not a .ziz file");
}

TEST(ZizTokens, ReaderOperations) {
    using kvr::ziz_calib::detail::Tokens;
    Tokens tk("a 12u 0x1Fu \"s\\\\t\" - 2.5f\n{", "t");
    EXPECT_EQ(tk.ident(), "a");
    EXPECT_EQ(tk.integer(), 12);
    EXPECT_EQ(tk.integer(), 31);
    EXPECT_EQ(tk.string(), "s\\t");
    EXPECT_EQ(tk.float_(), -2.5);
    EXPECT_FALSE(tk.accept("}"));
    EXPECT_TRUE(tk.accept("{"));
    try {
        tk.next();
        FAIL();
    } catch (const ZizError& e) {
        EXPECT_STREQ(e.what(), "t:2: unexpected end of file");
    }
    Tokens t2("12abc .5 .x", "t");
    EXPECT_EQ(std::string(t2.next().text), "12");
    EXPECT_EQ(std::string(t2.next().text), "abc");
    EXPECT_EQ(std::string(t2.next().text), ".5");
    EXPECT_EQ(std::string(t2.next().text), ".");
    EXPECT_EQ(std::string(t2.next().text), "x");
}

}  // namespace
