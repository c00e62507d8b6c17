// Offline DoA timelines: the synthetic two-talker recording swept end to end, the sweep's edge cases (short,
// silent, narrow, cancelled, non-finite recordings) and the playhead lookups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "doa/doa_timeline.h"
#include "doa/doa_timeline_internal.h"
#include "doa_engine_test_support.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace kvr::doa_test {
namespace {

using kvr::test::error_of;
using Reports = std::vector<std::pair<std::int64_t, std::int64_t>>;

// frames x channels of seeded noise (or of `value` everywhere when given).
std::vector<float> recording(std::size_t frames, std::size_t channels, std::optional<float> value = {}) {
    std::vector<float> out(frames * channels, value.value_or(0.0f));
    if (!value) {
        std::mt19937 rng(17);
        std::normal_distribution<float> noise(0.0f, 0.05f);
        for (float& v : out) v = noise(rng);
    }
    return out;
}

dsp::AudioView view(const std::vector<float>& samples, std::size_t channels) {
    return dsp::AudioView::interleaved(samples, channels);
}

std::vector<std::int64_t> indices(const de::Timeline& timeline) {
    std::vector<std::int64_t> out;
    for (const auto& e : timeline) out.push_back(e.sample_index);
    return out;
}

TEST(DoaTimeline, TwoTalkersAreFoundAndTheZerosAndNoiseChannelsLeaveNoTrace) {
    const Recording& r = two_talker_recording();
    const de::Timeline timeline = de::track_timeline(r.view());
    ASSERT_FALSE(timeline.empty());
    for (const auto& [sample, az] : {std::pair{48000, TALKER_1_AZ}, std::pair{216000, TALKER_2_AZ}}) {
        SCOPED_TRACE(sample);
        const de::TrackSet lit = de::lit_tracks_at_sample(timeline, sample);
        ASSERT_FALSE(lit.empty());
        EXPECT_LT(degrees_from(lit[0], az), 10.0);
    }
    for (const auto& entry : timeline) {
        EXPECT_EQ(entry.sample_index % de::HOP_SIZE, 0);
        EXPECT_FALSE(entry.sample_index >= 96000 && entry.sample_index < 144000) << entry.sample_index;
    }
    Recording quiet = r;
    for (std::size_t f = 0; f < quiet.frames(); ++f)
        for (std::size_t c = 8; c < 12; ++c) quiet.samples[f * 12 + c] = 0.0f;
    EXPECT_EQ(de::track_timeline(quiet.view()), timeline);
}

TEST(DoaTimeline, ShortSilentAndPartialRecordings) {
    kvr::test::TempDir empty;
    {
        ModuleFolder no_module(empty.path());  // a tracker made here would fail: none may be made
        Reports reports;
        de::SweepOptions options;
        options.progress = [&](std::int64_t d, std::int64_t t) { reports.emplace_back(d, t); };
        EXPECT_TRUE(de::track_timeline(view(recording(100, 8), 8), options).empty());
        EXPECT_TRUE(reports.empty());
    }
    EXPECT_EQ(indices(de::track_timeline(view(recording(1000, 8), 8))),
              (std::vector<std::int64_t>{0, 128, 256, 384, 512, 640, 768}));

    Reports reports;
    de::SweepOptions options;
    options.progress = [&](std::int64_t d, std::int64_t t) { reports.emplace_back(d, t); };
    EXPECT_TRUE(de::track_timeline(view(recording(1200 * 128, 8, 0.0f), 8), options).empty());
    EXPECT_EQ(reports, (Reports{{0, 1200}, {500, 1200}, {1000, 1200}, {1200, 1200}}));
}

TEST(DoaTimeline, SilenceThresholdFeedsAnRmsOfExactlyOneHundredThousandth) {
    std::vector<float> samples(3 * 128 * 8, 0.0f);
    for (std::size_t f = 0; f < 128; ++f)
        for (std::size_t c = 0; c < 8; ++c) {
            samples[f * 8 + c] = 1e-05f;
            samples[(128 + f) * 8 + c] = std::nextafter(1e-05f, 0.0f);
        }
    EXPECT_EQ(indices(de::track_timeline(view(samples, 8))), (std::vector<std::int64_t>{0}));
}

TEST(DoaTimeline, WidthChecksAndTheChannelsTheSweepKeeps) {
    const std::vector<float> six = recording(10, 6), flat = recording(500, 1);
    EXPECT_EQ(error_of([&] { de::track_timeline(view(six, 6)); }), "DoA replay needs at least 8 channels, got 6");
    EXPECT_EQ(error_of([&] { de::track_timeline(dsp::AudioView::mono(flat)); }),
              "DoA replay needs at least 8 channels, got 0");
    // Noise only on channels 8-11 of a 12-channel recording: nothing enters the silence test.
    std::vector<float> twelve = recording(2048, 12);
    for (std::size_t f = 0; f < 2048; ++f)
        for (std::size_t c = 0; c < 8; ++c) twelve[f * 12 + c] = 0.0f;
    EXPECT_TRUE(de::track_timeline(view(twelve, 12)).empty());
    // Entries are stamped with the hop's first sample.
    std::vector<float> one_hop(1024 * 8, 0.0f);
    for (std::size_t f = 256; f < 384; ++f)
        for (std::size_t c = 0; c < 8; ++c) one_hop[f * 8 + c] = 0.01f * static_cast<float>((f * 7 + c) % 13);
    EXPECT_EQ(indices(de::track_timeline(view(one_hop, 8))), (std::vector<std::int64_t>{256}));
}

TEST(DoaTimeline, CancelAtOnceGivesAnEmptyTimelineAndOneFinalReport) {
    Reports reports;
    de::SweepOptions options;
    options.progress = [&](std::int64_t d, std::int64_t t) { reports.emplace_back(d, t); };
    options.cancel = [] { return true; };
    EXPECT_TRUE(de::track_timeline(view(recording(1280, 8), 8), options).empty());
    EXPECT_EQ(reports, (Reports{{10, 10}}));
}

TEST(DoaTimeline, FailuresOfCallbacksEndTheSweepWithoutTheFinalReport) {
    Reports reports;
    de::SweepOptions options;
    options.progress = [&](std::int64_t d, std::int64_t t) {
        reports.emplace_back(d, t);
        throw std::runtime_error("progress failed");
    };
    EXPECT_EQ(error_of([&] { de::track_timeline(view(recording(1280, 8), 8), options); }), "progress failed");
    EXPECT_EQ(reports, (Reports{{0, 10}}));
}

TEST(DoaTimeline, NonFiniteSamplesFailBeforeAnyTrackerNamingTheFirst) {
    kvr::test::TempDir empty;
    std::optional<ModuleFolder> no_module(std::in_place, empty.path());
    struct Case {
        float bad;
        std::size_t frame, channel;
        std::string message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{nan, 72000, 3, "channel 3 holds a NaN or infinite sample at 1.500 s (sample 72000)."},
                          Case{-inf, 130, 0, "channel 0 holds a NaN or infinite sample at 0.003 s (sample 130)."}}) {
        std::vector<float> samples = recording(96000, 12);
        samples[c.frame * 12 + c.channel] = c.bad;
        samples[(c.frame + 5) * 12 + 7] = nan;  // a later one is not the one named
        EXPECT_EQ(error_of([&] { de::track_timeline(view(samples, 12)); }),
                  "DoA replay needs finite samples: " + c.message);
    }
    no_module.reset();
    // Past the last whole hop, and on channels the sweep does not keep, samples are never read.
    std::vector<float> tail = recording(1000, 12, 0.0f);
    tail[999 * 12] = nan;
    tail[10 * 12 + 9] = inf;
    EXPECT_NO_THROW(de::track_timeline(view(tail, 12)));
}

de::TrackSet tracks(std::initializer_list<float> energies) {
    de::TrackSet set;
    for (float e : energies) set.push_back({0.0f, 0.0f, e, e});
    return set;
}

TEST(DoaTimeline, IndexLookupIsMostRecentAtOrBefore) {
    const de::Timeline timeline{{0, tracks({1, 0, 0})}, {256, tracks({2, 0, 0})}, {512, tracks({3, 0, 0})}};
    for (const auto& [sample, index] : {std::pair<std::int64_t, std::size_t>{100, 0}, {256, 1}, {511, 1}, {10000, 2}})
        EXPECT_EQ(de::detail::index_at_sample(timeline, sample), index) << sample;
    EXPECT_EQ(de::detail::index_at_sample({}, 5), std::nullopt);
    EXPECT_EQ(de::detail::index_at_sample({{128, tracks({1})}}, 50), std::nullopt);
    EXPECT_EQ(&de::tracks_at_sample(timeline, 300), &timeline[1].tracks);
    EXPECT_EQ(de::tracks_at_sample(timeline, 300).size(), 3u);
    EXPECT_TRUE(de::tracks_at_sample(timeline, -1).empty());
    EXPECT_TRUE(de::tracks_at_sample({}, 0).empty());
}

TEST(DoaTimeline, LitTracksHoldInTakeTimeStrongestFirst) {
    const de::Timeline held{{0, tracks({0.2f, 0.0f, 0.7f})}, {128, tracks({0, 0, 0})}, {256, tracks({0, 0, 0})}};
    const de::TrackSet at_limit = de::lit_tracks_at_sample(held, 96000);
    ASSERT_EQ(at_limit.size(), 2u);
    EXPECT_EQ(at_limit[0].energy, 0.7f);
    EXPECT_EQ(at_limit[1].energy, 0.2f);
    EXPECT_TRUE(de::lit_tracks_at_sample(held, 96001).empty());
    // Behind a run of silent hops (no entries) within the hold.
    const de::Timeline gap{{0, tracks({0.5f, 0, 0})}, {90000 / 128 * 128, tracks({0, 0, 0})}};
    EXPECT_EQ(de::lit_tracks_at_sample(gap, 95000).size(), 1u);
    // Equal energies keep slot order.
    de::TrackSet equal;
    equal.push_back({1, 0, 0, 0.5f});
    equal.push_back({2, 0, 0, 0.5f});
    const de::TrackSet sorted = de::lit_tracks_at_sample({{0, equal}}, 0);
    EXPECT_EQ(sorted[0].x, 1.0f);
    // A negative hold acts as 0: only an entry exactly at the playhead counts.
    EXPECT_EQ(de::lit_tracks_at_sample(held, 0, 48000, -1.0).size(), 2u);
    EXPECT_TRUE(de::lit_tracks_at_sample(held, 1, 48000, -1.0).empty());
    EXPECT_TRUE(de::lit_tracks_at_sample(held, -5).empty());
}

}  // namespace
}  // namespace kvr::doa_test
