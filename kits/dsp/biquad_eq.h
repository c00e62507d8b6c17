/*
 * Equalisers of the kit module: the "Output EQ" biquad cascade a host hands over as a BIQUADS blob, and the
 * Ebrel kit's three fixed-frequency bands with its proximity correction.
 * One kvdsp_eq_t per stream (caller-owned memory, no allocation); not thread-safe; set_* may come between
 * blocks and refuses malformed coefficients, keeping the previous ones.
 */
#ifndef KVDSP_BIQUAD_EQ_H
#define KVDSP_BIQUAD_EQ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_EQ_MAX_SECTIONS 10
#define KVDSP_EQ_SECTION_BYTES 20 /* five little-endian float32: b0, b1, b2, a1, a2 (a0 = 1) */
#define KVDSP_EQ_MAX_CHANNELS 2   /* outputs of a polyphonic mode */

/* Status of kvdsp_eq_set_blob, returned to the host by the BLOB setter. */
enum {
    KVDSP_EQ_OK = 0,
    KVDSP_EQ_BAD_SIZE = -1,  /* size not a multiple of 20 bytes (or NULL data with a size) */
    KVDSP_EQ_UNSTABLE = -2,  /* a non-finite coefficient, or poles on or outside the unit circle */
    KVDSP_EQ_TOO_MANY = -3   /* more than KVDSP_EQ_MAX_SECTIONS sections */
};

typedef struct kvdsp_eq_t {
    int n_channels;
    int n_sections; /* 0 = flat: process leaves the samples untouched */
    float c[KVDSP_EQ_MAX_SECTIONS][5];
    float z[KVDSP_EQ_MAX_CHANNELS][KVDSP_EQ_MAX_SECTIONS][2];
} kvdsp_eq_t;

/* Flat EQ for n_channels (1 or 2) channels. */
void kvdsp_eq_init(kvdsp_eq_t *eq, int n_channels);

/* Takes a BIQUADS blob (copied: the bytes are only lent for the call). size 0 = flat. Checks in this order:
 * size % 20 (-1), at most 10 sections (-3), every row finite and stable, |a2| < 1 and |a1| < 1 + a2 (-2).
 * On success the filter state is cleared; on refusal nothing changes. */
int kvdsp_eq_set_blob(kvdsp_eq_t *eq, const void *data, uint32_t size);

/* Same checks on coefficient rows given directly (n sections of b0, b1, b2, a1, a2). */
int kvdsp_eq_set_sections(kvdsp_eq_t *eq, const float (*rows)[5], int n);

/* Filters n samples of channel ch in place, x[0], x[stride], ... (transposed direct form II). */
void kvdsp_eq_process(kvdsp_eq_t *eq, int ch, float *x, int stride, int n);

/* Clears the filter state; keeps the coefficients. */
void kvdsp_eq_reset(kvdsp_eq_t *eq);

/* RBJ cookbook designs at sample rate fs (Hz); out = b0, b1, b2, a1, a2 normalised by a0. */
void kvdsp_rbj_low_shelf(float out[5], double fs, double f0, double gain_db, double slope);
void kvdsp_rbj_high_shelf(float out[5], double fs, double f0, double gain_db, double slope);
void kvdsp_rbj_peak(float out[5], double fs, double f0, double gain_db, double q);
void kvdsp_butter2_lowpass(float out[5], double fs, double f0);
void kvdsp_butter2_highpass(float out[5], double fs, double f0);

/* The Ebrel "EQ" bands: a fixed -4 dB low shelf at 150 Hz (proximity correction), then a low shelf at 200 Hz
 * (slope 1), a peak at 1 kHz (Q 1) and a high shelf at 4 kHz with the given gains in dB (clamped to +-12;
 * non-finite = 0); 0 dB bands are left out. Replaces eq's sections and clears its state. */
void kvdsp_eq_design_ebrel(kvdsp_eq_t *eq, double fs, float low_db, float mid_db, float high_db);

#ifdef __cplusplus
}
#endif

#endif
