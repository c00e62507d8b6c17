#pragma once
// Test material of the enhancer's suites: short synthetic array takes, a small-FFT configuration, and a state on
// which tests drive chosen stages directly. Header-only; each suite renders its own takes.
#include <cmath>
#include <complex>
#include <optional>
#include <utility>
#include <vector>

#include "calibrator/offline/pipeline_internal.h"
#include "calibrator_scenes.h"
#include "scene.h"

namespace kvr::calibrator::test {

inline constexpr double kPipelineFs = 16000.0;

// Coincident omni capsules hearing one talker and faint diffuse noise; `odd` capsules hear independent noise
// instead (a broken capsule); `gains` scale the capsules.
inline NdArray<double> array_take(int capsules, double seconds, const std::vector<int>& odd = {},
                                  std::vector<double> gains = {}, double fs = kPipelineFs) {
    namespace scene = kit_scene;
    const std::size_t n = static_cast<std::size_t>(fs * seconds);
    std::vector<scene::Capsule> caps(static_cast<std::size_t>(capsules));
    std::vector<scene::Source> sources = scene::diffuse_noise(fs, seconds, 11, 0.002, 8);
    sources.push_back({scene::speech_like(fs, seconds, 12, 0.05), {0.0, 1.0, 0.0}, 1.0});
    std::vector<std::vector<float>> ch = scene::render(caps, sources, fs, n);
    for (int c : odd) ch[static_cast<std::size_t>(c)] = scene::white_noise(fs, seconds, 20 + c, 0.05);
    for (std::size_t c = 0; c < gains.size(); ++c) {
        for (float& v : ch[c]) v = static_cast<float>(v * gains[c]);
    }
    return samples(ch);
}

// The default record with 512-point frames, hop 256, double precision, and the given fields replaced.
inline UBFConfig small_cfg(ConfigMap extra = {}) {
    ConfigMap values{{"nfft", 512LL}, {"hop", 256LL}, {"float32", false}};
    values.insert(values.end(), extra.begin(), extra.end());
    return UBFConfig::from_map(values);
}

// A labelled take on `caps`: the talker (from `talker_dir`) speaks 0-3 s and 6-9 s, a pink-noise source (from
// `rear_dir`) plays from 3 s on, each capsule adds faint sensor noise. The parts are kept apart as well, so a
// beam's weights can be applied to each; spans: "prefix" (0, 3), "noise" (3, 6).
struct LabelledTake {
    NdArray<double> mix;
    std::vector<std::vector<float>> talker, rear;
    Spans spans;
};

inline LabelledTake labelled_take(const std::vector<kit_scene::Capsule>& caps, const kit_scene::Vec3& talker_dir,
                                  const kit_scene::Vec3& rear_dir, double fs = kPipelineFs, double rear_rms = 0.02) {
    namespace scene = kit_scene;
    const double seconds = 9.0;
    const std::size_t n = static_cast<std::size_t>(fs * seconds);
    std::vector<float> speech = scene::speech_like(fs, seconds, 61, 0.05);
    std::vector<float> noise = scene::pink_noise(fs, seconds, 62, rear_rms);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs;
        if (t >= 3.0 && t < 6.0) speech[i] = 0.0f;
        if (t < 3.0) noise[i] = 0.0f;
    }
    const auto talker = scene::render(caps, {{speech, talker_dir, 1.0}}, fs, n);
    const auto rear = scene::render(caps, {{noise, rear_dir, 1.0}}, fs, n);
    std::vector<std::vector<float>> sensor;
    for (std::size_t c = 0; c < caps.size(); ++c) {
        sensor.push_back(scene::white_noise(fs, seconds, 63 + static_cast<std::uint32_t>(c), 0.0003));
    }
    return {samples(mix(mix(talker, rear), sensor)), talker, rear,
            Spans{{"prefix", {0.0, 3.0}}, {"noise", {3.0, 6.0}}}};
}

// Power over the bins [lo, hi) and frames from `from` on of the beam w_all (F, T or 1, M) applied to X (F, T, M),
// or of channel `ref` when w_all is null.
inline double band_power(const Spectrum<double>& X, const NdArray<std::complex<double>>* w_all, Index ref, Index lo,
                         Index hi, Index from = 0) {
    double acc = 0.0;
    for (Index f = lo; f < hi; ++f) {
        for (Index t = from; t < X.dim(1); ++t) {
            std::complex<double> y = 0.0;
            if (w_all == nullptr) {
                y = X(f, t, ref);
            } else {
                const Index tw = w_all->dim(1) == 1 ? 0 : t;
                for (Index m = 0; m < X.dim(2); ++m) y += std::conj((*w_all)(f, tw, m)) * X(f, t, m);
            }
            acc += std::norm(y);
        }
    }
    return acc;
}

// The beam's gain in dB over a band (the speech band, 300-4000 Hz, by default) on the planar signal `part`
// against capsule `ref`, from frame `from` on.
inline double beam_gain_db(const std::vector<std::vector<float>>& part, const NdArray<std::complex<double>>& w_all,
                           Index ref, int nfft, int hop, double fs = kPipelineFs, Index from = 0, double lo_hz = 300.0,
                           double hi_hz = 4000.0) {
    const Spectrum<double> X = spectrum(part, nfft, hop);
    const Index lo = static_cast<Index>(lo_hz * nfft / fs), hi = static_cast<Index>(hi_hz * nfft / fs);
    return 10.0 * std::log10(band_power(X, &w_all, ref, lo, hi, from) / band_power(X, nullptr, ref, lo, hi, from));
}

// `capsules` coincident omnis with a talker and faint diffuse noise (seeds `seed`, `seed` + 1); strong incoherent
// wind bursts (seed `seed` + 2) at 0.5-1.6 s and 2.0-3.8 s of a 4 s take on every capsule but `calm`.
inline NdArray<double> windy_take(int capsules, int calm, std::uint32_t seed) {
    namespace scene = kit_scene;
    const double fs = kPipelineFs, seconds = 4.0;
    const std::size_t n = static_cast<std::size_t>(fs * seconds);
    std::vector<scene::Capsule> caps(static_cast<std::size_t>(capsules));
    std::vector<scene::Source> sources = scene::diffuse_noise(fs, seconds, seed, 0.002, 8);
    sources.push_back({scene::speech_like(fs, seconds, seed + 1, 0.05), {0.0, 1.0, 0.0}, 1.0});
    std::vector<std::vector<float>> ch = scene::render(caps, sources, fs, n);
    const auto wind = wind_bursts(caps.size(), fs, seconds, seed + 2, 0.5, {{0.5, 1.6}, {2.0, 3.8}});
    for (std::size_t c = 0; c < caps.size(); ++c) {
        if (static_cast<int>(c) != calm) ch[c] = scene::add(ch[c], wind[c]);
    }
    return samples(ch);
}

// The labelled take on the four-omni board (110 x 42 mm): talker on the long axis, noise from the rear side.
inline const LabelledTake& board_labelled() {
    static const LabelledTake take = labelled_take(kit_scene::drasken_board(), {1.0, 0.0, 0.0}, {-0.6, -0.8, 0.0});
    return take;
}

// The override set of the tuning preset "dynamic" (the array-referenced dynamic stages and the four-band gate).
inline ConfigMap dynamic_preset() {
    return {{"use_calib", true},
            {"beamformer", std::string("mvdr")},
            {"mode", std::string("offline")},
            {"post", false},
            {"calib_stat_nr", 1.0},
            {"calib_nr_floor_db", -12.0},
            {"dereverb", true},
            {"ltass_eq", false},
            {"ref_eq", true},
            {"wind_fallback", true},
            {"agc", true},
            {"agc_static", true},
            {"ai", 0.0},
            {"lowpass_hz", 11000.0},
            {"dyn_post", 1.8},
            {"dyn_floor_db", -20.0},
            {"gate", true},
            {"gate_floor_db", -30.0},
            {"gate_margin_db", 3.0},
            {"gate_attack_tc_ms", 5.0},
            {"gate_release_tc_ms", 200.0},
            {"gate_bands", 4LL},
            {"gate_votes", 2LL}};
}

// One call's arguments and the state the stages run on.
struct StageRun {
    NdArray<double> x;
    std::optional<Spans> spans;
    std::optional<NdArray<double>> ref_sig;
    std::optional<CalFile> cal;
    ProcessArgs args;
    PipelineState<double> s;

    StageRun(NdArray<double> x_, UBFConfig cfg, std::optional<std::vector<long long>> channels = std::nullopt,
             std::optional<CalFile> cal_ = std::nullopt, long long sr = static_cast<long long>(kPipelineFs))
        : x(std::move(x_)),
          cal(std::move(cal_)),
          args{x, sr, std::move(cfg), std::move(channels), false, spans, ref_sig, cal, false, 0, {}},
          s(args) {}
    StageRun& stages(int first, int last) {
        run_stages(s, first, last);
        return *this;
    }
};

}  // namespace kvr::calibrator::test
