// Render throughput of the GUI's render job: a 10-minute, 8-channel, 48 kHz recording through
// "Camera Vantrel (Halvek)" / "Manual Beam" (KVR_RENDER_MODE names another mode of the kit), driven through the job
// class with the window's side played by this thread (the result queue drained every 30 ms, each chunk the job did
// not place copied into the output buffer), against the console program's offline driver on the same recording in
// the same process, in the window's 10 s chunks and in the console program's own 0.1 s ones. The job runs twice a
// round: its output made fresh (a window's first render) and written into a buffer of zeros held ready (every
// render after it, output_reserve.h). Prints seconds,
// multiples of real time, the chunks seen, the longest drain pass, and the CPU time of the whole process (every
// thread: the job's and its helpers', and the drains) for each, against the console loop's in 0.1 s chunks.
// Measured and printed, never asserted.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/render/render_job.h"
#include "pipeline/offline_driver.h"
#include "pipeline/source_options.h"
#include "registry/kit_registry.h"
#include "render_bench_recording.h"

namespace {

using namespace kvr;

constexpr double CONSOLE_CHUNK_SECONDS = 0.1;  // the console program's chunk
using namespace bench_render;

// CPU time of the whole process so far, seconds.
double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct GuiSide {
    double seconds = 0.0;
    int chunks = 0;
    double longest_pass_ms = 0.0;
    bool failed = false;
};

// The window's side: drain every 30 ms, copy each chunk the job did not write into its output buffer itself into
// the output buffer (as the window does), stop at the last chunk.
GuiSide drain_until_last(gui::ResultQueue& queue, std::int64_t cap, int width, Clock::time_point t0) {
    GuiSide side;
    std::vector<float> out(static_cast<std::size_t>(cap) * static_cast<std::size_t>(width), 0.0f);
    for (bool done = false; !done;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto pass0 = Clock::now();
        for (gui::ResultMessage& m : queue.take_all()) {
            if (auto* chunk = std::get_if<gui::ChunkMsg>(&m)) {
                ++side.chunks;
                done = done || chunk->is_last;
                if (chunk->written_into) continue;
                const std::int64_t n =
                    std::min<std::int64_t>(static_cast<std::int64_t>(chunk->chunk_data.frames()), cap - chunk->start);
                if (n > 0) std::copy_n(chunk->chunk_data.data.begin(), n * width, out.begin() + chunk->start * width);
            } else {
                side.failed = done = true;
            }
        }
        side.longest_pass_ms = std::max(side.longest_pass_ms, 1000.0 * seconds_since(pass0));
    }
    side.seconds = seconds_since(t0);
    return side;
}

}  // namespace

int main() {
    kit_registry::RegistrySources sources;
    sources.load_bundled_interfaces = kit_registry::bundled_loader_for(std::filesystem::path(KVR_BENCH_KIT_MODULE));
    const kit_registry::Registry registry(std::move(sources));
    std::vector<std::string> labels;
    for (int c = 0; c < CHANNELS; ++c) labels.push_back("Channel " + std::to_string(c));
    processors::SlotOptions slot;
    slot.sample_rate = RATE_HZ;
    const auto rows = processors::build_options_for_family(registry, labels, std::string("Ostrel"), slot);
    const char* mode_variable = std::getenv("KVR_RENDER_MODE");
    const std::string mode = mode_variable ? mode_variable : "Manual Beam";
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.display_label == mode; });
    if (row == rows.end()) {
        std::fprintf(stderr, "Camera Vantrel (Halvek) / %s is not in the registry\n", mode.c_str());
        return 1;
    }
    const std::shared_ptr<gui::AudioBuffer> audio = make_recording();
    const std::int64_t frames = audio->frames();
    const int out_sr = row->factory.output_sample_rate.value_or(RATE_HZ);
    const int width = row->factory.output_channels.value_or(1);
    std::printf("render of %d s, %d channels at %d Hz through Camera Vantrel (Halvek) / %s\n", SECONDS, CHANNELS,
                RATE_HZ, mode.c_str());

    // Two rounds, each the console loop then the job; the best time of each counts (a shared machine's load
    // varies from run to run).
    const dsp::AudioView view{audio->data(), static_cast<std::size_t>(frames), CHANNELS, false};
    const gui::LoadedFilePtr record = gui::LoadedFile::make("bench.wav", "bench.wav", RATE_HZ, CHANNELS, audio);
    record->publish_loaded(frames);
    double console_best = 1e300;
    double small_best = 1e300;
    double fresh_best = 1e300;
    double reserved_best = 1e300;
    double small_cpu_best = 1e300;
    double fresh_cpu_best = 1e300;
    double reserved_cpu_best = 1e300;
    for (int round = 1; round <= 2; ++round) {
        const auto c0 = Clock::now();
        const auto console = processors::drive_factory(view, RATE_HZ, row->factory);
        const double console_s = seconds_since(c0);
        console_best = std::min(console_best, console_s);
        std::printf("round %d: %-29s %6.2f s, %7.1f x real time, %zu frames\n", round, "console loop (offline driver)",
                    console_s, SECONDS / console_s, console.first.frames());
        // The console program's own chunks, its --profile's wall time: the kit's run without the input's reading.
        processors::DriveProfile profile;
        const double small_cpu0 = process_cpu_seconds();
        processors::drive_factory(view, RATE_HZ, row->factory, std::nullopt, &profile, CONSOLE_CHUNK_SECONDS);
        const double small_cpu = process_cpu_seconds() - small_cpu0;
        small_best = std::min(small_best, profile.wall_seconds);
        small_cpu_best = std::min(small_cpu_best, small_cpu);
        std::printf("round %d: %-29s %6.2f s, %7.1f x real time, CPU %.3f s (the whole drive)\n", round,
                    "console loop, 0.1 s chunks", profile.wall_seconds, SECONDS / profile.wall_seconds, small_cpu);

        // The job twice: its output made fresh, as a window's first render makes it, and written into a buffer of
        // zeros the reserve holds, as every render after it is.
        for (const bool reserved : {false, true}) {
            gui::RenderJobSpec spec = gui::render_job_spec_for(
                record, 1, {"bench.wav", "Ostrel", "Manual Beam", -1, std::nullopt, out_sr}, row->factory, out_sr);
            spec.filing = std::make_shared<gui::RegistryIdentity>();
            spec.results = std::make_shared<gui::ResultQueue>();
            const std::shared_ptr<gui::ResultQueue> queue = spec.results;
            const std::int64_t cap = spec.n_out_cap;
            if (reserved) {
                spec.reserve = std::make_shared<gui::OutputReserve>();
                spec.reserve->keep(std::vector<float>(static_cast<std::size_t>(cap) * width, 0.0f));
            }
            const double cpu0 = process_cpu_seconds();
            const auto j0 = Clock::now();
            gui::RenderJob job(std::move(spec));
            const GuiSide side = drain_until_last(*queue, cap, width, j0);
            job.join();
            const double cpu = process_cpu_seconds() - cpu0;
            if (side.failed) {
                std::printf("render job failed\n");
                return 1;
            }
            double& job_best = reserved ? reserved_best : fresh_best;
            job_best = std::min(job_best, side.seconds);
            double& cpu_best = reserved ? reserved_cpu_best : fresh_cpu_best;
            cpu_best = std::min(cpu_best, cpu);
            std::printf(
                "round %d: %-29s %6.2f s, %7.1f x real time, %d chunks, longest drain pass %.2f ms, CPU %.3f s\n",
                round, reserved ? "render job, output reserved" : "render job", side.seconds, SECONDS / side.seconds,
                side.chunks, side.longest_pass_ms, cpu);
        }
    }
    std::printf("best: console loop %.2f s, render job %.2f s: the job at %.2f x the console loop's throughput\n",
                console_best, fresh_best, console_best / fresh_best);
    std::printf(
        "best: console loop in 0.1 s chunks (its wall time) %.2f s: the job at %.2f x, with its output "
        "reserved (%.2f s) at %.2f x\n",
        small_best, small_best / fresh_best, reserved_best, small_best / reserved_best);
    std::printf(
        "best CPU: console loop in 0.1 s chunks %.3f s; render job %.3f s (%.2f x the console's), output reserved "
        "%.3f s (%.2f x)\n",
        small_cpu_best, fresh_cpu_best, fresh_cpu_best / small_cpu_best, reserved_cpu_best,
        reserved_cpu_best / small_cpu_best);
    return 0;
}
