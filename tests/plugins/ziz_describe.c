/*
 * Describes a kvblock_generalized_beamformer_calib_t as text, reading it only through the C header: every
 * float as its 32-bit pattern, strings as hex bytes, arrays with the lengths the struct implies. Used by the
 * native-layout test (linked into the test program) and by the compiled-.ziz test (included into a harness
 * program built with the system C compiler). The caller frees the result.
 */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kvblock_generalized_beamformer.h"

typedef struct ziz_text_t {
    char* data;
    size_t len, cap;
} ziz_text_t;

static void ziz_put(ziz_text_t* t, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (t->len + (size_t)n + 1 > t->cap) {
        size_t cap = t->cap ? t->cap : 1024;
        while (t->len + (size_t)n + 1 > cap) cap *= 2;
        char* grown = (char*)realloc(t->data, cap);
        if (!grown) abort();
        t->data = grown;
        t->cap = cap;
    }
    memcpy(t->data + t->len, buf, (size_t)n + 1);
    t->len += (size_t)n;
}

static uint32_t ziz_bits(float f) {
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    return u;
}

static void ziz_string(ziz_text_t* t, const char* s) {
    if (!s) {
        ziz_put(t, "NULL");
        return;
    }
    for (; *s; ++s) ziz_put(t, "%02x", (unsigned)(unsigned char)*s);
}

static void ziz_floats(ziz_text_t* t, const float* v, size_t n) {
    if (!v) {
        ziz_put(t, "NULL");
        return;
    }
    ziz_put(t, "[");
    for (size_t i = 0; i < n; ++i) ziz_put(t, " %08x", (unsigned)ziz_bits(v[i]));
    ziz_put(t, " ]");
}

char* kvr_ziz_describe(const kvblock_generalized_beamformer_calib_t* c) {
    ziz_text_t t = {0, 0, 0};
    const size_t m = c->nb_channels, f = (size_t)c->block_size + 1;
    ziz_put(&t, "magic %08x\n", (unsigned)c->magic);
    ziz_put(&t, "name ");
    ziz_string(&t, c->name);
    ziz_put(&t, "\ndescription ");
    ziz_string(&t, c->description);
    ziz_put(&t, "\nversion %u\n", (unsigned)c->version);
    ziz_put(&t, "nb_channels %u\n", (unsigned)c->nb_channels);
    ziz_put(&t, "nb_take_channels %u\n", (unsigned)c->nb_take_channels);
    ziz_put(&t, "ref_channel %u\n", (unsigned)c->ref_channel);
    ziz_put(&t, "omni_channel %u\n", (unsigned)c->omni_channel);
    ziz_put(&t, "block_size %u\n", (unsigned)c->block_size);
    ziz_put(&t, "sample_rate %lu\n", (unsigned long)c->sample_rate);
    ziz_put(&t, "tuning_present %lu\n", (unsigned long)c->tuning_present);
    ziz_put(&t, "map %016llx\n", (unsigned long long)c->take_to_calib_channel_map);
    ziz_put(&t, "w ");
    ziz_floats(&t, c->w, f * m * 2);
    ziz_put(&t, "\nd ");
    ziz_floats(&t, c->d, f * m * 2);
    ziz_put(&t, "\nnb ");
    ziz_floats(&t, c->nb, f);
    ziz_put(&t, "\neq ");
    ziz_floats(&t, c->eq, f);
    ziz_put(&t, "\nkappa ");
    ziz_floats(&t, c->kappa, f);
    ziz_put(&t, "\nphi_prior ");
    ziz_floats(&t, c->phi_prior, f * m * m * 2);
    ziz_put(&t, "\ngate");
    for (int i = 0; i < 4; ++i) ziz_put(&t, " %08x", (unsigned)ziz_bits(c->gate_thresholds[i]));
    ziz_put(&t, "\ntalker_level_db %08x\n", (unsigned)ziz_bits(c->talker_level_db));
    ziz_put(&t, "stat_nr %08x\n", (unsigned)ziz_bits(c->stat_nr));
    ziz_put(&t, "dyn_post %08x\n", (unsigned)ziz_bits(c->dyn_post));
    ziz_put(&t, "speech_floor_db %08x\n", (unsigned)ziz_bits(c->speech_floor_db));
    ziz_put(&t, "gain_db %08x\n", (unsigned)ziz_bits(c->gain_db));
    ziz_put(&t, "speech_band_db %08x\n", (unsigned)ziz_bits(c->speech_band_db));
    if (c->wind) {
        ziz_put(&t, "wind %08x %08x ", (unsigned)ziz_bits(c->wind->lf_ref_db), (unsigned)ziz_bits(c->wind->gain));
        ziz_floats(&t, c->wind->lf_ref_db_per_channel, m);
        ziz_put(&t, " ");
        ziz_floats(&t, c->wind->gain_per_channel, m);
        ziz_put(&t, "\n");
    } else {
        ziz_put(&t, "wind NULL\n");
    }
    if (c->front) {
        ziz_put(&t, "front %u %u %016llx ", (unsigned)c->front->omni_channel, (unsigned)c->front->nb_gradients,
                (unsigned long long)c->front->gradient_channel_map);
        ziz_floats(&t, c->front->sign, c->front->nb_gradients);
        ziz_put(&t, " ");
        ziz_floats(&t, c->front->lobe, c->front->nb_gradients);
        ziz_put(&t, "\n");
    } else {
        ziz_put(&t, "front NULL\n");
    }
    return t.data;
}
