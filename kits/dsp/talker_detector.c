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
}

void kvdsp_td_process(kvdsp_talker_t *s, const float *in, kvdsp_layout_t lay, float *wearer, float *others,
                      int out_stride, int n) {
    if (n <= 0) return;
    float score = 0.0f;
    double omni = 0.0;
    for (int p = 0; p < s->n_pairs; ++p) {
        const float *w = in + s->iw[p] * lay.ch_step, *z = in + s->iz[p] * lay.ch_step;
        double pv = 0.0, pa = 0.0;
        for (int f = 0; f < n; ++f) {
            const float wi = w[f * lay.frame_step], zi = z[f * lay.frame_step];
            const float v = 0.5f * (wi + zi), a = 0.5f * (wi - zi);
            pv += (double)v * v;
            pa += (double)a * a;
        }
        score += (float)((pv - pa) / (pv + pa + 1e-12));
    }
    for (int f = 0; f < n; ++f) {
        float sum = 0.0f;
        for (int p = 0; p < s->n_pairs; ++p) sum += in[s->iw[p] * lay.ch_step + f * lay.frame_step];
        omni += (double)sum * sum;
    }
    s->score = score / (float)s->n_pairs;
    const double seconds = (double)n / s->fs;
    s->presence = kvdsp_floor_vad_update(&s->vad, (float)(omni / n), seconds);
    const int speech = s->presence > 0.5f;
    s->own_voice = speech && s->score > 0.4f;
    const float wt = s->own_voice ? 1.0f : 0.0f;
    const float ot = (speech && s->score < 0.1f) ? 1.0f : 0.0f;
    const float a_up = kvdsp_alpha(seconds, 0.010), a_down = kvdsp_alpha(seconds, 0.200);
    s->wearer += (wt > s->wearer ? a_up : a_down) * (wt - s->wearer);
    s->others += (ot > s->others ? a_up : a_down) * (ot - s->others);
    s->wearer = kvdsp_flush(s->wearer);
    s->others = kvdsp_flush(s->others);
    for (int f = 0; f < n; ++f) {
        if (wearer) wearer[f * out_stride] = s->wearer;
        if (others) others[f * out_stride] = s->others;
    }
}
