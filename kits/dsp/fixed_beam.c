/* Fixed linear beams. See fixed_beam.h. */
#include "fixed_beam.h"

#include "postfilter.h"

#include <math.h>
#include <string.h>

void kvdsp_select_process(const float *in, kvdsp_layout_t lay, int ch, float *out, int out_stride, int n) {
    const float *p = in + ch * lay.ch_step;
    for (int f = 0; f < n; ++f) out[f * out_stride] = p[f * lay.frame_step];
}

void kvdsp_mean_process(const float *in, kvdsp_layout_t lay, const int *idx, int k, float *out, int out_stride,
                        int n) {
    const float scale = 1.0f / (float)(k > 0 ? k : 1);
    for (int f = 0; f < n; ++f) {
        const float *p = in + f * lay.frame_step;
        float acc = 0.0f;
        for (int i = 0; i < k; ++i) acc += p[idx[i] * lay.ch_step];
        out[f * out_stride] = acc * scale;
    }
}

/* Up to MIX_PASS terms of a mix over frames [0, n), frame by frame: each term is read at its constant
 * offset from the frame's first sample, so a frame costs a load and a multiply-add per term. The terms are
 * summed in order; `equal`: all weights are w[0], applied once to the sum; `add`: the sum is added to dst.
 * K is a constant in every caller, so the term loops unroll and the offsets and weights stay in locals. */
#define MIX_PASS 8
static inline __attribute__((always_inline)) void mix_run(const int K, const int equal, const int add,
                                                          const float *in, int frame_step, const int *off_in,
                                                          const float *w_in, float *dst, int n) {
    int o[MIX_PASS];
    float w[MIX_PASS];
    for (int k = 0; k < K; ++k) {
        o[k] = off_in[k];
        w[k] = w_in[k];
    }
#define MIX_FRAME(R, F)                                                                                              \
    do {                                                                                                             \
        const float *rr = (R);                                                                                       \
        float acc;                                                                                                   \
        if (equal) {                                                                                                 \
            acc = rr[o[0]];                                                                                          \
            for (int k = 1; k < K; ++k) acc += rr[o[k]];                                                             \
            acc *= w[0];                                                                                             \
        } else {                                                                                                     \
            acc = w[0] * rr[o[0]];                                                                                   \
            for (int k = 1; k < K; ++k) acc += w[k] * rr[o[k]];                                                      \
        }                                                                                                            \
        d[F] = add ? d[F] + acc : acc;                                                                               \
    } while (0)
    /* Four frames per turn (the frame pointers by one addition each, the outputs by constant offsets). */
    const int fs2 = 2 * frame_step, fs3 = 3 * frame_step, fs4 = 4 * frame_step;
    const float *r = in;
    float *d = dst;
    int f = 0;
    for (; f + 4 <= n; f += 4, r += fs4, d += 4) {
        MIX_FRAME(r, 0);
        MIX_FRAME(r + frame_step, 1);
        MIX_FRAME(r + fs2, 2);
        MIX_FRAME(r + fs3, 3);
    }
    for (; f < n; ++f, r += frame_step, ++d) MIX_FRAME(r, 0);
#undef MIX_FRAME
}

#define MIX_CASE(K)                                                                                                  \
    case K:                                                                                                          \
        if (add)                                                                                                     \
            equal ? mix_run(K, 1, 1, in, fs, off, w, dst, n) : mix_run(K, 0, 1, in, fs, off, w, dst, n);             \
        else                                                                                                         \
            equal ? mix_run(K, 1, 0, in, fs, off, w, dst, n) : mix_run(K, 0, 0, in, fs, off, w, dst, n);             \
        break;

static void mix_pass(int k, int equal, int add, const float *in, int fs, const int *off, const float *w,
                     float *dst, int n) {
    switch (k) {
        MIX_CASE(1)
        MIX_CASE(2)
        MIX_CASE(3)
        MIX_CASE(4)
        MIX_CASE(5)
        MIX_CASE(6)
        MIX_CASE(7)
        MIX_CASE(8)
    default: break;
    }
}
#undef MIX_CASE

void kvdsp_mix_process(const float *in, kvdsp_layout_t lay, const int *idx, const float *w, int k, float *out,
                       int n) {
    if (k <= 0) return;
    if (k == 1) { /* a scaled column, or a copy */
        const float *x = in + idx[0] * lay.ch_step;
        const int step = lay.frame_step;
        const float w0 = w[0];
        if (w0 == 1.0f)
            for (int f = 0; f < n; ++f) out[f] = x[f * step];
        else
            for (int f = 0; f < n; ++f) out[f] = w0 * x[f * step];
        return;
    }
    if (k > KVDSP_MIX_MAX_TERMS) k = KVDSP_MIX_MAX_TERMS;
    int equal = 1;
    for (int t = 1; t < k; ++t)
        if (w[t] != w[0]) equal = 0;
    int off[KVDSP_MIX_MAX_TERMS];
    for (int t = 0; t < k; ++t) off[t] = idx[t] * lay.ch_step;
    for (int t = 0; t < k; t += MIX_PASS) {
        const int cnt = k - t < MIX_PASS ? k - t : MIX_PASS;
        mix_pass(cnt, equal, t > 0, in, lay.frame_step, off + t, w + t, out, n);
    }
}

float kvdsp_pattern_omni_weight(int32_t pattern) {
    switch (pattern) {
    case KVDSP_PAT_SUPERCARDIOID: return 0.366f;
    case KVDSP_PAT_HYPERCARDIOID: return 0.25f;
    case KVDSP_PAT_FIGURE8: return 0.0f;
    case KVDSP_PAT_OMNI: return 1.0f;
    default: return 0.5f;
    }
}

void kvdsp_pair_beam_init(kvdsp_pair_beam_t *b, int iw, int ig, float a) {
    b->iw = iw;
    b->ig = ig;
    b->cw = a;
    b->cg = 1.0f - a;
}

void kvdsp_pair_beam_init_anti(kvdsp_pair_beam_t *b, int iw, int ig) {
    b->iw = iw;
    b->ig = ig;
    b->cw = 0.5f;
    b->cg = -0.5f;
}

void kvdsp_pair_beam_process(const kvdsp_pair_beam_t *b, const float *in, kvdsp_layout_t lay, float *out,
                             int out_stride, int n) {
    const float *w = in + b->iw * lay.ch_step, *g = in + b->ig * lay.ch_step;
    for (int f = 0; f < n; ++f) out[f * out_stride] = b->cw * w[f * lay.frame_step] + b->cg * g[f * lay.frame_step];
}

void kvdsp_steered_init(kvdsp_steered_t *s, int iw, int ix, int iy, int iz) {
    s->iw = iw;
    s->ix = ix;
    s->iy = iy;
    s->iz = iz;
    kvdsp_steered_set(s, 0.5f, 0.0f, 0.0f);
}

void kvdsp_steered_set(kvdsp_steered_t *s, float a, float az_deg, float el_deg) {
    const double az = (double)az_deg * KVDSP_DEG2RAD, el = (double)el_deg * KVDSP_DEG2RAD;
    const double g = 1.0 - (double)a;
    s->cw = a;
    s->cx = (float)(-g * cos(el) * sin(az));
    s->cy = (float)(g * cos(el) * cos(az));
    s->cz = s->iz >= 0 ? (float)(g * sin(el)) : 0.0f;
}

void kvdsp_steered_process(const kvdsp_steered_t *s, const float *in, kvdsp_layout_t lay, float *out,
                           int out_stride, int n) {
    if (out_stride == 1) {
        const int idx[4] = {s->iw, s->ix, s->iy, s->iz};
        const float wt[4] = {s->cw, s->cx, s->cy, s->cz};
        kvdsp_mix_process(in, lay, idx, wt, s->iz >= 0 ? 4 : 3, out, n);
        return;
    }
    const float *w = in + s->iw * lay.ch_step, *x = in + s->ix * lay.ch_step, *y = in + s->iy * lay.ch_step;
    if (s->iz >= 0) {
        const float *z = in + s->iz * lay.ch_step;
        for (int f = 0; f < n; ++f) {
            const int k = f * lay.frame_step;
            out[f * out_stride] = s->cw * w[k] + s->cx * x[k] + s->cy * y[k] + s->cz * z[k];
        }
    } else {
        for (int f = 0; f < n; ++f) {
            const int k = f * lay.frame_step;
            out[f * out_stride] = s->cw * w[k] + s->cx * x[k] + s->cy * y[k];
        }
    }
}

void kvdsp_doa_direction(float az_deg, float el_deg, float u[3]) {
    const double az = (double)az_deg * KVDSP_DEG2RAD, el = (double)el_deg * KVDSP_DEG2RAD;
    u[0] = (float)(sin(az) * cos(el));
    u[1] = (float)sin(el);
    u[2] = (float)(cos(az) * cos(el));
}

int kvdsp_das_init(kvdsp_das_t *s, float fs, int n, const float (*pos)[3], const float (*dir)[3],
                   const uint8_t *cardioid, const int *idx, float c) {
    memset(s, 0, sizeof *s);
    if (n < 1 || n > KVDSP_DAS_MAX_INPUTS || !(fs > 0.0f)) return -1;
    s->n = n;
    s->fs = fs;
    s->c = (kvdsp_isfinite(c) && c > 0.0f) ? c : KVDSP_SOUND_SPEED;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (!kvdsp_isfinite(pos[i][k])) return -1;
            s->pos[i][k] = pos[i][k];
            s->dir[i][k] = dir ? dir[i][k] : (k == 2 ? 1.0f : 0.0f);
            if (!kvdsp_isfinite(s->dir[i][k])) return -1;
        }
        s->cardioid[i] = cardioid ? (cardioid[i] != 0) : 0;
        s->idx[i] = idx[i];
    }
    /* No steering delays a capsule by more than the array's aperture (in samples). */
    double aperture = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double dx = (double)pos[j][0] - pos[i][0], dy = (double)pos[j][1] - pos[i][1],
                         dz = (double)pos[j][2] - pos[i][2];
            const double d = sqrt(dx * dx + dy * dy + dz * dz);
            if (d > aperture) aperture = d;
        }
    const double max_delay = aperture / s->c * s->fs;
    s->keep = max_delay < KVDSP_DAS_MAX_DELAY ? (int)ceil(max_delay) + 2 : KVDSP_DAS_HIST;
    const float ahead[3] = {0.0f, 0.0f, 1.0f};
    kvdsp_das_steer(s, ahead);
    return 0;
}

void kvdsp_das_steer(kvdsp_das_t *s, const float u_in[3]) {
    const double len = sqrt((double)u_in[0] * u_in[0] + (double)u_in[1] * u_in[1] + (double)u_in[2] * u_in[2]);
    if (!(len > 0.0) || !(len < 1e30)) return;
    double u[3] = {u_in[0] / len, u_in[1] / len, u_in[2] / len};
    double tau[KVDSP_DAS_MAX_INPUTS], tmin = 1e30, wsum = 0.0;
    for (int i = 0; i < s->n; ++i) {
        tau[i] = (u[0] * s->pos[i][0] + u[1] * s->pos[i][1] + u[2] * s->pos[i][2]) / s->c * s->fs;
        if (tau[i] < tmin) tmin = tau[i];
        double w = 1.0;
        if (s->cardioid[i]) {
            w = 0.5 * (1.0 + u[0] * s->dir[i][0] + u[1] * s->dir[i][1] + u[2] * s->dir[i][2]);
            if (w < 0.05) w = 0.05;
        }
        s->w[i] = (float)w;
        wsum += w;
    }
    for (int i = 0; i < s->n; ++i) {
        /* The capsule the wave reaches first (largest advance) waits longest. */
        double d = tau[i] - tmin;
        if (d > KVDSP_DAS_MAX_DELAY) d = KVDSP_DAS_MAX_DELAY;
        if (d > s->keep - 2) d = s->keep - 2; /* rounding only: the aperture bounds every delay */
        s->d_int[i] = (int)floor(d);
        s->d_frac[i] = (float)(d - floor(d));
        s->w[i] = (float)(s->w[i] / wsum);
    }
    for (int k = 0; k < 3; ++k) s->u[k] = (float)u[k];
}

void kvdsp_das_reset(kvdsp_das_t *s) { memset(s->hist, 0, sizeof s->hist); }

/* Delay-and-sum kernels. Input term t = c0 x[k] + c1 x[k - 1] of a source read at a stride; the previous
 * sample rides along in *prev. Two inputs per pass, accumulated in input order ((acc + t_a) + t_b), so the sum
 * is the same however the inputs are grouped into passes and segments. `first`: acc is written (its old
 * content ignored) instead of added to. */
#define DAS_T(c0, x, c1, q) ((c0) * (x) + (c1) * (q))
/* Eight frames of two inputs: acc[k] (= or +=) t_a + t_b. */
#define DAS_BODY2(ACC)                                                                                               \
    {                                                                                                                \
        const float *const ra = kvdsp_opaque(pa), *const rb = kvdsp_opaque(pb);                                      \
        float *const oc = (float *)kvdsp_opaque(acc);                                                                \
        const float xa0 = ra[0], xa1 = ra[sa], xa2 = ra[sa2], xa3 = ra[sa3], xa4 = ra[sa4], xa5 = ra[sa5],           \
                    xa6 = ra[sa6], xa7 = ra[sa7];                                                                    \
        const float xb0 = rb[0], xb1 = rb[sb], xb2 = rb[sb2], xb3 = rb[sb3], xb4 = rb[sb4], xb5 = rb[sb5],           \
                    xb6 = rb[sb6], xb7 = rb[sb7];                                                                    \
        oc[0] = ACC(0) DAS_T(a0, xa0, a1, qa)) + DAS_T(b0, xb0, b1, qb);                                             \
        oc[1] = ACC(1) DAS_T(a0, xa1, a1, xa0)) + DAS_T(b0, xb1, b1, xb0);                                           \
        oc[2] = ACC(2) DAS_T(a0, xa2, a1, xa1)) + DAS_T(b0, xb2, b1, xb1);                                           \
        oc[3] = ACC(3) DAS_T(a0, xa3, a1, xa2)) + DAS_T(b0, xb3, b1, xb2);                                           \
        oc[4] = ACC(4) DAS_T(a0, xa4, a1, xa3)) + DAS_T(b0, xb4, b1, xb3);                                           \
        oc[5] = ACC(5) DAS_T(a0, xa5, a1, xa4)) + DAS_T(b0, xb5, b1, xb4);                                           \
        oc[6] = ACC(6) DAS_T(a0, xa6, a1, xa5)) + DAS_T(b0, xb6, b1, xb5);                                           \
        oc[7] = ACC(7) DAS_T(a0, xa7, a1, xa6)) + DAS_T(b0, xb7, b1, xb6);                                           \
        qa = xa7;                                                                                                    \
        qb = xb7;                                                                                                    \
    }
#define DAS_BODY1(ACC)                                                                                               \
    {                                                                                                                \
        const float *const ra = kvdsp_opaque(pa);                                                                    \
        float *const oc = (float *)kvdsp_opaque(acc);                                                                \
        const float xa0 = ra[0], xa1 = ra[sa], xa2 = ra[sa2], xa3 = ra[sa3], xa4 = ra[sa4], xa5 = ra[sa5],           \
                    xa6 = ra[sa6], xa7 = ra[sa7];                                                                    \
        oc[0] = ACC(0) DAS_T(a0, xa0, a1, qa));                                                                      \
        oc[1] = ACC(1) DAS_T(a0, xa1, a1, xa0));                                                                     \
        oc[2] = ACC(2) DAS_T(a0, xa2, a1, xa1));                                                                     \
        oc[3] = ACC(3) DAS_T(a0, xa3, a1, xa2));                                                                     \
        oc[4] = ACC(4) DAS_T(a0, xa4, a1, xa3));                                                                     \
        oc[5] = ACC(5) DAS_T(a0, xa5, a1, xa4));                                                                     \
        oc[6] = ACC(6) DAS_T(a0, xa6, a1, xa5));                                                                     \
        oc[7] = ACC(7) DAS_T(a0, xa7, a1, xa6));                                                                     \
        qa = xa7;                                                                                                    \
    }
#define DAS_SET(k) (
#define DAS_ADD(k) (oc[k] +

/* Delay-and-sum kernels. Input term t = c0 x[k] + c1 x[k - 1] of a source read at a stride; the previous
 * sample rides along in *prev. Two inputs per pass, accumulated in input order ((acc + t_a) + t_b), so the sum
 * is the same however the inputs are grouped into passes and segments. `first`: acc is written (its old
 * content ignored) instead of added to. Eight frames per loop turn, loops bounded by pointers. */
static inline __attribute__((always_inline)) void das_seg2_body(float *acc, int first, int cnt, const float *pa,
                                                                 int sa, float a0, float a1, float *prev_a,
                                                                 const float *pb, int sb, float b0, float b1,
                                                                 float *prev_b) {
    float qa = *prev_a, qb = *prev_b;
    const int sa2 = 2 * sa, sa3 = 3 * sa, sa4 = 4 * sa, sa5 = 5 * sa, sa6 = 6 * sa, sa7 = 7 * sa, sa8 = 8 * sa;
    const int sb2 = 2 * sb, sb3 = 3 * sb, sb4 = 4 * sb, sb5 = 5 * sb, sb6 = 6 * sb, sb7 = 7 * sb, sb8 = 8 * sb;
    float *const end8 = acc + (cnt & ~7), *const end = acc + cnt;
    if (first) {
        for (; acc != end8; acc += 8, pa += sa8, pb += sb8) DAS_BODY2(DAS_SET)
        for (; acc != end; ++acc, pa += sa, pb += sb) {
            const float xa = *pa, xb = *pb;
            *acc = DAS_T(a0, xa, a1, qa) + DAS_T(b0, xb, b1, qb);
            qa = xa;
            qb = xb;
        }
    } else {
        for (; acc != end8; acc += 8, pa += sa8, pb += sb8) DAS_BODY2(DAS_ADD)
        for (; acc != end; ++acc, pa += sa, pb += sb) {
            const float xa = *pa, xb = *pb;
            *acc = (*acc + DAS_T(a0, xa, a1, qa)) + DAS_T(b0, xb, b1, qb);
            qa = xa;
            qb = xb;
        }
    }
    *prev_a = qa;
    *prev_b = qb;
}

static inline __attribute__((always_inline)) void das_seg1_body(float *acc, int first, int cnt, const float *pa,
                                                                 int sa, float a0, float a1, float *prev_a) {
    float qa = *prev_a;
    const int sa2 = 2 * sa, sa3 = 3 * sa, sa4 = 4 * sa, sa5 = 5 * sa, sa6 = 6 * sa, sa7 = 7 * sa, sa8 = 8 * sa;
    float *const end8 = acc + (cnt & ~7), *const end = acc + cnt;
    if (first) {
        for (; acc != end8; acc += 8, pa += sa8) DAS_BODY1(DAS_SET)
        for (; acc != end; ++acc, pa += sa) {
            const float x = *pa;
            *acc = DAS_T(a0, x, a1, qa);
            qa = x;
        }
    } else {
        for (; acc != end8; acc += 8, pa += sa8) DAS_BODY1(DAS_ADD)
        for (; acc != end; ++acc, pa += sa) {
            const float x = *pa;
            *acc = *acc + DAS_T(a0, x, a1, qa);
            qa = x;
        }
    }
    *prev_a = qa;
}

/* The kernels with the sources' strides as constants (contiguous history and planar inputs; interleaved
 * blocks of up to 16 channels), so that the unrolled loads use constant offsets. */
#define DAS_STRIDE_CASES(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16)

static void das_seg2(float *acc, int first, int cnt, const float *pa, int sa, float a0, float a1, float *prev_a,
                     const float *pb, int sb, float b0, float b1, float *prev_b) {
    if (sa == sb) {
        switch (sa) {
#define DAS_SEG2_CASE(S)                                                                                             \
    case S: das_seg2_body(acc, first, cnt, pa, S, a0, a1, prev_a, pb, S, b0, b1, prev_b); return;
            DAS_STRIDE_CASES(DAS_SEG2_CASE)
#undef DAS_SEG2_CASE
        default: break;
        }
    }
    das_seg2_body(acc, first, cnt, pa, sa, a0, a1, prev_a, pb, sb, b0, b1, prev_b);
}

static void das_seg1(float *acc, int first, int cnt, const float *pa, int sa, float a0, float a1, float *prev_a) {
    switch (sa) {
#define DAS_SEG1_CASE(S)                                                                                             \
    case S: das_seg1_body(acc, first, cnt, pa, S, a0, a1, prev_a); return;
        DAS_STRIDE_CASES(DAS_SEG1_CASE)
#undef DAS_SEG1_CASE
    default: das_seg1_body(acc, first, cnt, pa, sa, a0, a1, prev_a); return;
    }
}
#undef DAS_STRIDE_CASES

/* Eight frames of four inputs: acc[k] (= or +=) ((t_a + t_b) + t_c) + t_d, the same order as two passes of
 * two inputs. Each source X has its pointer pX, stride sX (multiples sX2 ... sX7), coefficients X0, X1 and
 * previous sample qX. */
#define DAS4_READ(X)                                                                                                 \
    const float *const r##X = kvdsp_opaque(p##X);                                                                    \
    const float x##X##0 = r##X[0], x##X##1 = r##X[s##X], x##X##2 = r##X[s##X##2], x##X##3 = r##X[s##X##3],           \
                x##X##4 = r##X[s##X##4], x##X##5 = r##X[s##X##5], x##X##6 = r##X[s##X##6], x##X##7 = r##X[s##X##7];
#define DAS4_T(X, k, prev) DAS_T(X##0, x##X##k, X##1, prev)
#define DAS4_FRAME(ACC, k, km1)                                                                                      \
    oc[k] = ((ACC(k) DAS4_T(a, k, x##a##km1)) + DAS4_T(b, k, x##b##km1)) + DAS4_T(c, k, x##c##km1)) +                \
            DAS4_T(d, k, x##d##km1);
#define DAS_BODY4(ACC)                                                                                               \
    {                                                                                                                \
        float *const oc = (float *)kvdsp_opaque(acc);                                                                \
        DAS4_READ(a) DAS4_READ(b) DAS4_READ(c) DAS4_READ(d)                                                          \
        const float xam1 = qa, xbm1 = qb, xcm1 = qc, xdm1 = qd;                                                      \
        DAS4_FRAME(ACC, 0, m1)                                                                                       \
        DAS4_FRAME(ACC, 1, 0)                                                                                        \
        DAS4_FRAME(ACC, 2, 1)                                                                                        \
        DAS4_FRAME(ACC, 3, 2)                                                                                        \
        DAS4_FRAME(ACC, 4, 3)                                                                                        \
        DAS4_FRAME(ACC, 5, 4)                                                                                        \
        DAS4_FRAME(ACC, 6, 5)                                                                                        \
        DAS4_FRAME(ACC, 7, 6)                                                                                        \
        qa = xa7;                                                                                                    \
        qb = xb7;                                                                                                    \
        qc = xc7;                                                                                                    \
        qd = xd7;                                                                                                    \
    }

/* Sources of a four-input segment: where each reads, its stride, coefficients and previous sample. */
typedef struct das_seg_src_t {
    const float *p;
    int s;
    float c0, c1;
    float *prev;
} das_seg_src_t;

#define DAS4_UNPACK(X, i)                                                                                            \
    const float *p##X = src[i].p;                                                                                    \
    const int s##X = S ? S : src[i].s, s##X##2 = 2 * s##X, s##X##3 = 3 * s##X, s##X##4 = 4 * s##X,                   \
              s##X##5 = 5 * s##X, s##X##6 = 6 * s##X, s##X##7 = 7 * s##X, s##X##8 = 8 * s##X;                        \
    const float X##0 = src[i].c0, X##1 = src[i].c1;                                                                  \
    float q##X = *src[i].prev;

/* S: the common stride of the four sources as a constant (0: each its own). */
static inline __attribute__((always_inline)) void das_seg4_body(float *acc, int first, int cnt,
                                                                 const das_seg_src_t *src, const int S) {
    DAS4_UNPACK(a, 0)
    DAS4_UNPACK(b, 1)
    DAS4_UNPACK(c, 2)
    DAS4_UNPACK(d, 3)
    float *const end8 = acc + (cnt & ~7), *const end = acc + cnt;
    if (first)
        for (; acc != end8; acc += 8, pa += sa8, pb += sb8, pc += sc8, pd += sd8) DAS_BODY4(DAS_SET)
    else
        for (; acc != end8; acc += 8, pa += sa8, pb += sb8, pc += sc8, pd += sd8) DAS_BODY4(DAS_ADD)
    for (; acc != end; ++acc, pa += sa, pb += sb, pc += sc, pd += sd) {
        const float xa = *pa, xb = *pb, xc = *pc, xd = *pd;
        const float t = DAS_T(a0, xa, a1, qa);
        *acc = (((first ? t : *acc + t) + DAS_T(b0, xb, b1, qb)) + DAS_T(c0, xc, c1, qc)) + DAS_T(d0, xd, d1, qd);
        qa = xa;
        qb = xb;
        qc = xc;
        qd = xd;
    }
    *src[0].prev = qa;
    *src[1].prev = qb;
    *src[2].prev = qc;
    *src[3].prev = qd;
}
#undef DAS4_UNPACK

static void das_seg4(float *acc, int first, int cnt, const das_seg_src_t *src) {
    const int s = src[0].s;
    if (src[1].s == s && src[2].s == s && src[3].s == s) {
        switch (s) {
#define DAS_SEG4_CASE(S)                                                                                             \
    case S: das_seg4_body(acc, first, cnt, src, S); return;
            DAS_SEG4_CASE(1) DAS_SEG4_CASE(4) DAS_SEG4_CASE(5) DAS_SEG4_CASE(6) DAS_SEG4_CASE(7) DAS_SEG4_CASE(8)
            DAS_SEG4_CASE(9) DAS_SEG4_CASE(10) DAS_SEG4_CASE(11) DAS_SEG4_CASE(12) DAS_SEG4_CASE(13)
            DAS_SEG4_CASE(14) DAS_SEG4_CASE(15) DAS_SEG4_CASE(16)
#undef DAS_SEG4_CASE
        default: break;
        }
    }
    das_seg4_body(acc, first, cnt, src, 0);
}

/* Where input i's delayed samples come from for output frames [from, m): the delay-line history while the
 * delay reaches back before the chunk, then the input itself. */
typedef struct das_src_t {
    const float *hist_at, *in_at; /* the samples read at output frame 0 (history) and at frame d (input) */
    int d, step;
    float c0, c1, prev;
} das_src_t;

static void das_src(const kvdsp_das_t *s, int i, const float *in, kvdsp_layout_t lay, int start, das_src_t *r) {
    r->d = s->d_int[i];
    r->hist_at = s->hist[i] + KVDSP_DAS_HIST - r->d;
    r->in_at = in + s->idx[i] * lay.ch_step + start * lay.frame_step;
    r->step = lay.frame_step;
    r->c0 = s->w[i] * (1.0f - s->d_frac[i]);
    r->c1 = s->w[i] * s->d_frac[i];
    r->prev = r->hist_at[-1];
}

/* Output frames [f0, f1) of source r: its pointer and stride there (f1 never crosses r->d from below). */
static const float *das_at(const das_src_t *r, int f0, int *stride) {
    if (f0 < r->d) {
        *stride = 1;
        return r->hist_at + f0;
    }
    *stride = r->step;
    return r->in_at + (f0 - r->d) * r->step;
}

static void das_pair(float *acc, int first, int m, das_src_t *a, das_src_t *b) {
    int cut[4] = {0, a->d < b->d ? a->d : b->d, a->d < b->d ? b->d : a->d, m};
    for (int k = 0; k < 3; ++k) {
        const int f0 = cut[k] < m ? cut[k] : m, f1 = cut[k + 1] < m ? cut[k + 1] : m;
        if (f1 <= f0) continue;
        int sa, sb;
        const float *pa = das_at(a, f0, &sa), *pb = das_at(b, f0, &sb);
        das_seg2(acc + f0, first, f1 - f0, pa, sa, a->c0, a->c1, &a->prev, pb, sb, b->c0, b->c1, &b->prev);
    }
}

/* Four inputs in one pass: the segments between the sources' delays. */
static void das_quad(float *acc, int first, int m, das_src_t *const *r) {
    int cut[6] = {0, r[0]->d, r[1]->d, r[2]->d, r[3]->d, m};
    for (int i = 2; i < 5; ++i) /* sort the four delays */
        for (int j = i; j > 1 && cut[j] < cut[j - 1]; --j) {
            const int t = cut[j];
            cut[j] = cut[j - 1];
            cut[j - 1] = t;
        }
    for (int k = 0; k < 5; ++k) {
        const int f0 = cut[k] < m ? cut[k] : m, f1 = cut[k + 1] < m ? cut[k + 1] : m;
        if (f1 <= f0) continue;
        das_seg_src_t src[4];
        for (int i = 0; i < 4; ++i) {
            src[i].p = das_at(r[i], f0, &src[i].s);
            src[i].c0 = r[i]->c0;
            src[i].c1 = r[i]->c1;
            src[i].prev = &r[i]->prev;
        }
        das_seg4(acc + f0, first, f1 - f0, src);
    }
}

static void das_single(float *acc, int first, int m, das_src_t *a) {
    const int cut[3] = {0, a->d < m ? a->d : m, m};
    for (int k = 0; k < 2; ++k) {
        if (cut[k + 1] <= cut[k]) continue;
        int sa;
        const float *pa = das_at(a, cut[k], &sa);
        das_seg1(acc + cut[k], first, cut[k + 1] - cut[k], pa, sa, a->c0, a->c1, &a->prev);
    }
}

void kvdsp_das_process(kvdsp_das_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride, int n) {
    /* Chunk by chunk: each input is read where it stands (its delay-line history only for the first d frames),
     * the inputs are summed four (or two) at a time, straight into the output when it is contiguous, and only the samples
     * the longest possible delay reaches are kept as history (short loops without index wrapping: the
     * interpreter's cost is per instruction). */
    const int keep = s->keep;
    for (int start = 0; start < n; start += KVDSP_DAS_CHUNK) {
        const int m = n - start < KVDSP_DAS_CHUNK ? n - start : KVDSP_DAS_CHUNK;
        float tmp[KVDSP_DAS_CHUNK];
        float *acc = out_stride == 1 ? out + start : tmp;
        int i = 0;
        for (; i + 4 <= s->n; i += 4) {
            das_src_t a, b, c, d;
            das_src(s, i, in, lay, start, &a);
            das_src(s, i + 1, in, lay, start, &b);
            das_src(s, i + 2, in, lay, start, &c);
            das_src(s, i + 3, in, lay, start, &d);
            das_src_t *const q[4] = {&a, &b, &c, &d};
            das_quad(acc, i == 0, m, q);
        }
        for (; i + 2 <= s->n; i += 2) {
            das_src_t a, b;
            das_src(s, i, in, lay, start, &a);
            das_src(s, i + 1, in, lay, start, &b);
            das_pair(acc, i == 0, m, &a, &b);
        }
        if (i < s->n) {
            das_src_t a;
            das_src(s, i, in, lay, start, &a);
            das_single(acc, i == 0, m, &a);
        }
        if (acc == tmp)
            for (int f = 0; f < m; ++f) out[(start + f) * out_stride] = tmp[f];
        /* The newest `keep` samples become the history: older history moves up when the chunk is shorter. */
        const int fresh = m < keep ? m : keep;
        for (i = 0; i < s->n; ++i) {
            float *h = s->hist[i] + KVDSP_DAS_HIST;
            for (int k = -keep; k < -fresh; ++k) h[k] = h[k + fresh];
            const float *p = in + s->idx[i] * lay.ch_step + (start + m - fresh) * lay.frame_step;
            const int step = lay.frame_step;
            for (int k = -fresh; k < 0; ++k, p += step) h[k] = *p;
        }
    }
}

/* ---- The shotgun barrel ------------------------------------------------------------------------------------ */

/* Cardioid samples the fused kernel keeps before a chunk: delays up to SG_PRE - 1 (7 at 48 kHz on the barrel). */
#define SG_PRE 8
#define SG_IN 6 /* interleaved channels */

/* The cardioids into a planar buffer, then the generic delay-and-sum and post-filter (any delays, any block
 * and sub-block phase). */
static void shotgun_generic(kvdsp_das_t *s, kvdsp_postfilter_t *pf, const float *in, float *out, int m) {
    float c[3 * KVDSP_DAS_CHUNK], back[KVDSP_DAS_CHUNK];
    for (int i = 0; i < s->n; ++i)
        if (s->idx[i] < 0 || s->idx[i] > 2) { /* not a delay-and-sum of the three cardioids */
            for (int f = 0; f < m; ++f) out[f] = 0.0f;
            return;
        }
    for (int f = 0; f < m; ++f) {
        const float *p = in + SG_IN * f;
        c[f] = 0.5f * (p[0] + p[1]);
        c[m + f] = 0.5f * (p[2] + p[3]);
        c[2 * m + f] = 0.5f * (p[4] + p[5]);
        back[f] = 0.5f * (p[0] - p[1]);
    }
    kvdsp_das_process(s, c, kvdsp_planar(m), out, 1, m);
    if (pf) kvdsp_pf_process(pf, out, 1, back, 1, out, 1, m);
}

/* One frame k of eight: the sums W + G of the front and middle cardioids into the chunk buffers, the rear
 * one (never delayed) into a local, pair 1's difference W - G into the back power at even frames. The 1/2 of
 * the cardioids rides in the coefficients (exact: a power of two). */
#define SG_FORM_INTO(k, FRONT, MIDDLE)                                                                               \
    do {                                                                                                             \
        const float w1 = p[SG_IN * (k)], g1 = p[SG_IN * (k) + 1];                                                    \
        FRONT = w1 + g1;                                                                                             \
        MIDDLE = p[SG_IN * (k) + 2] + p[SG_IN * (k) + 3];                                                            \
        v##k = p[SG_IN * (k) + 4] + p[SG_IN * (k) + 5];                                                              \
        if (PF && ((k) & 1) == 0) {                                                                                  \
            const float d = w1 - g1;                                                                                 \
            ab += d * d;                                                                                             \
        }                                                                                                            \
    } while (0)
#define SG_FORM(k) SG_FORM_INTO(k, q0[k], q1[k])
/* Beam frame k: input terms c0 x[k - d] + c1 x[k - d - 1], summed as the generic kernels sum them. */
#define SG_T(A, k, k1) (A##0 * x##A##k1 + A##1 * x##A##k)
#define SG_Y(k, k1) ((SG_T(a, k, k1) + SG_T(b, k, k1)) + c0 * v##k)
#define SG_LOAD(A, r)                                                                                                \
    const float x##A##0 = r[0], x##A##1 = r[1], x##A##2 = r[2], x##A##3 = r[3], x##A##4 = r[4], x##A##5 = r[5],      \
                x##A##6 = r[6], x##A##7 = r[7], x##A##8 = r[8];
/* Output frames k, k + 1 of a pair: with the post-filter, the first enters the beam's power and both take the
 * ramp's gain. */
#define SG_PAIR(k, Y0, Y1)                                                                                           \
    do {                                                                                                             \
        const float y0 = (Y0), y1 = (Y1);                                                                            \
        if (PF) {                                                                                                    \
            ay += y0 * y0;                                                                                           \
            o[k] = gain * y0;                                                                                        \
            o[(k) + 1] = (gain + step) * y1;                                                                         \
            gain += step2;                                                                                           \
        } else {                                                                                                     \
            o[k] = y0;                                                                                               \
            o[(k) + 1] = y1;                                                                                         \
        }                                                                                                            \
    } while (0)
#define SG_OUT2(k, k1, k2) SG_PAIR(k, SG_Y(k, k1), SG_Y(k1, k2))

/* m frames (a multiple of the post-filter's sub-block, from a sub-block boundary), the front and middle
 * delays below SG_PRE, the rear cardioid undelayed (its term is c0 x[k]: the generic kernel's c1 x[k - 1] is
 * 0 x[k - 1]). */
static inline __attribute__((always_inline)) void shotgun_fused(kvdsp_das_t *s, kvdsp_postfilter_t *pf, const int PF,
                                                                const float *in, float *out, int m) {
    float cb[2][SG_PRE + KVDSP_DAS_CHUNK];
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < SG_PRE; ++k) cb[i][k] = 2.0f * s->hist[i][KVDSP_DAS_HIST - SG_PRE + k];
    const float a0 = 0.5f * (s->w[0] * (1.0f - s->d_frac[0])), a1 = 0.5f * (s->w[0] * s->d_frac[0]);
    const float b0 = 0.5f * (s->w[1] * (1.0f - s->d_frac[1])), b1 = 0.5f * (s->w[1] * s->d_frac[1]);
    const float c0 = 0.5f * (s->w[2] * (1.0f - s->d_frac[2]));
    /* r[k + 1] is the cardioid d frames before frame k of the chunk, r[k] the one before it. */
    const float *const r0 = cb[0] + SG_PRE - 1 - s->d_int[0], *const r1 = cb[1] + SG_PRE - 1 - s->d_int[1];
    for (int sb = 0; sb < m; sb += KVDSP_PF_SUB) {
        float step = 0.0f, ay = 0.0f, ab = 0.0f;
        float gain = PF ? kvdsp_pf_ramp(pf, &step) : 1.0f;
        const float step2 = step + step;
        for (int f = sb; f < sb + KVDSP_PF_SUB; f += 8) {
            const float *const p = kvdsp_opaque(in + SG_IN * f);
            float *const q0 = (float *)kvdsp_opaque(cb[0] + SG_PRE + f),
                         *const q1 = (float *)kvdsp_opaque(cb[1] + SG_PRE + f);
            float v0 = 0.0f, v1 = 0.0f, v2 = 0.0f, v3 = 0.0f, v4 = 0.0f, v5 = 0.0f, v6 = 0.0f, v7 = 0.0f;
            SG_FORM(0);
            SG_FORM(1);
            SG_FORM(2);
            SG_FORM(3);
            SG_FORM(4);
            SG_FORM(5);
            SG_FORM(6);
            SG_FORM(7);
            const float *const ra = kvdsp_opaque(r0 + f), *const rb = kvdsp_opaque(r1 + f);
            float *const o = (float *)kvdsp_opaque(out + f);
            SG_LOAD(a, ra)
            SG_LOAD(b, rb)
            SG_OUT2(0, 1, 2);
            SG_OUT2(2, 3, 4);
            SG_OUT2(4, 5, 6);
            SG_OUT2(6, 7, 8);
        }
        if (PF) kvdsp_pf_sub_block_end(pf, ay, 0.25f * ab);
    }
    /* The newest `keep` cardioids become the delay lines' history, as the generic kernel keeps them. */
    const int keep = s->keep;
    for (int k = 0; k < keep; ++k) {
        const float *p = in + SG_IN * (m - keep + k);
        s->hist[0][KVDSP_DAS_HIST - keep + k] = 0.5f * cb[0][SG_PRE + m - keep + k];
        s->hist[1][KVDSP_DAS_HIST - keep + k] = 0.5f * cb[1][SG_PRE + m - keep + k];
        s->hist[2][KVDSP_DAS_HIST - keep + k] = 0.5f * (p[4] + p[5]);
    }
}
#undef SG_FORM
#undef SG_T
#undef SG_Y
#undef SG_OUT2
#undef SG_LOAD

/* The fused kernel at 48 kHz (integer delays 6 and 3 frames on the front and middle cardioids, none on the
 * rear one): the cardioids of the last sixteen frames stay in locals, two groups of eight whose roles (the
 * current frames, the frames before) alternate, so nothing is copied. Same sums in the same order as
 * shotgun_fused. */
#define SG8_FORM(N, k) SG_FORM_INTO(k, N##1_##k, N##2_##k)
/* Frame output from the front cardioid 6 and 7 frames back, the middle one 3 and 4 back, the rear one now. */
#define SG8_Y(f6, f7, m3, m4, r) (((a0 * (f6) + a1 * (f7)) + (b0 * (m3) + b1 * (m4))) + c0 * (r))
/* Eight frames from offset `off`: N the current group's cardioids, P the group before. Each output pair
 * follows the two frames it is the last to need, so an input is read just before its use: all of a group's
 * reads ahead of its writes (which the reads may not pass) kept 48 inputs live at once. */
#define SG8_GROUP(P, N, off)                                                                                         \
    {                                                                                                                \
        const float *const p = kvdsp_opaque(in + SG_IN * (f + (off)));                                              \
        float *const o = (float *)kvdsp_opaque(out + f + (off));                                                     \
        float v0, v1, v2, v3, v4, v5, v6, v7;                                                                        \
        SG8_FORM(N, 0);                                                                                              \
        SG8_FORM(N, 1);                                                                                              \
        SG_PAIR(0, SG8_Y(P##1_2, P##1_1, P##2_5, P##2_4, v0), SG8_Y(P##1_3, P##1_2, P##2_6, P##2_5, v1));           \
        SG8_FORM(N, 2);                                                                                              \
        SG8_FORM(N, 3);                                                                                              \
        SG_PAIR(2, SG8_Y(P##1_4, P##1_3, P##2_7, P##2_6, v2), SG8_Y(P##1_5, P##1_4, N##2_0, P##2_7, v3));           \
        SG8_FORM(N, 4);                                                                                              \
        SG8_FORM(N, 5);                                                                                              \
        SG_PAIR(4, SG8_Y(P##1_6, P##1_5, N##2_1, N##2_0, v4), SG8_Y(P##1_7, P##1_6, N##2_2, N##2_1, v5));           \
        SG8_FORM(N, 6);                                                                                              \
        SG8_FORM(N, 7);                                                                                              \
        SG_PAIR(6, SG8_Y(N##1_0, P##1_7, N##2_3, N##2_2, v6), SG8_Y(N##1_1, N##1_0, N##2_4, N##2_3, v7));           \
    }

static inline __attribute__((always_inline)) void shotgun_fused_48k(kvdsp_das_t *s, kvdsp_postfilter_t *pf,
                                                                    const int PF, const float *in, float *out,
                                                                    int m) {
    const float *const h0 = s->hist[0] + KVDSP_DAS_HIST - 8, *const h1 = s->hist[1] + KVDSP_DAS_HIST - 8;
    float A1_0 = 0.0f, A1_1 = 0.0f, A1_2 = 0.0f, A1_3 = 0.0f, A1_4 = 0.0f, A1_5 = 0.0f, A1_6 = 0.0f, A1_7 = 0.0f;
    float A2_0 = 0.0f, A2_1 = 0.0f, A2_2 = 0.0f, A2_3 = 0.0f, A2_4 = 0.0f, A2_5 = 0.0f, A2_6 = 0.0f, A2_7 = 0.0f;
    /* Only the cardioids the first eight frames reach back to: the front one's last 7, the middle one's last 4. */
    float B1_0 = 0.0f, B2_0 = 0.0f, B2_1 = 0.0f, B2_2 = 0.0f, B2_3 = 0.0f;
    float B1_1 = 2.0f * h0[1];
    float B1_2 = 2.0f * h0[2];
    float B1_3 = 2.0f * h0[3];
    float B1_4 = 2.0f * h0[4];
    float B1_5 = 2.0f * h0[5];
    float B1_6 = 2.0f * h0[6];
    float B1_7 = 2.0f * h0[7];
    float B2_4 = 2.0f * h1[4];
    float B2_5 = 2.0f * h1[5];
    float B2_6 = 2.0f * h1[6];
    float B2_7 = 2.0f * h1[7];
    const float a0 = 0.5f * (s->w[0] * (1.0f - s->d_frac[0])), a1 = 0.5f * (s->w[0] * s->d_frac[0]);
    const float b0 = 0.5f * (s->w[1] * (1.0f - s->d_frac[1])), b1 = 0.5f * (s->w[1] * s->d_frac[1]);
    const float c0 = 0.5f * (s->w[2] * (1.0f - s->d_frac[2]));
    for (int f = 0; f < m; f += KVDSP_PF_SUB) {
        float step = 0.0f, ay = 0.0f, ab = 0.0f;
        float gain = PF ? kvdsp_pf_ramp(pf, &step) : 1.0f;
        const float step2 = step + step;
        SG8_GROUP(B, A, 0)
        SG8_GROUP(A, B, 8)
        SG8_GROUP(B, A, 16)
        SG8_GROUP(A, B, 24)
        if (PF) kvdsp_pf_sub_block_end(pf, ay, 0.25f * ab);
    }
    /* The delay lines' history where the generic kernel reads it (from the last group, B): d + 1 samples back
     * for a delay d (older ones only move further back there), the rear's last sample (its weight is 0). */
    float *const g0 = s->hist[0] + KVDSP_DAS_HIST - 8, *const g1 = s->hist[1] + KVDSP_DAS_HIST - 8,
                 *const g2 = s->hist[2] + KVDSP_DAS_HIST - 1;
    g0[1] = 0.5f * B1_1;
    g0[2] = 0.5f * B1_2;
    g0[3] = 0.5f * B1_3;
    g0[4] = 0.5f * B1_4;
    g0[5] = 0.5f * B1_5;
    g0[6] = 0.5f * B1_6;
    g0[7] = 0.5f * B1_7;
    g1[4] = 0.5f * B2_4;
    g1[5] = 0.5f * B2_5;
    g1[6] = 0.5f * B2_6;
    g1[7] = 0.5f * B2_7;
    const float *const last = in + SG_IN * (m - 1);
    g2[0] = 0.5f * (last[4] + last[5]);
}
#undef SG8_FORM
#undef SG_FORM_INTO
#undef SG8_Y
#undef SG_PAIR
#undef SG8_GROUP

void kvdsp_das_shotgun_process(kvdsp_das_t *s, kvdsp_postfilter_t *pf, const float *in, float *out, int n) {
    /* The fused kernels: the three cardioids in order, the rear one undelayed, the others within the history
     * prefix. */
    int fused = s->n == 3 && s->keep <= SG_PRE + KVDSP_PF_SUB && s->d_int[2] == 0 && s->d_frac[2] == 0.0f;
    for (int i = 0; i < 3 && fused; ++i) fused = s->idx[i] == i;
    for (int i = 0; i < 2 && fused; ++i) fused = s->d_int[i] >= 0 && s->d_int[i] < SG_PRE;
    const int at48k = s->d_int[0] == 6 && s->d_int[1] == 3;
    for (int start = 0; start < n; start += KVDSP_DAS_CHUNK) {
        const int m = n - start < KVDSP_DAS_CHUNK ? n - start : KVDSP_DAS_CHUNK;
        const float *const x = in + SG_IN * start;
        float *const y = out + start;
        if (!fused || m % KVDSP_PF_SUB != 0 || (pf && pf->count != 0)) shotgun_generic(s, pf, x, y, m);
        else if (at48k && pf) shotgun_fused_48k(s, pf, 1, x, y, m);
        else if (at48k) shotgun_fused_48k(s, 0, 0, x, y, m);
        else if (pf) shotgun_fused(s, pf, 1, x, y, m);
        else shotgun_fused(s, 0, 0, x, y, m);
    }
}
