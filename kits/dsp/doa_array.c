/* DoA Array blob reader and the autosteered beam. See doa_array.h. */
#include "doa_array.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

int kvdsp_doa_array_parse(const void *blob, uint32_t size, int n_inputs, kvdsp_geometry_t *g) {
    if (!blob) return KVDSP_DOA_ARRAY_NO_BLOB;
    if (n_inputs < 1 || n_inputs > KVDSP_SRP_MAX_MICS || size != 4u + 28u * (uint32_t)n_inputs)
        return KVDSP_DOA_ARRAY_MALFORMED;
    const unsigned char *b = (const unsigned char *)blob;
    uint32_t n;
    memcpy(&n, b, 4);
    if (n != (uint32_t)n_inputs) return KVDSP_DOA_ARRAY_MALFORMED;
    kvdsp_geometry_t tmp;
    memset(&tmp, 0, sizeof tmp);
    tmp.n = n_inputs;
    for (int i = 0; i < n_inputs; ++i) {
        float v[7];
        memcpy(v, b + 4 + 28 * i, sizeof v);
        for (int k = 0; k < 7; ++k)
            if (!kvdsp_isfinite(v[k])) return KVDSP_DOA_ARRAY_MALFORMED;
        const double len = sqrt((double)v[3] * v[3] + (double)v[4] * v[4] + (double)v[5] * v[5]);
        if (!(len > 0.0)) return KVDSP_DOA_ARRAY_MALFORMED;
        if (v[6] != 0.0f && v[6] != 1.0f) return KVDSP_DOA_ARRAY_MALFORMED;
        for (int k = 0; k < 3; ++k) {
            tmp.pos[i][k] = v[k];
            tmp.dir[i][k] = (float)(v[3 + k] / len);
        }
        tmp.cardioid[i] = v[6] == 1.0f;
    }
    *g = tmp;
    return KVDSP_DOA_ARRAY_OK;
}

static void lags_toward(const kvdsp_autosteer_t *s, const float *u, int *lag);
static void beam_cut(const kvdsp_autosteer_t *s, const int *lag, int *cut);

int kvdsp_autosteer_init(kvdsp_autosteer_t *s, float fs, const kvdsp_geometry_t *g, const int *idx, float sound_speed) {
    memset(s, 0, sizeof *s);
    if (!g || g->n < 2 || g->n > KVDSP_SRP_MAX_MICS) return -1;
    kvdsp_srp_config_t cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.n_mics = g->n;
    memcpy(cfg.pos, g->pos, sizeof cfg.pos);
    memcpy(cfg.dir, g->dir, sizeof cfg.dir);
    memcpy(cfg.cardioid, g->cardioid, sizeof cfg.cardioid);
    for (int i = 0; i < g->n; ++i) cfg.rows[i] = idx[i];
    cfg.fs = fs;
    cfg.sound_speed = sound_speed;
    cfg.grid_id = KVDSP_GRID_HALFSPHERE;
    cfg.n_points = 64;
    cfg.vad_threshold_db = 6.0f;
    cfg.steady_peaks = 1;
    /* The beam follows talkers: the map reads the voice band, where a steady hiss above it cannot win; short
     * arrays read the high band (see KVDSP_AUTOSTEER_SHORT_RATIO). */
    float longest = 0.0f;
    for (int i = 0; i < g->n; ++i)
        for (int j = i + 1; j < g->n; ++j) {
            const float d[3] = {g->pos[j][0] - g->pos[i][0], g->pos[j][1] - g->pos[i][1], g->pos[j][2] - g->pos[i][2]};
            const float l = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (l > longest) longest = l;
        }
    const float c = kvdsp_isfinite(sound_speed) && sound_speed > 0.0f ? sound_speed : KVDSP_SOUND_SPEED;
    if (g->n > KVDSP_AUTOSTEER_NOTCH_MAX_MICS || longest > c / (KVDSP_AUTOSTEER_SHORT_RATIO * KVDSP_SRP_BAND_LO_HZ)) {
        cfg.band_lo_hz = KVDSP_AUTOSTEER_BAND_LO_HZ;
        cfg.band_hi_hz = KVDSP_AUTOSTEER_BAND_HI_HZ;
    }
    if (kvdsp_srp_init(&s->srp, &cfg) != 0) return -1;
    /* Steering a beam needs far less than the tracker's schedule: one observation per 16 hops (43 ms at
     * 48 kHz) and one map per 32 (85 ms, the steering step scaled to match) keep the mode cheap; on arrays of
     * more than 4 microphones, whose maps weigh more pairs, one map per 64. */
    kvdsp_srp_set_schedule(&s->srp, KVDSP_AUTOSTEER_OBS_HOPS,
                           g->n > 4 ? KVDSP_AUTOSTEER_SWEEP_HOPS_LARGE : KVDSP_AUTOSTEER_SWEEP_HOPS);
    s->step = kvdsp_srp_per_sweep(&s->srp, 0.3f);
    s->held_decay = (float)exp(-(double)s->srp.slices * KVDSP_SRP_HOP / fs / KVDSP_AUTOSTEER_HELD_TAU_S);
    {
        const double refresh_s = (double)s->srp.slices * KVDSP_SRP_HOP / fs;
        s->swing_alpha = (float)(1.0 - exp(-refresh_s / KVDSP_AUTOSTEER_SWING_TAU_S));
        s->swing_rise = (float)pow(10.0, 0.1 * KVDSP_AUTOSTEER_SWING_RISE_DB * refresh_s);
        s->quiet_every = (int)lround(KVDSP_AUTOSTEER_SWING_QUIET_S / refresh_s);
        if (s->quiet_every < 1) s->quiet_every = 1;
    }
    s->pools = !(cfg.band_hi_hz > 0.0f);
    s->beams = g->n <= KVDSP_AUTOSTEER_BEAM_MAX_MICS;
    s->n_mics = g->n;
    s->notches = g->n <= KVDSP_AUTOSTEER_NOTCH_MAX_MICS;
    for (int i = 0; i < g->n; ++i) s->idx[i] = idx[i];
    /* the probes: every KVDSP_AUTOSTEER_PROBE_DEG at elevation 0, each kept unless its delays are an earlier one's
     * (a planar array's front and back) */
    s->n_probes = 0;
    for (int k = 0; s->beams && k < KVDSP_AUTOSTEER_PROBES; ++k) {
        const int turn = (k + 1) / 2 * (k % 2 ? 1 : -1); /* 0, +1, -1, +2, -2, ... steps */
        const double a = turn * KVDSP_AUTOSTEER_PROBE_DEG * KVDSP_PI / 180.0;
        float *u = s->probe_dir[s->n_probes];
        u[0] = (float)sin(a);
        u[1] = 0.0f;
        u[2] = (float)cos(a);
        lags_toward(s, u, s->probe_lag[s->n_probes]);
        beam_cut(s, s->probe_lag[s->n_probes], s->probe_cut[s->n_probes]);
        int twin = 0;
        for (int j = 0; j < s->n_probes && !twin; ++j)
            twin = !memcmp(s->probe_lag[j], s->probe_lag[s->n_probes], sizeof(int) * (size_t)s->n_mics);
        if (!twin) ++s->n_probes;
    }
    {
        kvdsp_steady_notch_t *b = &s->notch;
        b->decim = 1;
        while (2 * b->decim <= KVDSP_SRP_HOP / KVDSP_AUTOSTEER_NOTCH_LAGS && fs / (float)b->decim > KVDSP_AUTOSTEER_NOTCH_RATE_HZ) b->decim *= 2;
        const double fs_d = (double)fs / b->decim, hop_s = (double)KVDSP_SRP_HOP / fs;
        b->dc_r = (float)exp(-2.0 * KVDSP_PI * 100.0 / fs_d);
        /* the band read every other observation; where those are far apart in time (the stream's rate well under
         * 48 kHz: at 16 kHz a read per 256 ms would average barely one hop per time constant, and a hop of speech
         * read near the floor would hold or hide a peak), more often (see KVDSP_AUTOSTEER_NOTCH_READ_S) */
        int S = 2 * s->srp.obs_every;
        if (s->srp.obs_every >= 4)
            while (S % 2 == 0 && S >= 8 && S * hop_s > 1.41421356 * KVDSP_AUTOSTEER_NOTCH_READ_S) S /= 2;
        b->read_hops = S;
        b->design_reads = 2 * s->srp.obs_every / S > 2 ? 2 * s->srp.obs_every / S : 2;
        b->window_reads = (int)lround(KVDSP_AUTOSTEER_NOTCH_WINDOW_S / ((double)S * hop_s));
        if (b->window_reads < 1) b->window_reads = 1;
        {
            const int K = s->srp.obs_every;
            b->busy_from = S < 2 * K ? S - 2 : K >= 4 ? K - 3 : K > 1 ? K - 2 : 0;
        }
        /* one hop teaches per read: the band's time constant in time, whatever the schedule */
        const double every = (double)S * hop_s;
        b->alpha = (float)(1.0 - exp(-every / KVDSP_AUTOSTEER_NOTCH_TAU_S));
        const double rho = 1.0 - KVDSP_PI * (double)KVDSP_AUTOSTEER_NOTCH_BW_HZ / fs;
        b->a2 = (float)(rho * rho);
        b->rise = (float)pow(10.0, 0.3 * every); /* 3 dB per second */
        double hi = KVDSP_AUTOSTEER_NOTCH_HI_HZ;
        if (hi > 0.45 * fs_d) hi = 0.45 * fs_d;
        const double lo = KVDSP_AUTOSTEER_NOTCH_LO_HZ, df = (hi - lo) / (KVDSP_AUTOSTEER_NOTCH_BINS - 1);
        b->side = (int)lround(KVDSP_AUTOSTEER_NOTCH_SIDE_HZ / df);
        for (int k = 0; k < KVDSP_AUTOSTEER_NOTCH_BINS; ++k) {
            b->bin_hz[k] = (float)(lo + df * k);
            for (int l = 1; l <= KVDSP_AUTOSTEER_NOTCH_LAGS; ++l)
                b->cosines[k][l - 1] = (float)((1.0 + cos(KVDSP_PI * l / (KVDSP_AUTOSTEER_NOTCH_LAGS + 1))) *
                                               cos(2.0 * KVDSP_PI * (lo + df * k) * l / fs_d));
        }
    }
    if (kvdsp_das_init(&s->das, fs, g->n, (const float(*)[3])g->pos, (const float(*)[3])g->dir, g->cardioid, idx,
                       sound_speed) != 0)
        return -1;
    s->vad_on = 1;
    kvdsp_autosteer_reset(s);
    return 0;
}

/* The spread reads' means and floors, learnt afresh (none yet). */
static void forget_spread_swings(kvdsp_autosteer_t *s) {
    memset(s->held_smean, 0, sizeof s->held_smean);
    memset(s->held_slow, 0, sizeof s->held_slow);
    memset(s->probe_smean, 0, sizeof s->probe_smean);
    memset(s->probe_slow, 0, sizeof s->probe_slow);
}

void kvdsp_autosteer_reset(kvdsp_autosteer_t *s) {
    kvdsp_srp_reset(&s->srp);
    kvdsp_das_reset(&s->das);
    s->seen_refreshes = 0;
    kvdsp_steady_notch_t *b = &s->notch;
    b->dc_x1 = b->dc_y1 = b->last = 0.0f;
    b->cycle = 0;
    memset(b->r, 0, sizeof b->r);
    b->started = 0;
    b->floor = 0.0f;
    b->designs = 0;
    b->window_taught = b->windows = 0;
    b->on = 0;
    s->reads_feed = 0;
    for (int i = 0; i < s->n_mics; ++i) s->srp.cfg.rows[i] = s->idx[i];
    b->b1 = b->a1 = b->hz = 0.0f;
    memset(b->z, 0, sizeof b->z);
    memset(s->held, 0, sizeof s->held);
    memset(s->held_pow, 0, sizeof s->held_pow);
    memset(s->held_mean, 0, sizeof s->held_mean);
    memset(s->held_low, 0, sizeof s->held_low);
    memset(s->probe_pow, 0, sizeof s->probe_pow);
    memset(s->probe_mean, 0, sizeof s->probe_mean);
    memset(s->probe_low, 0, sizeof s->probe_low);
    memset(s->held_spow, 0, sizeof s->held_spow);
    memset(s->probe_spow, 0, sizeof s->probe_spow);
    forget_spread_swings(s);
    s->spread_left = s->spread = s->spread_over = 0;
    s->quiet_at = 0;
    s->steer[0] = s->steer[1] = 0.0f;
    s->steer[2] = 1.0f;
    kvdsp_das_steer(&s->das, s->steer);
}

void kvdsp_autosteer_set_vad(kvdsp_autosteer_t *s, int32_t on) { s->vad_on = on != 0; }

/* One hop of the first microphone summed down into h (restart: the first of the observation's two hops). */
static void notch_decimate(kvdsp_steady_notch_t *b, const float *x, int step, int restart, float *h) {
    const int D = b->decim, n = KVDSP_SRP_HOP / D;
    float x1 = b->dc_x1, y1 = b->dc_y1, last = b->last;
    if (restart) {
        float v = 0.0f;
        for (int k = 0; k < D; ++k) v += x[(ptrdiff_t)k * step];
        x1 = v;
        y1 = last = 0.0f;
    }
    const float r = b->dc_r;
    const ptrdiff_t stride = (ptrdiff_t)step;
    for (int j = 0; j < n; ++j, x += D * stride) {
        float v = 0.0f;
        for (int k = 0; k < D; ++k) v += x[k * stride];
        const float y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        h[j] = y - last;
        last = y;
    }
    b->last = last;
    b->dc_x1 = x1;
    b->dc_y1 = kvdsp_flush(y1);
}

/* The observation's second hop teaches the band if it is near the floor: its correlation at the lags, reaching
 * back into the first hop. Returns whether it taught. */
static int notch_learn(kvdsp_steady_notch_t *b) {
    const int n = KVDSP_SRP_HOP / b->decim, L = KVDSP_AUTOSTEER_NOTCH_LAGS;
    const float *h = b->hist + n;
    float c[KVDSP_AUTOSTEER_NOTCH_LAGS + 1];
    {
        float sum = 0.0f;
        for (int j = 0; j < n; ++j) sum += h[j] * h[j];
        c[0] = sum / (float)n;
    }
    const float e = c[0] + 1e-20f;
    b->floor = b->floor > 0.0f && b->floor * b->rise < e ? b->floor * b->rise : e;
    if (!(c[0] < KVDSP_AUTOSTEER_NOTCH_NEAR * b->floor)) return 0;
    /* four lags at a time */
    _Static_assert(KVDSP_AUTOSTEER_NOTCH_LAGS % 4 == 0, "the lags come in fours");
    for (int l = 1; l <= L; l += 4) {
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
        for (int j = 0; j < n; ++j) {
            const float v = h[j];
            s0 += v * h[j - l];
            s1 += v * h[j - l - 1];
            s2 += v * h[j - l - 2];
            s3 += v * h[j - l - 3];
        }
        c[l] = s0 / (float)n;
        c[l + 1] = s1 / (float)n;
        c[l + 2] = s2 / (float)n;
        c[l + 3] = s3 / (float)n;
    }
    const float a = b->started ? b->alpha : 1.0f;
    b->started = 1;
    for (int l = 0; l <= L; ++l) b->r[l] += a * (c[l] - b->r[l]);
    return 1;
}

/* The spectrum of the band learnt so far at the bins, into p. */
static void notch_spectrum(const kvdsp_steady_notch_t *b, float *p) {
    const int L = KVDSP_AUTOSTEER_NOTCH_LAGS, N = KVDSP_AUTOSTEER_NOTCH_BINS;
    /* four bins at a time */
    _Static_assert(KVDSP_AUTOSTEER_NOTCH_BINS % 4 == 0, "the spectrum's bins come in fours");
    for (int k = 0; k < N; k += 4) {
        const float *c0 = b->cosines[k], *c1 = b->cosines[k + 1], *c2 = b->cosines[k + 2], *c3 = b->cosines[k + 3];
        float v0 = b->r[0], v1 = v0, v2 = v0, v3 = v0;
        for (int l = 0; l < L; ++l) {
            const float r = b->r[l + 1];
            v0 += r * c0[l];
            v1 += r * c1[l];
            v2 += r * c2[l];
            v3 += r * c3[l];
        }
        p[k] = v0;
        p[k + 1] = v1;
        p[k + 2] = v2;
        p[k + 3] = v3;
    }
}

/* After a hop that taught, with p its spectrum: each bin's lowest in the current window, the windows moving on
 * every window_reads. */
static void notch_track_low(kvdsp_steady_notch_t *b, const float *p) {
    const int N = KVDSP_AUTOSTEER_NOTCH_BINS, U = KVDSP_AUTOSTEER_NOTCH_WINDOWS;
    float *cur = b->low[U];
    if (b->window_taught == 0) {
        memcpy(cur, p, sizeof(float) * (size_t)N);
    } else {
        for (int k = 0; k < N; ++k) cur[k] = p[k] < cur[k] ? p[k] : cur[k];
    }
    if (++b->window_taught >= b->window_reads) {
        memmove(b->low[0], b->low[1], sizeof(float) * (size_t)(U * N)); /* the oldest out, the current in */
        b->window_taught = 0;
        if (b->windows < U) ++b->windows;
    }
}

/* The notch from the band learnt so far (p: its spectrum; fs: the full rate): the spectrum's highest steady bin (see
 * KVDSP_AUTOSTEER_NOTCH_WINDOWS), refined between its neighbours. A notch already on stays
 * where a peak within half its width of its centre still stands KVDSP_AUTOSTEER_NOTCH_HOLD times over its sides
 * (each peak judged against its own threshold). */
static void notch_design(kvdsp_steady_notch_t *b, const float *p, float fs) {
    const int was_on = b->on;
    b->on = 0;
    if (!b->started || !(b->r[0] > 1e-20f)) return;
    const int N = KVDSP_AUTOSTEER_NOTCH_BINS, U = KVDSP_AUTOSTEER_NOTCH_WINDOWS;
    float low[KVDSP_AUTOSTEER_NOTCH_BINS];
    {
        /* the windows complete (the latest last), and the current one if it has taught */
        const int from = U - b->windows, to = b->window_taught > 0 ? U : U - 1;
        if (to < from) return;
        memcpy(low, b->low[from], sizeof low);
        for (int u = from + 1; u <= to; ++u)
            for (int k = 0; k < N; ++k) low[k] = b->low[u][k] < low[k] ? b->low[u][k] : low[k];
    }
    /* the peak that stands highest over the spectrum either side of it; a new one only where it is steady */
    const int d = b->side;
    int top = -1;
    float best = 1.0f; /* the highest peak over its threshold */
    for (int k = d; k < N - d; ++k) {
        if (!(p[k] > 0.0f) || p[k] < p[k - 1] || p[k] < p[k + 1]) continue;
        const float around = 0.5f * (p[k - d] + p[k + d]);
        const int held = was_on && fabsf(b->bin_hz[k] - b->hz) < 0.5f * KVDSP_AUTOSTEER_NOTCH_BW_HZ;
        if (!held && !(low[k] >= KVDSP_AUTOSTEER_NOTCH_STEADY * p[k])) continue;
        const float need = held ? KVDSP_AUTOSTEER_NOTCH_HOLD : KVDSP_AUTOSTEER_NOTCH_PEAK;
        if (p[k] > best * need * around) {
            best = around > 0.0f ? p[k] / (need * around) : 1e9f;
            top = k;
        }
    }
    if (top < 0) return;
    float f = b->bin_hz[top];
    {
        const float dd = p[top - 1] - 2.0f * p[top] + p[top + 1];
        if (dd < 0.0f) f += (b->bin_hz[1] - b->bin_hz[0]) * 0.5f * (p[top - 1] - p[top + 1]) / dd;
    }
    b->hz = f;
    const float cw = cosf(2.0f * (float)KVDSP_PI * f / fs);
    b->b1 = -2.0f * cw;
    b->a1 = -2.0f * sqrtf(b->a2) * cw;
    b->on = 1;
}

/* Microphone samples through the notch (state z: x[n-1], x[n-2], y[n-1], y[n-2]). */
static void notch_run(const kvdsp_steady_notch_t *b, float *z, const float *x, int step, float *y, int n) {
    const float b1 = b->b1, a1 = b->a1, a2 = b->a2;
    float x1 = z[0], x2 = z[1], y1 = z[2], y2 = z[3];
    for (int t = 0; t < n; ++t) {
        const float v = x[(ptrdiff_t)t * step];
        const float o = v + b1 * x1 + x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = o;
        y[t] = o;
    }
    z[0] = x1;
    z[1] = x2;
    z[2] = kvdsp_flush(y1);
    z[3] = kvdsp_flush(y2);
}

/* The observation's second hop, read: it teaches the band if near the floor, and a new design follows every
 * `reads_per_design` hops that taught. */
static void notch_teach(kvdsp_autosteer_t *s, int reads_per_design) {
    kvdsp_steady_notch_t *b = &s->notch;
    if (!notch_learn(b)) return;
    float p[KVDSP_AUTOSTEER_NOTCH_BINS];
    notch_spectrum(b, p);
    notch_track_low(b, p);
    if (++b->designs >= reads_per_design) {
        b->designs = 0;
        notch_design(b, p, s->srp.fs);
    }
}

/* The band read more often than every other observation (the stream's rate well under 48 kHz): the first
 * microphone's two hops ending every read_hops hops (a divisor of the observation's, the last two of them the
 * observation's own), a new design after design_reads hops that taught (as many as are read over two
 * observations: no more designs in time than there are reads at 48 kHz). Called after the tracker's feed for the
 * hop. */
static void notch_read(kvdsp_autosteer_t *s, const float *in, kvdsp_layout_t lay, int phase) {
    kvdsp_steady_notch_t *b = &s->notch;
    const int at = phase % b->read_hops, n = KVDSP_SRP_HOP / b->decim;
    if (at < b->read_hops - 2) return;
    notch_decimate(b, in + (ptrdiff_t)s->idx[s->srp.used[0]] * lay.ch_step, lay.frame_step, at == b->read_hops - 2,
                   b->hist + (at == b->read_hops - 1 ? n : 0));
    if (at == b->read_hops - 1) notch_teach(s, b->design_reads);
}

/* The tracker's feed for this hop: while a steady band is held, the hops of an observation through the notch,
 * the tracker reading them from s->feed (microphone m on row m); else the microphones themselves (the feed is
 * the input). The tracker reads those two hops (of the second, the samples its lags reach) and the end of the one
 * before them (its front end's warm-up) and nothing else; the notch starts on the first of the two from that
 * hop's last inputs, its outputs taken as 0 (they are nearly so for the band it takes out). */
static void fill_feed(kvdsp_autosteer_t *s, const float *in, kvdsp_layout_t lay) {
    if (!s->notches) return; /* the tracker reads the microphones themselves */
    const int K = s->srp.obs_every, phase = s->srp.obs_phase;
    kvdsp_steady_notch_t *b = &s->notch;
    if (phase < b->busy_from) return; /* nothing read nor fed on this hop */
    if (K >= 4 ? phase < K - 3 : K > 1 && phase < K - 2) {
        notch_read(s, in, lay, phase); /* before the observation: a read of the band's own */
        return;
    }
    const int lead_in = K >= 4 && phase == K - 3, step = lay.frame_step;
    const int filter = b->on && !lead_in;
    if (b->on) {
        /* of the observation's second hop the tracker reads no further than its lags reach */
        const int n = phase == K - 1 && K >= 4 ? 8 * ((63 + s->srp.lag_reach) / 8 + 1) : KVDSP_SRP_HOP;
        for (int k = 0; k < s->srp.n_used; ++k) {
            const int m = s->srp.used[k];
            const float *x = in + (ptrdiff_t)s->idx[m] * lay.ch_step;
            float *z = b->z[m];
            if (filter) {
                notch_run(b, z, x, step, s->feed + (ptrdiff_t)m * KVDSP_SRP_HOP, n < KVDSP_SRP_HOP ? n : KVDSP_SRP_HOP);
            } else {
                z[0] = x[(ptrdiff_t)(KVDSP_SRP_HOP - 1) * step];
                z[1] = x[(ptrdiff_t)(KVDSP_SRP_HOP - 2) * step];
                z[2] = z[3] = 0.0f;
            }
        }
    }
    if (filter != s->reads_feed) {
        s->reads_feed = filter;
        for (int i = 0; i < s->n_mics; ++i) s->srp.cfg.rows[i] = filter ? i : s->idx[i];
    }
    /* every other observation the first microphone's two hops read the band (a steady band moves slowly); a new
     * design after two hops that taught */
    if (lead_in) return;
    if (b->read_hops < 2 * K) {
        notch_read(s, in, lay, phase); /* the band read on its own schedule */
        return;
    }
    const int n = KVDSP_SRP_HOP / b->decim, skip = b->cycle;
    const float *x0 = in + (ptrdiff_t)s->idx[s->srp.used[0]] * lay.ch_step;
    if (K == 1) {
        memcpy(b->hist, b->hist + n, sizeof(float) * (size_t)n);
        notch_decimate(b, x0, step, 0, b->hist + n);
    } else if (!skip) {
        notch_decimate(b, x0, step, phase == K - 2, b->hist + (phase == K - 1 ? n : 0));
    }
    if (K > 1 && phase != K - 1) return;
    b->cycle = !skip;
    if (!skip) notch_teach(s, 2);
}

/* Each microphone's whole-sample delay that lines up a wave from direction u (the least 0). */
static void lags_toward(const kvdsp_autosteer_t *s, const float *u, int *lag) {
    const float scale = s->srp.fs / s->srp.c;
    int least = 0;
    for (int m = 0; m < s->n_mics; ++m) {
        const float *p = s->srp.cfg.pos[m];
        lag[m] = (int)lroundf(scale * (p[0] * u[0] + p[1] * u[1] + p[2] * u[2]));
        if (m == 0 || lag[m] < least) least = lag[m];
    }
    for (int m = 0; m < s->n_mics; ++m) lag[m] -= least;
}

static void held_lags(kvdsp_autosteer_t *s, int k) {
    lags_toward(s, s->held_dir[k], s->held_lag[k]);
    beam_cut(s, s->held_lag[k], s->held_cut[k]);
}

/* Each microphone's start in a hop for the beam at whole-sample delays lag, from sample KVDSP_AUTOSTEER_BEAM_FROM on
 * (the delays stay within the hop: KVDSP_AUTOSTEER_BEAM_FROM samples cover a 114 mm baseline at 48 kHz; a longer
 * array's few larger delays are cut to it), in frame steps. */
static void beam_cut(const kvdsp_autosteer_t *s, const int *lag, int *cut) {
    for (int m = 0; m < KVDSP_AUTOSTEER_BEAM_MAX_MICS; ++m)
        cut[m] = m >= s->n_mics ? 0
                                : KVDSP_AUTOSTEER_BEAM_FROM - (lag[m] < KVDSP_AUTOSTEER_BEAM_FROM ? lag[m] : KVDSP_AUTOSTEER_BEAM_FROM);
}

/* One beam's power over a hop: n_t samples of the microphones x from their starts c (frame steps), steps j apart.
 * Unrolled for KVDSP_AUTOSTEER_BEAM_MAX_MICS microphones. */
_Static_assert(KVDSP_AUTOSTEER_BEAM_MAX_MICS == 4, "beam_sum adds four microphones");
static inline float beam_sum(const float *const *x, const int *c, ptrdiff_t step, const ptrdiff_t *j, int n_t) {
    const float *x0 = x[0] + c[0] * step, *x1 = x[1] + c[1] * step, *x2 = x[2] + c[2] * step, *x3 = x[3] + c[3] * step;
    const ptrdiff_t j0 = j[0], j1 = j[1], j2 = j[2], j3 = j[3];
    float e = 0.0f;
    for (int t = 0; t < n_t; ++t) {
        const float y = *x0 + *x1 + *x2 + *x3;
        e += y * y;
        x0 += j0;
        x1 += j1;
        x2 += j2;
        x3 += j3;
    }
    return e;
}

/* The power over one hop of the beams toward the held directions in use and of the probes, every every-th sample
 * (the power, not the waveform, is wanted), added to held_pow and probe_pow (one schedule's). Each beam's starts
 * come from its delays (beam_cut, worked out when its direction changes); its samples are read in one pass. */
static inline __attribute__((always_inline)) void read_beams(kvdsp_autosteer_t *s, const float *in,
                                                             kvdsp_layout_t lay, int every, float *held_pow,
                                                             float *probe_pow) {
    /* KVDSP_AUTOSTEER_BEAM_MAX_MICS microphones at most, those missing read a zero in place */
    enum { MAX_M = KVDSP_AUTOSTEER_BEAM_MAX_MICS };
    static const float zero = 0.0f;
    const ptrdiff_t step = lay.frame_step, jump = every * step;
    const int n_t = (KVDSP_SRP_HOP - KVDSP_AUTOSTEER_BEAM_FROM) / every, n_m = s->n_mics < MAX_M ? s->n_mics : MAX_M;
    const float *x[MAX_M];
    ptrdiff_t j[MAX_M];
    for (int m = 0; m < MAX_M; ++m) {
        x[m] = m < n_m ? in + (ptrdiff_t)s->idx[m] * lay.ch_step : &zero;
        j[m] = m < n_m ? jump : 0;
    }
    for (int k = 0; k < KVDSP_AUTOSTEER_DIRS; ++k)
        if (s->held[k] > 0.0f) held_pow[k] += beam_sum(x, s->held_cut[k], step, j, n_t);
    for (int k = 0; k < s->n_probes; ++k) probe_pow[k] += beam_sum(x, s->probe_cut[k], step, j, n_t);
}

/* A refresh's beam power p into the mean and the floor of its swing (floor 0: none yet). The floor rises slowly,
 * and jumps to the least power of the last windows (q) once that stands well over it (see
 * KVDSP_AUTOSTEER_SWING_QUIET_WINDOWS): a band switched on during the take lifts it to the band's level within two
 * seconds. */
static void swing_update(const kvdsp_autosteer_t *s, float p, float *mean, float *low, kvdsp_swing_quiet_t *q) {
    enum { U = KVDSP_AUTOSTEER_SWING_QUIET_WINDOWS };
    if (!(p > 0.0f)) return;
    if (!(*low > 0.0f)) {
        *mean = *low = p;
        q->windows = 0;
        q->least[U] = p;
        return;
    }
    *mean += s->swing_alpha * (p - *mean);
    const float risen = *low * s->swing_rise;
    *low = risen < p ? risen : p;
    q->least[U] = s->quiet_at == 0 || p < q->least[U] ? p : q->least[U];
    if (q->windows < U) return;
    float least = q->least[U];
    for (int u = 0; u < U; ++u) least = q->least[u] < least ? q->least[u] : least;
    if (least > KVDSP_AUTOSTEER_SWING_QUIET_LIFT * *low) *low = least;
}

/* The windows of every beam's least move on (see swing_update). */
static void swing_quiet_next(kvdsp_swing_quiet_t *q, int n) {
    enum { U = KVDSP_AUTOSTEER_SWING_QUIET_WINDOWS };
    for (int k = 0; k < n; ++k) {
        memmove(q[k].least, q[k].least + 1, sizeof(float) * (size_t)U);
        if (q[k].windows < U) ++q[k].windows;
    }
}

/* A beam's swing, its mean over its floor (0: none yet); while the reads are spread, the lesser of the spread reads'
 * and the observations' hops': a talker's syllables swing his beam on both, a steady band's fades only the second */
static float swing_of(const kvdsp_autosteer_t *s, float mean, float low, float smean, float slow) {
    const float r = low > 0.0f ? mean / low : 0.0f;
    if (!s->spread || !(slow > 0.0f)) return s->spread ? 0.0f : r;
    return r > 0.0f && r < smean / slow ? r : smean / slow;
}

/* At a map refresh: every slot's energy added to the direction it points, and the direction held most (where the
 * beams are read and the speech gate is on, weighed by how much its beam swings: see KVDSP_AUTOSTEER_SWING_POWER;
 * with the gate off the beam follows the strongest source, steady or not). */
static const float *held_direction(kvdsp_autosteer_t *s) {
    for (int k = 0; k < KVDSP_AUTOSTEER_DIRS; ++k) {
        s->held[k] *= s->held_decay;
        swing_update(s, s->held_pow[k], &s->held_mean[k], &s->held_low[k], &s->held_quiet[k]);
        swing_update(s, s->held_spow[k], &s->held_smean[k], &s->held_slow[k], &s->held_squiet[k]);
        s->held_pow[k] = s->held_spow[k] = 0.0f;
    }
    for (int k = 0; k < s->n_probes; ++k) {
        swing_update(s, s->probe_pow[k], &s->probe_mean[k], &s->probe_low[k], &s->probe_quiet[k]);
        swing_update(s, s->probe_spow[k], &s->probe_smean[k], &s->probe_slow[k], &s->probe_squiet[k]);
        s->probe_pow[k] = s->probe_spow[k] = 0.0f;
    }
    if (++s->quiet_at >= s->quiet_every) {
        s->quiet_at = 0;
        swing_quiet_next(s->held_quiet, KVDSP_AUTOSTEER_DIRS);
        swing_quiet_next(s->held_squiet, KVDSP_AUTOSTEER_DIRS);
        swing_quiet_next(s->probe_quiet, KVDSP_AUTOSTEER_PROBES);
        swing_quiet_next(s->probe_squiet, KVDSP_AUTOSTEER_PROBES);
    }
    for (int j = 0; j < KVDSP_SRP_SLOTS; ++j) {
        const float e = s->srp.slot_e[j], *u = s->srp.slot_dir[j];
        if (!(e > 0.0f)) continue;
        int at = -1, weakest = 0;
        float nearest = KVDSP_AUTOSTEER_DIR_COS;
        for (int k = 0; k < KVDSP_AUTOSTEER_DIRS; ++k) {
            if (s->held[k] < s->held[weakest]) weakest = k;
            if (!(s->held[k] > 0.0f)) continue;
            const float *h = s->held_dir[k];
            const float d = h[0] * u[0] + h[1] * u[1] + h[2] * u[2];
            if (d > nearest) {
                nearest = d;
                at = k;
            }
        }
        if (at < 0) {
            at = weakest;
            memcpy(s->held_dir[at], u, sizeof s->held_dir[at]);
            s->held[at] = 0.0f;
            s->held_mean[at] = s->held_low[at] = s->held_smean[at] = s->held_slow[at] = 0.0f;
        } else {
            float *h = s->held_dir[at];
            for (int k = 0; k < 3; ++k) h[k] += 0.5f * (u[k] - h[k]);
            const float l = sqrtf(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
            for (int k = 0; k < 3; ++k) h[k] /= l;
        }
        if (s->beams) held_lags(s, at);
        s->held[at] += e;
    }
    /* the strongest, each direction counting those within KVDSP_AUTOSTEER_POOL_COS of it where the beam reads the
     * high band */
    s->swing = 0.0f;
    int top = -1, swung = -1;
    float most = 0.0f, swing_most = 0.0f;
    for (int k = 0; k < KVDSP_AUTOSTEER_DIRS; ++k) {
        if (!(s->held[k] > 0.0f)) continue;
        float e = s->held[k];
        if (s->pools) {
            const float *h = s->held_dir[k];
            for (int j = 0; j < KVDSP_AUTOSTEER_DIRS; ++j) {
                const float *o = s->held_dir[j];
                if (j != k && s->held[j] > 0.0f && h[0] * o[0] + h[1] * o[1] + h[2] * o[2] > KVDSP_AUTOSTEER_POOL_COS)
                    e += s->held[j];
            }
        }
        if (top < 0 || e > most) {
            most = e;
            top = k;
        }
        const float r = swing_of(s, s->held_mean[k], s->held_low[k], s->held_smean[k], s->held_slow[k]);
        if (s->beams && s->vad_on && r > 0.0f) {
            float w = r;
            for (int i = 1; i < KVDSP_AUTOSTEER_SWING_POWER; ++i) w *= r;
            if (swung < 0 || e * w > swing_most) {
                swing_most = e * w;
                swung = k;
                s->swing = r;
            }
        }
    }
    if (swung >= 0) top = swung;
    /* a probe whose beam swings KVDSP_AUTOSTEER_PROBE_OVER (long arrays: KVDSP_AUTOSTEER_LONG_PROBE_OVER) times
     * more than the chosen held direction's takes its place (a talker the map has not read beside a steady band it
     * reads) */
    int probe = -1;
    const float held_swing = s->swing,
                over = !s->pools              ? KVDSP_AUTOSTEER_LONG_PROBE_OVER
                       : s->spread           ? KVDSP_AUTOSTEER_SPREAD_PROBE_OVER
                                            : KVDSP_AUTOSTEER_PROBE_OVER;
    if (swung >= 0)
        for (int k = 0; k < s->n_probes; ++k) {
            const float r = swing_of(s, s->probe_mean[k], s->probe_low[k], s->probe_smean[k], s->probe_slow[k]);
            if (!(r > 0.0f)) continue;
            if (r > over * held_swing && r > s->swing) {
                s->swing = r;
                probe = k;
            }
        }
    if (probe >= 0) return s->probe_dir[probe];
    return top >= 0 ? s->held_dir[top] : NULL;
}

void kvdsp_autosteer_process(kvdsp_autosteer_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride,
                             int n) {
    if (n == KVDSP_SRP_HOP) {
        kvdsp_track_t tracks[KVDSP_SRP_SLOTS];
        if (s->beams && s->pools) {
            if (s->srp.obs_phase >= s->srp.obs_every - 2)
                read_beams(s, in, lay, KVDSP_AUTOSTEER_BEAM_EVERY, s->held_pow, s->probe_pow);
            if (s->spread_left > 0 && s->srp.obs_phase % KVDSP_AUTOSTEER_SPREAD_HOPS == KVDSP_AUTOSTEER_SPREAD_HOPS - 1)
                read_beams(s, in, lay, KVDSP_AUTOSTEER_SPREAD_EVERY, s->held_spow, s->probe_spow);
        } else if (s->beams) {
            read_beams(s, in, lay, KVDSP_AUTOSTEER_LONG_BEAM_EVERY, s->held_pow, s->probe_pow);
        }
        fill_feed(s, in, lay);
        if (s->reads_feed)
            kvdsp_srp_process_hop(&s->srp, s->feed, kvdsp_planar(KVDSP_SRP_HOP), tracks, 0);
        else
            kvdsp_srp_process_hop(&s->srp, in, lay, tracks, 0);
        if (s->srp.refreshes != s->seen_refreshes) {
            s->seen_refreshes = s->srp.refreshes;
            const float *to = held_direction(s);
            const float gate = s->spread ? KVDSP_AUTOSTEER_SPREAD_GATE : KVDSP_AUTOSTEER_SWING_GATE;
            /* the next refresh's reads (see KVDSP_AUTOSTEER_SPREAD_HOLD) */
            if (s->pools) {
                /* the tracker's high-band envelope tells a band only once its correlations, which start from their
                 * first read (correlated in full), have averaged over about their time constant, and only for a band
                 * under the high band's corner, where the tracker reads it so too: a hiss over the corner (4 - 8 kHz)
                 * reads as correlated at times */
                const int settled = (float)s->srp.nt_seen * s->srp.nt_alpha >= 1.0f;
                const int enveloped = settled && s->srp.nt_wf < s->srp.nt_corner &&
                                      s->srp.nt_tonal > KVDSP_SRP_NOTCH_NEAR_TONAL;
                const int steady = s->notch.on || s->srp.notch || enveloped;
                const int was_seen = s->spread_left > 0;
                s->spread_left = steady ? KVDSP_AUTOSTEER_SPREAD_HOLD + 1 : s->spread_left > 0 ? s->spread_left - 1 : 0;
                const float *mean = s->spread ? s->probe_smean : s->probe_mean,
                            *low = s->spread ? s->probe_slow : s->probe_low;
                float least = 0.0f; /* the least swing of the probes, on the reads this refresh made */
                for (int k = 0; k < s->n_probes; ++k)
                    if (low[k] > 0.0f && (least == 0.0f || mean[k] / low[k] < least)) least = mean[k] / low[k];
                if (s->spread_left > 0 && least >= KVDSP_AUTOSTEER_SPREAD_SWING) s->spread_over = 1;
                else if (s->spread_left == 0 || (least > 0.0f && least < KVDSP_AUTOSTEER_SPREAD_UNDER))
                    s->spread_over = 0;
                if (s->spread_left > 0 && !was_seen) {
                    /* a band newly seen: the spread reads learn their swings afresh */
                    forget_spread_swings(s);
                }
                s->spread = s->spread_left > 0 && !s->spread_over;
            }
            /* where the beams are read the gate is the chosen beam's swing rather than the level's (which a steady
             * band can hold shut) */
            const int open = s->beams && s->swing > 0.0f ? s->swing >= gate : s->srp.last_v > 0.5f;
            if (to && s->srp.best_conf > 0.05f && (!s->vad_on || open)) {
                for (int k = 0; k < 3; ++k) s->steer[k] += s->step * (to[k] - s->steer[k]);
                const float l = sqrtf(s->steer[0] * s->steer[0] + s->steer[1] * s->steer[1] + s->steer[2] * s->steer[2]);
                if (l > 1e-6f)
                    for (int k = 0; k < 3; ++k) s->steer[k] /= l;
                kvdsp_das_steer(&s->das, s->steer);
            }
        }
    }
    kvdsp_das_process(&s->das, in, lay, out, out_stride, n);
}
