/*
 * One-bit steered-response-power direction tracker: the engine behind the spaced-cardioid DoA exports and
 * the "Autosteered Cardioids" modes. Each 128-sample hop: DC-blocked sign bits per microphone, polarity-
 * coincidence correlation per microphone pair (smoothed, 30 ms), a map over a search grid refreshed one
 * eighth per hop (against the correlations frozen at the start of each sweep), up to three
 * local-maximum peaks at least 25 degrees apart, a voice-activity gate from a tracked noise floor, and three tracked
 * source slots whose output vector length is the slot's energy in [0, 1].
 * Caller-owned state (about 200 KB, no allocation); one per stream; not thread-safe (setters between hops).
 * Deterministic. Directions are in the array frame: +x right, +y up, +z toward the scene.
 */
#ifndef KVDSP_SRP_TRACKER_H
#define KVDSP_SRP_TRACKER_H

#include <stdint.h>

#include "dsp_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_SRP_HOP 128
#define KVDSP_SRP_MAX_MICS 16
#define KVDSP_SRP_MAX_POINTS 4096
#define KVDSP_SRP_MAX_PAIRS 120
#define KVDSP_SRP_EVAL_PAIRS 12    /* pairs (longest baselines) used per map point */
#define KVDSP_SRP_LAG_BUDGET 256   /* sum over pairs of 2 L + 1 */
#define KVDSP_SRP_MAX_LAG 63
#define KVDSP_SRP_SLICES 8
#define KVDSP_SRP_SLOTS 3
#define KVDSP_SRP_NEIGHBOURS 8
#define KVDSP_SRP_UPSAMPLE 8
#define KVDSP_SRP_UP_SIZE (KVDSP_SRP_LAG_BUDGET * KVDSP_SRP_UPSAMPLE + KVDSP_SRP_EVAL_PAIRS)
#define KVDSP_SRP_MAX_CANDIDATES 256

enum { KVDSP_GRID_HALFSPHERE = 0, KVDSP_GRID_RING = 1 };
#define KVDSP_GRID_DEFAULT_HALFSPHERE 1000
#define KVDSP_GRID_DEFAULT_RING 360

typedef struct kvdsp_srp_config_t {
    int n_mics;                          /* 2..16 */
    float pos[KVDSP_SRP_MAX_MICS][3];    /* metres */
    float dir[KVDSP_SRP_MAX_MICS][3];    /* facing (cardioids) */
    uint8_t cardioid[KVDSP_SRP_MAX_MICS];
    int rows[KVDSP_SRP_MAX_MICS];        /* input channel of each microphone */
    float fs;                            /* Hz */
    float sound_speed;                   /* m/s; non-finite or <= 0 gives 343 */
    int grid_id;                         /* KVDSP_GRID_* */
    int n_points;                        /* <= 0: the grid's default; clamped to KVDSP_SRP_MAX_POINTS */
    float vad_threshold_db;              /* level over the noise floor where voice activity starts */
} kvdsp_srp_config_t;

typedef struct kvdsp_track_t {
    float x, y, z, energy; /* (x, y, z) = energy x unit direction; all 0 for an empty slot */
} kvdsp_track_t;

typedef struct kvdsp_peak_dir_t {
    float az_deg, el_deg, strength, unused; /* azimuth atan2(x, z), elevation asin(y), map value */
} kvdsp_peak_dir_t;

typedef struct kvdsp_srp_t {
    kvdsp_srp_config_t cfg;
    float fs, c;
    int n_points;
    /* pairs, by decreasing baseline */
    int n_pairs, n_eval;
    int pi[KVDSP_SRP_MAX_PAIRS], pj[KVDSP_SRP_MAX_PAIRS], lag_max[KVDSP_SRP_MAX_PAIRS], off[KVDSP_SRP_MAX_PAIRS];
    float corr[KVDSP_SRP_LAG_BUDGET];
    int up_off[KVDSP_SRP_EVAL_PAIRS];
    float up[KVDSP_SRP_UP_SIZE]; /* the evaluated pairs' correlations frozen at the sweep start, 1/8-lag steps */
    float corr_alpha;
    /* per microphone: DC blocker and the sign bits of the previous and the current hop */
    float dc_x1[KVDSP_SRP_MAX_MICS], dc_y1[KVDSP_SRP_MAX_MICS], dc_r;
    uint64_t bits[KVDSP_SRP_MAX_MICS][4];
    /* grid and map */
    float grid[KVDSP_SRP_MAX_POINTS][3];
    uint16_t lag_idx[KVDSP_SRP_MAX_POINTS][KVDSP_SRP_EVAL_PAIRS]; /* index into up[] of each point's lag */
    uint16_t nbr[KVDSP_SRP_MAX_POINTS][KVDSP_SRP_NEIGHBOURS]; /* nearby grid points (local-maximum test) */
    uint8_t n_nbr[KVDSP_SRP_MAX_POINTS];
    float map[KVDSP_SRP_MAX_POINTS];
    uint16_t cand[KVDSP_SRP_MAX_CANDIDATES];
    int slice;
    /* voice activity */
    kvdsp_floor_vad_t vad;
    double sweep_energy; /* sum of hop mean squares since the last refresh */
    int v_count;         /* hops since the last refresh */
    int bypass;
    float last_v; /* mean presence over the last map refresh */
    /* slots */
    float slot_dir[KVDSP_SRP_SLOTS][3], out_dir[KVDSP_SRP_SLOTS][3], slot_e[KVDSP_SRP_SLOTS];
    float hold_timer[KVDSP_SRP_SLOTS];
    float rate, hold_s;
    kvdsp_peak_dir_t peaks[2];
    float best_dir[3];   /* strongest peak of the last refresh */
    float best_conf;     /* its confidence in [0, 1] */
    int refreshes;       /* completed map refreshes */
} kvdsp_srp_t;

/* Fills direction k (0-based) of grid grid_id with n points, computed in float32 exactly as the host draws it. */
void kvdsp_srp_grid_point(int grid_id, int n, int k, float u[3]);

/* Returns 0, or -1 for a configuration it cannot run (count, non-finite values, zero facing vector). */
int kvdsp_srp_init(kvdsp_srp_t *s, const kvdsp_srp_config_t *cfg);
/* Clears histories, map, gate and slots; keeps the configuration and the rate, hold and gate settings. */
void kvdsp_srp_reset(kvdsp_srp_t *s);
/* Smoothing factor toward new observations, clamped to [0.01, 1]; non-finite values are ignored. */
void kvdsp_srp_set_rate(kvdsp_srp_t *s, float rate);
/* Output hold in seconds, clamped to [0, 1]; non-finite = 0 (off). */
void kvdsp_srp_set_hold(kvdsp_srp_t *s, float seconds);
/* 0: voice-activity gate active; anything else: gate bypassed (presence 1). */
void kvdsp_srp_set_bypass(kvdsp_srp_t *s, int32_t mask);
/* One hop of KVDSP_SRP_HOP frames; microphone m reads channel cfg.rows[m] of `in`. Always fills tracks
 * (3 records) and, when dirs is not NULL, the two strongest peaks. */
void kvdsp_srp_process_hop(kvdsp_srp_t *s, const float *in, kvdsp_layout_t lay, kvdsp_track_t tracks[3],
                           kvdsp_peak_dir_t *dirs);

#ifdef __cplusplus
}
#endif

#endif
