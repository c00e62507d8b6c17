// Calibration blocks for plugins: the wasm32 block's byte offsets and values, and the native structs as a C
// program reads them through the C header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "kvblock_generalized_beamformer.h"
#include "plugins/ziz_calib.h"
#include "plugins/ziz_calib_internal.h"
#include "ziz_test_support.h"

extern "C" char* kvr_ziz_describe(const kvblock_generalized_beamformer_calib_t* c);

namespace {

using namespace kvr::ziz_calib;
using ziz_test::make_calibration;

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint64_t u64(const std::vector<std::uint8_t>& b, std::size_t at) {
    return u32(b, at) | (static_cast<std::uint64_t>(u32(b, at + 4)) << 32);
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

Calibration abc(bool optional_arrays) {
    Calibration cal = make_calibration(4, 256, 5, [&] {
        ziz_test::Options o;
        o.optional_arrays = optional_arrays;
        o.wind = o.front = o.tuning = false;
        o.description.clear();
        return o;
    }());
    cal.name = "abc";
    cal.omni_channel.reset();
    cal.gate_thresholds.reset();
    return cal;
}

TEST(ZizWasm32, ItemOffsetsOfTheFullRecord) {
    const Calibration cal = abc(true);
    const auto block = pack_wasm32(cal, 0);
    ASSERT_EQ(block.size(), 52600u);
    EXPECT_EQ(wasm32_size(cal), 52600u);
    const std::pair<std::size_t, std::uint32_t> pointers[] = {{4, 152},    {8, 0},      {40, 160},   {44, 8384},
                                                              {48, 16608}, {52, 17640}, {56, 18672}, {60, 19704},
                                                              {100, 0},    {104, 0}};
    for (const auto& [field, offset] : pointers) EXPECT_EQ(u32(block, field), offset) << "field at " << field;
    for (std::size_t i = 112; i < 152; ++i) ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 4),
              (std::vector<std::uint8_t>{0x47, 0x42, 0x46, 0x43}));
    EXPECT_EQ(block[16], 15);                                            // no omni capsule
    for (std::size_t i = 64; i < 100; ++i) ASSERT_EQ(block[i], 0) << i;  // no gate, no tuning

    const auto at = pack_wasm32(cal, 65536);
    EXPECT_EQ(u32(at, 4), 65688u);
    EXPECT_EQ(u32(at, 40), 65696u);
    // Only the non-zero pointer fields differ, by the difference of the bases.
    std::vector<std::size_t> pointer_fields{4, 8, 40, 44, 48, 52, 56, 60, 100, 104};
    for (std::size_t i = 0; i < block.size(); i += 4) {
        const bool is_pointer = std::find(pointer_fields.begin(), pointer_fields.end(), i) != pointer_fields.end();
        const std::uint32_t expected = is_pointer && u32(block, i) != 0 ? u32(block, i) + 65536 : u32(block, i);
        ASSERT_EQ(u32(at, i), expected) << "word at " << i;
    }
}

TEST(ZizWasm32, SubStructsAndTheirItems) {
    Calibration cal = abc(false);
    cal.wind = Wind{-40.0, 0.5, FloatArray(std::vector<float>(4, 1.0f)), FloatArray(std::vector<float>(4, 2.0f))};
    cal.front = Front{0, {1, 3}, FloatArray({1.0f, -1.0f}), FloatArray({0.5f, 0.25f})};
    const std::uint32_t base = 4096;
    const auto b = pack_wasm32(cal, base);
    ASSERT_EQ(b.size(), 17688u);
    EXPECT_EQ(u32(b, 100), base + 112);
    EXPECT_EQ(u32(b, 104), base + 128);
    EXPECT_EQ(u32(b, 112), ziz_test::bits(-40.0f));
    EXPECT_EQ(u32(b, 116), ziz_test::bits(0.5f));
    EXPECT_EQ(u32(b, 120), base + 17640);
    EXPECT_EQ(u32(b, 124), base + 17656);
    EXPECT_EQ(b[128], 0);
    EXPECT_EQ(b[129], 2);
    EXPECT_EQ(u64(b, 136), 0xFFFFFFFFFFFFFF31ull);
    EXPECT_EQ(u32(b, 144), base + 17672);
    EXPECT_EQ(u32(b, 148), base + 17680);
    EXPECT_EQ(u32(b, 17672 + 4), ziz_test::bits(-1.0f));
    EXPECT_EQ(u32(b, 17684), ziz_test::bits(0.25f));

    // A wind without per-channel arrays keeps its scalars and null pointers.
    cal.wind->lf_ref_db_per_channel.reset();
    cal.wind->gain_per_channel.reset();
    const auto c = pack_wasm32(cal, base);
    EXPECT_EQ(u32(c, 116), ziz_test::bits(0.5f));
    EXPECT_EQ(u32(c, 120), 0u);
    EXPECT_EQ(u32(c, 124), 0u);
}

TEST(ZizWasm32, StringItems) {
    Calibration cal = abc(false);
    cal.name = "0123456789";
    cal.description = "twelve bytes";
    auto b = pack_wasm32(cal, 0);
    EXPECT_EQ(u32(b, 4), 152u);
    EXPECT_EQ(b[161], '9');
    EXPECT_EQ(b[162], 0);
    EXPECT_EQ(u32(b, 8), 168u);
    EXPECT_EQ(u32(b, 40), 184u);
    cal.description = "";
    b = pack_wasm32(cal, 0);
    EXPECT_EQ(u32(b, 8), 0u);
    EXPECT_EQ(u32(b, 40), 168u);
}

// Reads the wasm32 block the way a plugin does (pointers are addresses at `base`) and describes it in the
// form of the C harness.
std::string describe_wasm32(const std::vector<std::uint8_t>& b, std::uint32_t base) {
    const auto str = [&](std::uint32_t p) {
        if (!p) return std::string("NULL");
        std::string s;
        for (std::size_t i = p - base; b.at(i); ++i) s += static_cast<char>(b[i]);
        return ziz_test::hex_bytes(s);
    };
    const auto floats = [&](std::uint32_t p, std::size_t n) {
        if (!p) return std::string("NULL");
        std::vector<float> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = std::bit_cast<float>(u32(b, p - base + 4 * i));
        return "[" + ziz_test::floats_text(v) + " ]";
    };
    const std::size_t m = b[13], f = static_cast<std::size_t>(u16(b, 18)) + 1;
    char buf[64];
    std::string out;
    std::snprintf(buf, sizeof buf, "magic %08x\n", u32(b, 0));
    out += buf;
    out += "name " + str(u32(b, 4)) + "\ndescription " + str(u32(b, 8)) + "\n";
    out += "version " + std::to_string(b[12]) + "\nnb_channels " + std::to_string(b[13]) + "\nnb_take_channels " +
           std::to_string(b[14]) + "\nref_channel " + std::to_string(b[15]) + "\nomni_channel " +
           std::to_string(b[16]) + "\nblock_size " + std::to_string(u16(b, 18)) + "\nsample_rate " +
           std::to_string(u32(b, 20)) + "\ntuning_present " + std::to_string(u32(b, 24)) + "\nmap " +
           ziz_test::u64_hex(u64(b, 32)) + "\n";
    out += "w " + floats(u32(b, 40), f * m * 2) + "\nd " + floats(u32(b, 44), f * m * 2) + "\nnb " +
           floats(u32(b, 48), f) + "\neq " + floats(u32(b, 52), f) + "\nkappa " + floats(u32(b, 56), f) +
           "\nphi_prior " + floats(u32(b, 60), f * m * m * 2) + "\ngate";
    for (std::size_t i = 0; i < 4; ++i) {
        std::snprintf(buf, sizeof buf, " %08x", u32(b, 64 + 4 * i));
        out += buf;
    }
    out += "\n";
    const std::pair<const char*, std::size_t> scalars[] = {{"talker_level_db", 80}, {"stat_nr", 84},
                                                           {"dyn_post", 88},        {"speech_floor_db", 92},
                                                           {"gain_db", 96},         {"speech_band_db", 108}};
    for (const auto& [key, at] : scalars) {
        std::snprintf(buf, sizeof buf, "%s %08x\n", key, u32(b, at));
        out += buf;
    }
    if (const std::uint32_t w = u32(b, 100)) {
        const std::size_t o = w - base;
        std::snprintf(buf, sizeof buf, "wind %08x %08x ", u32(b, o), u32(b, o + 4));
        out += buf + floats(u32(b, o + 8), m) + " " + floats(u32(b, o + 12), m) + "\n";
    } else {
        out += "wind NULL\n";
    }
    if (const std::uint32_t fr = u32(b, 104)) {
        const std::size_t o = fr - base;
        const std::size_t n = b[o + 1];
        out += "front " + std::to_string(b[o]) + " " + std::to_string(n) + " " + ziz_test::u64_hex(u64(b, o + 8)) +
               " " + floats(u32(b, o + 16), n) + " " + floats(u32(b, o + 20), n) + "\n";
    } else {
        out += "front NULL\n";
    }
    return out;
}

std::vector<Calibration> layout_records() {
    std::vector<Calibration> out;
    std::uint32_t seed = 40;
    for (const int m : {1, 2, 3, 4, 6, 8}) out.push_back(make_calibration(m, 32, seed++));
    ziz_test::Options bare;
    bare.optional_arrays = bare.wind = bare.front = bare.tuning = false;
    bare.description.clear();
    out.push_back(make_calibration(2, 64, seed++, bare));
    Calibration empty_desc = make_calibration(3, 32, seed++);
    empty_desc.description = "";
    empty_desc.front->lobe.reset();
    empty_desc.wind->gain_per_channel.reset();
    out.push_back(empty_desc);
    return out;
}

TEST(ZizWasm32, EveryValueLandsWhereThePluginReadsIt) {
    for (const auto& cal : layout_records()) {
        for (const std::uint32_t base : {0u, 1024u, 0x7FFF0000u}) {
            const auto block = pack_wasm32(cal, base);
            EXPECT_EQ(block.size(), wasm32_size(cal));
            EXPECT_EQ(describe_wasm32(block, base), ziz_test::expected_description(cal, true))
                << cal.name << " at base " << base;
        }
    }
}

TEST(ZizNative, TheCHarnessReadsEveryValue) {
    for (const auto& cal : layout_records()) {
        NativeCalibration native;
        {
            const Calibration copy = cal;
            native = to_native(copy);
        }  // nothing refers back to the record
        ASSERT_NE(native.calib, nullptr);
        EXPECT_EQ(native.size, sizeof(kvblock_generalized_beamformer_calib_t));
        char* text = kvr_ziz_describe(native.calib);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), ziz_test::expected_description(cal, false)) << cal.name;
        std::free(text);
        if (cal.description && cal.description->empty()) {
            ASSERT_NE(native.calib->description, nullptr);
            EXPECT_STREQ(native.calib->description, "");
        }
        if (!cal.description) {
            EXPECT_EQ(native.calib->description, nullptr);
        }
    }
}

TEST(ZizPacking, RefusesRecordsThatDoNotFit) {
    struct Case {
        const char* name;
        std::function<void(Calibration&)> change;
        std::uint32_t base;
        const char* message;
    };
    const Case cases[] = {
        {"invalid record", [](Calibration& c) { c.channels.clear(); }, 0, "0 capsules: 1 to 8 supported"},
        {"block size beyond 16 bits",
         [](Calibration& c) {
             c.block_size = 65536;
             c.w = FloatArray(std::vector<float>(65537 * 2 * 2));
             c.d = c.w;
             c.nb = FloatArray(std::vector<float>(65537));
             c.eq.reset();
             c.kappa.reset();
             c.phi_prior.reset();
         },
         0, "block_size 65536 does not fit the calibration struct (at most 32768)"},
        {"rate beyond 32 bits", [](Calibration& c) { c.sample_rate = 4294967296; }, 0,
         "sample_rate 4294967296 does not fit the calibration struct (at most 4294967295)"},
        {"take channels beyond 8 bits", [](Calibration& c) { c.nb_take_channels = 256; }, 0,
         "nb_take_channels 256 does not fit the calibration struct (0 to 255)"},
        {"block past 4 GiB", [](Calibration&) {}, 0xFFFFFF00u, nullptr},
    };
    for (const auto& c : cases) {
        Calibration cal = make_calibration(2, 32, 3);
        c.change(cal);
        try {
            pack_wasm32(cal, c.base);
            ADD_FAILURE() << c.name;
        } catch (const ZizError& e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message) << c.name;
            }
        }
        if (c.message) {
            EXPECT_THROW(to_native(cal), ZizError) << c.name;
        }
    }
}

TEST(ZizNative, DeclarationsAreTheHeadersOwn) {
    // The C header in kits/ and NATIVE_DECLARATIONS must be the one declaration of the three structs.
    std::ifstream in(std::string(KVR_TEST_SOURCE_DIR) + "/kits/kvblock_generalized_beamformer.h");
    const std::string header((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(header.find(std::string(NATIVE_DECLARATIONS)), std::string::npos);
}

}  // namespace
