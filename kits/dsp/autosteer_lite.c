/* Switched fixed cardioids. See autosteer_lite.h. */
#include "autosteer_lite.h"

#include <string.h>

void kvdsp_asl_init(kvdsp_autosteer_lite_t *s, float fs, int iw, int ix, int iy) {
    memset(s, 0, sizeof *s);
    s->fs = fs > 0.0f ? fs : 48000.0f;
    for (int k = 0; k < KVDSP_ASL_BEAMS; ++k) {
        kvdsp_steered_init(&s->beam[k], iw, ix, iy, -1);
        kvdsp_steered_set(&s->beam[k], 0.5f, 45.0f * (float)k, 0.0f);
    }
    kvdsp_asl_reset(s);
}

void kvdsp_asl_reset(kvdsp_autosteer_lite_t *s) {
    memset(s->power, 0, sizeof s->power);
    kvdsp_floor_vad_init(&s->vad, 6.0f, 6.0f);
    s->current = s->previous = 0;
    s->fading = 0;
    s->blocks = 0;
    s->last_v = 0.0f;
    s->a_n = 0;
}

void kvdsp_asl_process(kvdsp_autosteer_lite_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride,
                       int n) {
    if (n <= 0) return;
    /* Output: the chosen beam, cross-faded from the previous one over the block after a change. */
    const kvdsp_steered_t *cur = &s->beam[s->current], *prev = &s->beam[s->previous];
    const float *w = in + cur->iw * lay.ch_step, *x = in + cur->ix * lay.ch_step, *y = in + cur->iy * lay.ch_step;
    const int st = lay.frame_step;
    const float cw = cur->cw, cx = cur->cx, cy = cur->cy;
    if (s->fading) {
        const float pw = prev->cw, px = prev->cx, py = prev->cy;
        for (int f = 0; f < n; ++f) {
            const int k = f * st;
            const float wv = w[k], xv = x[k], yv = y[k];
            const float t = (float)(f + 1) / (float)n;
            const float o = cw * wv + cx * xv + cy * yv;
            out[f * out_stride] = t * o + (1.0f - t) * (pw * wv + px * xv + py * yv);
        }
    } else {
        for (int f = 0; f < n; ++f) {
            const int k = f * st;
            out[f * out_stride] = cw * w[k] + cx * x[k] + cy * y[k];
        }
    }
    /* The block's 3 x 3 covariance from every other frame (means of zero-lag products: the decimation aliases
     * nothing into them). */
    float cww = 0, cxx = 0, cyy = 0, cwx = 0, cwy = 0, cxy = 0;
    int used = 0;
    for (int f = 0; f < n; f += 2, ++used) {
        const int k = f * st;
        const float wv = w[k], xv = x[k], yv = y[k];
        cww += wv * wv;
        cxx += xv * xv;
        cyy += yv * yv;
        cwx += wv * xv;
        cwy += wv * yv;
        cxy += xv * yv;
    }
    s->fading = 0;
    /* Beam powers from the covariance: c' C c for c = (cw, cx, cy). */
    if (n != s->a_n) { /* smoothing factor for this block length */
        s->a = kvdsp_alpha((double)n / s->fs, 0.100);
        s->a_n = n;
    }
    const float a = s->a, inv = 1.0f / (float)used;
    for (int b = 0; b < KVDSP_ASL_BEAMS; ++b) {
        const kvdsp_steered_t *c = &s->beam[b];
        const float p = (c->cw * c->cw * cww + c->cx * c->cx * cxx + c->cy * c->cy * cyy +
                         2.0f * (c->cw * c->cx * cwx + c->cw * c->cy * cwy + c->cx * c->cy * cxy)) * inv;
        s->power[b] = kvdsp_flush(s->power[b] + a * (p - s->power[b]));
    }
    s->last_v = kvdsp_floor_vad_update(&s->vad, cww * inv, (double)n / s->fs);
    if (++s->blocks >= KVDSP_ASL_DECIDE_BLOCKS) {
        s->blocks = 0;
        if (s->last_v > 0.5f) {
            int best = s->current;
            for (int b = 0; b < KVDSP_ASL_BEAMS; ++b)
                if (s->power[b] > s->power[best]) best = b;
            if (best != s->current) {
                s->previous = s->current;
                s->current = best;
                s->fading = 1;
            }
        }
    }
}
