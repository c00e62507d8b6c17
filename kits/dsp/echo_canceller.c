/* Echo canceller: bulk delay by one-bit correlation, NLMS, double-talk freeze. See echo_canceller.h. */
#include "echo_canceller.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "dsp_common.h"

#define WIN_BITS (KVDSP_AEC_WIN_WORDS * 64)
#define PREFIX_BITS (KVDSP_AEC_PREFIX_WORDS * 64)

void kvdsp_aec_init(kvdsp_aec_t *s, float fs) {
    memset(s, 0, sizeof *s);
    s->fs = fs > 0.0f ? fs : 16000.0f;
    kvdsp_aec_reset(s);
}

void kvdsp_aec_reset(kvdsp_aec_t *s) {
    const float fs = s->fs;
    memset(s, 0, sizeof *s);
    s->fs = fs;
    s->mu = 0.3f;
    s->p_alpha = kvdsp_alpha(1.0 / fs, 0.2);
    s->max_frozen_run = (int)(0.5 * fs);
    s->sub_len = (int)(0.032 * fs / KVDSP_AEC_PEAK_RING + 0.5);
    if (s->sub_len < 1) s->sub_len = 1;
    s->freeze_len = (int)(0.040 * fs + 0.5);
    s->next_lag = -1;
}

static inline uint64_t bits_at(const uint64_t *a, int bit) {
    const int w = bit >> 6, sh = bit & 63;
    if (sh == 0) return a[w];
    return (a[w] >> sh) | (a[w + 1] << (64 - sh));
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

/* End of a correlation window: freeze its bits for the search and start collecting the next window. */
static void end_window(kvdsp_aec_t *s) {
    memcpy(s->done_b, s->bbits, sizeof s->done_b);
    memcpy(s->done_r, s->rbits, sizeof s->done_r);
    s->next_lag = 0;
    s->best_lag = -1;
    s->best_corr = 0.0f;
    /* The newest reference bits become the history of the next window. */
    memmove(s->rbits, s->rbits + KVDSP_AEC_WIN_WORDS, KVDSP_AEC_PREFIX_WORDS * sizeof(uint64_t));
    memset(s->rbits + KVDSP_AEC_PREFIX_WORDS, 0, KVDSP_AEC_WIN_WORDS * sizeof(uint64_t));
    memset(s->bbits, 0, sizeof s->bbits);
    s->nbits = 0;
}

/* Searches up to `count` lags of the frozen window (spread over the next window, so no block carries the
 * whole search); after the last lag, takes the strongest one-bit correlation as the new bulk delay. */
static void search_lags(kvdsp_aec_t *s, int count) {
    if (s->next_lag < 0) return;
    for (; count > 0 && s->next_lag <= KVDSP_AEC_MAX_LAG; --count, ++s->next_lag) {
        const int lag = s->next_lag;
        int disagree = 0;
        for (int k = 0; k < KVDSP_AEC_WIN_WORDS; ++k)
            disagree += popcount64(s->done_b[k] ^ bits_at(s->done_r, PREFIX_BITS + 64 * k - lag));
        const float corr = (float)(WIN_BITS - 2 * disagree) / (float)WIN_BITS;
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

void kvdsp_aec_process(kvdsp_aec_t *s, const float *b, int b_stride, const float *r, int r_stride, float *out,
                       int out_stride, int n) {
    const int mask = KVDSP_AEC_LINE - 1;
    s->norm = tap_norm(s);
    for (int i = 0; i < n; ++i) {
        const float bi = b[i * b_stride];
        const float ri = r[i * r_stride];
        /* Delay line: the sample leaving the filter span goes out of the norm, the new one comes in. */
        const float leaving = window(s)[0];
        s->lpos = (s->lpos + 1) & mask;
        s->line[s->lpos] = ri;
        s->line[s->lpos + KVDSP_AEC_LINE] = ri;
        const float *x = window(s);
        const float entering = x[KVDSP_AEC_TAPS - 1];
        s->norm += entering * entering - leaving * leaving;
        if (s->norm < 0.0f) s->norm = 0.0f;

        float yhat = 0.0f;
        for (int j = 0; j < KVDSP_AEC_TAPS; ++j) yhat += s->hr[j] * x[j];
        const float e = bi - yhat;
        out[i * out_stride] = e;

        /* Double talk: once converged, a beam well above the recent echo estimate freezes adaptation. */
        s->pb = kvdsp_flush(s->pb + s->p_alpha * (bi * bi - s->pb));
        s->pe = kvdsp_flush(s->pe + s->p_alpha * (e * e - s->pe));
        const float ay = fabsf(yhat);
        if (ay > s->sub_max) s->sub_max = ay;
        const float recent = s->ring_max > s->sub_max ? s->ring_max : s->sub_max;
        if (s->pb > 4.0f * s->pe) s->converged = 1;
        /* A path that changed for good freezes without pause: after half a second, adapt again. */
        if (s->frozen_run > s->max_frozen_run) {
            s->converged = 0;
            s->frozen_run = 0;
            s->freeze_left = 0;
        }
        if (s->converged && fabsf(bi) > 2.0f * recent) s->freeze_left = s->freeze_len;
        if (++s->sub_count >= s->sub_len) {
            s->peaks[s->peak_pos] = s->sub_max;
            s->peak_pos = (s->peak_pos + 1) % KVDSP_AEC_PEAK_RING;
            s->sub_max = 0.0f;
            s->sub_count = 0;
            float m = 0.0f;
            for (int k = 0; k < KVDSP_AEC_PEAK_RING; ++k)
                if (s->peaks[k] > m) m = s->peaks[k];
            s->ring_max = m;
        }

        if (s->freeze_left > 0) {
            --s->freeze_left;
            ++s->frozen_run;
        } else {
            s->frozen_run = 0;
            const float g = s->mu * e / (s->norm + 1e-6f);
            for (int j = 0; j < KVDSP_AEC_TAPS; ++j) s->hr[j] += g * x[j];
        }

        /* One-bit correlator. */
        const int j = s->nbits;
        if (bi > 0.0f) s->bbits[j >> 6] |= (uint64_t)1 << (j & 63);
        if (ri > 0.0f) s->rbits[KVDSP_AEC_PREFIX_WORDS + (j >> 6)] |= (uint64_t)1 << (j & 63);
        if (++s->nbits == WIN_BITS) end_window(s);
    }
    const int before = s->delay;
    search_lags(s, (KVDSP_AEC_MAX_LAG + 1) * n / WIN_BITS + 1);
    if (s->delay != before) s->norm = tap_norm(s);
}
