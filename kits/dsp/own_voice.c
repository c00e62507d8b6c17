/* Own-voice removal with lookahead. See own_voice.h.
 *
 * The estimate is formed every sample with the current taps; the taps take a normalised step on one sample
 * in KVDSP_OVR_UPDATE_EVERY (with a step size scaled to match the per-sample update's convergence), and the
 * powers behind the own-voice flag are smoothed per sub-block of KVDSP_OVR_SUB samples. */
#include "own_voice.h"

#include <math.h>
#include <string.h>

#include "dsp_common.h"

#define OVR_STATS_EVERY 4 /* samples per sample that enters the power sums */

void kvdsp_ovr_init(kvdsp_ovr_t *s, float fs, float lookahead_ms, float default_ms) {
    memset(s, 0, sizeof *s);
    if (!(fs > 0.0f)) fs = 48000.0f;
    const float la = kvdsp_param_float(lookahead_ms, 5.0f, 40.0f, kvdsp_param_float(default_ms, 5.0f, 40.0f, 32.0f));
    s->delay = (int)lroundf(la * fs / 1000.0f);
    if (s->delay > KVDSP_OVR_LINE - KVDSP_OVR_TAPS) s->delay = KVDSP_OVR_LINE - KVDSP_OVR_TAPS;
    /* NLMS step of the sparse update: 0.8 on one sample in 8 converges about as fast per second as 0.2 on
     * every sample (a step of mu shrinks the misalignment by about mu (2 - mu)). */
    s->mu = 0.8f;
    s->p_alpha = kvdsp_alpha((double)KVDSP_OVR_SUB / fs, 0.010);
    kvdsp_ovr_reset(s);
}

void kvdsp_ovr_reset(kvdsp_ovr_t *s) {
    memset(s->hr, 0, sizeof s->hr);
    memset(s->pline, 0, sizeof s->pline);
    memset(s->rline, 0, sizeof s->rline);
    s->pos = 0;
    s->pp = s->pr = 0.0f;
    s->acc_p = s->acc_r = 0.0f;
    s->count = 0;
    s->own_voice = 0;
}

/* One sample at sub-block position `phase` (a constant in the unrolled loop below). */
#define OVR_SAMPLE(phase)                                                                                            \
    do {                                                                                                             \
        const float pi = *pp, ri = *rp;                                                                              \
        pp += p_stride;                                                                                              \
        rp += r_stride;                                                                                              \
        pos = (pos + 1) & mask;                                                                                      \
        pline[pos] = pi;                                                                                             \
        rline[pos] = ri;                                                                                             \
        rline[pos + KVDSP_OVR_LINE] = ri;                                                                            \
        const float primary = pline[(pos - delay) & mask];                                                           \
        const float *x = kvdsp_opaque(rline + pos + KVDSP_OVR_LINE - delay - (KVDSP_OVR_TAPS / 2 - 1));              \
        const float yhat = h0 * x[0] + h1 * x[1] + h2 * x[2] + h3 * x[3] + h4 * x[4] + h5 * x[5] + h6 * x[6] +       \
                           h7 * x[7];                                                                                \
        const float e = primary - yhat;                                                                              \
        *op = e;                                                                                                     \
        op += out_stride;                                                                                            \
        if ((phase) % OVR_STATS_EVERY == 0) {                                                                        \
            ap += pi * pi;                                                                                           \
            ar += ri * ri;                                                                                           \
        }                                                                                                            \
        if ((phase) % KVDSP_OVR_UPDATE_EVERY == 0 && ov) {                                                           \
            const float norm = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3] + x[4] * x[4] + x[5] * x[5] +   \
                               x[6] * x[6] + x[7] * x[7];                                                            \
            const float g = mu * e / (norm + 1e-6f);                                                                 \
            h0 += g * x[0];                                                                                          \
            h1 += g * x[1];                                                                                          \
            h2 += g * x[2];                                                                                          \
            h3 += g * x[3];                                                                                          \
            h4 += g * x[4];                                                                                          \
            h5 += g * x[5];                                                                                          \
            h6 += g * x[6];                                                                                          \
            h7 += g * x[7];                                                                                          \
        }                                                                                                            \
    } while (0)

void kvdsp_ovr_process(kvdsp_ovr_t *s, const float *p, int p_stride, const float *r, int r_stride, float *out,
                       int out_stride, int n) {
    const int mask = KVDSP_OVR_LINE - 1, delay = s->delay;
    float *pline = s->pline, *rline = s->rline;
    const float mu = s->mu;
    const float *pp = p, *rp = r;
    float *op = out;
    int f = 0;
    while (f < n) {
        /* Taps, position and sums in locals for the stretch up to the end of the sub-block. */
        float h0 = s->hr[0], h1 = s->hr[1], h2 = s->hr[2], h3 = s->hr[3], h4 = s->hr[4], h5 = s->hr[5],
              h6 = s->hr[6], h7 = s->hr[7];
        int pos = s->pos;
        const int ov = s->own_voice;
        float ap = 0.0f, ar = 0.0f;
        int c = s->count, m = KVDSP_OVR_SUB - c;
        if (m > n - f) m = n - f;
        const int end = c + m;
        if (c == 0 && m == KVDSP_OVR_SUB) { /* a whole sub-block: unrolled by the update period */
            for (int k = 0; k < KVDSP_OVR_SUB; k += KVDSP_OVR_UPDATE_EVERY) {
                OVR_SAMPLE(0);
                OVR_SAMPLE(1);
                OVR_SAMPLE(2);
                OVR_SAMPLE(3);
                OVR_SAMPLE(4);
                OVR_SAMPLE(5);
                OVR_SAMPLE(6);
                OVR_SAMPLE(7);
            }
        } else {
            for (; c < end; ++c) {
                if (c % KVDSP_OVR_UPDATE_EVERY == 0) OVR_SAMPLE(0);
                else if (c % OVR_STATS_EVERY == 0) OVR_SAMPLE(OVR_STATS_EVERY);
                else OVR_SAMPLE(1);
            }
        }
        s->hr[0] = h0;
        s->hr[1] = h1;
        s->hr[2] = h2;
        s->hr[3] = h3;
        s->hr[4] = h4;
        s->hr[5] = h5;
        s->hr[6] = h6;
        s->hr[7] = h7;
        s->pos = pos;
        s->acc_p += ap;
        s->acc_r += ar;
        s->count = end;
        f += m;
        if (s->count == KVDSP_OVR_SUB) {
            const float inv = (float)OVR_STATS_EVERY / (float)KVDSP_OVR_SUB;
            s->pp = kvdsp_flush(s->pp + s->p_alpha * (s->acc_p * inv - s->pp));
            s->pr = kvdsp_flush(s->pr + s->p_alpha * (s->acc_r * inv - s->pr));
            s->acc_p = s->acc_r = 0.0f;
            s->count = 0;
            /* The wearer talks: mouth cardioid power above four times the ambient beam's. */
            s->own_voice = s->pr > 4.0f * s->pp;
        }
    }
}
#undef OVR_SAMPLE
