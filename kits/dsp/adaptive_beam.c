/* Adaptive first-order differential beam. See adaptive_beam.h.
 *
 * Block form: beta (and beta2) stay fixed within a sub-block of KVDSP_AB_SUB frames while the sample loop
 * forms the output and gathers sums; at the end of the sub-block the powers are smoothed once and the
 * coefficient takes one normalised step with the sub-block's summed gradient (block NLMS). With the
 * pair's sums S_ww, S_gg, S_wg the beams' powers and correlations follow without forming the beams:
 * front = (W + G) / 2, back = (W - G) / 2 give sum front^2 = (S_ww + 2 S_wg + S_gg) / 4,
 * sum back^2 = (S_ww - 2 S_wg + S_gg) / 4 and sum front back = (S_ww - S_gg) / 4. */
#include "adaptive_beam.h"

#include <math.h>
#include <string.h>

void kvdsp_ab_init(kvdsp_adaptive_beam_t *s, float fs, int variant, int iw, int ig, int iy) {
    memset(s, 0, sizeof *s);
    if (variant < KVDSP_AB_PLAIN || variant > KVDSP_AB_THREE_MIC) variant = KVDSP_AB_PLAIN;
    if (variant == KVDSP_AB_THREE_MIC && iy < 0) variant = KVDSP_AB_PLAIN;
    s->variant = variant;
    s->iw = iw;
    s->ig = ig;
    s->iy = iy;
    s->mu = variant == KVDSP_AB_SPEECH_FOCUS ? 0.03f : 0.01f;
    s->beta_max = variant == KVDSP_AB_SPEECH_FOCUS ? 1.5f : 1.0f;
    if (!(fs > 0.0f)) fs = 48000.0f;
    /* The ambient variant's null on the wearer must be deep (the voice is far louder than what it keeps): it
     * updates on shorter sub-blocks with sums over every frame, closer to a per-frame update. */
    s->sub_len = variant == KVDSP_AB_AMBIENT ? KVDSP_AB_SUB / 4 : KVDSP_AB_SUB;
    const double step = (double)s->sub_len / fs;
    s->p_alpha = kvdsp_alpha(step, 0.010);
    s->coh_alpha = kvdsp_alpha(step, 0.050);
    s->hp_a = (float)exp(-2.0 * KVDSP_PI * 150.0 / fs);
    kvdsp_ab_reset(s);
}

void kvdsp_ab_reset(kvdsp_adaptive_beam_t *s) {
    s->beta = s->beta2 = 0.0f;
    s->pb = s->pb2 = s->pf = 0.0f;
    s->hy_x1 = s->hy_y1 = s->hb_x1 = s->hb_y1 = 0.0f;
    s->cwg = s->cww = s->cgg = 0.0f;
    s->g_coh = 1.0f;
    s->g_step = 0.0f;
    s->count = 0;
    memset(s->acc, 0, sizeof s->acc);
}

#define AB_STATS_EVERY 4 /* frames per frame that enters the sums (a power of two) */
/* The ambient variant's sums take every frame (see kvdsp_ab_init). */
static inline int stats_every(int variant) { return variant == KVDSP_AB_AMBIENT ? 1 : AB_STATS_EVERY; }

/* Sums of one sub-block (the parts gathered so far live in s->acc between calls). */
enum { A_WW = 0, A_GG, A_WG, A_YY2, A_Y2Y2, A_E, A_BB };

/* End of a sub-block: smoothed powers and one coefficient step. */
static void end_of_sub_block(kvdsp_adaptive_beam_t *s) {
    /* The sums cover one frame in stats_every: means over SUB / stats_every frames. */
    const float every = (float)stats_every(s->variant);
    const float inv = every / (float)s->sub_len, *a = s->acc;
    const float mu = every * s->mu; /* the gradient's sum stands for the whole sub-block */
    const float a_p = s->p_alpha;
    float sff = 0.25f * (a[A_WW] + 2.0f * a[A_WG] + a[A_GG]);
    float sbb = 0.25f * (a[A_WW] - 2.0f * a[A_WG] + a[A_GG]);
    const float sfb = 0.25f * (a[A_WW] - a[A_GG]);
    if (s->variant == KVDSP_AB_AMBIENT) { /* roles swapped: the front beam is (W - G) / 2 */
        const float t = sff;
        sff = sbb;
        sbb = t;
    }
    s->pb = kvdsp_flush(s->pb + a_p * (sbb * inv - s->pb));
    s->pf = kvdsp_flush(s->pf + a_p * (sff * inv - s->pf));
    switch (s->variant) {
    case KVDSP_AB_THREE_MIC: {
        s->pb2 = kvdsp_flush(s->pb2 + a_p * (a[A_Y2Y2] * inv - s->pb2));
        /* Normalised by the references and the front beam: adaptation slows while the wearer (on the look
         * axis, absent from both references) talks, so the voice does not jostle the null.
         * A_E: sum y back; A_YY2: sum y b2. */
        const float step = mu / (s->pb + s->pb2 + s->pf + 1e-9f);
        const float b1 = s->beta + step * a[A_E], b2 = s->beta2 + step * a[A_YY2];
        s->beta = kvdsp_clampf(b1, 0.0f, 1.0f);
        s->beta2 = kvdsp_clampf(b2, -1.0f, 1.0f);
        break;
    }
    case KVDSP_AB_ANTI_PLOSIVE: /* A_E: sum of the high-passed y times the high-passed back beam */
        s->beta = kvdsp_clampf(s->beta + mu * a[A_E] / (s->pb + 1e-9f), 0.0f, s->beta_max);
        s->hy_y1 = kvdsp_flush(s->hy_y1);
        s->hb_y1 = kvdsp_flush(s->hb_y1);
        break;
    case KVDSP_AB_AMBIENT:
        /* The wearer's voice leaks into the anti beam; learn to remove it only while the wearer talks (front,
         * here the mouth cardioid, well above the anti beam). sum y back = sum front back - beta sum back^2,
         * front and back swapped: front back is unchanged by the swap. */
        if (s->pb > 4.0f * s->pf)
            s->beta = kvdsp_clampf(s->beta + mu * (sfb - s->beta * sbb) / (s->pb + 1e-9f), 0.0f, s->beta_max);
        break;
    default: /* plain, speech focus, robust: sum y back = sum front back - beta sum back^2 */
        s->beta = kvdsp_clampf(s->beta + mu * (sfb - s->beta * sbb) / (s->pb + 1e-9f), 0.0f, s->beta_max);
        break;
    }
    if (s->variant == KVDSP_AB_ROBUST) {
        /* W/G coherence (50 ms); its gain ramps over the next sub-block. */
        const float c_a = s->coh_alpha;
        s->cwg = kvdsp_flush(s->cwg + c_a * (a[A_WG] * inv - s->cwg));
        s->cww = kvdsp_flush(s->cww + c_a * (a[A_WW] * inv - s->cww));
        s->cgg = kvdsp_flush(s->cgg + c_a * (a[A_GG] * inv - s->cgg));
        const float den = sqrtf(s->cww * s->cgg);
        const float coh = den > 1e-12f ? kvdsp_clampf(fabsf(s->cwg) / den, 0.0f, 1.0f) : 0.0f;
        const float target = 0.3f + 0.7f * coh;
        s->g_step = (target - s->g_coh) / (float)s->sub_len;
    }
    memset(s->acc, 0, sizeof s->acc);
    s->count = 0;
}

/* Working state of one stretch of samples inside a sub-block, kept in locals. */
typedef struct ab_run_t {
    float c1, c2, beta2, ha;
    float sww, sgg, swg, se, sy2, syy2;
    float hx, hy, bx, by;
    float gc, gs;
} ab_run_t;

/* One frame, specialised per variant by the constant `v`. The sub-block's sums take one frame in
 * AB_STATS_EVERY (`stats`): the powers and the gradient are means over the sub-block, which a quarter of its
 * frames estimates as well (zero-lag products: the decimation aliases nothing into them). */
static inline __attribute__((always_inline)) void frame(ab_run_t *r, const int v, const int stats, float wi, float gi,
                                                        float b2, float *o) {
    float y = r->c1 * wi + r->c2 * gi;
    if (stats || v == KVDSP_AB_AMBIENT) {
        r->sww += wi * wi;
        r->sgg += gi * gi;
        r->swg += wi * gi;
    }
    if (v == KVDSP_AB_THREE_MIC) {
        y -= r->beta2 * b2;
        if (stats) {
            const float back = 0.5f * (wi - gi);
            r->sy2 += b2 * b2;
            r->se += y * back;
            r->syy2 += y * b2;
        }
    } else if (v == KVDSP_AB_ANTI_PLOSIVE) {
        /* Plosive bursts are low-frequency: adapt on 150 Hz high-passed copies. */
        const float back = 0.5f * (wi - gi);
        const float ey = r->ha * (r->hy + y - r->hx);
        r->hx = y;
        r->hy = ey;
        const float eb = r->ha * (r->by + back - r->bx);
        r->bx = back;
        r->by = eb;
        if (stats) r->se += ey * eb;
    }
    if (v == KVDSP_AB_ROBUST) {
        y *= r->gc;
        r->gc += r->gs;
    }
    *o = y;
}

/* The frames of one stretch inside a sub-block, starting at position `pos` of the sub-block. */
static inline __attribute__((always_inline)) void run(kvdsp_adaptive_beam_t *s, const int v, const float *w,
                                                      const float *g, const float *yv, int step, float *out,
                                                      int out_stride, int pos, int m) {
    ab_run_t r;
    const float beta = s->beta;
    /* y = front - beta back = c1 W + c2 G (roles swapped in the ambient variant: G negated). */
    r.c1 = 0.5f * (1.0f - beta);
    r.c2 = v == KVDSP_AB_AMBIENT ? -0.5f * (1.0f + beta) : 0.5f * (1.0f + beta);
    r.beta2 = s->beta2;
    r.ha = s->hp_a;
    r.sww = r.sgg = r.swg = r.se = r.sy2 = r.syy2 = 0.0f;
    r.hx = s->hy_x1;
    r.hy = s->hy_y1;
    r.bx = s->hb_x1;
    r.by = s->hb_y1;
    r.gc = s->g_coh;
    r.gs = s->g_step;
#define AB_FRAME(st, i)                                                                                              \
    frame(&r, v, st, w[(i) * step], g[(i) * step], v == KVDSP_AB_THREE_MIC ? yv[(i) * step] : 0.0f,                  \
          out + (i) * out_stride)
    int i = 0;
    for (; i < m && ((pos + i) & (AB_STATS_EVERY - 1)) != 0; ++i) AB_FRAME(0, i);
    for (; i + AB_STATS_EVERY <= m; i += AB_STATS_EVERY) {
        AB_FRAME(1, i);
        AB_FRAME(0, i + 1);
        AB_FRAME(0, i + 2);
        AB_FRAME(0, i + 3);
    }
    for (; i < m; ++i) AB_FRAME(((pos + i) & (AB_STATS_EVERY - 1)) == 0, i);
#undef AB_FRAME
    float *a = s->acc;
    a[A_WW] += r.sww;
    a[A_GG] += r.sgg;
    a[A_WG] += r.swg;
    if (v == KVDSP_AB_THREE_MIC) {
        a[A_Y2Y2] += r.sy2;
        a[A_E] += r.se;
        a[A_YY2] += r.syy2;
    } else if (v == KVDSP_AB_ANTI_PLOSIVE) {
        a[A_E] += r.se;
        s->hy_x1 = r.hx;
        s->hy_y1 = r.hy;
        s->hb_x1 = r.bx;
        s->hb_y1 = r.by;
    }
    if (v == KVDSP_AB_ROBUST) s->g_coh = r.gc;
}

void kvdsp_ab_process(kvdsp_adaptive_beam_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n) {
    const float *w = in + s->iw * lay.ch_step, *g = in + s->ig * lay.ch_step;
    const float *yv = s->variant == KVDSP_AB_THREE_MIC ? in + s->iy * lay.ch_step : 0;
    const int step = lay.frame_step;
    int f = 0;
    while (f < n) {
        int m = s->sub_len - s->count;
        if (m > n - f) m = n - f;
        const int k = f * step;
        float *o = out + f * out_stride;
        switch (s->variant) {
        case KVDSP_AB_THREE_MIC:
            run(s, KVDSP_AB_THREE_MIC, w + k, g + k, yv + k, step, o, out_stride, s->count, m);
            break;
        case KVDSP_AB_ANTI_PLOSIVE:
            run(s, KVDSP_AB_ANTI_PLOSIVE, w + k, g + k, 0, step, o, out_stride, s->count, m);
            break;
        case KVDSP_AB_AMBIENT:
            run(s, KVDSP_AB_AMBIENT, w + k, g + k, 0, step, o, out_stride, s->count, m);
            break;
        case KVDSP_AB_ROBUST:
            run(s, KVDSP_AB_ROBUST, w + k, g + k, 0, step, o, out_stride, s->count, m);
            break;
        default:
            run(s, KVDSP_AB_PLAIN, w + k, g + k, 0, step, o, out_stride, s->count, m);
            break;
        }
        f += m;
        s->count += m;
        if (s->count == s->sub_len) end_of_sub_block(s);
    }
}
