// The AVX upper state in the GUI program: libm's sin/cos and a kit render (120 s, 8 channels, 48 kHz through
// "Camera Vantrel (Halvek)" / "Manual Beam", the console program's offline driver) timed on the main thread
// before any Qt application exists (the console program's case), then, once the application object exists, on
// a worker started from the GUI thread as before (a plain thread, inheriting the dirty state) and as the
// program starts its threads now (the state cleared first), and on the GUI thread itself. Prints seconds and
// the ratio to the console figure (the target: within 10 %). Measured and printed, never asserted.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/cpu_state.h"
#include "common/failure_hooks.h"
#include "pipeline/offline_driver.h"
#include "pipeline/source_options.h"
#include "registry/kit_registry.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

constexpr int RATE_HZ = 48000;
constexpr int CHANNELS = 8;
constexpr int SECONDS = 120;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::vector<float> make_recording() {
    std::vector<float> d(static_cast<std::size_t>(RATE_HZ) * SECONDS * CHANNELS);
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    for (std::size_t f = 0; f < d.size() / CHANNELS; ++f) {
        const double t = static_cast<double>(f) / RATE_HZ;
        const double s = (0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t)) * 0.2 * std::sin(2.0 * M_PI * 180.0 * t);
        for (int c = 0; c < CHANNELS; ++c)
            d[f * CHANNELS + static_cast<std::size_t>(c)] = static_cast<float>(s) + noise(rng);
    }
    return d;
}

double sin_cos_seconds() {
    volatile double acc = 0.0;
    const auto t0 = Clock::now();
    for (int i = 0; i < 4'000'000; ++i) acc = acc + std::sin(i * 1e-3) * std::cos(i * 2e-3);
    return seconds_since(t0);
}

struct Figures {
    double sin_cos = 0.0;
    double render = 0.0;
    std::optional<bool> dirty_at_start;
};

// Best of three of each measure on the calling thread (a shared machine's load varies).
Figures measure(const std::function<double()>& render) {
    Figures f;
    f.dirty_at_start = cpu_state::upper_vector_state_dirty();
    f.sin_cos = std::min({sin_cos_seconds(), sin_cos_seconds(), sin_cos_seconds()});
    f.render = std::min({render(), render(), render()});
    return f;
}

Figures on_thread(const std::function<double()>& render, bool started_as_the_program_does) {
    Figures f;
    std::thread([&] {
        if (started_as_the_program_does)
            failure_hooks::run_guarded("bench-worker", [&] { f = measure(render); });
        else
            f = measure(render);
    }).join();
    return f;
}

const char* state_text(const std::optional<bool>& dirty) { return !dirty ? "unknown" : *dirty ? "dirty" : "clean"; }

void print(const char* where, const Figures& f, const Figures& console) {
    std::printf("%-44s upper state %-7s sin/cos %6.3f s (%5.2fx)  kit render %6.3f s (%5.2fx)\n", where,
                state_text(f.dirty_at_start), f.sin_cos, f.sin_cos / console.sin_cos, f.render,
                f.render / console.render);
}

}  // namespace

int main(int argc, char** argv) {
    kit_registry::RegistrySources sources;
    sources.load_bundled_interfaces = kit_registry::bundled_loader_for(std::filesystem::path(KVR_BENCH_KIT_MODULE));
    const kit_registry::Registry registry(std::move(sources));
    std::vector<std::string> labels;
    for (int c = 0; c < CHANNELS; ++c) labels.push_back("Channel " + std::to_string(c));
    processors::SlotOptions slot;
    slot.sample_rate = RATE_HZ;
    const auto rows = processors::build_options_for_family(registry, labels, std::string("Ostrel"), slot);
    const auto row =
        std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.display_label == "Manual Beam"; });
    if (row == rows.end()) {
        std::fprintf(stderr, "Camera Vantrel (Halvek) / Manual Beam is not in the registry\n");
        return 1;
    }
    const std::vector<float> audio = make_recording();
    const dsp::AudioView view{audio.data(), audio.size() / CHANNELS, CHANNELS, false};
    const auto render = [&] {
        const auto t0 = Clock::now();
        const auto out = processors::drive_factory(view, RATE_HZ, row->factory);
        return out.first.frames() > 0 ? seconds_since(t0) : -1.0;
    };
    std::printf("sin/cos: 4M pairs; kit render: %d s, %d channels at %d Hz, Camera Vantrel (Halvek) / Manual Beam\n",
                SECONDS, CHANNELS, RATE_HZ);

    sin_cos_seconds();  // warm-up: pages, caches, the kit's first run
    render();
    const Figures console = measure(render);
    print("console program (no Qt application)", console, console);

    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    print("GUI thread, application made (before)", measure(render), console);
    print("worker from the GUI thread, plain (before)", on_thread(render, false), console);
    print("worker started as the program does (after)", on_thread(render, true), console);
    cpu_state::clear_upper_vector_state();
    print("GUI thread, state cleared (after)", measure(render), console);
    return 0;
}
