// The segment metrics, the summary lines and the time-grid score: worked examples of the scoring rules, the
// synthetic two-talker recording scored end to end, and label files mutated into junk.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "doa/doa_score.h"
#include "doa/doa_score_internal.h"
#include "doa_engine_test_support.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace kvr::doa_score {
namespace {

using kvr::test::error_of;
const double NaN = std::numeric_limits<double>::quiet_NaN();

Label talker(double start, double end, Vec3 xyz) { return {start, end, "t", xyz, false}; }
Label dont_care(double start, double end) { return {start, end, "x", std::nullopt, true}; }

// Predictions every 10 ms over [from, to) pointing along xyz, in slot `slot`.
std::vector<Prediction> track(double from, double to, Vec3 xyz, int slot = 0, double step = 0.01) {
    std::vector<Prediction> out;
    for (int k = 0; from + k * step < to - 1e-12; ++k)
        out.push_back({from + k * step, from + (k + 1) * step, xyz, slot});
    return out;
}

Vec3 at_azimuth(double deg) { return {std::sin(deg * M_PI / 180.0), 0.0, std::cos(deg * M_PI / 180.0)}; }

TEST(OverlapSpans, TheCasesOfThePart) {
    struct Case {
        const char* name;
        std::vector<Label> labels;
        std::vector<Span> spans;
    };
    const Vec3 z{0, 0, 1};
    const std::vector<Case> cases{
        {"one label", {talker(0, 10, z)}, {}},
        {"touching", {talker(0, 5, z), talker(5, 10, z)}, {}},
        {"nested", {talker(0, 10, z), talker(2, 3, z)}, {{2, 3}}},
        {"chain", {talker(0, 10, z), talker(5, 20, z), talker(15, 30, z)}, {{5, 10}, {15, 20}}},
        {"merged", {talker(0, 10, z), talker(8, 20, z), talker(9, 12, z), talker(11, 15, z)}, {{8, 15}}},
        {"ignore over a label", {talker(0, 10, z), dont_care(2, 5)}, {}},
        {"empty spans left out", {talker(0, 10, z), talker(5, 5, z), talker(6, 4, z)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(overlap_spans(c.labels), c.spans);
    }
}

TEST(SegmentMetrics, CandidatesTiesAndTheirNumbers) {
    EXPECT_FALSE(segment_metrics({dont_care(0, 1)}, track(0, 1, {0, 0, 1})));
    EXPECT_FALSE(segment_metrics({talker(0, 1, {0, 0, 1})}, {}));
    // Nine hops inside the label: not scored, still counted.
    const auto nine = segment_metrics({talker(0, 0.09, {0, 0, 1}), talker(1, 2, {0, 0, 1})}, track(0, 2, {0, 0, 1}));
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->n_labels, 2);
    EXPECT_EQ(nine->n_scored, 1);
    // A prediction that overlaps the start by a fraction counts; one ending exactly at it does not.
    auto edge = track(1, 1.09, {0, 0, 1});
    edge.push_back({0.995, 1.005, {0, 0, 1}, 0});
    edge.push_back({0.99, 1.0, {0, 0, 1}, 0});
    EXPECT_EQ(segment_metrics({talker(1, 2, {0, 0, 1})}, edge)->per_segment[0].n_hops, 10);
    // Equal errors: the slot met first wins (slot 1 here); three-element predictions are slot 0.
    auto tie = track(0, 1, at_azimuth(10), 1);
    for (const Prediction& p : track(0, 1, at_azimuth(-10), 0)) tie.push_back(p);
    EXPECT_EQ(segment_metrics({talker(0, 1, {0, 0, 1})}, tie)->per_segment[0].track, 1);
    // Errors of 2 and 4 degrees.
    auto two = track(0, 1, at_azimuth(2));
    for (const Prediction& p : track(1, 2, at_azimuth(-4))) two.push_back(p);
    const auto r = segment_metrics({talker(0, 1, {0, 0, 1}), talker(1, 2, {0, 0, 1})}, two);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->acc_deg, 3.0, 1e-9);
    EXPECT_NEAR(r->prec_a_deg, 1.0, 1e-9);
    EXPECT_NEAR(r->worst_segment_deg, 4.0, 1e-9);
    EXPECT_NEAR(segment_metrics({talker(0, 1, {0, 0, 1})}, two)->prec_a_deg, 0.0, 1e-12);
}

TEST(SegmentMetrics, DoubleTalkAndDontCareSpansDropPredictionsByTheirMidPoint) {
    const std::vector<Label> labels{talker(0, 2, at_azimuth(0)), talker(1, 3, at_azimuth(40)), dont_care(0, 0.5)};
    const auto predictions = track(0, 3, at_azimuth(0));
    const auto single = segment_metrics(labels, predictions, MIN_SEGMENT_HOPS, true);
    const auto all = segment_metrics(labels, predictions, MIN_SEGMENT_HOPS, false);
    ASSERT_TRUE(single && all);
    EXPECT_EQ(single->per_segment[0].n_hops, 50);  // 0.5-1.0 s: ignore and double talk dropped
    EXPECT_EQ(all->per_segment[0].n_hops, 150);    // only the don't-care span dropped
    // The same answer when the predictions come unordered (the full scan).
    auto shuffled = predictions;
    std::reverse(shuffled.begin(), shuffled.end());
    EXPECT_EQ(segment_metrics(labels, shuffled, MIN_SEGMENT_HOPS, false)->per_segment[0].n_hops, 150);
}

TEST(SummaryLines, FixedFormsTiesAndNan) {
    ScoreResult r;
    r.mean_error_deg = 12.34;
    r.detection_pct = 85.5;
    r.false_alarm_pct = 4.4;
    EXPECT_EQ(summary_line(r), "angular error 12.3\u00B0, detection 86%, false alarm 4%");
    r.azimuth_only = true;
    r.mean_error_deg = NaN;
    r.segment = SegmentResult{true, 1.04, 0.26, 3.96, 4.0, 2, 3, {}};
    EXPECT_EQ(summary_line(r),
              "azimuth error nan\u00B0, detection 86%, false alarm 4% | Acc=1.0\u00B0 | "
              "PrecA(seg)=0.3\u00B0 | SampleMeanErr=4.0\u00B0");
    r.mean_error_deg = -NaN;
    r.segment.reset();
    EXPECT_EQ(summary_line(r), "azimuth error nan\u00B0, detection 86%, false alarm 4%");
    EXPECT_EQ(summary_line(std::nullopt), "");
    EXPECT_EQ(segment_summary_line(std::nullopt), "");
}

TEST(GridScore, TheGridCasesOfThePart) {
    const Vec3 ahead{0, 0, 1};
    const auto preds = track(0, 10, ahead);
    EXPECT_FALSE(score({}, preds));
    EXPECT_FALSE(score({talker(1, 2, ahead)}, {}));
    EXPECT_FALSE(score({dont_care(1, 2)}, preds));
    EXPECT_FALSE(score({talker(5.001, 5.009, ahead)}, preds));

    const auto r = score({talker(8.201596, 10.296267, ahead), talker(5.001, 5.009, ahead)}, track(0, 5, ahead));
    ASSERT_TRUE(r);
    EXPECT_EQ(std::count(r->gt_active.begin(), r->gt_active.end(), true), 209);
    EXPECT_NEAR(r->gt_time_s, 2.09, 1e-9);
    EXPECT_EQ(r->n_labels, 1);
    EXPECT_EQ(r->max_overlap, 1);
    EXPECT_EQ(r->times.size(), 1080u);

    const auto ten = score({talker(2, 10, ahead)}, track(0, 4, ahead));
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->times.size(), 1050u);
    EXPECT_DOUBLE_EQ(ten->times.back(), 1049 * 0.01);
    EXPECT_NEAR(ten->false_alarm_pct, 100.0 * 200 / 250, 1e-9);  // 0-2 s locked with no label; 10-10.5 s quiet
    EXPECT_NEAR(ten->detection_pct, 25.0, 1e-9);
    EXPECT_EQ(ten->mean_error_deg, 0.0);

    // Double talk with and without single_talker_only.
    const std::vector<Label> two{talker(0, 2, at_azimuth(0)), talker(1, 3, at_azimuth(40))};
    const auto p = track(0, 3, at_azimuth(35));
    const auto single = score(two, p);
    const auto both = score(two, p, {GRID_S, false, false});
    ASSERT_TRUE(single && both);
    EXPECT_EQ(single->max_overlap, 2);
    EXPECT_EQ(single->n_labels, 2);
    EXPECT_NEAR(single->overlap_time_s, 1.0, 1e-9);
    EXPECT_NEAR(single->overlap_excluded_s, single->overlap_time_s, 1e-12);
    EXPECT_EQ(both->overlap_excluded_s, 0.0);
    EXPECT_NEAR(single->gt_time_s, 2.0, 1e-9);
    EXPECT_NEAR(both->gt_time_s, 3.0, 1e-9);
    EXPECT_NEAR(both->best_err[150], 5.0, 1e-9);  // the closer label
    EXPECT_TRUE(std::isinf(single->best_err[150]));

    // Ignore spans: neither truth, detection nor false alarm; a prediction only there is not active.
    const auto ignored = score({talker(0, 2, ahead), dont_care(1, 3)}, track(2.5, 2.9, ahead));
    ASSERT_TRUE(ignored);
    EXPECT_NEAR(ignored->ignored_time_s, 2.0, 1e-9);
    EXPECT_EQ(std::count(ignored->pred_active.begin(), ignored->pred_active.end(), true), 0);
    EXPECT_EQ(ignored->false_alarm_pct, 0.0);
    EXPECT_TRUE(std::isnan(ignored->mean_error_deg));
    EXPECT_EQ(ignored->scored_time_s, 0.0);

    // The zero vector: ground truth never detected.
    const auto zero = score({talker(0, 1, {0, 0, 0})}, track(0, 1, ahead));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->detection_pct, 0.0);
    EXPECT_NEAR(zero->gt_time_s, 1.0, 1e-9);

    // All ground truth double talk: still a map.
    const auto all_double = score({talker(0, 1, ahead), talker(0, 1, ahead)}, track(0, 1, ahead));
    ASSERT_TRUE(all_double);
    EXPECT_EQ(all_double->detection_pct, 0.0);

    // azimuth_only: straight above against straight ahead.
    const auto up = track(0, 1, {0, 1, 0});
    EXPECT_EQ(score({talker(0, 1, ahead)}, up, {GRID_S, true, true})->mean_error_deg, 0.0);
    EXPECT_NEAR(score({talker(0, 1, ahead)}, up)->mean_error_deg, 90.0, 1e-9);

    // Median of an even count is the mean of the middle two.
    auto mixed = track(0, 0.5, at_azimuth(2));
    for (const Prediction& q : track(0.5, 1, at_azimuth(6))) mixed.push_back(q);
    EXPECT_NEAR(score({talker(0, 1, ahead)}, mixed)->median_error_deg, 4.0, 1e-9);
}

TEST(GridScore, RefusesAGridBeyondADayAndAStepThatIsNoNumber) {
    const Vec3 ahead{0, 0, 1};
    EXPECT_EQ(error_of([&] { score({talker(0, 1e9, ahead)}, track(0, 1, ahead)); }),
              "DoA score: a label or prediction ends at 1e+09 s, beyond the 24-hour limit of the scoring grid.");
    for (double step : {0.0, -0.01, NaN, std::numeric_limits<double>::infinity()})
        EXPECT_NE(error_of([&] { score({talker(0, 1, ahead)}, track(0, 1, ahead), {step, true, false}); }), "");
    EXPECT_NO_THROW(score({talker(0, 86399, ahead)}, track(0, 1, ahead), {1.0, true, false}));
}

TEST(GridScore, TheTwoTalkerRecordingScoredEndToEnd) {
    using namespace kvr::doa_test;
    const Recording& r = two_talker_recording();
    const doa_engine::Timeline timeline = doa_engine::track_timeline(r.view());
    kvr::test::TempDir dir;
    const auto wav = dir / "take.wav";
    const Vec3 first = at_azimuth(TALKER_1_AZ), second = at_azimuth(TALKER_2_AZ);
    {
        // One label per utterance, in the three forms by turn, and a don't-care span.
        std::ofstream out(labels_path_for(wav));
        int form = 0;
        for (const auto& [spans, v] : {std::pair{r.talker1_spans, first}, std::pair{r.talker2_spans, second}})
            for (const auto& [a, b] : spans) {
                out << a << "\t" << b << "\t";
                if (form % 3 == 0) out << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")\n";
                if (form % 3 == 1) out << v[0] << " " << v[1] << " " << v[2] << "\n";
                if (form % 3 == 2) out << "talker " << v[0] << " " << v[1] << " " << v[2] << "\n";
                ++form;
            }
        out << "2.0\t2.05\tignore\n";
    }
    const auto labels = parse_labels(labels_path_for(wav));
    ASSERT_EQ(labels.size(), r.talker1_spans.size() + r.talker2_spans.size() + 1);
    const auto predictions = predictions_from_timeline(timeline, doa_engine::SAMPLE_RATE, doa_engine::HOP_SIZE);
    const auto result = score(labels, predictions);
    ASSERT_TRUE(result);
    EXPECT_LT(result->mean_error_deg, 10.0);
    EXPECT_GT(result->detection_pct, 50.0);
    const std::string line = summary_line(result);
    EXPECT_EQ(line.rfind("angular error ", 0), 0u) << line;
    ASSERT_TRUE(result->segment);
    EXPECT_LT(result->segment->acc_deg, 10.0);
}

TEST(LabelRobustness, MutatedFilesNeverBreakParsingOrScoring) {
    const std::string valid =
        "8.201596\t10.296267\t(-0.0273, 0.2234, 0.9743)\n23.2\t25.2\tspeaker2 (-0.4730, 0.3397, 0.8129)\n"
        "38.2\t40.2\tsrc3 -0.2983 0.1154 0.9475\n1.5\t5.0\tignore\n";
    std::mt19937 rng(2024);
    std::vector<std::string> files{
        std::string(1 << 20, 'x') + "\t1\t(0,0,1)\n",  std::string(3, '\0') + valid,
        "1\t2\t" + std::string(1 << 20, '(') + "\n",   "1\t2\t(((1,2,3)\n1\t2\t1,2,3))\n",
        "nan\tinf\t(0,0,1)\n1e308\t-1e308\t(1,0,0)\n", std::string(valid).replace(9, 1, "\r")};
    std::string cr_only = valid;
    std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
    files.push_back(cr_only);
    for (int k = 0; k < 300; ++k) {
        std::string m = valid;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % (m.size() + 1);
            switch (rng() % 4) {
                case 0: m.insert(at, 1, static_cast<char>(rng() % 256)); break;
                case 1:
                    if (at < m.size()) m.erase(at, 1);
                    break;
                case 2:
                    if (at < m.size()) m[at] = "()\t\n\r,.eE-+0 9#\x85"[rng() % 17];
                    break;
                default: m.insert(at, std::vector<std::string>{"nan", "inf", "1e308", "(", ")", "\xff\xfe"}[rng() % 6]);
            }
        }
        files.push_back(m);
    }
    kvr::test::TempDir dir;
    set_diagnostic_sink([](std::string_view) {});
    for (std::size_t k = 0; k < files.size(); ++k) {
        const auto path = dir.write("mut.txt", files[k]);
        std::vector<Label> labels;
        ASSERT_NO_THROW(labels = parse_labels(path)) << k;
        for (const Label& l : labels) {
            ASSERT_TRUE(std::isfinite(l.start) && std::isfinite(l.end) && l.start <= l.end) << k;
            if (!l.ignore) {
                ASSERT_TRUE(l.xyz) << k;
                ASSERT_TRUE(std::isfinite((*l.xyz)[0]) && std::isfinite((*l.xyz)[1]) && std::isfinite((*l.xyz)[2]));
                ASSERT_FALSE((*l.xyz)[0] == 0 && (*l.xyz)[1] == 0 && (*l.xyz)[2] == 0);
            }
        }
        const std::string outcome = error_of([&] { score(labels, track(0, 3, {0, 0, 1})); });
        EXPECT_TRUE(outcome.empty() || outcome.find("24-hour limit") != std::string::npos) << k << ": " << outcome;
    }
    set_diagnostic_sink({});
}

}  // namespace
}  // namespace kvr::doa_score
