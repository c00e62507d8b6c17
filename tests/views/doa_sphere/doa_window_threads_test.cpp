// The DoA window's threads: hide and show over and over while the broker delivers blocks from its audio thread,
// then destruction with a worker held inside an estimator call (run under ThreadSanitizer and AddressSanitizer
// by scripts/sanitize.sh).
#include <gtest/gtest.h>

#include <QCheckBox>

#include <atomic>
#include <chrono>
#include <thread>

#include "doa_window_support.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"

namespace kvr::views::test {
namespace {

using kvr::test::pump_until;

TEST(DoaWindowThreads, HideShowCyclesWhileBlocksPumpThenDestructionWithAWorkerInTheEstimator) {
    kvr::test::DiagnosticLines log;
    auto control = std::make_shared<ScriptControl>();
    BrokerRig rig;
    // The recorder's subscription keeps the capture stream open across the window's own subscriptions.
    const audio::SubscriberCallback recorder =
        audio::make_subscriber([](const audio::CaptureBlock&, std::string_view) {});
    rig.broker.subscribe(recorder, 0, 12, 48000);
    audio::FakeStream& stream = rig.stream();
    std::atomic<bool> pumping = true;
    std::jthread pumper([&] {
        const std::vector<float> block = block_of([](std::size_t c) { return 0.001f * static_cast<float>(c); });
        while (pumping.load()) stream.pump_input(block, 4);
    });

    auto window = std::make_unique<DoaWindow>(nullptr, raw_provider(), 0, 1, 2, 3, nullptr, &rig.broker, nullptr,
                                              DoaWindow::ViewChangeCallback{}, scripted_factory(control));
    for (int cycle = 0; cycle < 200; ++cycle) {
        window->show();
        ASSERT_TRUE(window->broker_handle_) << cycle;
        if (cycle % 20 == 0) {
            ASSERT_TRUE(pump_until([&] { return control->calls.load() > 0; }));
        }
        if (cycle % 7 == 0) window->three_d_checkbox_->click();
        window->tick();
        window->hide();
        ASSERT_FALSE(window->broker_handle_) << cycle;
    }
    EXPECT_EQ(rig.broker.n_subscribers(), 1);
    EXPECT_FALSE(window->shared_->cb_err.load());

    // A worker held inside an estimator call while the window goes away: the destructor waits for it. The count
    // is read before the show, whose worker may enter at once; and a failing check lets go of the hold, so the
    // window's destruction cannot wait on it for ever.
    struct LetGo {
        ScriptControl& control;
        ~LetGo() { control.set_hold(false); }
    } let_go{*control};
    control->set_hold(true);
    const int entered = control->entered.load();
    window->show();
    ASSERT_TRUE(pump_until([&] { return control->entered.load() > entered; }));
    const std::shared_ptr<FeedRun> run = window->run_;
    std::jthread releaser([run, control] {
        while (!run->stop.stop_requested()) std::this_thread::yield();
        // Held past the stop's 1.0 s wait, so that the worker is kept as a late worker and joined at the end.
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        control->set_hold(false);
    });
    window.reset();
    EXPECT_TRUE(run->wait_done(std::chrono::seconds(0)));
    EXPECT_EQ(rig.broker.n_subscribers(), 1);
    pumping.store(false);
    pumper.join();
    rig.broker.unsubscribe(recorder);
    EXPECT_TRUE(log.starting("[doa-window:worker]").empty());
}

}  // namespace
}  // namespace kvr::views::test
