// The render cache (keys, recency, the byte bound), the sanitizing of kit output and the display scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "mainwindow/render/display_prep.h"
#include "mainwindow/render/display_scale.h"
#include "mainwindow/render/render_cache.h"
#include "mainwindow/render/render_cache_internal.h"
#include "mainwindow/rules/plugin_pane_config.h"
#include "registry/fake_iface.h"
#include "support/memory_registry.h"
#include "support/pump_events.h"

namespace kvr::gui {
namespace {

using plugin_params::ParamConfig;
using plugin_params::ParamValue;

RenderBuffer mono(std::vector<float> samples) {
    auto b = std::make_shared<dsp::AudioBlock>();
    b->data = std::move(samples);
    return b;
}
// A buffer of `bytes` bytes of zeros.
RenderBuffer of_bytes(std::int64_t bytes) { return mono(std::vector<float>(static_cast<std::size_t>(bytes / 4))); }

ProcCacheKey key(const std::string& label) { return ProcCacheKey{"a.wav", "", label, -1, std::nullopt, 48000}; }

std::vector<std::string> labels_in_order(const RenderCache& cache) {
    std::vector<std::string> out;
    for (const auto& [k, e] : cache.entries()) out.push_back(k.source_label);
    return out;
}

std::int64_t sum_of_entries(const RenderCache& cache) {
    std::int64_t total = 0;
    for (const auto& [k, e] : cache.entries()) total += RenderCache::byte_size(e.buf);
    return total;
}

// ---- Keys ----

struct KeyFixture : ::testing::Test {
    KeyFixture() {
        // A plugin kit (configurable) and a kit without interfaces.
        registry.register_plugin_kit({kit_registry_test::make_iface("Acme", "Beam", "1.0")});
        plugin_kit = registry.plugin_kit_labels().front();
        registry_test::KitSpec plain;
        plain.label = "Plain";
        plain.required_channels = 2;
        plain.required_sample_rate = 48000;
        plain.algorithm = "qm400";
        registry.add_kit(plain, "Plain");
    }
    std::string kit_of(const std::string& family) { return registry->hardware_variants_of(family).front().second; }
    registry_test::MemoryRegistry registry;
    PluginPaneConfigs configs;
    std::string plugin_kit;
};

TEST_F(KeyFixture, EqualKeysAndTheirHashes) {
    const std::string kit = kit_of(plugin_kit);
    ASSERT_TRUE(registry->config_iface_for_kit(kit));
    const auto build = [&](int proc_id, std::optional<std::string> hw, double rate) {
        return proc_cache_key(*registry, configs, proc_id, "a.wav", hw, "Beam", -1, rate);
    };
    struct Case {
        const char* name;
        ProcCacheKey a, b;
        bool equal;
    };
    configs.replace({1, kit, "Beam"}, ParamConfig{{"gain", 1.0}, {"mode", std::int64_t{2}}});
    configs.replace({2, kit, "Beam"}, ParamConfig{{"mode", std::int64_t{2}}, {"gain", 1.0}});
    configs.replace({3, kit, "Beam"}, ParamConfig{{"gain", 1.5}, {"mode", std::int64_t{2}}});
    configs.replace({4, kit, "Beam"}, ParamConfig{});
    configs.replace({6, "Plain", "Beam"}, ParamConfig{{"gain", 3.0}});
    const Case cases[] = {
        {"hw none equals empty", build(9, std::nullopt, 48000), build(9, std::string(), 48000), true},
        {"rate 48000.0 equals 48000", build(9, kit, 48000.0), build(9, kit, 48000), true},
        {"parameter order does not matter", build(1, kit, 48000), build(2, kit, 48000), true},
        {"one parameter value differs", build(1, kit, 48000), build(3, kit, 48000), false},
        {"an empty configuration equals none", build(4, kit, 48000), build(5, kit, 48000), true},
        {"a kit without interface ignores its entry", build(6, std::string("Plain"), 48000),
         build(7, std::string("Plain"), 48000), true},
        {"the rate tells renders apart", build(9, kit, 48000), build(9, kit, 16000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        if (c.equal) {
            EXPECT_EQ(ProcCacheKeyHash{}(c.a), ProcCacheKeyHash{}(c.b));
        }
    }
    EXPECT_EQ(build(9, std::nullopt, 48000).hw_id, "");
    EXPECT_EQ(build(4, kit, 48000).cfg_sig, std::nullopt);
    const auto signed_key = build(2, kit, 48000);
    ASSERT_TRUE(signed_key.cfg_sig);
    EXPECT_EQ(signed_key.cfg_sig->front().first, "gain");  // sorted by name
}

TEST(ProcCacheKey, EveryParameterKindTakesPartInEqualityAndHashing) {
    eq_design::Eq eq;
    eq_design::Eq eq2 = eq;
    eq2.stages.push_back(eq_design::Stage{});
    const ParamValue values[] = {std::monostate{},
                                 0.5,
                                 std::int64_t{3},
                                 eq,
                                 eq2,
                                 plugin_params::Bytes{1, 2, 3},
                                 std::shared_ptr<const ziz_calib::Calibration>()};
    std::unordered_set<ProcCacheKey, ProcCacheKeyHash> set;
    for (const auto& v : values) {
        ProcCacheKey k = key("Beam");
        k.cfg_sig = CfgSignature{{"p", v}};
        set.insert(k);
        ProcCacheKey same = k;
        EXPECT_TRUE(set.contains(same));
    }
    EXPECT_EQ(set.size(), std::size(values));
    // -0.0 and 0.0 are equal and hash alike.
    EXPECT_EQ(hash_param_value(ParamValue(-0.0)), hash_param_value(ParamValue(0.0)));
}

// ---- Cache operations ----

TEST(RenderCache, LookupOrderAndEvictionWithTheRealLimit) {
    // One 129 MiB buffer shared by four entries: bytes count per entry, so four exceed 512 MiB.
    RenderCache cache;
    const auto big = of_bytes(std::int64_t{129} << 20);
    cache.put(key("A"), big, 1.0);
    cache.put(key("B"), big, 1.0);
    cache.put(key("C"), big, 1.0);
    ASSERT_EQ(cache.size(), 3u);
    ASSERT_TRUE(cache.get(key("A")));
    cache.put(key("D"), big, 1.0);
    EXPECT_EQ(labels_in_order(cache), (std::vector<std::string>{"C", "A", "D"}));
    EXPECT_FALSE(cache.get(key("B")));
    EXPECT_EQ(cache.bytes(), 3 * (std::int64_t{129} << 20));
}

TEST(RenderCache, AStoreAboveTheLimitEvictsEveryOtherEntryAndStays) {
    RenderCache cache;
    cache.put(key("A"), of_bytes(1024), 1.0);
    cache.put(key("B"), of_bytes(2048), 1.0);
    const auto huge = of_bytes(std::int64_t{600} << 20);
    cache.put(key("Big"), huge, 2.0);
    EXPECT_EQ(labels_in_order(cache), (std::vector<std::string>{"Big"}));
    EXPECT_EQ(cache.bytes(), std::int64_t{600} << 20);
    EXPECT_GT(cache.bytes(), RenderCache::PROC_CACHE_BYTE_LIMIT);
    const auto entry = cache.get(key("Big"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->buf, huge);  // the render's own array, no copy
    EXPECT_EQ(entry->peak, 2.0);
}

TEST(RenderCache, ExactlyAtTheLimitEvictsNothing) {
    RenderCache cache(4096);
    cache.put(key("A"), of_bytes(2048), 1.0);
    cache.put(key("B"), of_bytes(2048), 1.0);
    EXPECT_EQ(cache.size(), 2u);
    cache.put(key("C"), of_bytes(4), 1.0);
    EXPECT_EQ(labels_in_order(cache), (std::vector<std::string>{"B", "C"}));
}

TEST(RenderCache, ReplacingKeepsTheByteTotalExactAndMovesTheKeyToTheNewestEnd) {
    RenderCache cache(1 << 20);
    cache.put(key("A"), of_bytes(400), 1.0);
    cache.put(key("B"), of_bytes(800), 1.0);
    cache.put(key("A"), of_bytes(100), 0.5);
    EXPECT_EQ(labels_in_order(cache), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(cache.bytes(), 900);
    EXPECT_EQ(cache.bytes(), sum_of_entries(cache));
    EXPECT_EQ(cache.get(key("A"))->peak, 0.5);
}

TEST(RenderCache, DropsAndClear) {
    RenderCache cache;
    ProcCacheKey other = key("A");
    other.path = "b.wav";
    cache.put(key("A"), of_bytes(40), 1.0);
    cache.put(key("B"), of_bytes(80), 1.0);
    cache.put(other, of_bytes(12), 1.0);
    cache.drop(key("Missing"));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.bytes(), 132);
    cache.drop_by([](const ProcCacheKey& k) { return k.path == "a.wav"; });
    EXPECT_EQ(labels_in_order(cache), (std::vector<std::string>{"A"}));
    EXPECT_EQ(cache.bytes(), 12);
    cache.drop_by([](const ProcCacheKey&) { return true; });
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0);
    cache.put(key("A"), of_bytes(40), 1.0);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0);
}

// What is shown stays whatever its age; of the rest only the most recently used entry stays, and the others
// hand their buffers to the release. A table of shown sets over the entries A (oldest) .. E (newest).
TEST(RenderCache, KeepingTheShownAndOneMoreDropsTheOlderUnshownEntries) {
    struct Case {
        const char* name;
        std::vector<std::string> shown;
        std::vector<std::string> kept;  // oldest first
    };
    const Case cases[] = {
        {"nothing shown: the newest", {}, {"E"}},
        {"two shown, the newest unshown stays", {"A", "C"}, {"A", "C", "E"}},
        {"the newest shown: the next unshown stays", {"B", "E"}, {"B", "D", "E"}},
        {"all shown", {"A", "B", "C", "D", "E"}, {"A", "B", "C", "D", "E"}},
        {"all but one shown", {"A", "B", "D", "E"}, {"A", "B", "C", "D", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderCache cache;
        std::vector<const dsp::AudioBlock*> released;
        cache.set_release([&](RenderBuffer buf) { released.push_back(buf.get()); });
        std::map<std::string, RenderBuffer> buffers;
        for (const char* label : {"A", "B", "C", "D", "E"}) {
            buffers[label] = of_bytes(40);
            cache.put(key(label), buffers[label], 0.5);
        }
        cache.keep_shown_and_one([&](const ProcCacheKey& k) {
            return std::find(c.shown.begin(), c.shown.end(), k.source_label) != c.shown.end();
        });
        EXPECT_EQ(labels_in_order(cache), c.kept);
        EXPECT_EQ(cache.bytes(), static_cast<std::int64_t>(40 * c.kept.size()));
        EXPECT_EQ(released.size(), 5 - c.kept.size());
        for (const std::string& label : c.kept) {
            const auto entry = cache.get(key(label));  // still served, with its peak
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->buf, buffers[label]);
            EXPECT_EQ(entry->peak, 0.5);
        }
    }
}

// Entries that leave (evicted, replaced, dropped, cleared) hand their buffers to the release hook; what stays is
// never handed.
TEST(RenderCache, EntriesThatLeaveHandTheirBuffersToTheRelease) {
    RenderCache cache(100);
    std::vector<const dsp::AudioBlock*> released;
    cache.set_release([&](RenderBuffer buf) { released.push_back(buf.get()); });
    const RenderBuffer a = of_bytes(60), b = of_bytes(60), c = of_bytes(20), d = of_bytes(8);
    cache.put(key("A"), a, 1.0);
    cache.put(key("B"), b, 1.0);  // A evicted
    EXPECT_EQ(released, (std::vector<const dsp::AudioBlock*>{a.get()}));
    cache.put(key("B"), c, 1.0);  // replaced
    cache.put(key("D"), d, 1.0);
    cache.drop(key("D"));
    EXPECT_EQ(released, (std::vector<const dsp::AudioBlock*>{a.get(), b.get(), d.get()}));
    cache.clear();
    EXPECT_EQ(released, (std::vector<const dsp::AudioBlock*>{a.get(), b.get(), d.get(), c.get()}));
}

TEST(RenderCache, SectionsAreCachedSideBySide) {
    RenderCache cache;
    ProcCacheKey s0 = key("A"), s1 = key("A");
    s0.section_idx = 0;
    s1.section_idx = 1;
    cache.put(s0, of_bytes(40), 1.0);
    cache.put(s1, of_bytes(40), 1.0);
    EXPECT_TRUE(cache.get(s0));
    EXPECT_TRUE(cache.get(s1));
}

// ---- Sanitizing ----

TEST(Sanitize, NonFiniteSamplesBecomeZeroOrUnity) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> in{0.25, std::nan(""), inf, -inf, 1e300};
    const dsp::AudioBlock out = _sanitize(std::span<const double>(in));
    EXPECT_EQ(out.data, (std::vector<float>{0.25f, 0.0f, 1.0f, -1.0f, 1.0f}));
    EXPECT_TRUE(out.one_d);
    const dsp::AudioBlock empty = _sanitize(std::span<const double>());
    EXPECT_TRUE(empty.data.empty());

    dsp::AudioBlock f{
        {0.5f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 2.0f}, 2, false};
    const dsp::AudioBlock g = _sanitize(std::move(f));
    EXPECT_EQ(g.data, (std::vector<float>{0.5f, 0.0f, -1.0f, 2.0f}));
    EXPECT_EQ(g.channels, 2u);
    EXPECT_FALSE(g.one_d);
}

// Non-finite samples are found wherever they sit: the first and last of a run of samples tested together, a
// run's neighbour, the tail after the last whole run, every kind of NaN and infinity.
TEST(Sanitize, NonFiniteSamplesAnywhereInABlock) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::size_t at;
        float value;
        float repaired;
    };
    for (const Case& c :
         {Case{0, nan, 0.0f}, Case{3, -nan, 0.0f}, Case{63, inf, 1.0f}, Case{64, -inf, -1.0f},
          Case{127, std::numeric_limits<float>::signaling_NaN(), 0.0f}, Case{128, inf, 1.0f}, Case{130, -inf, -1.0f}}) {
        SCOPED_TRACE("sample " + std::to_string(c.at));
        std::vector<float> samples(131, 0.5f);
        samples[5] = std::numeric_limits<float>::max();  // large, but finite: kept
        samples[6] = std::numeric_limits<float>::denorm_min();
        samples[c.at] = c.value;
        std::vector<float> want = samples;
        want[c.at] = c.repaired;
        EXPECT_TRUE(sanitize_samples(samples));
        EXPECT_EQ(samples, want);
        EXPECT_FALSE(sanitize_samples(samples));  // nothing left to repair
    }
}

TEST(Sanitize, AFiniteBlockIsReturnedWithoutACopy) {
    dsp::AudioBlock f{{0.5f, -3.0f}, 1, true};
    const float* before = f.data.data();
    const dsp::AudioBlock g = _sanitize(std::move(f));
    EXPECT_EQ(g.data.data(), before);
}

// ---- Display scale ----

TEST(DisplayScale, Factors) {
    struct Case {
        int gain_db;
        double peak;
        bool normalize;
        double factor;
    };
    const Case cases[] = {
        {0, 1.0, false, 1.0},
        {6, 1.0, false, 1.9952623149688795},
        {-6, 1.0, false, 0.5011872336272722},
        {0, 0.5, true, 2.0},
        {20, 0.5, true, 20.0},
        {0, 0.5, false, 1.0},
        {0, 1e-9, true, 1.0},
        {6, 1.0, true, 1.9952623149688795},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gain_db << " dB, peak " << c.peak << ", normalize " << c.normalize);
        EXPECT_EQ(pane_display_scale(c.gain_db, c.peak, c.normalize), c.factor);
    }
}

TEST(DisplayScale, Peaks) {
    EXPECT_EQ(peak_normalize_full(nullptr), 1.0);
    EXPECT_EQ(peak_normalize_full(mono({})), 1.0);
    EXPECT_EQ(peak_normalize_full(mono({0.0f, 1e-10f})), 1.0);      // silent
    EXPECT_EQ(peak_normalize_full(mono({0.1f, 1.0000005f})), 1.0);  // within the unity tolerance
    EXPECT_EQ(peak_normalize_full(mono({0.1f, -1.01f})), static_cast<double>(1.01f));
    EXPECT_EQ(peak_normalize_full(mono({0.25f, -0.5f})), 0.5);
    // The largest magnitude wherever it lies (every lane, the tail past the last whole group), NaN ignored.
    for (const std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{17}, std::size_t{31}, std::size_t{35}}) {
        std::vector<float> x(37, 0.125f);
        x[3] = std::numeric_limits<float>::quiet_NaN();
        x[at] = -0.75f;
        if (at != 36) x[36] = std::numeric_limits<float>::quiet_NaN();
        EXPECT_EQ(peak_normalize_full(mono(x)), 0.75) << "peak at " << at;
    }
}

TEST(DisplayScale, ScaledCopies) {
    const RenderBuffer raw = mono({0.25f, -0.5f, 0.0f});
    EXPECT_EQ(scale_buf(raw, pane_display_scale(0, 1.0, false)), raw);  // the cached array itself
    EXPECT_EQ(scale_buf(nullptr, 2.0), nullptr);

    // Normalized: peak 0.5 at 0 dB shows at full scale; the cached buffer stays raw.
    const RenderBuffer shown = scale_buf(raw, pane_display_scale(0, peak_normalize_full(raw), true));
    ASSERT_NE(shown, raw);
    EXPECT_EQ(shown->data, (std::vector<float>{0.5f, -1.0f, 0.0f}));
    EXPECT_EQ(raw->data, (std::vector<float>{0.25f, -0.5f, 0.0f}));

    // +999 dB overflows float32: every product stays finite (zeros stay zero).
    const RenderBuffer loud = scale_buf(raw, pane_display_scale(999, 1.0, false));
    for (float s : loud->data) EXPECT_TRUE(std::isfinite(s));
    EXPECT_EQ(loud->data, (std::vector<float>{1.0f, -1.0f, 0.0f}));
    const RenderBuffer quiet = scale_buf(raw, pane_display_scale(-999, 1.0, false));
    EXPECT_EQ(quiet->data, (std::vector<float>{0.0f, -0.0f, 0.0f}));
}

// The preparation's shown display is the buffer itself read through the gain, its samples so read scale_buf's
// copy byte for byte, and its summaries those of that copy made in one pass: over several stretches of rows, two
// columns, non-finite products repaired, the unscaled buffer kept.
TEST(DisplayPrep, ShownCopiesAndSummariesAreThoseOfTheScaledBuffer) {
    auto raw = std::make_shared<dsp::AudioBlock>();
    raw->channels = 2;
    raw->one_d = false;
    const std::size_t frames = (std::size_t{1} << 17) + 777;
    raw->data.resize(frames * 2);
    for (std::size_t i = 0; i < raw->data.size(); ++i)
        raw->data[i] = static_cast<float>(std::sin(0.001 * static_cast<double>(i))) * (i % 7 == 0 ? 0.5f : 0.25f);
    raw->data[1000] = 3.0e38f;  // overflows at +20 dB without normalization
    for (const auto& [gain, normalized] : {std::pair{0, true}, std::pair{20, false}, std::pair{-6, true}}) {
        SCOPED_TRACE("gain " + std::to_string(gain));
        DisplayPrepRequest request;
        request.buffer = raw;
        request.frames = static_cast<std::int64_t>(frames);
        request.gains_db = {gain};
        request.auto_normalize = normalized;
        const auto prepared = prepare_display(request);
        ASSERT_TRUE(prepared);
        ASSERT_EQ(prepared->shown.size(), 1u);
        const auto& shown = prepared->shown[0];
        const RenderBuffer want = scale_buf(raw, pane_display_scale(gain, prepared->peak, normalized));
        EXPECT_EQ(shown.buffer, RenderBuffer(raw));
        std::vector<float> read(raw->data.size());
        for (std::size_t i = 0; i < read.size(); ++i) read[i] = shown.gain(raw->data[i]);
        EXPECT_EQ(read, want->data);
        views::ColumnSummaries fresh(want->data.data(), frames, 2);
        fresh.extend(frames);
        EXPECT_EQ(shown.summaries->covered(), frames);
        for (const std::size_t bucket : {std::size_t{1000}, std::size_t{33}}) {
            const auto& a = shown.summaries->buckets(bucket, frames / bucket);
            const auto b = fresh.buckets(bucket, frames / bucket);
            EXPECT_EQ(a.lo, b.lo);
            EXPECT_EQ(a.hi, b.hi);
        }
    }
    EXPECT_EQ(raw->data[1000], 3.0e38f);
}

// A render's display assembled as its rows arrive is the one the preparation makes of the finished buffer: the
// peak, each shown display's gain over the result itself and its summaries, for a mono and a two-column output,
// normalized or not, several gains at once, a result shorter than the buffer, an overflowing gain (repaired as
// scale_buf does), a silent output and a long one; the output buffer itself is kept as the result when it has
// the final length.
TEST(DisplayAssembly, TheDisplayIsThePreparationOfTheFinishedBuffer) {
    struct Case {
        std::size_t columns;
        std::size_t frames;  // of the output buffer
        std::size_t final;   // rows of the result
        std::vector<int> gains;
        bool normalize;
        float loudest;  // placed at row 1000 (0: none)
        bool silent;
    };
    const std::size_t long_frames = (std::size_t{1} << 18) + 777;
    const std::vector<Case> cases{
        {1, long_frames, long_frames, {0}, true, 0.0f, false},
        {2, long_frames, long_frames, {0, 6, -6}, true, 0.0f, false},
        {1, long_frames, long_frames - 5000, {3}, false, 0.0f, false},
        {2, long_frames, long_frames, {20}, false, 3.0e38f, false},  // the product overflows at +20 dB
        {1, 5000, 5000, {0, 12}, true, 0.0f, true},
        {1, 1000, 0, {0}, true, 0.0f, false},
        // Long, ending off a vector's width.
        {2, (std::size_t{3} << 21) + 3, (std::size_t{3} << 21) + 3, {6}, true, 0.0f, false},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE("case " + std::to_string(n));
        auto output = std::make_shared<dsp::AudioBlock>();
        output->channels = c.columns;
        output->one_d = c.columns == 1;
        output->data.assign(c.frames * c.columns, 0.0f);
        if (!c.silent)
            for (std::size_t i = 0; i < output->data.size(); ++i)
                output->data[i] =
                    static_cast<float>(std::sin(0.0013 * static_cast<double>(i))) * (i % 5 == 0 ? 0.4f : 0.2f);
        if (c.loudest != 0.0f) output->data[1000 * c.columns] = c.loudest;

        DisplayAssembly assembly(output, c.gains, c.normalize);
        for (std::size_t rows = 0; rows < c.final; rows += 48000) assembly.rows_final(rows);
        const auto assembled = assembly.finish(c.final, {});

        DisplayPrepRequest request;
        request.buffer = output;
        request.frames = static_cast<std::int64_t>(c.final);
        request.gains_db = c.gains;
        request.auto_normalize = c.normalize;
        const auto prepared = prepare_display(request);
        ASSERT_TRUE(assembled);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(assembled->peak, prepared->peak);
        EXPECT_EQ(assembled->result->data, prepared->result->data);
        if (c.final == c.frames) {
            EXPECT_EQ(assembled->result, RenderBuffer(output));
        }
        ASSERT_EQ(assembled->shown.size(), prepared->shown.size());
        for (std::size_t k = 0; k < prepared->shown.size(); ++k) {
            const auto& a = assembled->shown[k];
            const auto& b = prepared->shown[k];
            EXPECT_EQ(a.scale, b.scale);
            EXPECT_EQ(a.gain, b.gain);
            EXPECT_EQ(a.buffer, assembled->result);
            EXPECT_EQ(b.buffer, prepared->result);
            ASSERT_EQ(a.summaries->covered(), b.summaries->covered());
            for (const std::size_t bucket : {std::size_t{1000}, std::size_t{33}}) {
                if (c.final < bucket) continue;
                EXPECT_EQ(a.summaries->buckets(bucket, c.final / bucket).lo,
                          b.summaries->buckets(bucket, c.final / bucket).lo);
                EXPECT_EQ(a.summaries->buckets(bucket, c.final / bucket).hi,
                          b.summaries->buckets(bucket, c.final / bucket).hi);
            }
        }
    }
}

// The blocks a chunk's message carries are those of the rows it says are written, whether the summaries stopped
// there or were made further ahead (while the output was still being zeroed): an assembly summarised ahead hands
// out, chunk by chunk, what one summarised chunk by chunk does, including a chunk too short to complete a block.
TEST(DisplayAssembly, BlocksTakenForRowsIgnoreRowsSummarisedAhead) {
    const std::size_t frames = 5 * views::MinMaxPyramid::BASE_BLOCK * 100 + 17;
    auto output = std::make_shared<dsp::AudioBlock>();
    output->channels = 2;
    output->data.resize(frames * 2);
    for (std::size_t i = 0; i < output->data.size(); ++i)
        output->data[i] = static_cast<float>(std::sin(0.0021 * static_cast<double>(i)));
    const std::vector<std::size_t> ends = {frames / 3, frames / 3 + 1, frames / 2, frames};
    DisplayAssembly in_step(output, frames, {0}, true);
    DisplayAssembly ahead(output, frames, {0}, true);
    ahead.rows_final(frames);
    for (const std::size_t end : ends) {
        SCOPED_TRACE(end);
        in_step.rows_final(end);
        const auto want = in_step.take_new_blocks(end);
        const auto got = ahead.take_new_blocks(end);
        EXPECT_EQ(got->first, want->first);
        EXPECT_EQ(got->count, want->count);
        EXPECT_EQ(got->lo, want->lo);
        EXPECT_EQ(got->hi, want->hi);
    }
}

// A stop between the render's end and its display: nothing is made.
TEST(DisplayAssembly, AStoppedFinishMakesNothing) {
    auto output = std::make_shared<dsp::AudioBlock>();
    output->data.assign(100000, 0.25f);
    DisplayAssembly assembly(output, {0}, true);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(assembly.finish(100000, stop.get_token()), nullptr);
}

// The preparations the GUI thread queues are started on the launcher's threads: every one posts its display once,
// under the token it was given; a cancel drops what is queued, stops what runs and returns with nothing left to
// post; preparations queued after a cancel run again; an object destroyed with preparations in flight joins them.
TEST(DisplayPrepJobs, QueuedPreparationsPostOnceAndACancelLeavesNothingToPost) {
    const auto request_of = [](const RenderBuffer& buffer, int gain) {
        DisplayPrepRequest request;
        request.buffer = buffer;
        request.frames = static_cast<std::int64_t>(buffer->frames());
        request.gains_db = {gain};
        return request;
    };
    std::vector<float> ramp(4096);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 8192.0f;
    const RenderBuffer small = mono(ramp);
    const RenderBuffer large = mono(std::vector<float>(std::size_t{1} << 22, 0.25f));
    const auto tokens_of = [](ResultQueue& queue) {
        std::vector<std::uint64_t> tokens;
        for (ResultMessage& message : queue.take_all()) {
            const auto* ready = std::get_if<DisplayReadyMsg>(&message);
            if (!ready || !ready->prepared) return std::vector<std::uint64_t>{};
            tokens.push_back(ready->token);
        }
        std::sort(tokens.begin(), tokens.end());
        return tokens;
    };

    DisplayPrepJobs jobs;
    auto queue = std::make_shared<ResultQueue>();
    std::vector<std::uint64_t> started;
    for (int i = 0; i < 12; ++i) started.push_back(jobs.start(request_of(small, i), queue));
    ASSERT_TRUE(test::pump_until([&] { return jobs.threads() == 0; }));
    EXPECT_EQ(tokens_of(*queue), started);

    // Twelve long ones, cancelled at once: whatever posted did so before the cancel returned.
    for (int i = 0; i < 12; ++i) jobs.start(request_of(large, -i), queue);
    jobs.cancel_and_join_all();
    EXPECT_EQ(jobs.threads(), 0u);
    const std::size_t before_cancel = queue->take_all().size();
    EXPECT_LE(before_cancel, 12u);

    const std::uint64_t again = jobs.start(request_of(small, 3), queue);
    ASSERT_TRUE(test::pump_until([&] { return jobs.threads() == 0; }));
    EXPECT_EQ(tokens_of(*queue), std::vector<std::uint64_t>{again});

    {
        DisplayPrepJobs going;
        for (int i = 0; i < 4; ++i) going.start(request_of(large, i), queue);
    }
    queue->take_all();
    jobs.cancel_and_join_all();  // nothing in flight: returns at once
    EXPECT_EQ(jobs.threads(), 0u);
}

}  // namespace
}  // namespace kvr::gui
