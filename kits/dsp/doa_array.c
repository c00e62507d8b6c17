/* DoA Array blob reader and the autosteered beam. See doa_array.h. */
#include "doa_array.h"

#include <math.h>
#include <string.h>

int kvdsp_doa_array_parse(const void *blob, uint32_t size, int n_inputs, kvdsp_geometry_t *g) {
    if (!blob) return KVDSP_DOA_ARRAY_NO_BLOB;
    if (n_inputs < 1 || n_inputs > KVDSP_SRP_MAX_MICS || size != 4u + 28u * (uint32_t)n_inputs)
        return KVDSP_DOA_ARRAY_MALFORMED;
    const unsigned char *b = (const unsigned char *)blob;
    uint32_t n;
    memcpy(&n, b, 4);
    if (n != (uint32_t)n_inputs) return KVDSP_DOA_ARRAY_MALFORMED;
    kvdsp_geometry_t tmp;
    memset(&tmp, 0, sizeof tmp);
    tmp.n = n_inputs;
    for (int i = 0; i < n_inputs; ++i) {
        float v[7];
        memcpy(v, b + 4 + 28 * i, sizeof v);
        for (int k = 0; k < 7; ++k)
            if (!kvdsp_isfinite(v[k])) return KVDSP_DOA_ARRAY_MALFORMED;
        const double len = sqrt((double)v[3] * v[3] + (double)v[4] * v[4] + (double)v[5] * v[5]);
        if (!(len > 0.0)) return KVDSP_DOA_ARRAY_MALFORMED;
        if (v[6] != 0.0f && v[6] != 1.0f) return KVDSP_DOA_ARRAY_MALFORMED;
        for (int k = 0; k < 3; ++k) {
            tmp.pos[i][k] = v[k];
            tmp.dir[i][k] = (float)(v[3 + k] / len);
        }
        tmp.cardioid[i] = v[6] == 1.0f;
    }
    *g = tmp;
    return KVDSP_DOA_ARRAY_OK;
}

int kvdsp_autosteer_init(kvdsp_autosteer_t *s, float fs, const kvdsp_geometry_t *g, const int *idx, float sound_speed) {
    memset(s, 0, sizeof *s);
    if (!g || g->n < 2 || g->n > KVDSP_SRP_MAX_MICS) return -1;
    kvdsp_srp_config_t cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.n_mics = g->n;
    memcpy(cfg.pos, g->pos, sizeof cfg.pos);
    memcpy(cfg.dir, g->dir, sizeof cfg.dir);
    memcpy(cfg.cardioid, g->cardioid, sizeof cfg.cardioid);
    for (int i = 0; i < g->n; ++i) cfg.rows[i] = idx[i];
    cfg.fs = fs;
    cfg.sound_speed = sound_speed;
    cfg.grid_id = KVDSP_GRID_HALFSPHERE;
    cfg.n_points = 64;
    cfg.vad_threshold_db = 6.0f;
    /* The beam follows talkers: the map reads the voice band, where a steady hiss above it cannot win. */
    cfg.band_lo_hz = KVDSP_AUTOSTEER_BAND_LO_HZ;
    cfg.band_hi_hz = KVDSP_AUTOSTEER_BAND_HI_HZ;
    if (kvdsp_srp_init(&s->srp, &cfg) != 0) return -1;
    /* Steering a beam needs far less than the tracker's schedule: one observation per 16 hops (43 ms at
     * 48 kHz) and one map per 32 (85 ms, the steering step scaled to match) keep the mode cheap; on arrays of
     * more than 4 microphones, whose maps weigh more pairs, one map per 64. */
    kvdsp_srp_set_schedule(&s->srp, KVDSP_AUTOSTEER_OBS_HOPS,
                           g->n > 4 ? KVDSP_AUTOSTEER_SWEEP_HOPS_LARGE : KVDSP_AUTOSTEER_SWEEP_HOPS);
    s->step = kvdsp_srp_per_sweep(&s->srp, 0.3f);
    if (kvdsp_das_init(&s->das, fs, g->n, (const float(*)[3])g->pos, (const float(*)[3])g->dir, g->cardioid, idx,
                       sound_speed) != 0)
        return -1;
    s->vad_on = 1;
    kvdsp_autosteer_reset(s);
    return 0;
}

void kvdsp_autosteer_reset(kvdsp_autosteer_t *s) {
    kvdsp_srp_reset(&s->srp);
    kvdsp_das_reset(&s->das);
    s->seen_refreshes = 0;
    s->steer[0] = s->steer[1] = 0.0f;
    s->steer[2] = 1.0f;
    kvdsp_das_steer(&s->das, s->steer);
}

void kvdsp_autosteer_set_vad(kvdsp_autosteer_t *s, int32_t on) { s->vad_on = on != 0; }

void kvdsp_autosteer_process(kvdsp_autosteer_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride,
                             int n) {
    if (n == KVDSP_SRP_HOP) {
        kvdsp_track_t tracks[KVDSP_SRP_SLOTS];
        kvdsp_srp_process_hop(&s->srp, in, lay, tracks, 0);
        if (s->srp.refreshes != s->seen_refreshes) {
            s->seen_refreshes = s->srp.refreshes;
            if (s->srp.best_conf > 0.05f && (!s->vad_on || s->srp.last_v > 0.5f)) {
                for (int k = 0; k < 3; ++k) s->steer[k] += s->step * (s->srp.best_dir[k] - s->steer[k]);
                const float l = sqrtf(s->steer[0] * s->steer[0] + s->steer[1] * s->steer[1] + s->steer[2] * s->steer[2]);
                if (l > 1e-6f)
                    for (int k = 0; k < 3; ++k) s->steer[k] /= l;
                kvdsp_das_steer(&s->das, s->steer);
            }
        }
    }
    kvdsp_das_process(&s->das, in, lay, out, out_stride, n);
}
