// Instruction cost of the kit module's spaced-cardioid DoA tracker, metered through its named exports in the
// WebAssembly interpreter (exact fuel counts): mean and worst wasm instructions per 128-sample hop for the
// camera boards' arrays, the seven-capsule ceiling array and the largest arrays and grids the exports accept.
// Plain main printing figures; the per-stream budget is 20 000 instructions per hop.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "plugins/wasm_engine.h"
#include "plugins/wasm_runtime.h"

using namespace kvr::wasm_engine;

namespace {

constexpr int kHop = 128;
constexpr double kFs = 48000.0;
constexpr double kSoundSpeed = 343.0;

struct Mic {
    float x, y, z, dx, dy, dz, cardioid;
};

struct Case {
    std::string name;
    std::vector<Mic> mics;
    int grid_id;               // 0 half-sphere, 1 ring
    int grid_points;           // 0: the grid's default
    float talker;              // the talker's level: 0 leaves the noise alone (the tracker searching all along)
    float band_hz = 0.0f;      // > 0: a steady band of noise 200 Hz wide here beside the talker, as loud as the talker
                               // would be (the tracker notching it once it has learnt it)
    float whoosh = 0.0f;       // > 0: a fan's steady broadband whoosh of this level beside the talker (holding the high
                               // band, the tracker's map carrying its tie band once it has learnt it: on the long
                               // arrays the longest pair's, on the short ones both diagonals' first onsets)
    float source_az = -45.0f;  // the band's or the whoosh's azimuth (degrees; the talker stands at 30)
    float whine_hz = 0.0f;     // > 0: a projector's whine there instead, a pure tone of this frequency with its octave
                               // 4 dB under it, as loud as the talker (the tracker notching the octave, and taking the
                               // tone out of the high band's correlations)
};

std::vector<Mic> circle(int n, double radius, bool cardioid) {
    std::vector<Mic> m;
    for (int k = 0; k < n; ++k) {
        const double phi = 2.0 * M_PI * k / n;
        m.push_back({static_cast<float>(radius * std::cos(phi)), static_cast<float>(radius * std::sin(phi)), 0.0f, 0.0f,
                     0.0f, 1.0f, cardioid ? 1.0f : 0.0f});
    }
    return m;
}

std::vector<Case> cases() {
    std::vector<Case> c;
    const std::vector<Mic> drasken = {{0.055f, 0.021f, 0, 0, 0, 1, 0},
                                      {0.055f, -0.021f, 0, 0, 0, 1, 0},
                                      {-0.055f, -0.021f, 0, 0, 0, 1, 0},
                                      {-0.055f, 0.021f, 0, 0, 0, 1, 0}};
    const std::vector<Mic> ostrel = {{-0.024f, -0.024f, 0, 0, 0, 1, 1},
                                     {-0.024f, 0.024f, 0, 0, 0, 1, 1},
                                     {0.024f, 0.024f, 0, 0, 0, 1, 1},
                                     {0.024f, -0.024f, 0, 0, 0, 1, 1}};
    std::vector<Mic> ceiling = {{0, 0, 0, 0, 0, 1, 1}};
    for (int k = 1; k < 7; ++k) {
        const double phi = (k - 1) * M_PI / 3.0, tilt = 40.0 * M_PI / 180.0;
        ceiling.push_back({static_cast<float>(0.06 * std::cos(phi)), static_cast<float>(0.06 * std::sin(phi)), 0.0f,
                           static_cast<float>(std::sin(tilt) * std::cos(phi)),
                           static_cast<float>(std::sin(tilt) * std::sin(phi)), static_cast<float>(std::cos(tilt)),
                           1.0f});
    }
    c.push_back({"4 omnis 110 x 42 mm (Drasken), half-sphere 1000", drasken, 0, 0, 0.3f});
    c.push_back({"4 omnis (Drasken), half-sphere 1000, noise alone", drasken, 0, 0, 0.0f});
    c.push_back({"4 cardioids 48 mm square (Halvek), half-sphere 1000", ostrel, 0, 0, 0.3f});
    c.push_back({"4 omnis (Drasken), ring 360", drasken, 1, 0, 0.3f});
    c.push_back({"Drasken, half-sphere 1000, beside a steady 4 kHz band", drasken, 0, 0, 0.3f, 4000.0f});
    c.push_back({"Drasken, half-sphere 1000, a steady 4 kHz band alone", drasken, 0, 0, 0.0f, 4000.0f});
    c.push_back({"Drasken, half-sphere 1000, beside a fan's whoosh", drasken, 0, 0, 0.3f, 0.0f, 0.6f});
    // (near the front the whoosh keeps the longest pair's fine band and the tie band's carry on through every sweep)
    c.push_back(
        {"Drasken, half-sphere 1000, beside a fan's whoosh near the front", drasken, 0, 0, 0.3f, 0.0f, 0.6f, 5.0f});
    c.push_back({"Halvek, half-sphere 1000, beside a steady 4 kHz band", ostrel, 0, 0, 0.3f, 4000.0f});
    c.push_back({"Halvek, half-sphere 1000, beside a steady 2 kHz band", ostrel, 0, 0, 0.3f, 2000.0f});
    c.push_back({"Halvek, half-sphere 1000, beside a fan's whoosh", ostrel, 0, 0, 0.3f, 0.0f, 0.6f});
    c.push_back(
        {"Drasken, half-sphere 1000, beside a 1.74 kHz whine", drasken, 0, 0, 0.3f, 0.0f, 0.0f, -45.0f, 1742.0f});
    c.push_back({"Halvek, half-sphere 1000, beside a 2.15 kHz whine", ostrel, 0, 0, 0.3f, 0.0f, 0.0f, -45.0f, 2150.0f});
    c.push_back({"3 omnis, 40 mm circle, half-sphere 1000", circle(3, 0.02, false), 0, 0, 0.3f});
    c.push_back({"7 cardioids (ceiling), half-sphere 1000", ceiling, 0, 0, 0.3f});
    c.push_back({"16 omnis, 20 mm circle, half-sphere 1000", circle(16, 0.01, false), 0, 0, 0.3f});
    c.push_back({"16 omnis, 20 mm circle, half-sphere 4096", circle(16, 0.01, false), 0, 4096, 0.3f});
    c.push_back({"16 omnis, 300 mm circle, half-sphere 4096", circle(16, 0.15, false), 0, 4096, 0.3f});
    c.push_back({"16 omnis, 60 mm circle, ring 4096", circle(16, 0.03, false), 1, 4096, 0.3f});
    return c;
}

// A talker-like source (noise bursts, 4 Hz gating, level `talker`) from 30 degrees right, 10 up, over diffuse-ish
// noise.
// With band_hz > 0, a steady band of noise 200 Hz wide there from source_az (45 degrees left), as loud as a talker of
// 0.3 (a sum of sines of random phases 1 Hz apart); with whoosh > 0, a steady white noise of that level from there;
// with whine_hz > 0, a pure tone and its octave 4 dB under it from there, as loud as the band.
std::vector<float> scene(const std::vector<Mic>& mics, int hops, float talker, float band_hz = 0.0f,
                         float whoosh = 0.0f, float source_az = -45.0f, float whine_hz = 0.0f) {
    const int n = static_cast<int>(mics.size()), frames = hops * kHop;
    std::mt19937 rng(7);
    std::normal_distribution<float> g(0.0f, 1.0f);
    std::vector<float> src(frames + 256), band(frames + 256, 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) {
        const double env = 0.5 + 0.5 * std::sin(2.0 * M_PI * 4.0 * static_cast<double>(i) / kFs);
        src[i] = static_cast<float>(talker * env) * g(rng);
    }
    if (band_hz > 0.0f) {
        std::uniform_real_distribution<double> phase(0.0, 2.0 * M_PI);
        const int lines = 200;
        const double amp = 0.3 * std::sqrt(0.375) * std::sqrt(2.0 / lines);  // the talker's rms at 0.3
        for (int k = 0; k < lines; ++k) {
            const double f = band_hz - 100.0 + k, ph = phase(rng);
            for (std::size_t i = 0; i < band.size(); ++i)
                band[i] += static_cast<float>(amp * std::cos(2.0 * M_PI * f * static_cast<double>(i) / kFs + ph));
        }
    }
    if (whoosh > 0.0f) {
        std::mt19937 fan(11);
        for (float& v : band) v = whoosh * g(fan);
    }
    if (whine_hz > 0.0f) {
        const double octave = std::pow(10.0, -4.0 / 20.0);
        const double amp = 0.3 * std::sqrt(0.375) * std::sqrt(2.0 / (1.0 + octave * octave));  // as loud as the talker
        for (std::size_t i = 0; i < band.size(); ++i) {
            const double ph = 2.0 * M_PI * whine_hz * static_cast<double>(i) / kFs;
            band[i] = static_cast<float>(amp * (std::sin(ph + 0.4) + octave * std::sin(2.0 * ph + 1.1)));
        }
    }
    const auto delay = [&](const Mic& m, double az_deg, double el_deg) {
        const double az = az_deg * M_PI / 180.0, el = el_deg * M_PI / 180.0;
        const double u[3] = {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
        return 100 - static_cast<int>(std::lround((u[0] * m.x + u[1] * m.y + u[2] * m.z) / kSoundSpeed * kFs));
    };
    std::vector<float> out(static_cast<std::size_t>(frames) * n);  // frame-major, n channels
    for (int m = 0; m < n; ++m) {
        const int d = delay(mics[m], 30.0, 10.0), db = delay(mics[m], source_az, 0.0);
        for (int f = 0; f < frames; ++f)
            out[static_cast<std::size_t>(f) * n + m] = src[f + 128 - d] + band[f + 128 - db] + 0.02f * g(rng);
    }
    return out;
}

struct Meter {
    Store& store;
    std::uint64_t spent(const Func& f, std::initializer_list<Val> args) {
        store.set_fuel(1ULL << 62);
        f.call(args);
        return (1ULL << 62) - *store.fuel_remaining();
    }
};

}  // namespace

int main() {
    kvr::wasm_runtime::enable_fuel_metering();
    std::ifstream in(KVR_BENCH_KIT_MODULE, std::ios::binary);
    const std::vector<std::uint8_t> wasm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EngineConfig config;
    config.fuel_metering = true;
    config.backend = Backend::Interpreter;
    const Engine engine(config);
    const ModulePtr module = engine.compile(wasm);
    const auto linker = kvr::wasm_runtime::make_linker(module, "kit module");

    std::printf("spaced-cardioid tracker, wasm instructions per %d-sample hop (budget 20000)\n", kHop);
    std::printf("%-64s %9s %9s %9s\n", "array, grid", "mean", "worst", "create");
    const int hops = 400;
    for (const Case& c : cases()) {
        Store store(engine);
        store.set_fuel(1ULL << 62);
        Instance inst = store.instantiate(module, *linker);
        if (inst.export_kind("_initialize")) inst.func("_initialize").call({});
        Memory mem = inst.memory();
        Meter meter{store};
        auto alloc = [&](std::uint32_t bytes) {
            return inst.func("kvblock_malloc").call({Val::u32(bytes)})[0].as_u32();
        };
        const int n = static_cast<int>(c.mics.size());
        const std::uint32_t mics = alloc(28 * n), cols = alloc(4 * n), name = alloc(8);
        for (int m = 0; m < n; ++m) {
            mem.write_f32s(mics + 28 * m, std::span<const float>(&c.mics[m].x, 7));
            mem.write_u32(cols + 4 * m, static_cast<std::uint32_t>(m));
        }
        mem.write(name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("mini"), 5));
        if (inst.func("kvblock_spaced_cardioids_doa_set_mic_geometry")
                .call({Val::u32(mics), Val::u32(cols), Val::i32(n), Val::i32(n)})[0]
                .as_i32() != 0) {
            std::printf("%-64s geometry refused\n", c.name.c_str());
            continue;
        }
        inst.func("kvblock_spaced_cardioids_doa_set_search_grid").call({Val::i32(c.grid_id), Val::i32(c.grid_points)});
        const std::uint32_t model =
            inst.func("rnnoise_model_from_file_name_bin_heavy").call({Val::u32(name)})[0].as_u32();
        std::uint32_t handle = 0;
        store.set_fuel(1ULL << 62);
        handle = inst.func("kvblock_spaced_cardioids_doa_create_v3").call({Val::u32(model)})[0].as_u32();
        const std::uint64_t create = (1ULL << 62) - *store.fuel_remaining();
        if (!handle) {
            std::printf("%-64s create failed\n", c.name.c_str());
            continue;
        }
        const std::uint32_t block = alloc(4 * n * kHop), tracks = alloc(60), dirs = alloc(32);
        // beside a band or a whoosh: 3 s, the figures over the last 2 s (the band learnt and notched, the whoosh's
        // steady part learnt)
        const bool band = c.band_hz > 0.0f || c.whoosh > 0.0f || c.whine_hz > 0.0f;
        const int n_hops = band ? static_cast<int>(3.0 * kFs / kHop) : hops;
        const int from = band ? n_hops - static_cast<int>(2.0 * kFs / kHop) : 0;
        const std::vector<float> x = scene(c.mics, n_hops, c.talker, c.band_hz, c.whoosh, c.source_az, c.whine_hz);
        const Func process = inst.func("kvblock_spaced_cardioids_doa_process_block");
        std::vector<float> planar(static_cast<std::size_t>(n) * kHop);
        std::uint64_t total = 0, worst = 0;
        int counted = 0;
        for (int h = 0; h < n_hops; ++h) {
            for (int m = 0; m < n; ++m)
                for (int f = 0; f < kHop; ++f)
                    planar[static_cast<std::size_t>(m) * kHop + f] =
                        x[(static_cast<std::size_t>(h) * kHop + f) * n + m];
            mem.write_f32s(block, planar);
            const std::uint64_t e =
                meter.spent(process, {Val::u32(handle), Val::u32(block), Val::u32(tracks), Val::u32(dirs)});
            if (h < from) continue;
            total += e;
            worst = std::max(worst, e);
            ++counted;
        }
        const float az = mem.read_f32(dirs), el = mem.read_f32(dirs + 4);
        std::printf("%-64s %9llu %9llu %9llu   (peak az %.0f el %.0f)\n", c.name.c_str(),
                    static_cast<unsigned long long>(total / counted), static_cast<unsigned long long>(worst),
                    static_cast<unsigned long long>(create), az, el);
    }
    return 0;
}
