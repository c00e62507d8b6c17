// Malformed values handed to the kit module through the runtime: the "Output EQ" set callback, the
// Generalized Beamformer templates' calibration and the DoA Array templates' "Mic Array" geometry. Each is
// refused with its own status, the runtime reports it in its own words, and a refused EQ leaves the kit
// running exactly as under the EQ it had before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kit_module_support.h"
#include "plugins/ziz_calib.h"
#include "scene.h"

namespace kvr::kit_module_test {
namespace {

using plugin_params::Bytes;
using plugin_params::ParamConfig;
using wasm_engine::Val;

const std::string TEMBREL_QM400 = "Modules Vantrel (Tembrel) · QM400";
const std::string ORV = "Tabletop Vantrel (Orv)";

// ---- Output EQ -------------------------------------------------------------------------------------------

using Section = std::array<float, 5>;  // b0, b1, b2, a1, a2

Bytes eq_blob(const std::vector<Section>& sections) {
    Bytes b(sections.size() * 20);
    if (!sections.empty()) std::memcpy(b.data(), sections.data(), b.size());
    return b;
}

// A stable peaking section (+6 dB near 1 kHz at 48 kHz) and a stable low-pass.
const Section PEAK{1.0187f, -1.9413f, 0.9312f, -1.9413f, 0.9499f};
const Section LOWPASS{0.0039160f, 0.0078320f, 0.0039160f, -1.8153396f, 0.8310037f};

struct EqCase {
    const char* what;
    Bytes blob;
    int status;
};

std::vector<EqCase> malformed_eqs() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Bytes ragged = eq_blob({PEAK});
    ragged.pop_back();
    Bytes long_by_one = eq_blob({PEAK});
    long_by_one.push_back(0);
    return {
        {"19 bytes", ragged, -1},
        {"21 bytes", long_by_one, -1},
        {"11 sections", eq_blob(std::vector<Section>(11, PEAK)), -3},
        {"11 sections, one not finite (the count is checked first)",
         eq_blob({PEAK, PEAK, PEAK, PEAK, PEAK, PEAK, PEAK, PEAK, PEAK, PEAK, {nan, 0, 0, 0, 0}}), -3},
        {"NaN b0", eq_blob({PEAK, {nan, 0, 0, 0, 0}}), -2},
        {"infinite a1", eq_blob({{1, 0, 0, inf, 0}}), -2},
        {"pole on the unit circle (a2 = 1)", eq_blob({{1, 0, 0, 0, 1.0f}}), -2},
        {"|a2| > 1", eq_blob({{1, 0, 0, 0, -1.2f}}), -2},
        {"|a1| >= 1 + a2", eq_blob({{1, 0, 0, 1.6f, 0.5f}}), -2},
    };
}

TEST(KitModuleOutputEq, MalformedBlobsAreRefusedWithTheirStatus) {
    const PluginPtr omni = find(TEMBREL_QM400, "Omni");
    ASSERT_TRUE(omni);
    for (const EqCase& c : malformed_eqs()) {
        const std::string msg = error_of([&] { omni->open_stream(0, ParamConfig{{"Output EQ", c.blob}}, 48000); });
        EXPECT_EQ(msg, "'Omni': 'Output EQ' rejected (" + std::to_string(c.status) + ")") << c.what;
    }
    // Ten stable sections are the most a kit takes.
    EXPECT_EQ(error_of([&] {
                  omni->open_stream(0, ParamConfig{{"Output EQ", eq_blob(std::vector<Section>(10, LOWPASS))}}, 48000);
              }),
              "");
}

// After a refusal the instance runs on with the EQ it had: its output is bit for bit the output of an
// instance that never saw the malformed value, and differs from a flat EQ's.
TEST(KitModuleOutputEq, ARefusedBlobLeavesThePreviousEqRunning) {
    struct Mode {
        std::string group, name;
    };
    const Mode modes[] = {{TEMBREL_QM400, "Omni"}, {ORV, "Voice"}};
    const int rate = 48000;
    for (const Mode& m : modes) {
        const PluginPtr iface = find(m.group, m.name);
        ASSERT_TRUE(iface);
        const int nin = iface->info().n_inputs;
        Columns in;
        for (int c = 0; c < nin; ++c) in.push_back(kit_scene::white_noise(rate, 0.2, 11u + c, 0.1));
        const ParamConfig good{{"Output EQ", eq_blob({PEAK, LOWPASS})}};
        for (const EqCase& bad : malformed_eqs()) {
            HandInstance refused(*iface, std::nullopt, rate);
            HandInstance reference(*iface, std::nullopt, rate);
            HandInstance flat(*iface, std::nullopt, rate);
            refused.apply(good);
            reference.apply(good);
            const std::size_t K = 8;
            Columns a = refused.process(in, 0, K);
            EXPECT_EQ(error_of([&] {
                          refused.apply(ParamConfig{{"Output EQ", bad.blob}});
                      }),
                      "'" + m.name + "': 'Output EQ' rejected (" + std::to_string(bad.status) + ")")
                << m.name << ", " << bad.what;
            const Columns a2 = refused.process(in, K * refused.block_size(), K);
            a[0].insert(a[0].end(), a2[0].begin(), a2[0].end());
            const Columns b = reference.process(in, 0, 2 * K);
            const Columns f = flat.process(in, 0, 2 * K);
            ASSERT_EQ(a[0].size(), b[0].size());
            EXPECT_TRUE(a[0] == b[0]) << m.name << ": output changed after refusing " << bad.what;
            EXPECT_FALSE(b[0] == f[0]) << m.name << ": the EQ has no effect";
        }
    }
}

// ---- Generalized Beamformer templates ----------------------------------------------------------------------

const std::string gb_group(int m) { return "Generalized Beamformer · Calibration (" + std::to_string(m) + " mics)"; }

// A valid calibration of m capsules: equal real weights, a flat talker response, a low noise floor.
std::shared_ptr<ziz_calib::Calibration> calibration(int m, int block_size = 512, int rate = 48000) {
    auto cal = std::make_shared<ziz_calib::Calibration>();
    cal->name = "Test Array";
    for (int c = 0; c < m; ++c) cal->channels.push_back(c);
    cal->block_size = block_size;
    cal->sample_rate = rate;
    const std::size_t F = static_cast<std::size_t>(block_size) + 1, M = static_cast<std::size_t>(m);
    std::vector<float> w(F * M * 2, 0.0f), d(F * M * 2, 0.0f);
    for (std::size_t k = 0; k < F * M; ++k) {
        w[2 * k] = 1.0f / static_cast<float>(m);
        d[2 * k] = 1.0f;
    }
    cal->w = ziz_calib::FloatArray(w, {F, M, 2});
    cal->d = ziz_calib::FloatArray(d, {F, M, 2});
    cal->nb = ziz_calib::FloatArray(std::vector<float>(F, 1e-4f));
    cal->check();
    return cal;
}

std::string create_failed(const plugin_wasm::Plugin& p, int rate, int status) {
    return "'" + p.info().version + "': create(" + std::to_string(rate) + ") failed (returned " +
           std::to_string(status) + ")";
}

TEST(KitModuleGbTemplate, CreateRefusesAMissingOrMiscountedCalibration) {
    for (int m : {2, 3, 4, 6, 8}) {
        const PluginPtr t = find(gb_group(m), "Calibrated Beam");
        ASSERT_TRUE(t);
        // No calibration at all: create receives (NULL, 0).
        EXPECT_EQ(error_of([&] { t->open_stream(0, ParamConfig{}, 48000); }), create_failed(*t, 48000, 2)) << m;
        // A consistent calibration of another capsule count.
        const int other = m == 2 ? 3 : 2;
        EXPECT_EQ(error_of([&] {
                      t->open_stream(0, ParamConfig{{"Calibration", calibration(other)}}, 48000);
                  }),
                  create_failed(*t, 48000, 5))
            << m;
        // Its own count runs, with the STFT hop of the stream rate as block size.
        auto s = t->open_stream(0, ParamConfig{{"Calibration", calibration(m)}}, 48000);
        EXPECT_EQ(s->block_size(), 512) << m;
    }
    // At another rate the hop follows the nearest power-of-two transform: 1024 * 16/48 -> 256, hop 128.
    const PluginPtr t2 = find(gb_group(2), "Calibrated Beam");
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->open_stream(0, ParamConfig{{"Calibration", calibration(2)}}, 16000)->block_size(), 128);
}

// Inconsistent records cannot come through the runtime (it checks a calibration before packing it), so these
// are placed by hand: a valid wasm32 block with one field broken, handed to the template's create.
TEST(KitModuleGbTemplate, CreateRefusesAnInconsistentCalibrationBlock) {
    const PluginPtr t = find(gb_group(2), "Calibrated Beam");
    ASSERT_TRUE(t);
    const auto& core = plugin_wasm::detail::Access::core(*t);
    // Offsets in the wasm32 struct.
    constexpr std::uint32_t MAGIC = 0, VERSION = 12, NB_CHANNELS = 13, REF = 15, OMNI = 16, BLOCK = 18, RATE = 20,
                            MAP = 32, W = 40, D = 44, NB = 48;
    struct Case {
        const char* what;
        std::uint32_t offset;
        int bytes;  // 1, 2 or 4
        std::uint32_t value;
        std::uint32_t size;  // size passed to create
        int status;
    };
    const Case cases[] = {
        {"valid", 0, 0, 0, 112, 0},
        {"size below the struct", 0, 0, 0, 111, 2},
        {"magic", MAGIC, 4, 0x43464248u, 112, 4},
        {"version 2", VERSION, 1, 2, 112, 4},
        {"no capsules", NB_CHANNELS, 1, 0, 112, 4},
        {"nine capsules", NB_CHANNELS, 1, 9, 112, 4},
        {"capsule 0 fed by take channel 15", MAP, 1, 0x1F, 112, 4},
        {"reference capsule out of range", REF, 1, 2, 112, 4},
        {"omni capsule out of range", OMNI, 1, 2, 112, 4},
        {"block size not a power of two", BLOCK, 2, 48, 112, 4},
        {"block size below 32", BLOCK, 2, 16, 112, 4},
        {"sample rate 0", RATE, 4, 0, 112, 4},
        {"no w", W, 4, 0, 112, 4},
        {"no d", D, 4, 0, 112, 4},
        {"no nb", NB, 4, 0, 112, 4},
    };
    const auto cal = calibration(2);
    for (const Case& c : cases) {
        wasm_runtime::Instantiated inst = wasm_runtime::instantiate(core.loaded.module, *core.loaded.linker);
        const wasm_engine::Memory mem = inst.exports.memory("memory");
        const wasm_engine::Func malloc_fn = inst.exports.func("malloc");
        const wasm_engine::Func calloc_fn = inst.exports.func("calloc");
        const std::uint32_t size = ziz_calib::wasm32_size(*cal);
        const std::uint32_t addr = malloc_fn.call({Val::u32(size)}).at(0).as_u32();
        ASSERT_NE(addr, 0u);
        std::vector<std::uint8_t> block = ziz_calib::pack_wasm32(*cal, addr);
        for (int k = 0; k < c.bytes; ++k) block[c.offset + k] = static_cast<std::uint8_t>(c.value >> (8 * k));
        mem.write(addr, block);
        const std::uint32_t handle = calloc_fn.call({Val::i32(1), Val::i32(4)}).at(0).as_u32();
        const std::uint32_t bs = calloc_fn.call({Val::i32(1), Val::i32(4)}).at(0).as_u32();
        const wasm_engine::Func create = inst.exports.table("__indirect_function_table").get(core.call_indices[0]);
        const std::int32_t status =
            create.call({Val::u32(handle), Val::u32(48000), Val::u32(bs), Val::u32(addr), Val::u32(c.size)})
                .at(0)
                .as_i32();
        EXPECT_EQ(status, c.status) << c.what;
        if (status == 0) {
            EXPECT_EQ(mem.read_u16(bs), 512) << c.what;
        }
    }
    // A NULL block.
    wasm_runtime::Instantiated inst = wasm_runtime::instantiate(core.loaded.module, *core.loaded.linker);
    const wasm_engine::Func calloc_fn = inst.exports.func("calloc");
    const std::uint32_t handle = calloc_fn.call({Val::i32(1), Val::i32(4)}).at(0).as_u32();
    const std::uint32_t bs = calloc_fn.call({Val::i32(1), Val::i32(4)}).at(0).as_u32();
    const wasm_engine::Func create = inst.exports.table("__indirect_function_table").get(core.call_indices[0]);
    EXPECT_EQ(create.call({Val::u32(handle), Val::u32(48000), Val::u32(bs), Val::u32(0), Val::u32(112)}).at(0).as_i32(),
              2);
}

// ---- DoA Array templates -----------------------------------------------------------------------------------

const std::string doa_group(int n) { return "DoA Array · Mic Array (" + std::to_string(n) + " mics)"; }
const char* const DOA_MODES[] = {"Single Cardioid", "Summed Cardioids", "Manual Beam", "Autosteered Cardioids"};

// n cardioids on a 40 mm circle facing +z: 4 + 28 n bytes.
Bytes mic_array(std::uint32_t n) {
    Bytes b(4 + 28 * n);
    std::memcpy(b.data(), &n, 4);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / n;
        const float v[7] = {static_cast<float>(0.02 * std::cos(a)),
                            static_cast<float>(0.02 * std::sin(a)),
                            0.0f,
                            0.0f,
                            0.0f,
                            1.0f,
                            1.0f};
        std::memcpy(b.data() + 4 + 28 * i, v, sizeof v);
    }
    return b;
}

Bytes with_float(Bytes b, std::size_t offset, float v) {
    std::memcpy(b.data() + offset, &v, 4);
    return b;
}

TEST(KitModuleDoaArrayTemplate, CreateRefusesMissingAndMalformedGeometry) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Bytes wrong_n = mic_array(4);
    wrong_n[0] = 5;
    Bytes zero_facing =
        with_float(with_float(with_float(mic_array(4), 4 + 28 + 12, 0.0f), 4 + 28 + 16, 0.0f), 4 + 28 + 20, 0.0f);
    Bytes short_by_one = mic_array(4);
    short_by_one.pop_back();
    struct Case {
        const char* what;
        std::optional<Bytes> blob;
        int status;
    };
    const Case cases[] = {
        {"no geometry", std::nullopt, 2},
        {"115 bytes", short_by_one, 3},
        {"five microphones on the four-microphone template", mic_array(5), 3},
        {"stored count 5 in a four-microphone block", wrong_n, 3},
        {"NaN position", with_float(mic_array(4), 4 + 28 * 2, nan), 3},
        {"infinite facing", with_float(mic_array(4), 4 + 12, std::numeric_limits<float>::infinity()), 3},
        {"zero facing vector", zero_facing, 3},
        {"pattern 0.5", with_float(mic_array(4), 4 + 28 * 3 + 24, 0.5f), 3},
        {"valid", mic_array(4), 0},
        {"valid, omni pattern", with_float(mic_array(4), 4 + 24, 0.0f), 0},
    };
    for (const char* mode : DOA_MODES) {
        const PluginPtr t = find(doa_group(4), mode);
        ASSERT_TRUE(t);
        for (const Case& c : cases) {
            ParamConfig cfg;
            if (c.blob) cfg["Mic Array"] = *c.blob;
            const std::string msg = error_of([&] { t->open_stream(0, cfg, 48000); });
            EXPECT_EQ(msg, c.status == 0 ? "" : create_failed(*t, 48000, c.status)) << mode << ": " << c.what;
        }
    }
    // Every template size checks its own count.
    for (int n : {3, 16}) {
        const PluginPtr t = find(doa_group(n), "Summed Cardioids");
        ASSERT_TRUE(t);
        EXPECT_EQ(error_of([&] { t->open_stream(0, ParamConfig{{"Mic Array", mic_array(n)}}, 16000); }), "") << n;
        EXPECT_EQ(error_of([&] {
                      t->open_stream(0, ParamConfig{{"Mic Array", mic_array(n == 3 ? 4 : 15)}}, 16000);
                  }),
                  create_failed(*t, 16000, 3))
            << n;
    }
}

}  // namespace
}  // namespace kvr::kit_module_test
