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
}

void kvdsp_asl_process(kvdsp_autosteer_lite_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride,
                       int n) {
    if (n <= 0) return;
    /* Output: the chosen beam, cross-faded from the previous one over the block after a change. */
    const kvdsp_steered_t *cur = &s->beam[s->current], *prev = &s->beam[s->previous];
    const float *w = in + cur->iw * lay.ch_step, *x = in + cur->ix * lay.ch_step, *y = in + cur->iy * lay.ch_step;
    double cww = 0, cxx = 0, cyy = 0, cwx = 0, cwy = 0, cxy = 0;
    for (int f = 0; f < n; ++f) {
        const int k = f * lay.frame_step;
        const float wv = w[k], xv = x[k], yv = y[k];
        float o = cur->cw * wv + cur->cx * xv + cur->cy * yv;
        if (s->fading) {
            const float t = (float)(f + 1) / (float)n;
            o = t * o + (1.0f - t) * (prev->cw * wv + prev->cx * xv + prev->cy * yv);
        }
        out[f * out_stride] = o;
        cww += (double)wv * wv;
        cxx += (double)xv * xv;
        cyy += (double)yv * yv;
        cwx += (double)wv * xv;
        cwy += (double)wv * yv;
        cxy += (double)xv * yv;
    }
    s->fading = 0;
    /* Beam powers from the covariance: c' C c for c = (cw, cx, cy). */
    const float a = kvdsp_alpha((double)n / s->fs, 0.100);
    for (int b = 0; b < KVDSP_ASL_BEAMS; ++b) {
        const kvdsp_steered_t *c = &s->beam[b];
        const double p = (c->cw * c->cw * cww + c->cx * c->cx * cxx + c->cy * c->cy * cyy +
                          2.0 * (c->cw * c->cx * cwx + c->cw * c->cy * cwy + c->cx * c->cy * cxy)) / n;
        s->power[b] = kvdsp_flush(s->power[b] + a * ((float)p - s->power[b]));
    }
    s->last_v = kvdsp_floor_vad_update(&s->vad, (float)(cww / n), (double)n / s->fs);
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
