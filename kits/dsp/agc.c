/* Automatic gain control with a peak limiter. See agc.h. */
#include "agc.h"

#include <math.h>
#include <string.h>

void kvdsp_agc_init(kvdsp_agc_t *s, float fs) {
    memset(s, 0, sizeof *s);
    if (!(fs > 0.0f)) fs = 48000.0f;
    s->on = 0;
    s->target_db = -26.0f;
    s->sub_s = (float)KVDSP_AGC_SUB / fs;
    s->lvl_alpha = kvdsp_alpha(s->sub_s, 0.400);
    s->slew_db = 6.0f * s->sub_s;
    s->lim_rel = kvdsp_alpha(1.0 / fs, 0.050);
    s->lim_thr = (float)pow(10.0, -1.0 / 20.0);
    kvdsp_agc_reset(s);
}

void kvdsp_agc_reset(kvdsp_agc_t *s) {
    kvdsp_floor_vad_init(&s->vad, 6.0f, 6.0f);
    s->level = 0.0f;
    s->gain_db = 0.0f;
    s->g_from = s->g_to = 1.0f;
    s->acc = 0.0f;
    s->count = 0;
    s->lim_g = 1.0f;
}

void kvdsp_agc_set_on(kvdsp_agc_t *s, int32_t on) { s->on = on == 1; }

void kvdsp_agc_set_target(kvdsp_agc_t *s, float dbfs) { s->target_db = kvdsp_param_float(dbfs, -40.0f, -6.0f, -26.0f); }

static void end_of_sub_block(kvdsp_agc_t *s) {
    const float e = s->acc / (float)KVDSP_AGC_SUB;
    const float v = kvdsp_floor_vad_update(&s->vad, e, s->sub_s);
    if (v > 0.5f) s->level = s->level > 0.0f ? s->level + s->lvl_alpha * (e - s->level) : e;
    if (s->level > 0.0f) {
        const float want = kvdsp_clampf(s->target_db - 10.0f * log10f(s->level + 1e-20f), -12.0f, 24.0f);
        s->gain_db += kvdsp_clampf(want - s->gain_db, -s->slew_db, s->slew_db);
    }
    s->g_from = s->g_to;
    s->g_to = powf(10.0f, s->gain_db / 20.0f);
    s->acc = 0.0f;
    s->count = 0;
}

void kvdsp_agc_process(kvdsp_agc_t *s, const float *x, int x_stride, float *out, int out_stride, int n) {
    if (!s->on) {
        if (out != x || out_stride != x_stride)
            for (int i = 0; i < n; ++i) out[i * out_stride] = x[i * x_stride];
        return;
    }
    const float inv = 1.0f / (float)KVDSP_AGC_SUB;
    const float rel = s->lim_rel, thr = s->lim_thr;
    int f = 0;
    while (f < n) {
        int m = KVDSP_AGC_SUB - s->count;
        if (m > n - f) m = n - f;
        /* The stretch up to the end of the sub-block, with the gain ramp and the limiter in locals. */
        const float step = (s->g_to - s->g_from) * inv;
        float g = s->g_from + step * (float)(s->count + 1);
        float lim = s->lim_g, acc = 0.0f;
        const float *xp = x + f * x_stride;
        float *op = out + f * out_stride;
        for (int i = 0; i < m; ++i) {
            const float xi = *xp;
            xp += x_stride;
            acc += xi * xi;
            const float y = g * xi;
            g += step;
            /* Limiter: recover toward unity, then never let the output past the threshold. */
            lim += rel * (1.0f - lim);
            const float a = fabsf(y);
            if (a * lim > thr) lim = thr / a;
            *op = y * lim;
            op += out_stride;
        }
        s->lim_g = lim;
        s->acc += acc;
        s->count += m;
        f += m;
        if (s->count == KVDSP_AGC_SUB) end_of_sub_block(s);
    }
}
