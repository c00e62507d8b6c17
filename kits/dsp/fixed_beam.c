/* Fixed linear beams. See fixed_beam.h. */
#include "fixed_beam.h"

#include <math.h>
#include <string.h>

void kvdsp_select_process(const float *in, kvdsp_layout_t lay, int ch, float *out, int out_stride, int n) {
    const float *p = in + ch * lay.ch_step;
    for (int f = 0; f < n; ++f) out[f * out_stride] = p[f * lay.frame_step];
}

void kvdsp_mean_process(const float *in, kvdsp_layout_t lay, const int *idx, int k, float *out, int out_stride,
                        int n) {
    const float scale = 1.0f / (float)(k > 0 ? k : 1);
    for (int f = 0; f < n; ++f) {
        const float *p = in + f * lay.frame_step;
        float acc = 0.0f;
        for (int i = 0; i < k; ++i) acc += p[idx[i] * lay.ch_step];
        out[f * out_stride] = acc * scale;
    }
}

float kvdsp_pattern_omni_weight(int32_t pattern) {
    switch (pattern) {
    case KVDSP_PAT_SUPERCARDIOID: return 0.366f;
    case KVDSP_PAT_HYPERCARDIOID: return 0.25f;
    case KVDSP_PAT_FIGURE8: return 0.0f;
    case KVDSP_PAT_OMNI: return 1.0f;
    default: return 0.5f;
    }
}

void kvdsp_pair_beam_init(kvdsp_pair_beam_t *b, int iw, int ig, float a) {
    b->iw = iw;
    b->ig = ig;
    b->cw = a;
    b->cg = 1.0f - a;
}

void kvdsp_pair_beam_init_anti(kvdsp_pair_beam_t *b, int iw, int ig) {
    b->iw = iw;
    b->ig = ig;
    b->cw = 0.5f;
    b->cg = -0.5f;
}

void kvdsp_pair_beam_process(const kvdsp_pair_beam_t *b, const float *in, kvdsp_layout_t lay, float *out,
                             int out_stride, int n) {
    const float *w = in + b->iw * lay.ch_step, *g = in + b->ig * lay.ch_step;
    for (int f = 0; f < n; ++f) out[f * out_stride] = b->cw * w[f * lay.frame_step] + b->cg * g[f * lay.frame_step];
}

void kvdsp_steered_init(kvdsp_steered_t *s, int iw, int ix, int iy, int iz) {
    s->iw = iw;
    s->ix = ix;
    s->iy = iy;
    s->iz = iz;
    kvdsp_steered_set(s, 0.5f, 0.0f, 0.0f);
}

void kvdsp_steered_set(kvdsp_steered_t *s, float a, float az_deg, float el_deg) {
    const double az = (double)az_deg * KVDSP_DEG2RAD, el = (double)el_deg * KVDSP_DEG2RAD;
    const double g = 1.0 - (double)a;
    s->cw = a;
    s->cx = (float)(-g * cos(el) * sin(az));
    s->cy = (float)(g * cos(el) * cos(az));
    s->cz = s->iz >= 0 ? (float)(g * sin(el)) : 0.0f;
}

void kvdsp_steered_process(const kvdsp_steered_t *s, const float *in, kvdsp_layout_t lay, float *out,
                           int out_stride, int n) {
    const float *w = in + s->iw * lay.ch_step, *x = in + s->ix * lay.ch_step, *y = in + s->iy * lay.ch_step;
    if (s->iz >= 0) {
        const float *z = in + s->iz * lay.ch_step;
        for (int f = 0; f < n; ++f) {
            const int k = f * lay.frame_step;
            out[f * out_stride] = s->cw * w[k] + s->cx * x[k] + s->cy * y[k] + s->cz * z[k];
        }
    } else {
        for (int f = 0; f < n; ++f) {
            const int k = f * lay.frame_step;
            out[f * out_stride] = s->cw * w[k] + s->cx * x[k] + s->cy * y[k];
        }
    }
}

void kvdsp_doa_direction(float az_deg, float el_deg, float u[3]) {
    const double az = (double)az_deg * KVDSP_DEG2RAD, el = (double)el_deg * KVDSP_DEG2RAD;
    u[0] = (float)(sin(az) * cos(el));
    u[1] = (float)sin(el);
    u[2] = (float)(cos(az) * cos(el));
}

int kvdsp_das_init(kvdsp_das_t *s, float fs, int n, const float (*pos)[3], const float (*dir)[3],
                   const uint8_t *cardioid, const int *idx, float c) {
    memset(s, 0, sizeof *s);
    if (n < 1 || n > KVDSP_DAS_MAX_INPUTS || !(fs > 0.0f)) return -1;
    s->n = n;
    s->fs = fs;
    s->c = (kvdsp_isfinite(c) && c > 0.0f) ? c : KVDSP_SOUND_SPEED;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (!kvdsp_isfinite(pos[i][k])) return -1;
            s->pos[i][k] = pos[i][k];
            s->dir[i][k] = dir ? dir[i][k] : (k == 2 ? 1.0f : 0.0f);
            if (!kvdsp_isfinite(s->dir[i][k])) return -1;
        }
        s->cardioid[i] = cardioid ? (cardioid[i] != 0) : 0;
        s->idx[i] = idx[i];
    }
    const float ahead[3] = {0.0f, 0.0f, 1.0f};
    kvdsp_das_steer(s, ahead);
    return 0;
}

void kvdsp_das_steer(kvdsp_das_t *s, const float u_in[3]) {
    const double len = sqrt((double)u_in[0] * u_in[0] + (double)u_in[1] * u_in[1] + (double)u_in[2] * u_in[2]);
    if (!(len > 0.0) || !(len < 1e30)) return;
    double u[3] = {u_in[0] / len, u_in[1] / len, u_in[2] / len};
    double tau[KVDSP_DAS_MAX_INPUTS], tmin = 1e30, wsum = 0.0;
    for (int i = 0; i < s->n; ++i) {
        tau[i] = (u[0] * s->pos[i][0] + u[1] * s->pos[i][1] + u[2] * s->pos[i][2]) / s->c * s->fs;
        if (tau[i] < tmin) tmin = tau[i];
        double w = 1.0;
        if (s->cardioid[i]) {
            w = 0.5 * (1.0 + u[0] * s->dir[i][0] + u[1] * s->dir[i][1] + u[2] * s->dir[i][2]);
            if (w < 0.05) w = 0.05;
        }
        s->w[i] = (float)w;
        wsum += w;
    }
    for (int i = 0; i < s->n; ++i) {
        /* The capsule the wave reaches first (largest advance) waits longest. */
        double d = tau[i] - tmin;
        if (d > KVDSP_DAS_MAX_DELAY) d = KVDSP_DAS_MAX_DELAY;
        s->d_int[i] = (int)floor(d);
        s->d_frac[i] = (float)(d - floor(d));
        s->w[i] = (float)(s->w[i] / wsum);
    }
    for (int k = 0; k < 3; ++k) s->u[k] = (float)u[k];
}

void kvdsp_das_reset(kvdsp_das_t *s) { memset(s->hist, 0, sizeof s->hist); }

void kvdsp_das_process(kvdsp_das_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n) {
    /* Chunk by chunk, input by input, on a linear history (short loops without index wrapping: the
     * interpreter's cost is per instruction). */
    for (int start = 0; start < n; start += KVDSP_DAS_CHUNK) {
        const int m = n - start < KVDSP_DAS_CHUNK ? n - start : KVDSP_DAS_CHUNK;
        float acc[KVDSP_DAS_CHUNK];
        for (int f = 0; f < m; ++f) acc[f] = 0.0f;
        for (int i = 0; i < s->n; ++i) {
            float *h = s->hist[i];
            const float *p = in + s->idx[i] * lay.ch_step + start * lay.frame_step;
            const int step = lay.frame_step;
            for (int f = 0; f < m; ++f) h[KVDSP_DAS_HIST + f] = p[f * step];
            const float c0 = s->w[i] * (1.0f - s->d_frac[i]), c1 = s->w[i] * s->d_frac[i];
            const float *a = h + KVDSP_DAS_HIST - s->d_int[i];
            for (int f = 0; f < m; ++f) acc[f] += c0 * a[f] + c1 * a[f - 1];
            /* keep the newest samples as the next chunk's history */
            for (int k = 0; k < KVDSP_DAS_HIST; ++k) h[k] = h[m + k];
        }
        for (int f = 0; f < m; ++f) out[(start + f) * out_stride] = acc[f];
    }
}
