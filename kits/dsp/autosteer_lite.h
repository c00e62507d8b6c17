/*
 * "Autosteer Lite" of the tabletop kit: eight fixed first-order cardioids at 45-degree steps on coincident
 * W, X (+right), Y (+front) capsules; every 8 blocks, while speech is present, the beam with the highest
 * smoothed power (100 ms) is chosen; a change cross-fades over one block. Beam powers come from the block's
 * 3 x 3 covariance (taken over every other frame), so only the chosen beams are formed per sample.
 * Caller-owned state, no allocation; one per stream; not thread-safe. Deterministic.
 */
#ifndef KVDSP_AUTOSTEER_LITE_H
#define KVDSP_AUTOSTEER_LITE_H

#include "dsp_common.h"
#include "fixed_beam.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_ASL_BEAMS 8
#define KVDSP_ASL_DECIDE_BLOCKS 8

typedef struct kvdsp_autosteer_lite_t {
    float fs;
    kvdsp_steered_t beam[KVDSP_ASL_BEAMS];
    float power[KVDSP_ASL_BEAMS];
    kvdsp_floor_vad_t vad;
    int current, previous, fading, blocks;
    float last_v;
    int a_n;   /* block length of the cached smoothing factor a (0: none) */
    float a;
} kvdsp_autosteer_lite_t;

/* Beam k looks at 45 k degrees counter-clockwise from the front; starts on beam 0 (ahead). */
void kvdsp_asl_init(kvdsp_autosteer_lite_t *s, float fs, int iw, int ix, int iy);
void kvdsp_asl_reset(kvdsp_autosteer_lite_t *s);
void kvdsp_asl_process(kvdsp_autosteer_lite_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride,
                       int n);

#ifdef __cplusplus
}
#endif

#endif
