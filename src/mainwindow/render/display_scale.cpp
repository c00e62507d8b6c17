#include "mainwindow/render/display_scale.h"
#include "mainwindow/render/display_scale_internal.h"

#include <algorithm>
#include <cmath>

namespace kvr::gui {

double pane_display_scale(int gain_db, double peak_factor, bool auto_normalize) {
    double scale = std::pow(10.0, static_cast<double>(gain_db) / 20.0);
    if (auto_normalize && peak_factor > NORMALIZE_FLOOR) scale /= peak_factor;
    return scale;
}

double monitor_volume(int gain_db) { return std::pow(10.0, gain_db / 20.0); }

RenderBuffer scale_buf(const RenderBuffer& buf, double scale) { return scale_buf(buf, dsp::SampleGain::of(scale)); }

RenderBuffer scale_buf(const RenderBuffer& buf, const dsp::SampleGain& gain) {
    if (!gain.applied || !buf || buf->data.empty()) return buf;
    auto out = std::make_shared<dsp::AudioBlock>();
    out->channels = buf->channels;
    out->one_d = buf->one_d;
    // The product is taken in float32, as the samples are (the factor rounded to float32 first).
    out->data.resize(buf->data.size());
    gain.apply(buf->data.data(), buf->data.size(), out->data.data());
    return out;
}

double peak_normalize_full(const dsp::AudioBlock* buf) {
    if (!buf || buf->data.empty()) return 1.0;
    // The largest magnitude, NaN ignored. Taken in float over independent lanes (the comparison chain of one
    // accumulator is what bounds the loop): a float converts to double exactly and in order, so the result is
    // the one a double accumulator finds.
    constexpr std::size_t LANES = 16;
    float lanes[LANES] = {};
    const float* x = buf->data.data();
    const std::size_t n = buf->data.size();
    std::size_t i = 0;
    for (; i + LANES <= n; i += LANES)
        for (std::size_t k = 0; k < LANES; ++k) lanes[k] = std::max(lanes[k], std::fabs(x[i + k]));
    for (; i < n; ++i) lanes[0] = std::max(lanes[0], std::fabs(x[i]));
    double peak = 0.0;
    for (float lane : lanes) peak = std::max(peak, static_cast<double>(lane));
    return _peak_factor_for(peak);
}

double _peak_factor_for(double peak) {
    if (peak < SILENCE_FLOOR || std::fabs(peak - 1.0) < UNITY_TOLERANCE) return 1.0;
    return peak;
}

}  // namespace kvr::gui
