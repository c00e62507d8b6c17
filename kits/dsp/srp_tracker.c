/* One-bit steered-response-power tracker. See srp_tracker.h. */
#include "srp_tracker.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

void kvdsp_srp_grid_point(int grid_id, int n, int k, float u[3]) {
    const float TWO_PI = (float)(2.0 * 3.141592653589793);
    const float GOLDEN = (float)1.618033988749895;
    if (grid_id == KVDSP_GRID_RING) {
        const float th = (TWO_PI * (float)k) / (float)n;
        u[0] = sinf(th);
        u[1] = 0.0f;
        u[2] = cosf(th);
    } else {
        const float th = (TWO_PI * (float)k) / GOLDEN;
        const float c = 1.0f - (2.0f * ((float)k + 0.5f)) / (float)(2 * n);
        const float ph = acosf(c);
        u[0] = cosf(th) * sinf(ph);
        u[1] = sinf(th) * sinf(ph);
        u[2] = cosf(ph);
    }
}

/* A value made opaque to the optimiser. A pointer so made at the head of a loop's body: the body then reads at
 * constant offsets from it (one wasm instruction per access) rather than from addresses the loop steps one by one
 * (the wasm backend folds an offset into a load only from a base it cannot see through). */
#define KVDSP_SRP_OPAQUE(p) __asm__("" : "+r"(p))

static float dot3(const float *a, const float *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

static void normalise3(float *v) {
    const float l = sqrtf(dot3(v, v));
    if (l > 0.0f) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

/* The evaluated pairs' correlations end to end: every lag of every pair, as corr and its kin hold them. */
static int corr_lags(const kvdsp_srp_t *s) { return s->off[s->n_eval - 1] + 2 * s->lag_max[s->n_eval - 1] + 1; }

/* Up to KVDSP_SRP_NEIGHBOURS nearest grid points within about two grid spacings. Ring: the points on either
 * side. Half-sphere (a Fibonacci spiral): the neighbours of point k lie at k +- a Fibonacci number. */
static void find_neighbours(kvdsp_srp_t *s) {
    static const int FIB[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597, 2584};
    const int np = s->n_points;
    const int ring = s->cfg.grid_id == KVDSP_GRID_RING;
    const float spacing = ring ? (float)(2.0 * KVDSP_PI / np) : sqrtf((float)(2.0 * KVDSP_PI / np));
    const float min_dot = cosf(2.2f * spacing < 1.5f ? 2.2f * spacing : 1.5f);
    for (int g = 0; g < np; ++g) {
        int cand[2 * (int)(sizeof FIB / sizeof FIB[0])], nc = 0;
        if (ring) {
            const int offs[4] = {1, 2, np - 1, np - 2};
            for (int k = 0; k < 4; ++k) {
                const int o = (g + offs[k]) % np;
                if (o != g) cand[nc++] = o;
            }
        } else {
            for (unsigned k = 0; k < sizeof FIB / sizeof FIB[0]; ++k) {
                if (g + FIB[k] < np) cand[nc++] = g + FIB[k];
                if (g - FIB[k] >= 0) cand[nc++] = g - FIB[k];
            }
        }
        int count = 0;
        float best_dot[KVDSP_SRP_NEIGHBOURS];
        for (int c = 0; c < nc; ++c) {
            const float d = dot3(s->grid[g], s->grid[cand[c]]);
            if (d < min_dot) continue;
            /* keep the closest ones, sorted by decreasing dot product */
            int at = count < KVDSP_SRP_NEIGHBOURS ? count++ : KVDSP_SRP_NEIGHBOURS;
            while (at > 0 && best_dot[at - 1] < d) {
                if (at < KVDSP_SRP_NEIGHBOURS) {
                    best_dot[at] = best_dot[at - 1];
                    s->nbr_at[g][at] = s->nbr_at[g][at - 1];
                }
                --at;
            }
            if (at < KVDSP_SRP_NEIGHBOURS) {
                best_dot[at] = d;
                s->nbr_at[g][at] = (uint16_t)cand[c];
            }
        }
        /* as byte offsets into the map; the slots left over point at the point itself */
        for (int q = 0; q < KVDSP_SRP_NEIGHBOURS; ++q)
            s->nbr_at[g][q] = (uint16_t)((q < count ? s->nbr_at[g][q] : g) * (int)sizeof(float));
    }
}

/* Estimated wasm instructions per hop (the interpreter's cost, measured on the kernels below): the sign bits
 * (23 per microphone sample, 3 more for the high band's level on the observation's second hop and 3 for the
 * gate's whole-band level), the DC blocker's warm-up alone (14 per sample), 60 per correlated lag and
 * observation, and per sweep the table (21 per entry, 30 per entry used by a small grid), the map (9 per
 * look-up + 15 per point) and the refresh (45 per point). The correlation, the table and the refresh's scan cost
 * less than these figures: they stay as they are, for every array's schedule, and with it every output, follows
 * from them. */
static long schedule_cost(const kvdsp_srp_t *s, int obs_every, int slices) {
    long lags = 0, entries = 0;
    for (int p = 0; p < s->n_eval; ++p) {
        lags += 2 * s->lag_max[p] + 1;
        entries += 2 * s->lag_max[p] * KVDSP_SRP_UPSAMPLE + 1;
    }
    /* samples with bits in the observation's first and second hop (all of them when every hop or every other
     * one is observed), and the blocker's warm-up ahead of them */
    long first = KVDSP_SRP_HOP, second = KVDSP_SRP_HOP, warm = 0;
    if (obs_every >= 4) {
        first = KVDSP_SRP_HOP - 8 * ((64 - s->lag_reach) / 8);
        second = 8L * ((63 + s->lag_reach) / 8 + 1);
    }
    if (obs_every >= 3) warm = s->warm;
    /* the steep front end's two filter stages and tilt add about 22 per sample, warm-up included */
    const long extra = s->steep ? 22 : 0;
    const long per_obs = obs_every == 1 ? second * (29 + extra)
                                        : first * (26 + extra) + second * (29 + extra) + warm * (14 + extra);
    const long front = (long)s->n_used * per_obs / (obs_every == 1 ? 1 : obs_every);
    const long table = s->n_ref > 0 ? (long)s->n_ref * 30 : entries * 21;
    const long sweep = table + (long)s->n_points * (9 * s->n_lead + 15 + 45);
    return front + lags * 60 / obs_every + sweep / slices + 600;
}

static void use_sweep(kvdsp_srp_t *s, int tracked);
static float per_sweep(int n, float a);

/* The schedule of obs_hops and sweep_hops; with a tie band the sweeps take 8 hops more while a talker is tracked
 * and the planned length while none is (finding one as soon as without the band: its cost is paid for by the
 * tracked sweeps, which make up nearly all of the time a talker speaks). Not on the short arrays (tie_short):
 * their map, of a few short pairs, leaves the band's cost within the budget (some 19 600 per hop on a 48 mm
 * square, with its second diagonal), and a walking talker is followed as closely as without the band. */
static void schedule_with_tie(kvdsp_srp_t *s, int obs_hops, int sweep_hops) {
    const int longer = s->tie && !s->tie_short;
    kvdsp_srp_set_schedule(s, obs_hops, sweep_hops + (longer ? KVDSP_SRP_SLICES : 0));
    if (!longer) return;
    const int n = s->acquire_slices = s->slices - KVDSP_SRP_SLICES;
    s->sweep_k[0][0] = per_sweep(n, s->rate);
    s->sweep_k[0][1] = per_sweep(n, 0.3f);
    s->sweep_k[0][2] = n == KVDSP_SRP_SLICES ? 0.9f : 1.0f - per_sweep(n, 0.1f);
    s->fw_k[0] = per_sweep(n, s->fw_alpha8);
    use_sweep(s, 0);
}

/* Hops per sweep and per observation: a sweep of 8 hops, longer (in steps of 8) while the map's share of the
 * budget would exceed half of it; then every hop observed when the budget allows, else every 2, 4, 8 or 16, each
 * with the sweep stretched by up to half again before the observations thin out (a missed onset costs more
 * than a map refreshed a little later). Arrays with a tie band then take 8 hops more per sweep while a talker is
 * tracked (schedule_with_tie): the map's share saved pays for the tie band, which is left out of the estimate (on the Drasken some 2300 per hop). */
static void plan_schedule(kvdsp_srp_t *s) {
    int slices = KVDSP_SRP_SLICES;
    while (schedule_cost(s, KVDSP_SRP_MAX_OBS_HOPS, slices) - schedule_cost(s, KVDSP_SRP_MAX_OBS_HOPS, 1 << 30) >
               KVDSP_SRP_HOP_BUDGET / 2 &&
           slices < KVDSP_SRP_MAX_SLICES)
        slices += KVDSP_SRP_SLICES;
    const int longest = slices + slices / 2 < KVDSP_SRP_MAX_SLICES ? slices + slices / 2 : KVDSP_SRP_MAX_SLICES;
    for (int k = 1; k < KVDSP_SRP_MAX_OBS_HOPS; k *= 2)
        for (int n = slices; n <= longest; n += KVDSP_SRP_SLICES)
            if (schedule_cost(s, k, n) <= KVDSP_SRP_HOP_BUDGET) {
                schedule_with_tie(s, k, n);
                return;
            }
    schedule_with_tie(s, KVDSP_SRP_MAX_OBS_HOPS, slices);
}

/* The tie band, for arrays whose longest baseline is longer than the wavelength at 1.5 times the high band's
 * corner (about where the tilted band's power centres): there the high band's correlation repeats inside the lag
 * range and its map carries an alias of every source nearly as high as the source. The band under the high
 * band's corner repeats far more slowly: read at the high band's top peaks, it tells the source from its aliases.
 * Sums of four samples (nulls at multiples of a quarter of the rate) before the band at a quarter of the rate. */
static void tie_setup(kvdsp_srp_t *s, float lo) {
    s->tie = 0;
    const float *a = s->cfg.pos[s->pi[0]], *b = s->cfg.pos[s->pj[0]];
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float longest = sqrtf(dot3(d, d));
    if (!s->steep || !(longest > s->c / (1.5f * lo))) return;
    const float fs_t = s->fs / 4.0f;
    int L = (int)ceilf(longest * fs_t / s->c) + 1;
    if (L > KVDSP_SRP_TIE_MAX_LAG) L = KVDSP_SRP_TIE_MAX_LAG;
    s->tie_lag = L;
    s->tie_half = KVDSP_SRP_TIE_WINDOW + L;
    s->tie_pairs = 1;
    s->tie_mic[0][0] = s->pi[0];
    s->tie_mic[0][1] = s->pj[0];
    for (int k = 0; k < 3; ++k) s->tie_base[0][k] = d[k] * fs_t / s->c;
    /* the high-pass: second-order Butterworth (bilinear transform, the corner prewarped); the low-pass: one pole */
    const double w = 2.0 * KVDSP_PI * (double)KVDSP_SRP_TIE_HP_HZ / (double)fs_t;
    const double cw = cos(w), alpha = sin(w) / (2.0 * 0.70710678), n0 = 1.0 + alpha;
    s->tie_b0 = (float)((1.0 + cw) / 2.0 / n0);
    s->tie_a1 = (float)(-2.0 * cw / n0);
    s->tie_a2 = (float)((1.0 - alpha) / n0);
    s->tie_lp = (float)(1.0 - exp(-2.0 * KVDSP_PI * (double)KVDSP_SRP_TIE_LP_HZ / (double)fs_t));
    s->tie = 1;
}

/* A short square's other diagonal as the tie band's second pair: as long as the longest and square to it. The
 * same room's reflections reach the two diagonals at other lags, and in the middle of a reverberant room the one
 * diagonal reads a talker at the side on the other side where the other does not (see tie_standing). */
static void tie_second_diagonal(kvdsp_srp_t *s) {
    if (s->n_pairs < 2) return;
    const float *a = s->cfg.pos[s->pi[0]], *b = s->cfg.pos[s->pj[0]];
    const float *c = s->cfg.pos[s->pi[1]], *e = s->cfg.pos[s->pj[1]];
    const float d0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, d1[3] = {e[0] - c[0], e[1] - c[1], e[2] - c[2]};
    const float l0 = dot3(d0, d0), l1 = dot3(d1, d1), x = dot3(d0, d1);
    if (!(l1 > 0.98f * l0) || !(x * x < 0.01f * l0 * l1)) return;
    const float fs_t = s->fs / 4.0f;
    s->tie_mic[1][0] = s->pi[1];
    s->tie_mic[1][1] = s->pj[1];
    for (int k = 0; k < 3; ++k) s->tie_base[1][k] = d1[k] * fs_t / s->c;
    s->tie_pairs = 2;
}

/* A point source's lobe in the tie band (fan_lobe, on a quarter-lag grid) and, on the short arrays, each of its
 * places' sum of squares over the tie band's lags 1 - Lt .. Lt - 1 (fan_s11) and products there with the lobe at
 * each other place (fan_s12_short, see short_fan_lobe_out). */
static void fan_lobe_setup(kvdsp_srp_t *s) {
    const int lobe_mid = KVDSP_SRP_FAN_LOBE_N / 2;
    for (int k = 0; k < KVDSP_SRP_FAN_LOBE_N; ++k) {
        const float d = 0.25f * (float)(k - lobe_mid), e = d / KVDSP_SRP_FAN_LOBE_WIDTH;
        s->fan_lobe[k] = cosf(6.2831853f * d / KVDSP_SRP_FAN_LOBE_PERIOD) * expf(-e * e);
    }
    if (!s->tie_short) return;
    const int Lt = s->tie_lag, reach = 4 * (Lt - 1), w = 2 * reach + 1;
    for (int q = -reach; q <= reach && Lt >= 2; ++q) {
        const float *p1 = s->fan_lobe + (lobe_mid + 4 * (1 - Lt) - q);
        float s11 = 0.0f;
        for (int i = 0, o = 0; i < 2 * Lt - 1; ++i, o += 4) s11 += p1[o] * p1[o];
        s->fan_s11[q + 4 * (KVDSP_SRP_TIE_MAX_LAG - 1)] = s11;
        /* and its products with the lobe at each of the source's places */
        for (int f4 = -reach; f4 <= reach && reach <= KVDSP_SRP_SHORT_FAN_REACH; ++f4) {
            const float *p2 = s->fan_lobe + (lobe_mid + 4 * (1 - Lt) - f4);
            float s12 = 0.0f;
            for (int i = 0, o = 0; i < 2 * Lt - 1; ++i, o += 4) s12 += p1[o] * p2[o];
            s->fan_s12_short[(f4 + reach) * w + q + reach] = s12;
        }
    }
}

/* The fine band, for the long arrays (a tie band not tie_short, whose steady part the high band learns): beside a
 * steady broadband source that owns the high band the tie band's lobe on the longest pair, its one reading of the
 * talker, is some 30 degrees wide at the side; a band an octave higher on the same pair reads a lobe about half
 * as wide, and the tie band's lobe tells its peak from its alias (see carry_tie). Two second-order band-passes at
 * the band's centre (each a section of constant peak gain, together 3 dB down at the band's edges) on sums of two
 * samples, at half the rate: sums of four would fold a fricative's 8.5-9.8 kHz into the band, read at mirrored
 * lags; none where the band lies too near half the rate's Nyquist frequency. */
static void fine_setup(kvdsp_srp_t *s) {
    s->fine = 0;
    const double fs_t = (double)s->fs / 2.0, lo = KVDSP_SRP_FINE_LO_HZ, hi = KVDSP_SRP_FINE_HI_HZ;
    if (!s->tie || s->tie_short || !s->high_on || !(hi < 0.45 * fs_t)) return;
    const float *a = s->cfg.pos[s->pi[0]], *b = s->cfg.pos[s->pj[0]];
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    int L = (int)ceilf(sqrtf(dot3(d, d)) * (float)fs_t / s->c) + 1;
    if (L > KVDSP_SRP_TIE_MAX_LAG) L = KVDSP_SRP_TIE_MAX_LAG;
    s->fine_lag = L;
    s->fine_half = KVDSP_SRP_TIE_WINDOW + L;
    const double f0 = sqrt(lo * hi), q = 0.6436 * f0 / (hi - lo);
    const double w = 2.0 * KVDSP_PI * f0 / fs_t, alpha = sin(w) / (2.0 * q), n0 = 1.0 + alpha;
    s->fine_b0 = (float)(alpha / n0);
    s->fine_a1 = (float)(-2.0 * cos(w) / n0);
    s->fine_a2 = (float)((1.0 - alpha) / n0);
    s->fine_f0 = (float)f0;
    s->fine = 1;
    fan_lobe_setup(s);
    /* each of fan_lobe_out's lobes' sum of squares over the tie band's lags 1 - Lt .. Lt - 1, and its products there
     * with the lobe at each of the source's places near the front */
    const int Lt = s->tie_lag, C = KVDSP_SRP_FAN_LOBE_N / 2;
    for (int q = -4 * (Lt - 1); q <= 4 * (Lt - 1) && Lt >= 2; ++q) {
        const float *p1 = s->fan_lobe + (C + 4 * (1 - Lt) - q);
        float s11 = 0.0f;
        for (int i = 0, o = 0; i < 2 * Lt - 1; ++i, o += 4) s11 += p1[o] * p1[o];
        s->fan_s11[q + 4 * (KVDSP_SRP_TIE_MAX_LAG - 1)] = s11;
        for (int f4 = -KVDSP_SRP_FAN_FRONT; f4 <= KVDSP_SRP_FAN_FRONT; ++f4) {
            const float *p2 = s->fan_lobe + (C + 4 * (1 - Lt) - f4);
            float s12 = 0.0f;
            for (int i = 0, o = 0; i < 2 * Lt - 1; ++i, o += 4) s12 += p1[o] * p2[o];
            s->fan_s12[f4 + KVDSP_SRP_FAN_FRONT][q + 4 * (KVDSP_SRP_TIE_MAX_LAG - 1)] = s12;
        }
    }
}

int kvdsp_srp_init(kvdsp_srp_t *s, const kvdsp_srp_config_t *cfg) {
    memset(s, 0, sizeof *s);
    if (!cfg || cfg->n_mics < 2 || cfg->n_mics > KVDSP_SRP_MAX_MICS || !(cfg->fs > 0.0f)) return -1;
    s->cfg = *cfg;
    const int n = cfg->n_mics;
    for (int m = 0; m < n; ++m) {
        for (int k = 0; k < 3; ++k)
            if (!kvdsp_isfinite(cfg->pos[m][k]) || !kvdsp_isfinite(cfg->dir[m][k])) return -1;
        if (cfg->cardioid[m]) {
            if (dot3(cfg->dir[m], cfg->dir[m]) <= 0.0f) return -1;
            normalise3(s->cfg.dir[m]);
        }
        if (cfg->rows[m] < 0) return -1;
    }
    s->fs = cfg->fs;
    s->c = (kvdsp_isfinite(cfg->sound_speed) && cfg->sound_speed > 0.0f) ? cfg->sound_speed : KVDSP_SOUND_SPEED;
    s->cfg.grid_id = cfg->grid_id == KVDSP_GRID_RING ? KVDSP_GRID_RING : KVDSP_GRID_HALFSPHERE;
    int np = cfg->n_points;
    if (np <= 0) np = s->cfg.grid_id == KVDSP_GRID_RING ? KVDSP_GRID_DEFAULT_RING : KVDSP_GRID_DEFAULT_HALFSPHERE;
    if (np > KVDSP_SRP_MAX_POINTS) np = KVDSP_SRP_MAX_POINTS;
    s->n_points = np;

    /* Pairs by decreasing baseline (ties in (i, j) order) while the lag budget lasts. */
    int order_i[KVDSP_SRP_MAX_PAIRS], order_j[KVDSP_SRP_MAX_PAIRS];
    float base[KVDSP_SRP_MAX_PAIRS];
    int np_all = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            float d[3] = {cfg->pos[j][0] - cfg->pos[i][0], cfg->pos[j][1] - cfg->pos[i][1],
                          cfg->pos[j][2] - cfg->pos[i][2]};
            const float b = sqrtf(dot3(d, d));
            if (!(b > 1e-6f)) continue;
            int at = np_all++;
            while (at > 0 && base[at - 1] < b) {
                base[at] = base[at - 1];
                order_i[at] = order_i[at - 1];
                order_j[at] = order_j[at - 1];
                --at;
            }
            base[at] = b;
            order_i[at] = i;
            order_j[at] = j;
        }
    int used = 0;
    s->lags_capped = 0;
    for (int p = 0; p < np_all && s->n_pairs < KVDSP_SRP_MAX_PAIRS; ++p) {
        int L = (int)ceilf(base[p] * s->fs / s->c) + 1;
        if (L > KVDSP_SRP_MAX_LAG) L = KVDSP_SRP_MAX_LAG, s->lags_capped = 1;
        if (used + 2 * L + 1 > KVDSP_SRP_LAG_BUDGET) break;
        s->pi[s->n_pairs] = order_i[p];
        s->pj[s->n_pairs] = order_j[p];
        s->lag_max[s->n_pairs] = L;
        s->off[s->n_pairs] = used;
        used += 2 * L + 1;
        ++s->n_pairs;
    }
    if (s->n_pairs == 0) return -1;
    s->n_eval = s->n_pairs < KVDSP_SRP_EVAL_PAIRS ? s->n_pairs : KVDSP_SRP_EVAL_PAIRS;
    for (int p = 0; p < s->n_eval; ++p)
        if (s->lag_max[p] > s->lag_reach) s->lag_reach = s->lag_max[p];
    /* Only the evaluated pairs are correlated, so only their microphones need sign bits. */
    uint8_t in_use[KVDSP_SRP_MAX_MICS] = {0};
    for (int p = 0; p < s->n_eval; ++p) in_use[s->pi[p]] = in_use[s->pj[p]] = 1;
    for (int m = 0; m < n; ++m)
        if (in_use[m]) s->used[s->n_used++] = m;
    /* the pairs of the shortest baseline, for the notch's agreement test (see refresh) */
    s->nt_n_short = 0;
    if (s->lag_max[s->n_eval - 1] <= KVDSP_SRP_NOTCH_APART_LAG) {
        const int last = s->n_eval - 1;
        s->nt_short[s->nt_n_short++] = last;
        if (last > 0 && s->lag_max[last - 1] == s->lag_max[last]) s->nt_short[s->nt_n_short++] = last - 1;
    }
    int up = 0;
    for (int p = 0; p < s->n_eval; ++p) {
        s->up_off[p] = up;
        up += 2 * s->lag_max[p] * KVDSP_SRP_UPSAMPLE + 1;
    }

    /* Grid and the lags of each point per evaluated pair (fixed point). The map carries no directivity prior
     * for cardioid arrays: on small arrays, whose correlation peaks are broad, it pulls every estimate toward
     * the cardioids' axis by tens of degrees. */
    for (int g = 0; g < np; ++g) {
        float *u = s->grid[g];
        kvdsp_srp_grid_point(s->cfg.grid_id, np, g, u);
        for (int p = 0; p < s->n_eval; ++p) {
            const float *a = cfg->pos[s->pi[p]], *b = cfg->pos[s->pj[p]];
            const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            /* Mic i hears the wave at t + u.p_i / c: the sign sequences agree at lag u.(p_j - p_i) fs / c. */
            if (g == 0)
                for (int k = 0; k < 3; ++k) s->lag_base[p][k] = d[k] * s->fs / s->c;
            float lag = dot3(u, d) * s->fs / s->c;
            const float L = (float)s->lag_max[p];
            if (lag > L - 1.0f) lag = L - 1.0f;
            if (lag < 1.0f - L) lag = 1.0f - L;
            const int q = s->up_off[p] + (int)lroundf((lag + L) * (float)KVDSP_SRP_UPSAMPLE);
            s->lag_at[g][p] = (uint16_t)(q * (int)sizeof(float));
        }
    }
    find_neighbours(s);
    s->spacing = s->cfg.grid_id == KVDSP_GRID_RING ? (float)(2.0 * KVDSP_PI / np) : sqrtf((float)(2.0 * KVDSP_PI / np));
    /* Pairs sharing a baseline (the same vector, or the opposite one when every point's table step mirrors)
     * share a look-up; not on grids small enough for a sparse table (below). */
    int entries = 0;
    for (int p = 0; p < s->n_eval; ++p) entries += 2 * s->lag_max[p] * KVDSP_SRP_UPSAMPLE + 1;
    const int sparse = np * s->n_eval * 2 < entries;
    for (int p = 0; p < s->n_eval; ++p) {
        s->lead[p] = p;
        s->mirror[p] = 0;
        if (sparse) continue;
        const float *a = cfg->pos[s->pi[p]], *b = cfg->pos[s->pj[p]];
        for (int e = 0; e < p && s->lead[p] == p; ++e) {
            if (s->lead[e] != e || s->lag_max[e] != s->lag_max[p]) continue;
            const float *c = cfg->pos[s->pi[e]], *d = cfg->pos[s->pj[e]];
            int same = 1, opposite = 1;
            for (int k = 0; k < 3; ++k) {
                same &= (b[k] - a[k]) == (d[k] - c[k]);
                opposite &= (b[k] - a[k]) == -(d[k] - c[k]);
            }
            const int span = 2 * s->lag_max[p] * KVDSP_SRP_UPSAMPLE;
            for (int g = 0; g < np && (same || opposite); ++g) {
                const int qp = s->lag_at[g][p] / (int)sizeof(float) - s->up_off[p];
                const int qe = s->lag_at[g][e] / (int)sizeof(float) - s->up_off[e];
                same &= qp == qe;
                opposite &= qp == span - qe;
            }
            if (same || opposite) {
                s->lead[p] = e;
                s->mirror[p] = (uint8_t)!same;
            }
        }
    }
    s->n_lead = 0;
    for (int p = 0; p < s->n_eval; ++p)
        if (s->lead[p] == p) {
            for (int g = 0; g < np; ++g) s->lag_at[g][s->n_lead] = s->lag_at[g][p];
            ++s->n_lead;
        }
    /* Grids with fewer look-ups than table entries freeze only the entries they use. */
    s->n_ref = 0;
    if (sparse) {
        uint8_t seen[KVDSP_SRP_UP_SIZE];
        memset(seen, 0, sizeof seen);
        for (int p = 0; p < s->n_eval; ++p)
            for (int g = 0; g < np; ++g) {
                const int q = s->lag_at[g][p] / (int)sizeof(float), ql = q - s->up_off[p];
                if (seen[q]) continue;
                seen[q] = 1;
                int i = (ql + KVDSP_SRP_UPSAMPLE / 2) / KVDSP_SRP_UPSAMPLE;
                if (i < 1) i = 1;
                if (i > 2 * s->lag_max[p] - 1) i = 2 * s->lag_max[p] - 1;
                s->ref_q[s->n_ref] = (uint16_t)q;
                s->ref_i[s->n_ref] = (uint16_t)(s->off[p] + i);
                s->ref_k[s->n_ref] = (int8_t)(ql - i * KVDSP_SRP_UPSAMPLE);
                ++s->n_ref;
            }
    }
    float lo = cfg->band_lo_hz;
    {
        const float hi = cfg->band_hi_hz;
        s->lp_a = (kvdsp_isfinite(hi) && hi > 0.0f && hi < 0.5f * s->fs)
                      ? (float)(1.0 - exp(-2.0 * KVDSP_PI * (double)hi / s->fs))
                      : 0.0f;
        if (!(kvdsp_isfinite(lo) && lo > 0.0f)) {
            /* A high band alone on a baseline that aliases there (the tie band's arrays, see tie_setup) reads from
             * a higher corner: just above 2.5 kHz a talker's spectrum falls faster than the tilt raises it, so the
             * band's power gathers at its bottom and its correlation repeats nearly as a cosine of that
             * frequency, about 16 lags at 48 kHz on a 110 mm baseline, which lands a talker at the side on an
             * alias in front and two talkers on aliases they share. Above 3.5 kHz the tilted band reads flatter
             * and those repeats stand lower against the peak. A baseline that aliases only above 2.5 kHz (the
             * short arrays of tie_short, such as a 48 mm square's 68 mm diagonal) reads from the same corner: with
             * the band gathered near 3.5 kHz a talker at the side reads as high on the other side, the end-fire
             * lags of its 48 mm pairs (6.7 at 48 kHz, either sign) lying one period apart there, and only the tie
             * band, which reads them half a period apart, tells the sides apart. */
            const float *a = cfg->pos[s->pi[0]], *b = cfg->pos[s->pj[0]];
            const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float longest = sqrtf(dot3(d, d));
            lo = s->lp_a == 0.0f && longest > s->c / (1.5f * KVDSP_SRP_LONG_BAND_LO_HZ) ? KVDSP_SRP_LONG_BAND_LO_HZ
                                                                                        : KVDSP_SRP_BAND_LO_HZ;
            s->tie_short = !(longest > s->c / (1.5f * KVDSP_SRP_BAND_LO_HZ));
        }
        s->dc_r = (float)exp(-2.0 * KVDSP_PI * (double)lo / s->fs);
        s->nt_corner = (float)(2.0 * KVDSP_PI * (double)lo / s->fs);
        /* the high-pass's slowest pole: the first-order stage's, or the second-order stage's radius */
        double radius = (double)s->dc_r;
        s->steep = s->lp_a == 0.0f;
        s->onset_ratio = s->steep ? KVDSP_SRP_HIGH_ONSET_RATIO : KVDSP_SRP_ONSET_RATIO;
        /* a peak's confidence: its height over the map's mean against this share of the rest of the scale; the
         * high band, tilted toward its top where the sensor noise lies, correlates less than a voice band at
         * the same signal-to-noise ratio, and its confidence bends toward 1 rather than clamping (see refresh) */
        s->conf_scale = s->steep ? 0.35f : 0.5f;
        s->hp_a1 = s->hp_a2 = 0.0f;
        if (s->steep) {
            /* A high band alone: third-order, about Butterworth: the first-order stage and a second-order one
             * of Q = 1 at the same corner (bilinear transform, the corner prewarped; the gain left out, as only
             * the signs and level ratios are read). */
            const double w0 = 2.0 * KVDSP_PI * (double)lo / s->fs;
            const double w = w0 < 3.0 ? w0 : 3.0;
            const double cw = cos(w), alpha = sin(w) / 2.0, a0 = 1.0 + alpha;
            s->hp_a1 = (float)(-2.0 * cw / a0);
            s->hp_a2 = (float)((1.0 - alpha) / a0);
            const double pr = sqrt((double)s->hp_a2);
            if (pr > radius) radius = pr;
        }
        /* the high-pass's warm-up after a restart: its start-up error down to 1 % (whole blocks of 8) */
        const double tc = -1.0 / log(radius);
        s->warm = 8 * (int)ceil(log(100.0) * tc / 8.0);
    }
    tie_setup(s, lo);
    if (!s->tie) s->tie_short = 0;
    /* a fan's steady part out of the high band, not for a steered beam: beside a steady 4-8 kHz noise its gain
     * fell by up to 0.9 dB with it. On a long baseline a long room's reverberation holds the band's floor as
     * steadily as a fan, and a talker at the side taken for it reads his alias in front: there only a steady part
     * that peaks away from the track is taken out (high_elsewhere), or one under which the gate's floor stands near
     * the talker's level (see high_read) */
    s->high_on = s->tie && !s->cfg.steady_peaks;
    if (s->tie_short) {
        tie_second_diagonal(s);
        fan_lobe_setup(s);
    }
    fine_setup(s);
    /* a long baseline's map carries aliases that a reverberant tail reaches as easily as the source (the short
     * arrays, whose map aliases only at the sides, keep the high band's onsets and weights): its
     * correlations move at clearer onsets and less in between; a rise short of five times the recent level moves
     * them by less (in the middle of a reverberant room, where the reflections reach the array from every side,
     * such rises already carry them) but still moves them, so a talker who takes over without a pause, read
     * weaker in the band, is followed */
    s->clear_ratio = s->onset_ratio;
    if (s->tie && !s->tie_short) {
        s->onset_ratio = KVDSP_SRP_LONG_ONSET_RATIO;
        s->clear_ratio = KVDSP_SRP_LONG_CLEAR_RATIO;
    }
    /* the follower (see follow_slots) */
    s->fw_use = s->tie && !s->cfg.steady_peaks;
    plan_schedule(s);
    kvdsp_srp_set_rate(s, 0.30f);
    s->hold_s = 0.0f;
    s->bypass = 0;
    kvdsp_srp_reset(s);
    return 0;
}

void kvdsp_srp_reset(kvdsp_srp_t *s) {
    memset(s->corr, 0, sizeof s->corr);
    memset(s->up, 0, sizeof s->up);
    memset(s->hp, 0, sizeof s->hp);
    memset(s->lp_y1, 0, sizeof s->lp_y1);
    s->level = 0.0f;
    memset(s->bits, 0, sizeof s->bits);
    memset(s->tie_z, 0, sizeof s->tie_z);
    memset(s->tie_bits, 0, sizeof s->tie_bits);
    memset(s->tie_held, 0, sizeof s->tie_held);
    s->tie_held_n = 0;
    memset(s->tie_corr, 0, sizeof s->tie_corr);
    memset(s->tie_first, 0, sizeof s->tie_first);
    memset(s->onset_corr, 0, sizeof s->onset_corr);
    memset(s->lead_corr, 0, sizeof s->lead_corr);
    memset(s->high_steady, 0, sizeof s->high_steady);
    memset(s->high_rise, 0, sizeof s->high_rise);
    s->high_rise_seen = 0.0f;
    s->high_rise_on = 0;
    s->high_share = s->high_gain = s->high_mean = s->high_owned = s->high_owned_sm = 0.0f;
    s->wander_sm = s->wander = 0.0f;
    s->carry_on = 0;
    memset(s->fine_z, 0, sizeof s->fine_z);
    memset(s->fine_bits, 0, sizeof s->fine_bits);
    memset(&s->fine_steady_level, 0, sizeof s->fine_steady_level);
    memset(s->fine_corr, 0, sizeof s->fine_corr);
    memset(s->fine_first, 0, sizeof s->fine_first);
    memset(s->fine_steady, 0, sizeof s->fine_steady);
    s->fine_on = s->fine_run = s->fine_was_onset = s->fine_firsts = 0;
    s->fine_level = 0.0f;
    s->fine_share = s->fine_first_share = s->fine_gain = 0.0f;
    s->high_teach = s->high_floor_at = s->high_floors = 0;
    memset(s->high_floor, 0, sizeof s->high_floor);
    memset(s->high_held, 0, sizeof s->high_held);
    memset(&s->tie_steady_level, 0, sizeof s->tie_steady_level);
    memset(s->tie_steady, 0, sizeof s->tie_steady);
    memset(s->tie_eff, 0, sizeof s->tie_eff);
    s->notch = 0;
    s->nt_c = s->nt_cw = s->nt_g = 0.0f;
    s->nt_stage = s->nt_flat_test = s->nt_quiet = 0;
    s->nt_top = 0.0f;
    s->nt_agree_n = s->nt_agree_reads = 0;
    memset(s->nt_agree, 0, sizeof s->nt_agree);
    memset(&s->nt_level, 0, sizeof s->nt_level);
    memset(s->before, 0, sizeof s->before);
    s->before_at = 0;
    s->before_clock = 0.0f;
    memset(&s->before_strong, 0, sizeof s->before_strong);
    s->nt_back = 0;
    memset(s->nt_r, 0, sizeof s->nt_r);
    memset(s->nt_lr, 0, sizeof s->nt_lr);
    memset(s->nt_lc, 0, sizeof s->nt_lc);
    memset(s->nt_fr, 0, sizeof s->nt_fr);
    s->nt_m = s->nt_v = s->nt_tonal = s->nt_wf = s->nt_hw = 0.0f;
    s->nt_seen = s->nt_phase = s->nt_near = s->nt_count = s->nt_tie = 0;
    s->nt_tie_at = s->nt_tie_n = s->nt_hb_at = s->nt_hb_n = 0;
    s->tie_share = s->tie_first_share = s->tie_gain = s->tie_quiet_share = s->side_lean = 0.0f;
    s->side_turn = 0;
    s->tie_energy = s->tie_level = 0.0f;
    s->tie_on = s->tie_was_onset = 0;
    s->onset_run = 0;
    memset(s->map, 0, sizeof s->map);
    s->map_sum = 0.0;
    s->slice = 0;
    s->obs_phase = 0;
    s->dc_cold = 0;
    kvdsp_floor_vad_init(&s->vad, s->cfg.vad_threshold_db, 6.0f);
    s->sweep_energy = 0.0;
    s->v_count = 0;
    s->vad_hops = 0;
    s->v_sum = 0.0f;
    s->v_windows = 0;
    s->last_v = 0.0f;
    memset(s->slot_dir, 0, sizeof s->slot_dir);
    memset(s->out_dir, 0, sizeof s->out_dir);
    memset(s->slot_e, 0, sizeof s->slot_e);
    memset(s->hold_timer, 0, sizeof s->hold_timer);
    memset(s->fw_sm, 0, sizeof s->fw_sm);
    memset(s->raw_dir, 0, sizeof s->raw_dir);
    memset(s->fw_read, 0, sizeof s->fw_read);
    memset(s->fw_turn, 0, sizeof s->fw_turn);
    memset(s->fw_n, 0, sizeof s->fw_n);
    memset(s->fw_on, 0, sizeof s->fw_on);
    memset(s->pace_n, 0, sizeof s->pace_n);
    memset(s->pace_az, 0, sizeof s->pace_az);
    memset(s->pace_rate, 0, sizeof s->pace_rate);
    memset(s->pace_gap, 0, sizeof s->pace_gap);
    memset(s->pace_held, 0, sizeof s->pace_held);
    memset(s->pace_sign, 0, sizeof s->pace_sign);
    memset(s->pace_coast, 0, sizeof s->pace_coast);
    memset(s->pace_back, 0, sizeof s->pace_back);
    memset(s->pace_back_az, 0, sizeof s->pace_back_az);
    s->fw_hops = s->onset_seen = 0;
    s->fw_age = 0.0f;
    s->fw_runs[0] = s->fw_runs[1] = 0;
    s->fw_sparse = s->fw_rise = s->fw_dense = 0;
    s->rest_lo = s->rest_ref = 0.0f;
    s->rest_in = s->rest_away = s->rest_settled = 0;
    s->fw_loud = 0.25f; /* under KVDSP_SRP_FOLLOW_LOUD_SHARE: a loud talker lifts it within a second */
    memset(s->peaks, 0, sizeof s->peaks);
    s->best_dir[0] = s->best_dir[1] = 0.0f;
    s->best_dir[2] = 1.0f;
    s->best_conf = 0.0f;
    s->refreshes = s->ever_tracked = 0;
    s->side_at = s->side_sign = 0;
    s->side_votes[0] = s->side_votes[1] = s->side_votes[2] = 0.0f;
    s->sweep_phase = 0;
    use_sweep(s, 0);
}

void kvdsp_srp_set_rate(kvdsp_srp_t *s, float rate) {
    if (!kvdsp_isfinite(rate)) return;
    s->rate = kvdsp_clampf(rate, 0.01f, 1.0f);
    s->sweep_k[0][0] = per_sweep(s->acquire_slices, s->rate);
    s->sweep_k[1][0] = per_sweep(s->track_slices, s->rate);
    s->sweep_rate = kvdsp_srp_per_sweep(s, s->rate);
}

void kvdsp_srp_set_hold(kvdsp_srp_t *s, float seconds) {
    s->hold_s = kvdsp_isfinite(seconds) ? kvdsp_clampf(seconds, 0.0f, 1.0f) : 0.0f;
}

void kvdsp_srp_set_bypass(kvdsp_srp_t *s, int32_t mask) { s->bypass = mask != 0; }

/* A smoothing factor per 8-hop sweep converted to one per sweep of n hops. */
static float per_sweep(int n, float a) {
    if (n <= KVDSP_SRP_SLICES) return a;
    return 1.0f - powf(1.0f - a, (float)n / (float)KVDSP_SRP_SLICES);
}

float kvdsp_srp_per_sweep(const kvdsp_srp_t *s, float a) { return per_sweep(s->slices, a); }

/* The next sweep's length and slot constants: track_slices when a talker is tracked, else acquire_slices. */
static void use_sweep(kvdsp_srp_t *s, int tracked) {
    s->slices = tracked ? s->track_slices : s->acquire_slices;
    s->sweep_tracked = tracked;
    s->sweep_notched = s->notch;
    s->sweep_rate = s->sweep_k[tracked][0];
    s->sweep_gain = s->sweep_k[tracked][1];
    s->sweep_decay = s->sweep_k[tracked][2];
    if (s->notch) {
        /* the notch's front end paid for by sweeps KVDSP_SRP_NOTCH_SLICES longer, the same in time */
        const int n = s->slices += KVDSP_SRP_NOTCH_SLICES;
        if (n > KVDSP_SRP_MAX_SLICES) s->slices = KVDSP_SRP_MAX_SLICES;
        s->sweep_rate = per_sweep(s->slices, s->rate);
        s->sweep_gain = per_sweep(s->slices, 0.3f);
        s->sweep_decay = 1.0f - per_sweep(s->slices, 0.1f);
    }
    if (s->fw_use) s->fw_alpha = s->notch ? per_sweep(s->slices, s->fw_alpha8) : s->fw_k[tracked];
}

void kvdsp_srp_set_schedule(kvdsp_srp_t *s, int obs_hops, int sweep_hops) {
    if (obs_hops < 1) obs_hops = 1;
    if (obs_hops > KVDSP_SRP_MAX_OBS_HOPS) obs_hops = KVDSP_SRP_MAX_OBS_HOPS;
    sweep_hops = (sweep_hops + KVDSP_SRP_SLICES - 1) / KVDSP_SRP_SLICES * KVDSP_SRP_SLICES;
    if (sweep_hops < KVDSP_SRP_SLICES) sweep_hops = KVDSP_SRP_SLICES;
    if (sweep_hops > KVDSP_SRP_MAX_SLICES) sweep_hops = KVDSP_SRP_MAX_SLICES;
    s->obs_every = obs_hops;
    s->slices = s->track_slices = s->acquire_slices = sweep_hops;
    s->slice = s->sweep_phase = 0;
    s->map_sum = 0.0;
    s->obs_phase = 0; /* the observation falls on the last hop of a sweep whenever the cycle divides it */
    s->corr_alpha = kvdsp_alpha((double)(obs_hops * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_CORR_TAU_S);
    s->onset_alpha = s->tie ? KVDSP_SRP_LONG_ONSET_WEIGHT * s->corr_alpha : s->corr_alpha;
    /* the high band's onsets stand out more sharply over its reverberation than the voice band's */
    s->quiet_alpha = s->corr_alpha * (s->tie && !s->tie_short ? KVDSP_SRP_LONG_QUIET_WEIGHT
                                      : s->steep ? KVDSP_SRP_HIGH_QUIET_WEIGHT
                                                 : KVDSP_SRP_QUIET_WEIGHT);
    s->level_alpha = kvdsp_alpha((double)(obs_hops * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_LEVEL_TAU_S);
    /* the high band's level follows a fall three times as fast as a rise: a syllable's start counts as an onset
     * against the end of the one before it, also when the talker changes without a pause or the next talker
     * reads weaker in the band */
    s->level_fall_alpha =
        s->steep ? kvdsp_alpha((double)(obs_hops * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_HIGH_LEVEL_FALL_TAU_S)
                 : s->level_alpha;
    /* the tie band's level, twice as fast as the high band's: its voiced syllables start more softly */
    s->tie_level_alpha = kvdsp_alpha((double)(obs_hops * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_TIE_LEVEL_TAU_S);
    s->tie_level_fall_alpha = kvdsp_alpha((double)(obs_hops * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_TIE_LEVEL_FALL_TAU_S);
    /* the tie band's steady part */
    s->steady_alpha = kvdsp_alpha((double)(obs_hops * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_STEADY_TAU_S);
    s->steady_corr_alpha = kvdsp_alpha((double)(obs_hops * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_STEADY_CORR_TAU_S);
    s->high_mean_alpha = kvdsp_alpha((double)(obs_hops * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_HIGH_MEAN_TAU_S);
    s->high_steady_alpha = kvdsp_alpha((double)(KVDSP_SRP_HIGH_STEADY_EVERY * obs_hops * KVDSP_SRP_HOP) / s->fs,
                                       KVDSP_SRP_STEADY_CORR_TAU_S);
    s->tie_quiet_alpha = kvdsp_alpha((double)(obs_hops * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_NOTCH_TAU_S);
    s->fw_alpha8 = kvdsp_alpha((double)(KVDSP_SRP_SLICES * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_FOLLOW_TAU_S);
    s->fw_loud_alpha = kvdsp_alpha((double)(KVDSP_SRP_SLICES * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_FOLLOW_LOUD_TAU_S);
    s->fw_alpha = s->fw_k[0] = s->fw_k[1] = per_sweep(sweep_hops, s->fw_alpha8);
    s->fw_every = (int)ceil(KVDSP_SRP_FOLLOW_HALF_S * s->fs / KVDSP_SRP_HOP);
    s->steady_window = (int)lround(KVDSP_SRP_STEADY_WINDOW_S * s->fs / (double)(obs_hops * KVDSP_SRP_HOP));
    if (s->steady_window < 1) s->steady_window = 1;
    /* the notch's learning, every KVDSP_SRP_NOTCH_EVERY observations */
    const double read_s = (double)(KVDSP_SRP_NOTCH_EVERY * obs_hops * KVDSP_SRP_HOP) / s->fs;
    s->nt_alpha = s->nt_alpha_fast = kvdsp_alpha(read_s, KVDSP_SRP_NOTCH_TAU_S);
    s->nt_alpha_slow = kvdsp_alpha(KVDSP_SRP_NOTCH_SLOW * read_s, KVDSP_SRP_NOTCH_TAU_S);
    s->nt_hold = (int)ceil(KVDSP_SRP_NOTCH_HOLD_S / read_s);
    s->nt_lo = (float)(2.0 * KVDSP_PI * (double)KVDSP_SRP_NOTCH_LO_HZ / s->fs);
    s->nt_flat_from = (int)ceil(KVDSP_SRP_NOTCH_FLAT_FROM_S * s->fs / KVDSP_SRP_HOP);
    s->nt_flat_by = (int)ceil(KVDSP_SRP_NOTCH_FLAT_BY_S * s->fs / KVDSP_SRP_HOP);
    s->nt_quiet_by = (int)ceil(KVDSP_SRP_NOTCH_QUIET_S * s->fs / KVDSP_SRP_HOP);
    s->nt_tie_spread = (float)(2.0 * KVDSP_PI * (double)KVDSP_SRP_NOTCH_TIE_SPREAD_HZ / s->fs);
    s->nt_over_lo = (float)(2.0 * KVDSP_PI * (double)KVDSP_SRP_TIE_LP_HZ / s->fs);
    s->nt_over_hi = (float)(2.0 * KVDSP_PI * (double)KVDSP_SRP_NOTCH_OVER_TIE_HZ / s->fs);
    /* per-refresh constants for the same behaviour in time as with sweeps of 8 hops */
    s->sweep_rate = kvdsp_srp_per_sweep(s, s->rate);
    s->sweep_gain = kvdsp_srp_per_sweep(s, 0.3f);
    s->sweep_decay = 1.0f - kvdsp_srp_per_sweep(s, 0.1f);
    if (sweep_hops == KVDSP_SRP_SLICES) s->sweep_decay = 0.9f;
    for (int k = 0; k < 2; ++k) {
        s->sweep_k[k][0] = s->sweep_rate;
        s->sweep_k[k][1] = s->sweep_gain;
        s->sweep_k[k][2] = s->sweep_decay;
    }
}


static void to_az_el(const float *u, kvdsp_peak_dir_t *d, float strength) {
    d->az_deg = (float)(atan2((double)u[0], (double)u[2]) / KVDSP_DEG2RAD);
    d->el_deg = (float)(asin((double)kvdsp_clampf(u[1], -1.0f, 1.0f)) / KVDSP_DEG2RAD);
    d->strength = strength;
    d->unused = 0.0f;
}

/* Correlation c (whole lags -L .. L) at fractional lag x: quadratic interpolation through the nearest whole lags,
 * x clamped to [1 - L, L - 1]. */
static float corr_at(const float *c, int L, float x) {
    const float lag = kvdsp_clampf(x, (float)(1 - L), (float)(L - 1));
    const int i = (int)floorf(lag + 0.5f);
    const float f = lag - (float)i;
    c += L + i;
    return c[0] + 0.5f * f * (c[1] - c[-1]) + 0.5f * f * f * (c[1] - 2.0f * c[0] + c[-1]);
}

/* One observation of level e in a band of steady level *st (see kvdsp_srp_steady_t). Returns the steady level's
 * share of e (at most 1); *near is set when e is near the steady level (its correlation then teaches the steady
 * one). */
static float steady_update(const kvdsp_srp_t *s, kvdsp_srp_steady_t *st, float e, int *near) {
    if (st->seen == 0) {
        /* windows not seen yet stand for nothing lower */
        st->ls = e;
        st->wmin = 3.0e38f;
        for (int k = 0; k < 4; ++k) st->ring[k] = 3.0e38f;
    }
    st->ls += s->steady_alpha * (e - st->ls);
    /* the smoothed level counts once it has settled from its start (the front end's own start is quieter) */
    if (st->seen < s->steady_window / 2 + 1)
        ++st->seen;
    else if (st->ls < st->wmin)
        st->wmin = st->ls;
    if (++st->count >= s->steady_window) {
        st->ring[st->at] = st->wmin;
        st->at = (st->at + 1) & 3;
        st->count = 0;
        st->wmin = st->ls;
    }
    float lo = st->wmin < st->ls ? st->wmin : st->ls;
    for (int k = 0; k < 4; ++k)
        if (st->ring[k] < lo) lo = st->ring[k];
    const float v = st->e = KVDSP_SRP_STEADY_BIAS * lo;
    *near = e < KVDSP_SRP_STEADY_NEAR * v;
    return e > v ? v / e : 1.0f;
}

/* How much of a band's steady correlation c[0 .. n) is taken out: none while its highest value stays under
 * `from` (KVDSP_SRP_STEADY_FROM: sensor noise, a room's diffuse sound), up to KVDSP_SRP_STEADY_MOST from
 * KVDSP_SRP_STEADY_FULL on (a steady source at one place), and only as far as the band's level is steady: its four
 * windows' least levels within KVDSP_SRP_STEADY_SPREAD of each other (a talker's own quieter parts, read without a
 * noise floor under them, vary far more from window to window). None with the gate bypassed: every observation then
 * counts fully. */
static float steady_gain_of(const kvdsp_srp_t *s, const kvdsp_srp_steady_t *st, const float *c, int n, float from) {
    if (s->bypass) return 0.0f;
    float hi = 0.0f;
    /* eight lags a step from one opaque place (their offsets fold into the loads), then one at a time */
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const float *q = c + k;
        KVDSP_SRP_OPAQUE(q);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            if (q[j] > hi) hi = q[j];
    }
    for (; k < n; ++k)
        if (c[k] > hi) hi = c[k];
    float lo_w = st->ring[0], hi_w = st->ring[0];
    for (k = 1; k < 4; ++k) {
        if (st->ring[k] < lo_w) lo_w = st->ring[k];
        if (st->ring[k] > hi_w) hi_w = st->ring[k];
    }
    if (!(hi_w < 1.0e38f) || !(hi_w > 0.0f)) return 0.0f; /* windows not all seen yet */
    const float steady = kvdsp_clampf((lo_w / hi_w - KVDSP_SRP_STEADY_SPREAD) / KVDSP_SRP_STEADY_SPREAD, 0.0f, 1.0f);
    return KVDSP_SRP_STEADY_MOST * steady *
           kvdsp_clampf((hi - from) / (KVDSP_SRP_STEADY_FULL - from), 0.0f, 1.0f);
}

/* A peak's reading in the tie band over pair `pair`'s correlation c: its value less KVDSP_SRP_TIE_MIRROR times
 * the value at the opposite lag (the direction mirrored across the plane square to the pair's baseline). The
 * band's lobes are broad: while the last talker's reverberation and the next one's direct sound overlap, both
 * reach into the lags between them, and a peak there (an alias in the high band) reads nearly as high as either
 * talker but gains little over its mirror, which reads as high, while a talker's side reads far higher than the
 * other side. */
static float tie_reading(const kvdsp_srp_t *s, int pair, const float *c, const float *u) {
    const float lag = dot3(u, s->tie_base[pair]);
    return corr_at(c, s->tie_lag, lag) - KVDSP_SRP_TIE_MIRROR * corr_at(c, s->tie_lag, -lag);
}

/* A table of the high band's pair correlations (corr, laid out as s->off) toward u, summed over the pairs. */
static float corr_sum_at(const kvdsp_srp_t *s, const float *corr, const float *u) {
    float acc = 0.0f;
    for (int p = 0; p < s->n_eval; ++p)
        acc += corr_at(corr + s->off[p], s->lag_max[p], dot3(u, s->lag_base[p]));
    return acc;
}

/* The high band's map toward u from the last first onset of a run alone (onset_corr): the direct sound before
 * the room's reflections catch up with it. */
static float corr_map_at(const kvdsp_srp_t *s, const float *corr, const float *u) {
    return corr_sum_at(s, corr, u) / (float)s->n_eval;
}

static float onset_map_at(const kvdsp_srp_t *s, const float *u) { return corr_map_at(s, s->onset_corr, u); }

/* How far the high band's correlations toward u have the shape of the source's own: a single source's sound
 * reaches a pair square to it at lag 0 (its autocorrelation, reflections and all), and a pair along it the
 * same curve moved to u's lag. On a short array at the side, the alias one 4 kHz period away and the one in
 * front that the room's tail fills read nearly as high as the side on the pairs along it, but the curve around
 * an alias's lag does not follow the source's around 0. The normalised product of the two curves over
 * KVDSP_SRP_SHAPE_HALF lags either side (as far as the pair's lags reach), averaged over the pairs along u; 0
 * when no pair lies square to u. */
static float shape_at(const kvdsp_srp_t *s, const float *u) {
    enum { H = KVDSP_SRP_SHAPE_HALF };
    float ref[2 * H + 1] = {0};
    int n_ref = 0;
    for (int p = 0; p < s->n_eval; ++p)
        if (fabsf(dot3(u, s->lag_base[p])) < 1.0f) {
            /* a pair no longer than a sample holds fewer than H lags either side: past them lies the next pair's */
            const int L = s->lag_max[p], lo = L < H ? -L : -H, hi = L < H ? L : H;
            for (int k = lo; k <= hi; ++k) ref[k + H] += s->corr[s->off[p] + L + k];
            ++n_ref;
        }
    if (n_ref == 0) return 0.0f;
    float yy_all = 0.0f;
    for (int k = 0; k <= 2 * H; ++k) yy_all += ref[k] * ref[k];
    float acc = 0.0f;
    int n = 0;
    for (int p = 0; p < s->n_eval; ++p) {
        const float lag = dot3(u, s->lag_base[p]);
        if (fabsf(lag) < 3.0f) continue;
        /* corr_at's quadratic through the nearest whole lags, its weights the same at every whole step from lag */
        const int L = s->lag_max[p], i = (int)floorf(lag + 0.5f);
        const float f = lag - (float)i, w0 = 1.0f - f * f, wp = 0.5f * f * (1.0f + f), wm = 0.5f * f * (f - 1.0f);
        const float *c = s->corr + s->off[p] + L + i;
        const float lo = 1.0f - (float)L - lag, hi = (float)L - 1.0f - lag;
        float xy = 0.0f, xx = 0.0f, yy = yy_all;
        if ((float)-H >= lo && (float)H <= hi)
            for (int k = -H; k <= H; ++k) {
                const float a = w0 * c[k] + wp * c[k + 1] + wm * c[k - 1];
                xy += a * ref[k + H];
                xx += a * a;
            }
        else {
            yy = 0.0f;
            for (int k = -H; k <= H; ++k) {
                if ((float)k < lo || (float)k > hi) continue;
                const float a = w0 * c[k] + wp * c[k + 1] + wm * c[k - 1], r = ref[k + H];
                xy += a * r;
                xx += a * a;
                yy += r * r;
            }
        }
        acc += xy / sqrtf(xx * yy + 1e-12f);
        ++n;
    }
    return n ? acc / (float)n : 0.0f;
}

/* A peak's standing in the tie band's choice: its tie_reading, the same of the band's first onsets of a run, and
 * on the long arrays KVDSP_SRP_ONSET_MAP_WEIGHT times onset_map_at (only their runs of onsets fill onset_corr, so
 * the short ones leave it out rather than read an empty map). The short arrays read the band's first onsets of a
 * run alone, over both diagonals: in the middle of a reverberant room, the band's reading of a talker at the side
 * smoothed over every onset can lean to the other side for whole stretches on either diagonal, while the first
 * onset of a run holds the direct sound before the room's reflections catch up with it, and the two diagonals,
 * which the same reflections reach at other lags, seldom lean the same way at once. They add tie_shape. */
static float tie_weight(const kvdsp_srp_t *s) {
    /* not as far as the high band's steady part is taken out: a broadband steady source (a fan) that holds the high
     * band, where the talker's speech falls faster than its noise, holds the tie band too, whose readings are
     * already less its steady part, and the tie band's onsets are then what is left of the talker. Not for a
     * narrow band (its sign bits correlated far out): one inside the tie band holds its onsets too. Nor, on the
     * short arrays, as far as the high band's top sits on such a source (top_steady): left in, it is the source's
     * own peak, and the tie band's onsets are what is left to read the talker by */
    float high = kvdsp_clampf(s->high_gain / KVDSP_SRP_STEADY_MOST, 0.0f, 1.0f) *
                 kvdsp_clampf(1.0f - s->nt_tonal / KVDSP_SRP_NOTCH_NEAR_TONAL, 0.0f, 1.0f);
    if (s->top_steady > high) high = s->top_steady;
    return kvdsp_clampf(1.0f - KVDSP_SRP_STEADY_DROP * (1.0f - high) * s->tie_gain * s->tie_share, 0.0f, 1.0f);
}

/* The share of the high band's first onsets in the long arrays' standing of a peak at u on a board standing upright:
 * 1 down to KVDSP_SRP_LOW_EL_FROM under the horizon (the sine), falling linearly to none at KVDSP_SRP_LOW_EL_FULL
 * and below. A run of onsets starts mostly on a sibilant, whose sound gathers near 7 kHz; at that wavelength the
 * rectangle's lobes repeat about 1.1 apart in the sine of the elevation (the 42 mm side) and 0.45 in the azimuth's
 * (the 110 mm side), so a talker above the horizon has one near the bottom edge that all six pairs read as high as
 * him, and the first onsets' map, read from one observation, often higher. A talker that far under a camera is
 * seldom in its picture. */
static float low_el_onsets(const kvdsp_srp_t *s, const float *u) {
    if (!s->cfg.upright) return 1.0f;
    return 1.0f - kvdsp_clampf((-u[1] - KVDSP_SRP_LOW_EL_FROM) / (KVDSP_SRP_LOW_EL_FULL - KVDSP_SRP_LOW_EL_FROM), 0.0f,
                               1.0f);
}

static float tie_standing(const kvdsp_srp_t *s, const float *u) {
    float r = 0.0f;
    if (s->tie_short)
        for (int p = 0; p < s->tie_pairs; ++p) r += 2.0f * tie_reading(s, p, s->tie_eff[p][1], u);
    else
        r = tie_reading(s, 0, s->tie_eff[0][0], u) + tie_reading(s, 0, s->tie_eff[0][1], u);
    const float t = tie_weight(s) * r / (float)s->tie_pairs;
    /* the high band's first onsets count as far as no steady source owns the band: then they are mostly its own
     * (see carry_tie) */
    return s->tie_short ? t
                        : t + KVDSP_SRP_ONSET_MAP_WEIGHT * (1.0f - s->high_owned) * low_el_onsets(s, u) *
                                  onset_map_at(s, u);
}

/* The most tie_shape can add or take away (shape_at lies within -1 .. 1). */
static float tie_shape_bound(const kvdsp_srp_t *s) {
    if (!s->tie_short || s->notch) return 0.0f;
    return 1.001f * tie_weight(s) * KVDSP_SRP_SHAPE_WEIGHT / (float)s->tie_pairs;
}

/* The short arrays' part of a peak's standing from KVDSP_SRP_SHAPE_WEIGHT times its shape_at, weighed as
 * tie_standing's readings; none while the notch is on: a tone's own curve repeats at every period. */
static float tie_shape(const kvdsp_srp_t *s, const float *u) {
    if (!s->tie_short || s->notch) return 0.0f;
    return tie_weight(s) * KVDSP_SRP_SHAPE_WEIGHT * shape_at(s, u) / (float)s->tie_pairs;
}

/* The map toward any direction u, from the same frozen table as the grid's points (grids with a full table). */
static float map_at(const kvdsp_srp_t *s, const float *u) {
    float acc = 0.0f;
    for (int p = 0; p < s->n_eval; ++p) {
        if (s->lead[p] != p) continue;
        const float L = (float)s->lag_max[p];
        const float lag = kvdsp_clampf(dot3(u, s->lag_base[p]), 1.0f - L, L - 1.0f);
        acc += s->up[s->up_off[p] + (int)((lag + L) * (float)KVDSP_SRP_UPSAMPLE + 0.5f)]; /* rounded, >= 0 */
    }
    return acc / (float)s->n_eval;
}

/* A peak at grid point u (map value v0) refined between the grid's points into out: a parabola through the map
 * one grid spacing either side along the azimuth and (half-sphere) the elevation, its vertex taken within that
 * spacing. Only on the arrays with a tie band, whose long baselines make the peaks narrow against the grid's
 * spacing: the broad peaks of short baselines lean, and a parabola across their flanks follows the lean rather
 * than the source. Grids with a sparse table, and points straight up or down, stay on the grid. */
static void refine_peak(const kvdsp_srp_t *s, const float *u, float v0, float out[3]) {
    memcpy(out, u, 3 * sizeof(float));
    const float la = sqrtf(u[0] * u[0] + u[2] * u[2]);
    if (!s->tie || s->n_ref > 0 || !(la > 1e-3f)) return;
    const float h = s->spacing;
    /* unit steps of increasing azimuth and of increasing elevation at u */
    const float ea[3] = {u[2] / la, 0.0f, -u[0] / la};
    const float ee[3] = {-u[0] * u[1] / la, la, -u[2] * u[1] / la};
    const int axes = s->cfg.grid_id == KVDSP_GRID_RING ? 1 : 2;
    float step[2] = {0.0f, 0.0f};
    for (int a = 0; a < axes; ++a) {
        const float *e = a == 0 ? ea : ee;
        float p[3], q[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = u[k] + h * e[k];
            q[k] = u[k] - h * e[k];
        }
        normalise3(p);
        normalise3(q);
        const float vp = map_at(s, p), vq = map_at(s, q);
        const float curve = 2.0f * v0 - vp - vq;
        if (curve > 0.0f) step[a] = kvdsp_clampf(0.5f * (vp - vq) / curve, -1.0f, 1.0f) * h;
    }
    for (int k = 0; k < 3; ++k) out[k] = u[k] + step[0] * ea[k] + step[1] * ee[k];
    normalise3(out);
}

/* How far a steady band owns the tie band: as far as the band's steady part takes its readings down (see
 * tie_standing). */
static float steady_owned(const kvdsp_srp_t *s) {
    return kvdsp_clampf(KVDSP_SRP_STEADY_DROP * s->tie_gain * s->tie_share, 0.0f, 1.0f);
}

/* The map of the last run of onsets alone (lead_corr) at step j of the azimuth from the top peak (see lead_peak):
 * each pair's lag there from its lags toward the peak (at) and along the step (along). The lags of unit
 * directions stay inside each pair's range unless a baseline was longer than KVDSP_SRP_MAX_LAG samples
 * (lags_capped): then they are kept inside it as corr_at keeps them. */
static inline __attribute__((always_inline)) float lead_at(const kvdsp_srp_t *s, const float *at,
                                                           const float *along, int j, float h, int clamp) {
    const float jh = (float)j * h, inv = 1.0f / sqrtf(1.0f + jh * jh), fj = (float)j;
    float acc = 0.0f;
    for (int p = 0; p < s->n_eval; ++p) {
        const int L = s->lag_max[p];
        float lag = (at[p] + fj * along[p]) * inv;
        if (clamp) lag = kvdsp_clampf(lag, (float)(1 - L), (float)(L - 1));
        lag += (float)L;
        const int i = (int)(lag + 0.5f);
        const float f = lag - (float)i;
        const float *c = s->lead_corr + s->off[p] + i;
        acc += c[0] + 0.5f * f * (c[1] - c[-1]) + 0.5f * f * f * (c[1] - 2.0f * c[0] + c[-1]);
    }
    return acc;
}

/* The top peak u of a tracked talker (arrays with a tie band) moved along the azimuth to the highest point of the
 * map of the last run of onsets alone (lead_corr) uphill from it, in half grid spacings, if it lies within
 * KVDSP_SRP_LEAD_STEPS of them either side (half as many on the short arrays, whose spacing is wide beside their
 * lobes). The smoothed correlations weight the few clear onsets a second most and keep them for several hundred
 * milliseconds, so for a talker who walks their peak stays behind him by that much; the last onsets read where he
 * is now, while the smoothed map still chooses which peak is the talker (a steady band, another talker or an
 * alias, further off than this, never draws it). */
static inline __attribute__((always_inline)) int lead_peak_in(const kvdsp_srp_t *s, float u[3], int clamp) {
    const float la = sqrtf(u[0] * u[0] + u[2] * u[2]);
    if (!(la > 1e-3f)) return 0;
    const float ea[3] = {u[2] / la, 0.0f, -u[0] / la};
    const int J = s->tie_short       ? KVDSP_SRP_LEAD_STEPS / 2
                  : s->sweep_tracked ? KVDSP_SRP_LEAD_STEPS
                                     : KVDSP_SRP_LEAD_UNTRACKED_STEPS;
    /* On the long arrays the smoothed map holds a walker's last place for half a second at a time between its
     * jumps, and through a pause of his the last run's top walks on ahead of it: 15 - 20 degrees on, just past
     * KVDSP_SRP_LEAD_STEPS, and his track stood still for over half a second and then jumped. Toward where the
     * follower of a slot within KVDSP_SRP_LEAD_WALK_NEAR turns his output (fw_turn's sign: ea turns the azimuth
     * up), the reading goes on to KVDSP_SRP_LEAD_WALK_STEPS; the other way, and for a still talker (the follower
     * off), it stays within J: read that far for every talker, still talkers in reverberant rooms were read up to
     * 0.6 degrees further off */
    int up = J, down = J;
    if (!s->tie_short && s->sweep_tracked && fabsf(u[0]) < KVDSP_SRP_LEAD_WALK_SIDE * la)
        for (int j = 0; j < KVDSP_SRP_SLOTS; ++j)
            if (s->fw_on[j] && s->slot_e[j] > 0.0f && dot3(s->slot_dir[j], u) > KVDSP_SRP_LEAD_WALK_NEAR) {
                if (s->fw_turn[j] > 0.0f) up = KVDSP_SRP_LEAD_WALK_STEPS;
                if (s->fw_turn[j] < 0.0f) down = KVDSP_SRP_LEAD_WALK_STEPS;
            }
    const float h = 0.5f * s->spacing;
    /* ea is square to u, so the point u + j h ea lies at 1 + (j h)^2 squared from the centre: each pair's lag
     * toward it is (its lag toward u + j h times its lag along ea) over the root of that */
    float at[KVDSP_SRP_EVAL_PAIRS], along[KVDSP_SRP_EVAL_PAIRS];
    for (int p = 0; p < s->n_eval; ++p) {
        at[p] = dot3(u, s->lag_base[p]);
        along[p] = h * dot3(ea, s->lag_base[p]);
    }
    /* from the peak uphill, one step at a time, to the first point higher than both neighbours */
    float vm = lead_at(s, at, along, -1, h, clamp), v0 = lead_at(s, at, along, 0, h, clamp), vp = lead_at(s, at, along, 1, h, clamp);
    int best = 0;
    if (vp > v0 && vp >= vm)
        while (vp > v0) {
            if (++best == up) return 0; /* the highest point further off: no reading of this peak */
            vm = v0;
            v0 = vp;
            vp = lead_at(s, at, along, best + 1, h, clamp);
        }
    else if (vm > v0)
        while (vm >= v0) {
            if (--best == -down) return 0;
            vp = v0;
            v0 = vm;
            vm = lead_at(s, at, along, best - 1, h, clamp);
        }
    const float curve = 2.0f * v0 - vp - vm;
    float d = (float)best;
    if (curve > 0.0f) d += kvdsp_clampf(0.5f * (vp - vm) / curve, -0.5f, 0.5f);
    float w[3];
    for (int k = 0; k < 3; ++k) w[k] = u[k] + d * h * ea[k];
    normalise3(w);
    /* read past J only within KVDSP_SRP_LEAD_WALK_SIDE of the front, from u (see above) to w: a talker at 45
     * degrees, taking his turn again, whose slot the follower read turning, was led 20 degrees out to the side, and
     * one at 60 degrees beside babble was drawn inward, as the run's top draws a talker at the side before a slot is
     * tracked (see lead_untracked) */
    if ((best >= J || best <= -J) && !(fabsf(w[0]) < KVDSP_SRP_LEAD_WALK_SIDE * sqrtf(w[0] * w[0] + w[2] * w[2])))
        return 0;
    memcpy(u, w, sizeof w);
    return best;
}

/* Whether the long arrays' onsets come from a talker over a quiet floor, as lead_untracked reads them (see there):
 * no narrow band notched, learnt or near, no rise counting more, the gate's reads standing well over its floor,
 * and no steady correlation in either band at KVDSP_SRP_LEAD_UNTRACKED_STEADY. */
static int onsets_clear(const kvdsp_srp_t *s) {
    if (s->tie_short || s->fw_rise || !(s->fw_loud >= KVDSP_SRP_LEAD_UNTRACKED_LOUD) || s->notch || s->nt_count > 0 ||
        s->nt_quiet || s->nt_tonal > KVDSP_SRP_NOTCH_NEAR_TONAL)
        return 0;
    const int n = corr_lags(s);
    for (int k = 0; k < n; ++k)
        if (!(s->high_steady[k] < KVDSP_SRP_LEAD_UNTRACKED_STEADY)) return 0;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 2 * s->tie_lag + 1; ++k)
            if (!(s->tie_steady[p][k] < KVDSP_SRP_LEAD_UNTRACKED_STEADY)) return 0;
    return 1;
}

/* Whether the long arrays read the top peak u on the last run of onsets (lead_peak) on a sweep before any slot is
 * tracked, within KVDSP_SRP_LEAD_UNTRACKED_STEPS. With the capsules' own noise 30-40 dB under a walker his slot
 * mostly stays under KVDSP_SRP_TRACKED_ENERGY, and read on tracked sweeps alone his output trailed him by half a
 * second in a small room. Not there:
 * - while a narrow band is notched, being learnt or near (as keep_before reads it): one run's top leans toward the
 *   band's correlation, and a still talker beside a tone read several degrees off;
 * - while the quiet observations that rise count more (fw_rise), or under KVDSP_SRP_LEAD_UNTRACKED_LOUD of the
 *   gate's reads stand well over its floor (fw_loud): the onsets then come over a noise near the talker's level
 *   and the run's top jitters with it (a walker with the capsules' own noise 20 dB under him read over 2
 *   degrees further off);
 * - while the steady part of either band's correlations stands over KVDSP_SRP_LEAD_UNTRACKED_STEADY anywhere: a
 *   steady source holds the band (a fan's whoosh drew a talker at the side toward it). A room's tail over the
 *   capsules' own noise leaves it lower, though often over KVDSP_SRP_LONG_STEADY_FROM;
 * - past KVDSP_SRP_LEAD_UNTRACKED_SIDE off the front: there the side reads own the slot, and the run's top,
 *   broadened toward the front by the room, drew a talker at the side inward. */
static int lead_untracked(const kvdsp_srp_t *s, const float u[3]) {
    if (!onsets_clear(s)) return 0;
    const float la = sqrtf(u[0] * u[0] + u[2] * u[2]);
    return la > 1e-3f && fabsf(u[0]) < KVDSP_SRP_LEAD_UNTRACKED_SIDE * la;
}

/* The half grid spacings lead_peak_in moved u by (0: none, or no reading). */
static int lead_peak(const kvdsp_srp_t *s, float u[3]) {
    return s->lags_capped ? lead_peak_in(s, u, 1) : lead_peak_in(s, u, 0);
}

/* How far the short arrays' map carries the tie band (see carry_short): 0 to 1, 0 while the high band's steady part
 * is not taken out (the band off, a narrow band notched, the gate bypassed). */
static float short_carried(const kvdsp_srp_t *s) {
    return kvdsp_clampf((s->high_share - KVDSP_SRP_SHORT_CARRY_FROM) / KVDSP_SRP_SHORT_CARRY_SPAN, 0.0f, 1.0f) *
           s->high_gain / KVDSP_SRP_STEADY_MOST;
}

/* The short arrays' top peak at the side read from its lobe's outer flank. A planar square's pairs read a talker at
 * the side on a lobe some two lags wide either side, and in a reverberant room the sound that reaches the array
 * after the direct sound comes from nearer the front on the pairs along the axis: the floor's and the ceiling's
 * reflections (the same azimuth, lower or higher, so less of the axis), the wall behind the array (mirrored toward
 * the front) and the room's tail. They broaden the lobe toward the centre and its top moves there, while its outer
 * flank stays the direct sound's own: a talker at 75 degrees read at 55-60. From a peak at least
 * KVDSP_SRP_SHORT_OUTER_FROM off the centre (x), the map is read outward along the axis at the peak's elevation
 * (the map of a planar array depends on x and y alone, so it reads on past the unit circle as far as every pair along
 * the axis has lags of its own) in quarter-lag steps to where it falls under KVDSP_SRP_SHORT_OUTER_LEVEL of its
 * highest; the source lies a lone source's half-width at that level (KVDSP_SRP_SHORT_OUTER_HALF lags) inside that.
 * The peak moves there when that lies farther out, never inward (a lone source's lobe reads it where it is), and
 * at most to the end at its elevation; by none of that at KVDSP_SRP_SHORT_OUTER_FROM, growing to all of it
 * KVDSP_SRP_SHORT_OUTER_RAMP farther off (a talker walking past 40 degrees is not moved by a step there). Grids with a
 * full table (map_at). Beside a steady broadband source whose high band the map carries the tie band over
 * (carry_short), the flank holds the source's leftover at the talker's side as well, and the lobe's outer flank
 * stands farther in: there the half-width is KVDSP_SRP_SHORT_OUTER_CARRIED less, as far as the tie band is carried. */
static void outer_read(const kvdsp_srp_t *s, float u[3], float m) {
    const float ax = fabsf(u[0]), y = u[1];
    if (!(ax >= KVDSP_SRP_SHORT_OUTER_FROM)) return;
    /* the pairs' lags per unit of x, and how far along the axis each one's lags reach */
    float reach = 0.0f, end = INFINITY;
    for (int p = 0; p < s->n_eval; ++p) {
        if (s->lag_base[p][2] != 0.0f) return; /* not a planar array: the map depends on z too */
        const float bx = fabsf(s->lag_base[p][0]);
        if (!(bx > 0.0f)) continue;
        if (bx > reach) reach = bx;
        const float e = ((float)s->lag_max[p] - 1.0f) / bx;
        if (e < end) end = e;
    }
    if (!(reach > 0.0f)) return;
    const float sg = u[0] > 0.0f ? 1.0f : -1.0f, dx = 0.25f / reach;
    float p[3] = {u[0], y, 0.0f};
    const float v0 = map_at(s, p) - m;
    if (!(v0 > 0.0f)) return;
    float top = v0, prev = v0, out = end;
    for (int j = 1; j <= KVDSP_SRP_SHORT_OUTER_STEPS; ++j) {
        const float x = ax + (float)j * dx;
        if (x > end) break;
        p[0] = sg * x;
        const float v = map_at(s, p) - m;
        if (v > top) top = v;
        if (v < KVDSP_SRP_SHORT_OUTER_LEVEL * top) {
            out = x - dx + dx * (prev - KVDSP_SRP_SHORT_OUTER_LEVEL * top) / (prev - v);
            break;
        }
        prev = v;
    }
    float xe = out - (KVDSP_SRP_SHORT_OUTER_HALF - KVDSP_SRP_SHORT_OUTER_CARRIED * short_carried(s)) / reach;
    if (!(xe > ax)) return;
    const float lim = sqrtf(fmaxf(0.0f, 1.0f - y * y));
    if (xe > lim) xe = lim;
    xe = ax + fminf(1.0f, (ax - KVDSP_SRP_SHORT_OUTER_FROM) / KVDSP_SRP_SHORT_OUTER_RAMP) * (xe - ax);
    u[0] = sg * xe;
    u[2] = sqrtf(fmaxf(0.0f, 1.0f - xe * xe - y * y));
    normalise3(u);
}

/* The long arrays' side of a talker at the side, from the high band's maps at the two ends of the array's axis (x
 * at elevation 0). There the peak on the other side lies one or two periods of the high band away on the long
 * baselines and one period of the tie band away on its 117 mm diagonal (which aliases above 1.5 kHz at the ends),
 * so both bands read it nearly as high as the talker and the first onsets' map often higher. The two ends lie far
 * apart on every pair along the axis, and the talker's own end reads higher than the other (the room's tail pulls
 * his peak inward, not his end down). Where the smoothed map's ends differ by KVDSP_SRP_SIDE_LEAD or more and the
 * map of the last first onset of a run leans the same way by KVDSP_SRP_SIDE_ONSET, a choice at least
 * KVDSP_SRP_SIDE_WIDE off the centre (x) on the lower end's side yields to the best standing peak as far off on
 * the higher end's side that stands KVDSP_SRP_SIDE_HEIGHT as high as the top one; only peaks whose standing was
 * read (KVDSP_SRP_TIE_SHARE of the top's height `top` over the mean m) count. A peak at the end itself
 * (KVDSP_SRP_SIDE_END off) needs the ends to differ by KVDSP_SRP_SIDE_END_LEAD only: in the middle of a long room a
 * talker at the side may lean his end up by less than KVDSP_SRP_SIDE_LEAD for a second at a time while his peak
 * stays at it, and the mirror alias of a talker at 60 degrees, which the ends favour too, lies nearer the front.
 * Nearer the front, or beside a lower peak, the ends lean toward a talker's aliases as often as toward him. Out of
 * line; the short arrays read their sides in short_side_choice. */
static __attribute__((noinline)) int side_choice(const kvdsp_srp_t *s, const int *peak, int n_peaks,
                                                 const float *stand, float m, float top, int win) {
    static const float right[3] = {1.0f, 0.0f, 0.0f}, left[3] = {-1.0f, 0.0f, 0.0f};
    const float x = s->grid[peak[win]][0];
    if (!(fabsf(x) >= KVDSP_SRP_SIDE_WIDE)) return win;
    const float lead = corr_map_at(s, s->corr, right) - corr_map_at(s, s->corr, left);
    if (!(fabsf(lead) >= KVDSP_SRP_SIDE_END_LEAD) || x * lead > 0.0f) return win;
    const float onset = onset_map_at(s, right) - onset_map_at(s, left);
    if (!(fabsf(onset) >= KVDSP_SRP_SIDE_ONSET) || onset * lead < 0.0f) return win;
    int best = win;
    for (int k = 0; k < n_peaks; ++k) {
        const float xk = s->grid[peak[k]][0];
        const int stood = k == 0 || (s->map[peak[k]] - m) / top >= KVDSP_SRP_TIE_SHARE;
        if (!stood || xk * lead <= 0.0f || !(fabsf(xk) >= KVDSP_SRP_SIDE_WIDE) ||
            !(fabsf(lead) >= KVDSP_SRP_SIDE_LEAD || fabsf(xk) >= KVDSP_SRP_SIDE_END) ||
            s->map[peak[k]] < KVDSP_SRP_SIDE_HEIGHT * s->map[peak[0]])
            continue;
        if (best == win || stand[k] > stand[best]) best = k;
    }
    return best;
}

/* The long arrays' side held over the refreshes that read a talker at the side near the front. In long
 * reverberation the peak in front of a talker at the side (his alias one period of the high band away on the long
 * baselines) often stands higher in the tie band than his own peak, which the room's tail pulls toward the front,
 * for a few refreshes at a time between refreshes that read him. Within KVDSP_SRP_SIDE_STAY refreshes of a choice
 * KVDSP_SRP_SIDE_WIDE off the centre, while the smoothed map's ends still lean to that side by
 * KVDSP_SRP_SIDE_STAY_LEAD, a choice within KVDSP_SRP_SIDE_FRONT of the centre on that side yields to the best
 * standing peak as far off there that stands KVDSP_SRP_SIDE_STAY_HEIGHT as high as the top one and reads at most
 * KVDSP_SRP_SIDE_STAY_DEFICIT under the choice. A front talker's alias at the side stands lower than that beside
 * him; a choice across the centre from the ends' side, or farther from it, keeps its place: the ends lean toward a
 * talker at 15-50 degrees, and toward the alias of one at 30-60 on the other side, as often as toward a talker at
 * the side. Short of the end itself (KVDSP_SRP_SIDE_END), a peak there counts only while more of the last two
 * seconds' choices (side_votes) lay on that side than in front: a talker at 15-30 degrees in long reverberation
 * leaves the same three peaks nearly as high, his own near the front, once his first refreshes have read him
 * there, with the ends leaning toward his alias 60-72 degrees off as often as toward him; a talker at the side
 * whose first refreshes read his alias in front has his own peak at the end. */
static __attribute__((noinline)) int side_stay(const kvdsp_srp_t *s, const int *peak, int n_peaks,
                                               const float *stand, float m, float top, int win) {
    static const float right[3] = {1.0f, 0.0f, 0.0f}, left[3] = {-1.0f, 0.0f, 0.0f};
    const float x = s->grid[peak[win]][0];
    if (s->side_sign == 0 || s->refreshes - s->side_at > KVDSP_SRP_SIDE_STAY || !(fabsf(x) < KVDSP_SRP_SIDE_FRONT))
        return win;
    const float lead = corr_map_at(s, s->corr, right) - corr_map_at(s, s->corr, left);
    if (!(fabsf(lead) >= KVDSP_SRP_SIDE_STAY_LEAD) || lead * (float)s->side_sign <= 0.0f || x * lead < 0.0f)
        return win;
    const int held = s->side_votes[1 + s->side_sign] > s->side_votes[1];
    int best = win;
    for (int k = 0; k < n_peaks; ++k) {
        const float xk = s->grid[peak[k]][0];
        const int stood = k == 0 || (s->map[peak[k]] - m) / top >= KVDSP_SRP_TIE_SHARE;
        if (!stood || xk * lead <= 0.0f || !(fabsf(xk) >= KVDSP_SRP_SIDE_WIDE) ||
            s->map[peak[k]] < KVDSP_SRP_SIDE_STAY_HEIGHT * s->map[peak[0]] ||
            stand[k] < stand[win] - KVDSP_SRP_SIDE_STAY_DEFICIT || !(held || fabsf(xk) >= KVDSP_SRP_SIDE_END))
            continue;
        if (best == win || stand[k] > stand[best]) best = k;
    }
    return best;
}

/* The short arrays' two side leans added by their shares (see short_side_choice): side_lean over
 * KVDSP_SRP_SHORT_SIDE_LEAN and the tie band's first onsets' ends, read unweighed on both diagonals, over
 * KVDSP_SRP_SHORT_SIDE_FIRST; the latter also in *first (unless NULL). Positive: the right end. */
static float short_side_lean_sum(const kvdsp_srp_t *s, float *first) {
    static const float right[3] = {1.0f, 0.0f, 0.0f}, left[3] = {-1.0f, 0.0f, 0.0f};
    float f = 0.0f;
    for (int p = 0; p < s->tie_pairs; ++p)
        f += tie_reading(s, p, s->tie_first[p], right) - tie_reading(s, p, s->tie_first[p], left);
    if (first) *first = f;
    return s->side_lean / KVDSP_SRP_SHORT_SIDE_LEAN + f / KVDSP_SRP_SHORT_SIDE_FIRST;
}

/* The short arrays' side of a talker at the side. On a 48 mm square the peak on the other side lies one 4 kHz period
 * away on the pairs along the axis and reads nearly as high as the talker, and in a long reverberation the high
 * band's map at the two ends of the axis (as side_choice reads them) leans toward the alias for a syllable or two,
 * the last run of onsets' ends more often still: at a single refresh neither tells the sides. Over a second the
 * smoothed map's ends lean the talker's way (side_lean), and where the tie band's first onsets, which read the ends
 * at lags a period of the high band cannot reach, lean the same way now, the two seldom lean wrong together. In the
 * middle of a long room side_lean stays under 0.01 for a second at a time while the first onsets lean his way by
 * far more, and the tie band's level reads steady there (tie_weight near 0): the ends are read from the first
 * onsets' correlations as they stand, and the two lean by their shares of KVDSP_SRP_SHORT_SIDE_LEAN and
 * KVDSP_SRP_SHORT_SIDE_FIRST added up. A choice at least KVDSP_SRP_SHORT_SIDE_WIDE off the centre (x) on the side
 * neither reads higher, that sum 1 or more the other way, yields to the best standing peak as far off on the other
 * side that stands KVDSP_SRP_SHORT_SIDE_HEIGHT as high as the top one. Either one leaning toward the choice keeps it:
 * when talkers take turns, side_lean holds the last one for a second, and the first onsets the new one. A talker
 * nearer the front leaves his choice nearer the centre. */
static __attribute__((noinline)) int short_side_choice(const kvdsp_srp_t *s, const int *peak, int n_peaks,
                                                       const float *stand, float m, float top, int win) {
    const float x = s->grid[peak[win]][0];
    if (!(fabsf(x) >= KVDSP_SRP_SHORT_SIDE_WIDE) || x * s->side_lean > 0.0f) return win;
    float first;
    const float lean = short_side_lean_sum(s, &first);
    if (!(fabsf(lean) >= 1.0f) || x * lean > 0.0f || x * first > 0.0f) return win;
    int best = win;
    for (int k = 0; k < n_peaks; ++k) {
        const float xk = s->grid[peak[k]][0];
        const int stood = k == 0 || (s->map[peak[k]] - m) / top >= KVDSP_SRP_TIE_SHARE;
        if (!stood || xk * lean <= 0.0f || !(fabsf(xk) >= KVDSP_SRP_SHORT_SIDE_WIDE) ||
            s->map[peak[k]] < KVDSP_SRP_SHORT_SIDE_HEIGHT * s->map[peak[0]])
            continue;
        if (best == win || stand[k] > stand[best]) best = k;
    }
    return best;
}

/* The short arrays' side held over the refreshes that read a talker at the side near the front. In the middle of a
 * long room the room's tail pulls a side talker's peak toward the front for a second at a time while his own peak
 * at the side still stands, lower. Within KVDSP_SRP_SHORT_STAY refreshes of a choice KVDSP_SRP_SHORT_SIDE_WIDE off
 * the centre, a choice within KVDSP_SRP_SHORT_STAY_FRONT of the centre on that side yields to the best peak as far
 * off there standing KVDSP_SRP_SHORT_STAY_HEIGHT as high as the top one, where side_lean's and the first onsets'
 * shares (as short_side_choice adds them) lean that way. */
static __attribute__((noinline)) int short_side_stay(const kvdsp_srp_t *s, const int *peak, int n_peaks, int win) {
    const float x = s->grid[peak[win]][0];
    if (s->side_sign == 0 || s->refreshes - s->side_at > KVDSP_SRP_SHORT_STAY ||
        !(fabsf(x) < KVDSP_SRP_SHORT_STAY_FRONT) || x * (float)s->side_sign < 0.0f)
        return win;
    if (!(short_side_lean_sum(s, NULL) * (float)s->side_sign > 0.0f)) return win;
    int best = win;
    for (int k = 0; k < n_peaks; ++k) {
        const float xk = s->grid[peak[k]][0];
        if (xk * (float)s->side_sign <= 0.0f || !(fabsf(xk) >= KVDSP_SRP_SHORT_SIDE_WIDE) ||
            s->map[peak[k]] < KVDSP_SRP_SHORT_STAY_HEIGHT * s->map[peak[0]])
            continue;
        if (best == win || s->map[peak[k]] > s->map[peak[best]]) best = k;
    }
    return best;
}

/* side_lean's update (see short_side_choice), by KVDSP_SRP_SHORT_SIDE_ALPHA every other refresh (the hop's budget):
 * the high band's map at the right end of the axis less that at the left, as corr_map_at reads them, in one pass
 * over each pair's two mirrored lags. */
static __attribute__((noinline)) void short_side_lean(kvdsp_srp_t *s) {
    float lead = 0.0f;
    for (int p = 0; p < s->n_eval; ++p) {
        const int L = s->lag_max[p];
        const float lag = kvdsp_clampf(s->lag_base[p][0], (float)(1 - L), (float)(L - 1));
        if (!(fabsf(lag) >= 1e-3f)) continue; /* a pair square to the axis reads both ends alike */
        const int i = (int)floorf(lag + 0.5f);
        const float f = lag - (float)i;
        const float *const a = s->corr + s->off[p] + L + i, *const b = s->corr + s->off[p] + L - i;
        lead += a[0] - b[0] + 0.5f * f * (a[1] - a[-1] + b[1] - b[-1]) +
                0.5f * f * f * (a[1] - 2.0f * a[0] + a[-1] - (b[1] - 2.0f * b[0] + b[-1]));
    }
    s->side_lean += KVDSP_SRP_SHORT_SIDE_ALPHA * (lead / (float)s->n_eval - s->side_lean);
}

/* The side stays' memory (side_stay, short_side_stay): a choice at x at least `wide` off the centre. Returns its
 * side: -1 left, +1 right, 0 in front. */
static int note_side(kvdsp_srp_t *s, float x, float wide) {
    if (!(fabsf(x) >= wide)) return 0;
    s->side_at = s->refreshes;
    s->side_sign = x > 0.0f ? 1 : -1;
    return s->side_sign;
}

/* The high band's correlations start afresh: from what a notch lets through, once it comes on or changes. */
static void forget_high_band(kvdsp_srp_t *s) {
    memset(s->corr, 0, sizeof s->corr);
    memset(s->onset_corr, 0, sizeof s->onset_corr);
    memset(s->lead_corr, 0, sizeof s->lead_corr);
    memset(s->high_steady, 0, sizeof s->high_steady);
    memset(s->high_rise, 0, sizeof s->high_rise);
    s->high_rise_seen = 0.0f;
    s->high_rise_on = 0;
    s->high_share = s->high_gain = 0.0f;
    s->wander_sm = s->wander = 0.0f;
}

/* The strongest slot's energy among kept slots. */
static float kept_top(const kvdsp_srp_before_t *b) {
    float top = 0.0f;
    for (int j = 0; j < KVDSP_SRP_SLOTS; ++j)
        if (b->slot_e[j] > top) top = b->slot_e[j];
    return top;
}

/* The long arrays beside a band switched on while a talker speaks: until the notch comes on (a second or so) the
 * band and its own aliases hold the high band's map and take the slots, and the talker's fades to nothing. Every
 * KVDSP_SRP_BEFORE_EVERY_S while no band is seen (the notch off and not turning, the band's envelope not correlated
 * far out) the slots are kept, two at a time: the newer may already hold the band's first fraction of a second.
 * The strongest keep of the last KVDSP_SRP_BEFORE_AGE_S is kept apart as well: a talker who pauses just before the
 * band comes leaves the last two with his slot faded, nearly as low as his aliases'. */
static void keep_before(kvdsp_srp_t *s, float refresh_s) {
    s->before[0].age += refresh_s;
    s->before[1].age += refresh_s;
    s->before_strong.age += refresh_s;
    if (s->notch || s->nt_count > 0 || s->nt_tonal > KVDSP_SRP_NOTCH_NEAR_TONAL) return;
    s->before_clock += refresh_s;
    if (s->before_clock < (float)KVDSP_SRP_BEFORE_EVERY_S) return;
    s->before_clock = 0.0f;
    s->before_at ^= 1;
    kvdsp_srp_before_t *const b = &s->before[s->before_at];
    memcpy(b->slot_dir, s->slot_dir, sizeof b->slot_dir);
    memcpy(b->out_dir, s->out_dir, sizeof b->out_dir);
    memcpy(b->slot_e, s->slot_e, sizeof b->slot_e);
    b->floor = s->vad.floor;
    b->age = 0.0f;
    b->held = 1;
    if (!s->before_strong.held || s->before_strong.age > (float)KVDSP_SRP_BEFORE_AGE_S ||
        kept_top(b) >= kept_top(&s->before_strong))
        s->before_strong = *b;
}

/* Whether kept slots may go back (see put_back_before). */
static int may_put_back(const kvdsp_srp_t *s, const kvdsp_srp_before_t *b) {
    return b->held && b->age <= (float)KVDSP_SRP_BEFORE_AGE_S && s->vad.floor > KVDSP_SRP_BEFORE_FLOOR_RISE * b->floor;
}

/* Once the notch comes on under the corner (long arrays): the older of the two kept (see keep_before), or the
 * strongest keep where its strongest slot stands higher than the older's, if no older than KVDSP_SRP_BEFORE_AGE_S,
 * goes back in place of the slots the band fed, where the gate's noise floor has risen by
 * KVDSP_SRP_BEFORE_FLOOR_RISE since: a band came. A talker's own formant, held over a vowel, may turn the notch
 * on as well; his slots of a second or two before are no better than those he has now (at the side of a long room
 * his first ones read the front). Returns whether they went back. */
static int put_back_before(kvdsp_srp_t *s) {
    const kvdsp_srp_before_t *b = &s->before[s->before_at ^ 1];
    if (may_put_back(s, &s->before_strong) && kept_top(&s->before_strong) > kept_top(b)) b = &s->before_strong;
    if (!may_put_back(s, b)) return 0;
    memcpy(s->slot_dir, b->slot_dir, sizeof s->slot_dir);
    memcpy(s->raw_dir, b->slot_dir, sizeof s->raw_dir);
    memcpy(s->out_dir, b->out_dir, sizeof s->out_dir);
    memcpy(s->slot_e, b->slot_e, sizeof s->slot_e);
    memset(s->hold_timer, 0, sizeof s->hold_timer);
    return 1;
}

/* The follower, on the arrays with a tie band (fw_use; not for a steered beam, which holds a direction over
 * seconds): over a microphone's own noise some 20 dB under a talker few of his rises reach the onset ratio in the
 * high band, the map runs on onsets a second old and the slot of a talker who walks stays half a second behind
 * him (on the short square too, whose high band counts weaker onsets, in a reverberant room). Each slot's
 * direction in the azimuth plane, smoothed over its updates (KVDSP_SRP_FOLLOW_TAU_S), is read every
 * KVDSP_SRP_FOLLOW_HALF_S; while its last two halves turned the same way by more than the jitter of a talker who
 * stands still (a map top that jumps 10-20 degrees from sweep to sweep moves his slot back and forth, rarely one
 * way for a second), the output leads the slot by their rate times KVDSP_SRP_FOLLOW_LEAD_S. Only while onsets
 * are sparse (over a microphone's own noise 40 dB under the talker some two runs start every half second, 20 dB
 * under him one or fewer), and his slot under KVDSP_SRP_TRACKED_ENERGY: where the map keeps up, a still talker's
 * slot drifting with the room's tail (at the side of a reverberant room, inward) is no walk. A reverberant room
 * makes onsets as sparse with the noise far under the talker, and there the lead pulled a walker's slot off his
 * path: only while the gate's floor stands near his level (fw_loud: few of the gate's reads, KVDSP_SRP_FOLLOW_LOUD
 * over the floor). The microphones' own noise is steady and fills the pauses between syllables, so the floor stays
 * some 20 dB under his peaks there, while a room's tail decays within its RT60 and, with the noise 40 dB under
 * him, the floor falls 30-40 dB under them. Where onsets are not sparse the map still runs on correlations that
 * its quiet observations and a run's later onsets move slowly, some 0.3 s behind a walker, the most at the middle
 * of a walk that eases in and out, where he moves fastest: there the output leads the slot, whatever its energy, by
 * their rate times KVDSP_SRP_FOLLOW_DENSE_LEAD_S, half the lead over sparse onsets (the map keeps up better, and a
 * still talker's slot drifting with the room's tail moves it by less), on the short arrays by
 * KVDSP_SRP_FOLLOW_DENSE_SHORT_S (their map of short pairs keeps up better still: led further, a walker in a
 * reverberant room was passed). Not with the notch on, as over sparse onsets. It goes off at the next read after
 * he stops or turns. A fresh slot starts it over. */
static void follow_slots(kvdsp_srp_t *s) {
    s->fw_runs[0] += s->onset_seen;
    if (s->tie_short) s->fw_age = s->onset_seen ? 0.0f : s->fw_age + (float)(s->slices * KVDSP_SRP_HOP) / s->fs;
    s->onset_seen = 0;
    if ((s->fw_hops += s->slices) < s->fw_every) return;
    s->fw_hops = 0;
    /* sparse onsets: at most KVDSP_SRP_FOLLOW_RUNS refreshes with a run's start over the two halves, over a floor
     * near the talker's level; not with the notch on, whose band's residue moves a talker's slot as it swings */
    const int sparse = s->fw_runs[0] + s->fw_runs[1] <= KVDSP_SRP_FOLLOW_RUNS && !s->notch &&
                       s->fw_loud < KVDSP_SRP_FOLLOW_LOUD_SHARE;
    s->fw_runs[1] = s->fw_runs[0];
    s->fw_runs[0] = 0;
    s->fw_sparse = sparse && !s->bypass;
    s->fw_dense = !sparse;
    if (s->bypass || (!sparse && s->notch)) {
        memset(s->fw_on, 0, sizeof s->fw_on);
        return;
    }
    const float lead = (float)((sparse      ? KVDSP_SRP_FOLLOW_LEAD_S
                                : s->tie_short ? KVDSP_SRP_FOLLOW_DENSE_SHORT_S
                                               : KVDSP_SRP_FOLLOW_DENSE_LEAD_S) /
                               (2.0 * KVDSP_SRP_FOLLOW_HALF_S));
    for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
        const float *m = s->fw_sm[j];
        const float l = sqrtf(m[0] * m[0] + m[1] * m[1]);
        float(*q)[2] = s->fw_read[j];
        if (s->slot_e[j] <= 0.0f || !(l > 1e-3f)) {
            s->fw_n[j] = s->fw_on[j] = 0;
            continue;
        }
        const float x = m[0] / l, z = m[1] / l;
        /* the sines of the two halves' turns (azimuth atan2(x, z)) */
        const float now = x * q[0][1] - z * q[0][0], before = q[0][0] * q[1][1] - q[0][1] * q[1][0];
        /* the long arrays' map holds his last place for most of a half between its jumps on: a half held still
         * after one that turned on by KVDSP_SRP_FOLLOW_HOLD_TURN_SIN keeps the output going through the hold */
        const int turned = (now * before > 0.0f && fabsf(now) > KVDSP_SRP_FOLLOW_MIN_SIN &&
                            fabsf(before) > KVDSP_SRP_FOLLOW_MIN_SIN) ||
                           (!s->tie_short && fabsf(now) < KVDSP_SRP_FOLLOW_HOLD_SIN &&
                            fabsf(before) > KVDSP_SRP_FOLLOW_HOLD_TURN_SIN);
        s->fw_on[j] = s->fw_n[j] == 2 && (!sparse || s->slot_e[j] < KVDSP_SRP_TRACKED_ENERGY) && turned;
        s->fw_turn[j] = kvdsp_clampf((now + before) * lead, -KVDSP_SRP_FOLLOW_MAX, KVDSP_SRP_FOLLOW_MAX);
        q[1][0] = q[0][0];
        q[1][1] = q[0][1];
        q[0][0] = x;
        q[0][1] = z;
        if (s->fw_n[j] < 2) ++s->fw_n[j];
    }
}

/* The output o of a slot d led by a step t along the azimuth, led once: the long arrays' catch-up on untracked
 * sweeps (lead_untracked) or past KVDSP_SRP_LEAD_STEPS toward a walker (lead_peak_in) has already moved d ahead of
 * r, the slot as the peaks read without it, and where the follower or the pace turned d on by their whole step the
 * two leads added up (a walker in a small room was passed by 4-6 degrees). Where d stands ahead of r the way t
 * turns, the output is led by the larger of the two: d itself where the catch-up went as far (the tangent of their
 * angle, cross over dot, at least t), else r turned by t. Elsewhere (no catch-up, or one the other way) d is turned
 * by t. Not normalised. */
static void lead_once(const float *r, const float *d, float t, float *o) {
    const float cross = r[2] * d[0] - r[0] * d[2], dot = r[0] * d[0] + r[2] * d[2];
    const float *b = d;
    if (cross * t > 0.0f && dot > 0.0f) {
        if (fabsf(cross) >= fabsf(t) * dot) {
            memcpy(o, d, 3 * sizeof(float));
            return;
        }
        b = r;
    }
    o[0] = b[0] + t * b[2];
    o[1] = b[1];
    o[2] = b[2] - t * b[0];
}

/* o turned on by c along the azimuth (radians; atan2(x, z) grows by c). Not normalised. */
static void turn_on(float *o, float c) {
    if (c == 0.0f) return;
    const float cs = cosf(c), sn = sinf(c), x = o[0], z = o[2];
    o[0] = x * cs + z * sn;
    o[2] = z * cs - x * sn;
}

/* Slot j's output: its direction, turned ahead in azimuth while its follower is on (a step t along the azimuth
 * turns it by atan t). A short square's high band counts weaker onsets, and a run of them brings its map back
 * onto the walker: there the step grows from KVDSP_SRP_FOLLOW_FRESH_FROM of it as a run starts to all of it
 * KVDSP_SRP_FOLLOW_FRESH_S later (led whole, a slot just caught up with him was turned past him). On the half
 * sphere the output stops at the side: a talker there whose slot closes in on him is no walk behind the array.
 * On the long arrays both leads then go on by the slot's pace_coast (see pace_slots). */
static float pace_turn(const kvdsp_srp_t *s, int j);
static int pace_goes_on(const kvdsp_srp_t *s, int j);

static void follow_out(kvdsp_srp_t *s, int j) {
    const float *d = s->slot_dir[j];
    float *o = s->out_dir[j];
    memcpy(o, d, sizeof s->out_dir[j]);
    float t;
    /* the long arrays: never led against a pace held the other way (the follower's turn there is the map's step
     * back to a place he left, see pace_slots) */
    const int against = !s->tie_short && s->fw_use && pace_goes_on(s, j) && s->fw_turn[j] * s->pace_sign[j] < 0.0f;
    if (!s->fw_on[j] || against || (!s->fw_dense && s->slot_e[j] >= KVDSP_SRP_TRACKED_ENERGY)) {
        /* the long arrays: led by the slot's held pace times the map's delay behind a walker (see pace_slots) */
        if (s->tie_short || !s->fw_use || s->pace_held[j] < (float)KVDSP_SRP_PACE_HELD_S ||
            !(fabsf(s->pace_rate[j]) >= KVDSP_SRP_PACE_MIN))
            return;
        t = tanf(kvdsp_clampf(s->pace_rate[j] * (float)KVDSP_SRP_PACE_LEAD_S, -KVDSP_SRP_PACE_MAX, KVDSP_SRP_PACE_MAX));
        lead_once(s->raw_dir[j], d, t, o);
        turn_on(o, pace_turn(s, j));
        normalise3(o);
        return;
    }
    t = s->fw_turn[j];
    if (s->tie_short)
        t *= KVDSP_SRP_FOLLOW_FRESH_FROM + (1.0f - KVDSP_SRP_FOLLOW_FRESH_FROM) *
                                              fminf(s->fw_age / (float)KVDSP_SRP_FOLLOW_FRESH_S, 1.0f);
    lead_once(s->raw_dir[j], d, t, o);
    if (!s->tie_short) turn_on(o, pace_turn(s, j));
    if (s->cfg.grid_id == KVDSP_GRID_HALFSPHERE && o[2] < 0.0f) o[2] = 0.0f;
    normalise3(o);
}

/* The long arrays' map follows a walker in steps: over the capsules' own noise its peak holds his last place for
 * half a second at a time while his rises are few, then jumps on, and his slot stays behind him all the while he
 * walks on at a steady pace (the follower's halves then often turn too little to count, see follow_slots). Each
 * slot keeps its pace: its steps along the azimuth between updates, smoothed over KVDSP_SRP_PACE_TAU_S. A step over
 * KVDSP_SRP_PACE_JUMP (a turn to another talker, a reflection's hop, a side read), KVDSP_SRP_PACE_GAP_S without an
 * update, a new slot or a steady band (its peak creeps as its notch is learnt and its residue swings) start it
 * afresh. It is held once it has stood over KVDSP_SRP_PACE_MIN the same way for KVDSP_SRP_PACE_HELD_S: a pace over
 * that the other way starts the count again, one that slows under it (the map holding between his rises) keeps
 * the count but leads nothing. A still talker's jitter, back and forth, stays under it or turns before it holds.
 * A lead of the pace times a fixed delay still stood with the map: over his pauses (the gate reads nothing for half
 * a second or more) and between its jumps on, the strongest track stood still for 0.8 - 1.1 s in the middle of a
 * walk while he walked on 10 - 15 degrees. A pace held for KVDSP_SRP_COAST_HELD_S goes on (pace_coast): over a
 * pause the pace stands as it was and the output goes on at KVDSP_SRP_COAST_SHARE of it; while he speaks it goes on
 * at that share between the slot's updates, and the slot's own steps that way take up what it went on by. Never
 * over KVDSP_SRP_COAST_MAX past the slot (he slows as he nears where he stops, and at a steady pace the map's jumps
 * come on time: a walker followed at a steady pace was passed by more). */
static int pace_goes_on(const kvdsp_srp_t *s, int j) {
    return s->pace_held[j] >= (float)KVDSP_SRP_COAST_HELD_S && fabsf(s->pace_rate[j]) >= KVDSP_SRP_PACE_MIN;
}

/* a - b along the azimuth, in (-pi, pi] */
static float az_step(float a, float b) {
    float d = a - b;
    if (d > (float)KVDSP_PI) d -= 2.0f * (float)KVDSP_PI;
    if (d < -(float)KVDSP_PI) d += 2.0f * (float)KVDSP_PI;
    return d;
}

/* How far slot j's output goes on past it along the azimuth at its pace: pace_coast, and while the slot stands back
 * against a held pace, as far again as it stepped back (see pace_slots). */
static float pace_turn(const kvdsp_srp_t *s, int j) {
    if (s->pace_back[j] <= 0.0f) return s->pace_coast[j];
    const float *d = s->slot_dir[j];
    const float on = s->pace_coast[j] + KVDSP_SRP_COAST_SHARE * s->pace_rate[j] * s->pace_back[j];
    return kvdsp_clampf(on, -KVDSP_SRP_COAST_MAX, KVDSP_SRP_COAST_MAX) + az_step(s->pace_az[j], atan2f(d[0], d[2]));
}

static void pace_restart(kvdsp_srp_t *s, int j) {
    s->pace_n[j] = 1;
    s->pace_rate[j] = s->pace_held[j] = s->pace_sign[j] = s->pace_coast[j] = s->pace_back[j] = 0.0f;
}

/* The map's top also stands still on a place the walker has left: a reflection of his, or his last place the
 * smoothed correlations still hold, which it jumps back to for up to a second while he walks on (the strongest track
 * went back 8 - 10 degrees and stood there, 15 degrees behind him, and the pace, its step back taken for a turn,
 * fell under KVDSP_SRP_PACE_MIN and the follower led the output back). A step back over KVDSP_SRP_PACE_BACK against
 * a pace that goes on that way (see pace_goes_on) is no turn of his: the pace stands, and the output goes on from
 * where the slot stepped back from (pace_az holds it) at the pace's coast, until the slot stands there or past it
 * again (the pace then goes on as it stood) or for KVDSP_SRP_PACE_BACK_S, or the slot jumps on from where it stands
 * back by over KVDSP_SRP_PACE_JUMP (another source took the slot: afresh), or stands back further than that (a slot
 * coming back from past a talker: the steps back count as his). */
static void pace_slots(kvdsp_srp_t *s, const int *updated, float refresh_s) {
    const float k = refresh_s / ((float)KVDSP_SRP_PACE_TAU_S + refresh_s);
    const int band = s->notch || s->nt_count > 0 || s->nt_quiet;
    const int pause = s->last_v < KVDSP_SRP_COAST_VOICE;
    for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
        s->pace_gap[j] += refresh_s;
        if (s->slot_e[j] <= 0.0f || band ||
            (!updated[j] && s->pace_back[j] <= 0.0f && s->pace_gap[j] > (float)KVDSP_SRP_PACE_GAP_S)) {
            s->pace_n[j] = 0;
            s->pace_held[j] = s->pace_coast[j] = s->pace_back[j] = 0.0f;
            continue;
        }
        const float *d = s->slot_dir[j];
        const float az = atan2f(d[0], d[2]);
        if (s->pace_back[j] > 0.0f) {
            /* standing back: the pace stands and the output goes on at its coast from where the slot stepped back */
            if ((s->pace_back[j] += refresh_s) > (float)KVDSP_SRP_PACE_BACK_S) {
                pace_restart(s, j);
                s->pace_az[j] = az;
                s->pace_gap[j] = 0.0f;
                continue;
            }
            if (!updated[j]) continue;
            const float jump = az_step(az, s->pace_back_az[j]);
            s->pace_back_az[j] = az;
            if (fabsf(jump) > KVDSP_SRP_PACE_JUMP) {
                /* a jump from there as the map's to another source: afresh, as any such step */
                pace_restart(s, j);
                s->pace_az[j] = az;
                s->pace_gap[j] = 0.0f;
                continue;
            }
            const float back = az_step(az, s->pace_az[j]);
            if (back * s->pace_sign[j] < -KVDSP_SRP_PACE_JUMP) {
                /* back further than a hop (a slot coming back from past a talker): the steps back count as his */
                s->pace_rate[j] += k * (back / s->pace_gap[j] - s->pace_rate[j]);
                s->pace_back[j] = s->pace_coast[j] = 0.0f;
                s->pace_az[j] = az;
                s->pace_gap[j] = 0.0f;
                continue;
            }
            if (back * s->pace_sign[j] < 0.0f) continue;
            /* back where it stepped back from or past it: the pace goes on from there as it stood, its coast
             * taking up the slot's step past that place */
            const float way = s->pace_sign[j];
            const float on = way * pace_turn(s, j) - way * back;
            s->pace_coast[j] = way * kvdsp_clampf(on, 0.0f, KVDSP_SRP_COAST_MAX);
            if (!pace_goes_on(s, j)) s->pace_coast[j] = 0.0f;
            s->pace_back[j] = 0.0f;
            s->pace_az[j] = az;
            s->pace_gap[j] = 0.0f;
            continue;
        }
        if (pause && s->pace_n[j] && pace_goes_on(s, j)) {
            /* his pause: the map holds his last place while he walks on; the pace stands as it was and the
             * output goes on at it from where the slot stands now */
            s->pace_coast[j] = kvdsp_clampf(s->pace_coast[j] + KVDSP_SRP_COAST_SHARE * s->pace_rate[j] * refresh_s,
                                            -KVDSP_SRP_COAST_MAX, KVDSP_SRP_COAST_MAX);
            s->pace_az[j] = az;
            s->pace_gap[j] = 0.0f;
            continue;
        }
        if (!updated[j]) continue;
        const float step = az_step(az, s->pace_az[j]);
        if (s->pace_n[j] && pace_goes_on(s, j) && step * s->pace_sign[j] < -KVDSP_SRP_PACE_BACK &&
            fabsf(step) <= KVDSP_SRP_PACE_JUMP) {
            s->pace_back[j] = refresh_s;
            s->pace_back_az[j] = az;
            continue;
        }
        const float gap = s->pace_gap[j];
        s->pace_az[j] = az;
        s->pace_gap[j] = 0.0f;
        if (!s->pace_n[j] || gap > (float)KVDSP_SRP_PACE_GAP_S || fabsf(step) > KVDSP_SRP_PACE_JUMP) {
            pace_restart(s, j);
            continue;
        }
        if (pace_goes_on(s, j)) {
            /* between the map's jumps on the output goes on at his pace; the slot's own steps that way take up
             * what it went on by (never behind the slot) */
            const float way = s->pace_rate[j] > 0.0f ? 1.0f : -1.0f;
            const float on = way * s->pace_coast[j] + KVDSP_SRP_COAST_SHARE * fabsf(s->pace_rate[j]) * gap - way * step;
            s->pace_coast[j] = way * kvdsp_clampf(on, 0.0f, KVDSP_SRP_COAST_MAX);
        }
        s->pace_rate[j] += k * (step / gap - s->pace_rate[j]);
        const float r = s->pace_rate[j];
        if (fabsf(r) >= KVDSP_SRP_PACE_MIN) {
            s->pace_held[j] = r * s->pace_sign[j] > 0.0f ? s->pace_held[j] + gap : 0.0f;
            s->pace_sign[j] = r > 0.0f ? 1.0f : -1.0f;
        }
        if (!pace_goes_on(s, j)) s->pace_coast[j] = 0.0f;
    }
}

/* A peak's share of its confidence by its elevation (u[1], the sine): 1 up to KVDSP_SRP_HIGH_EL_FROM, falling
 * linearly to KVDSP_SRP_HIGH_EL_WEIGHT at KVDSP_SRP_HIGH_EL_FULL and above. */
static float high_el_weight(const float *u) {
    const float t = kvdsp_clampf((u[1] - KVDSP_SRP_HIGH_EL_FROM) / (KVDSP_SRP_HIGH_EL_FULL - KVDSP_SRP_HIGH_EL_FROM),
                                 0.0f, 1.0f);
    return 1.0f - (1.0f - KVDSP_SRP_HIGH_EL_WEIGHT) * t;
}

/* The best of the refresh's n_cand candidates more than 25 degrees from each of the n peaks found; -1 when none is
 * (out of refresh's own loops: the long arrays' fourth and fifth peaks leave its candidate search as it was). */
static int next_peak(const kvdsp_srp_t *s, int n_cand, const int *peak, int n) {
    const float cos25 = 0.906307787f;
    int best = -1;
    for (int q = 0; q < n_cand; ++q) {
        const int g = s->cand[q];
        if (best >= 0 && s->map[g] <= s->map[best]) continue;
        int far = 1;
        for (int e = 0; e < n && far; ++e) far = dot3(s->grid[g], s->grid[peak[e]]) < cos25;
        if (far) best = g;
    }
    return best;
}

static int climb_high(const kvdsp_srp_t *s, int g);

/* The top peak's elevation while the tie band's carry stands for a steady source whose level wanders (wander): the
 * long arrays read elevation only on their short side, in the high band alone, and that source owns the high band,
 * so a peak the carry made takes its elevation from the source's map along the cone its azimuth gives. It moves
 * toward the horizon, where a seated or standing talker's mouth stands within a few degrees, by the carry's share;
 * its azimuth is kept. */
static void carried_elevation(const kvdsp_srp_t *s, float *u) {
    const float h = sqrtf(u[0] * u[0] + u[2] * u[2]);
    if (!(h > 1.0e-6f)) return; /* straight up or down: no azimuth to keep */
    const float el = asinf(kvdsp_clampf(u[1], -1.0f, 1.0f)) * (1.0f - s->wander);
    const float k = cosf(el) / h;
    u[0] *= k;
    u[2] *= k;
    u[1] = sinf(el);
}

static float pair_tops(const kvdsp_srp_t *s, const float *corr);

/* The high band's steady correlation toward u, summed over the pairs, over the sum of its highest on each pair
 * (`tops`, pair_tops of it): near 1 where the steady source lies. */
static float steady_at(const kvdsp_srp_t *s, const float *u, float tops) {
    return corr_sum_at(s, s->high_steady, u) / tops;
}

/* How far the short arrays' top peak u sits on a steady source that owns the high band: its steady share of the
 * observations (high_share) from KVDSP_SRP_SHORT_TOP_SHARE, fully KVDSP_SRP_SHORT_TOP_SHARE_SPAN above it, and the
 * steady correlation toward u (steady_at) from KVDSP_SRP_SHORT_TOP_AT, fully KVDSP_SRP_SHORT_TOP_AT_SPAN above it.
 * A fan's whoosh 5 - 10 dB under a talker beside it holds the high band over nearly all of his syllables, and as far
 * as its level wanders from window to window or holds less of the band's mean its steady part stays in: the top is
 * then the fan's own peak, and his stands lower only for the fan's share of the band. *at gets steady_at there. */
static float top_on_steady(const kvdsp_srp_t *s, const float *u, float *tops, float *at) {
    *tops = *at = 0.0f;
    const float own = kvdsp_clampf((s->high_share - KVDSP_SRP_SHORT_TOP_SHARE) / KVDSP_SRP_SHORT_TOP_SHARE_SPAN, 0.0f, 1.0f);
    if (!(own > 0.0f)) return 0.0f;
    *tops = pair_tops(s, s->high_steady);
    if (!(*tops > 0.0f)) return 0.0f;
    *at = steady_at(s, u, *tops);
    /* and only as far as the steady correlation stands as high as a source's at one place (its pairs' highest from
     * KVDSP_SRP_SHORT_TOP_HEIGHT on average, fully from KVDSP_SRP_STEADY_FROM): under the capsules' own noise a
     * walker's room tail holds the band's steady part at the lags he has just left, far lower, and read as a source
     * it turned the choice to a peak behind him */
    const float height = kvdsp_clampf((*tops / (float)s->n_eval - KVDSP_SRP_SHORT_TOP_HEIGHT) /
                                          (KVDSP_SRP_STEADY_FROM - KVDSP_SRP_SHORT_TOP_HEIGHT),
                                      0.0f, 1.0f);
    return own * height * kvdsp_clampf((*at - KVDSP_SRP_SHORT_TOP_AT) / KVDSP_SRP_SHORT_TOP_AT_SPAN, 0.0f, 1.0f);
}

/* Where a correlation c (whole lags -L .. L) peaks over its inner lags 1 - L .. L - 1: the highest one, moved to
 * the vertex of the parabola through it and its neighbours (by at most half a lag); L itself while none stands
 * above 0 (nothing steady learnt yet). */
static float steady_lag(const float *c, int L) {
    int jm = 1;
    for (int j = 2; j < 2 * L; ++j)
        if (c[j] > c[jm]) jm = j;
    if (!(c[jm] > 0.0f)) return (float)L;
    const float den = c[jm - 1] - 2.0f * c[jm] + c[jm + 1];
    return (float)(jm - L) + (den < 0.0f ? 0.5f * (c[jm - 1] - c[jm + 1]) / den : 0.0f);
}

/* The tie band's reading r (whole lags -Lt .. Lt) beside a steady source at quarter lag f4 (|f4| <= 4 (Lt - 1)),
 * fitted over lags 1 - Lt .. Lt - 1 as a point source's lobe (fan_lobe) there plus one at each quarter lag at least
 * KVDSP_SRP_FAN_APART from it, by least squares (t12[q]: the two lobes' products, fan_s11: each lobe's sum of
 * squares, both made at init); where the best pair leaves under KVDSP_SRP_FAN_FIT of the misfit of one lobe alone at
 * its best place, both stand positive and that one lobe's place lies at least `off` lags from the source's,
 * KVDSP_SRP_FAN_TAKE of the source's fitted lobe comes out of r. Bounded: 8 Lt - 7 places of 2 Lt - 1 lags each. */
static void source_lobe_out(const kvdsp_srp_t *s, float *r, int f4, const float *t12, float off) {
    const int Lt = s->tie_lag, C = KVDSP_SRP_FAN_LOBE_N / 2;
    const float *A = s->fan_lobe;
    const int m = 2 * Lt - 1; /* lags 1 - Lt .. Lt - 1 */
    float s22 = 0.0f, y2 = 0.0f, yy = 0.0f;
    for (int i = 0; i < m; ++i) {
        const float y = r[i + 1], p2 = A[C + 4 * (i + 1 - Lt) - f4];
        s22 += p2 * p2;
        y2 += p2 * y;
        yy += y * y;
    }
    float best = 3.0e38f, one = 3.0e38f, b = 0.0f;
    int qo = f4; /* where one lobe alone fits best */
    for (int q = -4 * (Lt - 1); q <= 4 * (Lt - 1); ++q) {
        /* the lobe at q / 4 lags, every fourth entry of the table from lag 1 - Lt on */
        const float *p1 = A + (C + 4 * (1 - Lt) - q);
        const float s11 = s->fan_s11[q + 4 * (KVDSP_SRP_TIE_MAX_LAG - 1)];
        const float s12 = t12[q];
        float y1 = 0.0f;
        for (int i = 0, o = 0; i < m; ++i, o += 4) y1 += p1[o] * r[i + 1];
        if (s11 > 1e-6f && y1 > 0.0f && yy - y1 * y1 / s11 < one) {
            one = yy - y1 * y1 / s11;
            qo = q;
        }
        if (0.25f * fabsf((float)(q - f4)) < KVDSP_SRP_FAN_APART) continue;
        const float det = s11 * s22 - s12 * s12;
        if (!(det > 1e-6f)) continue;
        const float at = (y1 * s22 - y2 * s12) / det, af = (y2 * s11 - y1 * s12) / det;
        if (!(at > 0.0f)) continue;
        const float res = yy - at * y1 - af * y2;
        if (res < best) {
            best = res;
            b = af;
        }
    }
    if (!(best < 3.0e38f) || !(b > 0.0f) || !(best <= KVDSP_SRP_FAN_FIT * one)) return;
    if (0.25f * fabsf((float)(qo - f4)) < off) return;
    for (int j = 0; j < 2 * Lt + 1; ++j) r[j] -= KVDSP_SRP_FAN_TAKE * b * A[C + 4 * (j - Lt) - f4];
}

/* The short arrays' tie band beside a steady source whose lobe and a talker's overlap. On a 48 mm square's 68 mm
 * diagonals the band's lobes span most of the lags: with a fan 35 - 60 degrees off a talker, its leftover in the
 * band's first onsets and his own read as one broad lobe between the two, and the fan's peak in the high band and
 * his read alike in it. The reading r of one diagonal is fitted as two lobes (source_lobe_out), the source's at
 * `lag` (where the band's own steady correlation peaks on that diagonal, steady_lag; none from Lt on), and the
 * source's lobe comes out where one lobe alone fits best at least KVDSP_SRP_SHORT_FAN_OFF from it (a talker beside
 * the fan, or at it, reads as one lobe there, and taken out it would go with the fan's). None beyond
 * KVDSP_SRP_SHORT_FAN_REACH quarters (the products' table). */
static void short_fan_lobe_out(const kvdsp_srp_t *s, float *r, float lag) {
    const int Lt = s->tie_lag, reach = 4 * (Lt - 1);
    if (Lt < 2 || reach > KVDSP_SRP_SHORT_FAN_REACH || !(fabsf(lag) < (float)Lt)) return;
    int f4 = (int)floorf(4.0f * lag + 0.5f); /* the source's lag in quarters */
    f4 = f4 > reach ? reach : f4 < -reach ? -reach : f4;
    source_lobe_out(s, r, f4, s->fan_s12_short + (ptrdiff_t)(f4 + reach) * (2 * reach + 1) + reach,
                    KVDSP_SRP_SHORT_FAN_OFF);
}

/* After a full map: peaks, confidences, slot updates. */
static void refresh(kvdsp_srp_t *s) {
    const int np = s->n_points;
    const float cos20 = 0.939692621f;
    const double mean = s->map_sum; /* summed in point order as the slices were evaluated */
    s->map_sum = 0.0;
    const float m = (float)(mean / np);
    /* Candidates: local maxima above the mean (a point on the flank of a peak is no second source). */
    int n_cand = 0;
    const char *mp = (const char *)s->map;
    /* eight neighbour slots, unused ones pointing at the point itself (never higher) */
#define KVDSP_HIGHER(nb, q) (*(const float *)(mp + (nb)[q]) > v)
#define KVDSP_CANDIDATE(at, nb, g)                                                                                 \
    do {                                                                                                           \
        const float v = *(at);                                                                                     \
        if (v <= m) break;                                                                                         \
        if (KVDSP_HIGHER(nb, 0) || KVDSP_HIGHER(nb, 1) || KVDSP_HIGHER(nb, 2) || KVDSP_HIGHER(nb, 3) ||            \
            KVDSP_HIGHER(nb, 4) || KVDSP_HIGHER(nb, 5) || KVDSP_HIGHER(nb, 6) || KVDSP_HIGHER(nb, 7))              \
            break;                                                                                                 \
        s->cand[n_cand++] = (uint16_t)(g);                                                                         \
    } while (0)
    /* eight points a step from one opaque base each for their values and neighbours (their offsets then fold into
     * the loads), then one at a time */
    int g = 0;
    for (; g + 8 <= np && n_cand <= KVDSP_SRP_MAX_CANDIDATES - 8; g += 8) {
        const float *at = s->map + g;
        const uint16_t *nb = s->nbr_at[g];
        KVDSP_SRP_OPAQUE(at);
        KVDSP_SRP_OPAQUE(nb);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) KVDSP_CANDIDATE(at + j, nb + (ptrdiff_t)KVDSP_SRP_NEIGHBOURS * j, g + j);
    }
    for (; g < np && n_cand < KVDSP_SRP_MAX_CANDIDATES; ++g) KVDSP_CANDIDATE(s->map + g, s->nbr_at[g], g);
#undef KVDSP_CANDIDATE
#undef KVDSP_HIGHER
    /* Peaks: the best candidate, then the best one more than 25 degrees from every earlier peak; three, and on the
     * long arrays while the first stands under KVDSP_SRP_TIE_MORE over the mean KVDSP_SRP_TIE_PEAKS, for the tie band
     * to choose among (the slots read the first three after it); not while quiet observations that rise count more
     * (fw_rise): with both, a talker at the side of a reverberant room read near the front */
    int peak[KVDSP_SRP_TIE_PEAKS], n_peaks = 0;
    for (int k = 0; k < 3; ++k) {
        const int best = next_peak(s, n_cand, peak, n_peaks);
        if (best < 0) break;
        peak[n_peaks++] = best;
    }
    if (n_peaks == 3 && s->tie && !s->tie_short && !s->fw_rise && s->map[peak[0]] - m < KVDSP_SRP_TIE_MORE)
        for (int best; n_peaks < KVDSP_SRP_TIE_PEAKS && (best = next_peak(s, n_cand, peak, n_peaks)) >= 0;)
            peak[n_peaks++] = best;
    /* On the long arrays the notch's zero pair under the corner raises the top of the band some 20 dB over its
     * bottom, where a microphone's own white noise is all that is left (speech stops near 11 kHz): under a talker
     * less than about 30 dB over that noise it sets most of the sign bits, the map goes flat, no slot is fed and
     * the one the band's residue fed before the notch holds the track. A pole pair behind the zero pair keeps the
     * band's weighting elsewhere as it is without the notch; it narrows the null, which leaves more of a band's
     * edges, so it goes in only once the map has stayed flat, and the map starts afresh from what it lets through.
     * With that noise 30 - 40 dB under the talker the map fades far more slowly than that: its top still reads
     * 0.04 - 0.15 half a second on while it leans to the band's side. What tells it then is how well two
     * microphones a shortest baseline apart agree: their own noise is independent, so where it fills the notched
     * bits those agree little at any lag of the pair (0.03 - 0.13 at best over their lags), while a band's residue
     * and a talker's high band reach both within a few samples and keep them agreeing (0.18 - 0.30 beside a band
     * 1.2 m off with the noise 40 dB under, where the narrower null would let the band's edges lead the map) */
    if (s->nt_flat_test && s->notch && !s->nt_stage) {
        const int at = s->nt_flat_test += s->slices;
        if (at > s->nt_flat_from && n_peaks > 0 && s->map[peak[0]] > s->nt_top) s->nt_top = s->map[peak[0]];
        int apart = 0;
        if (at > s->nt_flat_from && s->nt_n_short > 0 && s->nt_agree_reads < 2 &&
            (s->nt_agree_reads == 0 || at > s->nt_flat_by)) {
            float agree = 0.0f;
            for (int k = 0; k < s->nt_n_short; ++k) {
                const float *c = s->nt_agree[k];
                float top = c[0];
                for (int l = 1; l <= 2 * s->lag_max[s->nt_short[k]]; ++l) top = c[l] > top ? c[l] : top;
                agree += top / (float)s->nt_n_short;
            }
            apart = agree < (s->nt_agree_reads++ ? KVDSP_SRP_NOTCH_APART : KVDSP_SRP_NOTCH_APART_FIRST);
        }
        if (apart || at > s->nt_flat_by) {
            s->nt_flat_test = 0;
            if (apart || s->nt_top < KVDSP_SRP_NOTCH_FLAT) {
                s->nt_stage = 3;
                for (int k = 0; k < s->n_used; ++k) s->hp[s->used[k]].n1 = s->hp[s->used[k]].n2 = 0.0f;
                forget_high_band(s);
            }
        }
    }
    /* Voice activity: the mean presence of the sweep's 8-hop windows. */
    const float v = s->bypass ? 1.0f : (s->v_windows > 0 ? s->v_sum / (float)s->v_windows : s->last_v);
    s->last_v = v;
    s->v_sum = 0.0f;
    s->v_windows = 0;

    float over_k[KVDSP_SRP_TIE_PEAKS];
    int acquire = 0; /* the long arrays before a slot was first tracked (see below) */
    for (int k = 0; k < n_peaks; ++k) over_k[k] = (s->map[peak[k]] - m) / (s->conf_scale * (1.0f - m) + 1e-6f);
    /* The tie band chooses among the peaks that stand at least KVDSP_SRP_TIE_SHARE as high over the mean as the top
     * one: each reads its tie_standing less KVDSP_SRP_TIE_DEFICIT times its shortfall under the top one (1 - its
     * height over the top's), and the best of them, if that stands KVDSP_SRP_TIE_MARGIN over the top one's, takes
     * the top's place and confidence, and the top one keeps half of it. The standing adds to the band's smoothed
     * reading two of precedence: the same reading over the band's first onsets of a run alone, and the high band's
     * map at its last first onset of a run (onset_map_at). When one talker takes over from another the smoothed
     * correlations still hold the last one for a few hundred milliseconds (rises of the new one over the last one's
     * reverberation count as little as the reverberation itself), while the direct sound that leads a syllable's
     * start, before the room's reflections catch up with it, already comes from the new one. A peak nearly as high needs only a small lead;
     * one well below it a large one: in the middle of a reverberant room the band's own reading leans toward the
     * front (the floor's and the ceiling's reflections follow the direct sound within a few milliseconds there),
     * while a talker who has just taken over reads far higher in it than the last talker's peak that the high band
     * still holds. The other peaks' confidence then stays within KVDSP_SRP_TIE_OTHERS of the top's: the high band
     * holds the last talker's peak and the aliases between two talkers nearly as high as the top for a while after
     * a change, and their slots must not keep pace with the top's.
     * On the long arrays, where the capsules' own noise holds most of the high band's sign bits (a talker some 20 dB
     * over it), the map's top stands under KVDSP_SRP_TIE_FLAT over its mean and the talker and his aliases stand
     * level in it: the talker's peak is as often the fourth or fifth as the first, and its height says little
     * against the top's. The tie band, far clearer over that noise, then chooses among KVDSP_SRP_TIE_PEAKS peaks
     * (from a top under KVDSP_SRP_TIE_MORE on: over a clearer map the fourth and fifth are mostly a steady band's or
     * the room's, and a tone inside the tie band reads high there), and a peak it reads KVDSP_SRP_TIE_CLEAR or more
     * needs that much less of the top's height (the share it must stand at and the shortfall it pays for both scaled
     * by the top's height over KVDSP_SRP_TIE_FLAT). Not for a peak on the top's side of the centre and no farther off
     * than it: in the middle of a reverberant room the tie band reads a talker at the side nearer the front, where his
     * alias stands. */
    if (s->tie && n_peaks > 1) {
        if (s->tie_short && (s->side_turn ^= 1)) short_side_lean(s);
        /* the band's correlations less their steady part */
        const int nt = 2 * s->tie_lag + 1;
        s->tie_gain = steady_gain_of(s, &s->tie_steady_level, s->tie_steady[0], nt, KVDSP_SRP_STEADY_FROM);
        const float top = s->map[peak[0]] - m;
        /* the standings without tie_shape first: a peak that cannot pass the top's whatever the two read in it
         * leaves it unread */
        float stand[KVDSP_SRP_TIE_PEAKS], bound = 0.0f;
        int contend[KVDSP_SRP_TIE_PEAKS], n_contend = 0, read = 0, win = 0;
        /* how far the high band's heights count (1: fully), and whether one of the first three peaks stood (the
         * long arrays' side choice reads those alone) */
        const float flat = s->tie_short ? 1.0f : kvdsp_clampf(top / KVDSP_SRP_TIE_FLAT, 0.0f, 1.0f);
        int stood = 0;
        /* On the short arrays, as far as the top sits on a steady source (top_on_steady), a peak that reads the
         * source's steady correlation KVDSP_SRP_SHORT_TOP_OFF less than the top does needs that much less of the
         * top's height, down to none (its share and shortfall both scaled by 1 - top_steady): the tie band's onsets
         * choose */
        float tops = 0.0f, top_at = 0.0f;
        s->top_steady = s->tie_short ? top_on_steady(s, s->grid[peak[0]], &tops, &top_at) : 0.0f;
        for (int k = 1; k < n_peaks; ++k) {
            const float share = (s->map[peak[k]] - m) / top;
            const float xk = s->grid[peak[k]][0], x0 = s->grid[peak[0]][0];
            const int inward = xk * x0 >= 0.0f && fabsf(xk) <= fabsf(x0);
            /* the short arrays' scale of the top's height (1: fully) */
            float lower = 1.0f;
            if (s->top_steady > 0.0f && steady_at(s, s->grid[peak[k]], tops) < top_at - KVDSP_SRP_SHORT_TOP_OFF)
                lower = 1.0f - s->top_steady;
            if (share < KVDSP_SRP_TIE_SHARE * (s->tie_short ? lower : inward ? 1.0f : flat)) continue;
            if (!read) {
                /* the short arrays read the first onsets' part alone (see tie_standing). With the notch on at the
                 * centre the tie band read, on the long arrays, the steady part goes whole: what the notch leaves of
                 * the band (its edges) still correlates as the band did at its place, one period after another
                 * across the lags, and it pulled the choice to the peaks on the band's side however much of the
                 * band's level the talker held. Not where the slots went back as the notch came on (a band switched
                 * on beside a talker, a second or so before): the steady correlation was learnt over his own
                 * reverberation until then, and taken out whole it took his own peak's standing down with the band's,
                 * and the choice went to one of his aliases */
                const int whole = s->notch && s->nt_tie && !s->tie_short && !s->nt_back;
                const float g0 = whole ? 1.0f : s->tie_gain * s->tie_share,
                            g1 = whole ? 1.0f : s->tie_gain * s->tie_first_share;
                for (int p = 0; p < s->tie_pairs; ++p) {
                    if (!s->tie_short)
                        for (int j = 0; j < nt; ++j) s->tie_eff[p][0][j] = s->tie_corr[p][j] - g0 * s->tie_steady[p][j];
                    for (int j = 0; j < nt; ++j) s->tie_eff[p][1][j] = s->tie_first[p][j] - g1 * s->tie_steady[p][j];
                    /* on the short arrays, while the top sits on a steady source (top_steady over
                     * KVDSP_SRP_SHORT_FAN_STEADY: under the capsules' own noise a talker's room tail at the side
                     * holds a little of it, and his own lobe there is the band's steady one), that source's lobe
                     * comes out of the first onsets' reading where a talker's and the source's overlap */
                    if (s->tie_short && s->top_steady > KVDSP_SRP_SHORT_FAN_STEADY)
                        short_fan_lobe_out(s, s->tie_eff[p][1], steady_lag(s->tie_steady[p], s->tie_lag));
                }
                stand[0] = tie_standing(s, s->grid[peak[0]]) + KVDSP_SRP_TIE_MARGIN;
                bound = tie_shape_bound(s);
                read = 1;
            }
            const float r = tie_standing(s, s->grid[peak[k]]);
            const float q = s->tie_short ? lower : inward || r < KVDSP_SRP_TIE_CLEAR ? 1.0f : flat;
            if (k < 3 && share >= KVDSP_SRP_TIE_SHARE) stood = 1;
            if (share < KVDSP_SRP_TIE_SHARE * q) continue;
            stand[k] = r - KVDSP_SRP_TIE_DEFICIT * q * (1.0f - share);
            if (stand[k] + bound > stand[0] - bound) contend[n_contend++] = k;
        }
        if (n_contend > 0) {
            /* the plain standings' choice, as on the long arrays */
            float best = stand[0];
            for (int c = 0; c < n_contend; ++c)
                if (stand[contend[c]] > best) {
                    best = stand[contend[c]];
                    win = contend[c];
                }
            /* then tie_shape chooses among the peaks on the same side of the centre as that choice alone: at the
             * side of a short array, the alias on the other side (one 4 kHz period away, or at the end of the
             * pairs' lags) reads as much of the source's own curve as the source does, so the shape may pull a
             * side reading outward from the front the room's tail fills but never carry it over to the other side */
            if (bound > 0.0f) {
                const int plain = win;
                const float side = s->grid[peak[plain]][0];
                best = -INFINITY;
                for (int c = -1; c < n_contend; ++c) {
                    const int k = c < 0 ? 0 : contend[c];
                    if (k != plain && s->grid[peak[k]][0] * side < 0.0f) continue;
                    /* the top's shape is the steady source's own as far as it sits on one */
                    const float t = stand[k] + (k == 0 ? 1.0f - s->top_steady : 1.0f) * tie_shape(s, s->grid[peak[k]]);
                    if (t > best) {
                        best = t;
                        win = k;
                    }
                }
            }
        }
        /* the long arrays' side (see side_choice); not while the notch is on: what it leaves of a steady band still
         * holds the smoothed map's ends, and beside a tone inside the tie band they lean toward it */
        if (!s->tie_short && stood && !s->notch) {
            const int n_side = n_peaks < 3 ? n_peaks : 3;
            win = side_stay(s, peak, n_side, stand, m, top, side_choice(s, peak, n_side, stand, m, top, win));
            for (int k = 0; k < 3; ++k) s->side_votes[k] *= KVDSP_SRP_SIDE_MEMORY;
            s->side_votes[1 + note_side(s, s->grid[peak[win]][0], KVDSP_SRP_SIDE_WIDE)] += 1.0f;
        }
        /* not for a choice the tie band made off a top on a steady source: the source at the side holds the side's
         * reads as it holds the top */
        if (s->tie_short && read && !s->notch && !(win > 0 && s->top_steady > 0.0f)) {
            win = short_side_stay(s, peak, n_peaks, short_side_choice(s, peak, n_peaks, stand, m, top, win));
            (void)note_side(s, s->grid[peak[win]][0], KVDSP_SRP_SHORT_SIDE_WIDE);
        }
        if (win > 0) {
            const int g = peak[win];
            const float o = over_k[0];
            for (int k = win; k > 0; --k) {
                peak[k] = peak[k - 1];
                over_k[k] = over_k[k - 1];
            }
            peak[0] = g;
            over_k[0] = o;
            over_k[1] = 0.5f * o;
        }
        /* Until a slot is first tracked the long arrays' smoothed correlations hold a few onsets of the first
         * talker: the map's other peaks are mostly his aliases and the room's reflections, each nearly as high as
         * the top, and the slots they took grew level with his. The strongest track then jumped between them, from
         * one side to the other, sweep after sweep in his first second, and went over to one of them in the middle
         * of a walk (a walker in a room of 0.3 - 0.6 s). Until then the other peaks take no slot and feed only the
         * strongest one, where the top did not: while an alias leads the map for a refresh or two the talker's own
         * peak, second to it, still keeps his slot going at his pace (see the slots below). Not once one was
         * tracked (a talker who takes his turn after the last one's slots faded needs the others' peaks: the top
         * then still holds the last one's reverberation as often as him), nor for a steered beam, whose slots
         * gather a direction's energy over seconds, nor while the onsets do not come clear over a quiet floor. */
        acquire = !s->tie_short && !s->ever_tracked && !s->cfg.steady_peaks && onsets_clear(s);
        for (int k = 1; k < n_peaks; ++k)
            if (over_k[k] > KVDSP_SRP_TIE_OTHERS * over_k[0]) over_k[k] = KVDSP_SRP_TIE_OTHERS * over_k[0];
    }
    if (n_peaks > 3) n_peaks = 3;
    int updated[KVDSP_SRP_SLOTS] = {0, 0, 0};
    /* On the long arrays under the corner the notch starts the map afresh from what it lets through, and it stays
     * flat until the pole pair goes in and starts it again: beside a band switched on while a talker speaks, the
     * slots, already fed by the band and its aliases until the notch came on, faded with nothing to read, and the
     * fresh map's first peaks then took them over, the talker's own alias as often as he. Where they went back to
     * those of before the band (put_back_before), for up to KVDSP_SRP_NOTCH_QUIET_S after the notch comes on, while
     * the map reads nothing (its top under KVDSP_SRP_NOTCH_FLAT, or within KVDSP_SRP_NOTCH_FLAT_FROM_S, as the flat
     * test reads it), they neither follow it nor fade. Not beside a band there from the start: the slots then hold
     * the band as often as the talker (a tone 5 dB over him, its notch 4 s on), and held they keep it */
    int quiet = 0;
    if (s->nt_quiet) {
        const int at = s->nt_quiet += s->slices;
        if (!s->notch || at > s->nt_quiet_by)
            s->nt_quiet = 0;
        else
            quiet = at <= s->nt_flat_from || n_peaks == 0 || s->map[peak[0]] < KVDSP_SRP_NOTCH_FLAT;
    }
    if (s->carry_on && n_peaks > 0) peak[0] = climb_high(s, peak[0]);
    for (int k = 0; k < n_peaks; ++k) {
        float u[3], raw[3];
        refine_peak(s, s->grid[peak[k]], s->map[peak[k]], u);
        if (k == 0 && s->carry_on && s->wander > 0.0f) carried_elevation(s, u);
        int led_untracked = 0; /* raw then holds the peak as it was before the catch-up (see lead_once) */
        if (k == 0 && s->tie && !(s->tie_short && s->cfg.steady_peaks) && !s->bypass &&
            (s->sweep_tracked || (led_untracked = lead_untracked(s, u)))) {
            memcpy(raw, u, sizeof raw);
            const int steps = lead_peak(s, u);
            /* a reading past KVDSP_SRP_LEAD_STEPS (toward a walker, see lead_peak_in) is a catch-up as the untracked
             * one is: the follower's lead then does not add to it (a walker caught up with was passed by 5 degrees) */
            if (steps >= KVDSP_SRP_LEAD_STEPS || steps <= -KVDSP_SRP_LEAD_STEPS) led_untracked = 1;
        }
        /* the DoA tracker's own reading (the steered beam's peaks keep theirs) */
        if (k == 0 && s->tie_short && !s->cfg.steady_peaks && s->n_ref == 0) outer_read(s, u, m);
        if (!led_untracked) memcpy(raw, u, sizeof raw);
        /* On the long arrays standing upright the map reads the ceiling's reflection of a talker far above him:
         * the pairs along the short side (42 mm on the Drasken) read its elevation, the others only its side.
         * Over the talker's pauses, while his own peak fades with his reverberation, the reflection's peak led
         * the map for a few refreshes and its slot outgrew the talker's. A peak that high counts for less, down
         * to KVDSP_SRP_HIGH_EL_WEIGHT; it still takes a slot and is tracked where nothing else is */
        const float over = over_k[k] * (s->cfg.upright && s->tie && !s->tie_short ? high_el_weight(u) : 1.0f);
        /* the high band's confidence bends smoothly toward 1 above 0.9 instead of clamping there, so strong peaks
         * keep their order: a band-limited source's side lobes on the long baselines come close to its peak and
         * must not tie with it */
        const float conf = !s->steep || over < 0.9f ? kvdsp_clampf(over, 0.0f, 1.0f)
                                                    : 1.0f - 0.1f * expf(-(over - 0.9f) * 10.0f);
        if (k == 0) {
            memcpy(s->best_dir, u, sizeof s->best_dir);
            s->best_conf = conf;
        }
        if (k < 2) to_az_el(u, &s->peaks[k], s->map[peak[k]]);
        if (quiet || !(conf > 0.05f)) continue;
        const float target = conf * (0.25f + 0.75f * v);
        /* The nearest slot within 20 degrees; for the top peak on arrays with a tie band the strongest one there:
         * their maps hold a source's side lobes as high as the source, and a source that moves must keep its own
         * slot rather than take over the slot of a side lobe it has come nearer to. */
        int slot = -1;
        float best_dot = cos20;
        const int strongest = s->tie && k == 0;
        for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
            if (updated[j] || s->slot_e[j] <= 0.0f) continue;
            const float d = dot3(s->slot_dir[j], u);
            if (strongest ? d > cos20 && (slot < 0 || s->slot_e[j] > s->slot_e[slot]) : d > best_dot) {
                best_dot = d;
                slot = j;
            }
        }
        if (acquire && k > 0) {
            /* before a slot was first tracked: the strongest slot alone, where the top did not feed it (see the
             * tie band's choice above) */
            int top_slot = 0;
            for (int j = 1; j < KVDSP_SRP_SLOTS; ++j)
                if (s->slot_e[j] > s->slot_e[top_slot]) top_slot = j;
            if (slot != top_slot) continue;
        }
        if (slot >= 0) {
            float *d = s->slot_dir[slot];
            for (int c = 0; c < 3; ++c) d[c] += s->sweep_rate * (u[c] - d[c]);
            normalise3(d);
            float *r = s->raw_dir[slot];
            for (int c = 0; c < 3; ++c) r[c] += s->sweep_rate * (raw[c] - r[c]);
            normalise3(r);
            if (s->fw_use) {
                float *m = s->fw_sm[slot]; /* see follow_slots */
                m[0] += s->fw_alpha * (d[0] - m[0]);
                m[1] += s->fw_alpha * (d[2] - m[1]);
            }
            s->slot_e[slot] += s->sweep_gain * (target - s->slot_e[slot]);
        } else {
            /* An empty slot, else the weakest one not updated in this refresh. */
            for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
                if (updated[j]) continue;
                if (slot < 0 || s->slot_e[j] < s->slot_e[slot]) slot = j;
            }
            if (slot < 0) continue;
            memcpy(s->slot_dir[slot], u, sizeof s->slot_dir[slot]);
            memcpy(s->raw_dir[slot], raw, sizeof s->raw_dir[slot]);
            memcpy(s->out_dir[slot], u, sizeof s->out_dir[slot]);
            s->hold_timer[slot] = 0.0f;
            s->slot_e[slot] = s->sweep_gain * target;
            s->fw_n[slot] = s->fw_on[slot] = 0;
            s->pace_n[slot] = 0;
            s->fw_sm[slot][0] = u[0];
            s->fw_sm[slot][1] = u[2];
        }
        updated[slot] = 1;
    }
    const float refresh_s = (float)(s->slices * KVDSP_SRP_HOP) / s->fs;
    if (s->fw_use) follow_slots(s);
    if (s->fw_use && !s->tie_short) pace_slots(s, updated, refresh_s);
    for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
        if (!updated[j] && !quiet) {
            s->slot_e[j] *= s->sweep_decay;
            if (s->slot_e[j] < 0.02f) s->slot_e[j] = 0.0f;
        }
        if (s->slot_e[j] <= 0.0f) continue;
        if (s->hold_s <= 0.0f) {
            follow_out(s, j);
            s->hold_timer[j] = 0.0f;
        } else if (dot3(s->out_dir[j], s->slot_dir[j]) < 0.984807753f /* 10 degrees */) {
            s->hold_timer[j] += refresh_s;
            if (s->hold_timer[j] >= s->hold_s) {
                follow_out(s, j);
                s->hold_timer[j] = 0.0f;
            }
        } else {
            s->hold_timer[j] = 0.0f;
        }
    }
    if (s->tie && !s->tie_short) keep_before(s, refresh_s);
    ++s->refreshes;
    /* The next sweep: the long one once a slot reaches KVDSP_SRP_TRACKED_ENERGY, kept while any slot holds (a
     * talker's pauses and a change of talkers keep it), the short one again once every slot has decayed. Long
     * sweeps start at multiples of their length from the reset, so their refreshes fall on the same hops however
     * long the search took. */
    float strongest = 0.0f;
    for (int j = 0; j < KVDSP_SRP_SLOTS; ++j)
        if (s->slot_e[j] > strongest) strongest = s->slot_e[j];
    s->sweep_phase = (s->sweep_phase + s->slices) % s->track_slices;
    const int long_sweep = s->sweep_tracked || s->track_slices == s->acquire_slices;
    const int tracked = strongest >= KVDSP_SRP_TRACKED_ENERGY || (long_sweep && strongest > 0.0f);
    if (tracked) s->ever_tracked = 1;
    /* the long arrays: quiet observations that rise count more while the follower runs on sparse onsets (see
     * process_hop) */
    s->fw_rise = s->fw_use && !s->tie_short && s->fw_sparse && strongest < KVDSP_SRP_TRACKED_ENERGY &&
                 s->fw_loud < KVDSP_SRP_RISE_LOUD && s->rest_settled;
    if (s->fw_rise) {
        /* the microphones' own noise, not a fan's: its steady correlation stays as low as a room's tail leaves it
         * (see high_read) */
        const int n = corr_lags(s);
        for (int k = 0; k < n && s->fw_rise; ++k) s->fw_rise = s->high_steady[k] < KVDSP_SRP_LONG_STEADY_FROM;
    }
    if (!tracked || s->sweep_phase == 0 || s->sweep_notched != s->notch) use_sweep(s, tracked);
}

/* ---- Per-hop stages ------------------------------------------------------------------------------------- */

/* Variance of n samples from their sum and sum of squares (never below 0). */
static inline float wide_level(float sum, float sq, int n) {
    const float v = n > 0 ? (sq - sum * sum / (float)n) / (float)n : 0.0f;
    return v > 0.0f ? v : 0.0f;
}

/* One sample of the steep front end on the caller's locals: the first-order stage y = x - x1 + r y1, the
 * second-order stage q = (y - 2 y1 + y2) - a1 q1 - a2 q2 (its numerator as the difference of successive
 * differences d = y - y1), then the band's tilt o = q - q2 (6 dB per octave up to a quarter of the rate and 0
 * at half of it: a talker's spectrum, falling above the corner, reads flatter across the band, so its
 * correlation peaks narrow and their side lobes, which fall on other directions of the long baselines, stay
 * low, while the top of the band, where only the sensor noise is left, is not raised). KVDSP_SRP_STEEP_SAMPLE_N
 * takes the second-order stage's numerator NUM (of d_, d1 and y1): a zero pair at w, y - 2 cos w y1 + y2, is
 * (d_ - d1) + g y1 with g = 2 - 2 cos w. */
#define KVDSP_SRP_STEEP_SAMPLE(v, o) KVDSP_SRP_STEEP_SAMPLE_N(v, o, (d_ - d1))
#define KVDSP_SRP_STEEP_SAMPLE_N(v, o, NUM)                                                                        \
    do {                                                                                                           \
        const float y_ = (v)-x1 + r * y1;                                                                          \
        const float d_ = y_ - y1;                                                                                  \
        const float q_ = (NUM) - a1 * q1 - a2 * q2;                                                                \
        x1 = (v);                                                                                                  \
        y1 = y_;                                                                                                   \
        d1 = d_;                                                                                                   \
        (o) = q_ - q2;                                                                                             \
        q2 = q1;                                                                                                   \
        q1 = q_;                                                                                                   \
    } while (0)

/* NK samples of the steep front end and notch (see hop_bits) from p, read at `step`, on hop_bits' locals: sample
 * k's sign into bit k of `bits`, its square into e (hi), every other input sample into sum and sq. */
#define KVDSP_SRP_FRONT_SAMPLES(NK, bits)                                                                          \
    _Pragma("GCC unroll 16") for (int k = 0; k < (NK); ++k) {                                                      \
        const float v = p[(ptrdiff_t)k * step];                                                                    \
        float o;                                                                                                   \
        if (notch == 2)                                                                                            \
            KVDSP_SRP_STEEP_SAMPLE_N(v, o, ((d_ - d1) + g * y1));                                                  \
        else                                                                                                       \
            KVDSP_SRP_STEEP_SAMPLE(v, o);                                                                          \
        if (notch == 1) {                                                                                          \
            /* the notch's zero pair: o - 2 cos w o[-1] + o[-2] */                                                 \
            const float t_ = (o - nc * n1) + n2;                                                                   \
            n2 = n1;                                                                                               \
            n1 = o;                                                                                                \
            o = t_;                                                                                                \
        } else if (notch == 3) {                                                                                   \
            /* the same with the pole pair behind it, the two as one section (n1, n2 its state) */                 \
            const float v_ = o + (pc * n1 - pr * n2);                                                              \
            o = (v_ - nc * n1) + n2;                                                                               \
            n2 = n1;                                                                                               \
            n1 = v_;                                                                                               \
        }                                                                                                          \
        if (hi) e += o * o;                                                                                        \
        if (!(k & 1)) {                                                                                            \
            sum += v;                                                                                              \
            sq += v * v;                                                                                           \
        }                                                                                                          \
        (bits) |= (uint32_t)(o > 0.0f) << k;                                                                       \
    }

/* The steep front end and sign bits of one microphone over blocks [b0, b1) of 8 samples of a hop (x at the first
 * sample of block b0, read at `step`; state h, flushed at the end): bit f of w = filtered sample f > 0 (bits
 * outside the blocks 0); returns the sum of squares of the filtered samples when `hi` (else 0), and in *wide the
 * input's variance over every other one of these samples (the whole band's level, for the voice-activity gate:
 * below a quarter of the rate, where voice lies, every other sample reads it as well as all of them). The notch:
 * none (0), its zero pair after the tilt (1) or in the second-order stage (2). Inlined, so the calls with hi 0
 * carry no sum for the high band. */
static inline __attribute__((always_inline)) float hop_bits(const float *x, int step, const kvdsp_srp_t *s,
                                                            kvdsp_srp_hp_t *h, uint64_t w[2], int b0, int b1,
                                                            const int hi, float *wide, const int notch) {
    float x1 = h->x1, y1 = h->y1, d1 = h->d1, q1 = h->q1, q2 = h->q2, e = 0.0f, sum = 0.0f, sq = 0.0f;
    float n1 = h->n1, n2 = h->n2;
    const float r = s->dc_r, a1 = s->hp_a1, a2 = s->hp_a2, nc = s->nt_c, g = s->nt_g;
    const float pc = notch == 3 ? s->nt_pc : 0.0f,
                pr = notch == 3 ? KVDSP_SRP_NOTCH_POLE * KVDSP_SRP_NOTCH_POLE : 0.0f;
    /* each word's bytes shifted in from the top (no load or store of w, no shift by the block's place), the
     * word then moved down to its blocks' places; an odd block first, then two blocks a step (the loop's own
     * counting and moves paid once for both) */
    for (int wd = 0; wd < 2; ++wd) {
        const int bs = b0 > 8 * wd ? b0 : 8 * wd, be = b1 < 8 * wd + 8 ? b1 : 8 * wd + 8;
        uint64_t acc = 0;
        int b = bs;
        if (b < be && ((be - b) & 1)) {
            uint32_t byte = 0;
            const float *p = x;
            KVDSP_SRP_OPAQUE(p);
            KVDSP_SRP_FRONT_SAMPLES(8, byte)
            KVDSP_SRP_OPAQUE(byte); /* built in 32 bits, widened once */
            acc = (uint64_t)byte << 56;
            ++b;
            x += (ptrdiff_t)8 * step;
        }
        for (; b < be; b += 2, x += (ptrdiff_t)16 * step) {
            uint32_t two = 0;
            const float *p = x;
            KVDSP_SRP_OPAQUE(p);
            KVDSP_SRP_FRONT_SAMPLES(16, two)
            KVDSP_SRP_OPAQUE(two);
            acc = (acc >> 16) | (uint64_t)two << 48;
        }
        w[wd] = be > bs ? acc >> (8 * (8 * wd + 8 - be)) : 0;
    }
    h->x1 = x1;
    h->y1 = kvdsp_flush(y1);
    h->d1 = kvdsp_flush(d1);
    h->q1 = kvdsp_flush(q1);
    h->q2 = kvdsp_flush(q2);
    if (notch == 1 || notch == 3) {
        h->n1 = kvdsp_flush(n1);
        h->n2 = kvdsp_flush(n2);
    }
    *wide = wide_level(sum, sq, 4 * (b1 - b0));
    return e;
}

/* hop_bits with the stride a constant for planar input (step 1, the kit module's streams): the samples are then
 * read at fixed offsets from one pointer per block. */
static inline __attribute__((always_inline)) float front_bits(const float *x, int step, const kvdsp_srp_t *s,
                                                              kvdsp_srp_hp_t *h, uint64_t w[2], int b0, int b1,
                                                              const int hi, float *wide) {
    if (!s->notch)
        return step == 1 ? hop_bits(x, 1, s, h, w, b0, b1, hi, wide, 0)
                         : hop_bits(x, step, s, h, w, b0, b1, hi, wide, 0);
    if (!s->nt_stage)
        return step == 1 ? hop_bits(x, 1, s, h, w, b0, b1, hi, wide, 1)
                         : hop_bits(x, step, s, h, w, b0, b1, hi, wide, 1);
    if (s->nt_stage == 1)
        return step == 1 ? hop_bits(x, 1, s, h, w, b0, b1, hi, wide, 2)
                         : hop_bits(x, step, s, h, w, b0, b1, hi, wide, 2);
    return step == 1 ? hop_bits(x, 1, s, h, w, b0, b1, hi, wide, 3) : hop_bits(x, step, s, h, w, b0, b1, hi, wide, 3);
}

/* The DC blocker of microphone m starts afresh from sample x0 (after hops without it). */
static inline void dc_restart(kvdsp_srp_t *s, int m, float x0) {
    kvdsp_srp_hp_t *h = &s->hp[m];
    h->x1 = x0;
    h->y1 = h->d1 = h->q1 = h->q2 = h->n1 = h->n2 = 0.0f;
    s->lp_y1[m][0] = s->lp_y1[m][1] = 0.0f;
}

/* hop_bits with the low-pass (two one-pole stages of factor a, states zp[0], zp[1]) after the high-pass. */
static inline __attribute__((always_inline)) float lp_bits(const float *x, const int step, float r, float a,
                                                           kvdsp_srp_hp_t *h, float *zp, uint64_t w[2], int b0,
                                                           int b1) {
    float x1 = h->x1, y1 = h->y1, q = zp[0], z = zp[1], e = 0.0f;
    w[0] = w[1] = 0;
    for (int b = b0; b < b1; ++b) {
        uint32_t byte = 0;
        for (int k = 0; k < 8; ++k, x += step) {
            const float v = x[0];
            y1 = v - x1 + r * y1;
            x1 = v;
            q += a * (y1 - q);
            z += a * (q - z);
            e += z * z;
            byte |= (uint32_t)(z > 0.0f) << k;
        }
        w[b >> 3] |= (uint64_t)byte << (8 * (b & 7));
    }
    h->x1 = x1;
    h->y1 = kvdsp_flush(y1);
    zp[0] = kvdsp_flush(q);
    zp[1] = kvdsp_flush(z);
    return e;
}

/* lp_bits, with planar input's stride a constant (see front_bits). */
static float hop_bits_lp(const float *x, int step, float r, float a, kvdsp_srp_hp_t *h, float *zp, uint64_t w[2],
                         int b0, int b1) {
    return step == 1 ? lp_bits(x, 1, r, a, h, zp, w, b0, b1) : lp_bits(x, step, r, a, h, zp, w, b0, b1);
}

/* The high-pass alone over n samples (a multiple of 8) of one microphone: its warm-up before the bits (the steep
 * front end whole, else the first-order stage; with `stage`, the notch's zero pair in the second-order stage). */
static inline __attribute__((always_inline)) void dc_run_at(const float *x, const int step, int n,
                                                             const kvdsp_srp_t *s, kvdsp_srp_hp_t *h,
                                                             const int stage) {
    float x1 = h->x1, y1 = h->y1, d1 = h->d1, q1 = h->q1, q2 = h->q2;
    const float r = s->dc_r, a1 = s->hp_a1, a2 = s->hp_a2, g = s->nt_g;
    if (s->steep) {
        /* an odd block of 8 first, then 16 samples a step (the loop's counting and moves paid once for both) */
#define KVDSP_SRP_DC_SAMPLES(NK)                                                                                   \
    _Pragma("GCC unroll 16") for (int k = 0; k < (NK); ++k) {                                                      \
        const float v = p[(ptrdiff_t)k * step];                                                                    \
        float o;                                                                                                   \
        if (stage)                                                                                                 \
            KVDSP_SRP_STEEP_SAMPLE_N(v, o, ((d_ - d1) + g * y1));                                                  \
        else                                                                                                       \
            KVDSP_SRP_STEEP_SAMPLE(v, o);                                                                          \
        (void)o;                                                                                                   \
    }
        int f = 0;
        if (n & 8) {
            const float *p = x;
            KVDSP_SRP_OPAQUE(p);
            KVDSP_SRP_DC_SAMPLES(8)
            f = 8;
            x += (ptrdiff_t)8 * step;
        }
        for (; f < n; f += 16, x += (ptrdiff_t)16 * step) {
            const float *p = x;
            KVDSP_SRP_OPAQUE(p);
            KVDSP_SRP_DC_SAMPLES(16)
        }
#undef KVDSP_SRP_DC_SAMPLES
        h->d1 = kvdsp_flush(d1);
        h->q1 = kvdsp_flush(q1);
        h->q2 = kvdsp_flush(q2);
    } else {
        const int s2 = 2 * step, s3 = 3 * step, s4 = 4 * step;
        for (int f = 0; f < n; f += 4, x += s4) {
            const float *p = x;
            KVDSP_SRP_OPAQUE(p);
            const float v0 = p[0], v1 = p[step], v2 = p[s2], v3 = p[s3];
            const float y0 = v0 - x1 + r * y1;
            const float ya = v1 - v0 + r * y0;
            const float yb = v2 - v1 + r * ya;
            y1 = v3 - v2 + r * yb;
            x1 = v3;
        }
    }
    h->x1 = x1;
    h->y1 = kvdsp_flush(y1);
}

/* dc_run_at, with planar input's stride a constant (see front_bits). */
static void dc_run(const float *x, int step, int n, const kvdsp_srp_t *s, kvdsp_srp_hp_t *h) {
    if (s->notch && s->nt_stage == 1) {
        if (step == 1)
            dc_run_at(x, 1, n, s, h, 1);
        else
            dc_run_at(x, step, n, s, h, 1);
    } else if (step == 1)
        dc_run_at(x, 1, n, s, h, 0);
    else
        dc_run_at(x, step, n, s, h, 0);
}

/* Bits off .. off + 63 of the 256-bit string b[0..3] (b[4] = 0 pads it); off in [0, 191]. */
static uint64_t bits_at(const uint64_t *b, int off) {
    const int wd = off >> 6, sh = off & 63;
    return (b[wd] >> sh) | ((b[wd + 1] << 1) << (63 - sh));
}

/* One lag of pair_corr: its reading from mic j's window (u0, u1) into *cp (and *rp as `keep` says). 64 -
 * disagreements = the first word's agreements less the second's disagreements, in 64 bits. */
#define KVDSP_SRP_PAIR_LAG(cp, rp, u0, u1)                                                                         \
    do {                                                                                                           \
        const int64_t d_ = (int64_t)__builtin_popcountll(n1 ^ (u0)) - (int64_t)__builtin_popcountll(i2 ^ (u1));    \
        const float r_ = (float)d_ * (1.0f / 64.0f); /* (128 - 2 disagreements) / 128 */                          \
        *(cp) += alpha * (r_ - *(cp));                                                                             \
        if (keep == 1) *(rp) = r_;                                                                                 \
        if (keep == 2) *(rp) += ra * (r_ - *(rp));                                                                 \
    } while (0)

/* Smoothed polarity-coincidence correlation of one pair over the 128 bits centred on the hop boundary:
 * c[lag + L] for lag in [-L, L] from mic i's bits 64 .. 191 of its last two hops against mic j's bits
 * 64 - lag .. 191 - lag; r = (128 - 2 disagreements) / 128, c += alpha (r - c); with `keep` 1 raw[lag + L] = r,
 * with 2 raw[lag + L] += ra (r - raw[lag + L]).
 * Mic j's window slides one bit per lag (two shifts per word rather than a fresh extraction), in runs of at most
 * 64 lags. Inlined, so the calls with keep 0 carry no store. */
static inline __attribute__((always_inline)) void pair_corr(const uint64_t *bi, const uint64_t *bj, int L, float *c,
                                                            float alpha, float *raw, const int keep, const float ra) {
    /* mic i's first word inverted (its agreements counted), kept as such rather than folded back into each lag */
    uint64_t n1 = ~bi[1];
    KVDSP_SRP_OPAQUE(n1);
    const uint64_t i2 = bi[2];
    const uint64_t b[5] = {bj[0], bj[1], bj[2], bj[3], 0};
    float *cp = c + (ptrdiff_t)2 * L; /* lag L first: window offset 64 - L */
    float *rp = keep ? raw + (ptrdiff_t)2 * L : NULL;
    int off = 64 - L, left = 2 * L + 1;
    while (left > 0) {
        const int run = left < 64 ? left : 64;
        uint64_t w0 = bits_at(b, off), w1 = bits_at(b, off + 64), w2 = bits_at(b, off + 128);
        /* two lags a step from the lower one's entry q (the loop's own counting and moves paid once for both):
         * the second lag's window from the first's in passing, the next step's moved on by two bits at once;
         * an odd lag last */
        float *q = cp - 1, *rq = keep ? rp - 1 : NULL;
        for (float *const stop = q - (ptrdiff_t)2 * (run >> 1); q != stop; q -= 2) {
            KVDSP_SRP_OPAQUE(q);
            if (keep) KVDSP_SRP_OPAQUE(rq);
            KVDSP_SRP_PAIR_LAG(q + 1, rq + 1, w0, w1);
            const uint64_t v0 = (w0 >> 1) | (w1 << 63), v1 = (w1 >> 1) | (w2 << 63);
            KVDSP_SRP_PAIR_LAG(q, rq, v0, v1);
            w0 = (w0 >> 2) | (w1 << 62);
            w1 = (w1 >> 2) | (w2 << 62);
            w2 >>= 2;
            if (keep) rq -= 2;
        }
        cp = q + 1;
        if (keep) rp = rq + 1;
        if (run & 1) {
            KVDSP_SRP_PAIR_LAG(cp, rp, w0, w1);
            --cp;
            if (keep) --rp;
        }
        off += run;
        left -= run;
    }
}

#undef KVDSP_SRP_PAIR_LAG

/* Quadratic interpolation through whole lags i - 1, i, i + 1 at offset f = k / 8 from lag i:
 * c_i + f/2 (c_i+1 - c_i-1) + f^2/2 (c_i+1 - 2 c_i + c_i-1), with f/2 = k/16 and f^2/2 = k^2/128 exact. */
static float interp_at(const float *c, int i, int k) {
    return c[i] + (float)k * 0.0625f * (c[i + 1] - c[i - 1]) +
           (float)(k * k) * 0.0078125f * (c[i + 1] - 2.0f * c[i] + c[i - 1]);
}

/* Entry j of a run of n entries of a pair's table, value v: stored (add 0), or added (add 1: a pair adding its
 * entries into its leading pair's table), the run reversed when mirrored (dir -1). b, the run's lowest address made
 * opaque (KVDSP_SRP_OPAQUE), holds every entry at a constant offset, which folds into the store. */
#define KVDSP_SRP_PUT(j, n, v)                                                                                     \
    do {                                                                                                           \
        float *e_ = b + (dir > 0 ? (j) : (n)-1 - (j));                                                             \
        if (add)                                                                                                   \
            *e_ += (v);                                                                                            \
        else                                                                                                       \
            *e_ = (v);                                                                                             \
    } while (0)

/* One pair's table entries 8 i + k for k in [k0, k1] (see KVDSP_SRP_PUT; u[q], or u[-q] mirrored, holds entry
 * q), at most 8, unrolled so that interp_at's factors are constants: its terms in its own order, from the three
 * lags read once (the table and the correlations are apart, so none of the entries stored changes them). */
static inline __attribute__((always_inline)) void table_run(float *u, const float *c, int i, const int k0,
                                                            const int k1, const int add, const int dir) {
    float *b = dir > 0 ? u + (ptrdiff_t)8 * i + k0 : u - ((ptrdiff_t)8 * i + k1);
    const float *cc = c + i - 1;
    KVDSP_SRP_OPAQUE(b);
    KVDSP_SRP_OPAQUE(cc);
    const float cm = cc[0], c0 = cc[1], cq = cc[2];
    const float d1 = cq - cm, d2 = cq - 2.0f * c0 + cm;
    /* every offset k in [-8, 8] spelt out, those outside [k0, k1] folded away (a loop of five was left rolled) */
#define KVDSP_SRP_RUN_AT(k)                                                                                        \
    if ((k) >= k0 && (k) <= k1)                                                                                    \
        KVDSP_SRP_PUT((k)-k0, k1 - k0 + 1, c0 + (float)(k)*0.0625f * d1 + (float)((k) * (k)) * 0.0078125f * d2);
    KVDSP_SRP_RUN_AT(-8) KVDSP_SRP_RUN_AT(-7) KVDSP_SRP_RUN_AT(-6) KVDSP_SRP_RUN_AT(-5) KVDSP_SRP_RUN_AT(-4)
    KVDSP_SRP_RUN_AT(-3) KVDSP_SRP_RUN_AT(-2) KVDSP_SRP_RUN_AT(-1) KVDSP_SRP_RUN_AT(0) KVDSP_SRP_RUN_AT(1)
    KVDSP_SRP_RUN_AT(2) KVDSP_SRP_RUN_AT(3) KVDSP_SRP_RUN_AT(4) KVDSP_SRP_RUN_AT(5) KVDSP_SRP_RUN_AT(6)
    KVDSP_SRP_RUN_AT(7) KVDSP_SRP_RUN_AT(8)
#undef KVDSP_SRP_RUN_AT
}

/* One pair's table from its correlations c (whole lags -L .. L): quadratic interpolation through the three
 * nearest whole lags (the outermost three at the ends); inside the range each whole lag gives its eight entries
 * f = -1/2 .. 3/8 from constant factors. Stored or added as KVDSP_SRP_PUT. */
static inline __attribute__((always_inline)) void pair_table(float *u, const float *c, int L, const int add,
                                                             const int dir) {
    table_run(u, c, 1, -8, -1, add, dir);
    if (L < 2) {
        table_run(u, c, 1, 0, 7, add, dir);
        table_run(u, c, 1, 8, 8, add, dir);
        return;
    }
    table_run(u, c, 1, 0, 3, add, dir);
    table_run(u, c, 2 * L - 1, -4, 3, add, dir);
    table_run(u, c, 2 * L - 1, 4, 8, add, dir);
    for (int i = 2; i <= 2 * L - 2; ++i) {
        /* entries 8 i - 4 .. 8 i + 3 from their lowest address, the lags i - 1 .. i + 1 from the first */
        float *b = dir > 0 ? u + (ptrdiff_t)8 * i - 4 : u - ((ptrdiff_t)8 * i + 3);
        const float *cc = c + i - 1;
        KVDSP_SRP_OPAQUE(b);
        KVDSP_SRP_OPAQUE(cc);
        const float cm = cc[0], c0 = cc[1], cq = cc[2];
        const float d1 = cq - cm, d2 = cq - 2.0f * c0 + cm;
        /* f = k / 8: 0.5 f and 0.5 f f exactly */
        KVDSP_SRP_PUT(0, 8, c0 + -0.25f * d1 + 0.125f * d2);
        KVDSP_SRP_PUT(1, 8, c0 + -0.1875f * d1 + 0.0703125f * d2);
        KVDSP_SRP_PUT(2, 8, c0 + -0.125f * d1 + 0.03125f * d2);
        KVDSP_SRP_PUT(3, 8, c0 + -0.0625f * d1 + 0.0078125f * d2);
        KVDSP_SRP_PUT(4, 8, c0 + 0.0f * d1 + 0.0f * d2);
        KVDSP_SRP_PUT(5, 8, c0 + 0.0625f * d1 + 0.0078125f * d2);
        KVDSP_SRP_PUT(6, 8, c0 + 0.125f * d1 + 0.03125f * d2);
        KVDSP_SRP_PUT(7, 8, c0 + 0.1875f * d1 + 0.0703125f * d2);
    }
}
#undef KVDSP_SRP_PUT

/* The strongest slot's direction into u, 0 0 0 while no slot holds. */
static void held_now(const kvdsp_srp_t *s, float u[3]) {
    int held = 0;
    for (int k = 1; k < KVDSP_SRP_SLOTS; ++k)
        if (s->slot_e[k] > s->slot_e[held]) held = k;
    if (s->slot_e[held] > 0.0f)
        memcpy(u, s->slot_dir[held], 3 * sizeof(float));
    else
        u[0] = u[1] = u[2] = 0.0f;
}

/* One observation of the high band (level e, the steady level's share of it `share`): what
 * rises above the band's steady part counts, its weight *alpha by the square of the rest of its level once the
 * steady part is taken out (high_gain), as the tie band's; its share smoothed as corr is. Returns 1 when the
 * observation teaches the steady correlation: every KVDSP_SRP_HIGH_STEADY_EVERY-th one under
 * KVDSP_SRP_HIGH_STEADY_NEAR times the steady level while no narrow band is notched (the notch takes that out). */
static int high_observe(kvdsp_srp_t *s, float e, float share, float *alpha) {
    s->high_mean += s->high_mean_alpha * (e - s->high_mean);
    if (s->nt_level.count == 0) {
        /* a window of the steady level closed: its level kept (see high_read) */
        s->high_floor[s->high_floor_at] = s->nt_level.e;
        if (!s->tie_short) held_now(s, s->high_held[s->high_floor_at]);
        s->high_floor_at = s->high_floor_at + 1 == KVDSP_SRP_HIGH_FLOORS ? 0 : s->high_floor_at + 1;
        if (s->high_floors < KVDSP_SRP_HIGH_FLOORS) ++s->high_floors;
    }
    const float w = 1.0f - s->high_gain * share;
    *alpha *= w * w;
    s->high_share += *alpha * (share - s->high_share);
    if (!(e < KVDSP_SRP_HIGH_STEADY_NEAR * s->nt_level.e) || s->notch || s->bypass ||
        ++s->high_teach < KVDSP_SRP_HIGH_STEADY_EVERY)
        return 0;
    s->high_teach = 0;
    return 1;
}

/* The sum over the evaluated pairs of each one's highest correlation in corr. */
static float pair_tops(const kvdsp_srp_t *s, const float *corr) {
    float top = 0.0f;
    for (int p = 0; p < s->n_eval; ++p) {
        const float *c = corr + s->off[p];
        float hi = c[0];
        for (int j = 1; j <= 2 * s->lag_max[p]; ++j)
            if (c[j] > hi) hi = c[j];
        top += hi;
    }
    return top;
}

/* On the long arrays, how far the high band's steady correlation peaks away from where the track has been: a long
 * room's tail behind a talker holds the band's floor as steadily as a fan does, but its steady part peaks at his
 * own lags (taken out, a talker at the side reads his alias in front or across), while a fan's peaks at its own.
 * The steady part at the lags of the directions the track held at the end of the last windows (high_held), summed
 * over the pairs, over the sum of its highest on each pair, each direction's as far as the last first onset of a
 * run (onset_corr, the direct sound) reads there too (from KVDSP_SRP_HIGH_ONSET_FROM of its highest, fully
 * KVDSP_SRP_HIGH_ONSET_SPAN above that), at its largest over those directions: none taken out from
 * KVDSP_SRP_HIGH_AT_HELD_NONE on, all of it up to KVDSP_SRP_HIGH_AT_HELD_ALL (and while no track was held). */
static float high_elsewhere(const kvdsp_srp_t *s) {
    const float top = pair_tops(s, s->high_steady);
    if (!(top > 0.0f)) return 1.0f;
    const float otop = pair_tops(s, s->onset_corr);
    float most = 0.0f;
    for (int k = 0; k < s->high_floors; ++k) {
        const float *u = s->high_held[k];
        if (u[0] == 0.0f && u[1] == 0.0f && u[2] == 0.0f) continue;
        /* both tables in one pass over the pairs: this runs on the long arrays' fan path, where the budget is tight */
        float at = 0.0f, on = 0.0f;
        for (int p = 0; p < s->n_eval; ++p) {
            at += corr_at(s->high_steady + s->off[p], s->lag_max[p], dot3(u, s->lag_base[p]));
            on += corr_at(s->onset_corr + s->off[p], s->lag_max[p], dot3(u, s->lag_base[p]));
        }
        /* a fan held by the track has no onsets of its own there */
        at *= otop > 0.0f ? kvdsp_clampf((on / otop - KVDSP_SRP_HIGH_ONSET_FROM) / KVDSP_SRP_HIGH_ONSET_SPAN, 0.0f, 1.0f)
                          : 1.0f;
        if (at > most) most = at;
    }
    return kvdsp_clampf((KVDSP_SRP_HIGH_AT_HELD_NONE - most / top) / (KVDSP_SRP_HIGH_AT_HELD_NONE - KVDSP_SRP_HIGH_AT_HELD_ALL),
                        0.0f, 1.0f);
}

/* How level the high band's steady level has stayed: its least over its most at the end of the last windows
 * (high_floor), 0 while none is kept. */
static float high_level(const kvdsp_srp_t *s) {
    float lo = s->high_floor[0], hi = s->high_floor[0];
    for (int k = 1; k < s->high_floors; ++k) {
        if (s->high_floor[k] < lo) lo = s->high_floor[k];
        if (s->high_floor[k] > hi) hi = s->high_floor[k];
    }
    return hi > 0.0f ? lo / hi : 0.0f;
}

/* The carry's guards on the noise itself: open as far as a noise near the talker's level holds the gate's floor
 * (fw_loud) and shut while a narrow band may be there (on its way to the notch, or its envelope correlated far out). */
static float carry_noise_open(const kvdsp_srp_t *s) {
    return kvdsp_clampf((KVDSP_SRP_CARRY_LOUD_NONE - s->fw_loud) / (KVDSP_SRP_CARRY_LOUD_NONE - KVDSP_SRP_CARRY_LOUD_ALL),
                        0.0f, 1.0f) *
           (s->nt_count > 0 || s->nt_tonal > KVDSP_SRP_NOTCH_NEAR_TONAL ? 0.0f : 1.0f);
}

/* How far a steady source whose level wanders owns the high band (the long arrays): a fan whose level rises and
 * falls by a few dB from one second to the next holds most of that band's level through the talker's syllables and
 * pauses alike, yet its steady correlation, learnt over levels that wander, stands low, and the floor-spread guard
 * reads it as a long room's tail, so the carry of the tie band stays shut beside it. A long room's tail over the
 * capsules' own noise holds the high band as a fan does, but below it the talker stands far over that noise: the
 * tie band's steady share of the observations that are no onsets (tie_quiet_share) stays lower there, while beside
 * a fan the fan holds that band's floor within a few dB of him. So the gate opens as far as the high band's steady
 * share stands over KVDSP_SRP_WANDER_SHARE_FROM and the tie band's over KVDSP_SRP_WANDER_TIE_FROM, only while the
 * high band's steady gain stays under KVDSP_SRP_WANDER_GAIN_NONE (a steady source whose level holds reads near its
 * top and is the carry's own, high_owned), and with the carry's own guards: a steady part that peaks where the track
 * has been (high_elsewhere), a noise near the talker's level holding the gate's floor, a narrow band on its way to
 * the notch. Smoothed over the carry's time, from KVDSP_SRP_WANDER_FROM (wander); it raises high_owned to itself. */
static void wander_owned(kvdsp_srp_t *s, int n, float elsewhere) {
    float w = kvdsp_clampf((s->high_share - KVDSP_SRP_WANDER_SHARE_FROM) / KVDSP_SRP_WANDER_SHARE_SPAN, 0.0f, 1.0f) *
              kvdsp_clampf((s->tie_quiet_share - KVDSP_SRP_WANDER_TIE_FROM) / KVDSP_SRP_WANDER_TIE_SPAN, 0.0f, 1.0f) *
              carry_noise_open(s);
    if (w > 0.0f) {
        const float gain = steady_gain_of(s, &s->nt_level, s->high_steady, n, KVDSP_SRP_WANDER_READ_FROM);
        w *= kvdsp_clampf((KVDSP_SRP_WANDER_GAIN_NONE - gain) / KVDSP_SRP_WANDER_GAIN_SPAN, 0.0f, 1.0f);
    }
    if (w > 0.0f) w *= 1.0f - (elsewhere >= 0.0f ? elsewhere : high_elsewhere(s));
    s->wander_sm += s->carry_alpha * (w - s->wander_sm);
    s->wander = kvdsp_clampf((s->wander_sm - KVDSP_SRP_WANDER_FROM) / KVDSP_SRP_WANDER_SPAN, 0.0f, 1.0f);
    if (s->wander > s->high_owned) s->high_owned = s->wander;
}

/* The high band's correlations as the map reads them: less their steady part (high_steady), by
 * the steady level's share of the observations (high_share), as far as steady_gain_of takes it out and only while
 * the steady level holds most of the band (from KVDSP_SRP_HIGH_HELD_FROM of its mean level on: a talker alone and
 * the capsules' own noise leave it far lower) and stays level over the longer while below; corr itself while
 * nothing is taken out, and while the notch is on (it takes a narrow band out itself). On the short arrays a fan's
 * whoosh 10 - 15 dB under a talker holds only about half of the band's mean level (his speech, loud in the band
 * over his syllables, the rest), and left in it led the map between them: there the share counts from up to
 * KVDSP_SRP_SHORT_HELD_LESS lower, as far as the steady level has stayed level over the longer while (its least
 * over its most from KVDSP_SRP_SHORT_HELD_LEVEL on, fully KVDSP_SRP_SHORT_HELD_SPAN above it: a talker's own
 * reverberation, which holds about as much of the band, follows his speech up and down there). */
static const float *high_read(kvdsp_srp_t *s) {
    s->high_gain = s->high_owned = 0.0f;
    if (!s->high_on || s->notch) {
        s->high_owned_sm = s->wander_sm = s->wander = 0.0f;
        return s->corr;
    }
    const int n = corr_lags(s);
    const float level = s->tie_short ? high_level(s) : -1.0f; /* -1: not read yet */
    const float held = s->nt_level.e / (KVDSP_SRP_STEADY_BIAS * s->high_mean + 1e-30f);
    const float held_from =
        KVDSP_SRP_HIGH_HELD_FROM -
        (s->tie_short ? KVDSP_SRP_SHORT_HELD_LESS *
                            kvdsp_clampf((level - KVDSP_SRP_SHORT_HELD_LEVEL) / KVDSP_SRP_SHORT_HELD_SPAN, 0.0f, 1.0f)
                      : 0.0f);
    /* on the short arrays, as far as the steady source owns the band (its steady share of the observations from
     * KVDSP_SRP_SHORT_OWNED_FROM, fully KVDSP_SRP_SHORT_OWNED_SPAN above it), whatever share of the band's mean level
     * it holds and however its level wanders (below): a fan's whoosh that holds the band over a talker's syllables
     * as well as between them, its level rising and falling by a few dB from one second to the next */
    const float owned =
        s->tie_short ? kvdsp_clampf((s->high_share - KVDSP_SRP_SHORT_OWNED_FROM) / KVDSP_SRP_SHORT_OWNED_SPAN, 0.0f, 1.0f)
                     : 0.0f;
    float by_held =
        kvdsp_clampf((held - held_from) / (KVDSP_SRP_HIGH_HELD_FULL - KVDSP_SRP_HIGH_HELD_FROM), 0.0f, 1.0f);
    if (owned > by_held) by_held = owned;
    /* on the long arrays a long room's tail over the capsules' own noise holds the band's floor too, its steady
     * part reading up to KVDSP_SRP_LONG_STEADY_FROM: only what stands above that is a steady source */
    const float from = s->tie_short ? KVDSP_SRP_STEADY_FROM : KVDSP_SRP_LONG_STEADY_FROM;
    s->high_gain = steady_gain_of(s, &s->nt_level, s->high_steady, n, from) * by_held;
    /* a talker's own reverberation in a long room holds the band's least level in the last few windows as
     * steadily as a fan, but over a longer while it follows his speech up and down: a steady source's level
     * stays within KVDSP_SRP_HIGH_FLOOR_SPREAD of itself there */
    if (s->high_gain > 0.0f) {
        const float spread = kvdsp_clampf(((level < 0.0f ? high_level(s) : level) - KVDSP_SRP_HIGH_FLOOR_SPREAD) /
                                              (1.0f - KVDSP_SRP_HIGH_FLOOR_SPREAD) * 2.0f,
                                          0.0f, 1.0f);
        s->high_gain *= owned + (1.0f - owned) * spread;
    }
    /* how far a steady source owns the band while the track holds it (the long arrays, see carry_tie) */
    float own = kvdsp_clampf(s->high_gain / KVDSP_SRP_STEADY_MOST, 0.0f, 1.0f);
    float guard = -1.0f; /* high_elsewhere's, where read here (wander_owned reads it only where it is not) */
    if (s->high_gain > 0.0f && !s->tie_short) {
        /* where few of the gate's reads stand well over its floor (fw_loud: a noise near the talker's level holds
         * the floor) the steady part is mostly that noise's wherever the track has been: a fan held by the track
         * from the first refresh guards itself; a talker's own tail in a quiet room leaves most reads well over the
         * floor. Half of it at most: a talker far off in a long room holds part of it at his own lags beside a fan */
        guard = high_elsewhere(s);
        /* and only while a noise near the talker's level holds the gate's floor (a talker's own tail in a quiet
         * room peaks at his lags too, with most of the gate's reads well over its floor) and no narrow band may be
         * there (on its way to the notch, or its envelope correlated far out) */
        own *= (1.0f - guard) * carry_noise_open(s);
        const float noisy = KVDSP_SRP_HIGH_LOUD_MOST * kvdsp_clampf((KVDSP_SRP_HIGH_LOUD_NONE - s->fw_loud) /
                                                                        (KVDSP_SRP_HIGH_LOUD_NONE - KVDSP_SRP_HIGH_LOUD_ALL),
                                                                    0.0f, 1.0f);
        s->high_gain *= guard > noisy ? guard : noisy;
    }
    if (!s->tie_short) {
        if (s->carry_slices != s->slices) {
            /* the smoothing per sweep of this length (kept while the length stays) */
            s->carry_slices = s->slices;
            s->carry_alpha = kvdsp_alpha((double)(s->slices * KVDSP_SRP_HOP) / s->fs, KVDSP_SRP_CARRY_TAU_S);
        }
        s->high_owned_sm += s->carry_alpha * (own - s->high_owned_sm);
        s->high_owned = kvdsp_clampf((s->high_owned_sm - KVDSP_SRP_CARRY_FROM) / KVDSP_SRP_CARRY_SPAN, 0.0f, 1.0f);
        wander_owned(s, n, guard);
    }
    const float g = s->high_gain * s->high_share;
    if (!(g > 0.0f)) return s->corr;
    /* eight lags a step from one opaque place in s: the steady and the effective correlations' entries then lie at
     * constant offsets from the correlation's, which fold into the loads and stores */
    const ptrdiff_t to_st = (ptrdiff_t)offsetof(kvdsp_srp_t, high_steady) - (ptrdiff_t)offsetof(kvdsp_srp_t, corr);
    const ptrdiff_t to_eff = (ptrdiff_t)offsetof(kvdsp_srp_t, high_eff) - (ptrdiff_t)offsetof(kvdsp_srp_t, corr);
    char *p = (char *)s + offsetof(kvdsp_srp_t, corr);
    int j = 0;
    for (; j + 8 <= n; j += 8, p += 8 * sizeof(float)) {
        char *q = p;
        KVDSP_SRP_OPAQUE(q);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            ((float *)(q + to_eff))[k] = ((const float *)q)[k] - g * ((const float *)(q + to_st))[k];
    }
    for (; j < n; ++j) s->high_eff[j] = s->corr[j] - g * s->high_steady[j];
    return s->high_eff;
}

/* Beside a steady broadband source near the front (a fan's whoosh: its steady part in the high band peaks on the
 * longest pair within KVDSP_SRP_FAN_FRONT quarters of a tie-band lag of the centre) a talker at the side 5 dB over
 * it reads in the tie band as one broad lobe between the two, short of him: the source's share rises with his
 * syllables, and its lobe, as broad as his, merges with his, while the steady part taken out holds only its level
 * between them. The reading r (whole lags -Lt .. Lt, less its steady part) is fitted as two lobes
 * (source_lobe_out), the source's at its lag in the high band, and the source's lobe comes out where one lobe alone
 * fits best at least KVDSP_SRP_FAN_OFF from it. A talker at the source reads as one lobe at its lag, and a strong
 * reflection of his off to one side then fits as the second lobe: were the source's lobe taken out there, his own
 * would go with it; the merged lobe of a talker at the side and the source stands well off the source, toward him. */
static void fan_lobe_out(const kvdsp_srp_t *s, float *r) {
    const int Lt = s->tie_lag, L0 = s->lag_max[0];
    const float *hs = s->high_steady + s->off[0];
    int jm = 0;
    for (int j = 1; j < 2 * L0 + 1; ++j)
        if (hs[j] > hs[jm]) jm = j;
    const int f4 = jm - L0; /* the source's lag in quarters of the tie band's */
    if (f4 < -KVDSP_SRP_FAN_FRONT || f4 > KVDSP_SRP_FAN_FRONT || Lt < 2) return;
    source_lobe_out(s, r, f4, s->fan_s12[f4 + KVDSP_SRP_FAN_FRONT] + (ptrdiff_t)4 * (KVDSP_SRP_TIE_MAX_LAG - 1),
                    KVDSP_SRP_FAN_OFF);
}

/* corr_at(c, Lc, x) at x = (q - KVDSP_SRP_UPSAMPLE L) / per for q in [0, n) (per a multiple of 2), into out[q]
 * and, with `add`, added into u[q]: the same sums in the same order, read by whole lags of c, each lag's neighbours
 * and differences once for the `per` entries nearest it. x and its offset from the lag are multiples of 1 / per
 * (exact), so each entry's factors are corr_at's to the bit; beyond 1 - Lc and Lc - 1 the end lag's value (offset
 * 0). */
static inline __attribute__((always_inline)) void carry_lags(const float *c, int Lc, const int per, int L, int n,
                                                             float *u, float *out, const int add) {
    const int base = KVDSP_SRP_UPSAMPLE * L;                          /* q - base = per x */
    const int lo = base + per * (1 - Lc), hi = base + per * (Lc - 1); /* the first and last q not clamped */
    const float step = 1.0f / (float)per;
    int q = 0;
    while (q < n) {
        int i, end;
        if (q < lo) {
            i = 1 - Lc;
            end = lo;
        } else if (q > hi) {
            i = Lc - 1;
            end = n;
        } else {
            /* the nearest whole lag: floor(x + 1/2), its entries up to the next one's first or the last not clamped */
            const int e = q - base + per / 2;
            i = e >= 0 ? e / per : -((per - 1 - e) / per);
            end = base + per * i + per / 2;
            if (end > hi + 1) end = hi + 1;
        }
        if (end > n) end = n;
        const float *cc = c + Lc + i;
        const float c0 = cc[0], d1 = cc[1] - cc[-1], d2 = cc[1] - 2.0f * c0 + cc[-1];
        const int clamped = q < lo || q > hi;
        if (!clamped && end - q == per) {
            /* a whole lag's entries, offsets -1/2 .. 1/2 - 1/per: unrolled, so that the factors are constants
             * (the same values as below, folded exactly) and the entries at constant offsets */
            float *o = out + q, *uq = u + q;
            const int half = per / 2;
            KVDSP_SRP_OPAQUE(o);
            if (add) KVDSP_SRP_OPAQUE(uq);
#pragma GCC unroll 32
            for (int j = 0; j < per; ++j) {
                const float f = (float)(j - half) * step;
                const float v = c0 + 0.5f * f * d1 + 0.5f * f * f * d2;
                o[j] = v;
                if (add) uq[j] += v;
            }
            q = end;
            continue;
        }
        for (; q < end; ++q) {
            const float f = clamped ? 0.0f : (float)(q - base - per * i) * step;
            const float v = c0 + 0.5f * f * d1 + 0.5f * f * f * d2;
            out[q] = v;
            if (add) u[q] += v;
        }
    }
}

/* A steady broadband source (a fan's whoosh) that owns the high band (high_owned) holds its map and its onsets
 * alike, while the talker's speech, which carries far more of its energy lower, still rises over it in the tie
 * band: there the band's readings toward each lag of the longest pair (less their steady part, as tie_standing
 * reads them) go into that pair's table, by KVDSP_SRP_CARRY_WEIGHT times high_owned, so the map carries the
 * talker where the tie band reads him. */
static void carry_tie(kvdsp_srp_t *s) {
    const int nt = 2 * s->tie_lag + 1, Lt = s->tie_lag;
    float r[2 * KVDSP_SRP_TIE_MAX_LAG + 1];
    const float g0 = s->tie_gain * s->tie_share, g1 = s->tie_gain * s->tie_first_share;
    for (int j = 0; j < nt; ++j)
        r[j] = (s->tie_corr[0][j] - g0 * s->tie_steady[0][j]) + (s->tie_first[0][j] - g1 * s->tie_steady[0][j]);
    if (s->fine && s->high_owned > 0.0f) fan_lobe_out(s, r);
    /* tie_reading's value less the mirrored lag's, at each whole lag of the band */
    float t[2 * KVDSP_SRP_TIE_MAX_LAG + 1];
    const float w = KVDSP_SRP_CARRY_WEIGHT * s->high_owned;
    for (int j = 0; j < nt; ++j) t[j] = r[j] - KVDSP_SRP_TIE_MIRROR * r[nt - 1 - j];
    if (s->fine)
        s->fine_gain = steady_gain_of(s, &s->fine_steady_level, s->fine_steady, 2 * s->fine_lag + 1, KVDSP_SRP_STEADY_FROM);
    /* entry q of the pair's table: lag q / 8 - L at the full rate, a quarter of it in the tie band */
    const int L = s->lag_max[0], n = 2 * L * KVDSP_SRP_UPSAMPLE + 1;
    float *u = s->up + s->up_off[0];
    if (s->fine_run >= KVDSP_SRP_FINE_SETTLE) {
        /* the fine band's readings toward each lag (less their steady part), by how far the tie band's reading
         * there stands over half its top: its peak inside the tie band's lobe counts, its alias outside it does
         * not (a talker's tail in the tie band leans his lobe's skirt toward the front, where the alias of a
         * talker at the side lies) */
        const int nf = 2 * s->fine_lag + 1, Lf = s->fine_lag;
        float top = 0.0f;
        for (int j = 0; j < nt; ++j)
            if (t[j] > top) top = t[j];
        const float f0 = s->fine_gain * s->fine_share, f1 = s->fine_gain * s->fine_first_share;
        float f[2 * KVDSP_SRP_TIE_MAX_LAG + 1];
        for (int j = 0; j < nf; ++j)
            f[j] = (s->fine_corr[j] - f0 * s->fine_steady[j]) + (s->fine_first[j] - f1 * s->fine_steady[j]);
        const float inv = top > 0.0f ? 1.0f / top : 0.0f;
        /* The source's steady reading peaks at its lag or one band period (fs / 4 over the band's centre, in the
         * tie band's lags) from it: its correlation in a band this narrow repeats at that period nearly as high.
         * Where the tie band reads any of those lags near its top, the fine band cannot tell the talker from the
         * source's leftover there (a talker at the side whose lag lies a period from a fan near the front): the
         * tie band carries alone. So it does until the fine band has its own first onsets, its weight rising
         * with each of the first KVDSP_SRP_FINE_RAMP (a far talker in a live room leaves it few, and its
         * correlations are then mostly his room's tail) */
        int jf = 0;
        for (int j = 1; j < nf; ++j)
            if (s->fine_steady[j] > s->fine_steady[jf]) jf = j;
        const float xs = 0.5f * (float)(jf - Lf), period = 0.25f * (float)s->fs / s->fine_f0;
        int alone = 0;
        for (int k = -1; k <= 1; ++k) {
            const float xa = xs + (float)k * period;
            if (fabsf(xa) <= (float)(Lt - 1) && corr_at(t, Lt, xa) > KVDSP_SRP_FINE_SOURCE_TOP * top) alone = 1;
        }
        const float fw = KVDSP_SRP_FINE_WEIGHT * (float)s->fine_firsts / (float)KVDSP_SRP_FINE_RAMP;
        if (!alone && fw > 0.0f) {
            /* the tie band's reading at each entry (x), the fine band's at twice its lag */
            float fv[KVDSP_SRP_MAX_LAG * 2 * KVDSP_SRP_UPSAMPLE + 1];
            carry_lags(t, Lt, 4 * KVDSP_SRP_UPSAMPLE, L, n, u, s->carried, 0);
            carry_lags(f, Lf, 2 * KVDSP_SRP_UPSAMPLE, L, n, u, fv, 0);
            for (int q = 0; q < n; ++q) {
                const float tv = s->carried[q];
                const float share = kvdsp_clampf(2.0f * tv * inv - 1.0f, 0.0f, 1.0f);
                u[q] += s->carried[q] = w * (tv + fw * share * fv[q]);
            }
            return;
        }
    }
    for (int j = 0; j < nt; ++j) t[j] *= w;
    carry_lags(t, Lt, 4 * KVDSP_SRP_UPSAMPLE, L, n, u, s->carried, 1);
}

/* The short arrays beside a steady broadband source (a fan's whoosh) that holds most of the high band: its steady
 * part is taken out there, but what the map is left with is mostly the source's own leftover and the capsules'
 * noise: a talker 5 dB over such a source stands under it above 2.5 kHz in nearly every 10 ms, and the map's top
 * reads the source or a point between the two. Lower down, at 1.2-2.2 kHz, his syllables still rise over the
 * source, and a 68 mm diagonal does not alias there: as far as the high band's steady share
 * stands over KVDSP_SRP_SHORT_CARRY_FROM (fully KVDSP_SRP_SHORT_CARRY_SPAN above it; a talker alone, his room's tail
 * or the capsules' noise leave it lower) and its steady part is taken out (high_gain), the tie band's first onsets
 * of a run on each diagonal (as tie_standing reads them: on the first diagonal less their steady part, the value
 * less KVDSP_SRP_TIE_MIRROR of the mirrored lag's) go into that diagonal's correlation (corr, as the map reads it,
 * into high_eff) by KVDSP_SRP_SHORT_CARRY_WEIGHT times that, so the map carries the talker where both diagonals
 * read him. Only while the pairs' tables are whole (no small grid's look-ups alone) and no narrow band is notched
 * (its own onsets fill the tie band). Returns the correlations the map's tables are made of. */
static const float *carry_short(kvdsp_srp_t *s, const float *corr) {
    const float w = KVDSP_SRP_SHORT_CARRY_WEIGHT * short_carried(s);
    if (!(w > 0.0f)) return corr;
    if (corr != s->high_eff) {
        const int n = corr_lags(s);
        memcpy(s->high_eff, corr, (size_t)n * sizeof(float));
    }
    const int nt = 2 * s->tie_lag + 1, Lt = s->tie_lag;
    const float g1 = s->tie_gain * s->tie_first_share;
    for (int p = 0; p < s->tie_pairs; ++p) {
        if (s->lead[p] != p) continue;
        float r[2 * KVDSP_SRP_TIE_MAX_LAG + 1], t[2 * KVDSP_SRP_TIE_MAX_LAG + 1];
        /* the steady part is learnt on the first diagonal alone */
        const float g = p == 0 ? g1 : 0.0f;
        for (int j = 0; j < nt; ++j) r[j] = s->tie_first[p][j] - g * s->tie_steady[0][j];
        for (int j = 0; j < nt; ++j) t[j] = w * (r[j] - KVDSP_SRP_TIE_MIRROR * r[nt - 1 - j]);
        /* lag j - L of the pair at the full rate, a quarter of it in the tie band (the table then reads between
         * them as it reads the high band's) */
        const int L = s->lag_max[p];
        float *c = s->high_eff + s->off[p];
        for (int j = 0; j <= 2 * L; ++j) c[j] += corr_at(t, Lt, (float)(j - L) * 0.25f);
    }
    return s->high_eff;
}

/* The short arrays beside a steady broadband source (a fan's whoosh) that holds the high band through a talker's
 * syllables as well as his pauses: its steady correlation there often stands too low to be taken out (little over
 * KVDSP_SRP_STEADY_FROM at its highest: the fan's sound 2 m off in a room reaches a 48 mm square from the room as
 * much as from the fan), yet its lobe still leads most observations' bits, and the map's peaks stand on the fan and
 * either side of the talker, none at him. The observations that rise over the band's steady level (his fricatives
 * and sibilants over the whoosh) are mostly his: high_rise holds the band's correlation over the observations while
 * the steady share stands over KVDSP_SRP_SHORT_RISE_FROM, each by KVDSP_SRP_SHORT_RISE_WEIGHT times the square root
 * of the rest of its level over that steady level (none at the steady level; the square root, not the square, so
 * that enough of them count: over few the map's peaks wander in elevation). As far as the share stands over
 * KVDSP_SRP_SHORT_RISE_USE (fully KVDSP_SRP_SHORT_RISE_SPAN above it) and the observations' weights have summed to
 * KVDSP_SRP_SHORT_RISE_SEEN, the map reads high_rise in corr's place (the steady part taken out and the tie band
 * carried as before). Returns the correlations the map's tables are made of. */
static const float *rise_read(kvdsp_srp_t *s, const float *corr) {
    /* only as far as the steady correlation stands as high as a source's at one place (its pairs' highest from
     * KVDSP_SRP_SHORT_RISE_HEIGHT on average, fully from KVDSP_SRP_STEADY_FROM): under the capsules' own noise the
     * band's steady level is theirs and a walker's room tail holds the steady part far lower, and the observations
     * over that level are the talker's whole speech, his room's tail and all; nor is it learnt then */
    const float height = s->high_share > KVDSP_SRP_SHORT_RISE_FROM
                             ? kvdsp_clampf((pair_tops(s, s->high_steady) / (float)s->n_eval - KVDSP_SRP_SHORT_RISE_HEIGHT) /
                                                (KVDSP_SRP_STEADY_FROM - KVDSP_SRP_SHORT_RISE_HEIGHT),
                                            0.0f, 1.0f)
                             : 0.0f;
    s->high_rise_on = height > 0.0f;
    const float a = kvdsp_clampf((s->high_share - KVDSP_SRP_SHORT_RISE_USE) / KVDSP_SRP_SHORT_RISE_SPAN, 0.0f, 1.0f) *
                    kvdsp_clampf(s->high_rise_seen / KVDSP_SRP_SHORT_RISE_SEEN, 0.0f, 1.0f) * height;
    if (!(a > 0.0f)) return corr;
    const int n = corr_lags(s);
    if (corr != s->high_eff) memcpy(s->high_eff, corr, (size_t)n * sizeof(float));
    for (int j = 0; j < n; ++j) s->high_eff[j] += a * (s->high_rise[j] - s->corr[j]);
    return s->high_eff;
}

/* The map's value at grid point g without what carry_tie added. */
static float high_only(const kvdsp_srp_t *s, int g) {
    return s->map[g] - s->carried[s->lag_at[g][0] / (int)sizeof(float) - s->up_off[0]] / (float)s->n_eval;
}

/* The carried map's choice g moved to the high band's own peak nearby: uphill in the map without the tie band's
 * readings (its lobe, broad on a single pair, leans the choice toward where its own reading peaks), while that
 * peak lies within KVDSP_SRP_CARRY_CLIMB grid steps; else g as it is. */
static int climb_high(const kvdsp_srp_t *s, int g) {
    float v = high_only(s, g);
    const int g0 = g;
    for (int step = 0; step <= KVDSP_SRP_CARRY_CLIMB; ++step) {
        int best = g;
        float bv = v;
        for (int q = 0; q < KVDSP_SRP_NEIGHBOURS; ++q) {
            const int n = s->nbr_at[g][q] / (int)sizeof(float);
            const float pv = high_only(s, n);
            if (pv > bv) {
                bv = pv;
                best = n;
            }
        }
        if (best == g) return g;
        g = best;
        v = bv;
    }
    return g0;
}

/* A projector's whine on the short arrays: a tone under the high band's corner with its second harmonic above it.
 * The notch goes on the harmonic, which the high band holds most of, and the tone, under the corner, still reaches
 * the high band's sign bits through the high-pass: its steady part stands in every pair's correlation as a sinusoid
 * of the tone's frequency over the lags, and the map's top on the tone's side. A second zero pair there would cost
 * some 3,000 a hop; instead, while the tie band's steady correlation reads the tone as a sinusoid near half the
 * notch's centre, the least-squares sinusoid at the tone's frequency over each pair's lags comes out of the
 * correlations the map reads (into high_eff, unused while the notch is on): a talker's peak, a few lags wide, loses
 * little of its height to it. (On the long arrays the same beside their harmonic's notch, nt_hw, helped some rooms
 * and set others off the talker: not taken there.) */
static float tie_centre(const kvdsp_srp_t *s, float *amp);
static const float *tone_out(kvdsp_srp_t *s, const float *corr) {
    if (!s->notch || !s->tie_short || s->nt_tie || s->bypass || !(s->nt_wf > s->nt_corner) ||
        !(0.5f * s->nt_wf > s->nt_lo))
        return corr;
    float amp;
    const float w = 0.5f * s->nt_wf, wt = tie_centre(s, &amp);
    if (!(amp > KVDSP_SRP_TONE_TIE_AMP) || !(fabsf(wt - w) < s->nt_tie_spread)) return corr;
    const float c1 = cosf(w), s1 = sinf(w);
    for (int p = 0; p < s->n_eval; ++p) {
        const int L = s->lag_max[p];
        const float *c = corr + s->off[p] + L;
        float *o = s->high_eff + s->off[p] + L;
        /* over lags -L .. L, symmetric about 0: the cosine's and the sine's sums of products apart */
        float ck = 1.0f, sk = 0.0f, xc = c[0], xs = 0.0f, cc = 1.0f, ss = 0.0f;
        for (int k = 1; k <= L; ++k) {
            const float cn = ck * c1 - sk * s1;
            sk = sk * c1 + ck * s1;
            ck = cn;
            xc += ck * (c[k] + c[-k]);
            xs += sk * (c[k] - c[-k]);
            cc += 2.0f * ck * ck;
            ss += 2.0f * sk * sk;
        }
        const float a = xc / cc, b = ss > 1e-6f ? xs / ss : 0.0f;
        o[0] = c[0] - a;
        ck = 1.0f;
        sk = 0.0f;
        for (int k = 1; k <= L; ++k) {
            const float cn = ck * c1 - sk * s1;
            sk = sk * c1 + ck * s1;
            ck = cn;
            o[k] = c[k] - (a * ck + b * sk);
            o[-k] = c[-k] - (a * ck - b * sk);
        }
    }
    return s->high_eff;
}

/* Start of a sweep: the correlations frozen into the map's look-up table at 1/8-lag steps (pair_table). Pairs
 * whose baseline equals (or is the exact opposite of) an earlier pair's look up the same (mirrored) table step
 * at every point: their entries are added into that pair's table (after it, in pair order), so each point costs
 * one look-up per distinct baseline; their own tables are left as they were. */
static void start_sweep(kvdsp_srp_t *s) {
    const float *corr = tone_out(s, high_read(s));
    s->high_rise_on = 0;
    if (s->tie_short && s->high_on && !s->notch && s->n_ref == 0) corr = rise_read(s, carry_short(s, corr));
    if (s->n_ref > 0) {
        /* small grids: only the entries some point looks up */
        for (int r = 0; r < s->n_ref; ++r) s->up[s->ref_q[r]] = interp_at(corr, s->ref_i[r], s->ref_k[r]);
        return;
    }
    for (int p = 0; p < s->n_eval; ++p) {
        const int L = s->lag_max[p], lead = s->lead[p];
        const float *c = corr + s->off[p];
        float *u = s->up + s->up_off[lead];
        if (lead == p)
            pair_table(u, c, L, 0, 1);
        else if (!s->mirror[p])
            pair_table(u, c, L, 1, 1);
        else
            pair_table(u + (ptrdiff_t)2 * L * KVDSP_SRP_UPSAMPLE, c, L, 1, -1);
    }
    s->carry_on = s->high_owned > 0.0f && s->tie && s->lead[0] == 0 && s->n_ref == 0;
    if (s->carry_on) carry_tie(s);
}

/* Map values of points [g0, g1): the mean over the evaluated pairs of the table at each point's lags (byte
 * offsets into the table; pairs with the same or the opposite baseline share one summed table, see
 * start_sweep), and their running sum for the refresh's mean. */
#define MAP_POINT(NE, l, out)                                                                                \
    do {                                                                                                     \
        float acc_ = *(const float *)(up + (l)[0]);                                                          \
        for (int p = 1; p < (NE); ++p) acc_ += *(const float *)(up + (l)[p]);                                \
        const float v_ = acc_ * inv_eval;                                                                    \
        *(out) = v_;                                                                                         \
        sum += v_;                                                                                           \
    } while (0)
/* eight points a step from one opaque base each for their lags and values (their offsets then fold into the
 * loads and stores; each value stored before the next point's loads, which then stay after it), the rest two
 * a step and one (small maps, such as autosteer's, evaluate fewer than eight points a slice) */
#define MAP_POINTS(NE)                                                                                       \
    for (; mp != eights_end; mp += 8, li += 8) {                                                             \
        const uint16_t *l = li[0];                                                                           \
        float *o = mp;                                                                                       \
        KVDSP_SRP_OPAQUE(l);                                                                                 \
        KVDSP_SRP_OPAQUE(o);                                                                                 \
        _Pragma("GCC unroll 8") for (int j = 0; j < 8; ++j) MAP_POINT(NE, l + j * KVDSP_SRP_EVAL_PAIRS, o + j); \
    }                                                                                                        \
    for (; mp != pairs_end; mp += 2, li += 2) {                                                              \
        const uint16_t *l = li[0];                                                                           \
        KVDSP_SRP_OPAQUE(l);                                                                                 \
        MAP_POINT(NE, l, mp);                                                                                \
        MAP_POINT(NE, l + KVDSP_SRP_EVAL_PAIRS, mp + 1);                                                     \
    }                                                                                                        \
    if (mp != end) MAP_POINT(NE, li[0], mp);

static void map_slice(kvdsp_srp_t *s, int g0, int g1) {
    const char *up = (const char *)s->up;
    const float inv_eval = 1.0f / (float)s->n_eval;
    double sum = s->map_sum;
    /* over pointers to the ends, eight points a step, then two (see MAP_POINTS) */
    float *mp = s->map + g0, *const end = s->map + g1, *const eights_end = mp + ((g1 - g0) & ~7);
    float *const pairs_end = eights_end + ((g1 - g0) & 6);
    const uint16_t(*li)[KVDSP_SRP_EVAL_PAIRS] = (const uint16_t(*)[KVDSP_SRP_EVAL_PAIRS])s->lag_at + g0;
    switch (s->n_lead) {
    case 1: MAP_POINTS(1) break;
    case 2: MAP_POINTS(2) break;
    case 3: MAP_POINTS(3) break;
    case 4: MAP_POINTS(4) break;
    case 5: MAP_POINTS(5) break;
    case 6: MAP_POINTS(6) break;
    case 7: MAP_POINTS(7) break;
    case 8: MAP_POINTS(8) break;
    case 9: MAP_POINTS(9) break;
    case 10: MAP_POINTS(10) break;
    case 11: MAP_POINTS(11) break;
    default: MAP_POINTS(KVDSP_SRP_EVAL_PAIRS) break;
    }
    s->map_sum = sum;
}

/* One decimated sample of the tie band on the caller's locals: the sum of four samples v through the high-pass
 * (y = b0 (v - 2 x1 + x2) - a1 y1 - a2 y2) and the low-pass (q += lp (y - q)). */
#define KVDSP_SRP_TIE_SAMPLE(v)                                                                                    \
    do {                                                                                                           \
        const float y_ = b0 * ((v)-2.0f * x1 + x2) - a1 * y1 - a2 * y2;                                            \
        x2 = x1;                                                                                                   \
        x1 = (v);                                                                                                  \
        y2 = y1;                                                                                                   \
        y1 = y_;                                                                                                   \
        q += lp * (y_ - q);                                                                                        \
    } while (0)

/* The tie band's output for bit g: through the notch's zero pair at the band's centre at this rate while it is on,
 * its square summed in e and its sign set in bits. */
#define KVDSP_SRP_TIE_OUT(g)                                                                                       \
    do {                                                                                                           \
        float o_ = q;                                                                                              \
        if (notch) {                                                                                               \
            o_ = (q - tc * p1) + p2;                                                                               \
            p2 = p1;                                                                                               \
            p1 = q;                                                                                                \
        }                                                                                                          \
        e += o_ * o_;                                                                                              \
        bits |= (uint64_t)(o_ > 0.0f) << (g);                                                                      \
    } while (0)

/* The tie band of one microphone (state z) over `warm` + `n` sums of four samples from x, read at `step`: the
 * first `warm` only run the filters, the next n set bits at + 0 .. at + n - 1 of *w; returns the band's sum of
 * squares over those n. */
static inline __attribute__((always_inline)) float tie_run_at(const kvdsp_srp_t *s, float *z, const float *x,
                                                              const int step, int warm, int n, int at, uint64_t *w,
                                                              const int notch) {
    float x1 = z[0], x2 = z[1], y1 = z[2], y2 = z[3], q = z[4], p1 = notch ? z[5] : 0.0f, p2 = notch ? z[6] : 0.0f;
    const float b0 = s->tie_b0, a1 = s->tie_a1, a2 = s->tie_a2, lp = s->tie_lp, tc = s->nt_tc;
    const int s2 = 2 * step, s3 = 3 * step, s4 = 4 * step;
    for (int g = 0; g < warm; ++g, x += s4) {
        const float *p = x;
        KVDSP_SRP_OPAQUE(p);
        const float v = (p[0] + p[step]) + (p[s2] + p[s3]);
        KVDSP_SRP_TIE_SAMPLE(v);
        if (notch) {
            p2 = p1;
            p1 = q;
        }
    }
    uint64_t bits = 0;
    float e = 0.0f;
    /* two sums a step, as pair_corr's lags */
#pragma GCC unroll 2
    for (int g = 0; g < n; ++g, x += s4) {
        const float *p = x;
        KVDSP_SRP_OPAQUE(p);
        const float v = (p[0] + p[step]) + (p[s2] + p[s3]);
        KVDSP_SRP_TIE_SAMPLE(v);
        KVDSP_SRP_TIE_OUT(g);
    }
    *w |= bits << at;
    z[0] = x1;
    z[1] = x2;
    z[2] = kvdsp_flush(y1);
    z[3] = kvdsp_flush(y2);
    z[4] = kvdsp_flush(q);
    if (notch) {
        z[5] = kvdsp_flush(p1);
        z[6] = kvdsp_flush(p2);
    }
    return e;
}

/* tie_run_at over sums of four samples already taken (v[0 .. warm + n)), from a fresh start at v[0]. */
static float tie_run_sums(const kvdsp_srp_t *s, float *z, const float *v, int warm, int n, int at, uint64_t *w) {
    float x1 = v[0], x2 = v[0], y1 = 0.0f, y2 = 0.0f, q = 0.0f, p1 = 0.0f, p2 = 0.0f;
    const float b0 = s->tie_b0, a1 = s->tie_a1, a2 = s->tie_a2, lp = s->tie_lp, tc = s->notch ? s->nt_tc : 0.0f;
    const int notch = s->notch;
    for (int g = 0; g < warm; ++g) KVDSP_SRP_TIE_SAMPLE(v[g]);
    uint64_t bits = 0;
    float e = 0.0f;
    for (int g = 0; g < n; ++g) {
        KVDSP_SRP_TIE_SAMPLE(v[warm + g]);
        KVDSP_SRP_TIE_OUT(g);
    }
    *w = bits << at;
    z[0] = x1;
    z[1] = x2;
    z[2] = kvdsp_flush(y1);
    z[3] = kvdsp_flush(y2);
    z[4] = kvdsp_flush(q);
    z[5] = kvdsp_flush(p1);
    z[6] = kvdsp_flush(p2);
    return e;
}

/* The tie band's sums of four samples alone, v[0 .. n) from x, read at `step`. */
static inline __attribute__((always_inline)) void tie_sums_at(const float *x, const int step, int n, float *v) {
    for (float *const end = v + n; v != end; ++v, x += (ptrdiff_t)4 * step) {
        const float *p = x;
        KVDSP_SRP_OPAQUE(p);
        *v = (p[0] + p[step]) + (p[(ptrdiff_t)2 * step] + p[(ptrdiff_t)3 * step]);
    }
}

/* tie_sums_at, with planar input's stride a constant (see front_bits). */
static void tie_sums(const float *x, int step, int n, float *v) {
    if (step == 1)
        tie_sums_at(x, 1, n, v);
    else
        tie_sums_at(x, step, n, v);
}

/* tie_run_at, with planar input's stride a constant (see front_bits). */
static float tie_run(const kvdsp_srp_t *s, float *z, const float *x, int step, int warm, int n, int at, uint64_t *w) {
    if (s->notch)
        return step == 1 ? tie_run_at(s, z, x, 1, warm, n, at, w, 1) : tie_run_at(s, z, x, step, warm, n, at, w, 1);
    return step == 1 ? tie_run_at(s, z, x, 1, warm, n, at, w, 0) : tie_run_at(s, z, x, step, warm, n, at, w, 0);
}

/* The tie band's observation: mic i's decimated samples -W .. W - 1 of the boundary against mic j's
 * -W - lag .. W - 1 - lag (W = KVDSP_SRP_TIE_WINDOW), c[lag + L] += alpha (r - c[lag + L]). */
static void tie_correlate(const kvdsp_srp_t *s, int pair, float *c, float alpha) {
    const int W = KVDSP_SRP_TIE_WINDOW, L = s->tie_lag;
    const uint64_t mask = (((uint64_t)1 << (2 * W)) - 1);
    const uint64_t wi = (s->tie_bits[2 * (size_t)pair] >> (32 - W)) & mask, bj = s->tie_bits[2 * (size_t)pair + 1];
    for (int lag = -L; lag <= L; ++lag) {
        const uint64_t wj = (bj >> (32 - W - lag)) & mask;
        const float r = (float)(2 * W - 2 * __builtin_popcountll(wi ^ wj)) * (1.0f / (float)(2 * W));
        c[lag + L] += alpha * (r - c[lag + L]);
    }
}

/* The fine band of one microphone (state z) over `warm` + `n` sums of two samples from x, read at `step`, its
 * bits and sum of squares as tie_run_at's. */
static inline __attribute__((always_inline)) float fine_run_at(const kvdsp_srp_t *s, float *z, const float *x,
                                                               const int step, int warm, int n, int at, uint64_t *w) {
    float x1 = z[0], x2 = z[1], y1 = z[2], y2 = z[3], u1 = z[4], u2 = z[5];
    const float b0 = s->fine_b0, a1 = s->fine_a1, a2 = s->fine_a2;
    const int s2 = 2 * step;
    uint64_t bits = 0;
    float e = 0.0f;
    /* the warm-up alone, then the bits two sums a step (as pair_corr's lags) */
#define KVDSP_SRP_FINE_SAMPLE()                                                                                    \
    const float *p = x;                                                                                            \
    KVDSP_SRP_OPAQUE(p);                                                                                           \
    const float v = p[0] + p[step];                                                                                \
    const float y = b0 * (v - x2) - a1 * y1 - a2 * y2;                                                             \
    const float u = b0 * (y - y2) - a1 * u1 - a2 * u2;                                                             \
    x2 = x1;                                                                                                       \
    x1 = v;                                                                                                        \
    y2 = y1;                                                                                                       \
    y1 = y;                                                                                                        \
    u2 = u1;                                                                                                       \
    u1 = u;
    for (int g = 0; g < warm; ++g, x += s2) {
        KVDSP_SRP_FINE_SAMPLE()
    }
#pragma GCC unroll 2
    for (int g = 0; g < n; ++g, x += s2) {
        KVDSP_SRP_FINE_SAMPLE()
        e += u * u;
        bits |= (uint64_t)(u > 0.0f) << g;
    }
#undef KVDSP_SRP_FINE_SAMPLE
    *w |= bits << at;
    z[0] = x1;
    z[1] = x2;
    z[2] = kvdsp_flush(y1);
    z[3] = kvdsp_flush(y2);
    z[4] = kvdsp_flush(u1);
    z[5] = kvdsp_flush(u2);
    return e;
}

/* fine_run_at, with planar input's stride a constant (see front_bits). */
static float fine_run(const kvdsp_srp_t *s, float *z, const float *x, int step, int warm, int n, int at, uint64_t *w) {
    return step == 1 ? fine_run_at(s, z, x, 1, warm, n, at, w) : fine_run_at(s, z, x, step, warm, n, at, w);
}

/* One observation of the tie band's first pair (fine 0) or of the fine band (fine 1), as tie_correlate's, its
 * readings taken once for every correlation the observation updates: the running one (run, by a), the steady one
 * (steady, by the steady correlation's factor) and the first onsets' (first, by fa). The three are apart, so each
 * comes out as from a pass of its own. The lags from L down: mic j's window then moves one bit a lag, and its 2 W
 * = 32 bits are the low word. The reading (2 W - 2 d) / 2 W as (W - d) / W: the same value (W a power of two).
 * Inlined per set of updates: the three correlations are read at their fixed offsets in s from one pointer per
 * lag (see KVDSP_SRP_OPAQUE). */
_Static_assert(2 * KVDSP_SRP_TIE_WINDOW == 32, "the tie window's bits fill a 32-bit word");
static inline __attribute__((always_inline)) void band_correlate_at(kvdsp_srp_t *s, const int fine, float a,
                                                                     float fa, const int run, const int steady,
                                                                     const int first) {
    const int W = KVDSP_SRP_TIE_WINDOW, L = fine ? s->fine_lag : s->tie_lag;
    const uint64_t *bits = fine ? s->fine_bits : s->tie_bits;
    const uint32_t wi = (uint32_t)(bits[0] >> (32 - W));
    uint64_t t = bits[1] >> (32 - W - L); /* mic j's window at lag L in its low word */
    const ptrdiff_t at_c = (ptrdiff_t)(fine ? offsetof(kvdsp_srp_t, fine_corr) : offsetof(kvdsp_srp_t, tie_corr));
    const ptrdiff_t to_st =
        (ptrdiff_t)(fine ? offsetof(kvdsp_srp_t, fine_steady) : offsetof(kvdsp_srp_t, tie_steady)) - at_c;
    const ptrdiff_t to_fi =
        (ptrdiff_t)(fine ? offsetof(kvdsp_srp_t, fine_first) : offsetof(kvdsp_srp_t, tie_first)) - at_c;
    const float sa = s->steady_corr_alpha;
    char *const c = (char *)s + at_c; /* lag -L's entry of the running correlation */
    char *q = c + (ptrdiff_t)(2 * L + 1) * (ptrdiff_t)sizeof(float);
    do {
        q -= sizeof(float);
        KVDSP_SRP_OPAQUE(q);
        const float r = (float)(W - __builtin_popcount(wi ^ (uint32_t)t)) * (1.0f / (float)W);
        if (run) {
            float *const e = (float *)q;
            *e += a * (r - *e);
        }
        if (steady) {
            float *const e = (float *)(q + to_st);
            *e += sa * (r - *e);
        }
        if (first) {
            float *const e = (float *)(q + to_fi);
            *e += fa * (r - *e);
        }
        t >>= 1;
    } while (q != c);
}

/* band_correlate_at for the updates asked for (run, steady, first: 0 or 1). */
#define KVDSP_SRP_BAND_CORRELATE(fine)                                                                             \
    switch (4 * run + 2 * steady + first) {                                                                        \
    case 1: band_correlate_at(s, fine, a, fa, 0, 0, 1); break;                                                     \
    case 2: band_correlate_at(s, fine, a, fa, 0, 1, 0); break;                                                     \
    case 3: band_correlate_at(s, fine, a, fa, 0, 1, 1); break;                                                     \
    case 4: band_correlate_at(s, fine, a, fa, 1, 0, 0); break;                                                     \
    case 5: band_correlate_at(s, fine, a, fa, 1, 0, 1); break;                                                     \
    case 6: band_correlate_at(s, fine, a, fa, 1, 1, 0); break;                                                     \
    case 7: band_correlate_at(s, fine, a, fa, 1, 1, 1); break;                                                     \
    default: break;                                                                                                \
    }
static void tie_correlate_obs(kvdsp_srp_t *s, float a, float fa, int run, int steady, int first) {
    KVDSP_SRP_BAND_CORRELATE(0)
}
static void fine_correlate_obs(kvdsp_srp_t *s, float a, float fa, int run, int steady, int first) {
    KVDSP_SRP_BAND_CORRELATE(1)
}
#undef KVDSP_SRP_BAND_CORRELATE

/* The sign bits' correlation over bits [lo, hi) of the 256-bit string b (b[4] = 0 pads it) at lag k: bit i
 * against bit i + k. */
static float sign_corr(const uint64_t *b, int lo, int hi, int k) {
    int agree = 0, n = 0;
    for (int i = lo; i < hi - k; i += 64) {
        const int c = hi - k - i < 64 ? hi - k - i : 64;
        const uint64_t mask = c == 64 ? ~(uint64_t)0 : ((uint64_t)1 << c) - 1;
        agree += __builtin_popcountll(~(bits_at(b, i) ^ bits_at(b, i + k)) & mask);
        n += c;
    }
    return n > 0 ? (float)(2 * agree - n) / (float)n : 0.0f;
}

/* A band's correlation from its sign bits' (the arcsine law of a Gaussian process: 2/pi asin of it): sin(pi/2 r)
 * to within 2e-4 (its Taylor series to the seventh power). */
static float from_signs(float r) {
    const float t = 1.5707963f * r, t2 = t * t;
    return t * (1.0f - t2 * (1.0f / 6.0f - t2 * (1.0f / 120.0f - t2 * (1.0f / 5040.0f))));
}

/* sign_corr over bits [lo, hi) of n 256-bit strings b[i] (b[i][4] = 0 pads each), their agreements pooled and
 * read as a band's correlation (from_signs); the first string's alone in *first. */
static float mean_corr(const uint64_t (*b)[5], int n, int lo, int hi, int k, float *first) {
    int agree0 = 0, agree = 0, c_all = 0;
    for (int i = lo; i < hi - k; i += 64) {
        const int c = hi - k - i < 64 ? hi - k - i : 64;
        const uint64_t mask = c == 64 ? ~(uint64_t)0 : ((uint64_t)1 << c) - 1;
        agree0 += __builtin_popcountll(~(bits_at(b[0], i) ^ bits_at(b[0], i + k)) & mask);
        for (int m = 1; m < n; ++m) agree += __builtin_popcountll(~(bits_at(b[m], i) ^ bits_at(b[m], i + k)) & mask);
        c_all += c;
    }
    if (c_all == 0) return *first = 0.0f;
    *first = from_signs((float)(2 * agree0 - c_all) / (float)c_all);
    return n > 1 ? from_signs((float)(2 * (agree0 + agree) - n * c_all) / (float)(n * c_all)) : *first;
}

/* acos(x) for x in [-1, 1] to within 7e-5 (Abramowitz and Stegun 4.4.45), cheaper than the library's. */
static float acos_fast(float x) {
    const float a = x < 0.0f ? -x : x;
    const float r = sqrtf(1.0f - a) * (1.5707288f + a * (-0.2121144f + a * (0.0742610f - 0.0187293f * a)));
    return x < 0.0f ? (float)KVDSP_PI - r : r;
}

/* atan2(y, x) to within 1e-5 (a minimax polynomial in the ratio of the smaller to the larger). */
static float atan2_fast(float y, float x) {
    const float ay = y < 0.0f ? -y : y, ax = x < 0.0f ? -x : x;
    if (!(ax > 0.0f || ay > 0.0f)) return 0.0f;
    const float t = ay > ax ? ax / ay : ay / ax, t2 = t * t;
    const float p = 0.19354346f + t2 * (-0.11643287f + t2 * (0.05265332f - 0.01172120f * t2));
    float r = t * (0.99997726f + t2 * (-0.33262347f + t2 * p));
    if (ay > ax) r = 0.5f * (float)KVDSP_PI - r;
    if (x < 0.0f) r = (float)KVDSP_PI - r;
    return y < 0.0f ? -r : r;
}

/* The probe of the band while the notch is on: the first microphone's steep front end without it over the hop
 * from a fresh start, its sign bits at bits 128 .. 255 of b (those from s->warm on read). */
static void notch_probe(const kvdsp_srp_t *s, const float *x, int step, uint64_t *b) {
    kvdsp_srp_hp_t h;
    memset(&h, 0, sizeof h);
    h.x1 = x[0];
    float wm;
    if (step == 1)
        (void)hop_bits(x, 1, s, &h, b, 0, KVDSP_SRP_HOP / 8, 0, &wm, 0);
    else
        (void)hop_bits(x, step, s, &h, b, 0, KVDSP_SRP_HOP / 8, 0, &wm, 0);
}

/* The centre of a steady band under the high band's corner from the tie band's steady correlation c (read near
 * that band's steady level, between a talker's syllables, where the band owns the tie band's bits even while the
 * talker owns the high band's): as a band's correlation (from_signs) c(j - 1) + c(j + 1) = 2 cos W c(j) at the
 * tie band's rate, W = 4w; the amplitude of that sinusoid in *amp (a room's diffuse sound reads far lower). */
static float tie_centre(const kvdsp_srp_t *s, float *amp) {
    const int n = 2 * s->tie_lag + 1;
    float c[2 * KVDSP_SRP_TIE_MAX_LAG + 1];
    for (int k = 0; k < n; ++k) c[k] = from_signs(s->tie_steady[0][k]);
    float num = 0.0f, den = 0.0f;
    for (int k = 1; k + 1 < n; ++k) {
        num += c[k] * (c[k - 1] + c[k + 1]);
        den += 2.0f * c[k] * c[k];
    }
    *amp = 0.0f;
    if (!(den > 0.0f)) return 0.0f;
    /* A cos(W j + p) gives c(j)^2 + ((c(j + 1) - cos W c(j)) / sin W)^2 = A^2 at every lag */
    const float cw = kvdsp_clampf(num / den, -0.999f, 0.999f), sw2 = 1.0f - cw * cw;
    float a2 = 0.0f;
    for (int k = 0; k + 1 < n; ++k) {
        const float q = c[k + 1] - cw * c[k];
        a2 += c[k] * c[k] + q * q / sw2;
    }
    *amp = sqrtf(a2 / (float)(n - 1));
    return 0.25f * acos_fast(cw);
}

/* tie_centre, kept among the last KVDSP_SRP_NOTCH_TIE_READS reads (nt_tie_w). */
static inline __attribute__((always_inline)) float tie_centre_read(kvdsp_srp_t *s, float *amp) {
    const float read = tie_centre(s, amp);
    s->nt_tie_w[s->nt_tie_at] = read;
    s->nt_tie_at = s->nt_tie_at + 1 == KVDSP_SRP_NOTCH_TIE_READS ? 0 : s->nt_tie_at + 1;
    if (s->nt_tie_n < KVDSP_SRP_NOTCH_TIE_READS) ++s->nt_tie_n;
    return read;
}

/* Whether the last reads (all held) lie around their median *mid, as notch_learn takes them (see there). */
static inline __attribute__((always_inline)) int tie_centre_settled(const kvdsp_srp_t *s, float read,
                                                                  float *mid) {
    float w[KVDSP_SRP_NOTCH_TIE_READS];
    for (int k = 0; k < KVDSP_SRP_NOTCH_TIE_READS; ++k) {
        int j = k;
        for (; j > 0 && w[j - 1] > s->nt_tie_w[k]; --j) w[j] = w[j - 1];
        w[j] = s->nt_tie_w[k];
    }
    const float m = w[KVDSP_SRP_NOTCH_TIE_READS / 2];
    int close = 0;
    for (int k = 0; k < KVDSP_SRP_NOTCH_TIE_READS; ++k) close += fabsf(w[k] - m) < 0.5f * s->nt_tie_spread;
    const int settled = close >= KVDSP_SRP_NOTCH_TIE_CLOSE && fabsf(read - m) < 0.5f * s->nt_tie_spread;
    if (settled) *mid = m;
    return settled;
}

/* The short arrays' read of a tone's centre in the tie band (see notch_learn): 1 with the centre in *mid once the
 * last reads have settled on one inside the notch's range with a sinusoid of KVDSP_SRP_NOTCH_SHORT_TIE_AMP. Out of
 * line: notch_learn runs on every hop's budget. */
static __attribute__((noinline)) int short_tie_centre(kvdsp_srp_t *s, float *mid) {
    float amp;
    const float read = tie_centre_read(s, &amp);
    return s->nt_tie_n == KVDSP_SRP_NOTCH_TIE_READS && amp > KVDSP_SRP_NOTCH_SHORT_TIE_AMP &&
           tie_centre_settled(s, read, mid) && *mid < s->nt_corner && *mid > s->nt_lo;
}

/* One slot of the notch's learning: bits (nb 256-bit strings without the notch, read over [lo, hi): the first
 * microphone's first, then others'; NULL when the level is not near the band's steady one) teach the band as one
 * sinusoid in white noise:
 * from the correlations r1, r2 at lags 1 and 2, cos w = (r2 + sqrt(r2^2 + 8 r1^2)) / (4 r1), its share of the
 * band's power (r1 cos w + r2 cos 2w) / (cos^2 w + cos^2 2w). The notch comes on once that share stays over
 * KVDSP_SRP_NOTCH_ON with the level steady, each reading's lag-1 correlation near its mean and the envelope
 * correlated far out (a narrow band), for KVDSP_SRP_NOTCH_HOLD_S; it goes off once the share stays under
 * KVDSP_SRP_NOTCH_OFF for two probes. While it is on its centre follows the band. Arrays with a tie band only. */
static void notch_learn(kvdsp_srp_t *s, const uint64_t (*bits)[5], int nb, int lo, int hi) {
    float a = 0.0f;
    if (bits) {
        /* 64 bits at each lag: the reads are smoothed over many observations */
        const int n1 = hi - lo < 66 ? hi - lo : 66;
        const float p1 = from_signs(sign_corr(bits[0], lo, lo + n1 - 1, 1));
        const float p2 = from_signs(sign_corr(bits[0], lo, lo + n1, 2));
        a = s->nt_seen ? s->nt_alpha : 1.0f;
        s->nt_r[0] += a * (p1 - s->nt_r[0]);
        s->nt_r[1] += a * (p2 - s->nt_r[1]);
        if (!s->nt_seen) s->nt_m = p1, s->nt_v = 0.0f;
        s->nt_m += a * (p1 - s->nt_m);
        s->nt_v += a * ((p1 - s->nt_m) * (p1 - s->nt_m) - s->nt_v);
        ++s->nt_seen;
    }
    const float r1 = s->nt_r[0], r2 = s->nt_r[1];
    float cw = s->nt_cw, share = 0.0f;
    if (s->nt_seen > 0 && r1 != 0.0f) {
        cw = kvdsp_clampf((r2 + sqrtf(r2 * r2 + 8.0f * r1 * r1)) / (4.0f * r1), -0.999f, 0.999f);
        const float c2 = 2.0f * cw * cw - 1.0f;
        share = (r1 * cw + r2 * c2) / (cw * cw + c2 * c2);
        if (bits) {
            /* smoothed before they are read: a steady band's correlations stay, speech's average out */
            const float b = s->nt_seen > 1 ? a : 1.0f;
            /* a first centre from the recurrence r(j - 2) + r(j + 2) = 2 cos 2w r(j) of a band's correlations at
             * lags j near KVDSP_SRP_NOTCH_LAG (nt_fr: j - 2, j, j + 2 for j = KVDSP_SRP_NOTCH_LAG and 4 less),
             * where the noise under the band no longer correlates: the fit leans toward that noise, for a band
             * under the high band's corner by some 1.5 kHz (the talker's part above the corner adds sign changes
             * around each of the band's slow ones) */
            float num = 0.0f, den = 0.0f;
            for (int t = 0; t < 2; ++t) {
                float *f = s->nt_fr + (ptrdiff_t)3 * t;
                for (int d = 0; d < 3; ++d) {
                    const int j = KVDSP_SRP_NOTCH_LAG - 4 * t + 2 * (d - 1), n = hi - lo - j < 64 ? hi - lo - j : 64;
                    if (n >= 16) f[d] += b * (from_signs(sign_corr(bits[0], lo, lo + n + j, j)) - f[d]);
                }
                num += f[1] * (f[0] + f[2]);
                den += 2.0f * f[1] * f[1];
            }
            const float c2 = den > 0.0f ? kvdsp_clampf(num / den, -0.999f, 0.999f) : 2.0f * cw * cw - 1.0f;
            const float cr = sqrtf(0.5f * (1.0f + c2)), w = acos_fast(cr); /* 2w within [0, pi] */
            /* the envelope's correlation near KVDSP_SRP_NOTCH_LAG from the sign bits' at lags k and k + q, q a
             * quarter of the band's period (a band's correlation is its envelope's times cos w k, so the two read
             * it whatever the phase) */
            int q = (int)(0.5f * (float)KVDSP_PI / w + 0.5f), k = KVDSP_SRP_NOTCH_LAG;
            if (q < 1) q = 1;
            if (k + q > hi - lo - 32) k = hi - lo - 32 - q;
            /* cos wq by the recurrence of the Chebyshev polynomials */
            float cq = cr, cp = 1.0f;
            for (int j = 1; j < q; ++j) {
                const float c = 2.0f * cr * cq - cp;
                cp = cq;
                cq = c;
            }
            const float sq = 1.0f - cq * cq;
            if (k >= 8 && sq > 0.25f) {
                const int top = lo + 64 + k + q < hi ? lo + 64 + k + q : hi;
                /* the same pair at half the lag (nt_lr[2], nt_lr[3]), whose phase has turns twice as far apart */
                const int k2 = k / 2, t2 = lo + 64 + k2 < hi ? lo + 64 + k2 : hi;
                const int t2q = lo + 64 + k2 + q < hi ? lo + 64 + k2 + q : hi;
                const int from[4] = {top - 64 - k, lo, lo, lo}, to[4] = {top, top, t2, t2q};
                const int lag[4] = {k, k + q, k2, k2 + q};
                for (int i = 0; i < 4; ++i) {
                    float first = 0.0f;
                    s->nt_lc[i] += b * (mean_corr(bits, i < 2 ? nb : 1, from[i], to[i], lag[i], &first) - s->nt_lc[i]);
                    s->nt_lr[i] += b * (first - s->nt_lr[i]);
                }
                /* E from the first microphone's correlations (the notch comes on as that one reads the band), the
                 * phase from their mean over the microphones the slot read (the probe alone while the notch is
                 * on): one microphone's sparse bits put the centre tens of hertz off the band, and the zero
                 * pair's depth there falls with that distance. The half lag's pair only picks the turn, and
                 * the first microphone's reads it well enough */
                const float ek = s->nt_lr[0], eq = s->nt_lr[1];
                const float rk = s->nt_lc[0], rq = s->nt_lc[1], rk2 = s->nt_lc[2], rq2 = s->nt_lc[3];
                float e2 = (ek * ek + eq * eq - 2.0f * ek * eq * cq) / sq;
                /* the centre from the phase w k there (rk = E cos wk, rq = E cos (wk + wq)): the phase so far out
                 * holds the band alone. Its turns lie 2 pi / k apart, closer than the recurrence's lean toward
                 * the talker's part above the corner, so the turn is the one nearest to the half lag's, whose
                 * own turn is the one nearest to the recurrence's */
                float ph = atan2_fast((rk * cq - rq) / sqrtf(sq), rk);
                const float turn = 2.0f * (float)KVDSP_PI;
                const float ph2 = atan2_fast((rk2 * cq - rq2) / sqrtf(sq), rk2);
                const float w2 = (ph2 + turn * floorf((w * (float)k2 - ph2) / turn + 0.5f)) / (float)k2;
                float wf = (ph + turn * floorf((w2 * (float)k - ph) / turn + 0.5f)) / (float)k;
                /* E and the phase read again with cos wq of that centre rather than the recurrence's: with the
                 * recurrence's w the pair is not a quarter period apart, and E rises and falls with the band's
                 * phase at lag k (a band under the corner then reads as tonal only at some distances) */
                for (int it = 0; it < 3; ++it) {
                    if (!(wf > 0.0f && wf < (float)KVDSP_PI)) break;
                    const float c1 = cosf(wf * (float)q), s1 = 1.0f - c1 * c1;
                    if (s1 < 0.25f) break;
                    cq = c1;
                    e2 = (ek * ek + eq * eq - 2.0f * ek * eq * cq) / s1;
                    ph = atan2_fast((rk * cq - rq) / sqrtf(s1), rk);
                    wf = (ph + turn * floorf((wf * (float)k - ph) / turn + 0.5f)) / (float)k;
                }
                if (!s->notch) s->nt_tonal = e2 > 0.0f ? sqrtf(e2) : 0.0f;
                /* while the notch is on, its centre follows the band within the turn it holds (a probe that
                 * reads another turn would move the zero pair off the band) */
                if (e2 > 0.0f && wf > 0.0f && wf < (float)KVDSP_PI) {
                    if (!s->notch || (!s->nt_tie && fabsf(wf - s->nt_wf) < (float)KVDSP_PI / (float)k)) s->nt_wf = wf;
                    /* the high band's own last centres, apart from nt_wf, which the tie band's centre overwrites
                     * (read against it on the long arrays only, see below) */
                    if (!s->notch && !s->tie_short) {
                        s->nt_hb_w[s->nt_hb_at] = wf;
                        s->nt_hb_at = s->nt_hb_at + 1 == KVDSP_SRP_NOTCH_HB_READS ? 0 : s->nt_hb_at + 1;
                        if (s->nt_hb_n < KVDSP_SRP_NOTCH_HB_READS) ++s->nt_hb_n;
                    }
                }
            }
        }
    }
    s->nt_cw = cw;
    float lo_w, hi_w = s->nt_level.ring[0];
    lo_w = hi_w;
    for (int k = 1; k < 4; ++k) {
        if (s->nt_level.ring[k] < lo_w) lo_w = s->nt_level.ring[k];
        if (s->nt_level.ring[k] > hi_w) hi_w = s->nt_level.ring[k];
    }
    int steady = hi_w < 1.0e38f && hi_w > 0.0f && lo_w > KVDSP_SRP_NOTCH_STEADY * hi_w;
    /* under the high band's corner each reading's lag-1 correlation scatters with the talker's part above it,
     * which adds sign changes around the band's slow ones: there the band's envelope alone tells it from speech */
    float wc = s->nt_wf > 0.0f ? s->nt_wf : acos_fast(cw);
    /* under the corner on the long arrays the high band's bits hold the band only in the talker's pauses, and its
     * centre read from them wanders with the talker's part above the corner; the tie band, which the band fills,
     * reads it there steadily: its centre, once the tie band's steady correlation holds the band as a sinusoid,
     * stands for the high band's envelope test and is held while the notch stays on. A band as loud as the talker
     * keeps the high band's level rising at each of his syllables above the corner, and its steady correlation's
     * sinusoid weak, yet the centre the tie band reads stays on the band over the last reads, where speech's wanders
     * by hundreds of hertz: such a centre, where the high band reads none or one near it (a talker's formant
     * held in the tie band while the high band reads the band elsewhere is not one), stands for the level test
     * as well */
    int tie_c = 0;
    float harm = 0.0f;
    if (!s->notch && !s->tie_short) {
        float amp;
        const float read = tie_centre_read(s, &amp);
        /* a read or two of the last ones thrown off by a syllable's onset leave the band's centre where the others
         * hold it: their median, once nearly all of them, the last one among them, lie within half the spread of
         * it (read only for a sinusoid strong enough to be taken) */
        float wt = read;
        int settled = 0;
        if (s->nt_tie_n == KVDSP_SRP_NOTCH_TIE_READS && amp > KVDSP_SRP_NOTCH_TIE_HELD_AMP)
            settled = tie_centre_settled(s, read, &wt);
        /* the high band's reads stand against that centre only while they are steady themselves: beside a band
         * inside the tie band 10 dB under the talker they wander by kilohertz with his part above the corner,
         * and the last of them, a step off the centre the tie band holds, kept the notch off for seconds. Then
         * the last read near it, or the band's steady level, backs the centre (a talker's formant held in the
         * tie band keeps the level rising over its recent least). Their wandering is mostly the turn: each read
         * takes the band's phase at lag KVDSP_SRP_NOTCH_LAG, where nearly all are read, on the turn nearest the
         * recurrence's centre, which the talker's part above the corner pulls up by one or two turns. So the
         * full last reads but one on the band's phase, within twice the spread of the centre modulo the turn,
         * back it as well; so do steady reads a whole number of turns off it while the high band's envelope reads no
         * band of its own there (a steady part of the talker's above the corner holds it, and a band between his
         * syllables dilutes it) */
        float hb_lo = s->nt_hb_w[0], hb_hi = s->nt_hb_w[0];
        const float turn = 2.0f * (float)KVDSP_PI / (float)KVDSP_SRP_NOTCH_LAG;
        int on_phase = 0;
        for (int k = 0; k < s->nt_hb_n; ++k) {
            if (s->nt_hb_w[k] < hb_lo) hb_lo = s->nt_hb_w[k];
            if (s->nt_hb_w[k] > hb_hi) hb_hi = s->nt_hb_w[k];
            const float d = s->nt_hb_w[k] - wt;
            on_phase += fabsf(d - turn * floorf(d / turn + 0.5f)) < 2.0f * s->nt_tie_spread;
        }
        const int full = s->nt_hb_n == KVDSP_SRP_NOTCH_HB_READS;
        const int hb_steady = full && hb_hi - hb_lo < s->nt_tie_spread;
        const int turns_off = on_phase == KVDSP_SRP_NOTCH_HB_READS && s->nt_tonal < KVDSP_SRP_NOTCH_NEAR_TONAL;
        const int inside = wt < s->nt_corner && wt > s->nt_lo;
        const int tie_held = inside && settled &&
                             (hb_steady ? fabsf(0.5f * (hb_lo + hb_hi) - wt) < s->nt_tie_spread ||
                                              turns_off
                                        : s->nt_wf <= 0.0f || fabsf(s->nt_wf - wt) < s->nt_tie_spread || steady ||
                                              (full && on_phase >= KVDSP_SRP_NOTCH_HB_READS - 1));
        if (inside && (amp > KVDSP_SRP_NOTCH_TIE_AMP || tie_held)) {
            tie_c = 1;
            wc = s->nt_wf = wt;
            /* a projector's whine: the tone under the corner with its second harmonic. The high-pass leaves the
             * harmonic over the tone in the high band, whose steady reads then sit near twice the tie band's centre,
             * and a zero pair at the tone alone leaves the high band's map on the harmonic: that pair goes on the
             * harmonic, the tie band's stays on the tone. Not for reads a whole number of turns off the tone (the
             * tone's own, read on another turn; a tone near a multiple of the turn cannot tell its harmonic so) */
            if (hb_steady) {
                const float hc = 0.5f * (hb_lo + hb_hi), d = hc - wt;
                const int own = fabsf(d - turn * floorf(d / turn + 0.5f)) < s->nt_tie_spread;
                harm = !own && fabsf(hc - 2.0f * wt) < KVDSP_SRP_NOTCH_HARM_OFF * turn && hc < (float)KVDSP_PI ? hc
                                                                                                           : 0.0f;
            }
        }
        steady = steady || tie_held;
    } else if (!s->notch && wc < s->nt_corner && s->tie_gain > 0.0f && share > KVDSP_SRP_NOTCH_ON &&
               s->nt_seen > 0 && !s->bypass) {
        /* on the short arrays a tone inside the tie band leaves too little above the corner for the high band's
         * envelope to read while the talker speaks (0.1 - 0.4 beside a pure tone 5 dB under him), yet it holds the
         * high band's map, and the tie band's first onsets with it. The tie band, which the tone fills, reads it as a
         * sinusoid of nearly full amplitude (speech beside babble or a fan's whoosh settled over 0.5 in a few of the
         * rooms tried, over 0.7 in none): such a centre, settled over the last reads as above, stands for the
         * envelope and level tests, and the notch takes the tone out of both bands. Read only while the high band's
         * bits hold a narrow band it reads under the corner and the tie band reads a steady part (tie_gain): each
         * read costs some 1,700 instructions, and a band above the corner, which reaches the tie band through its
         * one-pole low-pass, the high band reads itself */
        float mid;
        if (short_tie_centre(s, &mid)) {
            tie_c = steady = 1;
            wc = s->nt_wf = mid;
        }
    }
    const int narrow = wc < s->nt_corner || s->nt_v < KVDSP_SRP_NOTCH_JITTER * KVDSP_SRP_NOTCH_JITTER;
    /* there the talker's part above the corner also dilutes the envelope's correlation, the more of the high band
     * it holds: on a baseline whose tie band aliases only above the high band's corner (not tie_short) the band's
     * envelope needs only KVDSP_SRP_NOTCH_NEAR_TONAL. On the short arrays only the tie band tells the sides apart,
     * and the notch's zero pair there takes its reading of the band's steady part away: the notch waits for the
     * full KVDSP_SRP_NOTCH_TONAL, but for a band above the tie band's low-pass, which holds too little of it to
     * read that part: there a talker at or over the band's level keeps the envelope under the full test through
     * his speech, while the band, unnotched, holds the high band's map. Not up to the corner: there a voice's upper
     * formant (3.3 - 3.5 kHz), held over a long vowel by a talker close to the array, reads 0.5 - 0.6 and passes
     * the level test, and the notch, once on, stays on through his speech */
    const int under = wc < s->nt_corner;
    const int near = under && !s->tie_short;
    const int over_tie = under && s->tie_short && wc > s->nt_over_lo && wc < s->nt_over_hi;
    const float tonal = near || over_tie ? KVDSP_SRP_NOTCH_NEAR_TONAL : KVDSP_SRP_NOTCH_TONAL;
    /* a talker's voiced stretch can hold a formant there that long and pass that envelope test; a steady band
     * also keeps the tie band, which it fills, at its steady level, where speech keeps rising above it: under the
     * corner the tie band's steady share has to tell the band as well. It is read between the tie band's onsets
     * (tie_quiet_share): tie_share, weighted by them, falls at each of the talker's syllables beside a band 10 dB
     * under him, while two talkers' voices in a room (their vowels, their reverberation) read under that */
    const int flip = s->notch ? share < KVDSP_SRP_NOTCH_OFF || s->bypass
                              : steady && share > KVDSP_SRP_NOTCH_ON && !s->bypass && s->nt_seen > 0 && narrow &&
                                    (tie_c || s->nt_tonal > tonal) && wc > s->nt_lo &&
                                    (!near || s->tie_quiet_share > KVDSP_SRP_NOTCH_TIE_SHARE);
    s->nt_count = flip ? s->nt_count + 1 : 0;
    if (s->nt_count >= (s->notch ? 2 : s->nt_hold)) {
        /* the band's level is read again, through the notch or without it; once the notch comes on, the high band's
         * correlations, which the band held, start afresh from what it lets through */
        s->notch = !s->notch;
        s->nt_count = 0;
        s->nt_tie = s->notch && tie_c;
        s->nt_hw = s->nt_tie ? harm : 0.0f;
        /* under the corner on the short arrays the zero pair sits in the second-order stage; on the long ones
         * the stage's double zero at 0 would let the talker's band under the corner into the sign bits beside the
         * notched band, which reads between talker and band: the pair goes after the tilt, as above the corner */
        s->nt_stage = wc < s->nt_corner && s->tie_short;
        s->nt_flat_test = s->notch && wc < s->nt_corner && !s->tie_short;
        s->nt_quiet = 0;
        s->nt_top = 0.0f;
        s->nt_agree_n = s->nt_agree_reads = 0;
        memset(s->nt_agree, 0, sizeof s->nt_agree);
        memset(&s->nt_level, 0, sizeof s->nt_level);
        if (!s->notch) {
            /* learnt again from what comes */
            s->nt_tonal = s->nt_wf = 0.0f;
            s->nt_hb_at = s->nt_hb_n = 0;
            memset(s->nt_lr, 0, sizeof s->nt_lr);
            memset(s->nt_lc, 0, sizeof s->nt_lc);
            memset(s->nt_fr, 0, sizeof s->nt_fr);
        }
        if (s->notch) {
            forget_high_band(s);
            /* so do the tie band's at a centre it read: the band filled it, and the correlations it held there
             * (read through no notch) kept choosing the band's side among the high band's fresh peaks. On the short
             * arrays the same holds for a band just above the tie band's low-pass, whose onsets the band's share
             * still fills */
            if (s->nt_tie || over_tie) {
                memset(s->tie_corr, 0, sizeof s->tie_corr);
                memset(s->tie_first, 0, sizeof s->tie_first);
            }
            if (s->nt_flat_test) s->nt_quiet = put_back_before(s);
            s->nt_back = s->nt_quiet > 0;
        }
    }
    if (!s->notch) return;
    /* the zero pair at the centre: 2 cos w (after the tilt, or 2 - 2 cos w more than the double zero at 0 that
     * the second-order stage has without it), and 2 cos 4w for the tie band at a quarter of the rate */
    if (s->nt_wf > 0.0f) cw = cosf(s->nt_wf);
    const float c2w = 2.0f * cw * cw - 1.0f;
    s->nt_c = s->nt_hw > 0.0f ? 2.0f * cosf(s->nt_hw) : 2.0f * cw;
    s->nt_g = 2.0f - 2.0f * cw;
    s->nt_pc = KVDSP_SRP_NOTCH_POLE * s->nt_c;
    s->nt_tc = 2.0f * (2.0f * c2w * c2w - 1.0f);
}

/* Whether the gate's floor has settled on a steady noise, for fw_rise. A talker who speaks from the start of a
 * quiet room sets the floor at his own level, and until his first pause it stands as near his peaks as the
 * microphones' own noise 20 dB under him would: there the follower's test (fw_loud) cannot tell the two apart
 * for seconds. A steady noise fills every pause to the same floor; a talker's reverberation decays further in
 * each longer pause. So the floor has settled once a pause (reads within KVDSP_SRP_REST_NEAR of the floor after
 * KVDSP_SRP_REST_AWAY away from it) rests within KVDSP_SRP_REST_SPREAD of the one before; a pause resting far
 * lower starts it over, one far higher (too short to reach the floor) is passed by. Per read of the gate. */
static void floor_rest(kvdsp_srp_t *s, float e) {
    const float fl = s->vad.floor;
    if (e <= KVDSP_SRP_REST_NEAR * fl) {
        if (!s->rest_in && s->rest_away >= KVDSP_SRP_REST_AWAY) {
            s->rest_in = 1;
            s->rest_lo = fl;
        }
        if (fl < s->rest_lo) s->rest_lo = fl;
        s->rest_away = 0;
        return;
    }
    if (s->rest_away < KVDSP_SRP_REST_AWAY) ++s->rest_away;
    if (!s->rest_in || s->rest_away < KVDSP_SRP_REST_END) return;
    s->rest_in = 0;
    const float m = s->rest_lo;
    if (!(s->rest_ref > 0.0f) || m * KVDSP_SRP_REST_SPREAD < s->rest_ref) {
        s->rest_ref = m;
        s->rest_settled = 0;
    } else if (m <= KVDSP_SRP_REST_SPREAD * s->rest_ref) {
        s->rest_settled = 1;
        if (m < s->rest_ref) s->rest_ref = m;
    }
}

void kvdsp_srp_process_hop(kvdsp_srp_t *s, const float *in, kvdsp_layout_t lay, kvdsp_track_t tracks[3],
                           kvdsp_peak_dir_t *dirs) {
    /* Observation schedule: one observation every `obs_every` hops, from the hop pair ending with the last hop
     * of the cycle; those two hops get sign bits, and the high-pass runs `warm` samples ahead of their first bit
     * (from the hop before them when the first hop's lead-in is shorter); other samples see nothing (the
     * blocker then restarts from the first sample it sees). */
    const int K = s->obs_every, phase = s->obs_phase;
    s->obs_phase = phase + 1 == K ? 0 : phase + 1;
    const int step = lay.frame_step;
    const int first = K >= 4 ? 8 * ((64 - s->lag_reach) / 8) : 0; /* the first bit in the first hop */
    if (phase >= K - 2) {
        /* 1. DC blocker and sign bits; energy. With sparse observations only the samples the observation's
         * lags reach get bits: from 64 - L of the first hop to 63 + L of the second (the blocker stops there in
         * the second). */
        int b0 = 0, b1 = KVDSP_SRP_HOP / 8;
        if (K >= 4) {
            if (phase == K - 2)
                b0 = first / 8;
            else
                b1 = (63 + s->lag_reach) / 8 + 1;
        }
        /* the blocker's start in this hop: a restart `warm` samples ahead of the first bit, else the hop's start */
        const int lead = s->dc_cold && 8 * b0 > s->warm ? 8 * b0 - s->warm : 0;
        const int hi = phase == K - 1; /* the high band's level: for the observation's onset test */
        float energy = 0.0f, wide = 0.0f;
        for (int k = 0; k < s->n_used; ++k) {
            const int m = s->used[k];
            const float *x = in + (ptrdiff_t)s->cfg.rows[m] * lay.ch_step;
            if (s->dc_cold) dc_restart(s, m, x[(ptrdiff_t)lead * step]);
            if (b0 > 0) dc_run(x + (ptrdiff_t)lead * step, step, 8 * b0 - lead, s, &s->hp[m]);
            uint64_t w[2];
            float wm;
            if (s->lp_a > 0.0f) {
                /* The low-pass settles within a few samples: it runs only where bits are taken. A band-limited
                 * front end already reads the voice band: its gate reads the same band. */
                if (b0 > 0) s->lp_y1[m][0] = s->lp_y1[m][1] = 0.0f;
                const float e = hop_bits_lp(x + (ptrdiff_t)8 * b0 * step, step, s->dc_r, s->lp_a, &s->hp[m],
                                            s->lp_y1[m], w, b0, b1);
                energy += e;
                wm = e / (float)(8 * (b1 - b0));
            } else if (hi) {
                energy += front_bits(x + (ptrdiff_t)8 * b0 * step, step, s, &s->hp[m], w, b0, b1, 1, &wm);
            } else {
                front_bits(x + (ptrdiff_t)8 * b0 * step, step, s, &s->hp[m], w, b0, b1, 0, &wm);
            }
            wide += wm;
            uint64_t *b = s->bits[m];
            b[0] = b[2];
            b[1] = b[3];
            b[2] = w[0];
            b[3] = w[1];
        }
        s->dc_cold = b1 < KVDSP_SRP_HOP / 8;
        /* 2. The observation: smoothed polarity-coincidence correlation over the 128 bits centred on the
         * boundary between this hop and the last. */
        if (hi) {
            /* Onsets carry the direct sound before the room's reflections catch up: an observation whose level
             * stands KVDSP_SRP_ONSET_RATIO over the recent level counts fully, any other one (steady sound,
             * reverberant tails) with a small weight, so a steady source is still tracked, slowly. With the gate
             * bypassed every observation counts fully. */
            const float e_now = energy / (float)(s->n_used * 8 * (b1 - b0));
            float alpha = (s->bypass || e_now > s->clear_ratio * s->level) ? s->corr_alpha
                          : e_now > s->onset_ratio * s->level                ? s->onset_alpha
                                                                             : s->quiet_alpha;
            /* Arrays with a tie band: of a run of onsets only the first carries the direct sound alone; by the
             * next observation the room's first reflections have caught up with it (in the middle of a room the
             * walls ahead and behind send a talker at the side back from one direction in front, which a planar
             * array cannot tell apart, some 10 ms later), so the rest of the run counts by
             * KVDSP_SRP_LONG_RUN_WEIGHT of its weight. On the short arrays, as far as a steady band owns the tie
             * band the run's onsets are mostly its own rise and fall rather than a talker's direct sound, and the
             * rest of the run counts back toward its full weight. */
            int run_start = 0; /* the first onset of a run: its correlation alone kept for the tie band's choice */
            int run_later = 0; /* a later onset of the run */
            if (s->tie && !(s->tie_short && s->cfg.steady_peaks) && !s->bypass) {
                if (alpha == s->quiet_alpha)
                    s->onset_run = 0;
                else if (s->onset_run) {
                    const float st = s->tie_short ? steady_owned(s) : 0.0f;
                    alpha *= KVDSP_SRP_LONG_RUN_WEIGHT + (1.0f - KVDSP_SRP_LONG_RUN_WEIGHT) * st;
                    run_later = 1;
                } else
                    s->onset_run = run_start = s->onset_seen = 1;
            }
            /* Over the microphones' own noise near the talker's level few of a talker's rises reach the onset
             * ratio and the map runs on the observations between them: while the follower finds onsets sparse
             * and no slot holds a talker (see fw_rise), one that still rises over the recent level counts
             * KVDSP_SRP_RISE_WEIGHT times. A falling reverberant tail keeps its small weight; a rising one carries
             * the direct sound of a syllable's start, and a walker's slot keeps up with him. */
            if (s->fw_rise && alpha == s->quiet_alpha && e_now > s->level) alpha *= KVDSP_SRP_RISE_WEIGHT;
            s->level += (e_now < s->level ? s->level_fall_alpha : s->level_alpha) * (e_now - s->level);
            int teach = 0; /* this observation teaches the high band's steady correlation */
            float high_rest = 0.0f; /* the rest of its level over the band's steady level (1 - that level's share) */
            if (s->tie) {
                /* the notch's learning, near the band's steady level: this observation's bits, or while the notch
                 * is on a probe without it; the same observations teach the high band's steady part while no
                 * narrow band is notched (the notch takes that one out) */
                const float share = steady_update(s, &s->nt_level, e_now, &s->nt_near);
                high_rest = 1.0f - share;
                if (s->high_on) teach = high_observe(s, e_now, share, &alpha);
                /* reads every KVDSP_SRP_NOTCH_EVERY observations while a band may be there (the envelope
                 * correlated far out, or the notch about to come on), else KVDSP_SRP_NOTCH_SLOW times as seldom */
                const int maybe = s->nt_count > 0 || s->nt_tonal > KVDSP_SRP_NOTCH_NEAR_TONAL;
                const int every = s->notch ? KVDSP_SRP_NOTCH_PROBE_EVERY
                                  : maybe  ? KVDSP_SRP_NOTCH_EVERY
                                           : KVDSP_SRP_NOTCH_SLOW * KVDSP_SRP_NOTCH_EVERY;
                if (++s->nt_phase >= every) {
                    s->nt_alpha = every == KVDSP_SRP_NOTCH_EVERY ? s->nt_alpha_fast : s->nt_alpha_slow;
                    s->nt_phase = 0;
                    uint64_t pb[KVDSP_SRP_NOTCH_MICS][5];
                    int lo = K >= 4 ? first : 0, hi_bit = K >= 4 ? KVDSP_SRP_HOP + 8 * b1 : 2 * KVDSP_SRP_HOP, nb = 1;
                    const int read = s->nt_near && !s->bypass;
                    memset(pb[0], 0, sizeof pb[0]);
                    if (read && s->notch) {
                        notch_probe(s, in + (ptrdiff_t)s->cfg.rows[s->used[0]] * lay.ch_step, step, pb[0] + 2);
                        lo = KVDSP_SRP_HOP + s->warm;
                        hi_bit = 2 * KVDSP_SRP_HOP;
                    } else if (read) {
                        /* the band's centre from every microphone's bits once a band may be there */
                        if (maybe) nb = s->n_used < KVDSP_SRP_NOTCH_MICS ? s->n_used : KVDSP_SRP_NOTCH_MICS;
                        for (int i = 0; i < nb; ++i) {
                            memcpy(pb[i], s->bits[s->used[i]], 4 * sizeof(uint64_t));
                            pb[i][4] = 0;
                        }
                    }
                    notch_learn(s, read ? (const uint64_t(*)[5])pb : NULL, nb, lo, hi_bit);
                }
            }
            /* the map of the last run of onsets alone (see lead_peak): its first onset afresh, the later ones
             * averaged in by KVDSP_SRP_LEAD_ALPHA */
            const int n_lags = corr_lags(s);
            /* beside a steady source that owns the band, its correlation over what rises over the steady level
             * (see rise_read); the observations that teach the steady correlation stay out of it */
            const int rise = s->tie_short && s->high_rise_on && s->high_share > KVDSP_SRP_SHORT_RISE_FROM;
            const float ra = rise ? KVDSP_SRP_SHORT_RISE_WEIGHT * s->corr_alpha * sqrtf(high_rest) : 0.0f;
            if (rise) s->high_rise_seen += ra * (1.0f - s->high_rise_seen);
            if (run_start) {
                float *const first = s->tie_short ? s->lead_corr : s->onset_corr;
                for (int p = 0; p < s->n_eval; ++p)
                    pair_corr(s->bits[s->pi[p]], s->bits[s->pj[p]], s->lag_max[p], s->corr + s->off[p], alpha,
                              first + s->off[p], 1, 0.0f);
                if (!s->tie_short) memcpy(s->lead_corr, s->onset_corr, (size_t)n_lags * sizeof(float));
                if (rise)
                    for (int j = 0; j < n_lags; ++j) s->high_rise[j] += ra * (s->lead_corr[j] - s->high_rise[j]);
            } else if (run_later && rise) {
                /* the observation's own correlation once, into the run's and the rises' */
                float raw[KVDSP_SRP_LAG_BUDGET];
                for (int p = 0; p < s->n_eval; ++p)
                    pair_corr(s->bits[s->pi[p]], s->bits[s->pj[p]], s->lag_max[p], s->corr + s->off[p], alpha,
                              raw + s->off[p], 1, 0.0f);
                for (int j = 0; j < n_lags; ++j) {
                    s->lead_corr[j] += KVDSP_SRP_LEAD_ALPHA * (raw[j] - s->lead_corr[j]);
                    s->high_rise[j] += ra * (raw[j] - s->high_rise[j]);
                }
            } else if (run_later) {
                for (int p = 0; p < s->n_eval; ++p)
                    pair_corr(s->bits[s->pi[p]], s->bits[s->pj[p]], s->lag_max[p], s->corr + s->off[p], alpha,
                              s->lead_corr + s->off[p], 2, KVDSP_SRP_LEAD_ALPHA);
            } else if (teach)
                for (int p = 0; p < s->n_eval; ++p)
                    pair_corr(s->bits[s->pi[p]], s->bits[s->pj[p]], s->lag_max[p], s->corr + s->off[p], alpha,
                              s->high_steady + s->off[p], 2, s->high_steady_alpha);
            else if (rise)
                for (int p = 0; p < s->n_eval; ++p)
                    pair_corr(s->bits[s->pi[p]], s->bits[s->pj[p]], s->lag_max[p], s->corr + s->off[p], alpha,
                              s->high_rise + s->off[p], 2, ra);
            else
                for (int p = 0; p < s->n_eval; ++p)
                    pair_corr(s->bits[s->pi[p]], s->bits[s->pj[p]], s->lag_max[p], s->corr + s->off[p], alpha, NULL,
                              0, 0.0f);
            if (s->nt_flat_test && s->notch && !s->nt_stage) {
                /* the notch's agreement test (see refresh): the mean over the observations since it came on */
                const float a_n = 1.0f / (float)(++s->nt_agree_n);
                for (int k = 0; k < s->nt_n_short; ++k) {
                    const int p = s->nt_short[k];
                    pair_corr(s->bits[s->pi[p]], s->bits[s->pj[p]], s->lag_max[p], s->nt_agree[k], a_n, NULL, 0,
                              0.0f);
                }
            }
            if (s->tie_on) {
                /* the tie band's half after the boundary, then its correlation, weighted by the band's own onsets:
                 * its syllables (voiced, lower) start elsewhere than the high band's, and a source off the front
                 * reads there only in the direct sound, before the room's reflections pull the band toward the
                 * front */
                float e = s->tie_energy;
                for (int k = 0; k < 2; ++k) {
                    const float *x = in + (ptrdiff_t)s->cfg.rows[s->tie_mic[0][k]] * lay.ch_step;
                    s->tie_bits[k] &= 0xFFFFFFFFu;
                    e += tie_run(s, s->tie_z[k], x, step, 0, s->tie_half, 32, &s->tie_bits[k]);
                }
                const float level = s->tie_level;
                const int onset = e > KVDSP_SRP_TIE_ONSET_RATIO * level;
                s->tie_level += (e < s->tie_level ? s->tie_level_fall_alpha : s->tie_level_alpha) * (e - s->tie_level);
                /* what rises above the band's steady part counts: an observation by the square of the rest of its
                 * level once the steady part is taken out (tie_gain), the steady share kept as tie_corr is smoothed;
                 * an observation near the steady level teaches the steady correlation */
                int near;
                const float share = steady_update(s, &s->tie_steady_level, e, &near);
                const float w = 1.0f - s->tie_gain * share;
                const float ta = w * w * (onset ? s->corr_alpha : KVDSP_SRP_TIE_QUIET_WEIGHT * s->corr_alpha);
                /* the running correlation (not on the short arrays, see tie_standing), the steady one near the
                 * steady level, and the first onsets' (below) read at once */
                const int tie_first = onset && !s->tie_was_onset;
                float fa = KVDSP_SRP_TIE_FIRST_ALPHA;
                if (tie_first && s->tie_short && !s->cfg.steady_peaks)
                    fa *= kvdsp_clampf((e - KVDSP_SRP_TIE_ONSET_RATIO * level) /
                                           ((KVDSP_SRP_TIE_CLEAR_RATIO - KVDSP_SRP_TIE_ONSET_RATIO) * level),
                                       KVDSP_SRP_TIE_WEAK_WEIGHT, 1.0f);
                tie_correlate_obs(s, ta, fa, !s->tie_short, near, tie_first);
                if (tie_first) {
                    /* the band's first onsets of a run alone, as the high band's (see refresh). On the short arrays
                     * in a reverberant room one that rises little over the recent level reads mostly the room's
                     * reverberation (a syllable rising within the last one's tail), one that rises far over it
                     * the direct sound: it counts by its rise, fully from KVDSP_SRP_TIE_CLEAR_RATIO on, at least
                     * by KVDSP_SRP_TIE_WEAK_WEIGHT (not for a steered beam, see steady_peaks): fa above */
                    if (s->tie_pairs == 2) {
                        /* the second pair, read only there (see tie_standing) */
                        const int T = s->tie_half;
                        for (int k = 2; k < 4; ++k) {
                            const float *x = in + (ptrdiff_t)s->cfg.rows[s->tie_mic[1][k - 2]] * lay.ch_step;
                            tie_run_sums(s, s->tie_z[k], s->tie_held[k - 2], s->tie_held_n - T, T, 32 - T,
                                         &s->tie_bits[k]);
                            tie_run(s, s->tie_z[k], x, step, 0, T, 32, &s->tie_bits[k]);
                        }
                        tie_correlate(s, 1, s->tie_first[1], fa);
                    }
                    s->tie_first_share += fa * (share - s->tie_first_share);
                }
                s->tie_share += ta * (share - s->tie_share);
                if (!onset && !s->tie_short) s->tie_quiet_share += s->tie_quiet_alpha * (share - s->tie_quiet_share);
                if (s->fine_on) {
                    /* the fine band's half after the boundary, then its correlations, weighted as the tie band's
                     * by what rises over its own steady part, and by its own onsets: beside a fan that fills the
                     * band most of the tie band's onsets rise little in it, and their bits are the fan's. Its
                     * onsets stand KVDSP_SRP_FINE_ONSET_RATIO over its recent level (kept as the tie band's) */
                    float ef = 0.0f;
                    for (int k = 0; k < 2; ++k) {
                        const float *x = in + (ptrdiff_t)s->cfg.rows[s->tie_mic[0][k]] * lay.ch_step;
                        s->fine_bits[k] &= 0xFFFFFFFFu;
                        ef += fine_run(s, s->fine_z[k], x, step, 0, s->fine_half, 32, &s->fine_bits[k]);
                    }
                    int fnear;
                    const float fshare = steady_update(s, &s->fine_steady_level, ef, &fnear);
                    const float fw = 1.0f - s->fine_gain * fshare;
                    const int fon = ef > KVDSP_SRP_FINE_ONSET_RATIO * s->fine_level;
                    s->fine_level += (ef < s->fine_level ? s->tie_level_fall_alpha : s->tie_level_alpha) * (ef - s->fine_level);
                    const float fta = fw * fw * (fon ? s->corr_alpha : KVDSP_SRP_TIE_QUIET_WEIGHT * s->corr_alpha);
                    fine_correlate_obs(s, fta, KVDSP_SRP_TIE_FIRST_ALPHA, 1, fnear, fon && !s->fine_was_onset);
                    if (fon && !s->fine_was_onset) {
                        s->fine_first_share += KVDSP_SRP_TIE_FIRST_ALPHA * (fshare - s->fine_first_share);
                        if (s->fine_firsts < KVDSP_SRP_FINE_RAMP) ++s->fine_firsts;
                    }
                    s->fine_share += fta * (fshare - s->fine_share);
                    s->fine_was_onset = fon;
                    if (s->fine_run < KVDSP_SRP_FINE_SETTLE) ++s->fine_run;
                }
                s->tie_was_onset = onset;
            }
        }
        if (s->tie && (phase == K - 2 || K == 1)) {
            /* the tie band of the next observation: its half before the boundary, after a warm-up of 8 sums from a
             * fresh start */
            s->tie_on = 1;
            const int T = s->tie_half;
            s->tie_energy = 0.0f;
            int start = KVDSP_SRP_HOP - 4 * (T + 8);
            if (start < 0) start = 0;
            const int groups = (KVDSP_SRP_HOP - start) / 4;
            for (int k = 0; k < 2; ++k) {
                const float *x = in + (ptrdiff_t)s->cfg.rows[s->tie_mic[0][k]] * lay.ch_step + (ptrdiff_t)start * step;
                float *z = s->tie_z[k];
                z[0] = z[1] = (x[0] + x[step]) + (x[(ptrdiff_t)2 * step] + x[(ptrdiff_t)3 * step]);
                z[2] = z[3] = z[4] = z[5] = z[6] = 0.0f;
                s->tie_bits[k] = 0;
                s->tie_energy += tie_run(s, z, x, step, groups - T, T, 32 - T, &s->tie_bits[k]);
            }
            /* the second pair's sums only, kept for the next observation */
            for (int k = 0; k < 2 && s->tie_pairs == 2 && !s->tie_was_onset; ++k)
                tie_sums(in + (ptrdiff_t)s->cfg.rows[s->tie_mic[1][k]] * lay.ch_step + (ptrdiff_t)start * step, step,
                         groups, s->tie_held[k]);
            s->tie_held_n = groups;
            /* the fine band's half before the boundary, while a steady source owns the high band */
            s->fine_on = s->fine && s->high_owned_sm > KVDSP_SRP_FINE_FROM;
            if (!s->fine_on) s->fine_run = s->fine_firsts = 0;
            const int Tf = s->fine_half, from = KVDSP_SRP_HOP - 2 * (Tf + 8);
            for (int k = 0; k < 2 && s->fine_on; ++k) {
                const float *x = in + (ptrdiff_t)s->cfg.rows[s->tie_mic[0][k]] * lay.ch_step + (ptrdiff_t)from * step;
                float *z = s->fine_z[k];
                z[0] = z[1] = x[0] + x[step];
                z[2] = z[3] = z[4] = z[5] = 0.0f;
                s->fine_bits[k] = 0;
                (void)fine_run(s, z, x, step, 8, Tf, 32 - Tf, &s->fine_bits[k]);
            }
        }
        /* 3. Mean square of the whole band over every other sample with bits (voice activity below): the high
         * band alone leaves voiced syllables, whose energy lies lower, under the gate. */
        s->sweep_energy += (double)wide / (double)s->n_used;
        s->v_count += 1;
    } else if (phase == K - 3 && s->warm > first) {
        /* the first hop's lead-in is shorter than the blocker's warm-up: the rest at this hop's end */
        const int from = s->warm - first < KVDSP_SRP_HOP ? KVDSP_SRP_HOP - (s->warm - first) : 0;
        for (int k = 0; k < s->n_used; ++k) {
            const int m = s->used[k];
            const float *x = in + (ptrdiff_t)s->cfg.rows[m] * lay.ch_step;
            if (s->dc_cold || from > 0) dc_restart(s, m, x[(ptrdiff_t)from * step]);
            dc_run(x + (ptrdiff_t)from * step, step, KVDSP_SRP_HOP - from, s, &s->hp[m]);
            s->lp_y1[m][0] = s->lp_y1[m][1] = 0.0f;
        }
        s->dc_cold = 0;
    } else {
        s->dc_cold = 1;
    }
    /* 4. Voice activity once per 8 hops (21 ms at 48 kHz): steadier than per hop, so steady noise stays at 0
     * while syllables rise well above the floor. */
    ++s->vad_hops;
    if ((s->slice + 1) % KVDSP_SRP_SLICES == 0 && s->v_count > 0) {
        const float e = (float)(s->sweep_energy / s->v_count);
        const float v = kvdsp_floor_vad_update(&s->vad, e, (double)(s->vad_hops * KVDSP_SRP_HOP) / s->fs);
        /* the share of reads well over the floor, for the follower (see follow_slots) */
        if (s->fw_use) s->fw_loud += s->fw_loud_alpha * ((e > KVDSP_SRP_FOLLOW_LOUD * s->vad.floor ? 1.0f : 0.0f) - s->fw_loud);
        if (s->fw_use && !s->tie_short) floor_rest(s, e);
        s->v_sum += v;
        s->v_windows += 1;
        s->sweep_energy = 0.0;
        s->v_count = 0;
        s->vad_hops = 0;
    }
    if (s->slice == 0) start_sweep(s);
    const int np = s->n_points;
    const int g0 = (int)((long)np * s->slice / s->slices);
    const int g1 = (int)((long)np * (s->slice + 1) / s->slices);
    map_slice(s, g0, g1);
    if (++s->slice == s->slices) {
        s->slice = 0;
        refresh(s);
    }
    /* 6. Outputs: length = energy. */
    for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
        const float e = s->slot_e[j];
        tracks[j].x = e * s->out_dir[j][0];
        tracks[j].y = e * s->out_dir[j][1];
        tracks[j].z = e * s->out_dir[j][2];
        tracks[j].energy = e;
        if (e <= 0.0f) tracks[j].x = tracks[j].y = tracks[j].z = tracks[j].energy = 0.0f;
    }
    if (dirs) memcpy(dirs, s->peaks, sizeof s->peaks);
}
