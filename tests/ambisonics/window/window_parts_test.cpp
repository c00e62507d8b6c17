#include <gtest/gtest.h>

#include <random>

#include "ambisonics/window/ambisonics_window.h"
#include "ambisonics/window/ambisonics_window_internal.h"

namespace kvr::ambisonics_window {
namespace {

using ambisonics::AmbisonicsTrack;
using ambisonics::Section;
using ambisonics::SourceSpan;

// Noise on all four capsules (a live Z) at `rate`, `rows` long; `silent_z` rows [a, b) have Z = 0.
AmbisonicsTrack noise_track(int rate, std::size_t rows, std::pair<std::size_t, std::size_t> silent_z = {0, 0}) {
    std::mt19937 gen(3);
    std::normal_distribution<float> d(0.0f, 0.05f);
    AmbisonicsTrack t{"Take 1", {std::vector<float>(rows * 4), 4}, rate};
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            t.capsules.values[r * 4 + c] = c == 3 && r >= silent_z.first && r < silent_z.second ? 0.0f : d(gen);
    return t;
}

TEST(WindowParts, TrackAtRate) {
    EXPECT_FALSE(_track_at_rate(std::nullopt));
    struct Case {
        int rate;
        long long start, end;
        long long start48, end48;
    };
    for (const Case& c : {Case{16000, 1000, 2000, 3000, 6000}, Case{32000, 3, 10, 4, 15}, Case{44100, 10, 20, 10, 21},
                          Case{48000, 10, 20, 10, 20}}) {
        AmbisonicsTrack t = noise_track(c.rate, static_cast<std::size_t>(c.rate / 10));
        t.sections = {{"one", c.start, c.end}};
        t.sources = {{"hats", c.start, c.end}};
        const auto r = _track_at_rate(t);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sample_rate, 48000);
        EXPECT_EQ(r->capsules.rows(), std::size_t(48000 / 10)) << c.rate;
        EXPECT_EQ(r->capsules.columns, 4u);
        EXPECT_EQ(r->sections[0].start, c.start48) << c.rate;
        EXPECT_EQ(r->sections[0].end, c.end48) << c.rate;
        EXPECT_EQ(r->sources[0].start, c.start48) << c.rate;
        EXPECT_EQ(r->name, "Take 1");
        if (c.rate == 48000) {
            EXPECT_EQ(r->capsules.values, t.capsules.values);  // unchanged
        }
    }
}

TEST(WindowParts, PlayableParts) {
    EXPECT_TRUE(_playable_parts(std::nullopt).empty());
    AmbisonicsTrack t = noise_track(48000, 48000, {30000, 40000});
    const auto whole = _playable_parts(t);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_FALSE(whole[0].name);
    EXPECT_EQ(whole[0].start, 0);
    EXPECT_EQ(whole[0].end, 48000);
    t.sections = {{"noise", 0, 10000},
                  {"empty", 5000, 5000},
                  {"backwards", 9000, 8000},
                  {"silent Z", 30000, 40000},
                  {"360 Distractor", 10000, 20000},
                  {"past the end", 47000, 60000}};
    const auto parts = _playable_parts(t);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(*parts[0].name, "noise");
    EXPECT_EQ(*parts[1].name, "360 Distractor");
    EXPECT_EQ(*parts[2].name, "past the end");
    EXPECT_EQ(_rows_of(t, 47000, 60000).rows(), 1000u);          // what the array holds
    AmbisonicsTrack flat = noise_track(48000, 4800, {0, 4800});  // Z silent throughout
    EXPECT_TRUE(_playable_parts(flat).empty());
    AmbisonicsTrack three{"wlr", {std::vector<float>(300, 0.1f), 3}, 48000};
    EXPECT_TRUE(_playable_parts(three).empty());
}

TEST(WindowParts, FormatTime) {
    struct Case {
        double sec;
        const char* text;
    };
    for (const Case& c : {Case{-1, "0:00"}, Case{0, "0:00"}, Case{59.999, "0:59"}, Case{60, "1:00"},
                          Case{125.9, "2:05"}, Case{3725, "62:05"}})
        EXPECT_EQ(_fmt_time(c.sec), c.text) << c.sec;
}

TEST(WindowParts, SpansAndPlaying) {
    AmbisonicsTrack t = noise_track(48000, 10);
    t.sources = {{"hats", 48000, 96000},
                 {"noise", 0, 100},
                 {"hats", 0, 24000},
                 {"front_left", 1000, 5000},
                 {"front_left", 2000, 3000}};
    const Spans spans = _build_spans(t);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans.at("hats").first, (std::vector<long long>{0, 48000}));
    EXPECT_EQ(spans.at("hats").second, (std::vector<long long>{24000, 96000}));
    const auto& [starts, ends] = spans.at("front_left");
    struct Case {
        long long t;
        bool plays;
    };
    for (const Case& c : {Case{999, false}, Case{1000, true}, Case{2500, true}, Case{3000, true}, Case{4000, true},
                          Case{4999, true}, Case{5000, false}})
        EXPECT_EQ(_plays_at(starts, ends, c.t), c.plays) << c.t;
    EXPECT_TRUE(_build_spans(std::nullopt).empty());
}

TEST(WindowParts, HeadingText) {
    struct Case {
        double pan, tilt, roll;
        const char* text;
    };
    for (const Case& c :
         {Case{0, 0, 0, "Facing the talker"}, Case{0.4, -0.5, 0.5, "Facing the talker"},
          Case{-0.4, 0, 0, "Facing the talker"}, Case{2.5, 0, 0, "Pan 2° left"}, Case{-2.5, 0, 0, "Pan 2° right"},
          Case{1.5, 0, 0, "Pan 2° left"}, Case{-30, 10, 0, "Pan 30° right · Tilt 10° up"},
          Case{90, -45, 12, "Pan 90° left · Tilt 45° down · Roll 12° right"}, Case{0, 0, -7, "Roll 7° left"}})
        EXPECT_EQ(_heading_text(c.pan, c.tilt, c.roll).toStdString(), c.text);
}

TEST(WindowParts, LegendHtml) {
    Spans spans{{"hats", {{0}, {10}}}, {"rear_left", {{0}, {10}}}, {"front_right", {{5}, {6}}}};
    EXPECT_EQ(_legend_html(spans, {"hats"}).toStdString(),
              "<span style='color:#43a047'>&#9679;</span>&nbsp;<b>HATS</b>&nbsp;&nbsp;"
              "<span style='color:#fdd835'>&#9675;</span>&nbsp;<span style='color:#888888'>FR</span>&nbsp;&nbsp;"
              "<span style='color:#039be5'>&#9675;</span>&nbsp;<span style='color:#888888'>RL</span>");
    EXPECT_EQ(_legend_html({}, {}).toStdString(), "");
    EXPECT_EQ(_legend_html({{"hats", {{0}, {1}}}}, {}).toStdString(),
              "<span style='color:#43a047'>&#9675;</span>&nbsp;<span style='color:#888888'>HATS</span>");
}

}  // namespace
}  // namespace kvr::ambisonics_window
