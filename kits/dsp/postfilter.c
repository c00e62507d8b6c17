/* Directional post-filter. See postfilter.h. */
#include "postfilter.h"

#include <math.h>
#include <string.h>

#include "dsp_common.h"

void kvdsp_pf_init(kvdsp_postfilter_t *s, float fs, float k, int side_chain) {
    memset(s, 0, sizeof *s);
    if (!(fs > 0.0f)) fs = 48000.0f;
    s->k = kvdsp_isfinite(k) && k > 0.0f ? k : 1.0f;
    s->g_min = 0.125f;
    s->side_chain = side_chain != 0;
    const double step = (double)KVDSP_PF_SUB / fs;
    s->p_alpha = kvdsp_alpha(step, 0.020);
    s->att = kvdsp_alpha(step, 0.005);
    s->rel = kvdsp_alpha(step, 0.050);
    s->rise = (float)pow(10.0, 0.3 * step); /* 3 dB/s */
    kvdsp_pf_reset(s);
}

void kvdsp_pf_reset(kvdsp_postfilter_t *s) {
    s->py = s->pb = s->ny = s->nb = 0.0f;
    s->acc_y = s->acc_b = 0.0f;
    s->count = 0;
    s->started = 0;
    s->g = s->g_from = s->g_to = 1.0f;
}

/* kvdsp_flush by the magnitude (the same result, fewer instructions). */
static inline float flush_abs(float v) { return fabsf(v) < 1e-30f ? 0.0f : v; }

static float track_floor(float floor, float p, float rise) {
    if (floor <= 0.0f || p < floor) return p;
    floor *= rise;
    return floor > p ? p : floor;
}

static void end_of_sub_block(kvdsp_postfilter_t *s) {
    /* The sums hold every other sample (even positions): means over SUB / 2 samples. */
    const float inv = 2.0f / (float)KVDSP_PF_SUB;
    if (s->started) {
        s->py = flush_abs(s->py + s->p_alpha * (s->acc_y * inv - s->py));
        s->pb = flush_abs(s->pb + s->p_alpha * (s->acc_b * inv - s->pb));
    } else { /* the first sub-block sets the powers outright */
        s->py = s->acc_y * inv;
        s->pb = s->acc_b * inv;
        s->started = 1;
    }
    float py = s->py, pb = s->pb;
    if (s->side_chain) {
        s->ny = track_floor(s->ny, s->py, s->rise);
        s->nb = track_floor(s->nb, s->pb, s->rise);
        py = py - s->ny > 0.0f ? py - s->ny : 0.0f;
        pb = pb - s->nb > 0.0f ? pb - s->nb : 0.0f;
    }
    const float target = kvdsp_clampf(1.0f - s->k * pb / (py + 1e-9f), s->g_min, 1.0f);
    s->g += (target > s->g ? s->att : s->rel) * (target - s->g);
    s->g_from = s->g_to;
    s->g_to = s->g;
    s->acc_y = s->acc_b = 0.0f;
    s->count = 0;
}

void kvdsp_pf_sub_block_end(kvdsp_postfilter_t *s, float sum_y2, float sum_b2) {
    s->acc_y += sum_y2;
    s->acc_b += sum_b2;
    end_of_sub_block(s);
}

/* One pair of samples at offset k (even) from the bases yb, bb, ob: the first enters the sums. */
#define PF_PAIR(k)                                                                                                   \
    do {                                                                                                             \
        const float y0 = yb[k], y1 = yb[(k) + 1], b0 = bb[k];                                                        \
        ay += y0 * y0;                                                                                               \
        ab += b0 * b0;                                                                                               \
        ob[k] = gain * y0;                                                                                           \
        ob[(k) + 1] = (gain + step) * y1;                                                                            \
        gain += step2;                                                                                               \
    } while (0)

void kvdsp_pf_process(kvdsp_postfilter_t *s, const float *y, int y_stride, const float *b, int b_stride, float *out,
                      int out_stride, int n) {
    const float inv = 1.0f / (float)KVDSP_PF_SUB;
    const int unit = y_stride == 1 && b_stride == 1 && out_stride == 1;
    int f = 0;
    while (f < n) {
        if (unit && s->count == 0 && n - f >= KVDSP_PF_SUB) {
            /* A whole sub-block of contiguous samples: the same pairs, by constant offsets from the bases. */
            const float step = (s->g_to - s->g_from) * inv, step2 = step + step;
            float gain = s->g_from + step * 1.0f;
            float ay = 0.0f, ab = 0.0f;
            for (int i = 0; i < KVDSP_PF_SUB; i += 16) {
                const float *yb = kvdsp_opaque(y + f + i), *bb = kvdsp_opaque(b + f + i);
                float *ob = (float *)kvdsp_opaque(out + f + i);
                PF_PAIR(0);
                PF_PAIR(2);
                PF_PAIR(4);
                PF_PAIR(6);
                PF_PAIR(8);
                PF_PAIR(10);
                PF_PAIR(12);
                PF_PAIR(14);
            }
            s->acc_y += ay;
            s->acc_b += ab;
            f += KVDSP_PF_SUB;
            end_of_sub_block(s);
            continue;
        }
        int m = KVDSP_PF_SUB - s->count;
        if (m > n - f) m = n - f;
        /* The gain ramps from g_from to g_to over the sub-block: g_from + (g_to - g_from) (count + 1) / SUB. */
        const float step = (s->g_to - s->g_from) * inv;
        float gain = s->g_from + step * (float)(s->count + 1);
        float ay = 0.0f, ab = 0.0f;
        const float *yp = y + f * y_stride, *bp = b + f * b_stride;
        float *op = out + f * out_stride;
        int i = 0;
        if (s->count & 1) { /* odd position: not measured */
            *op = gain * *yp;
            gain += step;
            yp += y_stride;
            bp += b_stride;
            op += out_stride;
            i = 1;
        }
        /* Pairs from an even position; the first of each pair enters the sums. */
        for (; i + 1 < m; i += 2) {
            const float y0 = yp[0], y1 = yp[y_stride], b0 = *bp;
            ay += y0 * y0;
            ab += b0 * b0;
            op[0] = gain * y0;
            op[out_stride] = (gain + step) * y1;
            gain += step + step;
            yp += 2 * y_stride;
            bp += 2 * b_stride;
            op += 2 * out_stride;
        }
        if (i < m) {
            const float y0 = *yp, b0 = *bp;
            ay += y0 * y0;
            ab += b0 * b0;
            *op = gain * y0;
        }
        s->acc_y += ay;
        s->acc_b += ab;
        f += m;
        s->count += m;
        if (s->count == KVDSP_PF_SUB) end_of_sub_block(s);
    }
}
#undef PF_PAIR
