// The calibrator's real-time engine (UBFStream): 60 s of generated capture fed in blocks of 4800 samples at 16 and
// 48 kHz for 2, 4, 6 and 8 capsules, on one core. Prints microseconds per frame, the multiple of real time, the
// share of each stage, heap allocations per frame in steady state, and resident memory after 1 and 10 minutes of
// streaming (which must not grow). Plain main printing figures; targets are printed beside them once set.
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calibrator/product/product.h"
#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"

namespace {

std::atomic<long long> g_allocations{0};

long long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

using kvr::calibrator::CalFile;
using kvr::calibrator::Index;
using kvr::calibrator::NdArray;
using kvr::calibrator::Shape;
using kvr::calibrator::UBFConfig;
using kvr::calibrator::stream::UBFStream;

// A hand-made calibration: random beam weights and steering, a flat floor and null-beam scale.
CalFile bench_calibration(int M, long long sr) {
    const long long nfft = 1024, hop = 512;
    const Index F = nfft / 2 + 1;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<long long> channels;
    for (int m = 0; m < M; ++m) channels.push_back(m);
    CalFile cal(CalFile::ComplexArray(Shape{F, M}), CalFile::RealArray(Shape{F}, 1e-6), channels, 0, nfft, hop, sr);
    cal.d = CalFile::ComplexArray(Shape{F, M});
    for (Index i = 0; i < cal.w->size(); ++i) {
        (*cal.w)[i] = {u(rng) / M, u(rng) / M};
        (*cal.d)[i] = {u(rng), u(rng)};
    }
    cal.kappa = CalFile::RealArray(Shape{F}, 1.0);
    cal.eq = CalFile::RealArray(Shape{F}, 1.0);
    cal.gate_thr = CalFile::RealArray(Shape{1}, 0.0);
    nlohmann::ordered_json grads = nlohmann::ordered_json::array(), sign = nlohmann::ordered_json::array();
    for (int m = 1; m < M; ++m) {
        grads.push_back(m);
        sign.push_back(1.0);
    }
    cal.meta["front"] = {{"omni", 0}, {"grads", grads}, {"sign", sign}};
    return cal;
}

// 60 s of capture: a shared tone pair plus independent noise per capsule.
NdArray<double> bench_capture(int M, long long sr) {
    const Index n = 60 * sr;
    NdArray<double> x({n, M});
    std::mt19937 rng(3);
    std::normal_distribution<double> g(0.0, 0.01);
    for (Index i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(sr);
        const double common =
            0.1 * std::sin(2 * 3.141592653589793 * 220.0 * t) + 0.05 * std::sin(2 * 3.141592653589793 * 1375.0 * t);
        for (int m = 0; m < M; ++m) x(i, m) = common + g(rng);
    }
    return x;
}

struct Figures {
    double us_per_frame = 0, realtime = 0, allocs_per_frame = 0;
    std::optional<double> wpe_stage_allocs;  // per call of the live dereverberation stage alone, when on
    long long rss_1min = 0, rss_10min = 0, series_1min = 0, series_10min = 0;
    std::vector<double> stage_seconds;
};

std::vector<NdArray<double>> blocks_of(const NdArray<double>& x, Index block) {
    const Index M = x.dim(1), n = x.dim(0);
    std::vector<NdArray<double>> blocks;
    for (Index start = 0; start < n; start += block) {
        const Index stop = std::min(start + block, n);
        blocks.emplace_back(Shape{stop - start, M}, std::vector<double>(x.data() + start * M, x.data() + stop * M));
    }
    return blocks;
}

// Streams `minutes` minutes (the 60 s capture repeated) through `engine`.
double stream_minutes(UBFStream& engine, const std::vector<NdArray<double>>& blocks, int minutes, long long& frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int m = 0; m < minutes; ++m) {
        for (const auto& b : blocks) frames += static_cast<long long>(engine.process(b).size()) / engine.hop();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Figures measure(int M, long long sr, const UBFConfig& cfg) {
    const CalFile cal = bench_calibration(M, sr);
    const auto blocks = blocks_of(bench_capture(M, sr), 4800);
    UBFStream engine(cal, cfg);
    Figures out;
    long long frames = 0;
    const double seconds = stream_minutes(engine, blocks, 1, frames);
    out.rss_1min = resident_kib();
    out.series_1min = static_cast<long long>(engine.state().traces.bytes() / 1024);
    out.us_per_frame = seconds / static_cast<double>(frames) * 1e6;
    out.realtime = 60.0 / seconds;
    // Steady state over nine more minutes. Each process call makes two allocations of its own (the converted block
    // and the returned output); what remains is what the frames allocate.
    long long frames_steady = 0;
    auto& clock = engine.state().clock;
    clock.enabled = true;
    clock.seconds.fill(0.0);
    const long long before = g_allocations.load();
    stream_minutes(engine, blocks, 9, frames_steady);
    const long long calls = 9 * static_cast<long long>(blocks.size());
    out.allocs_per_frame =
        static_cast<double>(g_allocations.load() - before - 2 * calls) / static_cast<double>(frames_steady);
    out.rss_10min = resident_kib();
    out.series_10min = static_cast<long long>(engine.state().traces.bytes() / 1024);
    out.stage_seconds.assign(clock.seconds.begin(), clock.seconds.end());
    // The live dereverberation stage alone, run again and again on the engine's last frame (the recomputation
    // frames of live nulls and steering are other stages): its allocations per frame.
    if (engine.state().lw) {
        constexpr int CALLS = 1000;
        const long long start = g_allocations.load();
        for (int i = 0; i < CALLS; ++i) kvr::calibrator::stream::stage_dereverb_live(engine.state());
        out.wpe_stage_allocs = static_cast<double>(g_allocations.load() - start) / CALLS;
    }
    return out;
}

void print(const char* tuning, int M, long long sr, const Figures& f) {
    std::printf(
        "%-10s M=%d %5lld Hz: %8.2f us/frame, %7.1fx real time, %.3f allocations/frame, RSS %lld KiB after 1 min, "
        "%lld KiB after 10 min (diagnostic series, bounded at 2^20 entries: %lld and %lld KiB)\n",
        tuning, M, sr, f.us_per_frame, f.realtime, f.allocs_per_frame, f.rss_1min, f.rss_10min, f.series_1min,
        f.series_10min);
    if (f.wpe_stage_allocs)
        std::printf("           live WPE stage alone: %.3f allocations/frame (target 0)\n", *f.wpe_stage_allocs);
    double total = 0;
    for (double s : f.stage_seconds) total += s;
    std::printf("           stage shares:");
    for (std::size_t i = 0; i < f.stage_seconds.size(); ++i) {
        if (f.stage_seconds[i] > 0)
            std::printf(" %s %.1f%%", kvr::calibrator::stream::STAGE_NAMES[i], 100.0 * f.stage_seconds[i] / total);
    }
    std::printf("\n");
}

}  // namespace

// Counting replacements of the global allocation functions (malloc and free underneath, as the defaults use).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

// The product tuning at its default level ("Normal"), with live dereverberation on (as products run it) or off.
UBFConfig live_tuning(bool wpe) { return kvr::calibrator::product_config("Normal", {{"live_wpe", wpe}}); }

int main() {
    std::printf("UBFStream, blocks of 4800 samples, nfft 1024, hop 512, one core.\n");
    std::printf("Tuning \"live\": product_config() with live_wpe false; \"live+WPE\": product_config().\n");
    std::printf(
        "Targets: live tuning without live dereverberation >= 20x real time at 16 kHz for M = 4, 6, 8; with it\n"
        "         >= 8x for M = 4 and >= 2x for M = 8 at 16 and 48 kHz; 0 allocations per frame outside the\n"
        "         recomputation frames of live nulls and steering; flat memory.\n");
    for (long long sr : {16000LL, 48000LL}) {
        for (int M : {2, 4, 6, 8}) {
            print("default", M, sr, measure(M, sr, UBFConfig{}));
            print("live", M, sr, measure(M, sr, live_tuning(false)));
            print("live+WPE", M, sr, measure(M, sr, live_tuning(true)));
        }
    }
    return 0;
}
