// Calibration file generation: generate_calibration on generated 30 s labelled takes at 48 kHz, 4 and 8 capsules,
// on the hardware's threads, or pinned to one core with a thread count of 1. Prints the wall time of each run beside
// its target (60 s for 4 capsules, 120 s for 8) and the peak resident memory of the run (the process's high-water mark,
// reset after the take is written). Plain main printing figures; nothing is asserted. Usage: ziz_calibrate_bench
// [threads]
#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "calibrator/product/ziz_calibrate.h"
#include "common/parallel_for.h"
#include "support/temp_dir.h"
#include "take_generator.h"

namespace {

using namespace kvr::calibrator;

// VmHWM of this process in KiB (0 when it cannot be read).
long long peak_resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Starts a new high-water mark at the current resident size.
void reset_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

test::TakeSpec bench_take(int capsules) {
    test::TakeSpec spec;
    spec.name = "bench";
    spec.sr = 48000;
    spec.seconds = 30.0;
    if (capsules == 4) {
        spec.capsules = test::omni_with_raw_figure8s(3);
        spec.gains = {1.0, 1.0, -1.0, 1.0};
    } else {
        spec.capsules = test::wg_pairs(capsules / 2);
        spec.self_noise_rms = 1e-4;
    }
    return spec;
}

}  // namespace

int main(int argc, char** argv) {
    const kvr::parallel::ScopedThreadLimit limit(argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0u);
    if (kvr::parallel::thread_count() == 1) {
        cpu_set_t one{};
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) std::printf("(could not pin to one core)\n");
    }
    std::printf("generate_calibration, 30 s takes at 48 kHz, %u threads\n", kvr::parallel::thread_count());
    try {
        for (const auto& [capsules, target_s] : std::vector<std::pair<int, double>>{{4, 60.0}, {8, 120.0}}) {
            const test::GeneratedTake take = test::generate_take(bench_take(capsules));
            const kvr::test::TempDir out;
            std::vector<long long> channels;
            for (int m = 0; m < capsules; ++m) channels.push_back(m);
            reset_peak_resident();
            const auto start = std::chrono::steady_clock::now();
            generate_calibration(take.folder, channels, "Bench", out.path());
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%d capsules: %.1f s (target %.0f s), peak resident %.1f MiB\n", capsules, seconds, target_s,
                        static_cast<double>(peak_resident_kib()) / 1024.0);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ziz_calibrate_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
