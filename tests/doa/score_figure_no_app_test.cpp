// Without a QGuiApplication in the process the score figure fails clearly, and scoring a pass reports it on its
// failure line (this suite has no Qt application).
#include "doa/figure/score_figure.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kvr::doa_score {
namespace {

TEST(ScoreFigureWithoutApplication, FailsClearlyAndCostsOnlyTheScore) {
    kvr::test::TempDir dir;
    dir.write("take.txt", "0.1\t1.0\t(0, 0, 1)\n");
    doa_engine::TrackSet set;
    set.push_back({0, 0, 0.9f, 0.9f});
    doa_engine::Timeline timeline;
    for (std::int64_t h = 0; h < 400; ++h) timeline.push_back({h * 128, set});
    kvr::test::DiagnosticLines d;
    EXPECT_FALSE(score_recording(dir / "take.wav", timeline, 48000, 128));
    EXPECT_EQ(d.lines(), (std::vector<std::string>{"[doa-score] scoring failed (UserError: The score figure needs a "
                                                   "QGuiApplication in the process, and there is none.)"}));
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"take.txt"});
    ScoreRecordingOptions no_figure;
    no_figure.write_png = false;
    EXPECT_TRUE(score_recording(dir / "take.wav", timeline, 48000, 128, no_figure));
}

}  // namespace
}  // namespace kvr::doa_score
