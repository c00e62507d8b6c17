/*
 * Linear, time-invariant beams of the kit module: column selection and means, a fixed first-order pattern on
 * an omni/gradient pair, a first-order pattern steered on coincident omni + figure-eight capsules (Pellavine,
 * Orv), and delay-and-sum on a spaced geometry (camera boards, shotgun barrel, temple omnis).
 * State structs are caller-owned (no allocation); one per stream; not thread-safe. Coefficients change only in
 * the init/steer calls, which may come between blocks.
 */
#ifndef KVDSP_FIXED_BEAM_H
#define KVDSP_FIXED_BEAM_H

#include <stdint.h>

#include "dsp_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Output = input channel ch. */
void kvdsp_select_process(const float *in, kvdsp_layout_t lay, int ch, float *out, int out_stride, int n);

/* Output = mean of the k input channels idx[0..k-1]. */
void kvdsp_mean_process(const float *in, kvdsp_layout_t lay, const int *idx, int k, float *out, int out_stride,
                        int n);

/* Output = sum over t < k of w[t] x input idx[t] (added in that order), k = 1..KVDSP_MIX_MAX_TERMS; when all
 * weights are equal, the sum is scaled once. Contiguous output. */
#define KVDSP_MIX_MAX_TERMS 16
void kvdsp_mix_process(const float *in, kvdsp_layout_t lay, const int *idx, const float *w, int k, float *out,
                       int n);

/* First-order patterns as the "Pattern" enumeration numbers them; the omni weight a of y = a W + (1 - a) D. */
enum { KVDSP_PAT_CARDIOID = 0, KVDSP_PAT_SUPERCARDIOID, KVDSP_PAT_HYPERCARDIOID, KVDSP_PAT_FIGURE8, KVDSP_PAT_OMNI };
/* Out-of-range values give the cardioid (the parameter's default). */
float kvdsp_pattern_omni_weight(int32_t pattern);

/* Fixed pattern on an omni W and a gradient G toward the look axis: y = cw W + cg G. Unit gain on the axis. */
typedef struct kvdsp_pair_beam_t {
    float cw, cg;
    int iw, ig; /* input channels of W and G */
} kvdsp_pair_beam_t;

/* y = a W + (1 - a) G: a = 1 omni, 0.5 cardioid, 0.366 supercardioid, 0.25 hypercardioid, 0 figure-eight. */
void kvdsp_pair_beam_init(kvdsp_pair_beam_t *b, int iw, int ig, float a);
/* The anti-cardioid y = 0.5 (W - G): a fixed null on the look axis ("Anti-Speech"). */
void kvdsp_pair_beam_init_anti(kvdsp_pair_beam_t *b, int iw, int ig);
void kvdsp_pair_beam_process(const kvdsp_pair_beam_t *b, const float *in, kvdsp_layout_t lay, float *out,
                             int out_stride, int n);

/* First-order pattern steered on coincident capsules W, X (+right), Y (+front), Z (+up):
 * d = cos(el) (cos(az) Y - sin(az) X) + sin(el) Z, y = a W + (1 - a) d, az in degrees counter-clockwise from
 * the front (90 = left), el in degrees up. iz = -1 for planar arrays (no Z term). */
typedef struct kvdsp_steered_t {
    float cw, cx, cy, cz;
    int iw, ix, iy, iz;
} kvdsp_steered_t;

void kvdsp_steered_init(kvdsp_steered_t *s, int iw, int ix, int iy, int iz);
void kvdsp_steered_set(kvdsp_steered_t *s, float a, float az_deg, float el_deg);
void kvdsp_steered_process(const kvdsp_steered_t *s, const float *in, kvdsp_layout_t lay, float *out,
                           int out_stride, int n);

/* Delay-and-sum / filter-and-sum on a geometry. A plane wave from unit direction u reaches capsule i at
 * position p_i (metres) advanced by u.p_i / c; each input is delayed (fractional, linear interpolation) so that
 * a wave from the steering direction adds in phase, weighted 1 (omni) or max(0.05, (1 + u.a_i) / 2)
 * (cardioid facing a_i), normalised to unit gain toward the steering direction. */
#define KVDSP_DAS_MAX_INPUTS 16
#define KVDSP_DAS_HIST 64   /* samples of history kept per input (> the longest delay + 1) */
#define KVDSP_DAS_CHUNK 128  /* frames processed per pass */
#define KVDSP_DAS_MAX_DELAY 62.0f

typedef struct kvdsp_das_t {
    int n;
    float fs, c;
    float pos[KVDSP_DAS_MAX_INPUTS][3];
    float dir[KVDSP_DAS_MAX_INPUTS][3];
    uint8_t cardioid[KVDSP_DAS_MAX_INPUTS];
    int idx[KVDSP_DAS_MAX_INPUTS];
    float u[3];
    int d_int[KVDSP_DAS_MAX_INPUTS];
    float d_frac[KVDSP_DAS_MAX_INPUTS];
    float w[KVDSP_DAS_MAX_INPUTS];
    int keep; /* history samples carried between chunks: the longest delay any steering can give, + 2 */
    float hist[KVDSP_DAS_MAX_INPUTS][KVDSP_DAS_HIST]; /* delay lines: the newest sample last */
} kvdsp_das_t;

/* n inputs (1..16): positions in metres, facing directions (ignored for omnis), cardioid flags, input
 * channels. c = speed of sound (m/s; non-finite or <= 0 gives 343). Steers toward +z. Returns 0, or -1 for an
 * invalid count or a non-finite value (the struct is then unusable). */
int kvdsp_das_init(kvdsp_das_t *s, float fs, int n, const float (*pos)[3], const float (*dir)[3],
                   const uint8_t *cardioid, const int *idx, float c);
/* New steering direction (need not be unit length; a zero or non-finite vector is ignored). */
void kvdsp_das_steer(kvdsp_das_t *s, const float u[3]);
void kvdsp_das_process(kvdsp_das_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n);
void kvdsp_das_reset(kvdsp_das_t *s);

/* The shotgun barrel's beam on an interleaved block of six channels, pairs (W, G) from the front: the
 * delay-and-sum s (three inputs, the pairs' front cardioids (W + G) / 2 in pair order) of the front cardioids,
 * then, unless pf is NULL, the post-filter pf against pair 1's rear cardioid (W - G) / 2. The same output as
 * forming the cardioids and running kvdsp_das_process and kvdsp_pf_process on them, in one pass where the
 * delays allow. Contiguous output of n frames. */
struct kvdsp_postfilter_t;
void kvdsp_das_shotgun_process(kvdsp_das_t *s, struct kvdsp_postfilter_t *pf, const float *in, float *out, int n);

/* DoA-frame direction (+x right, +y up, +z ahead) of an azimuth atan2(x, z) and an elevation (up), degrees. */
void kvdsp_doa_direction(float az_deg, float el_deg, float u[3]);

#ifdef __cplusplus
}
#endif

#endif
