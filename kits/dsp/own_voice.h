/*
 * Own-voice removal with lookahead (smart glasses' "Own-Voice Removal" modes): the ambient beam p, delayed by
 * the lookahead D, minus an 8-tap NLMS estimate from the mouth cardioid r at lags D - 4 ... D + 3 (reference
 * samples newer than the delayed primary: the lookahead), adapted only while the wearer talks (mouth
 * cardioid power above four times the ambient beam's). Adds D of latency. The taps take their normalised
 * step on one sample in KVDSP_OVR_UPDATE_EVERY; the powers and the flag are updated per sub-block of
 * KVDSP_OVR_SUB samples.
 * Caller-owned state (about 33 KB), no allocation; one per stream; not thread-safe. Deterministic.
 */
#ifndef KVDSP_OWN_VOICE_H
#define KVDSP_OWN_VOICE_H

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_OVR_TAPS 8
#define KVDSP_OVR_LINE 2048 /* > 40 ms at 48 kHz plus the taps (power of two) */
#define KVDSP_OVR_SUB 16         /* samples per power update and own-voice decision */
#define KVDSP_OVR_UPDATE_EVERY 8 /* samples per tap update (divides KVDSP_OVR_SUB) */

typedef struct kvdsp_ovr_t {
    int delay;                       /* D, samples */
    float mu;
    float hr[KVDSP_OVR_TAPS];        /* hr[j] weighs r(t - D - 3 + j) */
    /* Histories (rings of LINE samples, each sample stored at i and i + LINE so that every read window is
     * contiguous): the ambient beam in line[0, 2 LINE), the mouth cardioid in line[2 LINE, 4 LINE). */
    float line[4 * KVDSP_OVR_LINE];
    int pos;                         /* ring index of the next sample */
    float pp, pr, p_alpha;           /* powers of the ambient beam and the mouth cardioid (10 ms) */
    float acc_p, acc_r;              /* power sums of the current sub-block */
    int count;                       /* samples of the current sub-block so far */
    int own_voice;                   /* the flag of the last complete sub-block */
} kvdsp_ovr_t;

/* lookahead_ms: the "Lookahead (ms)" value, clamped to [5, 40]; non-finite values take default_ms. */
void kvdsp_ovr_init(kvdsp_ovr_t *s, float fs, float lookahead_ms, float default_ms);
void kvdsp_ovr_reset(kvdsp_ovr_t *s);
/* p: ambient beam, r: mouth cardioid; out = p(t - D) - estimate. */
void kvdsp_ovr_process(kvdsp_ovr_t *s, const float *p, int p_stride, const float *r, int r_stride, float *out,
                       int out_stride, int n);

#ifdef __cplusplus
}
#endif

#endif
