/* Three-band stationary-noise suppressor. See denoiser.h. */
#include "denoiser.h"

#include <math.h>
#include <string.h>

#include "biquad_eq.h"
#include "dsp_common.h"

void kvdsp_dn_init(kvdsp_denoiser_t *s, float fs, int32_t level) {
    memset(s, 0, sizeof *s);
    if (!(fs > 0.0f)) fs = 48000.0f;
    s->level = (level >= KVDSP_AI_OFF && level <= KVDSP_AI_LARGE) ? level : KVDSP_AI_OFF;
    static const float GMIN[4] = {1.0f, 0.5f, 0.25f, 0.125f};
    s->g_min = GMIN[s->level];
    kvdsp_butter2_lowpass(s->lo, fs, 500.0);
    kvdsp_butter2_highpass(s->hi, fs, 2500.0);
    const double step = (double)KVDSP_DN_SUB / fs;
    s->p_alpha = kvdsp_alpha(step, 0.020);
    s->att = kvdsp_alpha(step, 0.005);
    s->rel = kvdsp_alpha(step, 0.080);
    s->rise = (float)pow(10.0, 0.3 * step);
    s->warmup_blocks = (int)(0.25 / step);
    kvdsp_dn_reset(s);
}

void kvdsp_dn_reset(kvdsp_denoiser_t *s) {
    memset(&s->split_x, 0, sizeof s->split_x);
    memset(&s->split_c, 0, sizeof s->split_c);
    for (int b = 0; b < KVDSP_DN_BANDS; ++b) {
        s->acc[b] = s->p[b] = s->noise[b] = 0.0f;
        s->g[b] = s->g_from[b] = s->g_to[b] = 1.0f;
    }
    s->count = 0;
    s->started = 0;
    s->warmup = s->warmup_blocks;
}

static inline float biquad(const float *c, float *z, float x) {
    const float y = c[0] * x + z[0];
    z[0] = c[1] * x - c[3] * y + z[1];
    z[1] = c[2] * x - c[4] * y;
    return y;
}

static inline void split(const kvdsp_denoiser_t *s, kvdsp_dn_split_t *st, float x, float band[3]) {
    band[0] = biquad(s->lo, st->z_lo, x);
    band[2] = biquad(s->hi, st->z_hi, x);
    band[1] = x - band[0] - band[2];
}

static void flush_split(kvdsp_dn_split_t *st) {
    for (int k = 0; k < 2; ++k) {
        st->z_lo[k] = kvdsp_flush(st->z_lo[k]);
        st->z_hi[k] = kvdsp_flush(st->z_hi[k]);
    }
}

static void end_of_sub_block(kvdsp_denoiser_t *s) {
    const float inv = 1.0f / (float)KVDSP_DN_SUB;
    for (int b = 0; b < KVDSP_DN_BANDS; ++b) {
        /* The first sub-block sets the power outright (no climb from 0 that the floor would then follow). */
        const float raw = s->acc[b] * inv;
        s->p[b] = s->started ? kvdsp_flush(s->p[b] + s->p_alpha * (raw - s->p[b])) : raw;
        /* Noise floor: falls at once, rises 3 dB/s; during the first 0.25 s it follows the power both ways, so
         * the filters' start-up cannot leave it far below the real floor. */
        if (s->warmup > 0 || s->noise[b] <= 0.0f || s->p[b] < s->noise[b]) s->noise[b] = s->p[b];
        else {
            s->noise[b] *= s->rise;
            if (s->noise[b] > s->p[b]) s->noise[b] = s->p[b];
        }
        /* The minimum of a fluctuating power sits below its mean: count the noise at twice its floor. */
        float target = s->p[b] > 1e-20f ? 1.0f - KVDSP_DN_FLOOR_BIAS * s->noise[b] / s->p[b] : 0.0f;
        if (target < s->g_min) target = s->g_min;
        s->g[b] += (target > s->g[b] ? s->att : s->rel) * (target - s->g[b]);
        s->g_from[b] = s->g_to[b];
        s->g_to[b] = s->g[b];
        s->acc[b] = 0.0f;
    }
    s->count = 0;
    s->started = 1;
    if (s->warmup > 0) --s->warmup;
    flush_split(&s->split_x);
    flush_split(&s->split_c);
}

static inline float apply(kvdsp_denoiser_t *s, const float band[3]) {
    const float t = (float)(s->count + 1) * (1.0f / (float)KVDSP_DN_SUB);
    float y = 0.0f;
    for (int b = 0; b < KVDSP_DN_BANDS; ++b) y += (s->g_from[b] + (s->g_to[b] - s->g_from[b]) * t) * band[b];
    return y;
}

void kvdsp_dn_process(kvdsp_denoiser_t *s, const float *x, int x_stride, float *out, int out_stride, int n) {
    if (s->level == KVDSP_AI_OFF) {
        if (out != x || out_stride != x_stride)
            for (int i = 0; i < n; ++i) out[i * out_stride] = x[i * x_stride];
        return;
    }
    for (int i = 0; i < n; ++i) {
        float band[3];
        split(s, &s->split_x, x[i * x_stride], band);
        for (int b = 0; b < KVDSP_DN_BANDS; ++b) s->acc[b] += band[b] * band[b];
        out[i * out_stride] = apply(s, band);
        if (++s->count == KVDSP_DN_SUB) end_of_sub_block(s);
    }
}

void kvdsp_dn_process_parallel(kvdsp_denoiser_t *s, const float *ctrl, int ctrl_stride, const float *x, int x_stride,
                               float *out, int out_stride, int n) {
    if (s->level == KVDSP_AI_OFF) {
        if (out != x || out_stride != x_stride)
            for (int i = 0; i < n; ++i) out[i * out_stride] = x[i * x_stride];
        return;
    }
    for (int i = 0; i < n; ++i) {
        float cb[3], xb[3];
        split(s, &s->split_c, ctrl[i * ctrl_stride], cb);
        split(s, &s->split_x, x[i * x_stride], xb);
        for (int b = 0; b < KVDSP_DN_BANDS; ++b) s->acc[b] += cb[b] * cb[b];
        out[i * out_stride] = apply(s, xb);
        if (++s->count == KVDSP_DN_SUB) end_of_sub_block(s);
    }
}
