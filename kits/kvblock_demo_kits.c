/*
 * Demonstration interfaces of the kit module: small, honest processing (pass-through, gain, channel mixes)
 * that together use every feature of the vantrel-kit ABI the hosts decode: SINGLE and MULTI instances,
 * interleaved and planar blocks, record versions 1 to 3, mono and polyphonic outputs, every parameter kind
 * (float, int, uint, enum, blob) in every applied phase, output-EQ (BIQUADS) and calibration (ZIZ_CALIB)
 * BLOB setters, creation BLOBs and loopback channel maps.
 *
 * Builds for wasm32 (the kit module) and natively (test plugins). Deterministic: no clocks, no I/O, no
 * randomness; per-instance state comes from malloc in create and goes in destroy.
 */
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kvblock_abi_interface.h"
#include "kit_export.h"

#define DEMO_GROUP "Vantrel Demo"
#define DEMO_BLOCK 128
#define MAX_CH 16

static const char *kit_version(void) { return KIT_VERSION; }

/* A record of the demo group with what every demo shares (all rates unless the caller narrows them). */
static abi_interface_t demo_record(const char *name, uint32_t abi_version) {
    abi_interface_t r;
    memset(&r, 0, sizeof r);
    r.dll_magic = ABI_INTERFACE_MAGIC;
    r.group_name = DEMO_GROUP;
    r.name = name;
    r.abi_version = abi_version;
    r.sample_rates = KVBLOCK_ABI_SR_ALL;
    r.version = kit_version;
    return r;
}

static int rate_ok(uint32_t sr) { return sr == 16000 || sr == 32000 || sr == 48000; }

/* ---- Output EQ: a cascade of up to 10 biquads per channel (transposed direct form II) ---------------- */

#define EQ_MAX_SECTIONS 10
#define EQ_SECTION_BYTES 20 /* five little-endian floats: b0, b1, b2, a1, a2 */

typedef struct {
    int n_sections; /* 0 = flat */
    float c[EQ_MAX_SECTIONS][5];
    float z[MAX_CH][EQ_MAX_SECTIONS][2];
} eq_t;

/* Copies the coefficients (the bytes are only lent for the call). 0 = accepted, -1 = malformed. */
static int eq_set(eq_t *eq, const void *data, uint32_t size) {
    if (!data || size == 0 || size % EQ_SECTION_BYTES != 0 || size / EQ_SECTION_BYTES > EQ_MAX_SECTIONS)
        return -1;
    memcpy(eq->c, data, size);
    eq->n_sections = (int)(size / EQ_SECTION_BYTES);
    memset(eq->z, 0, sizeof eq->z);
    return 0;
}

static float eq_run(eq_t *eq, int ch, float x) {
    for (int s = 0; s < eq->n_sections; ++s) {
        const float *c = eq->c[s];
        float *z = eq->z[ch][s];
        float y = c[0] * x + z[0];
        z[0] = c[1] * x - c[3] * y + z[1];
        z[1] = c[2] * x - c[4] * y;
        x = y;
    }
    return x;
}

static float db_to_gain(float db) { return powf(10.0f, db / 20.0f); }

static float clampf(float v, float lo, float hi, float dflt) {
    if (!(v == v) || isinf(v)) return dflt;
    return v < lo ? lo : (v > hi ? hi : v);
}

static const char *const OUT_STEREO[] = {"Left", "Right"};
static const char *const OUT_MONO[] = {"Mix"};

/* ==== 01 Pass-through: MULTI, interleaved, version 3, 2 in / 2 out (one selected), no loopback ========== */

typedef struct {
    eq_t eq;
    float trim;           /* linear input gain */
    uint32_t output_mask; /* bit c set: output c is live, else silent */
    uint32_t debug_level;
} passthru_t;

static int passthru_create(void **inst, uint32_t sr, uint16_t *bs) {
    if (!rate_ok(sr)) return 1;
    passthru_t *st = (passthru_t *)calloc(1, sizeof *st);
    if (!st) return 2;
    st->trim = 1.0f;
    st->output_mask = 3;
    *inst = st;
    *bs = DEMO_BLOCK;
    return 0;
}
static void passthru_process(void *inst, const float *in, float *out) {
    passthru_t *st = (passthru_t *)inst;
    for (int f = 0; f < DEMO_BLOCK; ++f)
        for (int c = 0; c < 2; ++c) {
            const float y = eq_run(&st->eq, c, st->trim * in[f * 2 + c]);
            out[f * 2 + c] = (st->output_mask >> c) & 1u ? y : 0.0f;
        }
}
static void passthru_destroy(void *inst) { free(inst); }
static int passthru_set_eq(void *inst, const void *data, uint32_t size) {
    return eq_set(&((passthru_t *)inst)->eq, data, size);
}
static void passthru_set_debug(void *inst, uint32_t v) { ((passthru_t *)inst)->debug_level = v; }
static void passthru_set_trim(void *inst, float v) {
    ((passthru_t *)inst)->trim = db_to_gain(clampf(v, -20.0f, 20.0f, 0.0f));
}
static void passthru_set_mask(void *inst, uint32_t v) { ((passthru_t *)inst)->output_mask = v & 3u; }

static const kvblock_abi_param_t PASSTHRU_PARAMS[] = {
    {.name = "Output EQ",
     .type = KVBLOCK_ABI_PARAM_BLOB,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1,
     .writable = 1,
     .u.blob = {BLOB_TYPE_BIQUADS, passthru_set_eq}},
    {.name = "Debug level",
     .type = KVBLOCK_ABI_PARAM_UINT32,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC,
     .visible = KVBLOCK_ABI_PARAM_VISIBLE_NO,
     .writable = KVBLOCK_ABI_PARAM_WRITABLE_NO,
     .u.u32 = {0, 3, 0, passthru_set_debug}},
    {.name = "Input trim (dB)",
     .type = KVBLOCK_ABI_PARAM_FLOAT,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1,
     .writable = 1,
     .u.f = {-20.0f, 20.0f, 0.0f, passthru_set_trim}},
    {.name = "Output mask",
     .type = KVBLOCK_ABI_PARAM_UINT32,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1,
     .writable = 1,
     .u.u32 = {0, 3, 3, passthru_set_mask}},
    {.name = NULL},
};
static const char *const PASSTHRU_DESCS[] = {"The first input, unchanged", "The second input, unchanged"};

KIT_EXPORT("kvblock_demo_01_get_abi_interface")
abi_interface_t kvblock_demo_01_get_abi_interface(void) {
    abi_interface_t r = demo_record("Pass-through", ABI_INTERFACE_SUPPORTED_VERSION_3);
    r.nb_algo_inputs = 2;
    r.nb_algo_outputs = 2;
    r.sample_ordering = KVBLOCK_ABI_ORDER_INTERLEAVED;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_MONO;
    r.instance = KVBLOCK_ABI_INSTANCE_MULTI;
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.create = passthru_create;
    r.process_block = passthru_process;
    r.destroy = passthru_destroy;
    r.params = PASSTHRU_PARAMS;
    r.algo_output_names = OUT_STEREO;
    r.mode_description = "Returns each input unchanged, with an optional output EQ.";
    r.algo_output_descriptions = PASSTHRU_DESCS;
    r.loopback_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID;
    return r;
}

/* ==== 02 Gain: SINGLE (state in globals), planar, version 2, 4 in / 4 out polyphonic, 16 and 48 kHz ===== */

#define GAIN_CH 4
static uint16_t g_gain_block;
static float g_gain_db;
static int32_t g_gain_mute;
static int32_t g_gain_polarity = 1;

static int gain_create(uint32_t sr, uint16_t *bs, uint32_t block) {
    if (sr != 16000 && sr != 48000) return 1;
    if (block < 1) block = 1;
    if (block > 4096) block = 4096;
    g_gain_block = (uint16_t)block;
    *bs = g_gain_block;
    return 0;
}
static void gain_process(const float *in, float *out) {
    float g = g_gain_mute == 1 ? 0.0f : db_to_gain(g_gain_db);
    if (g_gain_polarity < 0) g = -g;
    const int n = GAIN_CH * g_gain_block;
    for (int i = 0; i < n; ++i) out[i] = g * in[i];
}
static void gain_destroy(void) { g_gain_block = 0; }
static void gain_set_db(float v) { g_gain_db = clampf(v, -60.0f, 20.0f, 0.0f); }
static void gain_set_mute(int32_t v) { g_gain_mute = (v == 0 || v == 1) ? v : 0; }
static void gain_set_polarity(int32_t v) { g_gain_polarity = v < 0 ? -1 : 1; }

static const kvblock_abi_param_enum_option_t OFF_ON[] = {{"Off", 0}, {"On", 1}, {NULL, 0}};
static const kvblock_abi_param_t GAIN_PARAMS[] = {
    {.name = "Block size",
     .type = KVBLOCK_ABI_PARAM_UINT32,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION,
     .visible = 1,
     .writable = 0,
     .u.u32 = {1, 4096, 256, NULL}},
    {.name = "Gain (dB)",
     .type = KVBLOCK_ABI_PARAM_FLOAT,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC,
     .visible = 1,
     .writable = 1,
     .u.f = {-60.0f, 20.0f, 0.0f, (kvblock_abi_set_float_fn)(void (*)(void))gain_set_db}},
    {.name = "Mute",
     .type = KVBLOCK_ABI_PARAM_ENUM,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1,
     .writable = 1,
     .u.enumeration = {0, OFF_ON, (kvblock_abi_set_int32_fn)(void (*)(void))gain_set_mute}},
    {.name = "Polarity",
     .type = KVBLOCK_ABI_PARAM_INT32,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1,
     .writable = 1,
     .u.i32 = {-1, 1, 1, (kvblock_abi_set_int32_fn)(void (*)(void))gain_set_polarity}},
    {.name = NULL},
};
static const char *const GAIN_NAMES[] = {"Gain 1", "Gain 2", "Gain 3", "Gain 4"};

KIT_EXPORT("kvblock_demo_02_get_abi_interface")
abi_interface_t kvblock_demo_02_get_abi_interface(void) {
    abi_interface_t r = demo_record("Gain", ABI_INTERFACE_SUPPORTED_VERSION_2);
    r.nb_algo_inputs = GAIN_CH;
    r.nb_algo_outputs = GAIN_CH;
    r.sample_ordering = KVBLOCK_ABI_ORDER_NONINTERLEAVED;
    r.sample_rates = KVBLOCK_ABI_SR_16000 | KVBLOCK_ABI_SR_48000;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_POLY;
    r.instance = KVBLOCK_ABI_INSTANCE_SINGLE;
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 2, 3);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 2, 3);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 2, 3);
    r.create = (abi_create_fn)(void (*)(void))gain_create;
    r.process_block = (abi_process_block_fn)(void (*)(void))gain_process;
    r.destroy = (abi_destroy_fn)(void (*)(void))gain_destroy;
    r.params = GAIN_PARAMS;
    r.algo_output_names = GAIN_NAMES;
    r.mode_description = "Multiplies every input by one gain and returns them all.";
    r.algo_output_descriptions = NULL; /* read as empty texts */
    /* A version 2 record has no loopback map: whatever the plugin writes there is not read. */
    r.loopback_to_algo_channel_map = 0;
    return r;
}

/* ==== 03 Channel Mix: MULTI, interleaved, version 1, 3 in / 1 out, creation ENUM, FLOAT and INT32 ======== */

#define MIX_IN 3
#define MIX_MAX_DELAY 64

typedef struct {
    int32_t mode; /* 0 sum, 1 mean, 2 first */
    float gain;
    int32_t delay;
    float ring[MIX_MAX_DELAY];
    int pos;
} mix_t;

static int mix_create(void **inst, uint32_t sr, uint16_t *bs, int32_t mode, float trim_db, int32_t delay) {
    if (!rate_ok(sr)) return 1;
    mix_t *st = (mix_t *)calloc(1, sizeof *st);
    if (!st) return 2;
    st->mode = (mode >= 0 && mode <= 2) ? mode : 1;
    st->gain = db_to_gain(clampf(trim_db, -20.0f, 20.0f, 0.0f));
    st->delay = delay < 0 ? 0 : (delay > MIX_MAX_DELAY ? MIX_MAX_DELAY : delay);
    *inst = st;
    *bs = DEMO_BLOCK;
    return 0;
}
static void mix_process(void *inst, const float *in, float *out) {
    mix_t *st = (mix_t *)inst;
    for (int f = 0; f < DEMO_BLOCK; ++f) {
        const float *x = in + f * MIX_IN;
        float y = st->mode == 2 ? x[0] : x[0] + x[1] + x[2];
        if (st->mode == 1) y /= 3.0f;
        y *= st->gain;
        if (st->delay > 0) {
            float delayed = st->ring[st->pos];
            st->ring[st->pos] = y;
            st->pos = (st->pos + 1) % st->delay;
            y = delayed;
        }
        out[f] = y;
    }
}
static void mix_destroy(void *inst) { free(inst); }

static const kvblock_abi_param_enum_option_t MIX_MODES[] = {
    {"Sum", 0}, {"Mean", 1}, {"First", 2}, {NULL, 0}};
static const kvblock_abi_param_t MIX_PARAMS[] = {
    {.name = "Mix",
     .type = KVBLOCK_ABI_PARAM_ENUM,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION,
     .visible = 1,
     .writable = 1,
     .u.enumeration = {1, MIX_MODES, NULL}},
    {.name = "Trim (dB)",
     .type = KVBLOCK_ABI_PARAM_FLOAT,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION,
     .visible = 1,
     .writable = 1,
     .u.f = {-20.0f, 20.0f, 0.0f, NULL}},
    {.name = "Delay (frames)",
     .type = KVBLOCK_ABI_PARAM_INT32,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION,
     .visible = 1,
     .writable = 1,
     .u.i32 = {0, MIX_MAX_DELAY, 0, NULL}},
    {.name = NULL},
};

KIT_EXPORT("kvblock_demo_03_get_abi_interface")
abi_interface_t kvblock_demo_03_get_abi_interface(void) {
    abi_interface_t r = demo_record("Channel Mix", ABI_INTERFACE_SUPPORTED_VERSION_1);
    r.nb_algo_inputs = MIX_IN;
    r.nb_algo_outputs = 1;
    r.sample_ordering = KVBLOCK_ABI_ORDER_INTERLEAVED;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_MONO;
    r.instance = KVBLOCK_ABI_INSTANCE_MULTI;
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_3(4, 5, 6);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_3(0, 1, 2);
    /* The third input has no generic-device channel: this mode runs on the Torvu and from files only. */
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_3(0, 1, 15);
    r.create = (abi_create_fn)(void (*)(void))mix_create;
    r.process_block = mix_process;
    r.destroy = mix_destroy;
    r.params = MIX_PARAMS;
    r.algo_output_names = OUT_MONO;
    return r; /* version 1: no description fields, no loopback map */
}

/* ==== 04 Echo Reference Mix: MULTI, interleaved, version 3 with two loopback inputs ===================== */

typedef struct {
    float weight;
    int32_t reference; /* 0 both loopback inputs, 1 the first, 2 the second */
    eq_t eq;
} echo_t;

static int echo_create(void **inst, uint32_t sr, uint16_t *bs) {
    if (!rate_ok(sr)) return 1;
    echo_t *st = (echo_t *)calloc(1, sizeof *st);
    if (!st) return 2;
    *inst = st;
    *bs = DEMO_BLOCK;
    return 0;
}
static void echo_process(void *inst, const float *in, float *out) {
    echo_t *st = (echo_t *)inst;
    for (int f = 0; f < DEMO_BLOCK; ++f) {
        const float *x = in + f * 4;
        float mic = 0.5f * (x[0] + x[1]);
        float ref = st->reference == 1 ? x[2] : st->reference == 2 ? x[3] : 0.5f * (x[2] + x[3]);
        out[f] = eq_run(&st->eq, 0, mic - st->weight * ref);
    }
}
static void echo_destroy(void *inst) { free(inst); }
static void echo_set_weight(void *inst, float v) { ((echo_t *)inst)->weight = clampf(v, 0.0f, 1.0f, 0.0f); }
static int echo_set_eq(void *inst, const void *data, uint32_t size) {
    return eq_set(&((echo_t *)inst)->eq, data, size);
}
static void echo_set_reference(void *inst, int32_t v) { ((echo_t *)inst)->reference = (v >= 0 && v <= 2) ? v : 0; }

static const kvblock_abi_param_enum_option_t ECHO_REFERENCES[] = {
    {"Both", 0}, {"First", 1}, {"Second", 2}, {NULL, 0}};

static const kvblock_abi_param_t ECHO_PARAMS[] = {
    {.name = "Reference weight",
     .type = KVBLOCK_ABI_PARAM_FLOAT,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC,
     .visible = 1,
     .writable = 1,
     .u.f = {0.0f, 1.0f, 0.0f, echo_set_weight}},
    {.name = "Reference",
     .type = KVBLOCK_ABI_PARAM_ENUM,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC,
     .visible = 1,
     .writable = 1,
     .u.enumeration = {0, ECHO_REFERENCES, echo_set_reference}},
    {.name = "Output EQ",
     .type = KVBLOCK_ABI_PARAM_BLOB,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC,
     .visible = 1,
     .writable = 1,
     .u.blob = {BLOB_TYPE_BIQUADS, echo_set_eq}},
    {.name = NULL},
};
static const char *const ECHO_NAMES[] = {"Voice"};
static const char *const ECHO_DESCS[] = {"Mean of the two microphones less the weighted reference"};

KIT_EXPORT("kvblock_demo_04_get_abi_interface")
abi_interface_t kvblock_demo_04_get_abi_interface(void) {
    abi_interface_t r = demo_record("Echo Reference Mix", ABI_INTERFACE_SUPPORTED_VERSION_3);
    r.nb_algo_inputs = 4;
    r.nb_algo_outputs = 1;
    r.sample_ordering = KVBLOCK_ABI_ORDER_INTERLEAVED;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_MONO;
    r.instance = KVBLOCK_ABI_INSTANCE_MULTI;
    /* Inputs 0 and 1 are microphones (Torvu 2 and 3); inputs 2 and 3 are host loopback channels 0 and 1. */
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(2, 3);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 2, 3);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.create = echo_create;
    r.process_block = echo_process;
    r.destroy = echo_destroy;
    r.params = ECHO_PARAMS;
    r.algo_output_names = ECHO_NAMES;
    r.mode_description = "The microphones' mean less a weighted echo reference.";
    r.algo_output_descriptions = ECHO_DESCS;
    r.loopback_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(15, 15, 0, 1);
    return r;
}

/* ==== Calibration view ===================================================================================
 * The head of a generalized-beamformer calibration struct, as far as these demos read it. The field order
 * is that of the calibration struct, so natural alignment gives its offsets on wasm32 and natively. */

#define CALIB_MAGIC 0x43464247u /* "GBFC" */

typedef struct {
    uint32_t magic;
    const char *name;
    const char *description;
    uint8_t version;
    uint8_t nb_channels;
} calib_head_t;

/* 0 = usable for `n` channels; otherwise a status for the host. */
static int calib_check(const void *data, uint32_t size, int n) {
    if (!data || size < sizeof(calib_head_t)) return 2;
    const calib_head_t *c = (const calib_head_t *)data;
    if (c->magic != CALIB_MAGIC) return 3;
    if (c->nb_channels != n) return 4;
    return 0;
}

/* ==== 05 Calibrated Sum: MULTI, planar, version 3, creation calibration (required), static EQ ============ */

typedef struct {
    const calib_head_t *calib; /* borrowed until destroy */
    eq_t eq;
} calsum_t;

static int calsum_create(void **inst, uint32_t sr, uint16_t *bs, const void *calib, uint32_t size) {
    if (!rate_ok(sr)) return 1;
    int status = calib_check(calib, size, 2);
    if (status != 0) return status;
    calsum_t *st = (calsum_t *)calloc(1, sizeof *st);
    if (!st) return 5;
    st->calib = (const calib_head_t *)calib;
    *inst = st;
    *bs = DEMO_BLOCK;
    return 0;
}
static void calsum_process(void *inst, const float *in, float *out) {
    calsum_t *st = (calsum_t *)inst;
    const float scale = 1.0f / (float)st->calib->nb_channels;
    for (int f = 0; f < DEMO_BLOCK; ++f)
        out[f] = eq_run(&st->eq, 0, scale * (in[f] + in[DEMO_BLOCK + f]));
}
static void calsum_destroy(void *inst) { free(inst); }
static int calsum_set_eq(void *inst, const void *data, uint32_t size) {
    return eq_set(&((calsum_t *)inst)->eq, data, size);
}

static const kvblock_abi_param_t CALSUM_PARAMS[] = {
    {.name = "Calibration",
     .type = KVBLOCK_ABI_PARAM_BLOB,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION,
     .visible = 0,
     .writable = 0,
     .u.blob = {BLOB_TYPE_ZIZ_CALIB, NULL}},
    {.name = "Output EQ",
     .type = KVBLOCK_ABI_PARAM_BLOB,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1,
     .writable = 1,
     .u.blob = {BLOB_TYPE_BIQUADS, calsum_set_eq}},
    {.name = NULL},
};

KIT_EXPORT("kvblock_demo_05_get_abi_interface")
abi_interface_t kvblock_demo_05_get_abi_interface(void) {
    abi_interface_t r = demo_record("Calibrated Sum", ABI_INTERFACE_SUPPORTED_VERSION_3);
    r.nb_algo_inputs = 2;
    r.nb_algo_outputs = 1;
    r.sample_ordering = KVBLOCK_ABI_ORDER_NONINTERLEAVED;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_MONO;
    r.instance = KVBLOCK_ABI_INSTANCE_MULTI;
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.create = (abi_create_fn)(void (*)(void))calsum_create;
    r.process_block = calsum_process;
    r.destroy = calsum_destroy;
    r.params = CALSUM_PARAMS;
    r.algo_output_names = OUT_MONO;
    r.mode_description = "The mean of a calibrated two-microphone array.";
    r.algo_output_descriptions = NULL;
    r.loopback_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID;
    return r;
}

/* ==== 06 Matrix Mix: SINGLE, interleaved, version 3, 2 in / 2 out polyphonic, creation bytes, static
 * calibration, dynamic gain ================================================================================ */

#define MATRIX_BLOB_TYPE 9 /* a 2 x 2 float32 matrix, row per output */

static float g_matrix[2][2];
static float g_matrix_gain;
static int32_t g_matrix_swap;
static const calib_head_t *g_matrix_calib; /* borrowed until destroy */

static int matrix_create(uint32_t sr, uint16_t *bs, const void *data, uint32_t size) {
    if (!rate_ok(sr)) return 1;
    if (data == NULL && size == 0) {
        g_matrix[0][0] = g_matrix[1][1] = 1.0f; /* identity */
        g_matrix[0][1] = g_matrix[1][0] = 0.0f;
    } else if (data != NULL && size == sizeof g_matrix) {
        memcpy(g_matrix, data, sizeof g_matrix);
    } else {
        return 6;
    }
    g_matrix_gain = 1.0f;
    *bs = DEMO_BLOCK;
    return 0;
}
static void matrix_process(const float *in, float *out) {
    for (int f = 0; f < DEMO_BLOCK; ++f) {
        const float a = in[2 * f], b = in[2 * f + 1];
        const float y0 = g_matrix_gain * (g_matrix[0][0] * a + g_matrix[0][1] * b);
        const float y1 = g_matrix_gain * (g_matrix[1][0] * a + g_matrix[1][1] * b);
        out[2 * f] = g_matrix_swap ? y1 : y0;
        out[2 * f + 1] = g_matrix_swap ? y0 : y1;
    }
}
static void matrix_destroy(void) { g_matrix_calib = NULL; }
static int matrix_set_calib(const void *data, uint32_t size) {
    int status = calib_check(data, size, 2);
    if (status != 0) return -status;
    g_matrix_calib = (const calib_head_t *)data;
    return 0;
}
static void matrix_set_gain(float v) { g_matrix_gain = db_to_gain(clampf(v, -40.0f, 12.0f, 0.0f)); }
static void matrix_set_swap(int32_t v) { g_matrix_swap = v > 0 ? 1 : 0; }

static const kvblock_abi_param_t MATRIX_PARAMS[] = {
    {.name = "Mix matrix",
     .type = KVBLOCK_ABI_PARAM_BLOB,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION,
     .visible = 0,
     .writable = 0,
     .u.blob = {MATRIX_BLOB_TYPE, NULL}},
    {.name = "Calibration",
     .type = KVBLOCK_ABI_PARAM_BLOB,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1,
     .writable = 1,
     .u.blob = {BLOB_TYPE_ZIZ_CALIB, (kvblock_abi_set_blob_fn)(void (*)(void))matrix_set_calib}},
    {.name = "Output gain (dB)",
     .type = KVBLOCK_ABI_PARAM_FLOAT,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC,
     .visible = 1,
     .writable = 1,
     .u.f = {-40.0f, 12.0f, 0.0f, (kvblock_abi_set_float_fn)(void (*)(void))matrix_set_gain}},
    {.name = "Swap outputs",
     .type = KVBLOCK_ABI_PARAM_INT32,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC,
     .visible = 1,
     .writable = 1,
     .u.i32 = {0, 1, 0, (kvblock_abi_set_int32_fn)(void (*)(void))matrix_set_swap}},
    {.name = NULL},
};

KIT_EXPORT("kvblock_demo_06_get_abi_interface")
abi_interface_t kvblock_demo_06_get_abi_interface(void) {
    abi_interface_t r = demo_record("Matrix Mix", ABI_INTERFACE_SUPPORTED_VERSION_3);
    r.nb_algo_inputs = 2;
    r.nb_algo_outputs = 2;
    r.sample_ordering = KVBLOCK_ABI_ORDER_INTERLEAVED;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_POLY;
    r.instance = KVBLOCK_ABI_INSTANCE_SINGLE;
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(1, 0);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.create = (abi_create_fn)(void (*)(void))matrix_create;
    r.process_block = (abi_process_block_fn)(void (*)(void))matrix_process;
    r.destroy = (abi_destroy_fn)(void (*)(void))matrix_destroy;
    r.params = MATRIX_PARAMS;
    r.algo_output_names = OUT_STEREO;
    r.mode_description = "A 2 x 2 channel matrix with an output gain.";
    r.algo_output_descriptions = NULL;
    r.loopback_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID;
    return r;
}
