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

/* For a caller that forms y and b itself, a whole sub-block at a time from a sub-block boundary (s->count == 0),
 * with the same result as kvdsp_pf_process. kvdsp_pf_ramp gives the sub-block's first gain g_0 and its step:
 * out[2j] = g_j y[2j], out[2j + 1] = (g_j + step) y[2j + 1], g_(j+1) = g_j + (step + step). Then
 * kvdsp_pf_sub_block_end takes the sums of y^2 and b^2 over the sub-block's even positions (summed in order)
 * and ends the sub-block. */
static inline float kvdsp_pf_ramp(const kvdsp_postfilter_t *s, float *step) {
    const float st = (s->g_to - s->g_from) * (1.0f / (float)KVDSP_PF_SUB);
    *step = st;
    return s->g_from + st * 1.0f;
}
void kvdsp_pf_sub_block_end(kvdsp_postfilter_t *s, float sum_y2, float sum_b2);

#ifdef __cplusplus
}
#endif

#endif
