/* Intensity-vector direction finding. See intensity_doa.h. */
#include "intensity_doa.h"

#include <math.h>
#include <string.h>

#include "dsp_common.h"

void kvdsp_idoa_init(kvdsp_idoa_t *e, float fs) {
    memset(e, 0, sizeof *e);
    e->fs = fs > 0.0f ? fs : 48000.0f;
    e->three_d = 1;
    e->speech_only = 1;
    e->smooth_s = 0.3f;
    e->vad_threshold_db = 6.0f;
    e->vad_span_db = 6.0f;
    /* The analysis runs at 11-24 kHz: every 4th sample from 40 kHz, every other one from 20 kHz (zero-lag
     * products of coincident capsules: what aliases keeps its direction). */
    e->decim = e->fs >= 40000.0f ? 4 : e->fs >= 20000.0f ? 2 : 1;
    const double fa = e->fs / e->decim;
    e->hp_a = (float)exp(-2.0 * KVDSP_PI * 150.0 / fa);
    e->lp_a = kvdsp_alpha(1.0 / fa, 1.0 / (2.0 * KVDSP_PI * 4000.0));
    kvdsp_idoa_reset(e);
}

void kvdsp_idoa_reset(kvdsp_idoa_t *e) {
    e->hp_x1 = e->hp_y1 = e->lp_y1 = 0.0f;
    e->floor = 0.0f;
    e->floor_started = 0;
    e->s[0] = e->s[1] = e->s[2] = 0.0f;
    e->v = e->intensity = 0.0f;
    e->seen = 0;
    e->phase = 0;
    e->pending = 0;
    e->c_n = 0;
}

void kvdsp_idoa_process(kvdsp_idoa_t *e, const float *w, const float *x, const float *y, const float *z, int stride,
                        int n, float w_pregain, float xyz_pregain) {
    if (n <= 0 || !w || !x || !y) return;
    /* The analysis samples: every decim-th sample of the signal, counted across batches. */
    const int d = e->decim > 1 ? e->decim : 1;
    const int first = e->phase; /* index in this batch of the first analysis sample */
    int used = 0;
    float ix = 0.0f, iy = 0.0f, iz = 0.0f, ew = 0.0f;
    float hx1 = e->hp_x1, hy1 = e->hp_y1, ly1 = e->lp_y1;
    const float ha = e->hp_a, la = e->lp_a;
    const int step = d * stride;
    for (int i = first, k = first * stride; i < n; i += d, k += step) {
        const float wi = w[k] * w_pregain;
        const float hp = ha * (hy1 + wi - hx1);
        hx1 = wi;
        hy1 = hp;
        ly1 += la * (hp - ly1);
        const float wf = ly1;
        ix += wf * x[k];
        iy += wf * y[k];
        if (z) iz += wf * z[k];
        ew += wf * wf;
        ++used;
    }
    e->phase = used > 0 ? first + used * d - n : first - n;
    e->hp_x1 = hx1;
    e->hp_y1 = kvdsp_flush(hy1);
    e->lp_y1 = kvdsp_flush(ly1);
    /* A batch too short to hold an analysis sample joins the next one. */
    n += e->pending;
    if (used == 0) {
        e->pending = n;
        return;
    }
    e->pending = 0;
    ix *= xyz_pregain;
    iy *= xyz_pregain;
    iz *= xyz_pregain;

    /* Presence of this batch against the omni's noise floor (falls at once, rises 3 dB/s). */
    const double seconds = (double)n / e->fs;
    if (n != e->c_n) { /* factors for this batch length */
        e->c_rise = (float)pow(10.0, 0.3 * seconds);
        e->c_smooth_s = -1.0f;
        e->c_att = kvdsp_alpha(seconds, 0.020);
        e->c_rel = kvdsp_alpha(seconds, 0.300);
        e->c_n = n;
    }
    if (e->smooth_s != e->c_smooth_s) {
        e->c_beta = kvdsp_alpha(seconds, e->smooth_s);
        e->c_smooth_s = e->smooth_s;
    }
    const float inv = 1.0f / (float)used;
    const float energy = ew * inv + 1e-20f;
    if (!e->floor_started || energy < e->floor) {
        e->floor = energy;
        e->floor_started = 1;
    } else {
        e->floor *= e->c_rise;
        if (e->floor > energy) e->floor = energy;
    }
    const float over = 10.0f * log10f(energy / e->floor);
    e->v = kvdsp_clampf((over - e->vad_threshold_db) / e->vad_span_db, 0.0f, 1.0f);

    const float beta = e->c_beta * (e->speech_only ? e->v : 1.0f);
    const float in[3] = {ix * inv, iy * inv, iz * inv};
    for (int c = 0; c < 3; ++c) e->s[c] = kvdsp_flush(e->s[c] + beta * (in[c] - e->s[c]));
    if (beta > 0.0f) e->seen = 1;
    const float a = e->v > e->intensity ? e->c_att : e->c_rel;
    e->intensity += a * (e->v - e->intensity);
}

void kvdsp_idoa_reading(const kvdsp_idoa_t *e, float *az_deg, float *el_deg, float *intensity) {
    float az = 0.0f, el = 0.0f;
    if (e->seen) {
        double a = atan2(-(double)e->s[0], (double)e->s[1]) / KVDSP_DEG2RAD;
        if (a < 0.0) a += 360.0;
        if (a >= 360.0) a -= 360.0;
        az = (float)a;
        if (e->three_d)
            el = (float)(-atan2((double)e->s[2], hypot((double)e->s[0], (double)e->s[1])) / KVDSP_DEG2RAD);
    }
    if (az_deg) *az_deg = az;
    if (el_deg) *el_deg = el;
    if (intensity) *intensity = e->seen ? e->intensity : 0.0f;
}

float kvdsp_idoa_azimuth_control(float az_deg) {
    float a = fmodf(az_deg, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a / 180.0f;
}

float kvdsp_idoa_elevation_control(float el_down_deg) { return kvdsp_clampf(-el_down_deg, -90.0f, 90.0f) / 180.0f; }

void kvdsp_isteer_init(kvdsp_isteer_t *s, float fs, int iw, int ix, int iy, float a) {
    memset(s, 0, sizeof *s);
    kvdsp_idoa_init(&s->doa, fs);
    s->doa.three_d = 0;
    s->a = a;
    s->vad_on = 1;
    kvdsp_steered_init(&s->beam, iw, ix, iy, -1);
    kvdsp_steered_set(&s->beam, a, 0.0f, 0.0f);
}

void kvdsp_isteer_set_vad(kvdsp_isteer_t *s, int32_t on) { s->vad_on = on != 0; }

void kvdsp_isteer_process(kvdsp_isteer_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n) {
    if (n > 0) {
        const float *w = in + s->beam.iw * lay.ch_step, *x = in + s->beam.ix * lay.ch_step,
                    *y = in + s->beam.iy * lay.ch_step;
        s->doa.speech_only = s->vad_on;
        kvdsp_idoa_process(&s->doa, w, x, y, 0, lay.frame_step, n, 1.0f, 1.0f);
        if (s->doa.seen && (!s->vad_on || s->doa.v > 0.5f)) {
            float az;
            kvdsp_idoa_reading(&s->doa, &az, 0, 0);
            s->az_deg = az;
            kvdsp_steered_set(&s->beam, s->a, az, 0.0f);
        }
    }
    kvdsp_steered_process(&s->beam, in, lay, out, out_stride, n);
}
