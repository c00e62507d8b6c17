/* STFT filter-and-sum with a calibration's weights. See gb_beamformer.h. */
#include "gb_beamformer.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "kvblock_generalized_beamformer.h"

struct kvdsp_gb_t {
    int m, n, hop, nh, f_bins; /* microphones, FFT size N, hop N/2, half size N/2, bins N/2 + 1 */
    float fs;
    float *win;                /* N: square-root Hann */
    float *w;                  /* F x M complex: the weights each stream bin uses */
    float *eq;                 /* F, or NULL */
    float gain;
    int stat_nr;
    float nr_k, g_floor, g_alpha, rise;
    float *noise, *g, *p;      /* F each (post-filter): noise floor, gain, smoothed power */
    int started;
    float *frames;             /* M x N: the last N input samples per microphone */
    float *olap;               /* N: overlap-add accumulator */
    float *zr, *zi;            /* N/2 complex work */
    float *xr, *xi;            /* M x F spectra */
    float *yr, *yi;            /* F */
    float *tw_r, *tw_i;        /* N/4 twiddles of the N/2-point FFT */
    float *pt_r, *pt_i;        /* N/2 + 1: exp(-2 pi i k / N) */
    int *rev;                  /* N/2 bit reversal */
    const float *nb;           /* the calibration's noise bins, and how stream bins map onto them */
    int *cal_bin;
};

static int is_pow2(uint32_t v) { return v && !(v & (v - 1)); }

/* The calibration's own consistency checks. */
static int calib_ok(const kvblock_generalized_beamformer_calib_t *c) {
    if (c->magic != KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC) return 0;
    if (c->version != KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SUPPORTED_VERSION_1) return 0;
    const int m = c->nb_channels;
    if (m < 1 || m > 8) return 0;
    for (int i = 0; i < m; ++i)
        if (((c->take_to_calib_channel_map >> (4 * i)) & 0xFu) >= 15u) return 0;
    if (c->ref_channel >= m) return 0;
    if (c->omni_channel >= m && c->omni_channel != 15) return 0;
    if (!is_pow2(c->block_size) || c->block_size < 32) return 0;
    if (c->sample_rate == 0) return 0;
    if (!c->w || !c->d || !c->nb) return 0;
    if (c->front) {
        if (c->front->omni_channel >= m || c->front->nb_gradients > 8 || !c->front->sign) return 0;
        for (int i = 0; i < c->front->nb_gradients; ++i)
            if (((c->front->gradient_channel_map >> (4 * i)) & 0xFu) >= (uint64_t)m) return 0;
    }
    /* Values the stand-in multiplies by must be finite (a NaN would silence the stream for good). */
    const int f = c->block_size + 1;
    for (int k = 0; k < 2 * f * m; ++k)
        if (!kvdsp_isfinite(c->w[k])) return 0;
    for (int k = 0; k < f; ++k)
        if (!kvdsp_isfinite(c->nb[k]) || (c->eq && !kvdsp_isfinite(c->eq[k]))) return 0;
    return 1;
}

void kvdsp_gb_destroy(kvdsp_gb_t *s) {
    if (!s) return;
    free(s->win);
    free(s->w);
    free(s->eq);
    free(s->noise);
    free(s->g);
    free(s->p);
    free(s->frames);
    free(s->olap);
    free(s->zr);
    free(s->zi);
    free(s->xr);
    free(s->xi);
    free(s->yr);
    free(s->yi);
    free(s->tw_r);
    free(s->tw_i);
    free(s->pt_r);
    free(s->pt_i);
    free(s->rev);
    free(s->cal_bin);
    free(s);
}

int kvdsp_gb_create(kvdsp_gb_t **out, uint32_t sample_rate, uint16_t *block_size, const void *calib, uint32_t size,
                    int n_inputs) {
    if (out) *out = 0;
    if (!out || !calib || size < sizeof(kvblock_generalized_beamformer_calib_t)) return KVDSP_GB_NO_CALIBRATION;
    const kvblock_generalized_beamformer_calib_t *c = (const kvblock_generalized_beamformer_calib_t *)calib;
    if (!calib_ok(c)) return KVDSP_GB_INCONSISTENT;
    if (c->nb_channels != n_inputs) return KVDSP_GB_WRONG_COUNT;
    if (sample_rate == 0) return KVDSP_GB_INCONSISTENT;
    /* FFT size at the stream rate: the power of two nearest to the calibration's, scaled (at least 64). */
    const int n_cal = 2 * c->block_size;
    int n;
    if (sample_rate == c->sample_rate) {
        n = n_cal;
    } else {
        const double want = (double)n_cal * sample_rate / c->sample_rate;
        n = (int)pow(2.0, floor(log2(want) + 0.5));
        if (n < 64) n = 64;
    }
    if (n / 2 > 32768) return KVDSP_GB_INCONSISTENT; /* the hop must fit the ABI's 16-bit block size */

    kvdsp_gb_t *s = (kvdsp_gb_t *)calloc(1, sizeof *s);
    if (!s) return KVDSP_GB_NO_MEMORY;
    const int m = c->nb_channels, nh = n / 2, f_bins = nh + 1, f_cal = c->block_size + 1;
    s->m = m;
    s->n = n;
    s->hop = nh;
    s->nh = nh;
    s->f_bins = f_bins;
    s->fs = (float)sample_rate;
    s->win = (float *)malloc(sizeof(float) * n);
    s->w = (float *)malloc(sizeof(float) * 2 * f_bins * m);
    s->eq = c->eq ? (float *)malloc(sizeof(float) * f_bins) : 0;
    s->noise = (float *)calloc(f_bins, sizeof(float));
    s->g = (float *)calloc(f_bins, sizeof(float));
    s->p = (float *)calloc(f_bins, sizeof(float));
    s->frames = (float *)calloc((size_t)m * n, sizeof(float));
    s->olap = (float *)calloc(n, sizeof(float));
    s->zr = (float *)malloc(sizeof(float) * nh);
    s->zi = (float *)malloc(sizeof(float) * nh);
    s->xr = (float *)malloc(sizeof(float) * m * f_bins);
    s->xi = (float *)malloc(sizeof(float) * m * f_bins);
    s->yr = (float *)malloc(sizeof(float) * f_bins);
    s->yi = (float *)malloc(sizeof(float) * f_bins);
    s->tw_r = (float *)malloc(sizeof(float) * (nh / 2 + 1));
    s->tw_i = (float *)malloc(sizeof(float) * (nh / 2 + 1));
    s->pt_r = (float *)malloc(sizeof(float) * f_bins);
    s->pt_i = (float *)malloc(sizeof(float) * f_bins);
    s->rev = (int *)malloc(sizeof(int) * nh);
    s->cal_bin = (int *)malloc(sizeof(int) * f_bins);
    if (!s->win || !s->w || (c->eq && !s->eq) || !s->noise || !s->g || !s->p || !s->frames || !s->olap || !s->zr || !s->zi ||
        !s->xr || !s->xi || !s->yr || !s->yi || !s->tw_r || !s->tw_i || !s->pt_r || !s->pt_i || !s->rev ||
        !s->cal_bin) {
        kvdsp_gb_destroy(s);
        return KVDSP_GB_NO_MEMORY;
    }
    for (int k = 0; k < n; ++k) s->win[k] = (float)sqrt(0.5 + 0.5 * cos(KVDSP_PI * (2.0 * k - n) / n));
    for (int k = 0; k <= nh / 2; ++k) {
        s->tw_r[k] = (float)cos(2.0 * KVDSP_PI * k / nh);
        s->tw_i[k] = (float)-sin(2.0 * KVDSP_PI * k / nh);
    }
    for (int k = 0; k < f_bins; ++k) {
        s->pt_r[k] = (float)cos(2.0 * KVDSP_PI * k / n);
        s->pt_i[k] = (float)-sin(2.0 * KVDSP_PI * k / n);
    }
    int bits = 0;
    while ((1 << bits) < nh) ++bits;
    for (int k = 0; k < nh; ++k) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (k & (1 << b)) r |= 1 << (bits - 1 - b);
        s->rev[k] = r;
    }
    /* Each stream bin takes the calibration bin nearest in frequency (the last one above its Nyquist). */
    for (int k = 0; k < f_bins; ++k) {
        int cb = k;
        if (n != n_cal) {
            const double hz = (double)k * sample_rate / n;
            cb = (int)floor(hz * n_cal / c->sample_rate + 0.5);
            if (cb > f_cal - 1) cb = f_cal - 1;
        }
        s->cal_bin[k] = cb;
        for (int i = 0; i < m; ++i) {
            s->w[2 * (k * m + i)] = c->w[2 * (cb * m + i)];
            s->w[2 * (k * m + i) + 1] = c->w[2 * (cb * m + i) + 1];
        }
        if (s->eq) s->eq[k] = c->eq[cb];
    }
    s->nb = c->nb;
    const uint32_t t = c->tuning_present;
    s->gain = (t & KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GAIN) && kvdsp_isfinite(c->gain_db)
                  ? powf(10.0f, c->gain_db / 20.0f)
                  : 1.0f;
    s->stat_nr = (t & KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_STAT_NR) && kvdsp_isfinite(c->stat_nr);
    s->nr_k = s->stat_nr ? c->stat_nr : 0.0f;
    s->g_floor = 0.1f;
    if ((t & KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_SPEECH_FLOOR) && kvdsp_isfinite(c->speech_floor_db) &&
        c->speech_floor_db > -60.0f)
        s->g_floor = kvdsp_clampf(powf(10.0f, c->speech_floor_db / 20.0f), 0.0f, 1.0f);
    s->g_alpha = kvdsp_alpha((double)nh / sample_rate, 0.030);
    s->rise = (float)pow(10.0, 0.3 * nh / (double)sample_rate);
    kvdsp_gb_reset(s);
    *block_size = (uint16_t)nh;
    *out = s;
    return KVDSP_GB_OK;
}

void kvdsp_gb_reset(kvdsp_gb_t *s) {
    memset(s->frames, 0, sizeof(float) * s->m * s->n);
    memset(s->olap, 0, sizeof(float) * s->n);
    for (int k = 0; k < s->f_bins; ++k) {
        s->noise[k] = s->nb[s->cal_bin[k]] > 0.0f ? s->nb[s->cal_bin[k]] : 0.0f;
        s->g[k] = 1.0f;
        s->p[k] = 0.0f;
    }
    s->started = 0;
}

/* In-place radix-2 FFT of size nh; inverse = conjugate twiddles (unscaled both ways). */
static void fft(const kvdsp_gb_t *s, float *re, float *im, int inverse) {
    const int nh = s->nh;
    for (int k = 0; k < nh; ++k) {
        const int r = s->rev[k];
        if (r > k) {
            float t = re[k];
            re[k] = re[r];
            re[r] = t;
            t = im[k];
            im[k] = im[r];
            im[r] = t;
        }
    }
    for (int len = 2; len <= nh; len <<= 1) {
        const int half = len >> 1, step = nh / len;
        for (int start = 0; start < nh; start += len) {
            for (int j = 0; j < half; ++j) {
                int ti = j * step;
                float wr, wi;
                if (ti <= nh / 2) {
                    wr = s->tw_r[ti];
                    wi = s->tw_i[ti];
                } else { /* exp(-2 pi i t / nh) for t > nh / 2: minus that of t - nh / 2 */
                    ti -= nh / 2;
                    wr = -s->tw_r[ti];
                    wi = -s->tw_i[ti];
                }
                if (inverse) wi = -wi;
                const int a = start + j, b = a + half;
                const float br = re[b] * wr - im[b] * wi, bi = re[b] * wi + im[b] * wr;
                re[b] = re[a] - br;
                im[b] = im[a] - bi;
                re[a] += br;
                im[a] += bi;
            }
        }
    }
}

/* Real N-point DFT (unscaled) of the windowed frame buf * win into bins 0..N/2, through an N/2-point complex
 * FFT of the even (real part) and odd (imaginary part) samples. */
static void rfft_windowed(const kvdsp_gb_t *s, const float *buf, float *outr, float *outi) {
    const int nh = s->nh;
    for (int k = 0; k < nh; ++k) {
        s->zr[k] = buf[2 * k] * s->win[2 * k];
        s->zi[k] = buf[2 * k + 1] * s->win[2 * k + 1];
    }
    fft(s, s->zr, s->zi, 0);
    for (int k = 0; k <= nh; ++k) {
        const int a = k % nh, b = (nh - k) % nh;
        const float zr = s->zr[a], zi = s->zi[a], cr = s->zr[b], ci = -s->zi[b];
        const float er = 0.5f * (zr + cr), ei = 0.5f * (zi + ci); /* DFT of the even samples */
        const float dr = zr - cr, di = zi - ci;                   /* odd samples' DFT = d / (2i) */
        const float or_ = 0.5f * di, oi = -0.5f * dr;
        outr[k] = er + s->pt_r[k] * or_ - s->pt_i[k] * oi;
        outi[k] = ei + s->pt_r[k] * oi + s->pt_i[k] * or_;
    }
}

/* Inverse of the real DFT (scaled by 1 / N) of yr/yi, times the synthesis window, added into olap. */
static void irfft_overlap_add(const kvdsp_gb_t *s) {
    const int nh = s->nh;
    for (int k = 0; k < nh; ++k) {
        const float ar = s->yr[k], ai = s->yi[k], cr = s->yr[nh - k], ci = -s->yi[nh - k];
        const float er = 0.5f * (ar + cr), ei = 0.5f * (ai + ci);
        const float dr = 0.5f * (ar - cr), di = 0.5f * (ai - ci);
        /* odd = d exp(+2 pi i k / N) */
        const float or_ = dr * s->pt_r[k] + di * s->pt_i[k], oi = di * s->pt_r[k] - dr * s->pt_i[k];
        s->zr[k] = er - oi;
        s->zi[k] = ei + or_;
    }
    fft(s, s->zr, s->zi, 1);
    const float scale = 1.0f / (float)nh;
    for (int k = 0; k < nh; ++k) {
        s->olap[2 * k] += s->zr[k] * scale * s->win[2 * k];
        s->olap[2 * k + 1] += s->zi[k] * scale * s->win[2 * k + 1];
    }
}

void kvdsp_gb_process(kvdsp_gb_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n) {
    if (n != s->hop) {
        for (int f = 0; f < n; ++f) out[f * out_stride] = 0.0f;
        return;
    }
    const int N = s->n, hop = s->hop, F = s->f_bins, m = s->m;
    /* Slide each microphone's frame by one hop and transform it. */
    for (int i = 0; i < m; ++i) {
        float *buf = s->frames + (size_t)i * N;
        memmove(buf, buf + hop, sizeof(float) * (N - hop));
        const float *p = in + i * lay.ch_step;
        for (int f = 0; f < hop; ++f) buf[N - hop + f] = p[f * lay.frame_step];
        rfft_windowed(s, buf, s->xr + (size_t)i * F, s->xi + (size_t)i * F);
    }
    /* Y = w^H x, EQ, gain, stationary post-filter. */
    for (int k = 0; k < F; ++k) {
        float yr = 0.0f, yi = 0.0f;
        const float *w = s->w + 2 * k * m;
        for (int i = 0; i < m; ++i) {
            const float wr = w[2 * i], wi = w[2 * i + 1];
            const float ar = s->xr[(size_t)i * F + k], ai = s->xi[(size_t)i * F + k];
            yr += wr * ar + wi * ai; /* conj(w) x */
            yi += wr * ai - wi * ar;
        }
        float g = s->gain * (s->eq ? s->eq[k] : 1.0f);
        if (s->stat_nr) {
            /* Per-bin power smoothed over frames (30 ms); its floor by minimum tracking (falls at once, rises
             * 3 dB/s), starting from the calibration's noise estimate (or the first frame without one). */
            const float p_now = yr * yr + yi * yi;
            s->p[k] = s->started ? kvdsp_flush(s->p[k] + s->g_alpha * (p_now - s->p[k])) : p_now;
            const float p = s->p[k];
            if (s->noise[k] <= 0.0f || p < s->noise[k]) s->noise[k] = p;
            else s->noise[k] *= s->rise;
            float target = 1.0f - s->nr_k * s->noise[k] / (p + 1e-20f);
            if (target < s->g_floor) target = s->g_floor;
            s->g[k] = kvdsp_flush(s->g[k] + s->g_alpha * (target - s->g[k]));
            g *= s->g[k];
        }
        s->yr[k] = yr * g;
        s->yi[k] = yi * g;
    }
    s->started = 1;
    /* Back to time; the first hop of the accumulator is complete. */
    irfft_overlap_add(s);
    for (int f = 0; f < hop; ++f) out[f * out_stride] = s->olap[f];
    memmove(s->olap, s->olap + hop, sizeof(float) * (N - hop));
    memset(s->olap + (N - hop), 0, sizeof(float) * hop);
}
