/* Own-voice removal with lookahead. See own_voice.h. */
#include "own_voice.h"

#include <math.h>
#include <string.h>

#include "dsp_common.h"

void kvdsp_ovr_init(kvdsp_ovr_t *s, float fs, float lookahead_ms, float default_ms) {
    memset(s, 0, sizeof *s);
    if (!(fs > 0.0f)) fs = 48000.0f;
    const float la = kvdsp_param_float(lookahead_ms, 5.0f, 40.0f, kvdsp_param_float(default_ms, 5.0f, 40.0f, 32.0f));
    s->delay = (int)lroundf(la * fs / 1000.0f);
    if (s->delay > KVDSP_OVR_LINE - KVDSP_OVR_TAPS) s->delay = KVDSP_OVR_LINE - KVDSP_OVR_TAPS;
    s->mu = 0.2f;
    s->p_alpha = kvdsp_alpha(1.0 / fs, 0.010);
    kvdsp_ovr_reset(s);
}

void kvdsp_ovr_reset(kvdsp_ovr_t *s) {
    memset(s->hr, 0, sizeof s->hr);
    memset(s->pline, 0, sizeof s->pline);
    memset(s->rline, 0, sizeof s->rline);
    s->pos = 0;
    s->pp = s->pr = 0.0f;
    s->own_voice = 0;
}

void kvdsp_ovr_process(kvdsp_ovr_t *s, const float *p, int p_stride, const float *r, int r_stride, float *out,
                       int out_stride, int n) {
    const int mask = KVDSP_OVR_LINE - 1;
    for (int i = 0; i < n; ++i) {
        const float pi = p[i * p_stride], ri = r[i * r_stride];
        s->pos = (s->pos + 1) & mask;
        s->pline[s->pos] = s->pline[s->pos + KVDSP_OVR_LINE] = pi;
        s->rline[s->pos] = s->rline[s->pos + KVDSP_OVR_LINE] = ri;
        s->pp = kvdsp_flush(s->pp + s->p_alpha * (pi * pi - s->pp));
        s->pr = kvdsp_flush(s->pr + s->p_alpha * (ri * ri - s->pr));
        const int base = s->pos + KVDSP_OVR_LINE - s->delay;
        const float primary = s->pline[base];
        const float *x = s->rline + base - (KVDSP_OVR_TAPS / 2 - 1); /* r(t - D - 3) ... r(t - D + 4) */
        float yhat = 0.0f, norm = 0.0f;
        for (int j = 0; j < KVDSP_OVR_TAPS; ++j) {
            yhat += s->hr[j] * x[j];
            norm += x[j] * x[j];
        }
        const float e = primary - yhat;
        out[i * out_stride] = e;
        s->own_voice = s->pr > 4.0f * s->pp;
        if (s->own_voice) {
            const float g = s->mu * e / (norm + 1e-6f);
            for (int j = 0; j < KVDSP_OVR_TAPS; ++j) s->hr[j] += g * x[j];
        }
    }
}
