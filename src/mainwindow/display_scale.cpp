#include "mainwindow/display_scale.h"

#include <algorithm>
#include <cmath>

namespace kvr::gui {

double _pane_display_scale(int gain_db, double peak_factor, bool auto_normalize) {
    double scale = std::pow(10.0, static_cast<double>(gain_db) / 20.0);
    if (auto_normalize && peak_factor > NORMALIZE_FLOOR) scale /= peak_factor;
    return scale;
}

RenderBuffer _scale_buf(const RenderBuffer& buf, double scale) {
    if (scale == 1.0 || !buf || buf->data.empty()) return buf;
    auto out = std::make_shared<dsp::AudioBlock>();
    out->channels = buf->channels;
    out->one_d = buf->one_d;
    // The product is taken in float32, as the samples are (the factor rounded to float32 first).
    const float factor = static_cast<float>(scale);
    out->data.resize(buf->data.size());
    std::transform(buf->data.begin(), buf->data.end(), out->data.begin(), [factor](float s) { return s * factor; });
    sanitize_samples(out->data);
    return out;
}

double _peak_normalize_full(const dsp::AudioBlock* buf) {
    if (!buf || buf->data.empty()) return 1.0;
    double peak = 0.0;
    for (float s : buf->data) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    if (peak < SILENCE_FLOOR || std::fabs(peak - 1.0) < UNITY_TOLERANCE) return 1.0;
    return peak;
}

}  // namespace kvr::gui
