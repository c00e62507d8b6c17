/*
 * Generalized Beamformer engine: STFT filter-and-sum with the per-bin weights of a calibration (ZIZ_CALIB
 * blob), y = w^H x per bin, optional per-bin EQ, gain and a stationary Wiener post-filter; square-root Hann
 * windows, 50 % overlap, latency one hop. The STFT is sized to the stream rate and each bin takes the
 * calibration bin nearest in frequency. Offline-class cost (several FFTs per hop).
 * create allocates everything (and keeps pointers into the calibration, which the host keeps valid until
 * after destroy); process allocates nothing. One instance per stream; not thread-safe. Deterministic.
 */
#ifndef KVDSP_GB_BEAMFORMER_H
#define KVDSP_GB_BEAMFORMER_H

#include <stdint.h>

#include "dsp_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* create statuses (0 = created). */
enum {
    KVDSP_GB_OK = 0,
    KVDSP_GB_NO_CALIBRATION = 2, /* NULL calibration, or smaller than the calibration record */
    KVDSP_GB_INCONSISTENT = 4,   /* the calibration's own checks fail (or it cannot run at this rate) */
    KVDSP_GB_WRONG_COUNT = 5,    /* its microphone count is not this template's */
    KVDSP_GB_NO_MEMORY = 6
};

typedef struct kvdsp_gb_t kvdsp_gb_t;

/* calib: a kvblock_generalized_beamformer_calib_t of `size` bytes; n_inputs: the template's microphone count.
 * On success *out holds the engine and *block_size the hop at the stream rate; on failure *out is NULL. */
int kvdsp_gb_create(kvdsp_gb_t **out, uint32_t sample_rate, uint16_t *block_size, const void *calib, uint32_t size,
                    int n_inputs);
/* One hop: n must be the block size create reported (other sizes output silence). */
void kvdsp_gb_process(kvdsp_gb_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n);
void kvdsp_gb_reset(kvdsp_gb_t *s);
void kvdsp_gb_destroy(kvdsp_gb_t *s);

#ifdef __cplusplus
}
#endif

#endif
