#pragma once
// Test material of the enhancer's suites: short synthetic array takes, a small-FFT configuration, and a state on
// which tests drive chosen stages directly. Header-only; each suite renders its own takes.
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "calibrator/pipeline_internal.h"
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
        : x(std::move(x_)), cal(std::move(cal_)),
          args{x, sr, std::move(cfg), std::move(channels), false, spans, ref_sig, cal, false, 0, {}}, s(args) {}
    StageRun& stages(int first, int last) {
        run_stages(s, first, last);
        return *this;
    }
};

}  // namespace kvr::calibrator::test
