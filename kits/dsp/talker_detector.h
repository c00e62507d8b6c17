/*
 * Talker detector of the smart glasses and the own-voice flag: per block, for each omni/mouth-gradient pair
 * (W, Z), the powers of the mouth cardioid (W + Z) / 2 and the anti-cardioid (W - Z) / 2 give an own-voice
 * score in [-1, 1]; with speech present (summed omnis over their noise floor) a high score is the wearer, a
 * low one someone else. Two control outputs, "Wearer" and "Others", follow their targets (attack 10 ms,
 * release 200 ms), constant within a block, both 0 in silence.
 * Caller-owned state, no allocation; one per stream; not thread-safe. Deterministic.
 */
#ifndef KVDSP_TALKER_DETECTOR_H
#define KVDSP_TALKER_DETECTOR_H

#include "dsp_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_TD_MAX_PAIRS 3

typedef struct kvdsp_talker_t {
    float fs;
    int n_pairs;
    int iw[KVDSP_TD_MAX_PAIRS], iz[KVDSP_TD_MAX_PAIRS];
    kvdsp_floor_vad_t vad;
    float wearer, others;
    float score, presence; /* of the last block */
    int own_voice;         /* the own-voice flag of the last block */
    int a_n;               /* block length the smoothing factors below are for (0: none yet) */
    float a_up, a_down;
} kvdsp_talker_t;

/* n_pairs 1..3 pairs of input channels (omni, mouth gradient). Returns 0, or -1 for a bad pair count. */
int kvdsp_td_init(kvdsp_talker_t *s, float fs, int n_pairs, const int *iw, const int *iz);
void kvdsp_td_reset(kvdsp_talker_t *s);
/* One block of n frames; either output may be NULL. */
void kvdsp_td_process(kvdsp_talker_t *s, const float *in, kvdsp_layout_t lay, float *wearer, float *others,
                      int out_stride, int n);

#ifdef __cplusplus
}
#endif

#endif
