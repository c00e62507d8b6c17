// Speed of the WebAssembly back ends. First a small DSP loop: one biquad (transposed direct form II, float32)
// over 48000 samples in module memory, native code against the compiled tier and the interpreter (each also
// metered). Then kit DSP: streams of the lightest and the heaviest built-in kit of the shipped kit module, and the
// heaviest 8-channel 48 kHz kit (by the native C's measured cost; or the kits named as arguments) in the compiled tier,
// against the same C compiled natively (a native .kvp built from the kit module's sources with the project's C flags),
// the same streams processing through the guarded code (as before the copies without the guard) and the interpreter;
// and the time of a first compilation of the whole kit module. Measured figures only; nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>
#include <vector>

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "plugins/plugin_native.h"
#include "plugins/plugin_wasm.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_engine.h"
#include "plugins/wasm_native_tier_internal.h"
#include "plugins/wasm_runtime.h"
#include "plugins/wasm_runtime_internal.h"

namespace {

using namespace kvr::wasm_engine;

constexpr int kSamples = 48000;
constexpr int kRuns = 9;
// Runs of each kit stream per form (KVR_BENCH_KIT_RUNS overrides: more runs, steadier best times).
int kit_runs() {
    const char* v = std::getenv("KVR_BENCH_KIT_RUNS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 && n <= 10000 ? n : 25;
}
constexpr std::uint32_t kBuffer = 1024;  // module address of the sample block

// Same coefficients for both: a second-order low-pass near 1 kHz at 48 kHz.
constexpr float kB0 = 0.0039160f, kB1 = 0.0078320f, kB2 = 0.0039160f, kA1 = -1.8153396f, kA2 = 0.8310037f;

constexpr const char* kBiquadWat = R"((module
  (memory (export "memory") 4)
  (func (export "biquad") (param $p i32) (param $n i32)
        (param $b0 f32) (param $b1 f32) (param $b2 f32) (param $a1 f32) (param $a2 f32)
        (local $x f32) (local $y f32) (local $z1 f32) (local $z2 f32) (local $end i32)
    (local.set $end (i32.add (local.get $p) (i32.shl (local.get $n) (i32.const 2))))
    (block $done
      (loop $next
        (br_if $done (i32.ge_u (local.get $p) (local.get $end)))
        (local.set $x (f32.load (local.get $p)))
        (local.set $y (f32.add (f32.mul (local.get $b0) (local.get $x)) (local.get $z1)))
        (local.set $z1 (f32.add (f32.sub (f32.mul (local.get $b1) (local.get $x))
                                         (f32.mul (local.get $a1) (local.get $y)))
                                (local.get $z2)))
        (local.set $z2 (f32.sub (f32.mul (local.get $b2) (local.get $x)) (f32.mul (local.get $a2) (local.get $y))))
        (f32.store (local.get $p) (local.get $y))
        (local.set $p (i32.add (local.get $p) (i32.const 4)))
        (br $next)))))
)";

// The native twin of the module's loop, operation for operation.
void biquad_native(float* p, int n, float b0, float b1, float b2, float a1, float a2) {
    float z1 = 0, z2 = 0;
    for (int i = 0; i < n; ++i) {
        const float x = p[i];
        const float y = b0 * x + z1;
        z1 = (b1 * x - a1 * y) + z2;
        z2 = b2 * x - a2 * y;
        p[i] = y;
    }
}

std::vector<float> test_signal() {
    std::vector<float> s(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        s[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 48000.0f) +
               0.25f * std::sin(2.0f * 3.14159265f * 5000.0f * static_cast<float>(i) / 48000.0f);
    }
    return s;
}

template <typename F>
double median_seconds(F&& run) {
    std::vector<double> times;
    for (int r = 0; r < kRuns; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct WasmRun {
    double seconds = 0;
    std::vector<float> output;
    std::uint64_t fuel_per_run = 0;
};

WasmRun run_wasm(Backend backend, bool metered, const std::vector<float>& input) {
    EngineConfig config;
    config.fuel_metering = metered;
    config.backend = backend;
    Engine engine(config);
    ModulePtr module = engine.compile_wat(kBiquadWat);
    Store store(engine);
    if (metered) store.set_fuel(1ULL << 62);
    Instance inst = store.instantiate(module, Linker{});
    Memory mem = inst.memory();
    Func biquad = inst.func("biquad");
    const std::vector<Val> args = {Val::u32(kBuffer), Val::i32(kSamples), Val::f32(kB0), Val::f32(kB1),
                                   Val::f32(kB2),     Val::f32(kA1),      Val::f32(kA2)};
    WasmRun result;
    result.seconds = median_seconds([&] {
        mem.write_f32s(kBuffer, input);
        biquad.call(args);
    });
    result.output.resize(input.size());
    mem.write_f32s(kBuffer, input);
    const std::uint64_t before = metered ? *store.fuel_remaining() : 0;
    biquad.call(args);
    if (metered) result.fuel_per_run = before - *store.fuel_remaining();
    mem.read_f32s(kBuffer, result.output);
    return result;
}

// ---- kit DSP ------------------------------------------------------------------------------------------------

// Deterministic noise, one column per input.
std::vector<std::vector<float>> kit_input(int channels, std::size_t frames) {
    std::vector<std::vector<float>> x(static_cast<std::size_t>(channels), std::vector<float>(frames));
    std::uint32_t s = 12345;
    for (auto& column : x)
        for (float& v : column) {
            s = s * 1664525u + 1013904223u;
            v = 0.25f * static_cast<float>(static_cast<std::int32_t>(s)) / 2147483648.0f;
        }
    return x;
}

// Seconds to run the first `frames` frames of `x` (one column per input) through a fresh stream of `plugin`
// in chunks of 4800 frames (median of `runs`), with its output. Only the stream's chunk calls are timed: the
// bench's own collection of the output (a growing vector, whose fresh pages fault in) is no part of either
// back end and made the figures of light kits swing from run to run. Every form of a kit reads one input:
// the copy of the input into a stream takes a large share of a heavy kit's time, and how fast it runs
// depends on where the columns lie, so columns allocated afresh for each form made the figure follow the
// heap's placement of them rather than the back ends.
double stream_seconds(const kvr::plugin::Plugin& plugin, const std::vector<std::vector<float>>& x, std::size_t frames,
                      int runs, std::vector<float>* out) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        auto s = plugin.open_stream();
        std::vector<float> all;
        all.reserve(frames * static_cast<std::size_t>(std::max(1, plugin.info().nb_algo_outputs)));
        double seconds = 0;
        for (std::size_t at = 0; at < frames; at += 4800) {
            const std::size_t n = std::min<std::size_t>(4800, frames - at);
            std::vector<std::span<const float>> cols;
            for (const auto& c : x) cols.emplace_back(c.data() + at, n);
            const auto t0 = std::chrono::steady_clock::now();
            const auto o = s->chunk(cols);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            all.insert(all.end(), o.data.begin(), o.data.end());
        }
        s->close();
        times.push_back(seconds);
        if (out) *out = std::move(all);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <typename P>
const kvr::plugin::Plugin* by_block(const std::vector<std::shared_ptr<P>>& list, const std::string& block) {
    for (const auto& p : list)
        if (p->info().block == block) return p.get();
    return nullptr;
}

// Seconds of native-C processing per second of input (best of 5 runs over 1 s of input); nothing when the
// kit cannot be opened without a configuration (a calibration blob) in any of the three forms.
std::optional<double> kit_cost(const kvr::plugin::Plugin& native_kit, const kvr::plugin::Plugin& compiled_kit,
                               const kvr::plugin::Plugin& interpreted_kit) {
    try {
        for (const kvr::plugin::Plugin* p : {&compiled_kit, &interpreted_kit}) p->open_stream()->close();
        // The best of five runs: a run slowed by other work on the machine must not make a light kit heavy.
        const auto frames = static_cast<std::size_t>(native_kit.info().sample_rate);
        const auto x = kit_input(native_kit.info().n_inputs, frames);
        double best = 1e300;
        for (int r = 0; r < 5; ++r) best = std::min(best, stream_seconds(native_kit, x, frames, 1, nullptr));
        return best;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool kits_only() {
    const char* v = std::getenv("KVR_BENCH_KITS_ONLY");
    return v && std::string(v) == "1";
}

void kit_bench(int argc, char** argv) {
    namespace fs = std::filesystem;
    namespace native = kvr::wasm_engine::native;
    // KVR_BENCH_KIT_MODULE and KVR_BENCH_NATIVE_KITS name other builds of the two (kept copies, to compare
    // translations of one module while its sources change).
    const char* module_env = std::getenv("KVR_BENCH_KIT_MODULE");
    const char* native_env = std::getenv("KVR_BENCH_NATIVE_KITS");
    const fs::path kit_module = module_env && *module_env ? module_env : KVR_BENCH_KIT_MODULE;
    const fs::path native_kits = native_env && *native_env ? native_env : KVR_BENCH_NATIVE_KITS;

    // A first compilation of the whole kit module, into a fresh cache folder (the build ships it prebuilt);
    // KVR_BENCH_KITS_ONLY=1 leaves it out (and the biquad), for quick comparisons of kit speed.
    const fs::path scratch = fs::temp_directory_path() / ("kvr-wasm-bench-" + std::to_string(::getpid()));
    native::set_cache_dir(scratch);
    if (!kits_only()) {
        std::ifstream in(kit_module, std::ios::binary);
        const std::vector<std::uint8_t> wasm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EngineConfig config;
        config.backend = Backend::Compiled;
        const Engine engine(config);
        const auto t0 = std::chrono::steady_clock::now();
        const ModulePtr module = engine.compile(wasm);
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("\nkit module (%zu bytes): first compilation for the compiled tier %.1f s (%s)\n", wasm.size(),
                    std::chrono::duration<double>(t1 - t0).count(),
                    module->backend() == Backend::Compiled ? "compiled" : "FELL BACK to the interpreter");
    }

    // The module measured is the shipped one (also a kept copy named by KVR_BENCH_KIT_MODULE): it processes
    // through the copies without the guard, as the shipped kits do.
    kvr::plugin_wasm::set_bundled_search_dirs(std::vector<fs::path>{kit_module.parent_path()});
    kvr::wasm_runtime::use_backend_for_testing(Backend::Compiled);
    const auto compiled = kvr::plugin_wasm::load_plugins(kit_module, true);
    // The batching loop that calls a stream's process_block is one module per process, compiled by the
    // engine of its first use: compiled here, as in a program that runs the compiled tier (an interpreted
    // loop would cross back ends on every block of the compiled streams).
    kvr::wasm_runtime::loop_module(false);
    kvr::wasm_runtime::loop_module(true);
    kvr::wasm_runtime::use_backend_for_testing(Backend::Interpreter);
    const auto interpreted = kvr::plugin_wasm::load_plugins(kit_module, true);
    const auto natives = kvr::plugin_native::load_plugins(native_kits);
    std::error_code ec;
    fs::remove_all(scratch, ec);

    // The kits named on the command line, or the lightest and the heaviest kit by the native C's measured cost
    // per second of input. Kits that need a configuration to open (a calibration blob) are left out.
    std::vector<const kvr::plugin::Plugin*> chosen;
    std::vector<std::string> skipped;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            const kvr::plugin::Plugin* p = by_block(compiled, argv[i]);
            if (p && by_block(natives, argv[i]) && by_block(interpreted, argv[i]))
                chosen.push_back(p);
            else
                std::printf("  no kit %s in all three forms\n", argv[i]);
        }
    } else {
        const kvr::plugin::Plugin* light = nullptr;
        const kvr::plugin::Plugin* heavy = nullptr;
        const kvr::plugin::Plugin* heavy8 = nullptr;  // the heaviest 8-channel 48 kHz kit (a camera board)
        double light_cost = 1e300, heavy_cost = 0, heavy8_cost = 0;
        for (const auto& p : compiled) {
            const kvr::plugin::Plugin* n = by_block(natives, p->info().block);
            const kvr::plugin::Plugin* i = by_block(interpreted, p->info().block);
            const auto cost = n && i ? kit_cost(*n, *p, *i) : std::nullopt;
            if (!cost) {
                skipped.push_back(p->info().block);
                continue;
            }
            if (*cost < light_cost) light_cost = *cost, light = p.get();
            if (*cost > heavy_cost) heavy_cost = *cost, heavy = p.get();
            if (p->info().n_inputs == 8 && p->info().sample_rate == 48000 && *cost > heavy8_cost)
                heavy8_cost = *cost, heavy8 = p.get();
        }
        if (light) chosen = {light, heavy};
        if (heavy8 && heavy8 != heavy) chosen.push_back(heavy8);
        std::printf("kits measured: %zu; left out (need a configuration to open, or missing a form): %zu",
                    compiled.size() - skipped.size(), skipped.size());
        for (std::size_t i = 0; i < skipped.size() && i < 6; ++i)
            std::printf("%s%s", i ? ", " : " (", skipped[i].c_str());
        std::printf("%s\n", skipped.empty() ? "" : skipped.size() > 6 ? ", ...)" : ")");
    }
    if (chosen.empty()) {
        std::printf("  no kit could be opened in all three forms\n");
        return;
    }
    std::printf(
        "kit DSP, 10 s of input per fresh stream (interpreter: 1 s, scaled); best of %d runs, native and\n"
        "compiled runs alternating (this machine's speed drifts while other work runs)\n"
        "  native C reference: %s from the kit module's C, %s\n"
        "  compiled tier: the kit module (clang -O2 for wasm32) translated to C, %s\n",
        kit_runs(), native_kits.filename().c_str(), KVR_BENCH_NATIVE_FLAGS, native::compiler_description().c_str());
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const kvr::plugin::Plugin* p = chosen[k];
        const std::string block = p->info().block;
        const std::size_t frames = static_cast<std::size_t>(p->info().sample_rate) * 10;
        const auto x = kit_input(p->info().n_inputs, frames);
        std::vector<float> out_native, out_compiled, out_interp, out_compiled_short, out_guarded;
        double t_native = 1e300, t_compiled = 1e300, t_guarded = 1e300;
        for (int r = 0, runs = kit_runs(); r < runs; ++r) {
            t_native = std::min(t_native, stream_seconds(*by_block(natives, block), x, frames, 1, &out_native));
            t_compiled = std::min(t_compiled, stream_seconds(*p, x, frames, 1, &out_compiled));
            // The same stream through the guarded code, as every stream processed before the copies without it.
            kvr::plugin_wasm::use_guarded_processing_for_testing(true);
            t_guarded = std::min(t_guarded, stream_seconds(*p, x, frames, 1, &out_guarded));
            kvr::plugin_wasm::use_guarded_processing_for_testing(false);
        }
        const double t_interp = 10 * stream_seconds(*by_block(interpreted, block), x, frames / 10, 1, &out_interp);
        stream_seconds(*p, x, frames / 10, 1, &out_compiled_short);
        const char* role = argc > 1 ? "kit:" : k == 0 ? "light:" : k == 1 ? "heavy:" : "8 channels:";
        std::printf("  %s %s (%d in, %d Hz)\n", role, block.c_str(), p->info().n_inputs, p->info().sample_rate);
        std::printf("    native C      %8.1f x real time\n", 10 / t_native);
        std::printf("    compiled tier %8.1f x real time   speed relative to native %.2fx (target 0.9x)\n",
                    10 / t_compiled, t_native / t_compiled);
        std::printf("    compiled tier, guarded processing %8.1f x real time   relative to native %.2fx (output %s)\n",
                    10 / t_guarded, t_native / t_guarded, out_guarded == out_compiled ? "identical" : "DIFFERENT");
        std::printf("    interpreter   %8.1f x real time   speed relative to native %.4fx\n", 10 / t_interp,
                    t_native / t_interp);
        std::printf("    compiled output bit-identical to the interpreter: %s; to native C: %s\n",
                    out_compiled_short == out_interp ? "yes" : "no", out_compiled == out_native ? "yes" : "no");
    }
}

}  // namespace

// Arguments: kit block names to measure instead of the lightest and the heaviest. KVR_BENCH_KITS_ONLY=1: the
// kit figures only.
int main(int argc, char** argv) {
    if (kits_only()) {
        kit_bench(argc, argv);
        return 0;
    }
    const std::vector<float> input = test_signal();
    // The biquad's compiled modules go to a scratch cache folder of this run too, as the kit module's do (see
    // kit_bench), never to the user's own.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("kvr-wasm-bench-biquad-" + std::to_string(::getpid()));
    kvr::wasm_engine::native::set_cache_dir(scratch);

    std::vector<float> native(input);
    const double native_s = median_seconds([&] {
        std::memcpy(native.data(), input.data(), input.size() * sizeof(float));
        biquad_native(native.data(), kSamples, kB0, kB1, kB2, kA1, kA2);
        // Keep the result observable so the loop is not optimised away.
        volatile float sink = native[kSamples - 1];
        (void)sink;
    });

    const WasmRun plain = run_wasm(Backend::Interpreter, false, input);
    const WasmRun metered = run_wasm(Backend::Interpreter, true, input);
    const WasmRun compiled = run_wasm(Backend::Compiled, false, input);
    const WasmRun compiled_metered = run_wasm(Backend::Compiled, true, input);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);

    const bool identical = plain.output == native && metered.output == native && compiled.output == native &&
                           compiled_metered.output == native;
    std::printf("biquad, %d float32 samples, median of %d runs\n", kSamples, kRuns);
    std::printf("  native C++            %12.0f samples/s  (%.3f ms)\n", kSamples / native_s, native_s * 1e3);
    std::printf("  compiled tier         %12.0f samples/s  (%.3f ms)\n", kSamples / compiled.seconds,
                compiled.seconds * 1e3);
    std::printf("  compiled, metered     %12.0f samples/s  (%.3f ms)\n", kSamples / compiled_metered.seconds,
                compiled_metered.seconds * 1e3);
    std::printf("  compiled speed relative to native: %.2fx (fuel %s)\n", native_s / compiled.seconds,
                compiled_metered.fuel_per_run == metered.fuel_per_run ? "identical" : "DIFFERS");
    std::printf("  interpreter           %12.0f samples/s  (%.3f ms)\n", kSamples / plain.seconds, plain.seconds * 1e3);
    std::printf("  interpreter, metered  %12.0f samples/s  (%.3f ms)\n", kSamples / metered.seconds,
                metered.seconds * 1e3);
    std::printf("  interpreter / native time ratio:   %.1f\n", plain.seconds / native_s);
    std::printf("  metered / unmetered time ratio:    %.2f\n", metered.seconds / plain.seconds);
    std::printf("  fuel per run: %llu units (%.2f per sample)\n", static_cast<unsigned long long>(metered.fuel_per_run),
                static_cast<double>(metered.fuel_per_run) / kSamples);
    std::printf("  outputs bit-identical to native: %s\n", identical ? "yes" : "no");
    kit_bench(argc, argv);
    return 0;
}
