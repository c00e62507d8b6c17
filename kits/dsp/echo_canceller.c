/* Echo canceller: bulk delay by one-bit correlation, NLMS, double-talk freeze. See echo_canceller.h. */
#include "echo_canceller.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "dsp_common.h"

#define WIN_BITS (KVDSP_AEC_WIN_WORDS * 64) /* beam bits per window */
#define PREFIX_BITS (KVDSP_AEC_PREFIX_WORDS * 64)
#define R_WORDS (KVDSP_AEC_PREFIX_WORDS + KVDSP_AEC_WIN_WORDS)

void kvdsp_aec_init(kvdsp_aec_t *s, float fs) {
    memset(s, 0, sizeof *s);
    s->fs = fs > 0.0f ? fs : 16000.0f;
    kvdsp_aec_reset(s);
}

void kvdsp_aec_reset(kvdsp_aec_t *s) {
    const float fs = s->fs;
    memset(s, 0, sizeof *s);
    s->fs = fs;
    /* NLMS step of the sparse update (one sample in KVDSP_AEC_UPDATE_EVERY): a step of mu shrinks the
     * misalignment by about mu (2 - mu) per update. */
    s->mu = 0.9f;
    s->p_alpha = kvdsp_alpha((double)KVDSP_AEC_UPDATE_EVERY / fs, 0.2);
    s->max_frozen_run = (int)(0.5 * fs);
    s->sub_len = (int)(0.032 * fs / KVDSP_AEC_PEAK_RING + 0.5);
    if (s->sub_len < 1) s->sub_len = 1;
    s->freeze_len = (int)(0.040 * fs + 0.5);
    s->next_lag = -1;
}

static inline int popcount64(uint64_t v) { return __builtin_popcountll(v); }

/* Moves the filter to a new bulk delay, keeping what it has learnt: the tap for reference lag D + k moves to
 * D' + k'. hr[j] is the tap of reference lag D + (TAPS - 1 - j). */
static void set_delay(kvdsp_aec_t *s, int d) {
    float h[KVDSP_AEC_TAPS];
    const int shift = d - s->delay;
    for (int k = 0; k < KVDSP_AEC_TAPS; ++k) {
        const int src = k + shift;
        h[k] = (src >= 0 && src < KVDSP_AEC_TAPS) ? s->hr[KVDSP_AEC_TAPS - 1 - src] : 0.0f;
    }
    for (int k = 0; k < KVDSP_AEC_TAPS; ++k) s->hr[KVDSP_AEC_TAPS - 1 - k] = h[k];
    if (abs(shift) >= 8) s->converged = 0;
    s->delay = d;
}

/* Bits p, p + DECIM, p + 2 DECIM, ... of w as bits 0, 1, 2, ... (64 / DECIM of them). */
static inline uint64_t phase_bits(uint64_t w, int p) {
#if KVDSP_AEC_DECIM == 8
    uint64_t x = (w >> p) & 0x0101010101010101ULL;
    x = (x | (x >> 7)) & 0x0003000300030003ULL;
    x = (x | (x >> 14)) & 0x0000000F0000000FULL;
    x = (x | (x >> 28)) & 0xFFULL;
#elif KVDSP_AEC_DECIM == 4
    uint64_t x = (w >> p) & 0x1111111111111111ULL;
    x = (x | (x >> 3)) & 0x0303030303030303ULL;
    x = (x | (x >> 6)) & 0x000F000F000F000FULL;
    x = (x | (x >> 12)) & 0x000000FF000000FFULL;
    x = (x | (x >> 24)) & 0xFFFFULL;
#else
#error "KVDSP_AEC_DECIM must be 4 or 8"
#endif
    return x;
}

/* End of a correlation window: split the reference into its phase streams, freeze the bits for the search
 * and start collecting the next window. */
static void end_window(kvdsp_aec_t *s) {
    for (int k = 0; k < KVDSP_AEC_WIN_WORDS; ++k) {
        const uint64_t *w = s->rfull + KVDSP_AEC_DECIM * k;
        for (int p = 0; p < KVDSP_AEC_DECIM; ++p) {
            uint64_t v = 0;
            for (int q = 0; q < KVDSP_AEC_DECIM; ++q) v |= phase_bits(w[q], p) << (q * (64 / KVDSP_AEC_DECIM));
            s->rbits[p][KVDSP_AEC_PREFIX_WORDS + k] = v;
        }
    }
    memcpy(s->done_b, s->bbits, sizeof s->done_b);
    memcpy(s->done_r, s->rbits, sizeof s->done_r);
    s->next_lag = 0;
    s->best_lag = -1;
    s->best_corr = 0.0f;
    /* The newest reference bits of each phase become the history of the next window. */
    for (int p = 0; p < KVDSP_AEC_DECIM; ++p) {
        memmove(s->rbits[p], s->rbits[p] + KVDSP_AEC_WIN_WORDS, KVDSP_AEC_PREFIX_WORDS * sizeof(uint64_t));
        memset(s->rbits[p] + KVDSP_AEC_PREFIX_WORDS, 0, KVDSP_AEC_WIN_WORDS * sizeof(uint64_t));
    }
    memset(s->bbits, 0, sizeof s->bbits);
    s->nbits = 0;
}

/* Disagreements between the window's beam bits and the reference `lag` samples earlier. Beam bit m is window
 * sample DECIM m + DECIM - 1; the reference sample DECIM m + DECIM - 1 - lag = DECIM (m - c) + ph with
 * c = lag / DECIM, ph = DECIM - 1 - lag % DECIM is bit PREFIX_BITS + m - c of stream ph. The shift is the same
 * for every word: one aligned pass per lag. */
static int disagreements(const kvdsp_aec_t *s, int lag) {
    const int c = lag / KVDSP_AEC_DECIM, ph = KVDSP_AEC_DECIM - 1 - lag % KVDSP_AEC_DECIM;
    const int start = PREFIX_BITS - c; /* stream bit of beam bit 0 */
    const uint64_t *a = s->done_r[ph] + (start >> 6);
    const int sh = start & 63;
    int d = 0;
    if (sh == 0) {
        for (int k = 0; k < KVDSP_AEC_WIN_WORDS; ++k) d += popcount64(s->done_b[k] ^ a[k]);
    } else {
        uint64_t lo = a[0];
        for (int k = 0; k < KVDSP_AEC_WIN_WORDS; ++k) {
            const uint64_t hi = a[k + 1];
            d += popcount64(s->done_b[k] ^ ((lo >> sh) | (hi << (64 - sh))));
            lo = hi;
        }
    }
    return d;
}

/* Searches up to `count` lags of the frozen window (spread over the next window, so no block carries the
 * whole search); after the last lag, takes the strongest one-bit correlation as the new bulk delay. */
static void search_lags(kvdsp_aec_t *s, int count) {
    if (s->next_lag < 0) return;
    for (; count > 0 && s->next_lag <= KVDSP_AEC_MAX_LAG; --count, ++s->next_lag) {
        const int lag = s->next_lag;
        const float corr = (float)(WIN_BITS - 2 * disagreements(s, lag)) / (float)WIN_BITS;
        if (fabsf(corr) > s->best_corr) {
            s->best_corr = fabsf(corr);
            s->best_lag = lag;
        }
    }
    if (s->next_lag <= KVDSP_AEC_MAX_LAG) return;
    s->next_lag = -1;
    if (s->best_lag >= 0 && s->best_corr > 0.1f) {
        s->last_peak_corr = s->best_corr;
        int d = s->best_lag - 4;
        if (d < 0) d = 0;
        /* The filter spans 32 taps: a peak that moved by a sample or two needs no shift. */
        if (abs(d - s->delay) > 2) set_delay(s, d);
    }
}

/* The filter's reference samples r(t - D - TAPS + 1) ... r(t - D), oldest first: contiguous because every
 * sample is written twice, LINE apart. */
static inline const float *window(const kvdsp_aec_t *s) {
    return s->line + s->lpos + KVDSP_AEC_LINE - s->delay - (KVDSP_AEC_TAPS - 1);
}

static float tap_norm(const kvdsp_aec_t *s) {
    const float *x = window(s);
    float acc = 0.0f;
    for (int j = 0; j < KVDSP_AEC_TAPS; ++j) acc += x[j] * x[j];
    return acc;
}

#if defined(__clang__)
#define AEC_UNROLL _Pragma("clang loop unroll(full)")
#else
#define AEC_UNROLL
#endif

void kvdsp_aec_process(kvdsp_aec_t *s, const float *b, int b_stride, const float *r, int r_stride, float *out,
                       int out_stride, int n) {
    const int mask = KVDSP_AEC_LINE - 1;
    /* Taps and per-sample state in locals for the block (the loops over the taps unroll fully). */
    float h[KVDSP_AEC_TAPS];
    AEC_UNROLL
    for (int j = 0; j < KVDSP_AEC_TAPS; ++j) h[j] = s->hr[j];
    const float mu = s->mu, p_alpha = s->p_alpha;
    float *line = s->line;
    const int span = KVDSP_AEC_LINE - s->delay - (KVDSP_AEC_TAPS - 1); /* window start - lpos */
    int lpos = s->lpos;
    float norm = tap_norm(s);
    float sub_max = s->sub_max, ring_max = s->ring_max, sbb = s->acc_bb, see = s->acc_ee;
    int freeze_left = s->freeze_left, frozen_run = s->frozen_run;
    unsigned t = (unsigned)s->nbits;
    int converged = s->converged, sub_count = s->sub_count;
    const int sub_len = s->sub_len, freeze_len = s->freeze_len;
    /* Near-end talk: the beam above twice the recent echo estimate (the ring's and this sub-block's peak). */
    float talk_thr = 2.0f * (ring_max > sub_max ? ring_max : sub_max);
    uint64_t rword = s->rword, bword = s->bword;
    /* Everything after the estimate of sample i: output, double talk, the group's power and tap update
     * (x: the sample's filter window), the peak ring and the correlator's bits. */
#define AEC_TAIL(bi, ri, yhat, x, o)                                                                                 \
    do {                                                                                                             \
        const float e = (bi) - (yhat);                                                                               \
        *(o) = e;                                                                                                    \
        /* Double talk: once converged, a beam well above the recent echo estimate freezes adaptation. */           \
        sbb += (bi) * (bi);                                                                                          \
        see += e * e;                                                                                                \
        const float ay = fabsf(yhat);                                                                                \
        if (ay > sub_max) {                                                                                          \
            sub_max = ay;                                                                                            \
            talk_thr = 2.0f * (ring_max > sub_max ? ring_max : sub_max);                                             \
        }                                                                                                            \
        if (converged && fabsf(bi) > talk_thr) freeze_left = freeze_len;                                            \
        if (freeze_left > 0) {                                                                                       \
            --freeze_left;                                                                                           \
            ++frozen_run;                                                                                            \
        } else {                                                                                                     \
            frozen_run = 0;                                                                                          \
        }                                                                                                            \
        rword |= (uint64_t)((ri) > 0.0f) << (t & 63);                                                                \
        if ((t & (KVDSP_AEC_DECIM - 1)) == KVDSP_AEC_DECIM - 1) { /* the last sample of a group */                  \
            /* The correlator's beam bit of the group. */                                                            \
            bword |= (uint64_t)((bi) > 0.0f) << ((t / KVDSP_AEC_DECIM) & 63);                                        \
            /* Beam and error powers (0.2 s), smoothed once per group of samples. */                                \
            s->pb = kvdsp_flush(s->pb + p_alpha * (sbb * (1.0f / KVDSP_AEC_DECIM) - s->pb));                        \
            s->pe = kvdsp_flush(s->pe + p_alpha * (see * (1.0f / KVDSP_AEC_DECIM) - s->pe));                        \
            sbb = see = 0.0f;                                                                                        \
            if (s->pb > 4.0f * s->pe) converged = 1;                                                                 \
            /* A path that changed for good freezes without pause: after half a second, adapt again. */             \
            if (frozen_run > s->max_frozen_run) {                                                                    \
                converged = 0;                                                                                       \
                frozen_run = 0;                                                                                      \
                freeze_left = 0;                                                                                     \
            }                                                                                                        \
            /* The taps step on the group's last sample unless it is frozen. */                                     \
            if (frozen_run == 0) {                                                                                   \
                const float g = mu * e / (norm + 1e-6f);                                                             \
                AEC_UNROLL                                                                                           \
                for (int j = 0; j < KVDSP_AEC_TAPS; ++j) h[j] += g * (x)[j];                                         \
            }                                                                                                        \
            /* Peak ring of the estimate: one entry per sub_len samples (counted in whole groups). */               \
            sub_count += KVDSP_AEC_DECIM;                                                                            \
            if (sub_count >= sub_len) {                                                                              \
                s->peaks[s->peak_pos] = sub_max;                                                                     \
                s->peak_pos = (s->peak_pos + 1) % KVDSP_AEC_PEAK_RING;                                               \
                sub_max = 0.0f;                                                                                      \
                sub_count = 0;                                                                                       \
                float m = 0.0f;                                                                                      \
                for (int k = 0; k < KVDSP_AEC_PEAK_RING; ++k)                                                        \
                    if (s->peaks[k] > m) m = s->peaks[k];                                                            \
                ring_max = m;                                                                                        \
                talk_thr = 2.0f * ring_max;                                                                          \
            }                                                                                                        \
            if ((t & 63) == 63) {                                                                                    \
                s->rfull[t >> 6] = rword;                                                                            \
                rword = 0;                                                                                           \
                if ((t & (64 * KVDSP_AEC_DECIM - 1)) == 64 * KVDSP_AEC_DECIM - 1) {                                  \
                    s->bbits[t / (64 * KVDSP_AEC_DECIM)] = bword;                                                    \
                    bword = 0;                                                                                       \
                }                                                                                                    \
            }                                                                                                        \
            if (t == KVDSP_AEC_WIN_SAMPLES - 1) end_window(s);                                                       \
        }                                                                                                            \
        t = (t + 1) & (KVDSP_AEC_WIN_SAMPLES - 1);                                                                   \
    } while (0)

    const float *bp = b, *rp = r;
    float *op = out;
    for (int i = 0; i < n; ++i) {
        const float bi = *bp, ri = *rp;
        bp += b_stride;
        rp += r_stride;
        /* Delay line: the sample leaving the filter span goes out of the norm, the new one comes in. */
        const float leaving = line[lpos + span];
        lpos = (lpos + 1) & mask;
        line[lpos] = ri;
        line[lpos + KVDSP_AEC_LINE] = ri;
        const float *x = kvdsp_opaque(line + lpos + span);
        const float entering = x[KVDSP_AEC_TAPS - 1];
        norm += entering * entering - leaving * leaving;
        if (norm < 0.0f) norm = 0.0f;
        float yhat = h[0] * x[0];
        AEC_UNROLL
        for (int j = 1; j < KVDSP_AEC_TAPS; ++j) yhat += h[j] * x[j];
        AEC_TAIL(bi, ri, yhat, x, op);
        op += out_stride;
    }
#undef AEC_TAIL
    AEC_UNROLL
    for (int j = 0; j < KVDSP_AEC_TAPS; ++j) s->hr[j] = h[j];
    s->lpos = lpos;
    s->norm = norm;
    s->sub_max = sub_max;
    s->ring_max = ring_max;
    s->acc_bb = sbb;
    s->acc_ee = see;
    s->freeze_left = freeze_left;
    s->frozen_run = frozen_run;
    s->nbits = (int)t;
    s->converged = converged;
    s->sub_count = sub_count;
    s->rword = rword;
    s->bword = bword;
    const int before = s->delay;
    search_lags(s, (KVDSP_AEC_MAX_LAG + 1) * n / KVDSP_AEC_WIN_SAMPLES + 1);
    if (s->delay != before) s->norm = tap_norm(s);
}
