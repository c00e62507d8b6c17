/*
 * Named DoA exports of the kit module: block allocation for the host, the spaced-cardioid tracker (geometry,
 * sound speed, search grid and model presets are instance globals read at the next create; one tracker per
 * module instance), the four-capsule Pellavine estimator ("Gorvith") with its DoA bridge, and the planar
 * three-capsule estimator. The host calls these by name, bypassing the kit ABI; each engine runs in a module
 * instance of its own. Build with -DKVBLOCK_STANDIN_NO_OPTIONAL_DOA to leave out the optional exports.
 * No export traps on a NULL handle or pointer: such calls do nothing (or return a failure status).
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "doa_exports_internal.h"
#include "kit_export.h"
#include "dsp/intensity_doa.h"
#include "dsp/srp_tracker.h"

/* ---- Allocation ------------------------------------------------------------------------------------------ */

KIT_EXPORT("kvblock_malloc") void *kvblock_malloc(uint32_t size) { return calloc(1, size ? size : 1); }
KIT_EXPORT("kvblock_free") void kvblock_free(void *p) { free(p); }

/* ---- Spaced-cardioid tracker ----------------------------------------------------------------------------- */

#define TRACKER_RATE 48000.0f

static struct {
    int ok;
    int n_mics, width;
    float mics[KVDSP_SRP_MAX_MICS][7];
    uint32_t cols[KVDSP_SRP_MAX_MICS];
    float sound_speed;
    int grid_id, grid_points;
} g_tracker = {0, 0, 0, {{0}}, {0}, 343.0f, KVDSP_GRID_HALFSPHERE, 0};

void kvblock_doa_exports_reset_globals(void) {
    memset(&g_tracker, 0, sizeof g_tracker);
    g_tracker.sound_speed = 343.0f;
    g_tracker.grid_id = KVDSP_GRID_HALFSPHERE;
}

/* Voice-activity presets standing in for the named noise-suppression models. */
typedef struct doa_model_t {
    uint32_t magic;
    float vad_threshold_db;
} doa_model_t;
#define DOA_MODEL_MAGIC 0x4C444F4Du
static const doa_model_t MODEL_MINI = {DOA_MODEL_MAGIC, 6.0f};
static const doa_model_t MODEL_BIG = {DOA_MODEL_MAGIC, 4.5f};

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_mic_geometry")
int32_t kvblock_spaced_cardioids_doa_set_mic_geometry(const float *mics, const uint32_t *cols, int32_t n_mics,
                                                      int32_t n_input_channels) {
    if (!mics || !cols || n_mics < 3 || n_mics > KVDSP_SRP_MAX_MICS || n_input_channels < 1 || n_input_channels > 64)
        return -1;
    for (int m = 0; m < n_mics; ++m) {
        const float *r = mics + 7 * m;
        for (int k = 0; k < 7; ++k)
            if (!kvdsp_isfinite(r[k])) return -1;
        if (r[3] == 0.0f && r[4] == 0.0f && r[5] == 0.0f) return -1;
        if (r[6] != 0.0f && r[6] != 1.0f) return -1;
        if (cols[m] >= (uint32_t)n_input_channels) return -1;
    }
    /* Accepted whole: a refused geometry leaves the previous one in place. */
    for (int m = 0; m < n_mics; ++m) {
        memcpy(g_tracker.mics[m], mics + 7 * m, 7 * sizeof(float));
        g_tracker.cols[m] = cols[m];
    }
    g_tracker.n_mics = n_mics;
    g_tracker.width = n_input_channels;
    g_tracker.ok = 1;
    return 0;
}

#ifndef KVBLOCK_STANDIN_NO_OPTIONAL_DOA
KIT_EXPORT("kvblock_spaced_cardioids_doa_set_sound_speed")
void kvblock_spaced_cardioids_doa_set_sound_speed(float m_per_s) {
    if (kvdsp_isfinite(m_per_s) && m_per_s > 0.0f) g_tracker.sound_speed = m_per_s;
}

static int grid_count(void) {
    if (g_tracker.grid_points > 0) return g_tracker.grid_points;
    return g_tracker.grid_id == KVDSP_GRID_RING ? KVDSP_GRID_DEFAULT_RING : KVDSP_GRID_DEFAULT_HALFSPHERE;
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_get_config")
int32_t kvblock_spaced_cardioids_doa_get_config(uint32_t *cfg) {
    if (!cfg || !g_tracker.ok) return -1;
    cfg[0] = (uint32_t)g_tracker.width;
    cfg[1] = (uint32_t)g_tracker.n_mics;
    cfg[2] = KVDSP_SRP_HOP;
    cfg[3] = (uint32_t)grid_count();
    cfg[4] = (uint32_t)g_tracker.grid_id;
    cfg[5] = 0;
    return 0;
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_search_grid")
void kvblock_spaced_cardioids_doa_set_search_grid(int32_t grid_id, int32_t n_points) {
    if (grid_id != KVDSP_GRID_HALFSPHERE && grid_id != KVDSP_GRID_RING) return;
    g_tracker.grid_id = grid_id;
    g_tracker.grid_points = n_points <= 0 ? 0 : (n_points > KVDSP_SRP_MAX_POINTS ? KVDSP_SRP_MAX_POINTS : n_points);
}
#endif

KIT_EXPORT("rnnoise_model_from_file_name_bin_heavy")
void *rnnoise_model_from_file_name_bin_heavy(const char *name) {
    if (!name) return 0;
    if (strcmp(name, "mini") == 0) return (void *)&MODEL_MINI;
    if (strcmp(name, "big") == 0) return (void *)&MODEL_BIG;
    return 0;
}

KIT_EXPORT("rnnoise_model_free_heavy") void rnnoise_model_free_heavy(void *model) { (void)model; }

KIT_EXPORT("kvblock_spaced_cardioids_doa_create_v3")
void *kvblock_spaced_cardioids_doa_create_v3(void *model) {
    const doa_model_t *m = (const doa_model_t *)model;
    if ((m != &MODEL_MINI && m != &MODEL_BIG) || !g_tracker.ok) return 0;
    kvdsp_srp_config_t cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.n_mics = g_tracker.n_mics;
    for (int i = 0; i < cfg.n_mics; ++i) {
        for (int k = 0; k < 3; ++k) {
            cfg.pos[i][k] = g_tracker.mics[i][k];
            cfg.dir[i][k] = g_tracker.mics[i][3 + k];
        }
        cfg.cardioid[i] = g_tracker.mics[i][6] == 1.0f;
        cfg.rows[i] = (int)g_tracker.cols[i];
    }
    cfg.fs = TRACKER_RATE;
    cfg.sound_speed = g_tracker.sound_speed;
    cfg.grid_id = g_tracker.grid_id;
    cfg.n_points = g_tracker.grid_points;
    cfg.vad_threshold_db = m->vad_threshold_db;
    cfg.upright = 1; /* a camera board facing the room */
    kvdsp_srp_t *h = (kvdsp_srp_t *)calloc(1, sizeof *h);
    if (!h) return 0;
    if (kvdsp_srp_init(h, &cfg) != 0) {
        free(h);
        return 0;
    }
    return h;
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_tracked_source_rate")
void kvblock_spaced_cardioids_doa_set_tracked_source_rate(void *h, float rate) {
    if (h) kvdsp_srp_set_rate((kvdsp_srp_t *)h, rate);
}

#ifndef KVBLOCK_STANDIN_NO_OPTIONAL_DOA
KIT_EXPORT("kvblock_spaced_cardioids_doa_set_hold_latency")
void kvblock_spaced_cardioids_doa_set_hold_latency(void *h, float seconds) {
    if (h) kvdsp_srp_set_hold((kvdsp_srp_t *)h, seconds);
}
#endif

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_bypass_mask")
void kvblock_spaced_cardioids_doa_set_bypass_mask(void *h, int32_t mask) {
    if (h) kvdsp_srp_set_bypass((kvdsp_srp_t *)h, mask);
}

/* in: width x 128 float32, channel-major. tracks: 3 records of (x, y, z, energy float32, slot id uint32).
 * dirs: 2 records of (azimuth, elevation, strength, 0) float32. */
KIT_EXPORT("kvblock_spaced_cardioids_doa_process_block")
int32_t kvblock_spaced_cardioids_doa_process_block(void *h, const float *in, float *tracks, float *dirs) {
    kvdsp_track_t t[KVDSP_SRP_SLOTS];
    kvdsp_peak_dir_t d[2];
    if (!h || !in) {
        memset(t, 0, sizeof t);
        memset(d, 0, sizeof d);
    } else {
        kvdsp_srp_process_hop((kvdsp_srp_t *)h, in, kvdsp_planar(KVDSP_SRP_HOP), t, d);
    }
    if (tracks) {
        unsigned char *out = (unsigned char *)tracks;
        for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
            const uint32_t id = t[j].energy > 0.0f ? (uint32_t)(j + 1) : 0u;
            memcpy(out + 20 * j, &t[j], 16);
            memcpy(out + 20 * j + 16, &id, 4);
        }
    }
    if (dirs) memcpy(dirs, d, sizeof d);
    return h && in ? 0 : -1;
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_destroy") void kvblock_spaced_cardioids_doa_destroy(void *h) { free(h); }

/* ---- Four-capsule Pellavine estimator (Gorvith engine and DoA bridge) -------------------------------------- */

#define GORVITH_MAGIC 0x47525654u
#define PELLAVINE_FILTER 2

/* Everything lives in the host-allocated, zero-filled state block. */
typedef struct gorvith_state_t {
    uint32_t magic;      /* set by a successful create */
    int32_t agc_off, denoising_off, wide_mode, hifi_off;
    kvdsp_idoa_t doa;
} gorvith_state_t;

KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_struct_size")
int32_t kvblock_rnnoise_heavy_4ch_gorvith_struct_size(void) { return (int32_t)sizeof(gorvith_state_t); }

static gorvith_state_t *gorvith(void *state) {
    gorvith_state_t *g = (gorvith_state_t *)state;
    return (g && g->magic == GORVITH_MAGIC) ? g : 0;
}

KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_create")
int32_t kvblock_rnnoise_heavy_4ch_gorvith_create(void *state, int32_t filter_choice) {
    if (!state) return -1;
    if (filter_choice != PELLAVINE_FILTER) return -2;
    gorvith_state_t *g = (gorvith_state_t *)state;
    memset(g, 0, sizeof *g);
    kvdsp_idoa_init(&g->doa, 48000.0f);
    g->magic = GORVITH_MAGIC;
    return 0;
}

KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_init_parameters")
void kvblock_rnnoise_heavy_4ch_gorvith_init_parameters(void *state) {
    gorvith_state_t *g = gorvith(state);
    if (!g) return;
    g->agc_off = g->denoising_off = g->wide_mode = g->hifi_off = 0;
    g->doa.three_d = 1;
    g->doa.speech_only = 1;
    g->doa.smooth_s = 0.3f;
}

KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off")
void kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off(void *state) {
    gorvith_state_t *g = gorvith(state);
    if (g) g->agc_off = 1;
}
KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off")
void kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off(void *state) {
    gorvith_state_t *g = gorvith(state);
    if (g) g->denoising_off = 1;
}
KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode")
void kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode(void *state) {
    gorvith_state_t *g = gorvith(state);
    if (g) g->wide_mode = 1;
}
KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off")
void kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off(void *state) {
    gorvith_state_t *g = gorvith(state);
    if (g) g->hifi_off = 1;
}

/* The host passes (state, 2, 1, 1, three_d, 3, 0, 1, 0): automatic mode, direction on, elevation when three_d,
 * smoothing a5 tenths of a second, no audio output, speech-only localisation, no debug. */
KIT_EXPORT("kvblock_vantrel_kits_doa_configure")
void kvblock_vantrel_kits_doa_configure(void *state, int32_t filter, int32_t a2, int32_t a3, int32_t three_d,
                                        int32_t a5, int32_t a6, int32_t a7, int32_t a8) {
    gorvith_state_t *g = gorvith(state);
    (void)filter;
    (void)a2;
    (void)a3;
    (void)a6;
    (void)a8;
    if (!g) return;
    g->doa.three_d = three_d != 0;
    g->doa.smooth_s = a5 >= 1 && a5 <= 100 ? 0.1f * (float)a5 : 0.3f;
    g->doa.speech_only = a7 != 0;
}

KIT_EXPORT("kvblock_vantrel_kits_doa_process_batch_no_output")
void kvblock_vantrel_kits_doa_process_batch_no_output(void *state, const float *w, const float *x, const float *y,
                                                      const float *z, int32_t n, float w_pregain,
                                                      float xyz_pregain) {
    gorvith_state_t *g = gorvith(state);
    if (!g || n <= 0 || !w || !x || !y || !z) return;
    kvdsp_idoa_process(&g->doa, w, x, y, z, 1, n, w_pregain, xyz_pregain);
}

KIT_EXPORT("kvblock_vantrel_kits_doa_get_doa")
void kvblock_vantrel_kits_doa_get_doa(void *state, float *az, float *el, float *intensity) {
    gorvith_state_t *g = gorvith(state);
    float a = 0.0f, e = 0.0f, i = 0.0f;
    if (g) kvdsp_idoa_reading(&g->doa, &a, &e, &i);
    if (az) *az = a;
    if (el) *el = e;
    if (intensity) *intensity = i;
}

/* Releases nothing outside the state block; accepts a block whose create failed. */
KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_destroy")
void kvblock_rnnoise_heavy_4ch_gorvith_destroy(void *state) {
    gorvith_state_t *g = (gorvith_state_t *)state;
    if (g) g->magic = 0;
}

/* ---- Planar three-capsule Pellavine estimator ------------------------------------------------------------ */

#define LIGHT_MAGIC 0x4C494754u

typedef struct light_state_t {
    uint32_t magic;
    kvdsp_idoa_t doa;
} light_state_t;

KIT_EXPORT("kvblock_vantrel_kits_doa_light_struct_size")
int32_t kvblock_vantrel_kits_doa_light_struct_size(void) { return (int32_t)sizeof(light_state_t); }

KIT_EXPORT("kvblock_vantrel_kits_doa_light_create")
int32_t kvblock_vantrel_kits_doa_light_create(void *state) {
    if (!state) return -1;
    light_state_t *l = (light_state_t *)state;
    memset(l, 0, sizeof *l);
    kvdsp_idoa_init(&l->doa, 48000.0f);
    l->doa.three_d = 0;
    /* Presence 0 up to 3 dB over the floor, 1 from 12 dB; the host smooths the azimuth itself, so the
     * direction vector follows every batch. */
    l->doa.vad_threshold_db = 3.0f;
    l->doa.vad_span_db = 9.0f;
    l->doa.speech_only = 0;
    l->doa.smooth_s = 0.02f;
    l->magic = LIGHT_MAGIC;
    return 0;
}

KIT_EXPORT("kvblock_vantrel_kits_doa_light_process_batch_no_output")
void kvblock_vantrel_kits_doa_light_process_batch_no_output(void *state, const float *w, const float *x,
                                                            const float *y, int32_t n, float pregain) {
    light_state_t *l = (light_state_t *)state;
    if (!l || l->magic != LIGHT_MAGIC || n <= 0 || !w || !x || !y) return;
    kvdsp_idoa_process(&l->doa, w, x, y, 0, 1, n, pregain, pregain);
}

KIT_EXPORT("kvblock_vantrel_kits_doa_light_get_doa")
void kvblock_vantrel_kits_doa_light_get_doa(void *state, float *az, float *el, float *vad) {
    light_state_t *l = (light_state_t *)state;
    float a = 0.0f, v = 0.0f;
    if (l && l->magic == LIGHT_MAGIC) {
        kvdsp_idoa_reading(&l->doa, &a, 0, 0);
        v = l->doa.v;
    }
    if (az) *az = a;
    if (el) *el = 0.0f;
    if (vad) *vad = v;
}
