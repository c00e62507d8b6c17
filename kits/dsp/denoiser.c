/* Three-band stationary-noise suppressor. See denoiser.h.
 *
 * Both band filters are second-order Butterworth sections with symmetric numerators, b0 (1, 2, 1) for the
 * low-pass and b0 (1, -2, 1) for the high-pass, run in direct form I on a shared input history. The output
 * g_lo lo + g_mid mid + g_hi hi with mid = x - lo - hi is formed as g_mid x + (g_lo - g_mid) lo +
 * (g_hi - g_mid) hi, so the middle band is only formed where its power is measured. The splitters keep their
 * band outputs divided by the filters' b0 (the gains carry it).
 * In the parallel form the control is only measured: sums of four control samples (a boxcar low-pass, first
 * null at a quarter of the rate) go through a splitter designed at a quarter of the rate, and every one of its
 * samples enters the sums. A power's scale cancels in the gains (floor and power of a band scale alike).
 * At a quarter of a low rate (16 kHz: 4 kHz) the high band's edge lies at or past the Nyquist frequency, where
 * the high-pass design is unstable; there the control runs through a full-rate splitter of its own and one
 * sample in DN_STATS_EVERY enters the sums, as the audio's bands do in the post form. */
#include "denoiser.h"

#include <math.h>
#include <string.h>

#include "biquad_eq.h"
#include "dsp_common.h"

/* Samples per sample whose bands enter the power sums (a power of two, at least 2). */
#define DN_STATS_EVERY 4
/* Samples per step of the gain ramps (DN_STATS_EVERY: the unrolled runs step after their fourth and eighth
 * samples). */
#define DN_RAMP 4
/* Time constant (s) of the power whose minimum is the noise floor. */
#ifndef DN_FLOOR_TAU
#define DN_FLOOR_TAU 0.060
#endif
/* Band edges (Hz). */
#define DN_LOW_EDGE 500.0
#define DN_HIGH_EDGE 2500.0
/* The quarter-rate control splitter is used where its Nyquist frequency exceeds the high edge by this factor
 * (the boxcar sums alias the octave above it into the high band, so it needs room). */
#define DN_QUARTER_ROOM 1.5

void kvdsp_dn_init(kvdsp_denoiser_t *s, float fs, int32_t level) {
    memset(s, 0, sizeof *s);
    if (!(fs > 0.0f)) fs = 48000.0f;
    s->level = (level >= KVDSP_AI_OFF && level <= KVDSP_AI_LARGE) ? level : KVDSP_AI_OFF;
    static const float GMIN[4] = {1.0f, 0.5f, 0.25f, 0.125f};
    s->g_min = GMIN[s->level];
    kvdsp_butter2_lowpass(s->lo, fs, DN_LOW_EDGE);
    kvdsp_butter2_highpass(s->hi, fs, DN_HIGH_EDGE);
    s->ctrl_full = (double)fs / (2.0 * DN_STATS_EVERY) <= DN_QUARTER_ROOM * DN_HIGH_EDGE;
    if (!s->ctrl_full) {
        kvdsp_butter2_lowpass(s->lo4, fs / DN_STATS_EVERY, DN_LOW_EDGE);
        kvdsp_butter2_highpass(s->hi4, fs / DN_STATS_EVERY, DN_HIGH_EDGE);
    }
    const double step = (double)KVDSP_DN_SUB / fs;
    s->p_alpha = kvdsp_alpha(step, 0.020);
    s->pn_alpha = kvdsp_alpha(step, DN_FLOOR_TAU);
    s->att = kvdsp_alpha(step, 0.005);
    s->rel = kvdsp_alpha(step, 0.080);
    s->rise = (float)pow(10.0, 0.3 * step);
    s->warmup_blocks = (int)(0.25 / step);
    kvdsp_dn_reset(s);
}

void kvdsp_dn_reset(kvdsp_denoiser_t *s) {
    memset(&s->split_x, 0, sizeof s->split_x);
    memset(&s->split_c, 0, sizeof s->split_c);
    s->ctrl_sum = 0.0f;
    for (int b = 0; b < KVDSP_DN_BANDS; ++b) {
        s->acc[b] = s->p[b] = s->pn[b] = s->noise[b] = 0.0f;
        s->g[b] = s->g_from[b] = s->g_to[b] = 1.0f;
    }
    s->count = 0;
    s->started = 0;
    s->warmup = s->warmup_blocks;
}

static void flush_split(kvdsp_dn_split_t *st) {
    st->lo1 = kvdsp_flush(st->lo1);
    st->lo2 = kvdsp_flush(st->lo2);
    st->hi1 = kvdsp_flush(st->hi1);
    st->hi2 = kvdsp_flush(st->hi2);
}

/* The sub-block updates' constants, in locals while whole sub-blocks run. */
typedef struct dn_consts_t {
    float p_alpha, pn_alpha, rise, g_min, att, rel;
} dn_consts_t;

static inline __attribute__((always_inline)) void consts_load(const kvdsp_denoiser_t *s, dn_consts_t *c) {
    c->p_alpha = s->p_alpha;
    c->pn_alpha = s->pn_alpha;
    c->rise = s->rise;
    c->g_min = s->g_min;
    c->att = s->att;
    c->rel = s->rel;
}

/* The per-band state the sub-block updates change, as locals (whole sub-blocks keep it there across
 * sub-blocks; the general route loads and stores it around one update). g_to is always g. */
typedef struct dn_bands_t {
    float p[KVDSP_DN_BANDS], pn[KVDSP_DN_BANDS], noise[KVDSP_DN_BANDS], g[KVDSP_DN_BANDS];
    float g_from[KVDSP_DN_BANDS];
    int started, warmup;
} dn_bands_t;

static inline __attribute__((always_inline)) void bands_load(const kvdsp_denoiser_t *s, dn_bands_t *d) {
    for (int b = 0; b < KVDSP_DN_BANDS; ++b) {
        d->p[b] = s->p[b];
        d->pn[b] = s->pn[b];
        d->noise[b] = s->noise[b];
        d->g[b] = s->g[b];
        d->g_from[b] = s->g_from[b];
    }
    d->started = s->started;
    d->warmup = s->warmup;
}

static inline __attribute__((always_inline)) void bands_store(const dn_bands_t *d, kvdsp_denoiser_t *s) {
    for (int b = 0; b < KVDSP_DN_BANDS; ++b) {
        s->p[b] = d->p[b];
        s->pn[b] = d->pn[b];
        s->noise[b] = d->noise[b];
        s->g[b] = s->g_to[b] = d->g[b];
        s->g_from[b] = d->g_from[b];
    }
    s->started = d->started;
    s->warmup = d->warmup;
}

/* kvdsp_flush by the magnitude (the same result, fewer instructions). */
static inline float flush_abs(float v) { return fabsf(v) < 1e-30f ? 0.0f : v; }

/* One band's powers, floor and gain at the end of a sub-block from its sum `acc`. */
static inline __attribute__((always_inline)) void band_update(const dn_consts_t *s, dn_bands_t *d, int b,
                                                              float acc, int started, int warm) {
    const float inv = (float)DN_STATS_EVERY / (float)KVDSP_DN_SUB;
    /* The sums hold one sample in DN_STATS_EVERY: means over SUB / DN_STATS_EVERY samples. */
    const float raw = acc * inv;
    float p = raw, pn = raw;
    if (started) { /* the first sub-block sets the power outright (no climb from 0 that the floor would follow) */
        const float p0 = d->p[b], pn0 = d->pn[b];
        p = flush_abs(p0 + s->p_alpha * (raw - p0));
        pn = flush_abs(pn0 + s->pn_alpha * (raw - pn0));
    }
    /* Noise floor: the minimum of a smoother copy of the power (its dips in steady noise are shallower, so the
     * floor sits closer to the noise's mean in narrow bands too); falls at once, rises 3 dB/s (the rise never
     * lowers it, so min(floor rise, power) also covers the fall); during the first 0.25 s it follows the power
     * both ways, so the filters' start-up cannot leave it far below the real floor. */
    float noise = d->noise[b];
    float risen = noise * s->rise;
    if (risen > pn) risen = pn;
    noise = (warm || noise <= 0.0f) ? pn : risen;
    /* The minimum of a fluctuating power sits below its mean: count the noise at twice its floor. */
    float target = p > 1e-20f ? 1.0f - KVDSP_DN_FLOOR_BIAS * noise / p : 0.0f;
    if (target < s->g_min) target = s->g_min;
    float g = d->g[b];
    d->g_from[b] = g;
    g += (target > g ? s->att : s->rel) * (target - g);
    d->p[b] = p;
    d->pn[b] = pn;
    d->noise[b] = noise;
    d->g[b] = g;
}

/* The three bands' updates from their sums (locals throughout: the interpreter pays per instruction; the
 * steady state, started and warmed up, with its flags as constants). */
static inline __attribute__((always_inline)) void bands_update(const dn_consts_t *s, dn_bands_t *d, float a0,
                                                               float a1, float a2) {
    const int warm = d->warmup > 0;
    if (d->started && !warm) {
        band_update(s, d, 0, a0, 1, 0);
        band_update(s, d, 1, a1, 1, 0);
        band_update(s, d, 2, a2, 1, 0);
        return;
    }
    if (d->started) {
        band_update(s, d, 0, a0, 1, warm);
        band_update(s, d, 1, a1, 1, warm);
        band_update(s, d, 2, a2, 1, warm);
    } else {
        band_update(s, d, 0, a0, 0, warm);
        band_update(s, d, 1, a1, 0, warm);
        band_update(s, d, 2, a2, 0, warm);
    }
    d->started = 1;
    if (warm) --d->warmup;
}

/* parallel: the control splitter ran (it is left untouched, so needs no flush, otherwise). */
static void end_of_sub_block(kvdsp_denoiser_t *s, int parallel) {
    dn_consts_t c;
    dn_bands_t d;
    consts_load(s, &c);
    bands_load(s, &d);
    bands_update(&c, &d, s->acc[0], s->acc[1], s->acc[2]);
    bands_store(&d, s);
    s->acc[0] = s->acc[1] = s->acc[2] = 0.0f;
    s->count = 0;
    flush_split(&s->split_x);
    if (parallel) flush_split(&s->split_c);
}

/* Filter coefficients and one splitter's state in locals. The outputs are kept divided by their filter's b0
 * (lo = bl l, hi = bh h): the recursions then need no gain, which moves into the band gains. */
typedef struct dn_filt_t {
    float bl, a1l, a2l, bh, a1h, a2h;
    float x1, x2, lo1, lo2, hi1, hi2;
} dn_filt_t;

static inline __attribute__((always_inline)) void filt_load(dn_filt_t *f, const float *lo, const float *hi,
                                                            const kvdsp_dn_split_t *st) {
    f->bl = lo[0];
    f->a1l = lo[3];
    f->a2l = lo[4];
    f->bh = hi[0];
    f->a1h = hi[3];
    f->a2h = hi[4];
    f->x1 = st->x1;
    f->x2 = st->x2;
    f->lo1 = st->lo1;
    f->lo2 = st->lo2;
    f->hi1 = st->hi1;
    f->hi2 = st->hi2;
}

static inline __attribute__((always_inline)) void filt_store(const dn_filt_t *f, kvdsp_dn_split_t *st) {
    st->x1 = f->x1;
    st->x2 = f->x2;
    st->lo1 = f->lo1;
    st->lo2 = f->lo2;
    st->hi1 = f->hi1;
    st->hi2 = f->hi2;
}

/* Low and high bands of the next sample x, each divided by its filter's b0. */
static inline __attribute__((always_inline)) void filt_step(dn_filt_t *f, float x, float *lo, float *hi) {
    const float s2 = x + f->x2, t = f->x1 + f->x1;
    const float l = (s2 + t) - f->a1l * f->lo1 - f->a2l * f->lo2;
    const float h = (s2 - t) - f->a1h * f->hi1 - f->a2h * f->hi2;
    f->x2 = f->x1;
    f->x1 = x;
    f->lo2 = f->lo1;
    f->lo1 = l;
    f->hi2 = f->hi1;
    f->hi1 = h;
    *lo = l;
    *hi = h;
}

/* The low and high bands l, h (at their scale) and the middle x - l - h of one sample into the sums. */
#define DN_BAND_SUMS(x, l, h)                                                                                        \
    do {                                                                                                             \
        const float cm = (x) - (l) - (h);                                                                            \
        a0 += (l) * (l);                                                                                             \
        a1 += cm * cm;                                                                                               \
        a2 += (h) * (h);                                                                                             \
    } while (0)
/* One sample at offset j from the bases xb, ob: x through the audio splitter to the output with the gains
 * (g1, d0, d2) (d0 and d2 scaled by the filters' b0); with `stats` (never in the parallel form), its bands
 * enter the sums. */
#define DN_SAMPLE(stats, j)                                                                                          \
    do {                                                                                                             \
        const float xi = xb[(j) * xs];                                                                               \
        float lo, hi;                                                                                                \
        filt_step(&fx, xi, &lo, &hi);                                                                                \
        ob[(j) * os] = g1 * xi + d0 * lo + d2 * hi;                                                                  \
        if (stats) {                                                                                                 \
            const float cl = lo * fx.bl, ch = hi * fx.bh;                                                            \
            DN_BAND_SUMS(xi, cl, ch);                                                                                \
        }                                                                                                            \
    } while (0)

/* Parallel form: a control sample (at a quarter of the rate, a completed sum of four) through the control
 * splitter into the sums. */
#define DN_CONTROL(sample)                                                                                           \
    do {                                                                                                             \
        const float ci = (sample);                                                                                   \
        float cl, ch;                                                                                                \
        filt_step(&fc, ci, &cl, &ch);                                                                                \
        cl *= fc.bl;                                                                                                 \
        ch *= fc.bh;                                                                                                 \
        DN_BAND_SUMS(ci, cl, ch);                                                                                    \
    } while (0)
/* Full-rate control (parallel == 2): the control sample at offset j of cb through its splitter, into the sums
 * with `stats`. */
#define DN_CONTROL_FULL(stats, j)                                                                                    \
    do {                                                                                                             \
        if (stats) {                                                                                                 \
            DN_CONTROL(cb[(j) * cs]);                                                                                \
        } else {                                                                                                     \
            float cl, ch;                                                                                            \
            filt_step(&fc, cb[(j) * cs], &cl, &ch);                                                                  \
        }                                                                                                            \
    } while (0)
/* Four full-rate control samples from offset j, the first measured. */
#define DN_CONTROL_FULL4(j)                                                                                          \
    do {                                                                                                             \
        DN_CONTROL_FULL(1, (j));                                                                                     \
        DN_CONTROL_FULL(0, (j) + 1);                                                                                 \
        DN_CONTROL_FULL(0, (j) + 2);                                                                                 \
        DN_CONTROL_FULL(0, (j) + 3);                                                                                 \
    } while (0)
/* One control sample at cp (position q): at a quarter of the rate into the running group sum, a completed
 * group measured; at the full rate through its splitter, measured at the first of each DN_STATS_EVERY. */
#define DN_CONTROL_SAMPLE()                                                                                          \
    do {                                                                                                             \
        if (parallel == 2) {                                                                                         \
            const float *cb = cp;                                                                                    \
            if ((q & (DN_STATS_EVERY - 1)) == 0) DN_CONTROL_FULL(1, 0);                                              \
            else DN_CONTROL_FULL(0, 0);                                                                              \
            cp += cs;                                                                                                \
        } else {                                                                                                     \
            csum += *cp;                                                                                             \
            cp += cs;                                                                                                \
            if ((q & (DN_STATS_EVERY - 1)) == DN_STATS_EVERY - 1) {                                                  \
                DN_CONTROL(csum);                                                                                    \
                csum = 0.0f;                                                                                         \
            }                                                                                                        \
        }                                                                                                            \
    } while (0)
/* The sum of the four control samples from offset j of the base cb. */
#define DN_CONTROL4(j) DN_CONTROL(((cb[(j) * cs] + cb[((j) + 1) * cs]) + cb[((j) + 2) * cs]) + cb[((j) + 3) * cs])

/* The gain ramps of a sub-block from position pos (gains g_from to g_to over the sub-block): the gains of the
 * step that holds pos, g1 for x and d0, d2 for the band terms (scaled by the filters' b0), and their steps. */
#define DN_RAMP_START(g_from, g_to, pos)                                                                             \
    const float inv_sub = 1.0f / (float)KVDSP_DN_SUB;                                                                \
    const float gf0 = (g_from)[0], gf1 = (g_from)[1], gf2 = (g_from)[2];                                             \
    const float dg0 = ((g_to)[0] - gf0) * inv_sub, dg1 = ((g_to)[1] - gf1) * inv_sub,                                \
                dg2 = ((g_to)[2] - gf2) * inv_sub;                                                                   \
    const float t = (float)(((pos) | (DN_RAMP - 1)) + 1); /* end of the first step */                               \
    float g1 = gf1 + dg1 * t, d0 = bl * (gf0 + dg0 * t - g1), d2 = bh * (gf2 + dg2 * t - g1);                        \
    const float s1 = (float)DN_RAMP * dg1, s0 = bl * ((float)DN_RAMP * (dg0 - dg1)),                                 \
                s2 = bh * ((float)DN_RAMP * (dg2 - dg1))
#define DN_GAIN_STEP()                                                                                               \
    do {                                                                                                             \
        g1 += s1;                                                                                                    \
        d0 += s0;                                                                                                    \
        d2 += s2;                                                                                                    \
    } while (0)
/* Four samples from offset j, the first measured unless parallel, then a gain step. */
#define DN_FOUR(j)                                                                                                   \
    do {                                                                                                             \
        DN_SAMPLE(!parallel, (j));                                                                                   \
        DN_SAMPLE(0, (j) + 1);                                                                                       \
        DN_SAMPLE(0, (j) + 2);                                                                                       \
        DN_SAMPLE(0, (j) + 3);                                                                                       \
        DN_GAIN_STEP();                                                                                              \
    } while (0)
/* Eight contiguous samples from xp, op (and eight control samples from cp, which moves on past them). */
#define DN_EIGHT()                                                                                                   \
    do {                                                                                                             \
        const float *xb = kvdsp_opaque(xp), *cb = cp;                                                                \
        float *ob = (float *)kvdsp_opaque(op);                                                                       \
        if (parallel) {                                                                                              \
            cb = kvdsp_opaque(cp);                                                                                   \
            cp += 8 * cs;                                                                                            \
        }                                                                                                            \
        DN_FOUR(0);                                                                                                  \
        DN_FOUR(4);                                                                                                  \
        if (parallel == 2) {                                                                                         \
            DN_CONTROL_FULL4(0);                                                                                     \
            DN_CONTROL_FULL4(4);                                                                                     \
        } else if (parallel) {                                                                                       \
            DN_CONTROL4(0);                                                                                          \
            DN_CONTROL4(4);                                                                                          \
        }                                                                                                            \
    } while (0)

/* One stretch inside a sub-block from position s->count: gains from ctrl (the audio itself when not
 * parallel) applied to x. Steps of DN_RAMP samples share a gain, the value the per-sample ramp from g_from to
 * g_to reaches at the step's last sample; one sample in DN_STATS_EVERY enters the sums.
 * unit: x and out are contiguous; cstep: the control's stride when a constant (0: any). With constant strides
 * the unrolled loop addresses by constant offsets. */
static inline __attribute__((always_inline)) void run(kvdsp_denoiser_t *s, const int parallel, const int unit,
                                                      const int cstep, const float *ctrl, int ctrl_stride,
                                                      const float *x, int x_stride, float *out, int out_stride,
                                                      int m) {
    const int xs = unit ? 1 : x_stride, os = unit ? 1 : out_stride, cs = cstep ? cstep : ctrl_stride;
    dn_filt_t fx, fc;
    filt_load(&fx, s->lo, s->hi, &s->split_x);
    if (parallel) filt_load(&fc, parallel == 2 ? s->lo : s->lo4, parallel == 2 ? s->hi : s->hi4, &s->split_c);
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float csum = s->ctrl_sum; /* control samples of the current group of four so far */
    const int pos = s->count;
    const float bl = fx.bl, bh = fx.bh;
    DN_RAMP_START(s->g_from, s->g_to, pos);
    const float *xp = x, *cp = ctrl;
    float *op = out;
    int i = 0, q = pos;
    /* Up to a multiple of DN_STATS_EVERY: single samples, stepping the gains at the ends of steps. */
    for (; i < m && (q & (DN_STATS_EVERY - 1)) != 0; ++i, ++q, xp += xs, op += os) {
        const float *xb = xp;
        float *ob = op;
        DN_SAMPLE(0, 0);
        if (parallel) DN_CONTROL_SAMPLE();
        if ((q & (DN_RAMP - 1)) == DN_RAMP - 1) DN_GAIN_STEP();
    }
    for (; i + 2 * DN_STATS_EVERY <= m;
         i += 2 * DN_STATS_EVERY, q += 2 * DN_STATS_EVERY, xp += 8 * xs, op += 8 * os)
        DN_EIGHT();
    for (; i + DN_STATS_EVERY <= m;
         i += DN_STATS_EVERY, q += DN_STATS_EVERY, xp += 4 * xs, op += 4 * os) {
        const float *xb = kvdsp_opaque(xp), *cb = cp;
        float *ob = (float *)kvdsp_opaque(op);
        if (parallel) {
            cb = kvdsp_opaque(cp);
            cp += 4 * cs;
        }
        DN_FOUR(0);
        if (parallel == 2) DN_CONTROL_FULL4(0);
        else if (parallel) DN_CONTROL4(0);
    }
    for (; i < m; ++i, ++q, xp += xs, op += os) {
        const float *xb = xp;
        float *ob = op;
        if ((q & (DN_STATS_EVERY - 1)) == 0 && !parallel) DN_SAMPLE(1, 0);
        else DN_SAMPLE(0, 0);
        if (parallel) DN_CONTROL_SAMPLE();
        if ((q & (DN_RAMP - 1)) == DN_RAMP - 1) DN_GAIN_STEP();
    }
    filt_store(&fx, &s->split_x);
    if (parallel) {
        filt_store(&fc, &s->split_c);
        s->ctrl_sum = csum;
    }
    s->acc[0] += a0;
    s->acc[1] += a1;
    s->acc[2] += a2;
}

/* Flushes a splitter's recursive state held in locals. */
static inline __attribute__((always_inline)) void filt_flush(dn_filt_t *f) {
    f->lo1 = flush_abs(f->lo1);
    f->lo2 = flush_abs(f->lo2);
    f->hi1 = flush_abs(f->hi1);
    f->hi2 = flush_abs(f->hi2);
}

/* nsub whole sub-blocks from a sub-block boundary (s->count == 0), x and out contiguous, the control (parallel)
 * at the constant stride CS (0: ctrl_stride). The same arithmetic as run() and end_of_sub_block() in the same
 * order, with the splitters, the band state and the gain ramps in locals from one sub-block to the next. */
static inline __attribute__((always_inline)) void run_whole(kvdsp_denoiser_t *s, const int parallel, const int CS,
                                                            const float *ctrl, int ctrl_stride, const float *x,
                                                            float *out, int nsub) {
    const int xs = 1, os = 1, cs = CS ? CS : ctrl_stride;
    dn_filt_t fx, fc;
    filt_load(&fx, s->lo, s->hi, &s->split_x);
    if (parallel) filt_load(&fc, parallel == 2 ? s->lo : s->lo4, parallel == 2 ? s->hi : s->hi4, &s->split_c);
    dn_consts_t cst;
    dn_bands_t bd;
    consts_load(s, &cst);
    bands_load(s, &bd);
    const float bl = fx.bl, bh = fx.bh;
    const float *xp = x, *cp = ctrl;
    float *op = out;
    for (int k = 0; k < nsub; ++k) {
        DN_RAMP_START(bd.g_from, bd.g, 0);
        float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        for (int i = 0; i < KVDSP_DN_SUB; i += 2 * DN_STATS_EVERY, xp += 8, op += 8) DN_EIGHT();
        bands_update(&cst, &bd, a0, a1, a2);
    }
    /* Recursive states below 1e-30 become 0 once per call here (at most a chunk of sub-blocks, far too
     * short for a state of 1e-30 to decay into the denormals). */
    filt_flush(&fx);
    if (parallel) filt_flush(&fc);
    filt_store(&fx, &s->split_x);
    if (parallel) filt_store(&fc, &s->split_c);
    bands_store(&bd, s);
}
#undef DN_SAMPLE
#undef DN_RAMP_START
#undef DN_GAIN_STEP
#undef DN_FOUR
#undef DN_EIGHT
#undef DN_CONTROL
#undef DN_CONTROL4
#undef DN_CONTROL_SAMPLE
#undef DN_CONTROL_FULL
#undef DN_CONTROL_FULL4
#undef DN_BAND_SUMS

/* parallel: 0 (post form), 1 (quarter-rate control) or 2 (full-rate control), a constant at each call. */
static inline __attribute__((always_inline)) void process(kvdsp_denoiser_t *s, const int parallel, const float *ctrl,
                                                          int ctrl_stride, const float *x, int x_stride, float *out,
                                                          int out_stride, int n) {
    const int unit = x_stride == 1 && out_stride == 1;
    int f = 0;
    while (f < n) {
        const float *xf = x + f * x_stride, *cf = parallel ? ctrl + f * ctrl_stride : 0;
        float *of = out + f * out_stride;
        if (unit && s->count == 0 && n - f >= KVDSP_DN_SUB) {
            /* Whole sub-blocks of contiguous audio (the control, an input of the kits' interleaved blocks,
             * at a constant stride where the kits have one: 1, 2 or 6 channels; the full-rate control runs
             * at the kits' low rates only, on the interleaved pairs and the shotgun's six channels). */
            const int nsub = (n - f) / KVDSP_DN_SUB;
            if (!parallel) run_whole(s, 0, 1, 0, 0, xf, of, nsub);
            else if (parallel == 2 && ctrl_stride == 2) run_whole(s, 2, 2, cf, 2, xf, of, nsub);
            else if (parallel == 2 && ctrl_stride == 6) run_whole(s, 2, 6, cf, 6, xf, of, nsub);
            else if (parallel == 2) run_whole(s, 2, 0, cf, ctrl_stride, xf, of, nsub);
            else if (ctrl_stride == 1) run_whole(s, 1, 1, cf, 1, xf, of, nsub);
            else if (ctrl_stride == 2) run_whole(s, 1, 2, cf, 2, xf, of, nsub);
            else if (ctrl_stride == 6) run_whole(s, 1, 6, cf, 6, xf, of, nsub);
            else run_whole(s, 1, 0, cf, ctrl_stride, xf, of, nsub);
            f += nsub * KVDSP_DN_SUB;
            continue;
        }
        int m = KVDSP_DN_SUB - s->count;
        if (m > n - f) m = n - f;
        if (parallel == 2 && unit) run(s, 2, 1, 0, cf, ctrl_stride, xf, 1, of, 1, m);
        else if (parallel == 2) run(s, 2, 0, 0, cf, ctrl_stride, xf, x_stride, of, out_stride, m);
        else if (parallel && unit && ctrl_stride == 1) run(s, 1, 1, 1, cf, 1, xf, 1, of, 1, m);
        else if (parallel && unit && ctrl_stride == 2) run(s, 1, 1, 2, cf, 2, xf, 1, of, 1, m);
        else if (parallel && unit) run(s, 1, 1, 0, cf, ctrl_stride, xf, 1, of, 1, m);
        else if (parallel) run(s, 1, 0, 0, cf, ctrl_stride, xf, x_stride, of, out_stride, m);
        else if (unit) run(s, 0, 1, 1, 0, 0, xf, 1, of, 1, m);
        else run(s, 0, 0, 1, 0, 0, xf, x_stride, of, out_stride, m);
        f += m;
        s->count += m;
        if (s->count == KVDSP_DN_SUB) end_of_sub_block(s, parallel);
    }
}

void kvdsp_dn_process(kvdsp_denoiser_t *s, const float *x, int x_stride, float *out, int out_stride, int n) {
    if (s->level == KVDSP_AI_OFF) {
        if (out != x || out_stride != x_stride)
            for (int i = 0; i < n; ++i) out[i * out_stride] = x[i * x_stride];
        return;
    }
    process(s, 0, 0, 0, x, x_stride, out, out_stride, n);
}

void kvdsp_dn_process_parallel(kvdsp_denoiser_t *s, const float *ctrl, int ctrl_stride, const float *x, int x_stride,
                               float *out, int out_stride, int n) {
    if (s->level == KVDSP_AI_OFF) {
        if (out != x || out_stride != x_stride)
            for (int i = 0; i < n; ++i) out[i * out_stride] = x[i * x_stride];
        return;
    }
    if (s->ctrl_full)
        process(s, 2, ctrl, ctrl_stride, x, x_stride, out, out_stride, n);
    else
        process(s, 1, ctrl, ctrl_stride, x, x_stride, out, out_stride, n);
}
