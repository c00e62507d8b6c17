/* Adaptive first-order differential beam. See adaptive_beam.h. */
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
    s->p_alpha = kvdsp_alpha(1.0 / fs, 0.010);
    s->coh_alpha = kvdsp_alpha(1.0 / fs, 0.050);
    s->hp_a = (float)exp(-2.0 * KVDSP_PI * 150.0 / fs);
    kvdsp_ab_reset(s);
}

void kvdsp_ab_reset(kvdsp_adaptive_beam_t *s) {
    s->beta = s->beta2 = 0.0f;
    s->pb = s->pb2 = s->pf = 0.0f;
    s->hy_x1 = s->hy_y1 = s->hb_x1 = s->hb_y1 = 0.0f;
    s->cwg = s->cww = s->cgg = 0.0f;
}

static inline float hp1(float a, float x, float *x1, float *y1) {
    const float y = a * (*y1 + x - *x1);
    *x1 = x;
    *y1 = kvdsp_flush(y);
    return y;
}

void kvdsp_ab_process(kvdsp_adaptive_beam_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n) {
    const float *w = in + s->iw * lay.ch_step, *g = in + s->ig * lay.ch_step;
    const float *yv = s->variant == KVDSP_AB_THREE_MIC ? in + s->iy * lay.ch_step : 0;
    for (int f = 0; f < n; ++f) {
        const int k = f * lay.frame_step;
        const float wi = w[k], gi = g[k];
        float front = 0.5f * (wi + gi), back = 0.5f * (wi - gi);
        if (s->variant == KVDSP_AB_AMBIENT) {
            const float t = front;
            front = back;
            back = t;
        }
        s->pb = kvdsp_flush(s->pb + s->p_alpha * (back * back - s->pb));
        s->pf = kvdsp_flush(s->pf + s->p_alpha * (front * front - s->pf));
        float y;
        if (s->variant == KVDSP_AB_THREE_MIC) {
            const float b2 = yv[k];
            s->pb2 = kvdsp_flush(s->pb2 + s->p_alpha * (b2 * b2 - s->pb2));
            y = front - s->beta * back - s->beta2 * b2;
            /* Normalised by the references and the front beam: adaptation slows while the wearer (on the
             * look axis, absent from both references) talks, so the voice does not jostle the null. */
            const float step = s->mu * y / (s->pb + s->pb2 + s->pf + 1e-9f);
            s->beta = kvdsp_clampf(s->beta + step * back, 0.0f, 1.0f);
            s->beta2 = kvdsp_clampf(s->beta2 + step * b2, -1.0f, 1.0f);
        } else {
            y = front - s->beta * back;
            float ey = y, eb = back;
            if (s->variant == KVDSP_AB_ANTI_PLOSIVE) {
                /* Plosive bursts are low-frequency: adapt on 150 Hz high-passed copies. */
                ey = hp1(s->hp_a, y, &s->hy_x1, &s->hy_y1);
                eb = hp1(s->hp_a, back, &s->hb_x1, &s->hb_y1);
            }
            /* Ambient: the wearer's voice leaks into the anti beam; learn to remove it only while the wearer
             * talks (front, here the mouth cardioid, well above the anti beam). */
            const int adapt = s->variant != KVDSP_AB_AMBIENT || s->pb > 4.0f * s->pf;
            if (adapt) s->beta = kvdsp_clampf(s->beta + s->mu * ey * eb / (s->pb + 1e-9f), 0.0f, s->beta_max);
        }
        if (s->variant == KVDSP_AB_ROBUST) {
            s->cwg = kvdsp_flush(s->cwg + s->coh_alpha * (wi * gi - s->cwg));
            s->cww = kvdsp_flush(s->cww + s->coh_alpha * (wi * wi - s->cww));
            s->cgg = kvdsp_flush(s->cgg + s->coh_alpha * (gi * gi - s->cgg));
            const float den = sqrtf(s->cww * s->cgg);
            const float coh = den > 1e-12f ? kvdsp_clampf(fabsf(s->cwg) / den, 0.0f, 1.0f) : 0.0f;
            y *= 0.3f + 0.7f * coh;
        }
        out[f * out_stride] = y;
    }
}
