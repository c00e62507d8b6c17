// WebAssembly plugin streams: exact output of the kit module's interfaces over generated multichannel signals
// for the chunking and flush rules, instance creation and configuration, traps, hostile allocators, refusals
// and streams on several threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugins/plugin_wasm.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_engine.h"
#include "plugins/ziz_calib.h"
#include "stream_test_support.h"
#include "ziz_test_support.h"

namespace {

namespace fs = std::filesystem;
using kvr::plugin::PluginError;
using kvr::plugin::PluginStream;
using kvr::plugin::SampleFrames;
using kvr::plugin_params::Bytes;
using kvr::plugin_params::ParamConfig;
using kvr::plugin_params::ParamValue;
using kvr::plugin_wasm::load_plugins;
using kvr::plugin_wasm::Plugin;
using namespace kvr::stream_test;

const fs::path FIXTURES = KVR_WASM_FIXTURE_DIR;
// The kit module's demonstration interfaces, built alone (the shipped module holds them among the catalogue).
const fs::path DEMO_MODULE = FIXTURES / "kvblock_demo_kits.kvp2";
const fs::path ABI_FIXTURES = FIXTURES / "abi_fixtures.kvp2";

enum Kit { PASS = 0, GAIN = 1, MIX = 2, ECHO = 3, CALSUM = 4, MATRIX = 5 };

const std::vector<std::shared_ptr<Plugin>>& kit() {
    static const auto plugins = load_plugins(DEMO_MODULE);
    return plugins;
}

Bytes float_bytes(const std::vector<float>& v) {
    Bytes b(v.size() * 4);
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// ---- exact output over the chunking and flush rules ------------------------------------------------------

// The framing of chunks into blocks (every chunking, mono and polyphonic output, the padded last block) is in
// plugin_stream_contract_test.cpp, run against both loaders.

TEST(PluginWasmStream, FlushEdgeCases) {
    auto s = kit()[PASS]->open_stream();
    EXPECT_TRUE(s->flush().empty());  // never fed
    const auto x = signal(2, 50);
    const Outcome r = run(*s, x, {10});  // shorter than one block: every chunk returns nothing
    EXPECT_EQ(r.counts, (std::vector<std::size_t>{0, 0, 0, 0, 0, 50}));
    EXPECT_EQ(r.out.data, x[0]);
    EXPECT_TRUE(s->flush().empty());
    // Zero-length columns: an empty result, nothing changes; the column count is still checked.
    std::vector<float> none;
    const std::vector<std::span<const float>> empty_cols(2, std::span<const float>(none));
    EXPECT_TRUE(s->chunk(empty_cols).empty());
    EXPECT_EQ(error_of([&] { s->chunk({}); }), "'1.0.0-standin' expects 2 input channel(s); got 0");
    std::vector<float> a(10), b(11);
    const std::vector<std::span<const float>> uneven{a, b};
    EXPECT_NE(error_of([&] { s->chunk(uneven); }).find("one length"), std::string::npos);
    s->close();
    s->close();
    EXPECT_EQ(error_of([&] { s->chunk(empty_cols); }), "plugin stream for '1.0.0-standin' already closed");
    EXPECT_EQ(error_of([&] { s->flush(); }), "plugin stream for '1.0.0-standin' already closed");
    EXPECT_FALSE(s->fuel_consumed().has_value());  // metering is off
    EXPECT_FALSE(s->fuel_setup().has_value());
}

TEST(PluginWasmStream, BlocksPerBatch) {
    struct Row {
        std::int64_t block;
        int max_blocks;
    };
    struct Case {
        std::int64_t requested;
        Row expected;
    };
    // The kit clamps the block size it is given to 1..4096.
    for (const Case& c : std::vector<Case>{{256, {256, 64}},
                                           {480, {480, 34}},
                                           {4096, {4096, 4}},
                                           {1, {1, 16384}},
                                           {0, {1, 16384}},
                                           {100000, {4096, 4}}}) {
        const Row r = c.expected;
        auto s = kit()[GAIN]->open_stream(0, ParamConfig{{"Block size", c.requested}});
        auto& ws = dynamic_cast<kvr::plugin_wasm::PluginStream&>(*s);
        EXPECT_EQ(ws.block_size(), r.block) << c.requested;
        EXPECT_EQ(kvr::plugin_wasm::detail::Access::max_blocks(ws), r.max_blocks) << r.block;
    }
    // 20000 frames at block 256 on a fresh stream: 78 whole blocks in two batches, 32 frames kept back.
    auto s = kit()[GAIN]->open_stream();
    const auto x = signal(4, 20000);
    std::vector<std::span<const float>> cols(x.begin(), x.end());
    const SampleFrames got = s->chunk(cols);
    ASSERT_EQ(got.frames(), 19968u);
    EXPECT_EQ(got.at(19967, 3), x[3][19967]);
    EXPECT_EQ(s->flush().frames(), 32u);
}

TEST(PluginWasmStream, ChannelMixCreationParameters) {
    const auto x = signal(3, 777);
    struct Row {
        std::int64_t mix;
        std::int64_t delay;
    };
    for (const Row& row : std::vector<Row>{{0, 0}, {1, 0}, {2, 5}, {0, 64}}) {
        SCOPED_TRACE(std::to_string(row.mix) + "/" + std::to_string(row.delay));
        auto s = kit()[MIX]->open_stream(0, ParamConfig{{"Mix", row.mix}, {"Delay (frames)", row.delay}});
        const Outcome r = run(*s, x, {100, 33});
        ASSERT_EQ(r.out.frames(), 777u);
        for (std::size_t t = 0; t < 777; ++t) {
            float want = 0.0f;
            if (t >= static_cast<std::size_t>(row.delay)) {
                const std::size_t u = t - static_cast<std::size_t>(row.delay);
                float y = row.mix == 2 ? x[0][u] : x[0][u] + x[1][u] + x[2][u];
                if (row.mix == 1) y /= 3.0f;
                want = y;  // trim 0 dB: a gain of exactly 1
            }
            ASSERT_EQ(r.out.data[t], want) << t;
        }
    }
}

TEST(PluginWasmStream, EchoReferenceWithLoopbackInputsAndDynamicWeight) {
    const auto x = signal(4, 640);
    auto s = kit()[ECHO]->open_stream(0, ParamConfig{{"Reference weight", 0.5}}, 32000);
    const Outcome r = run(*s, x, {640});
    ASSERT_EQ(r.out.frames(), 640u);
    for (std::size_t t = 0; t < 640; ++t) {
        const float mic = 0.5f * (x[0][t] + x[1][t]);
        const float ref = 0.5f * (x[2][t] + x[3][t]);
        ASSERT_EQ(r.out.data[t], mic - 0.5f * ref) << t;
    }
}

TEST(PluginWasmStream, StaticAndDynamicSettersOfEveryKind) {
    const auto x = signal(4, 300);
    // ENUM (dynamic): only the second loopback input is the reference.
    auto e = kit()[ECHO]->open_stream(0, ParamConfig{{"Reference weight", 1.0}, {"Reference", std::int64_t{2}}});
    const Outcome re = run(*e, x, {300});
    for (std::size_t t = 0; t < 300; ++t) ASSERT_EQ(re.out.data[t], 0.5f * (x[0][t] + x[1][t]) - x[3][t]) << t;
    // UINT (static): output 1 masked off; FLOAT (static): +20 dB of input trim on output 0.
    const auto x2 = signal(2, 300);
    auto m = kit()[PASS]->open_stream(1, ParamConfig{{"Output mask", std::int64_t{1}}});
    EXPECT_EQ(run(*m, x2, {300}).out.data, std::vector<float>(300, 0.0f));
    auto t20 = kit()[PASS]->open_stream(0, ParamConfig{{"Input trim (dB)", 20.0}});
    const Outcome rt = run(*t20, x2, {300});
    for (std::size_t t = 0; t < 300; ++t) ASSERT_NEAR(rt.out.data[t], 10.0f * x2[0][t], 1e-6f) << t;
    // INT (dynamic): outputs swapped.
    auto sw = kit()[MATRIX]->open_stream(
        0, ParamConfig{{"Swap outputs", std::int64_t{1}}, {"Mix matrix", float_bytes({1, 0, 0, 2})}});
    const Outcome rs = run(*sw, x2, {300});
    for (std::size_t t = 0; t < 300; ++t) {
        ASSERT_EQ(rs.out.at(t, 0), 2.0f * x2[1][t]) << t;
        ASSERT_EQ(rs.out.at(t, 1), x2[0][t]) << t;
    }
}

TEST(PluginWasmStream, OutputEqBlobReachesTheKit) {
    const auto x = signal(2, 300);
    // One section b0 = 0.5: half the input. As bytes, and as an EQ designed at the stream's rate.
    auto s = kit()[PASS]->open_stream(1, ParamConfig{{"Output EQ", float_bytes({0.5f, 0, 0, 0, 0})}});
    const Outcome r = run(*s, x, {64});
    for (std::size_t t = 0; t < 300; ++t) ASSERT_EQ(r.out.data[t], 0.5f * x[1][t]);

    kvr::eq_design::Eq eq;
    eq.master_db = -6.0;  // a single gain row
    const Bytes designed = std::get<Bytes>(kvr::eq_design::blob_bytes(eq, 48000));
    ASSERT_EQ(designed.size(), 20u);
    float b0 = 0;
    std::memcpy(&b0, designed.data(), 4);
    auto e = kit()[PASS]->open_stream(0, ParamConfig{{"Output EQ", eq}});
    const Outcome re = run(*e, x, {300});
    for (std::size_t t = 0; t < 300; ++t) ASSERT_EQ(re.out.data[t], b0 * x[0][t]);
}

TEST(PluginWasmStream, CalibrationsAndMatricesInModuleMemory) {
    using kvr::ziz_calib::Calibration;
    const auto cal2 = std::make_shared<const Calibration>(ziz_test::make_calibration(2, 32, 7));
    const auto cal3 = std::make_shared<const Calibration>(ziz_test::make_calibration(3, 32, 8));
    const auto x = signal(2, 512);

    // A creation calibration, planar input.
    auto s = kit()[CALSUM]->open_stream(0, ParamConfig{{"Calibration", cal2}});
    const Outcome r = run(*s, x, {200});
    for (std::size_t t = 0; t < 512; ++t) ASSERT_EQ(r.out.data[t], 0.5f * (x[0][t] + x[1][t])) << t;

    // Creation bytes (a 2 x 2 matrix) and a static calibration, interleaved polyphonic output.
    auto m =
        kit()[MATRIX]->open_stream(0, ParamConfig{{"Mix matrix", float_bytes({1, 2, 3, 4})}, {"Calibration", cal2}});
    const Outcome rm = run(*m, x, {100});
    ASSERT_EQ(rm.out.channels, 2u);
    for (std::size_t t = 0; t < 512; ++t) {
        ASSERT_EQ(rm.out.at(t, 0), 1.0f * x[0][t] + 2.0f * x[1][t]) << t;
        ASSERT_EQ(rm.out.at(t, 1), 3.0f * x[0][t] + 4.0f * x[1][t]) << t;
    }

    EXPECT_EQ(error_of([&] { kit()[CALSUM]->open_stream(); }), "'1.0.0-standin': create(48000) failed (returned 2)");
    EXPECT_EQ(error_of([&] {
                  kit()[CALSUM]->open_stream(0, ParamConfig{{"Calibration", cal3}});
              }),
              "'1.0.0-standin': create(48000) failed (returned 4)");
    EXPECT_EQ(error_of([&] {
                  kit()[CALSUM]->open_stream(0, ParamConfig{{"Calibration", Bytes{1, 2, 3}}});
              }),
              "'Calibrated Sum': 'Calibration' takes a calibration");
    EXPECT_EQ(error_of([&] {
                  kit()[PASS]->open_stream(0, ParamConfig{{"Output EQ", cal2}});
              }),
              "'Pass-through': 'Output EQ' takes a buffer");
    EXPECT_EQ(error_of([&] {
                  kit()[MATRIX]->open_stream(0, ParamConfig{{"Calibration", cal3}});
              }),
              "'Matrix Mix': 'Calibration' rejected (-4)");
    EXPECT_EQ(error_of([&] {
                  kit()[PASS]->open_stream(0, ParamConfig{{"Output EQ", Bytes(7, 0)}});
              }),
              "'Pass-through': 'Output EQ' rejected (-1)");
    EXPECT_EQ(error_of([&] {
                  kit()[MATRIX]->open_stream(0, ParamConfig{{"Mix matrix", Bytes(5, 0)}});
              }),
              "'1.0.0-standin': create(48000) failed (returned 6)");
    // Empty bytes count as no value: the identity matrix.
    auto id = kit()[MATRIX]->open_stream(1, ParamConfig{{"Mix matrix", Bytes{}}});
    std::vector<float> interleaved;
    for (std::size_t t = 0; t < 512; ++t) interleaved.push_back(x[0][t]), interleaved.push_back(x[1][t]);
    EXPECT_EQ(run(*id, x, {512}).out.data, interleaved);
}

TEST(PluginWasmStream, CreationArgumentsAndSettersAsTheInstanceReceivesThem) {
    auto bits = [](float f) { return std::bit_cast<std::int32_t>(f); };
    struct Row {
        const char* what;
        ParamConfig config;
        float f;
        std::int32_t i;
        std::uint32_t u;
        std::int32_t e;
        float blob_size;
        float blob_first;
        float s;
        std::int32_t d;
    };
    const std::vector<Row> rows = {
        {"defaults", {}, 1.5f, -3, 4, 9, 0, -1, 0.25f, 5},
        {"truncation toward zero", {{"I", 2.9}, {"D", -2.9}, {"F", std::int64_t{2}}}, 2.0f, 2, 4, 9, 0, -1, 0.25f, -2},
        {"uint keeps its bits",
         {{"U", std::int64_t{4294967295LL}}, {"E", std::int64_t{0}}},
         1.5f,
         -3,
         0xFFFFFFFFu,
         0,
         0,
         -1,
         0.25f,
         5},
        {"blob bytes and static float", {{"B", Bytes{42, 1, 2}}, {"S", -7.5}}, 1.5f, -3, 4, 9, 3, 42, -7.5f, 5},
        {"unknown names are ignored", {{"Nope", 1.0}, {"Unset", 0.75}}, 1.5f, -3, 4, 9, 0, -1, 0.25f, 5},
    };
    const Plugin probe(ABI_FIXTURES, "probe_get_abi_interface");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto s = probe.open_stream(0, r.config, 16000);
        std::vector<float> in(4, 0.0f);
        const std::vector<std::span<const float>> cols{in};
        const SampleFrames o = s->chunk(cols);
        ASSERT_EQ(o.frames(), 4u);
        EXPECT_EQ(o.at(0, 0), r.f);
        EXPECT_EQ(bits(o.at(0, 1)), r.i);
        EXPECT_EQ(static_cast<std::uint32_t>(bits(o.at(0, 2))), r.u);
        EXPECT_EQ(bits(o.at(0, 3)), r.e);
        EXPECT_EQ(o.at(0, 4), r.blob_size);
        EXPECT_EQ(o.at(0, 5), r.blob_first);
        EXPECT_EQ(o.at(0, 6), r.s);
        EXPECT_EQ(bits(o.at(0, 7)), r.d);
        EXPECT_EQ(o.at(0, 8), 2.0f);  // exactly the static and dynamic setters ran
        EXPECT_EQ(o.at(0, 9), 16000.0f);
    }
    EXPECT_THROW(probe.open_stream(0, ParamConfig{{"I", Bytes{1}}}), kvr::InvalidValueError);
}

TEST(PluginWasmStream, PlanarBlocksAreLaidOutChannelByChannel) {
    const Plugin planar(ABI_FIXTURES, "planar_get_abi_interface");
    const auto x = signal(2, 37);
    auto s = planar.open_stream();
    const Outcome r = run(*s, x, {3, 8});
    ASSERT_EQ(r.out.frames(), 37u);
    for (std::size_t t = 0; t < 37; ++t) {
        ASSERT_EQ(r.out.at(t, 0), x[0][t]) << t;
        ASSERT_EQ(r.out.at(t, 1), x[0][t] + 10.0f * x[1][t]) << t;
    }
}

// A long chunk read in place from one interleaved slice, as a render reads a recording, batch after batch: the
// frames are those of the same signal fed a few hundred frames at a time, whatever frames an earlier chunk held
// back.
TEST(PluginWasmStream, LongChunksFromOneSliceGiveTheFramesOfSmallChunks) {
    const ParamConfig cfg{{"Mix matrix", float_bytes({0.5f, -1, 2, 0.25f})}};
    constexpr std::size_t FRAMES = 100000;
    constexpr std::size_t BATCH = 16384;  // frames the stream runs at once
    const auto x = signal(2, FRAMES, 3);
    std::vector<float> slice(FRAMES * 2);
    for (std::size_t t = 0; t < FRAMES; ++t)
        for (std::size_t c = 0; c < 2; ++c) slice[t * 2 + c] = x[c][t];
    for (const std::vector<std::size_t>& calls : std::vector<std::vector<std::size_t>>{
             {FRAMES}, {70001, 29999}, {2 * BATCH + 100, 3 * BATCH - 100, FRAMES - 5 * BATCH}}) {
        auto small = kit()[MATRIX]->open_stream(1, cfg);
        const std::vector<float> want = run(*small, x, {333}).out.data;
        auto s = kit()[MATRIX]->open_stream(1, cfg);
        std::vector<float> got;
        std::size_t at = 0;
        for (const std::size_t n : calls) {
            const std::vector<kvr::plugin::InputColumn> cols{{slice.data() + at * 2, 2},
                                                             {slice.data() + at * 2 + 1, 2}};
            const SampleFrames out = s->chunk_columns(cols, n);
            got.insert(got.end(), out.data.begin(), out.data.end());
            at += n;
        }
        const SampleFrames tail = s->flush();
        got.insert(got.end(), tail.data.begin(), tail.data.end());
        EXPECT_EQ(got, want) << calls.size() << " calls";
    }
}

// ---- refusals when opening ----------------------------------------------------------------------------------

TEST(PluginWasmStream, OpeningRefusals) {
    struct Row {
        std::function<void()> open;
        std::string message;
    };
    const Plugin arity(ABI_FIXTURES, "arity_get_abi_interface");
    const Plugin fails(ABI_FIXTURES, "create_fails_get_abi_interface");
    const Plugin zero(ABI_FIXTURES, "block_zero_get_abi_interface");
    const std::vector<Row> rows = {
        {[] { kit()[GAIN]->open_stream(0, {}, 32000); },
         "'1.0.0-standin' does not support 32000 Hz (supported: [16000, 48000])"},
        {[] { kit()[GAIN]->open_stream(4); },
         "'1.0.0-standin': output channel 4 out of range (plugin has 4 output(s))"},
        {[] { kit()[PASS]->open_stream(-1); },
         "'1.0.0-standin': output channel -1 out of range (plugin has 2 output(s))"},
        {[&] { arity.open_stream(); },
         "'Base': ABI mismatch -- its create() takes 5 argument(s) but the interface declares 3 creation argument(s) "
         "(two per BLOB), so the host passes 6. The C create() signature and the params array in kvblock's *_abi "
         "entry for this interface have to agree: every argument after (inst, sample_rate, block_size) must be "
         "declared with applied=creation, in the same order."},
        {[&] { fails.open_stream(0, {}, 16000); }, "'fixture-1.0': create(16000) failed (returned 7)"},
        {[&] { zero.open_stream(); }, "'fixture-1.0': create() reported block_size 0"},
    };
    for (const Row& r : rows) EXPECT_EQ(error_of(r.open), r.message);
}

// ---- traps: they end the call, for that stream only ----------------------------------------------------------

TEST(PluginWasmStream, TrapsEndTheCallOfThatStreamOnly) {
    const Plugin trapper(ABI_FIXTURES, "trapper_get_abi_interface");
    auto bad = trapper.open_stream();
    auto good = trapper.open_stream();
    std::vector<float> x(20, 0.5f);
    x[9] = 12345.0f;  // process_block traps on this sample
    const std::vector<std::span<const float>> cols{x};
    EXPECT_THROW(bad->chunk(cols), kvr::wasm_engine::Trap);
    // The frames of that call that formed whole blocks are dropped; the remainder waits.
    std::vector<float> y(4, 0.25f);
    const std::vector<std::span<const float>> ycols{y};
    EXPECT_EQ(bad->chunk(ycols).frames(), 4u);
    std::vector<float> fine(20, 0.5f);
    const std::vector<std::span<const float>> fcols{fine};
    const Outcome r = run(*good, {fine}, {20});
    EXPECT_EQ(r.out.data, fine);

    // A trap in create, in a set callback, in a BLOB setter, and in destroy.
    EXPECT_THROW(trapper.open_stream(0, {}, 32000), kvr::wasm_engine::Trap);
    EXPECT_THROW(trapper.open_stream(0, ParamConfig{{"Value", 666.0}}), kvr::wasm_engine::Trap);
    EXPECT_THROW(trapper.open_stream(0, ParamConfig{{"Table", Bytes(5, 1)}}), kvr::wasm_engine::Trap);
    EXPECT_EQ(error_of([&] {
                  trapper.open_stream(0, ParamConfig{{"Table", Bytes(3, 1)}});
              }),
              "'Trapper': 'Table' rejected (-3)");
    const auto cal = std::make_shared<const kvr::ziz_calib::Calibration>(ziz_test::make_calibration(1, 32, 3));
    EXPECT_EQ(error_of([&] {
                  trapper.open_stream(0, ParamConfig{{"Calibration", cal}});
              }),
              "'Trapper': 'Calibration' rejected (-3)");
    auto doomed = trapper.open_stream(0, ParamConfig{{"Trap on destroy", std::int64_t{1}}});
    EXPECT_THROW(doomed->close(), kvr::wasm_engine::Trap);
    doomed->close();  // already closed: nothing happens
    EXPECT_EQ(error_of([&] { doomed->flush(); }), "plugin stream for 'fixture-1.0' already closed");

    // A module's exit() inside process_block: WasmAbort itself, through the batching loop.
    const Plugin exiter(ABI_FIXTURES, "exiter_get_abi_interface");
    auto ex = exiter.open_stream();
    std::vector<float> bye(8, 777.0f);
    const std::vector<std::span<const float>> bcols{bye};
    EXPECT_EQ(error_of([&] { ex->chunk(bcols); }), "wasm module called exit(5)");
    EXPECT_THROW(exiter.open_stream()->chunk(bcols), kvr::plugin::WasmAbort);

    // process_block of another type than the loop module imports: the engine's link error.
    const Plugin narrow(ABI_FIXTURES, "wrong_process_type_get_abi_interface");
    EXPECT_THROW(narrow.open_stream(), kvr::wasm_engine::LinkError);
}

// ---- addresses the module hands over are checked ---------------------------------------------------------

TEST(PluginWasmStream, AllocatorResultsAreCheckedBeforeUse) {
    const fs::path hostile = FIXTURES / "hostile_alloc.kvp2";
    struct Row {
        fs::path file;
        const char* symbol;
        ParamConfig config;
        std::string message;  // a prefix of the message
    };
    const std::vector<Row> rows = {
        {hostile, "sabotage_zero_get_abi_interface", {}, "'fixture-1.0': out of module memory for the batch buffers"},
        {hostile,
         "sabotage_outside_get_abi_interface",
         {},
         "'fixture-1.0': the module's calloc returned wasm offset 4294967040 for a batch buffer"},
        {hostile,
         "trapper_get_abi_interface",
         {{"Table", Bytes(13, 1)}},
         "'Trapper': out of module memory for 'Table'"},
        {hostile,
         "trapper_get_abi_interface",
         {{"Table", Bytes(17, 1)}},
         "'Trapper': the module's allocator returned wasm offset 4294967040 for 'Table' (17 bytes), outside module "
         "memory"},
        {FIXTURES / "hostile_cells_zero.kvp2",
         "kvblock_good_get_abi_interface",
         {},
         "'Base': out of module memory for create()'s instance handle"},
        {FIXTURES / "hostile_cells_outside.kvp2",
         "kvblock_good_get_abi_interface",
         {},
         "'Base': the module's allocator returned wasm offset 4294967040 for create()'s instance handle"},
    };
    for (const Row& r : rows) {
        const Plugin p(r.file, r.symbol);
        const std::string got = error_of([&] { p.open_stream(0, r.config); });
        EXPECT_EQ(got.rfind(r.message, 0), 0u) << r.symbol << ": " << got;
    }
    // The same plugin with an honest request works.
    const Plugin p(hostile, "trapper_get_abi_interface");
    EXPECT_NO_THROW(p.open_stream(0, ParamConfig{{"Table", Bytes(8, 1)}}));
}

// ---- threads -----------------------------------------------------------------------------------------------

// A stream processes through its module's copy of the code without the guard: under a bound that the guarded code
// of a beam kit passes within its first thousands of frames, a second of 8-channel audio goes through with the very
// output it has unbounded; the same stream through the guarded code is stopped. The guarded code takes some 16
// slices of steps for the whole second (its tracker observes every 16th hop), so the bound is two: a bound near
// that whole cost stops it or not as its code shifts by a few steps, which says nothing about the guard.
TEST(PluginWasmStream, ProcessingRunsThroughTheCodeWithoutTheGuard) {
    // The kit module is the shipped one here, as in the program (only the shipped module's streams use the copies).
    struct ShippedHere {
        ShippedHere() {
            kvr::plugin_wasm::set_bundled_search_dirs(
                std::vector<std::filesystem::path>{std::filesystem::path(KVR_KIT_MODULE_PATH).parent_path()});
        }
        ~ShippedHere() { kvr::plugin_wasm::set_bundled_search_dirs(std::nullopt); }
    } shipped_here;
    const auto shipped = load_plugins(KVR_KIT_MODULE_PATH);
    std::shared_ptr<Plugin> beam;
    for (const auto& p : shipped)
        if (p->info().block == "drasken_ceiling_04") beam = p;
    ASSERT_NE(beam, nullptr);
    const auto x = signal(beam->info().n_inputs, 48000);
    const std::vector<std::span<const float>> cols(x.begin(), x.end());
    const SampleFrames expected = beam->open_stream()->chunk(cols);
    for (const bool guarded : {false, true}) {
        SCOPED_TRACE(guarded ? "guarded" : "unguarded");
        kvr::plugin_wasm::use_guarded_processing_for_testing(guarded);
        auto s = beam->open_stream();
        kvr::plugin_wasm::use_guarded_processing_for_testing(false);
        const kvr::wasm_engine::CallBound bound(std::uint64_t{2} * kvr::wasm_engine::CallBound::STEP_SLICE,
                                                std::chrono::milliseconds(600000));
        if (guarded) {
            EXPECT_THROW(s->chunk(cols), kvr::wasm_engine::BoundExceeded);
        } else {
            EXPECT_EQ(s->chunk(cols).data, expected.data);
        }
    }
}

TEST(PluginWasmStream, TwoThreadsGiveTheSameResultsAsOneAfterTheOther) {
    const auto xa = signal(2, 30000, 1);
    const auto xb = signal(2, 30000, 2);
    for (Kit k : {MATRIX, PASS}) {
        const ParamConfig cfg = k == MATRIX ? ParamConfig{{"Mix matrix", float_bytes({0.5f, -1, 2, 0.25f})}}
                                            : ParamConfig{{"Output EQ", float_bytes({0.5f, 0.25f, 0, -0.5f, 0.125f})}};
        auto sequential = [&](const std::vector<std::vector<float>>& x) {
            auto s = kit()[k]->open_stream(1, cfg);
            return run(*s, x, {4000, 333}).out.data;
        };
        const auto want_a = sequential(xa);
        const auto want_b = sequential(xb);
        std::vector<float> got_a, got_b;
        std::string error_a, error_b;
        auto worker = [&](const std::vector<std::vector<float>>& x, std::vector<float>& out, std::string& error) {
            try {
                auto s = kit()[k]->open_stream(1, cfg);
                out = run(*s, x, {4000, 333}).out.data;
            } catch (const std::exception& e) {
                error = e.what();
            }
        };
        {
            std::jthread ta(worker, std::cref(xa), std::ref(got_a), std::ref(error_a));
            std::jthread tb(worker, std::cref(xb), std::ref(got_b), std::ref(error_b));
        }
        EXPECT_EQ(error_a, "");
        EXPECT_EQ(error_b, "");
        EXPECT_EQ(got_a, want_a) << k;
        EXPECT_EQ(got_b, want_b) << k;
        EXPECT_NE(want_a, want_b);
    }
}

}  // namespace

// ---- fuel ---------------------------------------------------------------------------------------------------

// Metering is fixed when the process's engine is made, so this runs in a child process of its own.
TEST(PluginWasmFuel, MeteredStreamsReportSetupAndProcessingFuel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kvr::wasm_runtime::enable_fuel_metering();
            const auto plugins = load_plugins(DEMO_MODULE);
            auto s = plugins[PASS]->open_stream();
            bool ok = s->fuel_setup().value_or(0) > 0;
            const std::uint64_t before = s->fuel_consumed().value_or(0);
            const auto x = signal(2, 1024);
            run(*s, x, {1024});
            const std::uint64_t after = s->fuel_consumed().value_or(0);
            ok = ok && after > before;
            // The same work costs the same fuel in a second stream.
            auto t = plugins[PASS]->open_stream();
            run(*t, x, {1024});
            ok = ok && t->fuel_consumed() == s->fuel_consumed() && t->fuel_setup() == s->fuel_setup();
            s->close();
            const auto frozen = s->fuel_consumed();
            ok = ok && frozen.has_value() && frozen == s->fuel_consumed() && *frozen >= after;
            std::fprintf(stderr, "setup %llu, processing %llu\n",
                         static_cast<unsigned long long>(s->fuel_setup().value_or(0)),
                         static_cast<unsigned long long>(frozen.value_or(0)));
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- creation and configuration, called directly --------------------------------------------------------

TEST(PluginWasmInstance, CreateAndConfigureReportWhatTheInstanceBorrows) {
    using kvr::ziz_calib::Calibration;
    const auto cal2 = std::make_shared<const Calibration>(ziz_test::make_calibration(2, 32, 11));
    const Plugin& calsum = *kit()[CALSUM];
    const auto& core = kvr::plugin_wasm::detail::Access::core(calsum);
    auto fresh = kvr::wasm_runtime::instantiate(core.loaded.module, *core.loaded.linker);

    // MULTI with a creation calibration: a handle, the block size, and the block the instance keeps.
    const auto created = calsum.create_instance(fresh.exports, ParamConfig{{"Calibration", cal2}}, 16000);
    EXPECT_NE(created.inst, 0u);
    EXPECT_EQ(created.block_size, 128);
    ASSERT_EQ(created.keep.size(), 1u);
    const auto mem = fresh.exports.memory();
    EXPECT_EQ(mem.read_u32(created.keep[0]), kvr::ziz_calib::MAGIC);
    // Configuration: an EQ of plain bytes is lent for the call only, so nothing is borrowed.
    const auto table = fresh.exports.table("__indirect_function_table");
    EXPECT_TRUE(
        calsum
            .apply_config(table, created.inst, ParamConfig{{"Output EQ", float_bytes({1, 0, 0, 0, 0})}}, &fresh.exports)
            .empty());
    // Without exports no BLOB value can be placed.
    EXPECT_EQ(error_of([&] {
                  calsum.apply_config(table, created.inst, ParamConfig{{"Output EQ", float_bytes({1, 0, 0, 0, 0})}});
              }),
              "'Calibrated Sum': 'Output EQ' needs module exports");

    // SINGLE with a static calibration: handle 0, and the accepted calibration is borrowed.
    const Plugin& matrix = *kit()[MATRIX];
    const auto& mcore = kvr::plugin_wasm::detail::Access::core(matrix);
    auto mfresh = kvr::wasm_runtime::instantiate(mcore.loaded.module, *mcore.loaded.linker);
    const auto mcreated = matrix.create_instance(mfresh.exports);
    EXPECT_EQ(mcreated.inst, 0u);
    EXPECT_TRUE(mcreated.keep.empty());  // no matrix given: no block
    const auto borrowed = matrix.apply_config(mfresh.exports.table("__indirect_function_table"), 0,
                                              ParamConfig{{"Calibration", cal2}}, &mfresh.exports);
    ASSERT_EQ(borrowed.size(), 1u);
    EXPECT_EQ(mfresh.exports.memory().read_u32(borrowed[0]), kvr::ziz_calib::MAGIC);
}

TEST(PluginWasmInstance, ReloadedModuleLeavesEarlierStreamsRunning) {
    const fs::path dir = fs::temp_directory_path() / ("kvr_plugin_wasm_reload_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "reloadable.kvp2";
    fs::copy_file(DEMO_MODULE, file);
    const auto first = load_plugins(file);
    ASSERT_EQ(first.size(), 6u);
    auto s = first[PASS]->open_stream();
    fs::copy_file(FIXTURES / "two_abi.kvp2", file, fs::copy_options::overwrite_existing);
    EXPECT_EQ(load_plugins(file).size(), 6u);  // the cached compilation
    const auto again = load_plugins(file, true);
    EXPECT_EQ(again.size(), 2u);  // compiled afresh from disk
    const auto x = signal(2, 500);
    EXPECT_EQ(run(*s, x, {250}).out.data, x[0]);
    EXPECT_EQ(run(*first[PASS]->open_stream(), x, {500}).out.data, x[0]);
    s.reset();
    fs::remove_all(dir);
}
