/*
 * Intensity-vector direction finding on coincident omni + figure-eight capsules (the Pellavine sphere and the
 * Orv): the band-limited omni times each dipole, summed per batch, smoothed while speech is present. At 32 kHz
 * and above the sums take every other sample (the band ends at 4 kHz).
 * Readings use the Pellavine convention: azimuth degrees counter-clockwise from the front (+Y), 90 = left
 * (-X), in [0, 360); elevation degrees, positive DOWN. Caller-owned state, no allocation; one per stream;
 * not thread-safe. Deterministic; batches of any length (0 included) continue one signal without seams.
 */
#ifndef KVDSP_INTENSITY_DOA_H
#define KVDSP_INTENSITY_DOA_H

#include <stdint.h>

#include "fixed_beam.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kvdsp_idoa_t {
    float fs;
    int three_d;        /* estimate elevation */
    int speech_only;    /* weight updates by speech presence */
    float smooth_s;     /* time constant of the direction vector (s) */
    float vad_threshold_db, vad_span_db;
    /* omni band limiter: one-pole high-pass 150 Hz, one-pole low-pass 4 kHz */
    float hp_a, hp_x1, hp_y1, lp_a, lp_y1;
    float floor;        /* noise floor of the band-limited omni (mean square) */
    int floor_started;
    float s[3];         /* smoothed intensity vector (X, Y, Z) */
    float v;            /* presence of the last batch */
    float intensity;    /* presence smoothed: attack 20 ms, release 300 ms */
    int seen;           /* a batch with presence has been seen */
    int decim;          /* the analysis takes every decim-th sample (4 from 40 kHz, 2 from 20 kHz, else 1) */
    int phase;          /* index in the next batch of its first analysis sample */
    int pending;        /* samples of batches that held no analysis sample, counted into the next one */
    int c_n;            /* batch length the cached factors below are for (0: none) */
    float c_rise, c_att, c_rel, c_beta, c_smooth_s;
} kvdsp_idoa_t;

/* Defaults: three_d on, speech-only on, 0.3 s smoothing, presence from 6 dB (0) to 12 dB (1) over the floor. */
void kvdsp_idoa_init(kvdsp_idoa_t *e, float fs);
void kvdsp_idoa_reset(kvdsp_idoa_t *e);
/* n samples of W, X, Y and (optional, NULL for planar arrays) Z, each scaled by its pregain. */
void kvdsp_idoa_process(kvdsp_idoa_t *e, const float *w, const float *x, const float *y, const float *z, int stride,
                        int n, float w_pregain, float xyz_pregain);
/* Current reading; (0, 0, 0) before any speech. intensity: the smoothed presence in [0, 1]. */
void kvdsp_idoa_reading(const kvdsp_idoa_t *e, float *az_deg, float *el_deg, float *intensity);

/* Control-signal forms: azimuth brought to (-180, 180] / 180, and elevation (positive up) / 180. */
float kvdsp_idoa_azimuth_control(float az_deg);
float kvdsp_idoa_elevation_control(float el_down_deg);

/* Autosteered first-order beam (tabletop "Autosteer" modes): each block updates the intensity reading of W, X,
 * Y (pregain 1) and, while speech is present (or always with the gate off), steers a pattern of omni weight a
 * toward its azimuth in the horizontal plane. Starts looking ahead. */
typedef struct kvdsp_isteer_t {
    kvdsp_idoa_t doa;
    kvdsp_steered_t beam;
    float a;
    float az_deg; /* current look azimuth */
    int vad_on;
} kvdsp_isteer_t;

void kvdsp_isteer_init(kvdsp_isteer_t *s, float fs, int iw, int ix, int iy, float a);
/* "VAD": 1 steer only on speech, 0 always; other values are the default (1). */
void kvdsp_isteer_set_vad(kvdsp_isteer_t *s, int32_t on);
void kvdsp_isteer_process(kvdsp_isteer_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n);

#ifdef __cplusplus
}
#endif

#endif
