/*
 * The "AI" denoiser stand-in: three bands (2nd-order Butterworth low-pass 500 Hz, high-pass 2.5 kHz, the rest
 * in the middle; the bands sum to the input), per band a noise floor N by minimum tracking and a gain
 * max(G_min, 1 - 2 N / P) per 32-sample sub-block (2: the minimum of a fluctuating power is about half its
 * mean), smoothed (attack 5 ms, release 80 ms) and ramped in steps of four samples.
 * The band powers are measured on one sample in four (means over the sub-block; the decimation aliases
 * nothing into zero-lag products).
 * Levels: "Off" 0 (bit-exact bypass), "Small" 1 (-6 dB floor), "Medium" 2 (-12 dB), "Large" 3 (-18 dB).
 * Parallel form: gains measured on a control signal (the omni) and applied to the beam's bands; the control
 * is measured at a quarter of the rate (sums of four samples through a quarter-rate splitter) where that rate
 * still holds the high band with room (above 30 kHz), at the full rate through a splitter of its own below.
 * Caller-owned state, no allocation; one per stream; not thread-safe. Deterministic; zero latency.
 */
#ifndef KVDSP_DENOISER_H
#define KVDSP_DENOISER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_DN_SUB 32
#define KVDSP_DN_BANDS 3
#define KVDSP_DN_FLOOR_BIAS 2.0f /* noise power / tracked minimum */

enum { KVDSP_AI_OFF = 0, KVDSP_AI_SMALL, KVDSP_AI_MEDIUM, KVDSP_AI_LARGE };

/* Band splitter state (direct form I: both filters share the input history; the low and high band
 * histories are kept divided by their filter's b0). */
typedef struct kvdsp_dn_split_t {
    float x1, x2, lo1, lo2, hi1, hi2;
} kvdsp_dn_split_t;

typedef struct kvdsp_denoiser_t {
    int level;
    float g_min;
    float lo[5], hi[5];                 /* band filters (b0, b1, b2, a1, a2) */
    float lo4[5], hi4[5];               /* the same at a quarter of the rate (the parallel form's control) */
    float ctrl_sum;                     /* parallel form: control samples of the unfinished group of four */
    int ctrl_full;                      /* parallel form: the control is split at the full rate (lo, hi) */
    kvdsp_dn_split_t split_x, split_c;  /* audio and control band splitters */
    float acc[KVDSP_DN_BANDS];
    int count;
    int started; /* a sub-block has been measured */
    int warmup, warmup_blocks; /* sub-blocks left in which the floor follows the power both ways */
    float p[KVDSP_DN_BANDS], noise[KVDSP_DN_BANDS], g[KVDSP_DN_BANDS];
    float pn[KVDSP_DN_BANDS];           /* slower power the noise floor tracks */
    float g_from[KVDSP_DN_BANDS], g_to[KVDSP_DN_BANDS];
    float p_alpha, pn_alpha, att, rel, rise;
} kvdsp_denoiser_t;

/* level: the "AI" enumeration value; values out of range are "Off" (the parameter's default). */
void kvdsp_dn_init(kvdsp_denoiser_t *s, float fs, int32_t level);
void kvdsp_dn_reset(kvdsp_denoiser_t *s);
/* Gains from x itself. out may alias x (same stride). */
void kvdsp_dn_process(kvdsp_denoiser_t *s, const float *x, int x_stride, float *out, int out_stride, int n);
/* Gains from ctrl, applied to x. */
void kvdsp_dn_process_parallel(kvdsp_denoiser_t *s, const float *ctrl, int ctrl_stride, const float *x, int x_stride,
                               float *out, int out_stride, int n);

#ifdef __cplusplus
}
#endif

#endif
