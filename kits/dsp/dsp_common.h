/*
 * Small helpers shared by the kit module's processing engines: channel layouts, one-pole coefficients,
 * clamping, denormal flushing and the speech/noise-floor detector several engines use.
 * Header-only, plain C11; builds for wasm32 (the kit module) and natively (unit tests). No allocation.
 */
#ifndef KVDSP_DSP_COMMON_H
#define KVDSP_DSP_COMMON_H

#include <math.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Where sample f of input channel c lives in a block: in[c * ch_step + f * frame_step].
 * Interleaved block of C channels: ch_step 1, frame_step C. Planar block of B frames: ch_step B, frame_step 1. */
typedef struct kvdsp_layout_t {
    int ch_step;
    int frame_step;
} kvdsp_layout_t;

static inline kvdsp_layout_t kvdsp_interleaved(int n_channels) {
    kvdsp_layout_t l = {1, n_channels};
    return l;
}
static inline kvdsp_layout_t kvdsp_planar(int block_frames) {
    kvdsp_layout_t l = {block_frames, 1};
    return l;
}

#define KVDSP_PI 3.14159265358979323846
#define KVDSP_DEG2RAD (3.14159265358979323846 / 180.0)
#define KVDSP_SOUND_SPEED 343.0f

/* Recursive states below this magnitude are set to 0 so that decaying filters never reach denormals. */
static inline float kvdsp_flush(float v) { return (v < 1e-30f && v > -1e-30f) ? 0.0f : v; }

/* One-pole smoothing factor for a step of `step_s` seconds and time constant `tau_s`: 1 - exp(-step/tau). */
static inline float kvdsp_alpha(double step_s, double tau_s) {
    if (!(tau_s > 0.0)) return 1.0f;
    return (float)(1.0 - exp(-step_s / tau_s));
}

/* Returns p, with how it was computed hidden from the optimiser: constant offsets from the result then fold
 * into the loads' immediates (wasm32 folds them only off an opaque base), e.g. for a filter's taps over a
 * delay-line window. Emits no code. */
static inline const float *kvdsp_opaque(const float *p) {
#if defined(__GNUC__) || defined(__clang__)
    __asm__("" : "+r"(p));
#endif
    return p;
}

static inline int kvdsp_isfinite(float v) { return v == v && v - v == 0.0f; }

static inline float kvdsp_clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

/* A FLOAT parameter as every kit takes it: clamped to its range, the default when not finite. */
static inline float kvdsp_param_float(float v, float lo, float hi, float dflt) {
    if (!kvdsp_isfinite(v)) return dflt;
    return kvdsp_clampf(v, lo, hi);
}

/* Speech presence from block energies against a tracked noise floor. The floor falls to a lower energy at
 * once and otherwise rises by `rise_db_per_s`; presence v = clamp((level over floor in dB - threshold) / span,
 * 0, 1). The rise factor per block and the level ratios where presence leaves 0 and reaches 1 are cached, so a
 * block pays for a logarithm only while presence is strictly between 0 and 1. Deterministic, no allocation. */
typedef struct kvdsp_floor_vad_t {
    float floor;          /* mean-square energy, 0 before the first block */
    float threshold_db;   /* level over the floor where presence starts */
    float span_db;        /* dB from no presence to full presence */
    float rise_db_per_s;
    int started;
    /* caches, keyed on the values they were computed from */
    double c_seconds;
    float c_rise_db, c_rise;
    float c_thr, c_span, c_lo, c_hi; /* energy ratios of presence 0 and 1 */
} kvdsp_floor_vad_t;

static inline void kvdsp_floor_vad_init(kvdsp_floor_vad_t *v, float threshold_db, float span_db) {
    v->floor = 0.0f;
    v->threshold_db = threshold_db;
    v->span_db = span_db;
    v->rise_db_per_s = 3.0f;
    v->started = 0;
    v->c_seconds = -1.0;
    v->c_rise_db = 0.0f;
    v->c_rise = 1.0f;
    v->c_thr = v->c_span = -1.0f;
    v->c_lo = v->c_hi = 0.0f;
}

/* energy: mean square of the block; seconds: its duration. Returns presence in [0, 1]. */
static inline float kvdsp_floor_vad_update(kvdsp_floor_vad_t *v, float energy, double seconds) {
    const float e = energy + 1e-20f;
    if (!v->started || e < v->floor) {
        v->floor = e;
        v->started = 1;
    } else {
        if (seconds != v->c_seconds || v->rise_db_per_s != v->c_rise_db) {
            v->c_rise = (float)pow(10.0, (double)v->rise_db_per_s * seconds / 10.0);
            v->c_seconds = seconds;
            v->c_rise_db = v->rise_db_per_s;
        }
        v->floor *= v->c_rise;
        if (v->floor > e) v->floor = e;
    }
    if (v->threshold_db != v->c_thr || v->span_db != v->c_span) {
        v->c_lo = (float)pow(10.0, (double)v->threshold_db / 10.0);
        v->c_hi = (float)pow(10.0, ((double)v->threshold_db + (double)v->span_db) / 10.0);
        v->c_thr = v->threshold_db;
        v->c_span = v->span_db;
    }
    const float ratio = e / v->floor;
    if (v->span_db > 0.0f) {
        if (ratio <= v->c_lo) return 0.0f;
        if (ratio >= v->c_hi) return 1.0f;
    }
    const float over_db = 10.0f * log10f(ratio);
    return kvdsp_clampf((over_db - v->threshold_db) / v->span_db, 0.0f, 1.0f);
}

#ifdef __cplusplus
}
#endif

#endif
