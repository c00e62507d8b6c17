/*
 * Directional post-filter of the "Nonlinear" and "Enhanced" modes: a gain on the front beam y from the
 * power ratio of a complementary back beam b, g* = clamp(1 - k P_b / P_y, 0.125, 1) per 32-sample sub-block,
 * smoothed (attack 5 ms, release 50 ms) and ramped per sample; the powers are measured on every other sample.
 * Side-chain form: powers with their noise floors (minimum tracking) taken off first. Nonlinear by design.
 * Caller-owned state, no allocation; one per stream; not thread-safe. Deterministic; zero latency (a
 * sub-block's gain applies from the next sub-block).
 */
#ifndef KVDSP_POSTFILTER_H
#define KVDSP_POSTFILTER_H

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_PF_SUB 32

typedef struct kvdsp_postfilter_t {
    float k, g_min;
    int side_chain;
    float py, pb, p_alpha;          /* sub-block powers, 20 ms */
    float ny, nb, rise;             /* side chain: noise floors of the two powers */
    float acc_y, acc_b;
    int count;
    int started;                    /* a sub-block has been measured */
    float g, att, rel;              /* smoothed gain */
    float g_from, g_to;             /* per-sample ramp over the current sub-block */
} kvdsp_postfilter_t;

/* k: 1.0 "Nonlinear", 1.2 shotgun, 1.5 "Enhanced". */
void kvdsp_pf_init(kvdsp_postfilter_t *s, float fs, float k, int side_chain);
void kvdsp_pf_reset(kvdsp_postfilter_t *s);
/* out[i] = g(i) y[i]; out may alias y (same stride). */
void kvdsp_pf_process(kvdsp_postfilter_t *s, const float *y, int y_stride, const float *b, int b_stride, float *out,
                      int out_stride, int n);

#ifdef __cplusplus
}
#endif

#endif
