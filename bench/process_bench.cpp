// The offline enhancer as the product calibration runs it: the "stream_live" tuning preset with
// drop_odd_channels false (the override map written out here until the presets exist), over generated takes of
// 30 s and 120 s with 4 and 8 channels at 48 kHz. Each case runs in its own child process so that its peak
// resident memory is its own; prints the time and that peak against the input's size as doubles (n x M x 8
// bytes). Target: the peak grows linearly with the take and stays within 10 x the input's size.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "calibrator/offline/pipeline.h"

namespace {

using namespace kvr::calibrator;

double peak_resident_bytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;  // ru_maxrss counts kilobytes on Linux
}

UBFConfig stream_live_measuring() {
    using P = RealPair;
    const ConfigMap values{
        {"use_calib", true},
        {"beamformer", std::string("mvdr")},
        {"mode", std::string("offline")},
        {"post", false},
        {"calib_stat_nr", 0.0},
        {"calib_nr_floor_db", -12.0},
        {"dereverb", true},
        {"ltass_eq", false},
        {"ref_eq", true},
        {"wind_fallback", true},
        {"agc", true},
        {"agc_static", false},
        {"ai", 0.0},
        {"lowpass_hz", 11000.0},
        {"dyn_post", 0.7},
        {"dyn_floor_db", -20.0},
        {"gate", true},
        {"gate_floor_db", -30.0},
        {"gate_margin_db", 7.0},
        {"gate_attack_tc_ms", 5.0},
        {"gate_release_tc_ms", 200.0},
        {"gate_bands", 4LL},
        {"gate_votes", 2LL},
        {"ref_eq_max_boost_db", 2.0},
        {"live_noise", true},
        {"live_kappa", true},
        {"live_gate", false},
        {"live_agc", true},
        {"stream_wpe", false},
        {"wind_live_ref", true},
        {"live_wpe", true},
        {"live_nulls", true},
        {"live_steer", true},
        {"stream_front_mask", true},
        {"front_mask_auto", true},
        {"front_mask_min_lobe", 0.25},
        {"live_wpe_auto", P{-6.0, 0.0}},
        {"live_wpe_init", 1.0},
        {"noise_guard", true},
        {"live_nulls_prior", 0.0},
        {"front_mask_smooth_s", 0.15},
        {"front_mask_auto_lo", 0.6},
        {"front_mask_auto_hi", 0.9},
        {"front_gate_db", -18.0},
        {"front_gate_attack_s", 0.25},
        {"front_gate_release_s", 0.08},
        {"front_gate_lo", 0.6},
        {"front_gate_hi", 0.9},
        {"live_agc_free_s", 0.2},
        {"lf_burst", true},
        {"gate_close_ms", 300.0},
        {"gate_open_ms", 10.0},
        {"level_free", true},
        {"agc_max_gain_db", 60.0},
        {"abm", true},
        {"abm_tc_s", 0.2},
        {"abm_front", 0.5},
        {"live_steer_max_dev", 0.2},
        {"gate_soft_db", 2.0},
        {"pause_front_max", 0.2},
        {"front_mask_up_s", 0.02},
        {"front_mask_up_snr_db", 10.0},
        {"live_wpe_trust_dr", P{0.5, 1.5}},
        {"live_wpe_trust_max", true},
        {"live_agc_start_db", 15.0},
        {"live_agc_start_peak", true},
        {"drop_odd_channels", false},
    };
    return UBFConfig::from_map(values);
}

// A talker (harmonics gated at syllable rate) reaching the channels with small delays, plus independent noise.
NdArray<double> generated_take(double sr, double seconds, Index channels) {
    const Index n = static_cast<Index>(sr * seconds);
    NdArray<double> x({n, channels});
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 0.003);
    const double pi = std::acos(-1.0);
    for (Index t = 0; t < n; ++t) {
        for (Index c = 0; c < channels; ++c) {
            const double time = static_cast<double>(t - 2 * c) / sr;
            const double gate = std::sin(pi * 4.0 * time) > 0.0 ? 1.0 : 0.1;
            double v = 0.0;
            for (int h = 1; h <= 12; ++h) v += std::sin(2.0 * pi * 140.0 * h * time) / h;
            x(t, c) = 0.05 * gate * v + noise(rng);
        }
    }
    return x;
}

void run_case(double seconds, Index channels) {
    const double sr = 48000.0;
    const NdArray<double> x = generated_take(sr, seconds, channels);
    const double input_bytes = static_cast<double>(x.size()) * 8.0;
    const double before = peak_resident_bytes();
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = process(x, static_cast<long long>(sr), stream_live_measuring(), std::nullopt, false,
                                    std::nullopt, std::nullopt, std::nullopt, true);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peak = peak_resident_bytes();
    std::printf(
        "%5.0f s x %lld ch: %7.2f s (%.3f x real time), peak %8.1f MB = %5.2f x input (%.1f MB; "
        "%.1f MB before the call), output %lld samples\n",
        seconds, static_cast<long long>(channels), elapsed, elapsed / seconds, peak / 1e6, peak / input_bytes,
        input_bytes / 1e6, before / 1e6, static_cast<long long>(r.y.size()));
}

}  // namespace

int main() {
    for (const double seconds : {30.0, 120.0}) {
        for (const Index channels : {Index{4}, Index{8}}) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                run_case(seconds, channels);
                std::fflush(stdout);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("case failed\n");
        }
    }
    return 0;
}
