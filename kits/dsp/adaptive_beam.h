/*
 * Adaptive first-order differential beam on an omni W and a gradient G toward the look axis: front cardioid
 * F = (W + G) / 2 minus beta times the back cardioid B = (W - G) / 2, beta adapted by normalised LMS so the
 * rear null sits on the strongest interferer while the look axis keeps unit gain. Variants: anti-plosive
 * (adaptation on 150 Hz high-passed copies), speech focus (faster, deeper nulls), ambient (roles swapped,
 * adapting only while the wearer talks), robust (times a W/G coherence gain), three-mic (a second
 * coefficient on the front gradient Y).
 * The coefficients adapt once per sub-block of KVDSP_AB_SUB frames (block NLMS on the sub-block's summed
 * gradient) and the powers are smoothed per sub-block; the output itself has no latency.
 * Caller-owned state, no allocation; one per stream; not thread-safe. Deterministic.
 */
#ifndef KVDSP_ADAPTIVE_BEAM_H
#define KVDSP_ADAPTIVE_BEAM_H

#include "dsp_common.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    KVDSP_AB_PLAIN = 0,
    KVDSP_AB_ANTI_PLOSIVE,
    KVDSP_AB_SPEECH_FOCUS,
    KVDSP_AB_AMBIENT,
    KVDSP_AB_ROBUST,
    KVDSP_AB_THREE_MIC
};

#define KVDSP_AB_SUB 32 /* frames per coefficient update (a multiple of 4) */

typedef struct kvdsp_adaptive_beam_t {
    int variant;
    int iw, ig, iy; /* input channels: omni, look-axis gradient, (three-mic) front gradient */
    float mu, beta_max;
    float beta, beta2;
    float pb, pb2, pf, p_alpha;          /* powers of the reference(s) and of the front beam (10 ms) */
    float hp_a, hy_x1, hy_y1, hb_x1, hb_y1; /* anti-plosive high-pass states */
    float cwg, cww, cgg, coh_alpha;      /* robust: W/G coherence averages (50 ms) */
    float g_coh, g_step;                 /* robust: coherence gain, ramped per sample toward its target */
    float acc[7];                        /* sums of the current sub-block */
    int sub_len;                         /* frames per update: KVDSP_AB_SUB (ambient: a quarter of it) */
    int count;                           /* frames of the current sub-block so far */
} kvdsp_adaptive_beam_t;

/* fs in Hz; iy is used by the three-mic variant only (pass -1 otherwise). Unknown variants run plain. */
void kvdsp_ab_init(kvdsp_adaptive_beam_t *s, float fs, int variant, int iw, int ig, int iy);
/* Back to beta = 0 (the fixed cardioid) with cleared powers; keeps the variant and channels. */
void kvdsp_ab_reset(kvdsp_adaptive_beam_t *s);
void kvdsp_ab_process(kvdsp_adaptive_beam_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n);

#ifdef __cplusplus
}
#endif

#endif
