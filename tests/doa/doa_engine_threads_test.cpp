// The tracker and the sweeps under threads: a live-rate hop thread while another thread switches the gate,
// the rate and the hold and then closes; two sweeps of one recording side by side.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "doa/doa_engine.h"
#include "doa/doa_timeline.h"
#include "doa_engine_test_support.h"

namespace kvr::doa_test {
namespace {

TEST(DoaEngineThreads, HopsAtLiveRateWhileAnotherThreadSwitchesSettingsAndCloses) {
    de::FerrantDoaEngine tracker;
    const std::vector<float> hop = noise_hop(12, 21, 0.05f);
    std::atomic<bool> closed{false};
    std::atomic<int> hops_after_close{0}, non_empty_after_close{0}, hops{0};
    std::exception_ptr hop_failure;
    std::jthread hop_thread([&] {
        try {
            auto next = std::chrono::steady_clock::now();
            const auto period = std::chrono::microseconds(1000000 / 375);
            while (hops_after_close.load() < 100) {
                const bool was_closed = closed.load();
                const de::TrackSet set = tracker.process_hop(hop_view(hop, 12), 10.0);
                ++hops;
                if (was_closed) {
                    ++hops_after_close;
                    if (!set.empty()) ++non_empty_after_close;
                }
                next += period;
                std::this_thread::sleep_until(next);  // live pacing, 375 hops a second
            }
        } catch (...) {
            hop_failure = std::current_exception();
        }
    });
    for (int round = 0; round < 150; ++round) {
        tracker.set_vad(round % 2 == 0);
        tracker.set_tracked_source_rate(0.1 + 0.005 * round);
        tracker.set_hold_latency(round % 3 == 0 ? 0.0 : 0.2);
        const auto spec = tracker.spec();  // a whole snapshot, never a mix
        EXPECT_GE(spec->tracked_source_rate().value_or(0.0), 0.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    tracker.close();
    closed = true;
    hop_thread.join();
    ASSERT_FALSE(hop_failure);
    EXPECT_GT(hops.load(), 100);
    EXPECT_EQ(non_empty_after_close.load(), 0);
    EXPECT_FALSE(tracker.ok());
}

TEST(DoaEngineThreads, HalfSphereAndRingSweepsSideBySideEqualTheSameSweepsInTurn) {
    const Recording& r = two_talker_recording();
    de::SweepOptions half, ring;
    ring.spec = de::spec_for_search_mode(de::DEFAULT_SPEC, false);
    const de::Timeline half_alone = de::track_timeline(r.view(), half);
    const de::Timeline ring_alone = de::track_timeline(r.view(), ring);
    de::Timeline half_together, ring_together;
    std::exception_ptr failures[2];
    {
        std::jthread a([&] {
            try {
                half_together = de::track_timeline(r.view(), half);
            } catch (...) {
                failures[0] = std::current_exception();
            }
        });
        std::jthread b([&] {
            try {
                ring_together = de::track_timeline(r.view(), ring);
            } catch (...) {
                failures[1] = std::current_exception();
            }
        });
    }
    ASSERT_FALSE(failures[0]);
    ASSERT_FALSE(failures[1]);
    EXPECT_FALSE(half_alone.empty());
    EXPECT_EQ(half_together, half_alone);
    EXPECT_EQ(ring_together, ring_alone);
    EXPECT_NE(half_alone, ring_alone);
}

}  // namespace
}  // namespace kvr::doa_test
