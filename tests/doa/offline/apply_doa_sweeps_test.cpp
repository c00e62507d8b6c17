// The sweep step of Apply DoA through the real tracker over the synthetic two-talker recording: one sweep,
// both on the two named threads, failures of either, cancel, the progress bookkeeping; the trim folding and
// the render progress.
#include "doa/offline/doa_postprocess.h"

#include "doa/doa_engine_test_support.h"
#include "doa/doa_projection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>

namespace kvr::doa_postprocess {
namespace {

namespace de = doa_engine;
using doa_test::two_talker_recording;

struct Report {
    std::string stage;
    std::int64_t done;
    std::int64_t total;
};

// Records every progress call, and whether two threads were ever inside it at once.
struct ProgressLog {
    std::mutex mutex;
    std::vector<Report> reports;
    std::atomic<bool> inside{false};
    std::atomic<bool> overlapped{false};
    std::function<void(std::string_view, std::int64_t, std::int64_t)> callable() {
        return [this](std::string_view stage, std::int64_t done, std::int64_t total) {
            if (inside.exchange(true)) overlapped = true;
            {
                std::lock_guard lock(mutex);
                reports.push_back({std::string(stage), done, total});
            }
            // Stay inside a little while, so that a report of the other thread would meet this one.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
            while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
            inside = false;
        };
    }
};

std::string thread_name() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

SweepInputs inputs_for(std::optional<std::string> search, ProgressLog* log = nullptr) {
    SweepInputs in;
    in.audio = two_talker_recording().view();
    in.spec = de::DEFAULT_SPEC;
    in.search = std::move(search);
    if (log != nullptr) in.progress = log->callable();
    return in;
}

de::Timeline alone(std::string_view grid) {
    de::SweepOptions options;
    de::EngineSpec::Fields fields = de::DEFAULT_SPEC.fields();
    if (fields.search_grid != grid) {
        fields.search_grid = std::string(grid);
        fields.grid_points.reset();
    }
    options.spec = de::EngineSpec(fields);
    return de::track_timeline(two_talker_recording().view(), options);
}

TEST(ApplyDoaSweeps, OneSearchRunsOneSweepOnTheCallingThread) {
    for (const std::string search : {"2D", "1D"}) {
        ProgressLog log;
        std::set<std::string> grids;
        std::set<std::thread::id> threads;
        ApplyDoaSweeps sweeps(inputs_for(search, &log),
                              [&](const dsp::AudioView& audio, const de::SweepOptions& options) {
                                  grids.insert(options.spec->search_grid());
                                  threads.insert(std::this_thread::get_id());
                                  return de::track_timeline(audio, options);
                              });
        const SweepResults results = sweeps.run();
        EXPECT_EQ(grids, std::set<std::string>{search == "2D" ? "halfsphere" : "ring"});
        EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        ASSERT_TRUE(results.timeline);
        EXPECT_EQ(*results.timeline, alone(search == "2D" ? "halfsphere" : "ring"));
        EXPECT_FALSE(results.az_timeline);
        EXPECT_EQ(results.az_error, "");
        const std::int64_t n_hops = static_cast<std::int64_t>(two_talker_recording().frames() / de::HOP_SIZE);
        ASSERT_FALSE(log.reports.empty());
        for (const Report& r : log.reports) {
            EXPECT_EQ(r.stage, "analyze");
            EXPECT_EQ(r.total, n_hops);  // slot 1 stays (0, 0)
        }
        EXPECT_EQ(log.reports.back().done, n_hops);
    }
}

TEST(ApplyDoaSweeps, BothSearchesRunOnTheTwoNamedThreads) {
    ProgressLog log;
    std::mutex mutex;
    std::map<std::string, std::string> thread_of_grid;
    ApplyDoaSweeps sweeps(inputs_for(std::nullopt, &log),
                          [&](const dsp::AudioView& audio, const de::SweepOptions& options) {
                              {
                                  std::lock_guard lock(mutex);
                                  thread_of_grid[options.spec->search_grid()] = thread_name();
                              }
                              return de::track_timeline(audio, options);
                          });
    const SweepResults results = sweeps.run();
    EXPECT_EQ(thread_of_grid,
              (std::map<std::string, std::string>{{"halfsphere", "doa-search-0"}, {"ring", "doa-search-1"}}));
    ASSERT_TRUE(results.timeline);
    ASSERT_TRUE(results.az_timeline);
    EXPECT_EQ(results.az_error, "");
    EXPECT_EQ(*results.timeline, alone("halfsphere"));
    EXPECT_EQ(*results.az_timeline, alone("ring"));
    const std::int64_t n_hops = sweeps.n_hops();
    ASSERT_FALSE(log.reports.empty());
    EXPECT_EQ(log.reports.front().total, 2 * n_hops);
    EXPECT_EQ(log.reports.back().done, 2 * n_hops);
    EXPECT_EQ(log.reports.back().total, 2 * n_hops);
    EXPECT_FALSE(log.overlapped);
}

TEST(ApplyDoaSweeps, AFailing1DSweepLeavesTheFull2DTimeline) {
    doa_test::ModuleFolder without_optional(doa_test::no_optional_dir());
    ApplyDoaSweeps sweeps(inputs_for(std::nullopt));
    const SweepResults results = sweeps.run();
    ASSERT_TRUE(results.timeline);
    EXPECT_EQ(*results.timeline, alone("halfsphere"));
    EXPECT_FALSE(results.az_timeline);
    EXPECT_THAT(results.az_error, testing::MatchesRegex("[A-Za-z_]+: .+"));
    EXPECT_THAT(results.az_error, testing::HasSubstr("set_search_grid"));
}

TEST(ApplyDoaSweeps, AFailing2DSweepIsRaisedOnlyAfterThe1DSweepEnded) {
    std::atomic<bool> failed_2d{false};
    std::atomic<bool> ended_1d{false};
    ApplyDoaSweeps sweeps(inputs_for(std::nullopt), [&](const dsp::AudioView& audio, const de::SweepOptions& options) {
        if (options.spec->search_grid() == "halfsphere") {
            failed_2d = true;
            throw de::DoaEngineError("2D search broke");
        }
        while (!failed_2d) std::this_thread::yield();
        de::Timeline timeline = de::track_timeline(audio, options);
        ended_1d = true;
        return timeline;
    });
    EXPECT_THROW(
        {
            try {
                sweeps.run();
            } catch (const de::DoaEngineError& error) {
                EXPECT_TRUE(ended_1d.load());
                EXPECT_STREQ(error.what(), "2D search broke");
                throw;
            }
        },
        de::DoaEngineError);
}

TEST(ApplyDoaSweeps, CancelFromEitherThreadStopsBoth) {
    const de::Timeline full_2d = alone("halfsphere");
    const de::Timeline full_1d = alone("ring");
    for (const std::string asking : {"doa-search-0", "doa-search-1"}) {
        std::atomic<bool> stop{false};
        std::atomic<int> started{0};
        std::mutex mutex;
        std::set<std::string> asked;
        SweepInputs in = inputs_for(std::nullopt);
        // Each thread's first question waits until both sweeps are under way; the asking thread's next
        // question asks to stop, and the other thread's next question waits for that.
        in.cancel = [&] {
            const std::string name = thread_name();
            bool first = false;
            {
                std::lock_guard lock(mutex);
                first = asked.insert(name).second;
            }
            if (first) {
                ++started;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (started < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            } else if (name == asking) {
                stop = true;
            } else {
                // The other sweep goes no further until the asking thread has asked to stop.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (!stop && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            }
            return stop.load();
        };
        ApplyDoaSweeps sweeps(in);
        const SweepResults results = sweeps.run();
        ASSERT_TRUE(results.timeline && results.az_timeline) << asking;
        EXPECT_LT(results.timeline->size(), full_2d.size() / 2) << asking;
        EXPECT_LT(results.az_timeline->size(), full_1d.size() / 2) << asking;
    }
}

TEST(ApplyDoaSweeps, GridSpecsAndReporters) {
    SweepInputs in = inputs_for(std::nullopt);
    de::EngineSpec::Fields ring_fields = de::DEFAULT_SPEC.fields();
    ring_fields.search_grid = "ring";
    ring_fields.grid_points = 90;
    in.spec = de::EngineSpec(ring_fields);
    ApplyDoaSweeps sweeps(in);
    EXPECT_EQ(sweeps.grid_spec("ring"), in.spec);
    EXPECT_EQ(sweeps.grid_spec("halfsphere").search_grid(), "halfsphere");
    EXPECT_FALSE(sweeps.grid_spec("halfsphere").grid_points());
    EXPECT_FALSE(sweeps.stage_reporter(0));
    EXPECT_FALSE(sweeps.render_stage(0));
}

TEST(ApplyDoaSweeps, RenderProgressSpansOneOrTwoVideos) {
    ProgressLog log;
    ApplyDoaSweeps sweeps(inputs_for(std::nullopt, &log));
    const auto report = [&](int h, std::int64_t d, std::int64_t t) { sweeps.render_stage(h)(d, t); };
    report(0, 0, 40);
    report(0, 40, 40);
    sweeps.set_n_videos(2);
    report(0, 10, 40);
    report(1, 0, 40);
    report(1, 40, 40);
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> got;
    for (const Report& r : log.reports) got.emplace_back(r.stage, r.done, r.total);
    EXPECT_EQ(got,
              (std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>{
                  {"render", 0, 40}, {"render", 40, 40}, {"render", 10, 80}, {"render", 40, 80}, {"render", 80, 80}}));
}

TEST(ApplyDoaSweeps, TrimFoldingKeepsEnergiesLengthsAndTheLockedCount) {
    auto timeline = std::make_shared<de::Timeline>();
    de::TimelineEntry a;
    a.sample_index = 128;
    a.tracks.push_back({0.3f, 0.1f, 0.4f, std::sqrt(0.26f)});
    a.tracks.push_back({0.1f, 0.0f, 0.0f, 0.0f});  // energy 0, still rotated
    de::TimelineEntry b;
    b.sample_index = 256;
    b.tracks.push_back({0.0f, 0.0f, 0.0f, 0.0f});
    timeline->push_back(a);
    timeline->push_back(b);
    const std::shared_ptr<const de::Timeline> original = timeline;

    SweepInputs in = inputs_for(std::nullopt);
    ApplyDoaSweeps untrimmed(in);
    EXPECT_EQ(untrimmed.fold_trim(original).get(), original.get());
    EXPECT_EQ(untrimmed.fold_trim(nullptr), nullptr);

    in.trim_rot = doa_projection::angle_trim_rotation(10.0, 5.0);
    ApplyDoaSweeps trimmed(in);
    EXPECT_EQ(trimmed.fold_trim(nullptr), nullptr);
    const auto folded = trimmed.fold_trim(original);
    ASSERT_NE(folded.get(), original.get());
    ASSERT_EQ(folded->size(), 2U);
    EXPECT_EQ(locked_count(*folded), locked_count(*original));
    EXPECT_EQ(locked_count(*original), 1);
    for (std::size_t e = 0; e < 2; ++e) {
        const auto& before = (*original)[e];
        const auto& after = (*folded)[e];
        EXPECT_EQ(after.sample_index, before.sample_index);
        ASSERT_EQ(after.tracks.size(), before.tracks.size());
        for (std::size_t t = 0; t < before.tracks.size(); ++t) {
            const de::DoaTrack& x = before.tracks[t];
            const de::DoaTrack& y = after.tracks[t];
            EXPECT_EQ(y.energy, x.energy);
            EXPECT_NEAR(std::hypot(y.x, y.y, y.z), std::hypot(x.x, x.y, x.z), 1e-6);
            const cv::Vec3d want = doa_projection::trimmed_direction(x.x, x.y, x.z, in.trim_rot);
            EXPECT_EQ(y.x, static_cast<float>(want[0]));
        }
    }
    EXPECT_NE((*folded)[0].tracks[1].x, 0.1f);  // the energy-0 track turned too
}

}  // namespace
}  // namespace kvr::doa_postprocess
