/* Own-voice removal with lookahead. See own_voice.h.
 *
 * The estimate is formed every sample with the current taps; the taps take a normalised step on one sample
 * in KVDSP_OVR_UPDATE_EVERY (with a step size scaled to match the per-sample update's convergence), and the
 * powers behind the own-voice flag are smoothed per sub-block of KVDSP_OVR_SUB samples.
 * Both histories are rings whose samples are stored twice (at i and i + LINE), so the delayed primary and the
 * reference window are contiguous runs from one base: a whole sub-block (which never straddles the ring's end,
 * the ring index and the sub-block position advancing together from 0) addresses everything by constant
 * offsets from a few base pointers. */
#include "own_voice.h"

#include <math.h>
#include <string.h>

#include "dsp_common.h"

#define OVR_STATS_EVERY 4 /* samples per sample that enters the power sums */
#define OVR_L KVDSP_OVR_LINE

void kvdsp_ovr_init(kvdsp_ovr_t *s, float fs, float lookahead_ms, float default_ms) {
    memset(s, 0, sizeof *s);
    if (!(fs > 0.0f)) fs = 48000.0f;
    const float la = kvdsp_param_float(lookahead_ms, 5.0f, 40.0f, kvdsp_param_float(default_ms, 5.0f, 40.0f, 32.0f));
    s->delay = (int)lroundf(la * fs / 1000.0f);
    if (s->delay > KVDSP_OVR_LINE - KVDSP_OVR_TAPS) s->delay = KVDSP_OVR_LINE - KVDSP_OVR_TAPS;
    /* The reference window reaches D - 4 samples back: never into samples not yet written. */
    if (s->delay < KVDSP_OVR_TAPS / 2) s->delay = KVDSP_OVR_TAPS / 2;
    /* NLMS step of the sparse update: 0.8 on one sample in 8 converges about as fast per second as 0.2 on
     * every sample (a step of mu shrinks the misalignment by about mu (2 - mu)). */
    s->mu = 0.8f;
    s->p_alpha = kvdsp_alpha((double)KVDSP_OVR_SUB / fs, 0.010);
    kvdsp_ovr_reset(s);
}

void kvdsp_ovr_reset(kvdsp_ovr_t *s) {
    memset(s->hr, 0, sizeof s->hr);
    memset(s->line, 0, sizeof s->line);
    s->pos = 0;
    s->pp = s->pr = 0.0f;
    s->acc_p = s->acc_r = 0.0f;
    s->count = 0;
    s->own_voice = 0;
}

/* One sample at offset k from the bases: w (ring slot of the new sample), rd (ring slot of the delayed
 * primary; the reference window starts 2 LINE - 3 further), pp, rp (inputs) and op (output). `stats` and
 * `update` are constants in the unrolled loop. */
#define OVR_STEP(k, stats, update)                                                                                   \
    do {                                                                                                             \
        const float pi = pp[k], ri = rp[k];                                                                          \
        w[k] = pi;                                                                                                   \
        w[(k) + OVR_L] = pi;                                                                                         \
        w[(k) + 2 * OVR_L] = ri;                                                                                     \
        w[(k) + 3 * OVR_L] = ri;                                                                                     \
        const float primary = rd[k];                                                                                 \
        const float x0 = rd[(k) + 2 * OVR_L - 3], x1 = rd[(k) + 2 * OVR_L - 2], x2 = rd[(k) + 2 * OVR_L - 1],         \
                    x3 = rd[(k) + 2 * OVR_L], x4 = rd[(k) + 2 * OVR_L + 1], x5 = rd[(k) + 2 * OVR_L + 2],             \
                    x6 = rd[(k) + 2 * OVR_L + 3], x7 = rd[(k) + 2 * OVR_L + 4];                                      \
        const float yhat = h0 * x0 + h1 * x1 + h2 * x2 + h3 * x3 + h4 * x4 + h5 * x5 + h6 * x6 + h7 * x7;           \
        const float e = primary - yhat;                                                                              \
        op[k] = e;                                                                                                   \
        if (stats) {                                                                                                 \
            ap += pi * pi;                                                                                           \
            ar += ri * ri;                                                                                           \
        }                                                                                                            \
        if ((update) && ov) {                                                                                        \
            const float norm = x0 * x0 + x1 * x1 + x2 * x2 + x3 * x3 + x4 * x4 + x5 * x5 + x6 * x6 + x7 * x7;       \
            const float g = mu * e / (norm + 1e-6f);                                                                 \
            h0 += g * x0;                                                                                            \
            h1 += g * x1;                                                                                            \
            h2 += g * x2;                                                                                            \
            h3 += g * x3;                                                                                            \
            h4 += g * x4;                                                                                            \
            h5 += g * x5;                                                                                            \
            h6 += g * x6;                                                                                            \
            h7 += g * x7;                                                                                            \
        }                                                                                                            \
    } while (0)

/* End of a sub-block: the smoothed powers from the sub-block's sums; returns the own-voice flag. */
static inline __attribute__((always_inline)) int end_of_sub_block(float *pp, float *pr, float acc_p, float acc_r,
                                                                  float alpha) {
    const float inv = (float)OVR_STATS_EVERY / (float)KVDSP_OVR_SUB;
    *pp = kvdsp_flush(*pp + alpha * (acc_p * inv - *pp));
    *pr = kvdsp_flush(*pr + alpha * (acc_r * inv - *pr));
    /* The wearer talks: mouth cardioid power above four times the ambient beam's. */
    return *pr > 4.0f * *pp;
}

void kvdsp_ovr_process(kvdsp_ovr_t *s, const float *p, int p_stride, const float *r, int r_stride, float *out,
                       int out_stride, int n) {
    const int mask = OVR_L - 1, delay = s->delay;
    float *line = s->line;
    const float mu = s->mu;
    const int unit = p_stride == 1 && r_stride == 1 && out_stride == 1;
    int f = 0;
    while (f < n) {
        /* Taps, position and flag in locals for the stretch. */
        float h0 = s->hr[0], h1 = s->hr[1], h2 = s->hr[2], h3 = s->hr[3], h4 = s->hr[4], h5 = s->hr[5],
              h6 = s->hr[6], h7 = s->hr[7];
        int pos = s->pos;
        int ov = s->own_voice;
        if (unit && s->count == 0 && n - f >= KVDSP_OVR_SUB) {
            /* Whole sub-blocks, each unrolled, with the powers and the flag in locals too. */
            float pw = s->pp, pr = s->pr;
            const float alpha = s->p_alpha;
            do {
                float *w = (float *)kvdsp_opaque(line + pos);
                const float *rd = kvdsp_opaque(line + pos + OVR_L - delay);
                const float *pp = kvdsp_opaque(p + f), *rp = kvdsp_opaque(r + f);
                float *op = (float *)kvdsp_opaque(out + f);
                float ap = 0.0f, ar = 0.0f;
                OVR_STEP(0, 1, 1);
                OVR_STEP(1, 0, 0);
                OVR_STEP(2, 0, 0);
                OVR_STEP(3, 0, 0);
                OVR_STEP(4, 1, 0);
                OVR_STEP(5, 0, 0);
                OVR_STEP(6, 0, 0);
                OVR_STEP(7, 0, 0);
                OVR_STEP(8, 1, 1);
                OVR_STEP(9, 0, 0);
                OVR_STEP(10, 0, 0);
                OVR_STEP(11, 0, 0);
                OVR_STEP(12, 1, 0);
                OVR_STEP(13, 0, 0);
                OVR_STEP(14, 0, 0);
                OVR_STEP(15, 0, 0);
                pos = (pos + KVDSP_OVR_SUB) & mask;
                f += KVDSP_OVR_SUB;
                ov = end_of_sub_block(&pw, &pr, ap, ar, alpha);
            } while (n - f >= KVDSP_OVR_SUB);
            s->pp = pw;
            s->pr = pr;
        } else {
            /* Up to the end of the sub-block, one sample at a time (any strides). */
            float ap = 0.0f, ar = 0.0f;
            int c = s->count, m = KVDSP_OVR_SUB - c;
            if (m > n - f) m = n - f;
            const float *pp = p + f * p_stride, *rp = r + f * r_stride;
            float *op = out + f * out_stride;
            for (int i = 0; i < m; ++i, ++c) {
                float *w = line + pos;
                const float *rd = line + pos + OVR_L - delay;
                OVR_STEP(0, c % OVR_STATS_EVERY == 0, c % KVDSP_OVR_UPDATE_EVERY == 0);
                pos = (pos + 1) & mask;
                pp += p_stride;
                rp += r_stride;
                op += out_stride;
            }
            f += m;
            s->acc_p += ap;
            s->acc_r += ar;
            s->count = c;
            if (c == KVDSP_OVR_SUB) {
                ov = end_of_sub_block(&s->pp, &s->pr, s->acc_p, s->acc_r, s->p_alpha);
                s->acc_p = s->acc_r = 0.0f;
                s->count = 0;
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
        s->own_voice = ov;
    }
}
#undef OVR_STEP
