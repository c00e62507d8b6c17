// The sweep step of an Apply DoA pass: one sweep on the calling thread or both searches on two threads, the
// two-stage progress, the locked count and the angle trim folded into the timelines.
#include "doa/offline/doa_postprocess.h"

#include "common/cpu_state.h"
#include "common/failure_name.h"
#include "doa/doa_engine.h"
#include "doa/doa_projection.h"

#include <pthread.h>

#include <exception>
#include <thread>

namespace kvr::doa_postprocess {
namespace {

constexpr std::string_view HALFSPHERE = "halfsphere";
constexpr std::string_view RING = "ring";

}  // namespace

ApplyDoaSweeps::ApplyDoaSweeps(SweepInputs inputs, TrackTimelineFn sweep)
    : in_(std::move(inputs)),
      sweep_(std::move(sweep)),
      n_passes_(in_.search ? 1 : 2),
      n_hops_(std::max<std::int64_t>(1, static_cast<std::int64_t>(in_.audio.frames / doa_engine::HOP_SIZE))) {
    totals_ = {n_hops_, n_passes_ == 2 ? n_hops_ : 0};
}

doa_engine::EngineSpec ApplyDoaSweeps::grid_spec(std::string_view grid) const {
    if (in_.spec.search_grid() == grid) return in_.spec;
    doa_engine::EngineSpec::Fields fields = in_.spec.fields();
    fields.search_grid = std::string(grid);
    fields.grid_points.reset();
    return doa_engine::EngineSpec(std::move(fields));
}

std::function<void(std::int64_t, std::int64_t)> ApplyDoaSweeps::stage_reporter(int slot) {
    if (!in_.progress) return {};
    return [this, slot](std::int64_t done, std::int64_t total) {
        std::lock_guard lock(prog_lock_);
        const auto i = static_cast<std::size_t>(slot);
        done_[i] = done;
        totals_[i] = std::max<std::int64_t>(1, total);
        in_.progress("analyze", done_[0] + done_[1], totals_[0] + totals_[1]);
    };
}

std::function<void(std::int64_t, std::int64_t)> ApplyDoaSweeps::render_stage(int h) const {
    if (!in_.progress) return {};
    return [this, h](std::int64_t done, std::int64_t total) {
        in_.progress("render", h * total + done, n_videos_ * total);
    };
}

Timeline ApplyDoaSweeps::sweep_on(std::string_view grid, int slot) {
    doa_engine::SweepOptions options;
    options.gain = in_.gain;
    options.vad = in_.vad;
    options.spec = grid_spec(grid);
    options.progress = stage_reporter(slot);
    options.cancel = in_.cancel;
    return sweep_(in_.audio, options);
}

std::pair<std::shared_ptr<const Timeline>, std::string> ApplyDoaSweeps::pass_1d() {
    try {
        return {std::make_shared<const Timeline>(sweep_on(RING, 1)), ""};
    } catch (const std::exception& failure) {
        return {nullptr, failure_text(failure)};
    }
}

SweepResults ApplyDoaSweeps::run() {
    SweepResults results;
    if (n_passes_ == 1) {
        const bool only_1d = in_.search == "1D";
        results.timeline = std::make_shared<const Timeline>(sweep_on(only_1d ? RING : HALFSPHERE, 0));
        return results;
    }
    // Two threads, each with one task: the 2D sweep first, then the 1D pass. Both are joined before anything
    // leaves this function, so a 2D failure reaches the caller only after the 1D sweep has ended.
    std::exception_ptr failure_2d;
    std::exception_ptr failure_1d;  // only what pass_1d does not turn into a text
    {
        std::jthread search_2d([&] {
            pthread_setname_np(pthread_self(), "doa-search-0");
            cpu_state::clear_upper_vector_state();  // its starter's register state
            try {
                results.timeline = std::make_shared<const Timeline>(sweep_on(HALFSPHERE, 0));
            } catch (...) {
                failure_2d = std::current_exception();
            }
        });
        std::jthread search_1d([&] {
            pthread_setname_np(pthread_self(), "doa-search-1");
            cpu_state::clear_upper_vector_state();  // its starter's register state
            try {
                std::tie(results.az_timeline, results.az_error) = pass_1d();
            } catch (...) {
                failure_1d = std::current_exception();
            }
        });
    }
    if (failure_2d) std::rethrow_exception(failure_2d);
    if (failure_1d) std::rethrow_exception(failure_1d);
    return results;
}

std::shared_ptr<const Timeline> ApplyDoaSweeps::fold_trim(std::shared_ptr<const Timeline> timeline) const {
    if (!in_.trim_rot || !timeline) return timeline;
    auto folded = std::make_shared<Timeline>();
    folded->reserve(timeline->size());
    for (const doa_engine::TimelineEntry& entry : *timeline) {
        doa_engine::TimelineEntry turned;
        turned.sample_index = entry.sample_index;
        for (const doa_engine::DoaTrack& track : entry.tracks) {
            const cv::Vec3d v = doa_projection::trimmed_direction(track.x, track.y, track.z, in_.trim_rot);
            turned.tracks.push_back(
                {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), track.energy});
        }
        folded->push_back(turned);
    }
    return folded;
}

int locked_count(const Timeline& timeline) {
    int locked = 0;
    for (const doa_engine::TimelineEntry& entry : timeline) {
        for (const doa_engine::DoaTrack& track : entry.tracks) {
            if (track.energy > 0.0f) {
                ++locked;
                break;
            }
        }
    }
    return locked;
}

}  // namespace kvr::doa_postprocess
