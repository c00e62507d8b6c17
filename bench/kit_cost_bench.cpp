// Instruction cost of every interface of the shipped kit module, metered by the runtime's fuel (exact wasm
// instruction counts, the same in the interpreter and the compiled tier): two seconds of synthetic audio per
// interface at 48 kHz and at 16 kHz where the interface supports them (else at its own rate), through a
// plugin stream as the programs open it; the second second is counted (running on, past the stream's start).
// Prints instructions per second of audio and per frame against the
// per-stream live budget (150 instructions per frame at 48 kHz, 450 at 16 kHz); the Generalized Beamformer
// templates run offline only and are marked so, and the DoA Array templates run with a valid "Mic Array"
// geometry; the autosteered modes once more beside a steady narrow band. Then the spaced-cardioid DoA tracker export
// per 128-sample hop on the camera board against its 20 000-instruction budget. Measured figures only; nothing is
// asserted.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plugins/param_config.h"
#include "plugins/plugin_wasm.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_native_tier_internal.h"
#include "plugins/wasm_runtime.h"
#include "plugins/ziz_calib.h"
#include "registry/kit_registry.h"

namespace {

namespace pw = kvr::plugin_wasm;
using kvr::plugin_params::Bytes;
using kvr::plugin_params::ParamConfig;
using kvr::wasm_engine::Val;

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise in [-1, 1).
struct Lcg {
    std::uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};

// One second of audio per input: a gated two-formant vowel shared by every input (each input delayed by a
// few samples and scaled), plus independent low-level noise, so that beams, trackers and gates all see a
// directional talker with pauses and a noise floor.
std::vector<std::vector<float>> synthetic_audio(int inputs, int rate) {
    std::vector<float> talker(static_cast<std::size_t>(rate) + 16);
    Lcg breath{12345u};
    for (std::size_t t = 0; t < talker.size(); ++t) {
        const double s = static_cast<double>(t) / rate;
        const double gate = std::fmod(s * 4.0, 1.0) < 0.6 ? 1.0 : 0.0;  // four syllables a second
        const double f0 = 120.0 + 20.0 * std::sin(2 * kPi * 3.0 * s);
        double v = 0.0;
        for (int h = 1; h <= 12; ++h) {
            const double f = h * f0;
            const double formant =
                std::exp(-std::pow((f - 700.0) / 250.0, 2)) + 0.5 * std::exp(-std::pow((f - 1200.0) / 300.0, 2));
            v += (0.05 + formant) * std::sin(2 * kPi * f * s) / h;
        }
        talker[t] = static_cast<float>(0.1 * gate * v + 0.002 * breath.next());
    }
    std::vector<std::vector<float>> out(static_cast<std::size_t>(inputs),
                                        std::vector<float>(static_cast<std::size_t>(rate)));
    for (int c = 0; c < inputs; ++c) {
        Lcg noise{777u + 31u * static_cast<std::uint32_t>(c)};
        const std::size_t lag = static_cast<std::size_t>(c % 5);
        const float gain = 1.0f - 0.05f * static_cast<float>(c % 4);
        for (std::size_t t = 0; t < out[c].size(); ++t) out[c][t] = gain * talker[t + lag] + 0.003f * noise.next();
    }
    return out;
}

// The same audio beside a steady narrow band (a fan's or a projector's tone: 900-1100 Hz, as loud as the talker's
// syllables, from another direction: each input delayed by its own few samples), for the autosteered modes, whose
// tracker reads the microphones through a notch while they hold such a band.
std::vector<std::vector<float>> beside_steady_band(std::vector<std::vector<float>> audio, int rate) {
    Lcg phases{4242u};
    double phase[21];
    for (double& p : phase) p = 2.0 * kPi * (0.5 * (phases.next() + 1.0));
    for (std::size_t c = 0; c < audio.size(); ++c) {
        const double lag = static_cast<double>((3 * c) % 7);
        for (std::size_t t = 0; t < audio[c].size(); ++t) {
            const double s = (static_cast<double>(t) + lag) / rate;
            double v = 0.0;
            for (int k = 0; k < 21; ++k) v += std::sin(2 * kPi * (900.0 + 10.0 * k) * s + phase[k]);
            audio[c][t] += static_cast<float>(0.02 * v / std::sqrt(10.5));
        }
    }
    return audio;
}

// A valid calibration for m capsules (equal real weights), block 512 at 48 kHz.
std::shared_ptr<kvr::ziz_calib::Calibration> calibration(int m) {
    auto cal = std::make_shared<kvr::ziz_calib::Calibration>();
    cal->name = "Bench Array";
    for (int c = 0; c < m; ++c) cal->channels.push_back(c);
    cal->block_size = 512;
    cal->sample_rate = 48000;
    const std::size_t F = 513, M = static_cast<std::size_t>(m);
    std::vector<float> w(F * M * 2, 0.0f), d(F * M * 2, 0.0f);
    for (std::size_t k = 0; k < F * M; ++k) {
        w[2 * k] = 1.0f / static_cast<float>(m);
        d[2 * k] = 1.0f;
    }
    cal->w = kvr::ziz_calib::FloatArray(w, {F, M, 2});
    cal->d = kvr::ziz_calib::FloatArray(d, {F, M, 2});
    cal->nb = kvr::ziz_calib::FloatArray(std::vector<float>(F, 1e-4f));
    return cal;
}

// n cardioids facing +z on a 40 mm circle.
Bytes mic_array(std::uint32_t n) {
    Bytes b(4 + 28 * n);
    std::memcpy(b.data(), &n, 4);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        const float v[7] = {static_cast<float>(0.02 * std::cos(a)),
                            static_cast<float>(0.02 * std::sin(a)),
                            0.0f,
                            0.0f,
                            0.0f,
                            1.0f,
                            1.0f};
        std::memcpy(b.data() + 4 + 28 * i, v, sizeof v);
    }
    return b;
}

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// `s` padded with spaces to `width` characters (UTF-8 aware, so names with " · " line up).
std::string pad(const std::string& s, std::size_t width) {
    std::size_t chars = 0;
    for (unsigned char ch : s) chars += (ch & 0xC0) != 0x80;
    return chars >= width ? s : s + std::string(width - chars, ' ');
}

struct Row {
    std::string symbol, label;
    int rate = 0;
    double per_second = 0, per_frame = 0, budget = 0;
    std::uint64_t setup = 0;
    bool offline = false;
    std::string error;
};

// The spaced-cardioid tracker on the Vantrel board (four cardioids, 48 mm square, rows 1, 3, 5, 7 of an
// eight-row feed), default half-sphere grid: mean instructions per hop over 2 s of a talker.
void tracker_cost(const std::filesystem::path& module) {
    const auto loaded = kvr::wasm_runtime::load_module(module);
    pw::WasmLibrary lib(kvr::wasm_runtime::instantiate(loaded.module, *loaded.linker));
    const auto mem = lib.memory();
    auto u32 = [](const std::vector<Val>& r) { return r.at(0).as_u32(); };
    const float h = 0.024f;
    const float mics[4][7] = {
        {-h, -h, 0, 0, 0, 1, 1}, {-h, h, 0, 0, 0, 1, 1}, {h, h, 0, 0, 0, 1, 1}, {h, -h, 0, 0, 0, 1, 1}};
    const std::uint32_t cols[4] = {1, 3, 5, 7};
    const std::uint32_t mp = u32(lib.call("kvblock_malloc", {Val::u32(sizeof mics)}));
    const std::uint32_t cp = u32(lib.call("kvblock_malloc", {Val::u32(sizeof cols)}));
    mem.write(mp, std::span(reinterpret_cast<const std::uint8_t*>(mics), sizeof mics));
    mem.write(cp, std::span(reinterpret_cast<const std::uint8_t*>(cols), sizeof cols));
    const std::int32_t geo = lib.call("kvblock_spaced_cardioids_doa_set_mic_geometry",
                                      {Val::u32(mp), Val::u32(cp), Val::i32(4), Val::i32(8)})
                                 .at(0)
                                 .as_i32();
    lib.call("kvblock_free", {Val::u32(mp)});
    lib.call("kvblock_free", {Val::u32(cp)});
    const char name[] = "mini";
    const std::uint32_t np = u32(lib.call("kvblock_malloc", {Val::u32(sizeof name)}));
    mem.write(np, std::span(reinterpret_cast<const std::uint8_t*>(name), sizeof name));
    const std::uint32_t model = u32(lib.call("rnnoise_model_from_file_name_bin_heavy", {Val::u32(np)}));
    lib.call("kvblock_free", {Val::u32(np)});
    const std::uint32_t engine = u32(lib.call("kvblock_spaced_cardioids_doa_create_v3", {Val::u32(model)}));
    if (geo != 0 || engine == 0) {
        std::printf("tracker: could not be created (geometry status %d, handle %u)\n", geo, engine);
        return;
    }
    const std::uint32_t in = u32(lib.call("kvblock_malloc", {Val::u32(8 * 128 * 4)}));
    const std::uint32_t tracks = u32(lib.call("kvblock_malloc", {Val::u32(60)}));
    const std::uint32_t dirs = u32(lib.call("kvblock_malloc", {Val::u32(32)}));
    lib.call("kvblock_spaced_cardioids_doa_set_bypass_mask", {Val::u32(engine), Val::i32(0)});
    // A talker 40 degrees to the right: plane-wave delays on the board, cardioid gains, times the host's gain 10.
    const auto audio = synthetic_audio(1, 48000 * 2 + 256);
    const double ux = std::sin(40.0 * kPi / 180.0), uz = std::cos(40.0 * kPi / 180.0);
    const int hops = 48000 * 2 / 128;
    std::uint64_t total = 0, worst = 0;
    std::vector<float> block(8 * 128);
    for (int k = 0; k < hops; ++k) {
        std::fill(block.begin(), block.end(), 0.0f);
        for (int m = 0; m < 4; ++m) {
            const double delay = (ux * mics[m][0]) / 343.0 * 48000.0;  // samples the wave arrives early
            const float g = static_cast<float>(0.5 * (1.0 + uz)) * 10.0f;
            for (int t = 0; t < 128; ++t) {
                const std::size_t i = static_cast<std::size_t>(k * 128 + t + 8 + std::lround(delay));
                block[static_cast<std::size_t>(cols[m]) * 128 + static_cast<std::size_t>(t)] = g * audio[0][i];
            }
        }
        mem.write_f32s(in, block);
        const std::uint64_t before = lib.store().fuel_remaining().value_or(0);
        lib.call("kvblock_spaced_cardioids_doa_process_block",
                 {Val::u32(engine), Val::u32(in), Val::u32(tracks), Val::u32(dirs)});
        const std::uint64_t spent = before - lib.store().fuel_remaining().value_or(0);
        total += spent;
        worst = std::max(worst, spent);
    }
    const double mean = static_cast<double>(total) / hops;
    std::printf(
        "\nDoA tracker (kvblock_spaced_cardioids_doa_process_block), Vantrel board, 4 cardioids, default grid:\n");
    std::printf("  %.0f instructions per hop (mean), %llu worst, budget 20000: %s\n", mean,
                static_cast<unsigned long long>(worst), mean <= 20000 ? "within" : "OVER");
    lib.call("kvblock_spaced_cardioids_doa_destroy", {Val::u32(engine)});
    lib.call("rnnoise_model_free_heavy", {Val::u32(model)});
}

}  // namespace

// Optional arguments: substrings of export names; only interfaces whose export contains one are measured.
int main(int argc, char** argv) {
    const std::vector<std::string> only(argv + 1, argv + argc);
    kvr::wasm_runtime::enable_fuel_metering();
    // The compiled tier's objects go to a scratch folder of the run's own, not the user's data folder.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("kvr-kit-cost-bench-" + std::to_string(::getpid()));
    kvr::wasm_engine::native::set_cache_dir(scratch);
    const std::filesystem::path module = std::filesystem::canonical(KVR_BENCH_KIT_MODULE);
    const auto plugins = pw::load_plugins(module);
    std::printf(
        "kit module %s: %zu interfaces, fuel-metered over the second of two seconds of synthetic audio each\n\n",
        module.filename().c_str(), plugins.size());
    std::printf("%-36s %s %6s %13s %9s %7s\n", "export", pad("group · mode", 76).c_str(), "rate", "instr/s", "instr/fr",
                "budget");

    std::vector<Row> rows;
    for (const auto& p : plugins) {
        const auto& info = p->info();
        const std::string symbol = p->abi_symbol();
        if (!only.empty() && std::none_of(only.begin(), only.end(), [&](const std::string& part) {
                return symbol.find(part) != std::string::npos;
            }))
            continue;
        const bool gb = info.category.starts_with(kvr::kit_registry::ZIZ_FAMILY);
        const bool doa_array = starts_with(info.category, "DoA Array");
        std::vector<int> rates;
        for (int r : {48000, 16000})
            if (std::find(info.supported_rates.begin(), info.supported_rates.end(), r) != info.supported_rates.end())
                rates.push_back(r);
        if (rates.empty()) rates.push_back(info.sample_rate);
        ParamConfig config;
        if (gb) config["Calibration"] = calibration(info.n_inputs);
        if (doa_array) config["Mic Array"] = mic_array(static_cast<std::uint32_t>(info.n_inputs));
        for (int rate : rates) {
            Row row;
            row.symbol = symbol.substr(0, symbol.size() - std::string("_get_abi_interface").size());
            row.label = info.category + " · " + info.name;
            row.rate = rate;
            row.offline = gb;
            row.budget = rate == 48000 ? 150.0 : rate == 16000 ? 450.0 : 150.0 * 48000.0 / rate;
            try {
                auto stream = p->open_stream(0, config, rate);
                const auto audio = synthetic_audio(info.n_inputs, rate);
                std::vector<std::span<const float>> cols(audio.begin(), audio.end());
                // The first second carries the stream's start (its batch buffers, the engines' warm-up); the
                // budget is about running on, so the figure is the second second's.
                stream->chunk(cols);
                const std::uint64_t first = stream->fuel_consumed().value_or(0);
                stream->chunk(cols);
                const std::uint64_t fuel = stream->fuel_consumed().value_or(0) - first;
                stream->flush();
                row.setup = stream->fuel_setup().value_or(0);
                stream->close();
                row.per_second = static_cast<double>(fuel);
                row.per_frame = static_cast<double>(fuel) / rate;
            } catch (const std::exception& e) {
                row.error = e.what();
            }
            std::string status = !row.error.empty()            ? "ERROR: " + row.error
                                 : row.offline                 ? "offline only"
                                 : row.per_frame <= row.budget ? "within"
                                                               : "OVER";
            std::printf("%-36s %s %6d %13.0f %9.1f %7.0f  %s\n", row.symbol.c_str(), pad(row.label, 76).c_str(), rate,
                        row.per_second, row.per_frame, row.budget, status.c_str());
            rows.push_back(std::move(row));
        }
    }

    // The autosteered modes beside a steady narrow band, the notch held from the first second on.
    std::printf("\nAutosteered Cardioids beside a steady narrow band (900-1100 Hz):\n");
    for (const auto& p : plugins) {
        const auto& info = p->info();
        const std::string symbol = p->abi_symbol();
        if (info.name != "Autosteered Cardioids") continue;
        if (!only.empty() && std::none_of(only.begin(), only.end(), [&](const std::string& part) {
                return symbol.find(part) != std::string::npos;
            }))
            continue;
        ParamConfig config;
        if (starts_with(info.category, "DoA Array"))
            config["Mic Array"] = mic_array(static_cast<std::uint32_t>(info.n_inputs));
        for (int rate : {48000, 16000}) {
            if (std::find(info.supported_rates.begin(), info.supported_rates.end(), rate) == info.supported_rates.end())
                continue;
            const double budget = rate == 48000 ? 150.0 : 450.0;
            const std::string label = info.category + " · " + info.name + " · steady band";
            try {
                auto stream = p->open_stream(0, config, rate);
                const auto audio = beside_steady_band(synthetic_audio(info.n_inputs, rate), rate);
                std::vector<std::span<const float>> cols(audio.begin(), audio.end());
                stream->chunk(cols);
                const std::uint64_t first = stream->fuel_consumed().value_or(0);
                stream->chunk(cols);
                const double fuel = static_cast<double>(stream->fuel_consumed().value_or(0) - first);
                stream->flush();
                stream->close();
                const double per_frame = fuel / rate;
                std::printf("%-36s %s %6d %13.0f %9.1f %7.0f  %s\n",
                            symbol.substr(0, symbol.size() - std::string("_get_abi_interface").size()).c_str(),
                            pad(label, 76).c_str(), rate, fuel, per_frame, budget,
                            per_frame <= budget ? "within" : "OVER");
            } catch (const std::exception& e) {
                std::printf("%s %6d  ERROR: %s\n", pad(label, 76).c_str(), rate, e.what());
            }
        }
    }

    std::printf("\nSummary: live modes over the per-stream budget\n");
    int over = 0, measured = 0, errors = 0;
    for (const Row& r : rows) {
        if (!r.error.empty()) {
            ++errors;
            continue;
        }
        if (r.offline) continue;
        ++measured;
        if (r.per_frame > r.budget) {
            ++over;
            std::printf("  %s %6d Hz  %9.1f instr/frame (budget %.0f, %.1fx)\n", pad(r.label, 76).c_str(), r.rate,
                        r.per_frame, r.budget, r.per_frame / r.budget);
        }
    }
    std::printf("  %d of %d live measurements over budget; %d failed to run\n", over, measured, errors);
    std::printf("Offline-only (Generalized Beamformer templates):\n");
    for (const Row& r : rows)
        if (r.offline && r.error.empty())
            std::printf("  %s %6d Hz  %9.1f instr/frame\n", pad(r.label, 76).c_str(), r.rate, r.per_frame);

    try {
        tracker_cost(module);
    } catch (const std::exception& e) {
        std::printf("\nDoA tracker: %s\n", e.what());
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
