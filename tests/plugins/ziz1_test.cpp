// Conversion of ZIZ1 containers and the `convert` command.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <variant>

#include "plugins/ziz_calib.h"
#include "ziz_test_support.h"

namespace {

using namespace kvr::ziz_calib;
using Json = nlohmann::ordered_json;
using ziz_test::make_ziz1;
using ziz_test::Ziz1Array;

std::vector<float> ramp(std::size_t n, float start = 0.0f) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = start + static_cast<float>(i) * 0.25f;
    return v;
}

// Two capsules, hop 32 (F = 33), the three required arrays.
Json small_header() {
    Json h;
    h["format"] = "ziz-1";
    h["channels"] = {3, 5};
    h["ref"] = 1;
    h["nfft"] = 64;
    h["hop"] = 32;
    h["sr"] = 16000;
    h["gain_db"] = nullptr;
    return h;
}

std::vector<Ziz1Array> small_arrays() {
    return {
        {"w", "c64", {33, 2}, ramp(132, 1.0f)}, {"d", "c64", {33, 2}, ramp(132, -2.0f)}, {"nb", "f32", {33}, ramp(33)}};
}

Calibration convert(const Json& header, const std::vector<Ziz1Array>& arrays, std::string_view stem = "lab") {
    const auto raw = make_ziz1(header, arrays);
    return from_ziz1(raw, stem);
}

std::string error_of(const std::vector<std::uint8_t>& raw) {
    try {
        from_ziz1(raw, "lab");
        return "ok";
    } catch (const ZizError& e) {
        return e.what();
    }
}

TEST(Ziz1, ConvertsTheEngineValues) {
    Json h = small_header();
    h["gain_db"] = 6.5;
    h["meta"] = {{"omni_ch", 1},
                 {"wind_lf_ref", -40},
                 {"wind_lf_ref_ch", {1.5, 2.5}},
                 {"wind_gain_ch", {1.0}},
                 {"author", "custom"},
                 {"source", "take7"},
                 {"note", ""},
                 {"front", {{"omni", 0}, {"grads", {1}}, {"sign", {-1.0}}, {"lobe", {0.5, 0.5}}}},
                 {"created", "2026-01-02 03:04:05"},
                 {"take_channels", 8},
                 {"speech_floor_db", nullptr},
                 {"talker_level_db", -28},
                 {"dyn_post", "strong"},
                 {"gain_db", 3.0},
                 {"level", 1e-05},
                 {"flag", true},
                 {"name", "Lab"}};
    auto arrays = small_arrays();
    arrays.push_back({"gate_thr", "f32", {4}, {1, 2, 3, 4}});
    arrays.push_back({"phi_prior", "c64", {33, 2, 2}, ramp(264)});
    const Calibration cal = convert(h, arrays);
    EXPECT_EQ(cal.name, "Lab");
    EXPECT_EQ(cal.description,
              "author: custom\nsource: take7\nnote: \ncreated: 2026-01-02 03:04:05\ngain_db: 3.0\n"
              "level: 1e-05\nflag: True");
    EXPECT_EQ(cal.channels, (std::vector<std::int64_t>{3, 5}));
    EXPECT_EQ(cal.ref_channel, 1);
    EXPECT_EQ(cal.omni_channel, 1);
    EXPECT_EQ(cal.nb_take_channels, 8);
    EXPECT_EQ(cal.block_size, 32);
    EXPECT_EQ(cal.sample_rate, 16000);
    ASSERT_TRUE(cal.w && cal.phi_prior && cal.gate_thresholds);
    EXPECT_EQ(cal.w->shape, (std::vector<std::size_t>{33, 2, 2}));
    EXPECT_EQ(cal.w->values, ramp(132, 1.0f));
    EXPECT_EQ(cal.phi_prior->shape, (std::vector<std::size_t>{33, 2, 2, 2}));
    EXPECT_EQ(cal.nb->shape, (std::vector<std::size_t>{33}));
    EXPECT_FALSE(cal.eq.has_value());
    EXPECT_EQ(cal.gate_thresholds->values, (std::vector<float>{1, 2, 3, 4}));
    const std::map<std::string, double> tuning{
        {"gain_db", 6.5}, {"speech_floor_db", -120.0}, {"talker_level_db", -28.0}};
    EXPECT_EQ(cal.tuning, tuning);
    ASSERT_TRUE(cal.wind.has_value());
    EXPECT_EQ(cal.wind->lf_ref_db, -40.0);
    EXPECT_EQ(cal.wind->gain, 0.0);
    EXPECT_EQ(cal.wind->lf_ref_db_per_channel->values, (std::vector<float>{1.5f, 2.5f}));
    EXPECT_FALSE(cal.wind->gain_per_channel.has_value());  // one entry for two capsules
    ASSERT_TRUE(cal.front.has_value());
    EXPECT_EQ(cal.front->gradients, (std::vector<std::int64_t>{1}));
    EXPECT_FALSE(cal.front->lobe.has_value());  // two lobe values for one gradient
    EXPECT_NO_THROW(cal.check());
    EXPECT_EQ(ziz_test::record_diff(parse(to_c(cal)), cal), "");
}

TEST(Ziz1, MetadataRules) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::function<void(const Calibration&)> verify;
    };
    const Case cases[] = {
        {"no name: the stem", [](Json&) {}, [](const Calibration& c) { EXPECT_EQ(c.name, "lab"); }},
        {"empty name: the stem",
         [](Json& h) {
             h["meta"] = {{"name", ""}};
         },
         [](const Calibration& c) { EXPECT_EQ(c.name, "lab"); }},
        {"numeric name",
         [](Json& h) {
             h["meta"] = {{"name", 3.0}};
         },
         [](const Calibration& c) { EXPECT_EQ(c.name, "3.0"); }},
        {"no metadata: no description", [](Json&) {}, [](const Calibration& c) { EXPECT_FALSE(c.description); }},
        {"speech floor absent",
         [](Json& h) {
             h["meta"] = {{"stat_nr", 0.5}};
         },
         [](const Calibration& c) {
             EXPECT_EQ(c.tuning.count("speech_floor_db"), 0u);
             EXPECT_EQ(c.tuning.at("stat_nr"), 0.5);
         }},
        {"wind gain missing",
         [](Json& h) {
             h["meta"] = {{"wind_lf_ref", -30.5}};
         },
         [](const Calibration& c) {
             ASSERT_TRUE(c.wind);
             EXPECT_EQ(c.wind->gain, 0.0);
         }},
        {"wind without numeric level",
         [](Json& h) {
             h["meta"] = {{"wind_lf_ref", "loud"}, {"wind_gain", 1}};
         },
         [](const Calibration& c) { EXPECT_FALSE(c.wind); }},
        {"front with nine gradients",
         [](Json& h) {
             h["meta"] = {
                 {"front", {{"omni", 0}, {"grads", std::vector<int>(9, 1)}, {"sign", std::vector<int>(9, 1)}}}};
         },
         [](const Calibration& c) { EXPECT_FALSE(c.front); }},
        {"front with uneven signs",
         [](Json& h) {
             h["meta"] = {{"front", {{"omni", 0}, {"grads", {1, 1}}, {"sign", {1, 1, 1}}}}};
         },
         [](const Calibration& c) { EXPECT_FALSE(c.front); }},
        {"header gain not numeric", [](Json& h) { h["gain_db"] = "6"; },
         [](const Calibration& c) { EXPECT_TRUE(c.tuning.empty()); }},
        {"hop 512",
         [](Json& h) {
             h["hop"] = 512;
             h["nfft"] = 1024;
         },
         [](const Calibration& c) { EXPECT_EQ(c.block_size, 512); }},
    };
    for (const auto& c : cases) {
        Json h = small_header();
        c.change(h);
        SCOPED_TRACE(c.name);
        c.verify(convert(h, small_arrays()));
    }
}

// The one framing decoder both readers of the container use: its parts are views of the header and the data
// area, and each fault is named in the order it is checked.
TEST(Ziz1, TheFramingDecoderSplitsTheContainerOrNamesItsFault) {
    const auto good = make_ziz1(small_header(), small_arrays());
    const std::string raw(good.begin(), good.end());
    const auto split = split_ziz1(raw);
    ASSERT_TRUE(std::holds_alternative<Ziz1Parts>(split));
    const Ziz1Parts& parts = std::get<Ziz1Parts>(split);
    std::size_t h = 0;
    for (int b = 3; b >= 0; --b) h = (h << 8) | static_cast<unsigned char>(raw[4 + static_cast<std::size_t>(b)]);
    EXPECT_EQ(parts.header.data(), raw.data() + 8);
    EXPECT_EQ(parts.header.size(), h);
    EXPECT_EQ(Json::parse(parts.header)["format"], "ziz-1");
    EXPECT_EQ(parts.data.data(), raw.data() + 8 + h);
    EXPECT_EQ(parts.data.size(), raw.size() - 12 - h);

    const auto fault_of = [](std::vector<std::uint8_t> bytes) {
        const auto s = split_ziz1(std::string(bytes.begin(), bytes.end()));
        return std::holds_alternative<Ziz1Fault>(s) ? std::optional(std::get<Ziz1Fault>(s)) : std::nullopt;
    };
    auto damaged = good;
    damaged[20] ^= 1;
    auto long_header = good;
    long_header[4] = 0xFF;
    long_header[5] = 0xFF;
    ziz_test::fix_crc(long_header);
    auto other_magic = good;
    other_magic[3] = '2';
    ziz_test::fix_crc(other_magic);
    EXPECT_EQ(fault_of({'Z', 'I', 'Z', '1', 0, 0, 0, 0, 0, 0, 0}), Ziz1Fault::not_ziz1);
    EXPECT_EQ(fault_of(other_magic), Ziz1Fault::not_ziz1);
    EXPECT_EQ(fault_of(damaged), Ziz1Fault::checksum);
    EXPECT_EQ(fault_of(long_header), Ziz1Fault::header_past_end);
    EXPECT_EQ(fault_of({'Z', 'I', 'Z', '1', 0, 0, 0, 0, 0x6A, 0xBA, 0x03, 0x41}), std::nullopt);  // both parts empty
}

TEST(Ziz1, RefusalsWithTheirMessages) {
    const auto good = make_ziz1(small_header(), small_arrays());
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> make;
        std::string message;
    };
    const auto with_header = [](std::function<void(Json&)> change, std::vector<Ziz1Array> arrays = small_arrays()) {
        return [change, arrays] {
            Json h = small_header();
            change(h);
            return make_ziz1(h, arrays);
        };
    };
    auto arrays_with = [](std::function<void(std::vector<Ziz1Array>&)> change) {
        auto a = small_arrays();
        change(a);
        return a;
    };
    const Case cases[] = {
        {"eleven bytes", [] { return std::vector<std::uint8_t>{'Z', 'I', 'Z', '1', 0, 0, 0, 0, 0, 0, 0}; },
         "not an old binary .ziz file"},
        {"text file",
         [] {
             std::string s = "/* a .ziz text */";
             return std::vector<std::uint8_t>(s.begin(), s.end());
         },
         "not an old binary .ziz file"},
        {"changed byte",
         [&] {
             auto r = good;
             r[20] ^= 1;
             return r;
         },
         ".ziz checksum failed"},
        {"changed magic",
         [&] {
             auto r = good;
             r[0] = 'X';
             return r;
         },
         "not an old binary .ziz file"},
        {"format ziz-2", with_header([](Json& h) { h["format"] = "ziz-2"; }), "unsupported .ziz format 'ziz-2'"},
        {"no format", with_header([](Json& h) { h.erase("format"); }), "unsupported .ziz format None"},
        {"numeric format", with_header([](Json& h) { h["format"] = 1.5; }), "unsupported .ziz format 1.5"},
        {"framing", with_header([](Json& h) {
             h["nfft"] = 1024;
             h["hop"] = 256;
         }),
         "unsupported framing"},
        {"eight gate values", with_header([](Json&) {}, arrays_with([](auto& a) {
                                              a.push_back({"gate_thr", "f32", {8}, ramp(8)});
                                          })),
         "gate_thr holds 8 values; the engine only ever used 4"},
        {"complex gate", with_header([](Json&) {}, arrays_with([](auto& a) {
                                         a.push_back({"gate_thr", "c64", {2}, ramp(4)});
                                     })),
         "gate_thr: unexpected dtype c64"},
        {"real w", with_header([](Json&) {}, arrays_with([](auto& a) { a[0].dtype = "f32"; })),
         "w: unexpected dtype f32"},
        {"complex nb", with_header([](Json&) {}, arrays_with([](auto& a) { a[2].dtype = "c64"; })),
         "nb: unexpected dtype c64"},
        {"shape not filled", with_header([](Json&) {}, arrays_with([](auto& a) {
                                             a[1].shape = {33, 3};
                                         })),
         "d: 132 values do not fill the shape [33, 3]"},
        {"missing nfft", with_header([](Json& h) { h.erase("nfft"); }), "the header lacks \"nfft\""},
        {"missing sr", with_header([](Json& h) { h.erase("sr"); }), "the header lacks \"sr\""},
        {"text channels", with_header([](Json& h) { h["channels"] = {"a"}; }),
         "a channel in header \"channels\" is not a number"},
        {"huge hop", with_header([](Json& h) {
             h["hop"] = 1e300;
             h["nfft"] = 2e300;
         }),
         "header \"nfft\" is out of range"},
        {"arrays not an object", with_header([](Json& h) { h["arrays"] = {1}; }, {}),
         "header \"arrays\" is not an object"},
        {"header past the end",
         [&] {
             auto r = good;
             r[4] = 0xFF;
             r[5] = 0xFF;
             ziz_test::fix_crc(r);
             return r;
         },
         "the header runs past the end of the file"},
        {"header not JSON",
         [&] {
             auto r = good;
             r[8] = '[';
             ziz_test::fix_crc(r);
             return r;
         },
         "the header is not valid JSON"},
        {"header not an object",
         [] {
             std::string text = "[1, 2]  ";
             std::vector<std::uint8_t> r = {'Z', 'I', 'Z', '1', static_cast<std::uint8_t>(text.size()), 0, 0, 0};
             r.insert(r.end(), text.begin(), text.end());
             r.resize(r.size() + 4);
             ziz_test::fix_crc(r);
             return r;
         },
         "the header is not a JSON object"},
        {"deep nesting", with_header([](Json& h) {
             Json deep = Json::array();
             for (int i = 0; i < 100; ++i) deep = Json::array({deep});
             h["meta"] = {{"x", deep}};
         }),
         "the header is nested too deeply"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.make()), c.message) << c.name;

    // An array range past the data area, however it is spelt.
    for (const Json& offset : {Json(1000000), Json(-8), Json(1e300), Json(9223372036854775807LL), Json("8")}) {
        const auto raw = make_ziz1(small_header(), small_arrays());
        const std::size_t h = raw[4] | (raw[5] << 8);
        Json header = Json::parse(std::string(raw.begin() + 8, raw.begin() + 8 + static_cast<std::ptrdiff_t>(h)));
        header["arrays"]["d"]["offset"] = offset;
        const std::vector<std::uint8_t> data(raw.begin() + 8 + static_cast<std::ptrdiff_t>(h), raw.end() - 4);
        const std::string out = error_of(ziz_test::assemble_ziz1(header.dump(), data));
        EXPECT_TRUE(out.rfind("d: ", 0) == 0) << offset.dump() << ": " << out;
    }
}

class ZizConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("ziz_convert_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(ZizConvertTest, ConvertsAndProvesTheRoundTrip) {
    const auto src = dir_ / "old.ziz";
    const auto dst = dir_ / "new.ziz";
    const auto raw = ziz_test::typical_ziz1(2, 32, 77);
    std::ofstream(src, std::ios::binary)
        .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    std::ostringstream out, err;
    EXPECT_EQ(convert_main({"convert", src.string(), dst.string()}, out, err), 0);
    EXPECT_EQ(out.str(), src.string() + " -> " + dst.string() + " (Lab array, 2 capsules)\n");
    EXPECT_EQ(err.str(), "");
    const Calibration back = read(dst);
    const Calibration direct = from_ziz1(raw, "old");
    EXPECT_EQ(ziz_test::array_diff("w", back.w, direct.w), "");
    EXPECT_EQ(ziz_test::array_diff("phi_prior", back.phi_prior, direct.phi_prior), "");
    EXPECT_EQ(back.name, "Lab array");
}

TEST_F(ZizConvertTest, UsageAndFailuresWriteNothing) {
    const std::string usage = "usage: ziz_convert convert <old binary .ziz> <out.ziz>\n";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"convert", "a"}, {"conv", "a", "b"}, {"convert", "a", "b", "c"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(convert_main(args, out, err), 2);
        EXPECT_EQ(err.str(), usage);
        EXPECT_EQ(out.str(), "");
    }

    // An array holding a NaN has no C literal: the command fails and writes nothing.
    Json h = small_header();
    auto arrays = small_arrays();
    arrays[2].values[4] = std::nanf("");
    const auto raw = make_ziz1(h, arrays);
    const auto src = dir_ / "nan.ziz";
    const auto dst = dir_ / "out.ziz";
    std::ofstream(src, std::ios::binary)
        .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    std::ostringstream out, err;
    try {
        convert_main({"convert", src.string(), dst.string()}, out, err);
        ADD_FAILURE() << "no error";
    } catch (const ZizError& e) {
        EXPECT_STREQ(e.what(), "nan has no C literal");
    }
    EXPECT_FALSE(std::filesystem::exists(dst));
    EXPECT_EQ(out.str(), "");
    EXPECT_THROW(convert_main({"convert", (dir_ / "missing.ziz").string(), dst.string()}, out, err),
                 std::filesystem::filesystem_error);
}

TEST_F(ZizConvertTest, TheConverterProgramRuns) {
    const std::string exe = std::string(KVR_ZIZ_CONVERT_PATH);
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    FILE* p = ::popen(("'" + exe + "' 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    const int status = ::pclose(p);
    EXPECT_EQ(text, "usage: ziz_convert convert <old binary .ziz> <out.ziz>\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);

    const auto src = dir_ / "bad.ziz";
    std::ofstream(src) << "not binary";
    p = ::popen(("'" + exe + "' convert '" + src.string() + "' '" + (dir_ / "o.ziz").string() + "' 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    text.clear();
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    const int failed = ::pclose(p);
    EXPECT_EQ(text, "ziz_convert: not an old binary .ziz file\n");
    EXPECT_TRUE(WIFEXITED(failed) && WEXITSTATUS(failed) == 1);
}

}  // namespace
