// Speed of the WebAssembly interpreter on a small DSP loop: one biquad (transposed direct form II, float32)
// over 48000 samples in module memory, against the same loop compiled natively. Prints samples per second
// for native code, the interpreter and the interpreter with fuel metering, and the ratios. Measured figures
// only; nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plugins/wasm_engine.h"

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

WasmRun run_wasm(bool metered, const std::vector<float>& input) {
    Engine engine(EngineConfig{metered});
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

    const WasmRun plain = run_wasm(false, input);
    const WasmRun metered = run_wasm(true, input);

    const bool identical = plain.output == native && metered.output == native;
    std::printf("biquad, %d float32 samples, median of %d runs\n", kSamples, kRuns);
    std::printf("  native C++            %12.0f samples/s  (%.3f ms)\n", kSamples / native_s, native_s * 1e3);
    std::printf("  interpreter           %12.0f samples/s  (%.3f ms)\n", kSamples / plain.seconds, plain.seconds * 1e3);
    std::printf("  interpreter, metered  %12.0f samples/s  (%.3f ms)\n", kSamples / metered.seconds,
                metered.seconds * 1e3);
    std::printf("  interpreter / native time ratio:   %.1f\n", plain.seconds / native_s);
    std::printf("  metered / unmetered time ratio:    %.2f\n", metered.seconds / plain.seconds);
    std::printf("  fuel per run: %llu units (%.2f per sample)\n",
                static_cast<unsigned long long>(metered.fuel_per_run),
                static_cast<double>(metered.fuel_per_run) / kSamples);
    std::printf("  outputs bit-identical to native: %s\n", identical ? "yes" : "no");
    return 0;
}
