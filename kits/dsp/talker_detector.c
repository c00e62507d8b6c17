/* Talker detector and own-voice flag. See talker_detector.h. */
#include "talker_detector.h"

#include <string.h>

int kvdsp_td_init(kvdsp_talker_t *s, float fs, int n_pairs, const int *iw, const int *iz) {
    memset(s, 0, sizeof *s);
    if (n_pairs < 1 || n_pairs > KVDSP_TD_MAX_PAIRS) return -1;
    s->fs = fs > 0.0f ? fs : 48000.0f;
    s->n_pairs = n_pairs;
    for (int p = 0; p < n_pairs; ++p) {
        s->iw[p] = iw[p];
        s->iz[p] = iz[p];
    }
    kvdsp_td_reset(s);
    return 0;
}

void kvdsp_td_reset(kvdsp_talker_t *s) {
    kvdsp_floor_vad_init(&s->vad, 6.0f, 6.0f);
    s->wearer = s->others = 0.0f;
    s->score = s->presence = 0.0f;
    s->own_voice = 0;
    s->a_n = 0;
}

/* A control output: v in every frame (none when out is NULL). */
static void fill(float *out, int stride, int n, float v) {
    if (!out) return;
    int f = 0;
    if (stride == 1)
        for (; f + 4 <= n; f += 4) {
            out[f] = v;
            out[f + 1] = v;
            out[f + 2] = v;
            out[f + 3] = v;
        }
    for (; f < n; ++f) out[f * stride] = v;
}

/* Frames per frame that enters the block's sums: the score and the presence are ratios and levels of mean
 * powers, which one frame in four estimates as well (zero-lag products: the decimation aliases nothing into
 * them). */
#define TD_STATS_EVERY 4

void kvdsp_td_process(kvdsp_talker_t *s, const float *in, kvdsp_layout_t lay, float *wearer, float *others,
                      int out_stride, int n) {
    if (n <= 0) return;
    /* Per pair: sum W Z and sum (W^2 + Z^2); mouth cardioid v = (W + Z) / 2, anti-cardioid a = (W - Z) / 2 give
     * pv - pa = sum W Z and pv + pa = sum (W^2 + Z^2) / 2. */
    float wz[KVDSP_TD_MAX_PAIRS] = {0}, ee[KVDSP_TD_MAX_PAIRS] = {0};
    float omni = 0.0f;
    const int np = s->n_pairs, step = TD_STATS_EVERY * lay.frame_step;
    int used = 0;
    for (int p = 0; p < np; ++p) {
        const float *w = in + s->iw[p] * lay.ch_step, *z = in + s->iz[p] * lay.ch_step;
        float a = 0.0f, b = 0.0f;
        for (int f = 0, k = 0; f < n; f += TD_STATS_EVERY, k += step) {
            const float wi = w[k], zi = z[k];
            a += wi * zi;
            b += wi * wi + zi * zi;
        }
        wz[p] = a;
        ee[p] = b;
    }
    {
        const float *w0 = in + s->iw[0] * lay.ch_step;
        const float *w1 = np > 1 ? in + s->iw[1] * lay.ch_step : w0, *w2 = np > 2 ? in + s->iw[2] * lay.ch_step : w0;
        const float k1 = np > 1 ? 1.0f : 0.0f, k2 = np > 2 ? 1.0f : 0.0f;
        for (int f = 0, k = 0; f < n; f += TD_STATS_EVERY, k += step) {
            const float sum = w0[k] + k1 * w1[k] + k2 * w2[k];
            omni += sum * sum;
            ++used;
        }
    }
    float score = 0.0f;
    for (int p = 0; p < np; ++p) score += 2.0f * wz[p] / (ee[p] + 2e-12f);
    s->score = score / (float)np;
    const double seconds = (double)n / s->fs;
    s->presence = kvdsp_floor_vad_update(&s->vad, omni / (float)used, seconds);
    const int speech = s->presence > 0.5f;
    s->own_voice = speech && s->score > 0.4f;
    const float wt = s->own_voice ? 1.0f : 0.0f;
    const float ot = (speech && s->score < 0.1f) ? 1.0f : 0.0f;
    if (n != s->a_n) { /* smoothing factors for this block length */
        s->a_up = kvdsp_alpha(seconds, 0.010);
        s->a_down = kvdsp_alpha(seconds, 0.200);
        s->a_n = n;
    }
    const float a_up = s->a_up, a_down = s->a_down;
    s->wearer += (wt > s->wearer ? a_up : a_down) * (wt - s->wearer);
    s->others += (ot > s->others ? a_up : a_down) * (ot - s->others);
    s->wearer = kvdsp_flush(s->wearer);
    s->others = kvdsp_flush(s->others);
    fill(wearer, out_stride, n, s->wearer);
    fill(others, out_stride, n, s->others);
}
