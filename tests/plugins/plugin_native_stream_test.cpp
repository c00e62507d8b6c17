// Native plugin streams: block alignment and flush, buffer layouts, the stream's refusals, private module
// copies of single-instance plugins (two at once, each with its own globals, both deleted after close), module
// lifetimes across a plugin's close, and the kit module's C source built natively against its WebAssembly
// build.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "native_test_support.h"
#include "plugins/plugin_native.h"
#include "plugins/plugin_native_internal.h"
#include "plugins/plugin_wasm.h"
#include "ziz_test_support.h"

namespace kvr::plugin_native {
namespace {

namespace fs = std::filesystem;
using native_test::ScratchDir;
using plugin::SampleFrames;
using plugin_params::Bytes;
using plugin_params::ParamConfig;

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// Deterministic test columns: a sine per column plus a ramp, frames [start, start + n).
std::vector<std::vector<float>> signal(int columns, std::size_t start, std::size_t n) {
    std::vector<std::vector<float>> out(static_cast<std::size_t>(columns), std::vector<float>(n));
    for (int c = 0; c < columns; ++c)
        for (std::size_t f = 0; f < n; ++f) {
            const double t = static_cast<double>(start + f);
            out[static_cast<std::size_t>(c)][f] =
                static_cast<float>(0.5 * std::sin(0.01 * (c + 1) * t) + 0.001 * std::fmod(t, 97.0) - 0.03 * c);
        }
    return out;
}

SampleFrames feed(plugin::PluginStream& s, const std::vector<std::vector<float>>& cols) {
    std::vector<std::span<const float>> spans(cols.begin(), cols.end());
    return s.chunk(spans);
}

// Runs `total` frames through a fresh stream in the chunk sizes `sizes` (cycled), then flushes.
SampleFrames run_all(plugin::PluginStream& s, int n_in, std::size_t total, const std::vector<std::size_t>& sizes) {
    SampleFrames all;
    std::size_t done = 0, k = 0;
    auto append = [&all](const SampleFrames& part) {
        if (all.channels == 0) all.channels = part.channels;
        all.data.insert(all.data.end(), part.data.begin(), part.data.end());
    };
    while (done < total) {
        const std::size_t n = std::min(sizes[k++ % sizes.size()], total - done);
        append(feed(s, signal(n_in, done, n)));
        done += n;
    }
    append(s.flush());
    return all;
}

class NativeStreamTest : public ::testing::Test {
protected:
    ScratchDir dir;
    native_test::TempDirOverride tmp{dir / "tmp"};
    std::vector<std::string> copies(const std::string& stem) const {
        return native_test::files_starting(dir / "tmp", stem + "_");
    }
};

TEST_F(NativeStreamTest, KeepsOutputInStepWithInput) {
    Plugin p(native_test::fixtures_kvp(), std::string("lay_inter_get_abi_interface"));
    auto s = p.open_stream(1);
    EXPECT_EQ(s->block_size(), 256);
    EXPECT_EQ(s->sample_rate(), 48000);
    const auto in = signal(2, 0, 310);
    auto slice = [&](std::size_t lo, std::size_t n) {
        return std::vector<std::vector<float>>{{in[0].begin() + lo, in[0].begin() + lo + n},
                                               {in[1].begin() + lo, in[1].begin() + lo + n}};
    };
    std::vector<float> out;
    for (auto [lo, n, expect] : {std::tuple{0, 100, 0}, std::tuple{100, 200, 200}, std::tuple{300, 10, 10}}) {
        const SampleFrames part = feed(*s, slice(lo, n));
        EXPECT_EQ(part.frames(), static_cast<std::size_t>(expect));
        EXPECT_EQ(part.channels, 1u);
        out.insert(out.end(), part.data.begin(), part.data.end());
    }
    const SampleFrames last = s->flush();  // the final block is padded with 202 zeros
    EXPECT_EQ(last.frames(), 100u);
    out.insert(out.end(), last.data.begin(), last.data.end());
    EXPECT_EQ(s->flush().frames(), 0u);
    ASSERT_EQ(out.size(), 310u);
    for (std::size_t f = 0; f < 310; ++f) ASSERT_EQ(out[f], in[0][f] * 2.0f + in[1][f]) << f;
}

TEST_F(NativeStreamTest, EdgesOfFeeding) {
    Plugin p(native_test::fixtures_kvp(), std::string("lay_inter_get_abi_interface"));
    auto s = p.open_stream();
    EXPECT_EQ(s->flush().frames(), 0u);  // never fed
    const SampleFrames none = feed(*s, {{}, {}});
    EXPECT_EQ(none.frames(), 0u);
    EXPECT_EQ(none.channels, 1u);
    EXPECT_EQ(feed(*s, signal(2, 0, 512)).frames(), 512u);  // ends on a block boundary
    EXPECT_EQ(s->flush().frames(), 0u);                     // nothing held, no block run

    Plugin poly(native_test::fixtures_kvp(), std::string("lay_poly_inter_get_abi_interface"));
    auto ps = poly.open_stream(2);
    const SampleFrames empty = feed(*ps, {{}, {}});
    EXPECT_EQ(empty.channels, 3u);
    EXPECT_EQ(empty.frames(), 0u);
}

TEST_F(NativeStreamTest, PacksAndUnpacksEveryLayout) {
    const struct {
        const char* symbol;
        int oc;
        bool poly;
    } cases[] = {{"lay_inter_get_abi_interface", 0, false},
                 {"lay_planar_get_abi_interface", 2, false},
                 {"lay_poly_planar_get_abi_interface", 1, true},
                 {"lay_poly_inter_get_abi_interface", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        Plugin p(native_test::fixtures_kvp(), std::string(c.symbol));
        auto s = p.open_stream(c.oc, {}, 16000);
        const SampleFrames out = run_all(*s, 2, 1000, {37, 300, 1, 256});
        const auto in = signal(2, 0, 1000);
        ASSERT_EQ(out.frames(), 1000u);
        ASSERT_EQ(out.channels, c.poly ? 3u : 1u);
        for (std::size_t f = 0; f < 1000; ++f)
            for (std::size_t k = 0; k < out.channels; ++k) {
                const float gain = static_cast<float>((c.poly ? static_cast<int>(k) : c.oc) + 1);
                ASSERT_EQ(out.at(f, k), in[0][f] * gain + in[1][f]) << f << " " << k;
            }
    }
}

TEST_F(NativeStreamTest, RefusalsOfTheStream) {
    Plugin p(native_test::fixtures_kvp(), std::string("lay_inter_get_abi_interface"));
    EXPECT_EQ(error_of([&] { p.open_stream(0, {}, 44100); }),
              "'fixture-1.0' does not support 44100 Hz (supported: [16000, 48000])");
    EXPECT_EQ(error_of([&] { p.open_stream(0, {}, 32000); }),
              "'fixture-1.0' does not support 32000 Hz (supported: [16000, 48000])");
    EXPECT_EQ(error_of([&] { p.open_stream(3); }),
              "'fixture-1.0': output channel 3 out of range (plugin has 3 output(s))");
    EXPECT_EQ(error_of([&] { p.open_stream(-1); }),
              "'fixture-1.0': output channel -1 out of range (plugin has 3 output(s))");
    EXPECT_EQ(p.open_stream(0, {}, 0)->sample_rate(), 48000);
    auto s = p.open_stream();
    std::vector<float> one(10, 1.0f);
    std::vector<std::span<const float>> cols{one};
    EXPECT_EQ(error_of([&] { s->chunk(cols); }), "'fixture-1.0' expects 2 input channel(s); got 1");
    cols.clear();
    EXPECT_EQ(error_of([&] { s->chunk(cols); }), "'fixture-1.0' expects 2 input channel(s); got 0");
    s->close();
    EXPECT_NO_THROW(s->close());
    EXPECT_EQ(error_of([&] { feed(*s, {one, one}); }), "plugin stream for 'fixture-1.0' already closed");
    EXPECT_EQ(error_of([&] { s->flush(); }), "plugin stream for 'fixture-1.0' already closed");
}

// Two streams of the kit module's SINGLE Gain interface, open at once and driven alternately: each runs on
// its own private copy with its own globals (one muted, one not), and each copy is deleted when its stream
// closes.
TEST_F(NativeStreamTest, SingleInstanceStreamsRunOnTheirOwnCopies) {
    const auto plugins = load_plugins(native_test::demo_kits_kvp());
    const std::shared_ptr<Plugin>& gain = plugins.at(1);
    ASSERT_FALSE(gain->info().multi_instance);
    auto loud = gain->open_stream(0, ParamConfig{{"Mute", std::int64_t{0}}, {"Block size", std::int64_t{64}}}, 16000);
    auto muted = gain->open_stream(0, ParamConfig{{"Mute", std::int64_t{1}}, {"Block size", std::int64_t{100}}}, 16000);
    EXPECT_EQ(loud->block_size(), 64);
    EXPECT_EQ(muted->block_size(), 100);
    auto loud_copy = dynamic_cast<PluginStream&>(*loud).private_copy_path();
    auto muted_copy = dynamic_cast<PluginStream&>(*muted).private_copy_path();
    ASSERT_TRUE(loud_copy && muted_copy);
    EXPECT_NE(*loud_copy, *muted_copy);
    EXPECT_EQ(copies("kvblock_demo_kits").size(), 2u);
    EXPECT_TRUE(native_test::mapped(loud_copy->filename().string()));

    std::vector<float> got_loud, got_muted;
    std::size_t fed = 0;
    for (std::size_t n : {50, 130, 7, 300, 64}) {
        const auto cols = signal(4, fed, n);
        fed += n;
        const SampleFrames a = feed(*loud, cols);
        const SampleFrames b = feed(*muted, cols);
        got_loud.insert(got_loud.end(), a.data.begin(), a.data.end());
        got_muted.insert(got_muted.end(), b.data.begin(), b.data.end());
    }
    const auto in = signal(4, 0, fed);
    ASSERT_GT(got_loud.size(), 0u);
    for (std::size_t i = 0; i < got_loud.size(); ++i) ASSERT_EQ(got_loud[i], in[i % 4][i / 4]) << i;
    for (float v : got_muted) ASSERT_EQ(v, 0.0f);

    // Closing one leaves the other running on its copy.
    muted->close();
    EXPECT_FALSE(fs::exists(*muted_copy));
    EXPECT_FALSE(native_test::mapped(muted_copy->filename().string()));
    EXPECT_EQ(copies("kvblock_demo_kits").size(), 1u);
    EXPECT_GT(feed(*loud, signal(4, fed, 128)).frames(), 0u);
    loud.reset();  // leaving the scope closes the stream
    EXPECT_EQ(copies("kvblock_demo_kits"), std::vector<std::string>{});
    EXPECT_FALSE(native_test::mapped(loud_copy->filename().string()));
}

TEST_F(NativeStreamTest, StreamsOfAPrivatelyCopiedPluginCopyThePluginFileItself) {
    Plugin gain(native_test::demo_kits_kvp(), std::string("kvblock_demo_02_get_abi_interface"), /*private_copy=*/true);
    const fs::path canonical = *gain.canonical_tmp_path();
    EXPECT_EQ(copies("kvblock_demo_kits").size(), 1u);
    auto s = gain.open_stream(0, ParamConfig{{"Block size", std::int64_t{32}}}, 48000);
    const auto stream_copy = dynamic_cast<PluginStream&>(*s).private_copy_path();
    ASSERT_TRUE(stream_copy);
    EXPECT_NE(*stream_copy, canonical);
    EXPECT_EQ(native_test::read_bytes(*stream_copy), native_test::read_bytes(native_test::demo_kits_kvp()));
    EXPECT_EQ(copies("kvblock_demo_kits").size(), 2u);
    s->close();
    EXPECT_EQ(copies("kvblock_demo_kits"), std::vector<std::string>{canonical.filename().string()});
    gain.close();
    EXPECT_EQ(copies("kvblock_demo_kits"), std::vector<std::string>{});
}

TEST_F(NativeStreamTest, SingleInstanceStreamsOnTwoThreads) {
    Plugin probe(native_test::fixtures_kvp(), std::string("probe_single_get_abi_interface"));
    std::vector<float> first(8), second(8);
    {
        std::jthread a([&] {
            auto s = probe.open_stream(0, ParamConfig{{"f", 3.0}, {"b", Bytes{7}}});
            const SampleFrames out = feed(*s, {std::vector<float>(8, 0.25f)});
            std::copy(out.data.begin(), out.data.end(), first.begin());
        });
        std::jthread b([&] {
            auto s = probe.open_stream(0, ParamConfig{{"b", Bytes{}}, {"s", 4.0}}, 16000);
            const SampleFrames out = feed(*s, {std::vector<float>(8, -1.0f)});
            std::copy(out.data.begin(), out.data.end(), second.begin());
        });
    }
    // [creation float, blob size, first blob byte (-1 NULL, -2 empty), static float, creates in this image,
    // kHz, input, 0]: one create per image, so each stream had an image of its own.
    EXPECT_EQ(first, (std::vector<float>{3.0f, 1.0f, 7.0f, 0.5f, 1.0f, 48.0f, 0.25f, 0.0f}));
    EXPECT_EQ(second, (std::vector<float>{2.5f, 0.0f, -2.0f, 4.0f, 1.0f, 16.0f, -1.0f, 0.0f}));
    EXPECT_EQ(copies("native_fixtures"), std::vector<std::string>{});

    // A creation failure releases the copy before the error propagates.
    EXPECT_EQ(error_of([&] {
                  probe.open_stream(0, ParamConfig{{"f", -1.0}});
              }),
              "'fixture-1.0': create(48000) failed (returned 42)");
    EXPECT_EQ(copies("native_fixtures"), std::vector<std::string>{});
    EXPECT_FALSE(native_test::mapped("/native_fixtures_"));
    // No value for the BLOB: NULL and 0.
    auto s = probe.open_stream();
    EXPECT_EQ(feed(*s, {std::vector<float>(8, 0.0f)}).data.at(2), -1.0f);
}

TEST_F(NativeStreamTest, MultiInstanceStreamsShareTheModuleAcrossThreads) {
    Plugin p(native_test::fixtures_kvp(), std::string("lay_planar_get_abi_interface"));
    std::vector<SampleFrames> outs(4);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                auto s = p.open_stream(t % 3);
                outs[static_cast<std::size_t>(t)] = run_all(*s, 2, 5000, {100 + static_cast<std::size_t>(t) * 37});
            });
    }
    const auto in = signal(2, 0, 5000);
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(outs[static_cast<std::size_t>(t)].frames(), 5000u);
        for (std::size_t f = 0; f < 5000; ++f)
            ASSERT_EQ(outs[static_cast<std::size_t>(t)].data[f], in[0][f] * static_cast<float>(t % 3 + 1) + in[1][f]);
    }
    EXPECT_EQ(copies("native_fixtures"), std::vector<std::string>{});  // MULTI streams copy nothing
}

TEST_F(NativeStreamTest, ClosingThePluginLeavesRunningStreamsTheirModule) {
    Plugin p(native_test::solo_kvp(), std::nullopt, /*private_copy=*/true);
    const fs::path canonical = *p.canonical_tmp_path();
    auto s = p.open_stream();
    p.close();
    // The stream still holds the canonical module: mapped, its copy on disk, and it still runs.
    EXPECT_TRUE(fs::exists(canonical));
    EXPECT_TRUE(native_test::mapped(canonical.filename().string()));
    const SampleFrames out = feed(*s, {std::vector<float>(16, 2.0f)});
    EXPECT_EQ(out.data, std::vector<float>(16, 3.0f));
    EXPECT_EQ(error_of([&] { p.open_stream(); }), "plugin 'solo-2.0' already closed");
    s->close();
    EXPECT_FALSE(native_test::mapped(canonical.filename().string()));
    EXPECT_FALSE(fs::exists(canonical));
}

// The kit module's C source built natively gives the same output as its WebAssembly build, interface by
// interface, with parameters of every kind (creation values, EQ, calibration, bytes).
TEST_F(NativeStreamTest, NativeBuildMatchesTheWebAssemblyBuild) {
#ifndef KVR_WASM_FIXTURE_DIR
    GTEST_SKIP() << "no WebAssembly demo kit module in this build";
#else
    std::vector<std::shared_ptr<plugin_wasm::Plugin>> wasm;
    try {
        wasm = plugin_wasm::load_plugins(KVR_WASM_FIXTURE_DIR "/kvblock_demo_kits.kvp2");
    } catch (const std::exception& e) {
        GTEST_SKIP() << "the WebAssembly kit module does not load: " << e.what();
    }
    const auto native = load_plugins(native_test::demo_kits_kvp());
    std::vector<std::shared_ptr<plugin::Plugin>> wasm_demo;
    for (const auto& w : wasm)
        if (w->info().category == "Vantrel Demo") wasm_demo.push_back(w);
    ASSERT_EQ(wasm_demo.size(), native.size());

    eq_design::Eq eq;
    eq.master_db = -4.5;
    const float matrix[4] = {0.5f, -1.0f, 2.0f, 0.25f};
    Bytes matrix_bytes(reinterpret_cast<const std::uint8_t*>(matrix),
                       reinterpret_cast<const std::uint8_t*>(matrix) + 16);
    auto cal = std::make_shared<const ziz_calib::Calibration>(ziz_test::make_calibration(2, 32, 3));
    const std::vector<std::pair<int, ParamConfig>> setups = {
        {1, {{"Output EQ", eq}, {"Debug level", std::int64_t{2}}}},
        {0, {{"Gain (dB)", -6.0}, {"Polarity", std::int64_t{-1}}, {"Block size", std::int64_t{96}}}},
        {0, {{"Mix", std::int64_t{0}}, {"Trim (dB)", 3.0}, {"Delay (frames)", std::int64_t{5}}}},
        {0, {{"Reference weight", 0.5}, {"Output EQ", eq}}},
        {0, {{"Calibration", cal}, {"Output EQ", eq}}},
        {1, {{"Mix matrix", matrix_bytes}, {"Calibration", cal}, {"Output gain (dB)", -3.0}}},
    };
    for (std::size_t i = 0; i < native.size(); ++i) {
        const plugin::PluginInfo& ni = native[i]->info();
        SCOPED_TRACE(ni.name);
        ASSERT_EQ(ni.name, wasm_demo[i]->info().name);
        EXPECT_EQ(ni.params, wasm_demo[i]->info().params);
        EXPECT_EQ(ni.loopback_channels, wasm_demo[i]->info().loopback_channels);
        EXPECT_EQ(ni.output_names, wasm_demo[i]->info().output_names);
        const auto& [oc, cfg] = setups[i];
        auto ns = native[i]->open_stream(oc, cfg);
        auto ws = wasm_demo[i]->open_stream(oc, cfg);
        const SampleFrames a = run_all(*ns, ni.n_inputs, 3000, {1000, 77, 512});
        const SampleFrames b = run_all(*ws, ni.n_inputs, 3000, {300, 2000});
        ASSERT_EQ(a.channels, b.channels);
        ASSERT_EQ(a.data.size(), b.data.size());
        double worst = 0.0;
        for (std::size_t k = 0; k < a.data.size(); ++k)
            worst = std::max(worst, std::fabs(static_cast<double>(a.data[k]) - static_cast<double>(b.data[k])));
        // Both builds run the same single-precision code; only libm's powf may differ in its last bit.
        EXPECT_LE(worst, 1e-6);
    }
#endif
}

}  // namespace
}  // namespace kvr::plugin_native
