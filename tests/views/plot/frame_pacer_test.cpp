// The plots' redraws at the display's pace: each waiting plot once per frame however often it asked, a frame
// stopping at its budget with the rest redrawn at the next one in the order they asked, a plot that goes while it
// waits dropped, a redraw that throws reported without stopping the others; and a WaveformPlot's resize and
// summaries redrawn through it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pump_events.h"
#include "views/plot/frame_pacer.h"
#include "views/plot/waveform_plot.h"

namespace kvr::views {
namespace {

using std::chrono::milliseconds;

// Plots that note each redraw (and which frame it came in) and can take a set time.
struct Plots {
    std::vector<std::unique_ptr<QObject>> objects;
    std::vector<std::string> drawn;
    std::vector<qint64> drawn_at_ms;
    QElapsedTimer clock;

    explicit Plots(int n) {
        clock.start();
        for (int i = 0; i < n; ++i) objects.push_back(std::make_unique<QObject>());
    }
    void ask(int i, milliseconds takes = milliseconds(0)) {
        FramePacer::instance().request(objects[static_cast<std::size_t>(i)].get(), [this, i, takes] {
            drawn.push_back(std::to_string(i));
            drawn_at_ms.push_back(clock.elapsed());
            if (takes.count() > 0) QThread::msleep(static_cast<unsigned long>(takes.count()));
        });
    }
    bool idle() const {
        for (const auto& o : objects)
            if (FramePacer::instance().waiting(o.get())) return false;
        return true;
    }
};

TEST(FramePacer, AskingAgainBeforeTheFrameRedrawsOnceAndAskingWhileRedrawnWaitsForTheNextFrame) {
    Plots plots(2);
    for (int k = 0; k < 5; ++k) {
        plots.ask(0);
        plots.ask(1);
    }
    EXPECT_TRUE(FramePacer::instance().waiting(plots.objects[0].get()));
    ASSERT_TRUE(test::pump_until([&] { return plots.idle(); }));
    EXPECT_EQ(plots.drawn, (std::vector<std::string>{"0", "1"}));

    // A redraw that asks again (its strokes changed while drawn) comes a frame later, not in the same turn.
    plots.drawn.clear();
    plots.drawn_at_ms.clear();
    int asked_again = 0;
    FramePacer::instance().request(plots.objects[0].get(), [&] {
        plots.drawn.push_back("again");
        plots.drawn_at_ms.push_back(plots.clock.elapsed());
        if (asked_again++ == 0) plots.ask(0);
    });
    ASSERT_TRUE(test::pump_until([&] { return plots.drawn.size() == 2 && plots.idle(); }));
    EXPECT_EQ(plots.drawn, (std::vector<std::string>{"again", "0"}));
    EXPECT_GE(plots.drawn_at_ms[1] - plots.drawn_at_ms[0], FramePacer::FRAME.count() - 1);
}

TEST(FramePacer, AFrameStopsAtItsBudgetAndTheRestFollowInTheirOrder) {
    // Each redraw takes the whole budget: one plot a frame, in the order they asked, a frame apart.
    Plots plots(4);
    for (int i = 0; i < 4; ++i) plots.ask(i, FramePacer::FRAME_BUDGET);
    ASSERT_TRUE(test::pump_until([&] { return plots.idle(); }));
    EXPECT_EQ(plots.drawn, (std::vector<std::string>{"0", "1", "2", "3"}));
    for (std::size_t i = 1; i < plots.drawn_at_ms.size(); ++i)
        EXPECT_GE(plots.drawn_at_ms[i] - plots.drawn_at_ms[i - 1], FramePacer::FRAME.count() - 1) << i;

    // Quick redraws all come in one frame: none is left for a later turn of the event loop.
    Plots quick(12);
    for (int i = 0; i < 12; ++i) quick.ask(i);
    FramePacer::instance().request(quick.objects[0].get(), [] {});  // already waiting: keeps its redraw
    ASSERT_TRUE(test::pump_until([&] { return !quick.drawn.empty(); }));
    EXPECT_EQ(quick.drawn.size(), 12u);
    EXPECT_TRUE(quick.idle());
}

TEST(FramePacer, APlotThatGoesIsDroppedAndAThrowingRedrawLeavesTheOthers) {
    Plots plots(3);
    plots.ask(0);
    FramePacer::instance().request(plots.objects[1].get(), [] { throw std::runtime_error("broken redraw"); });
    plots.ask(2);
    QObject* gone = plots.objects[0].get();
    plots.objects[0].reset();
    EXPECT_FALSE(FramePacer::instance().waiting(gone));
    ASSERT_TRUE(test::pump_until([&] { return plots.drawn.size() == 1; }));
    EXPECT_EQ(plots.drawn, (std::vector<std::string>{"2"}));
    EXPECT_FALSE(FramePacer::instance().waiting(plots.objects[1].get()));
    FramePacer::instance().request(nullptr, [] { FAIL() << "no plot, no redraw"; });
    EXPECT_FALSE(FramePacer::instance().waiting(nullptr));
}

// A shown plot resized (a card's layout after a track is added) takes its size at once and redraws at the next
// frame, once for several resizes.
TEST(FramePacer, AResizedPlotRedrawsAtTheNextFrameOnce) {
    WaveformPlot plot;
    plot.resize(400, 150);
    plot.show();
    ASSERT_TRUE(test::pump_until([&] { return !FramePacer::instance().waiting(&plot); }));
    int replots = 0;
    QObject::connect(&plot, &QCustomPlot::afterReplot, [&] { ++replots; });
    plot.resize(500, 160);
    plot.resize(520, 170);
    EXPECT_EQ(replots, 0);
    EXPECT_EQ(plot.viewport().size(), QSize(520, 170));
    EXPECT_TRUE(FramePacer::instance().waiting(&plot));
    ASSERT_TRUE(test::pump_until([&] { return !FramePacer::instance().waiting(&plot); }));
    EXPECT_EQ(replots, 1);
}

}  // namespace
}  // namespace kvr::views
