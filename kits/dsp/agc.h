/*
 * Automatic gain control of the modes with "AGC": the speech level (power, 400 ms, updated only while speech
 * is present) is brought toward "AGC target (dBFS)" with a gain limited to -12 ... +24 dB that slews at most
 * 6 dB/s, followed by a peak limiter at -1 dBFS (instant attack, 50 ms release). "Off" is a bit-exact bypass.
 * Caller-owned state, no allocation; one per stream; not thread-safe (setters between blocks). Deterministic.
 */
#ifndef KVDSP_AGC_H
#define KVDSP_AGC_H

#include <stdint.h>

#include "dsp_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_AGC_SUB 32

typedef struct kvdsp_agc_t {
    int on;
    float target_db;
    kvdsp_floor_vad_t vad;
    float level;        /* speech power, 0 until speech was heard */
    float lvl_alpha, sub_s;
    float gain_db, slew_db;
    float g_from, g_to;
    float acc;
    int count;
    float lim_g, lim_rel, lim_thr;
} kvdsp_agc_t;

/* Off, target -26 dBFS. */
void kvdsp_agc_init(kvdsp_agc_t *s, float fs);
void kvdsp_agc_reset(kvdsp_agc_t *s);
/* "AGC": 1 on, 0 off; other values are the default (off). */
void kvdsp_agc_set_on(kvdsp_agc_t *s, int32_t on);
/* "AGC target (dBFS)": clamped to [-40, -6]; non-finite = -26. */
void kvdsp_agc_set_target(kvdsp_agc_t *s, float dbfs);
/* In place or not; out may alias x (same stride). */
void kvdsp_agc_process(kvdsp_agc_t *s, const float *x, int x_stride, float *out, int out_stride, int n);

#ifdef __cplusplus
}
#endif

#endif
