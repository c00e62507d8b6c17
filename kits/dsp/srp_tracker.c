/* One-bit steered-response-power tracker. See srp_tracker.h. */
#include "srp_tracker.h"

#include <math.h>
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

static float dot3(const float *a, const float *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

static void normalise3(float *v) {
    const float l = sqrtf(dot3(v, v));
    if (l > 0.0f) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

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
                    s->nbr[g][at] = s->nbr[g][at - 1];
                }
                --at;
            }
            if (at < KVDSP_SRP_NEIGHBOURS) {
                best_dot[at] = d;
                s->nbr[g][at] = (uint16_t)cand[c];
            }
        }
        s->n_nbr[g] = (uint8_t)count;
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
    for (int p = 0; p < np_all && s->n_pairs < KVDSP_SRP_MAX_PAIRS; ++p) {
        int L = (int)ceilf(base[p] * s->fs / s->c) + 1;
        if (L > KVDSP_SRP_MAX_LAG) L = KVDSP_SRP_MAX_LAG;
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
            float lag = dot3(u, d) * s->fs / s->c;
            const float L = (float)s->lag_max[p];
            if (lag > L - 1.0f) lag = L - 1.0f;
            if (lag < 1.0f - L) lag = 1.0f - L;
            s->lag_idx[g][p] = (uint16_t)(s->up_off[p] + (int)lroundf((lag + L) * (float)KVDSP_SRP_UPSAMPLE));
        }
    }
    find_neighbours(s);
    s->corr_alpha = kvdsp_alpha((double)KVDSP_SRP_HOP / s->fs, 0.030);
    s->dc_r = 1.0f - (float)(2.0 * KVDSP_PI * 100.0 / s->fs);
    s->rate = 0.30f;
    s->hold_s = 0.0f;
    s->bypass = 0;
    kvdsp_srp_reset(s);
    return 0;
}

void kvdsp_srp_reset(kvdsp_srp_t *s) {
    memset(s->corr, 0, sizeof s->corr);
    memset(s->up, 0, sizeof s->up);
    memset(s->dc_x1, 0, sizeof s->dc_x1);
    memset(s->dc_y1, 0, sizeof s->dc_y1);
    memset(s->bits, 0, sizeof s->bits);
    memset(s->map, 0, sizeof s->map);
    s->slice = 0;
    kvdsp_floor_vad_init(&s->vad, s->cfg.vad_threshold_db, 6.0f);
    s->sweep_energy = 0.0;
    s->v_count = 0;
    s->last_v = 0.0f;
    memset(s->slot_dir, 0, sizeof s->slot_dir);
    memset(s->out_dir, 0, sizeof s->out_dir);
    memset(s->slot_e, 0, sizeof s->slot_e);
    memset(s->hold_timer, 0, sizeof s->hold_timer);
    memset(s->peaks, 0, sizeof s->peaks);
    s->best_dir[0] = s->best_dir[1] = 0.0f;
    s->best_dir[2] = 1.0f;
    s->best_conf = 0.0f;
    s->refreshes = 0;
}

void kvdsp_srp_set_rate(kvdsp_srp_t *s, float rate) {
    if (!kvdsp_isfinite(rate)) return;
    s->rate = kvdsp_clampf(rate, 0.01f, 1.0f);
}

void kvdsp_srp_set_hold(kvdsp_srp_t *s, float seconds) {
    s->hold_s = kvdsp_isfinite(seconds) ? kvdsp_clampf(seconds, 0.0f, 1.0f) : 0.0f;
}

void kvdsp_srp_set_bypass(kvdsp_srp_t *s, int32_t mask) { s->bypass = mask != 0; }


static void to_az_el(const float *u, kvdsp_peak_dir_t *d, float strength) {
    d->az_deg = (float)(atan2((double)u[0], (double)u[2]) / KVDSP_DEG2RAD);
    d->el_deg = (float)(asin((double)kvdsp_clampf(u[1], -1.0f, 1.0f)) / KVDSP_DEG2RAD);
    d->strength = strength;
    d->unused = 0.0f;
}

/* After a full map: peaks, confidences, slot updates. */
static void refresh(kvdsp_srp_t *s) {
    const int np = s->n_points;
    const float cos25 = 0.906307787f, cos20 = 0.939692621f;
    double mean = 0.0;
    for (int g = 0; g < np; ++g) mean += s->map[g];
    const float m = (float)(mean / np);
    /* Candidates: local maxima above the mean (a point on the flank of a peak is no second source). */
    int n_cand = 0;
    for (int g = 0; g < np && n_cand < KVDSP_SRP_MAX_CANDIDATES; ++g) {
        const float v = s->map[g];
        if (v <= m) continue;
        const uint16_t *nb = s->nbr[g];
        int local = 1;
        for (int q = 0; q < s->n_nbr[g]; ++q)
            if (s->map[nb[q]] > v) {
                local = 0;
                break;
            }
        if (local) s->cand[n_cand++] = (uint16_t)g;
    }
    /* Peaks: the best candidate, then the best one more than 25 degrees from every earlier peak. */
    int peak[3], n_peaks = 0;
    for (int k = 0; k < 3; ++k) {
        int best = -1;
        for (int q = 0; q < n_cand; ++q) {
            const int g = s->cand[q];
            if (best >= 0 && s->map[g] <= s->map[best]) continue;
            int far = 1;
            for (int e = 0; e < n_peaks && far; ++e) far = dot3(s->grid[g], s->grid[peak[e]]) < cos25;
            if (far) best = g;
        }
        if (best < 0) break;
        peak[n_peaks++] = best;
    }
    /* Voice activity over the sweep (8 hops, 21 ms at 48 kHz): steadier than per hop, so steady noise stays
     * at 0 while syllables rise well above the floor. */
    const double sweep_s = (double)(s->v_count * KVDSP_SRP_HOP) / s->fs;
    const float v = s->bypass ? 1.0f
                              : kvdsp_floor_vad_update(&s->vad, (float)(s->sweep_energy / (s->v_count ? s->v_count : 1)),
                                                       sweep_s);
    s->last_v = v;
    s->sweep_energy = 0.0;
    s->v_count = 0;

    int updated[KVDSP_SRP_SLOTS] = {0, 0, 0};
    for (int k = 0; k < n_peaks; ++k) {
        const float *u = s->grid[peak[k]];
        const float conf = kvdsp_clampf((s->map[peak[k]] - m) / (0.5f * (1.0f - m) + 1e-6f), 0.0f, 1.0f);
        if (k == 0) {
            memcpy(s->best_dir, u, sizeof s->best_dir);
            s->best_conf = conf;
        }
        if (k < 2) to_az_el(u, &s->peaks[k], s->map[peak[k]]);
        if (!(conf > 0.05f)) continue;
        const float target = conf * (0.25f + 0.75f * v);
        int slot = -1;
        float best_dot = cos20;
        for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
            if (updated[j] || s->slot_e[j] <= 0.0f) continue;
            const float d = dot3(s->slot_dir[j], u);
            if (d > best_dot) {
                best_dot = d;
                slot = j;
            }
        }
        if (slot >= 0) {
            float *d = s->slot_dir[slot];
            for (int c = 0; c < 3; ++c) d[c] += s->rate * (u[c] - d[c]);
            normalise3(d);
            s->slot_e[slot] += 0.3f * (target - s->slot_e[slot]);
        } else {
            /* An empty slot, else the weakest one not updated in this refresh. */
            for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
                if (updated[j]) continue;
                if (slot < 0 || s->slot_e[j] < s->slot_e[slot]) slot = j;
            }
            if (slot < 0) continue;
            memcpy(s->slot_dir[slot], u, sizeof s->slot_dir[slot]);
            memcpy(s->out_dir[slot], u, sizeof s->out_dir[slot]);
            s->hold_timer[slot] = 0.0f;
            s->slot_e[slot] = 0.3f * target;
        }
        updated[slot] = 1;
    }
    const float refresh_s = (float)(KVDSP_SRP_SLICES * KVDSP_SRP_HOP) / s->fs;
    for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
        if (!updated[j]) {
            s->slot_e[j] *= 0.9f;
            if (s->slot_e[j] < 0.02f) s->slot_e[j] = 0.0f;
        }
        if (s->slot_e[j] <= 0.0f) continue;
        if (s->hold_s <= 0.0f) {
            memcpy(s->out_dir[j], s->slot_dir[j], sizeof s->out_dir[j]);
            s->hold_timer[j] = 0.0f;
        } else if (dot3(s->out_dir[j], s->slot_dir[j]) < 0.984807753f /* 10 degrees */) {
            s->hold_timer[j] += refresh_s;
            if (s->hold_timer[j] >= s->hold_s) {
                memcpy(s->out_dir[j], s->slot_dir[j], sizeof s->out_dir[j]);
                s->hold_timer[j] = 0.0f;
            }
        } else {
            s->hold_timer[j] = 0.0f;
        }
    }
    ++s->refreshes;
}

void kvdsp_srp_process_hop(kvdsp_srp_t *s, const float *in, kvdsp_layout_t lay, kvdsp_track_t tracks[3],
                           kvdsp_peak_dir_t *dirs) {
    const int n = s->cfg.n_mics;
    /* 1. DC blocker and sign bits (two 64-sample halves, branch-free); hop energy. */
    float energy = 0.0f;
    for (int m = 0; m < n; ++m) {
        const float *x = in + s->cfg.rows[m] * lay.ch_step;
        const int step = lay.frame_step;
        const float r = s->dc_r;
        float x1 = s->dc_x1[m], y1 = s->dc_y1[m], e = 0.0f;
        uint64_t w[2];
        for (int half = 0; half < 2; ++half) {
            uint64_t bits = 0;
            const float *xp = x + half * 64 * step;
            for (int f = 0; f < 64; ++f) {
                const float xv = xp[f * step];
                const float y = xv - x1 + r * y1;
                x1 = xv;
                y1 = y;
                e += y * y;
                bits |= (uint64_t)(y > 0.0f) << f;
            }
            w[half] = bits;
        }
        energy += e;
        s->dc_x1[m] = x1;
        s->dc_y1[m] = kvdsp_flush(y1);
        uint64_t *b = s->bits[m];
        b[0] = b[2];
        b[1] = b[3];
        b[2] = w[0];
        b[3] = w[1];
    }
    /* 2. Smoothed polarity-coincidence correlation over the 128 bits centred on the hop boundary. */
    const float alpha = s->corr_alpha;
    for (int p = 0; p < s->n_pairs; ++p) {
        const uint64_t *bi = s->bits[s->pi[p]], *bj = s->bits[s->pj[p]];
        const uint64_t i1 = bi[1], i2 = bi[2];
        const int L = s->lag_max[p];
        float *c = s->corr + s->off[p];
        for (int lag = -L; lag <= L; ++lag, ++c) {
            /* bits 64 - lag ... and 128 - lag ... of mic j: one word offset, one shift for both */
            const int off = 64 - lag, wd = off >> 6, sh = off & 63;
            const uint64_t j1 = (bj[wd] >> sh) | ((bj[wd + 1] << 1) << (63 - sh));
            const uint64_t j2 = (bj[wd + 1] >> sh) | ((bj[wd + 2] << 1) << (63 - sh));
            const int dis = __builtin_popcountll(i1 ^ j1) + __builtin_popcountll(i2 ^ j2);
            const float r = (float)(128 - 2 * dis) * (1.0f / 128.0f);
            *c += alpha * (r - *c);
        }
    }
    /* 3. Energy of this sweep; its voice activity is judged once per map refresh. */
    s->sweep_energy += (double)energy / (double)(n * KVDSP_SRP_HOP);
    s->v_count += 1;
    /* 4. One slice of the map. At the start of each sweep the correlations are frozen into a table at
     * 1/8-lag steps (quadratic interpolation: a linear one would peak only at whole lags and quantise
     * directions on small arrays), so every point of one map sees the same data and costs one look-up per
     * pair. */
    if (s->slice == 0) {
        for (int p = 0; p < s->n_eval; ++p) {
            const int L = s->lag_max[p], nq = 2 * L * KVDSP_SRP_UPSAMPLE;
            const float *c = s->corr + s->off[p];
            float *u = s->up + s->up_off[p];
            for (int q = 0; q <= nq; ++q) {
                int i = (q + KVDSP_SRP_UPSAMPLE / 2) / KVDSP_SRP_UPSAMPLE;
                if (i < 1) i = 1;
                if (i > 2 * L - 1) i = 2 * L - 1;
                const float f = (float)(q - i * KVDSP_SRP_UPSAMPLE) * (1.0f / KVDSP_SRP_UPSAMPLE);
                u[q] = c[i] + 0.5f * f * (c[i + 1] - c[i - 1]) + 0.5f * f * f * (c[i + 1] - 2.0f * c[i] + c[i - 1]);
            }
        }
    }
    const int np = s->n_points;
    const int g0 = (int)((long)np * s->slice / KVDSP_SRP_SLICES);
    const int g1 = (int)((long)np * (s->slice + 1) / KVDSP_SRP_SLICES);
    const float inv_eval = 1.0f / (float)s->n_eval;
    const int ne = s->n_eval;
    for (int g = g0; g < g1; ++g) {
        const uint16_t *li = s->lag_idx[g];
        float acc = 0.0f;
        for (int p = 0; p < ne; ++p) acc += s->up[li[p]];
        s->map[g] = acc * inv_eval;
    }
    if (++s->slice == KVDSP_SRP_SLICES) {
        s->slice = 0;
        refresh(s);
    }
    /* 5. Outputs: length = energy. */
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
