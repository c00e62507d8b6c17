/*
 * Echo canceller of the echo-cancelling modes: removes the loudspeaker signal (the host's loopback
 * reference) from a beam. A bulk delay found by one-bit cross-correlation of each half-second window (summed
 * over one beam sample in eight, at every lag; searched a few lags per block during the next window, so no
 * block pays for the whole search), then a 32-tap NLMS filter on the delayed reference (the taps step on the
 * last sample of every group of KVDSP_AEC_DECIM samples), with adaptation frozen during near-end talk once
 * converged (the beam above twice the recent echo estimate). Near-end talk that slips past the detector
 * disturbs the filter; it re-converges within a fraction of a second once the talk stops.
 * Meant for 16 kHz streams (delays up to 40 ms). Caller-owned state, no allocation; one per stream; not
 * thread-safe. Deterministic.
 */
#ifndef KVDSP_ECHO_CANCELLER_H
#define KVDSP_ECHO_CANCELLER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_AEC_TAPS 32
#define KVDSP_AEC_UPDATE_EVERY KVDSP_AEC_DECIM /* samples per NLMS tap update (one group) */
#define KVDSP_AEC_MAX_LAG 640                 /* samples searched for the bulk delay (40 ms at 16 kHz) */
#define KVDSP_AEC_DECIM 8                     /* the correlation sums over one beam sample in 8 */
#define KVDSP_AEC_WIN_WORDS 16                /* beam bits per window: 16 x 64 = 1024, i.e. 8192 samples */
#define KVDSP_AEC_WIN_SAMPLES (KVDSP_AEC_WIN_WORDS * 64 * KVDSP_AEC_DECIM)
#define KVDSP_AEC_PREFIX_WORDS 3              /* history per reference phase (>= MAX_LAG / DECIM bits) */
#define KVDSP_AEC_LINE 1024                   /* reference delay line (power of two > MAX_LAG + TAPS) */
#define KVDSP_AEC_PEAK_RING 16                /* sub-block maxima of the estimate (32 ms) */

typedef struct kvdsp_aec_t {
    float fs;
    float mu;       /* NLMS step */
    float hr[KVDSP_AEC_TAPS];       /* taps, oldest reference sample first: hr[j] weighs r(t - D - 31 + j) */
    float line[2 * KVDSP_AEC_LINE]; /* reference, each sample at lpos and lpos + LINE */
    int lpos;       /* index of the newest reference sample (0 .. LINE - 1) */
    int delay;      /* bulk delay D in samples */
    float norm;     /* sum of squares of the reference samples under the filter */
    /* One-bit correlator: sign bits of every DECIM-th beam sample of the current window, and of the reference
     * split into DECIM phase streams with their history. Window sample t (0 .. WIN_SAMPLES - 1): the beam bit
     * of t = DECIM m is bit m; the reference bit of t is bit PREFIX_WORDS * 64 + t / DECIM of stream
     * t % DECIM; bit j of a stream is bit j % 64 of word j / 64. The reference bits are gathered at the full
     * rate (bit t of rfull) and split into the streams at the end of the window. */
    uint64_t bbits[KVDSP_AEC_WIN_WORDS];
    uint64_t rfull[KVDSP_AEC_WIN_WORDS * KVDSP_AEC_DECIM];
    uint64_t rbits[KVDSP_AEC_DECIM][KVDSP_AEC_PREFIX_WORDS + KVDSP_AEC_WIN_WORDS];
    uint64_t bword, rword; /* the words being filled */
    int nbits;      /* samples of the current window so far */
    uint64_t done_b[KVDSP_AEC_WIN_WORDS]; /* the last complete window, searched during the next one */
    uint64_t done_r[KVDSP_AEC_DECIM][KVDSP_AEC_PREFIX_WORDS + KVDSP_AEC_WIN_WORDS];
    int next_lag;   /* next lag to search, -1 = no search running */
    int best_lag;
    float best_corr;
    float last_peak_corr; /* correlation at the last chosen peak (diagnostic) */
    /* Double-talk detector. */
    float pb, pe, p_alpha;   /* smoothed beam and error powers (0.2 s), updated per group of DECIM samples */
    float acc_bb, acc_ee;    /* their sums since the last update */
    int converged;           /* latched once the echo is 6 dB down; dropped on a delay change or a long freeze */
    int frozen_run, max_frozen_run;
    int sub_len, sub_count, peak_len, peak_pos;
    float sub_max, peaks[KVDSP_AEC_PEAK_RING], ring_max;
    int freeze_left, freeze_len;
} kvdsp_aec_t;

/* fs: stream rate (Hz). Starts with h = 0 (the beam passes unchanged) and D = 0. */
void kvdsp_aec_init(kvdsp_aec_t *s, float fs);
/* Clears the filter, the delay estimate and every history; keeps the rate. */
void kvdsp_aec_reset(kvdsp_aec_t *s);
/* n samples: beam b[i * b_stride], reference r[i * r_stride] -> out[i * out_stride] = b - echo estimate.
 * out may be the same buffer as b (same stride). */
void kvdsp_aec_process(kvdsp_aec_t *s, const float *b, int b_stride, const float *r, int r_stride, float *out,
                       int out_stride, int n);

#ifdef __cplusplus
}
#endif

#endif
