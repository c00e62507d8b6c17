/* Biquad cascades: the host-designed "Output EQ" and the Ebrel bands. See biquad_eq.h. */
#include "biquad_eq.h"

#include <math.h>
#include <string.h>

#include "dsp_common.h"

void kvdsp_eq_init(kvdsp_eq_t *eq, int n_channels) {
    memset(eq, 0, sizeof *eq);
    eq->n_channels = n_channels < 1 ? 1 : (n_channels > KVDSP_EQ_MAX_CHANNELS ? KVDSP_EQ_MAX_CHANNELS : n_channels);
}

void kvdsp_eq_reset(kvdsp_eq_t *eq) { memset(eq->z, 0, sizeof eq->z); }

static int row_ok(const float *r) {
    for (int k = 0; k < 5; ++k)
        if (!kvdsp_isfinite(r[k])) return 0;
    /* Stability triangle of a1, a2 (strict: poles strictly inside the unit circle). */
    return fabsf(r[4]) < 1.0f && fabsf(r[3]) < 1.0f + r[4];
}

int kvdsp_eq_set_sections(kvdsp_eq_t *eq, const float (*rows)[5], int n) {
    if (n < 0) return KVDSP_EQ_BAD_SIZE;
    if (n > KVDSP_EQ_MAX_SECTIONS) return KVDSP_EQ_TOO_MANY;
    for (int s = 0; s < n; ++s)
        if (!row_ok(rows[s])) return KVDSP_EQ_UNSTABLE;
    for (int s = 0; s < n; ++s) memcpy(eq->c[s], rows[s], sizeof eq->c[s]);
    eq->n_sections = n;
    kvdsp_eq_reset(eq);
    return KVDSP_EQ_OK;
}

int kvdsp_eq_set_blob(kvdsp_eq_t *eq, const void *data, uint32_t size) {
    if (size == 0) return kvdsp_eq_set_sections(eq, 0, 0);
    if (!data || size % KVDSP_EQ_SECTION_BYTES != 0) return KVDSP_EQ_BAD_SIZE;
    if (size / KVDSP_EQ_SECTION_BYTES > KVDSP_EQ_MAX_SECTIONS) return KVDSP_EQ_TOO_MANY;
    float rows[KVDSP_EQ_MAX_SECTIONS][5];
    memcpy(rows, data, size); /* the blob may be unaligned */
    return kvdsp_eq_set_sections(eq, (const float(*)[5])rows, (int)(size / KVDSP_EQ_SECTION_BYTES));
}

void kvdsp_eq_process(kvdsp_eq_t *eq, int ch, float *x, int stride, int n) {
    if (eq->n_sections == 0 || ch < 0 || ch >= eq->n_channels) return;
    for (int s = 0; s < eq->n_sections; ++s) {
        const float b0 = eq->c[s][0], b1 = eq->c[s][1], b2 = eq->c[s][2], a1 = eq->c[s][3], a2 = eq->c[s][4];
        float z0 = eq->z[ch][s][0], z1 = eq->z[ch][s][1];
        float *p = x;
        for (int i = 0; i < n; ++i, p += stride) {
            const float in = *p;
            const float y = b0 * in + z0;
            z0 = b1 * in - a1 * y + z1;
            z1 = b2 * in - a2 * y;
            *p = y;
        }
        eq->z[ch][s][0] = kvdsp_flush(z0);
        eq->z[ch][s][1] = kvdsp_flush(z1);
    }
}

static void normalise(float out[5], double b0, double b1, double b2, double a0, double a1, double a2) {
    out[0] = (float)(b0 / a0);
    out[1] = (float)(b1 / a0);
    out[2] = (float)(b2 / a0);
    out[3] = (float)(a1 / a0);
    out[4] = (float)(a2 / a0);
}

static void shelf(float out[5], double fs, double f0, double gain_db, double slope, int high) {
    const double A = pow(10.0, gain_db / 40.0);
    const double w0 = 2.0 * KVDSP_PI * f0 / fs;
    const double cw = cos(w0), sw = sin(w0);
    const double alpha = sw / 2.0 * sqrt((A + 1.0 / A) * (1.0 / slope - 1.0) + 2.0);
    const double k = 2.0 * sqrt(A) * alpha;
    if (!high) {
        normalise(out, A * ((A + 1) - (A - 1) * cw + k), 2 * A * ((A - 1) - (A + 1) * cw),
                  A * ((A + 1) - (A - 1) * cw - k), (A + 1) + (A - 1) * cw + k, -2 * ((A - 1) + (A + 1) * cw),
                  (A + 1) + (A - 1) * cw - k);
    } else {
        normalise(out, A * ((A + 1) + (A - 1) * cw + k), -2 * A * ((A - 1) + (A + 1) * cw),
                  A * ((A + 1) + (A - 1) * cw - k), (A + 1) - (A - 1) * cw + k, 2 * ((A - 1) - (A + 1) * cw),
                  (A + 1) - (A - 1) * cw - k);
    }
}

void kvdsp_rbj_low_shelf(float out[5], double fs, double f0, double gain_db, double slope) {
    shelf(out, fs, f0, gain_db, slope, 0);
}

void kvdsp_rbj_high_shelf(float out[5], double fs, double f0, double gain_db, double slope) {
    shelf(out, fs, f0, gain_db, slope, 1);
}

void kvdsp_rbj_peak(float out[5], double fs, double f0, double gain_db, double q) {
    const double A = pow(10.0, gain_db / 40.0);
    const double w0 = 2.0 * KVDSP_PI * f0 / fs;
    const double alpha = sin(w0) / (2.0 * q);
    const double cw = cos(w0);
    normalise(out, 1 + alpha * A, -2 * cw, 1 - alpha * A, 1 + alpha / A, -2 * cw, 1 - alpha / A);
}

void kvdsp_butter2_lowpass(float out[5], double fs, double f0) {
    const double w0 = 2.0 * KVDSP_PI * f0 / fs;
    const double cw = cos(w0), alpha = sin(w0) / (2.0 * 0.70710678118654752);
    normalise(out, (1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

void kvdsp_butter2_highpass(float out[5], double fs, double f0) {
    const double w0 = 2.0 * KVDSP_PI * f0 / fs;
    const double cw = cos(w0), alpha = sin(w0) / (2.0 * 0.70710678118654752);
    normalise(out, (1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

void kvdsp_eq_design_ebrel(kvdsp_eq_t *eq, double fs, float low_db, float mid_db, float high_db) {
    float rows[4][5];
    int n = 0;
    kvdsp_rbj_low_shelf(rows[n++], fs, 150.0, -4.0, 1.0);
    low_db = kvdsp_param_float(low_db, -12.0f, 12.0f, 0.0f);
    mid_db = kvdsp_param_float(mid_db, -12.0f, 12.0f, 0.0f);
    high_db = kvdsp_param_float(high_db, -12.0f, 12.0f, 0.0f);
    if (low_db != 0.0f) kvdsp_rbj_low_shelf(rows[n++], fs, 200.0, low_db, 1.0);
    if (mid_db != 0.0f) kvdsp_rbj_peak(rows[n++], fs, 1000.0, mid_db, 1.0);
    if (high_db != 0.0f) kvdsp_rbj_high_shelf(rows[n++], fs, 4000.0, high_db, 1.0);
    (void)kvdsp_eq_set_sections(eq, (const float(*)[5])rows, n);
}
