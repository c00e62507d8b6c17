#pragma once
// Display gain and normalization: the factor a track's raw render is shown and played at (its whole-dB gain,
// and with automatic normalization its peak brought to full scale), what a track shows (the raw buffer and the
// gain it is read through), the scaled copy those two stand for, and the peak measured once per render. The
// render cache and exports keep the raw output; a track reads it through its gain, no scaled copy is held.
// Plain functions over their arguments: they never change the buffer they are given. Any thread.
#include "dsp/sample_gain.h"
#include "mainwindow/render/render_cache.h"
#include "mainwindow/render/render_cache_internal.h"

namespace kvr::gui {

// A peak factor at or below this is never divided by.
inline constexpr double NORMALIZE_FLOOR = 1e-9;
// Below this peak a buffer counts as silent; within this of 1.0 as already at unity.
inline constexpr double SILENCE_FLOOR = 1e-9;
inline constexpr double UNITY_TOLERANCE = 1e-6;

// 10^(gain_db / 20), divided by `peak_factor` when `auto_normalize` (the setting "auto_normalize") is on and the
// factor is above NORMALIZE_FLOOR.
double pane_display_scale(int gain_db, double peak_factor, bool auto_normalize);

// The live monitor's volume for a track gain: 10^(gain_db / 20).
double monitor_volume(int gain_db);

// `buf` itself when `scale` is exactly 1.0, `buf` is none or holds no samples; otherwise a new float32 buffer
// of the same shape, each sample times `scale` in float32. A product that is not finite (a gain near +999 dB
// overflows float32) is replaced as `_sanitize` replaces kit output, so plot and player never get inf or NaN.
// Values beyond +-1 are kept (clipping stays visible). The same with the gain `dsp::SampleGain::of(scale)`: the
// samples as a track reads them through that gain.
RenderBuffer scale_buf(const RenderBuffer& buf, double scale);
RenderBuffer scale_buf(const RenderBuffer& buf, const dsp::SampleGain& gain);

// What a track shows and plays: a buffer that is never copied for the display (a render's raw output as the
// render cache holds it, or a raw channel's column) and the gain its samples are read at (`scale_buf` of the
// two is the scaled copy they stand for). Empty: nothing.
struct ShownAudio {
    RenderBuffer buffer;
    dsp::SampleGain gain;

    explicit operator bool() const { return buffer != nullptr; }
    bool operator==(const ShownAudio&) const = default;
};

// The normalization peak of a buffer: its largest absolute sample; 1.0 for none, an empty or silent buffer
// or one within UNITY_TOLERANCE of 1.0.
double peak_normalize_full(const dsp::AudioBlock* buf);
inline double peak_normalize_full(const RenderBuffer& buf) { return peak_normalize_full(buf.get()); }

}  // namespace kvr::gui
