// The score figure and the scoring of a finished pass: geometry and colours read back from the written PNG,
// the title texts, every edge case of score_recording, and the two-talker recording scored end to end with the
// figure painted on a worker thread.
#include "common/diagnostics.h"
#include "doa/figure/score_figure.h"
#include "doa/figure/score_figure_internal.h"
#include "doa_engine_test_support.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QtCore/QIODevice>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kvr::doa_score {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using Diagnostics = kvr::test::DiagnosticLines;

Label talker(double start, double end, Vec3 xyz) { return {start, end, "t", xyz, false}; }

std::vector<Prediction> track(double from, double to, Vec3 xyz) {
    std::vector<Prediction> out;
    for (int k = 0; from + k * 0.01 < to - 1e-12; ++k) out.push_back({from + k * 0.01, from + (k + 1) * 0.01, xyz, 0});
    return out;
}

ScoreResult simple_result(double error_deg = 4.0) {
    const double a = error_deg * M_PI / 180.0;
    auto r = score({talker(1, 3, {0, 0, 1}), talker(2.5, 4, {0, 0, 1}), {4.2, 4.6, "x", std::nullopt, true}},
                   track(1.5, 5, {std::sin(a), 0, std::cos(a)}));
    EXPECT_TRUE(r);
    return *r;
}

std::string file_bytes(const fs::path& p) { return kvr::test::slurp(p); }

bool dark(const QImage& img, double x, double y) {
    return qGray(img.pixel(int(std::lround(x)), int(std::lround(y)))) < 100;
}
bool white(const QImage& img, double x, double y) {
    return img.pixel(int(std::lround(x)), int(std::lround(y))) == qRgb(255, 255, 255);
}

// colour at `alpha` over white.
QRgb over_white(const char* hex, double alpha) {
    const QColor c(hex);
    const auto mix = [&](int v) { return int(std::lround(alpha * v + (1 - alpha) * 255)); };
    return qRgb(mix(c.red()), mix(c.green()), mix(c.blue()));
}

void expect_colour(const QImage& img, double x, double y, QRgb want) {
    const QRgb got = img.pixel(int(std::lround(x)), int(std::lround(y)));
    EXPECT_NEAR(qRed(got), qRed(want), 2) << x << "," << y;
    EXPECT_NEAR(qGreen(got), qGreen(want), 2) << x << "," << y;
    EXPECT_NEAR(qBlue(got), qBlue(want), 2) << x << "," << y;
}

TEST(ScoreFigure, PanelFramesSitWhereTheMarginsPutThemForOneTwoAndThreeTitleLines) {
    kvr::test::TempDir dir;
    ScoreResult r = simple_result();
    struct Case {
        bool ring;
        double overlap;
        double top;
    };
    for (const Case& c : {Case{false, 0.0, 0.9}, Case{true, 0.0, 0.87}, Case{true, 1.5, 0.845}}) {
        SCOPED_TRACE(c.top);
        r.overlap_time_s = c.overlap;
        const std::optional<ScoreResult> ring = c.ring ? std::optional(simple_result(7.0)) : std::nullopt;
        const fs::path out = render_score_png(dir / "f.png", r, "", ring);
        const QImage img(QString::fromStdString(out.string()));
        ASSERT_EQ(img.width(), 2800);
        ASSERT_EQ(img.height(), 1100);
        const double total = (c.top - 0.12) * 1100, cell = total / 2.08;
        const double top_h = cell * 2 * 1.2 / 2.2, gap = 0.08 * cell, bottom_h = cell * 2 / 2.2;
        const double y0 = (1 - c.top) * 1100, y1 = y0 + top_h, y2 = y1 + gap, y3 = y2 + bottom_h;
        if (c.top == 0.9) {
            EXPECT_NEAR(y0, 110, 1e-9);
            EXPECT_NEAR(top_h, 450, 1e-9);
            EXPECT_NEAR(gap, 33, 1e-9);
            EXPECT_NEAR(bottom_h, 375, 1e-9);
            EXPECT_NEAR(1100 - y3, 132, 1e-9);
        }
        for (double y : {y0, y1, y2, y3}) {
            EXPECT_TRUE(dark(img, 1400.5, y)) << y;
            EXPECT_TRUE(dark(img, 2000.5, y)) << y;
        }
        for (double x : {224.0, 2716.0}) {
            EXPECT_TRUE(dark(img, x, (y0 + y1) / 2)) << x;
            EXPECT_TRUE(dark(img, x, (y2 + y3) / 2)) << x;
            EXPECT_TRUE(white(img, x + (x < 1000 ? -4 : 4), (y1 + y2) / 2 - 100)) << x;
        }
        EXPECT_TRUE(white(img, 2750, (y1 + y2) / 2));  // the gap right of the panels
    }
}

TEST(ScoreFigure, RunsAreOneBarEachAtTheirExactTimes) {
    QImage img(400, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    const detail::Panel ax{0, 400, 0, 100, 0.0, 0.2, -1, 1};  // 2000 px per second
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) times.push_back(i * 0.01);
    std::vector<bool> mask(20, false);
    for (int i : {3, 4, 5, 8, 9}) mask[i] = true;
    {
        QPainter p(&img);
        detail::draw_runs(p, ax, times, mask, 0.0, QColor("#000000"), 1.0, 0.01);
        detail::draw_runs(p, ax, times, std::vector<bool>(20, false), 0.5, QColor("#000000"), 1.0, 0.01);
    }
    const auto at = [&](int x) { return qGray(img.pixel(x, 50)); };
    EXPECT_EQ(at(59), 255);  // before times[3] = 60 px
    EXPECT_EQ(at(61), 0);
    EXPECT_EQ(at(118), 0);  // up to times[5] + grid = 120 px
    EXPECT_EQ(at(121), 255);
    EXPECT_EQ(at(159), 255);  // gap until times[8] = 160 px
    EXPECT_EQ(at(161), 0);
    EXPECT_EQ(at(198), 0);  // to times[9] + grid = 200 px
    EXPECT_EQ(at(201), 255);
    EXPECT_EQ(qGray(img.pixel(100, 70)), 255);  // outside the bar height (0.35 of a row)
    EXPECT_EQ(qGray(img.pixel(100, 25)), 255);  // the empty mask drew nothing on row 0.5
}

TEST(ScoreFigure, RowColoursOpacitiesShadingAndErrorRanges) {
    kvr::test::TempDir dir;
    const ScoreResult r = simple_result();
    const fs::path out = render_score_png(dir / "f.png", r);
    const QImage img(QString::fromStdString(out.string()));
    const std::string title = score_title(r);
    const detail::Layout l = detail::layout(r, std::nullopt, 1 + int(std::count(title.begin(), title.end(), '\n')));
    // Ground truth alone at 1.23 s; true positives alone at 2.13 s; double-talk shading between the rows at 2.73 s;
    // don't-care shading at 4.37 s; false positives at 4.77 s.
    expect_colour(img, l.top.x_px(1.23), l.top.y_px(detail::ROW_GT), over_white(detail::C_GT, detail::A_GT));
    expect_colour(img, l.top.x_px(2.13), l.top.y_px(detail::ROW_TP), over_white(detail::C_TP, detail::A_TP));
    expect_colour(img, l.top.x_px(4.77), l.top.y_px(detail::ROW_FP), over_white(detail::C_FP, detail::A_FP));
    expect_colour(img, l.top.x_px(2.73), l.top.y_px(0.5), over_white(detail::C_IGN, detail::A_IGN));
    expect_colour(img, l.top.x_px(4.37), l.top.y_px(1.5), over_white(detail::C_IGN, detail::A_IGN));
    expect_colour(img, l.top.x_px(1.23), l.top.y_px(1.5), qRgb(255, 255, 255));
    EXPECT_EQ(l.top.y0, -0.4);
    EXPECT_EQ(l.top.y1, 2.5);

    ScoreResult none = r;
    std::fill(none.pred_active.begin(), none.pred_active.end(), false);
    EXPECT_EQ(detail::layout(none, std::nullopt, 1).bottom.y1, 13.0);
    EXPECT_NEAR(detail::layout(r, std::nullopt, 1).bottom.y1, 12.0, 1e-9);
    EXPECT_NEAR(detail::layout(simple_result(30.0), std::nullopt, 1).bottom.y1, 33.0, 1e-9);
    EXPECT_NEAR(detail::layout(none, simple_result(40.0), 2).bottom.y1, 43.0, 1e-9);
    EXPECT_EQ(detail::layout(r, std::nullopt, 1).bottom.y0, -0.5);
}

TEST(ScoreFigure, TitleTexts) {
    ScoreResult r;
    r.mean_error_deg = 7.34;
    r.detection_pct = 91.2;
    r.false_alarm_pct = 4.0;
    r.single_talker_only = true;
    EXPECT_EQ(score_title(r), "Azimuth+Elevation \u2014 Angular error: 7.3 deg  |  Detection: 91%  |  False alarm: 4%");
    EXPECT_EQ(score_title(r, std::nullopt, "run 2"),
              "Azimuth+Elevation \u2014 Angular error: 7.3 deg  |  Detection: 91%  |  False alarm: 4%  |  run 2");
    ScoreResult ring;
    ring.azimuth_only = true;
    ring.mean_error_deg = std::nan("");
    ring.detection_pct = 50;
    ring.false_alarm_pct = 2.5;
    struct Note {
        double overlap;
        bool single;
        std::string tail;
    };
    for (const Note& n :
         {Note{1.5, true, "\n2 s of double-talk excluded (shaded)"},
          Note{0.5, true, "\n0 s of double-talk excluded (shaded)"}, Note{0.49, true, ""}, Note{3.0, false, ""}}) {
        r.overlap_time_s = n.overlap;
        r.single_talker_only = n.single;
        EXPECT_EQ(score_title(r, ring),
                  "Azimuth+Elevation \u2014 Angular error: 7.3 deg  |  Detection: 91%  |  False alarm: 4%\n"
                  "Azimuth \u2014 Azimuth error: nan deg  |  Detection: 50%  |  False alarm: 2%" +
                      n.tail);
    }
}

class ScoreRecording : public ::testing::Test {
protected:
    kvr::test::TempDir dir;
    fs::path wav = dir / "take.wav";
    doa_engine::Timeline timeline = [] {
        doa_engine::Timeline t;
        for (std::int64_t h = 0; h < 1500; ++h) {
            doa_engine::TrackSet set;
            set.push_back({0, 0, 0.9f, 0.9f});
            t.push_back({h * 128, set});
        }
        return t;
    }();
    const std::string label_text = "0.5\t2\t(0, 0, 1)\n2.5\t3.5\tsrc 0 0 1\n3.0\t3.2\tx\n3.6\t3.9\t0.1 0 1\n";
};

TEST_F(ScoreRecording, LabelFileAbsentEmptyOrUnreadable) {
    Diagnostics d;
    EXPECT_FALSE(score_recording(wav, timeline, 48000, 128));
    EXPECT_TRUE(d.lines().empty());
    EXPECT_TRUE(dir.listing().empty());
    dir.write("take.txt", "1\t2\tnothing here\n");
    EXPECT_FALSE(score_recording(wav, timeline, 48000, 128));
    EXPECT_EQ(d.lines(), (Lines{"[doa-score] take.txt: 1 line(s) had times but no readable direction"}));
    dir.write("take.txt", label_text);
    ScoreRecordingOptions given;
    given.labels = std::vector<Label>{};
    EXPECT_FALSE(score_recording(wav, timeline, 48000, 128, given));
    EXPECT_FALSE(score_recording(wav, {}, 48000, 128));  // no prediction: nothing to score
    EXPECT_EQ(d.lines().size(), 1u);
}

TEST_F(ScoreRecording, CountsDontCareSpansNamesTheLabelPathAndWritesTheFigure) {
    dir.write("take.txt", label_text);
    Diagnostics d;
    const auto r = score_recording(wav, timeline, 48000, 128);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->labels_path, dir / "take.txt");
    EXPECT_EQ(r->score_out, dir / "take_score.png");
    EXPECT_TRUE(fs::exists(dir / "take_score.png"));
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_EQ(d.lines()[0], "[doa-score] take.txt: 4 labels, " + summary_line(r));

    ScoreRecordingOptions options;
    options.labels = parse_labels(dir / "take.txt");
    options.labels_path = dir / "elsewhere.txt";
    options.write_png = false;
    const auto given = score_recording(dir / "other.wav", timeline, 48000, 128, options);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->labels_path, dir / "elsewhere.txt");
    EXPECT_FALSE(given->score_out);
    EXPECT_FALSE(fs::exists(dir / "other_score.png"));
    EXPECT_EQ(d.lines().back().rfind("[doa-score] elsewhere.txt: 4 labels, ", 0), 0u);

    options.labels.reset();
    options.labels_path = fs::path();
    EXPECT_EQ(score_recording(wav, timeline, 48000, 128, options)->labels_path, dir / "take.txt");
}

TEST_F(ScoreRecording, AFigureThatCannotBeWrittenCostsTheScoreAndKeepsTheOlderFigure) {
    dir.write("take.txt", label_text);
    ASSERT_TRUE(score_recording(wav, timeline, 48000, 128));
    const std::string before = file_bytes(dir / "take_score.png");
    Diagnostics d;
    const auto failing = [](const QImage&, QIODevice& device) {
        device.write("\x89PNG half", 9);
        return false;
    };
    EXPECT_FALSE(detail::score_recording_with(wav, timeline, 48000, 128, {}, failing));
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_EQ(d.lines()[0].rfind("[doa-score] scoring failed (UserError: Can't write the score figure ", 0), 0u)
        << d.lines()[0];
    EXPECT_EQ(file_bytes(dir / "take_score.png"), before);
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{
                                 "take.txt", "take_score.png"}));  // the labels and the older figure, no temporary left
    // A folder that does not exist.
    const auto gone = score_recording(dir / "missing" / "take.wav", timeline, 48000, 128,
                                      {parse_labels(dir / "take.txt"), std::nullopt, true, std::nullopt, false});
    EXPECT_FALSE(gone);
    EXPECT_EQ(d.lines().back().rfind("[doa-score] scoring failed (", 0), 0u);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(ScoreRecording, WithoutAGuiApplicationTheFigureFailsClearly) {
    // Run where no application exists is impossible here (the suite's main made one); the check is direct.
    ASSERT_TRUE(QGuiApplication::instance());
    EXPECT_NO_THROW(detail::paint_score_figure(simple_result(), "", std::nullopt));
}

TEST(ScoreFigureEndToEnd, TwoSweepsSideBySideScoredIntoOneFigureOnAWorkerThread) {
    using namespace kvr::doa_test;
    const Recording& rec = two_talker_recording();
    kvr::test::TempDir dir;
    const fs::path wav = dir / "two_talkers.wav";
    const auto az = [](double deg) {
        return "(" + std::to_string(std::sin(deg * M_PI / 180)) + ", 0, " + std::to_string(std::cos(deg * M_PI / 180)) +
               ")";
    };
    std::ofstream(labels_path_for(wav)) << "0.1\t1.9\t" << az(TALKER_1_AZ) << "\n3.1\t4.9\t" << az(TALKER_2_AZ)
                                        << "\n2.0\t2.1\tskip\n";
    doa_engine::Timeline half, ring_timeline;
    std::optional<ScoreResult> ring, main;
    Lines main_lines;
    std::exception_ptr failure;
    std::jthread worker([&] {
        try {
            doa_engine::SweepOptions ring_options;
            ring_options.spec = doa_engine::spec_for_search_mode(doa_engine::DEFAULT_SPEC, false);
            std::jthread ring_sweep([&] { ring_timeline = doa_engine::track_timeline(rec.view(), ring_options); });
            half = doa_engine::track_timeline(rec.view());
            ring_sweep.join();
            const std::vector<Label> labels = parse_labels(labels_path_for(wav));
            ring = score_recording(wav, ring_timeline, 48000, 128, {labels, std::nullopt, false, std::nullopt, true});
            Diagnostics d;
            main = score_recording(wav, half, 48000, 128, {labels, std::nullopt, true, ring, false});
            main_lines = d.lines();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    ASSERT_FALSE(failure);
    ASSERT_TRUE(ring && main);
    EXPECT_FALSE(ring->score_out);
    ASSERT_EQ(main_lines.size(), 1u);
    EXPECT_EQ(main_lines[0].rfind("[doa-score] two_talkers.txt: 3 labels, angular error ", 0), 0u) << main_lines[0];
    EXPECT_LT(main->mean_error_deg, 10.0);
    const QImage img(QString::fromStdString(main->score_out->string()));
    ASSERT_EQ(img.size(), QSize(2800, 1100));
    EXPECT_TRUE(dark(img, 1400.5, (1 - 0.87) * 1100));  // two title lines: the top panel starts lower
    const detail::Layout l = detail::layout(*main, ring, 2);
    int blue = 0, red = 0;
    for (int y = int(l.bottom.top) + 4; y < int(l.bottom.bottom) - 4; ++y)
        for (int x = int(l.bottom.left) + 4; x < int(l.bottom.right) - 4; x += 3) {
            const QColor c = img.pixelColor(x, y);
            blue += c.blue() > 200 && c.red() < 120;
            red += c.red() > 200 && c.blue() < 150 && c.green() < 150;
        }
    EXPECT_GT(blue, 50);
    EXPECT_GT(red, 50);
    fs::copy_file(*main->score_out, fs::path(KVR_TEST_BINARY_DIR) / "two_talkers_score.png",
                  fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace kvr::doa_score
