// Speed of the WebAssembly back ends. First a small DSP loop: one biquad (transposed direct form II, float32)
// over 48000 samples in module memory, native code against the compiled tier and the interpreter (each also
// metered). Then kit DSP: streams of a light kit and of the heaviest built-in kit of the shipped kit module in
// the compiled tier, against the same C compiled natively (a native .kvp built from the kit module's source)
// and the interpreter; and the time of a first compilation of the whole kit module. Measured figures only;
// nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "plugins/plugin_native.h"
#include "plugins/plugin_wasm.h"
#include "plugins/wasm_engine.h"
#include "plugins/wasm_native_tier_internal.h"
#include "plugins/wasm_runtime.h"
#include "plugins/wasm_runtime_internal.h"

namespace {

using namespace kvr::wasm_engine;

constexpr int kSamples = 48000;
constexpr int kRuns = 9;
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

// Seconds to run `frames` frames through a fresh stream of `plugin` in chunks of 4800 frames (median of
// `runs`), with its output.
double stream_seconds(const kvr::plugin::Plugin& plugin, std::size_t frames, int runs, std::vector<float>* out) {
    const auto x = kit_input(plugin.info().n_inputs, frames);
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        auto s = plugin.open_stream();
        std::vector<float> all;
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < frames; at += 4800) {
            const std::size_t n = std::min<std::size_t>(4800, frames - at);
            std::vector<std::span<const float>> cols;
            for (const auto& c : x) cols.emplace_back(c.data() + at, n);
            const auto o = s->chunk(cols);
            all.insert(all.end(), o.data.begin(), o.data.end());
        }
        const auto t1 = std::chrono::steady_clock::now();
        s->close();
        times.push_back(std::chrono::duration<double>(t1 - t0).count());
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

void kit_bench() {
    namespace fs = std::filesystem;
    namespace native = kvr::wasm_engine::native;
    const fs::path kit_module = KVR_BENCH_KIT_MODULE;
    const fs::path native_kits = KVR_BENCH_NATIVE_KITS;

    // A first compilation of the whole kit module, into a fresh cache folder (the build ships it prebuilt).
    const fs::path scratch = fs::temp_directory_path() / ("kvr-wasm-bench-" + std::to_string(::getpid()));
    native::set_cache_dir(scratch);
    {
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
    std::error_code ec;
    fs::remove_all(scratch, ec);

    kvr::wasm_runtime::use_backend_for_testing(Backend::Compiled);
    const auto compiled = kvr::plugin_wasm::load_plugins(kit_module, true);
    kvr::wasm_runtime::use_backend_for_testing(Backend::Interpreter);
    const auto interpreted = kvr::plugin_wasm::load_plugins(kit_module, true);
    const auto natives = kvr::plugin_native::load_plugins(native_kits);

    // The lightest and the heaviest kit by compiled-tier time over 2 s of input.
    const kvr::plugin::Plugin* light = nullptr;
    const kvr::plugin::Plugin* heavy = nullptr;
    double light_s = 1e300, heavy_s = 0;
    for (const auto& p : compiled) {
        if (!by_block(natives, p->info().block)) continue;
        double t = 0;
        try {
            t = stream_seconds(*p, static_cast<std::size_t>(p->info().sample_rate) * 2, 1, nullptr);
        } catch (const std::exception&) {
            continue;  // needs a configuration (a calibration) to open
        }
        if (t < light_s) light_s = t, light = p.get();
        if (t > heavy_s) heavy_s = t, heavy = p.get();
    }
    if (!light || !heavy) {
        std::printf("  no kit could be opened in all three forms\n");
        return;
    }
    std::printf("kit DSP, 10 s of input per stream (interpreter: 1 s, scaled), median of 5 runs\n");
    for (const kvr::plugin::Plugin* p : {light, heavy}) {
        const std::string block = p->info().block;
        const std::size_t frames = static_cast<std::size_t>(p->info().sample_rate) * 10;
        std::vector<float> out_native, out_compiled, out_interp, out_compiled_short;
        const double t_native = stream_seconds(*by_block(natives, block), frames, 5, &out_native);
        const double t_compiled = stream_seconds(*p, frames, 5, &out_compiled);
        const double t_interp = 10 * stream_seconds(*by_block(interpreted, block), frames / 10, 1, &out_interp);
        stream_seconds(*p, frames / 10, 1, &out_compiled_short);
        std::printf("  %s %s (%d in, %d Hz)\n", p == light ? "light:" : "heavy:", block.c_str(), p->info().n_inputs,
                    p->info().sample_rate);
        std::printf("    native C      %8.1f x real time\n", 10 / t_native);
        std::printf("    compiled tier %8.1f x real time   speed relative to native %.2fx (target 0.8x)\n",
                    10 / t_compiled, t_native / t_compiled);
        std::printf("    interpreter   %8.1f x real time   speed relative to native %.4fx\n", 10 / t_interp,
                    t_native / t_interp);
        std::printf("    compiled output bit-identical to the interpreter: %s; to native C: %s\n",
                    out_compiled_short == out_interp ? "yes" : "no", out_compiled == out_native ? "yes" : "no");
    }
}

}  // namespace

int main() {
    const std::vector<float> input = test_signal();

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
    std::printf("  fuel per run: %llu units (%.2f per sample)\n",
                static_cast<unsigned long long>(metered.fuel_per_run),
                static_cast<double>(metered.fuel_per_run) / kSamples);
    std::printf("  outputs bit-identical to native: %s\n", identical ? "yes" : "no");
    kit_bench();
    return 0;
}
