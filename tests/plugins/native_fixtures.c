/*
 * Native test plugin for the native loader's tests: one accessor per case, each loaded by its export name (the
 * file as a whole is never given to load_plugins: several of its records are refused on purpose).
 *
 * Probes: "probe_multi" records every argument of create and of each setter in the exported g_probe (the test
 * reads it through the same mapped image); "probe_single" reports what it was given through its output
 * samples, since each of its streams runs on a private copy of this file.
 */
/* The records are laid out one per line, as the kit module's fixtures are (kits/.clang-format). */
/* clang-format off */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kvblock_abi_interface.h"
#include "test_plugins/fixture_base.h"
#include "native_fixtures_probe.h"

#define FIX_EXPORT __attribute__((visibility("default")))
#define FIXTURE(sym) FIX_EXPORT abi_interface_t sym(void)

static const char *fixture_version(void) { return "  fixture-1.0 \n"; }
static const char *null_version(void) { return NULL; }

/* ---- The well-formed base (fixture_base.h) ----------------------------------------------------------------- */

static const char *const ONE_NAME[] = {" Out "};

static abi_interface_t base(void) { return fixture_base(" Fixtures ", ONE_NAME, fixture_version); }

FIXTURE(kvblock_good_get_abi_interface) { return base(); }
FIXTURE(get_abi_interface) { return base(); }

/* ---- Records the host refuses ------------------------------------------------------------------------------ */

FIXTURE(bad_magic_get_abi_interface) { abi_interface_t r = base(); r.dll_magic = 0x12345678u; return r; }
FIXTURE(version0_get_abi_interface) { abi_interface_t r = base(); r.abi_version = 0; return r; }
FIXTURE(version4_get_abi_interface) { abi_interface_t r = base(); r.abi_version = 4; return r; }
FIXTURE(rates01_get_abi_interface) { abi_interface_t r = base(); r.sample_rates = 0x01; return r; }
FIXTURE(ratesf0_get_abi_interface) { abi_interface_t r = base(); r.sample_rates = 0xF0; return r; }
FIXTURE(no_inputs_get_abi_interface) { abi_interface_t r = base(); r.nb_algo_inputs = 0; return r; }
FIXTURE(no_outputs_get_abi_interface) { abi_interface_t r = base(); r.nb_algo_outputs = 0; return r; }
FIXTURE(ordering2_get_abi_interface) { abi_interface_t r = base(); r.sample_ordering = 2; return r; }
FIXTURE(ordering2_no_inputs_get_abi_interface) {
    abi_interface_t r = base();
    r.sample_ordering = 2;
    r.nb_algo_inputs = 0;
    return r;
}
FIXTURE(instance2_get_abi_interface) { abi_interface_t r = base(); r.instance = 2; return r; }
FIXTURE(all_loopback_get_abi_interface) {
    abi_interface_t r = base();
    r.nb_algo_inputs = 2;
    r.loopback_to_algo_channel_map = 0x10;
    return r;
}
FIXTURE(null_create_get_abi_interface) { abi_interface_t r = base(); r.create = NULL; return r; }
FIXTURE(null_process_get_abi_interface) { abi_interface_t r = base(); r.process_block = NULL; return r; }
FIXTURE(null_destroy_get_abi_interface) { abi_interface_t r = base(); r.destroy = NULL; return r; }
FIXTURE(null_version_fn_get_abi_interface) { abi_interface_t r = base(); r.version = NULL; return r; }

/* ---- Records the host decodes -------------------------------------------------------------------------------- */

/* A version-1 plugin writes only the 104 bytes of its own record: the host's zero-filled tail stays zero. */
FIX_EXPORT void v1_short_get_abi_interface(abi_interface_t *out) {
    abi_interface_t r = base();
    r.abi_version = 1;
    r.mode_description = "not part of a version-1 record";
    memcpy(out, &r, offsetof(abi_interface_t, mode_description));
}

/* Version 2: the loopback field is not read, whatever it holds. */
FIXTURE(v2_loopback_get_abi_interface) {
    abi_interface_t r = base();
    r.abi_version = 2;
    r.nb_algo_inputs = 3;
    r.mode_description = "  keeps its spaces  ";
    r.loopback_to_algo_channel_map = 0xFFFFFFFFFFFFF0FFull;
    return r;
}

/* Version 3, four inputs, inputs 2 and 3 host loopback channels 0 and 1; the generic-device map has 0xF at a
 * loopback position only; rates 16 and 48 kHz. */
static const char *const FOUR_NAMES[] = {NULL, "", "   ", " Left "};
static const char *const FOUR_DESCS[] = {"d0", NULL, " d2 ", ""};
FIXTURE(loopback4_get_abi_interface) {
    abi_interface_t r = base();
    r.nb_algo_inputs = 4;
    r.nb_algo_outputs = 4;
    r.sample_rates = 0x0A;
    r.loopback_to_algo_channel_map = 0xFFFFFFFFFFFF10FFull;
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(2, 3, 9, 9);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 2, 3);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 15, 15);
    r.algo_output_names = FOUR_NAMES;
    r.algo_output_descriptions = FOUR_DESCS;
    r.mode_description = "four";
    return r;
}

/* A microphone input without a generic-device channel; no version string; no name; no output names. */
FIXTURE(nodev_get_abi_interface) {
    abi_interface_t r = base();
    r.nb_algo_inputs = 2;
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 15);
    r.version = null_version;
    r.name = NULL;
    r.group_name = NULL;
    r.algo_output_names = NULL;
    return r;
}
FIXTURE(noname_get_abi_interface) {
    abi_interface_t r = base();
    r.name = NULL;
    return r;
}

static void noop_set_f(void *inst, float v) { (void)inst; (void)v; }
static const kvblock_abi_param_enum_option_t OPTS[] = {{"Low", -1}, {"High\xE9", 7}, {NULL, 0}};
static const kvblock_abi_param_t TABLE[] = {
    {.name = "F", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = 2, .visible = 1, .writable = 1,
     .u.f = {-1.5f, 2.25f, 0.1f, noop_set_f}},
    {.name = "I", .type = KVBLOCK_ABI_PARAM_INT32, .applied = 0, .visible = 2, .writable = 0,
     .u.i32 = {-2147483647 - 1, 2147483647, -3, NULL}},
    {.name = "U", .type = KVBLOCK_ABI_PARAM_UINT32, .applied = 7, .visible = 0, .writable = 1,
     .u.u32 = {0, 4294967295u, 4000000000u, NULL}},
    {.name = "E", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = 1, .visible = 1, .writable = 1,
     .u.enumeration = {7, OPTS, NULL}},
    {.name = "E0", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = 1, .visible = 1, .writable = 1,
     .u.enumeration = {0, NULL, NULL}},
    {.name = "Skipped", .type = 9, .applied = 1, .visible = 1, .writable = 1},
    {.name = "B", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = 1, .visible = 1, .writable = 1,
     .u.blob = {BLOB_TYPE_BIQUADS, NULL}},
    {.name = "F", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = 2, .visible = 1, .writable = 1,
     .u.f = {0.0f, 1.0f, 0.75f, noop_set_f}},
    {.name = NULL},
};
FIXTURE(params_get_abi_interface) {
    abi_interface_t r = base();
    r.params = TABLE;
    return r;
}
static const kvblock_abi_param_t EMPTY_TABLE[] = {{.name = NULL}};
FIXTURE(params_empty_get_abi_interface) {
    abi_interface_t r = base();
    r.params = EMPTY_TABLE;
    return r;
}

/* ---- Probe: MULTI, every creation kind, every setter kind ---------------------------------------------------- */


FIX_EXPORT probe_t g_probe;
FIX_EXPORT int g_probe_create_rc = 0;
FIX_EXPORT int g_probe_block = 4;
FIX_EXPORT int g_probe_blob_rc = 0;

static int probe_create(void **inst, uint32_t sr, uint16_t *bs, float f, int32_t i, uint32_t u, int32_t e,
                        const void *b, uint32_t bsize) {
    g_probe.creates++;
    g_probe.sr = sr;
    g_probe.cf = f;
    g_probe.ci = i;
    g_probe.cu = u;
    g_probe.ce = e;
    g_probe.cb = b;
    g_probe.cb_size = bsize;
    if (b) memcpy(g_probe.cb_bytes, b, bsize < 8 ? bsize : 8);
    if (g_probe_create_rc != 0) return g_probe_create_rc;
    *inst = &g_probe;
    *bs = (uint16_t)g_probe_block;
    return 0;
}
static void probe_process(void *inst, const float *in, float *out) {
    (void)inst;
    for (int f = 0; f < g_probe_block; ++f) out[f] = 2.0f * in[f];
}
static void probe_destroy(void *inst) { (void)inst; g_probe.destroys++; }
static void note(char c) { if (g_probe.sets < 15) g_probe.order[g_probe.sets] = c; g_probe.sets++; }
static void probe_set_f(void *inst, float v) { g_probe.set_inst = inst; g_probe.sf = v; note('f'); }
static void probe_set_i(void *inst, int32_t v) { g_probe.set_inst = inst; g_probe.si = v; note('i'); }
static void probe_set_u(void *inst, uint32_t v) { g_probe.set_inst = inst; g_probe.su = v; note('u'); }
static void probe_set_e(void *inst, int32_t v) { g_probe.set_inst = inst; g_probe.se = v; note('e'); }
static int probe_set_b(void *inst, const void *data, uint32_t size) {
    g_probe.set_inst = inst;
    g_probe.sb_size = size;
    g_probe.sb_ptr = data;
    if (data) memcpy(g_probe.sb_bytes, data, size < 8 ? size : 8);
    note('b');
    return g_probe_blob_rc;
}

static const kvblock_abi_param_enum_option_t MODES[] = {{"A", 1}, {"B", 2}, {NULL, 0}};
static const kvblock_abi_param_t PROBE_PARAMS[] = {
    {.name = "cf", .type = 0, .applied = 0, .visible = 1, .writable = 1, .u.f = {0, 10, 1.5f, NULL}},
    {.name = "ci", .type = 1, .applied = 0, .visible = 1, .writable = 1, .u.i32 = {-5, 5, -4, NULL}},
    {.name = "cu", .type = 2, .applied = 0, .visible = 1, .writable = 1, .u.u32 = {0, 9, 3, NULL}},
    {.name = "ce", .type = 3, .applied = 0, .visible = 1, .writable = 1, .u.enumeration = {2, MODES, NULL}},
    {.name = "cb", .type = 4, .applied = 0, .visible = 0, .writable = 0, .u.blob = {9, NULL}},
    {.name = "sf", .type = 0, .applied = 1, .visible = 0, .writable = 0, .u.f = {0, 1, 0.25f, probe_set_f}},
    {.name = "si", .type = 1, .applied = 2, .visible = 1, .writable = 1, .u.i32 = {0, 1, -7, probe_set_i}},
    {.name = "su", .type = 2, .applied = 7, .visible = 1, .writable = 1, .u.u32 = {0, 1, 5, probe_set_u}},
    {.name = "se", .type = 3, .applied = 1, .visible = 1, .writable = 1, .u.enumeration = {1, MODES, probe_set_e}},
    {.name = "sb", .type = 4, .applied = 1, .visible = 1, .writable = 1, .u.blob = {BLOB_TYPE_BIQUADS, probe_set_b}},
    {.name = "sz", .type = 4, .applied = 1, .visible = 1, .writable = 1, .u.blob = {BLOB_TYPE_ZIZ_CALIB, probe_set_b}},
    {.name = "sf2", .type = 0, .applied = 2, .visible = 1, .writable = 1, .u.f = {0, 1, 0.5f, probe_set_f}},
    {.name = NULL},
};
FIXTURE(probe_multi_get_abi_interface) {
    abi_interface_t r = base();
    r.name = "Probe";
    r.create = (abi_create_fn)(void (*)(void))probe_create;
    r.process_block = probe_process;
    r.destroy = probe_destroy;
    r.params = PROBE_PARAMS;
    return r;
}

/* ---- Probe: SINGLE, create(uint32_t, uint16_t *, float, const void *, uint32_t) ----------------------------------
 * Each output block reports: [0] the creation float, [1] the blob size, [2] the blob's first byte (-1 for
 * NULL), [3] the static float, [4] creates so far in this image, [5] the rate in kHz, [6] the input's first
 * sample, [7] 0. */
static float s_cf, s_first, s_sf;
static uint32_t s_size, s_sr;
static int s_creates;
static int single_create(uint32_t sr, uint16_t *bs, float f, const void *b, uint32_t size) {
    s_creates++;
    s_sr = sr;
    s_cf = f;
    s_size = size;
    s_first = b ? (float)((const uint8_t *)b)[0] : -1.0f;
    if (b && size == 0) s_first = -2.0f;
    *bs = 8;
    return f < 0 ? 42 : 0;
}
static void single_process(const float *in, float *out) {
    const float v[8] = {s_cf, (float)s_size, s_first, s_sf, (float)s_creates, (float)s_sr / 1000.0f, in[0], 0};
    memcpy(out, v, sizeof v);
}
static void single_destroy(void) {}
static void single_set_f(float v) { s_sf = v; }
static const kvblock_abi_param_t SINGLE_PARAMS[] = {
    {.name = "f", .type = 0, .applied = 0, .visible = 1, .writable = 1, .u.f = {0, 10, 2.5f, NULL}},
    {.name = "b", .type = 4, .applied = 0, .visible = 1, .writable = 1, .u.blob = {9, NULL}},
    {.name = "s", .type = 0, .applied = 1, .visible = 1, .writable = 1,
     .u.f = {0, 10, 0.5f, (kvblock_abi_set_float_fn)(void (*)(void))single_set_f}},
    {.name = NULL},
};
FIXTURE(probe_single_get_abi_interface) {
    abi_interface_t r = base();
    r.name = "Single probe";
    r.instance = KVBLOCK_ABI_INSTANCE_SINGLE;
    r.create = (abi_create_fn)(void (*)(void))single_create;
    r.process_block = (abi_process_block_fn)(void (*)(void))single_process;
    r.destroy = (abi_destroy_fn)(void (*)(void))single_destroy;
    r.params = SINGLE_PARAMS;
    return r;
}

/* ---- Streams: MULTI, planar or interleaved, 2 in / 3 out, block 256: out k = in0 * (k + 1) + in1 ------------- */

typedef struct { int planar; } lay_t;
static int lay_create_i(void **inst, uint32_t sr, uint16_t *bs) {
    (void)sr;
    lay_t *l = (lay_t *)calloc(1, sizeof *l);
    l->planar = 0;
    *inst = l;
    *bs = 256;
    return 0;
}
static int lay_create_p(void **inst, uint32_t sr, uint16_t *bs) {
    int rc = lay_create_i(inst, sr, bs);
    ((lay_t *)*inst)->planar = 1;
    return rc;
}
static void lay_process(void *inst, const float *in, float *out) {
    const lay_t *l = (const lay_t *)inst;
    for (int f = 0; f < 256; ++f) {
        const float a = l->planar ? in[f] : in[2 * f], b = l->planar ? in[256 + f] : in[2 * f + 1];
        for (int k = 0; k < 3; ++k) out[l->planar ? k * 256 + f : 3 * f + k] = a * (float)(k + 1) + b;
    }
}
static abi_interface_t layout(int planar, int poly) {
    abi_interface_t r = base();
    r.nb_algo_inputs = 2;
    r.nb_algo_outputs = 3;
    r.sample_ordering = planar ? KVBLOCK_ABI_ORDER_NONINTERLEAVED : KVBLOCK_ABI_ORDER_INTERLEAVED;
    r.output_mode = poly ? KVBLOCK_ABI_OUTPUT_MODE_POLY : KVBLOCK_ABI_OUTPUT_MODE_MONO;
    r.create = planar ? lay_create_p : lay_create_i;
    r.process_block = lay_process;
    r.sample_rates = KVBLOCK_ABI_SR_16000 | KVBLOCK_ABI_SR_48000;
    r.algo_output_names = NULL; /* three outputs: the base's one-entry array would be read past its end */
    return r;
}
FIXTURE(lay_inter_get_abi_interface) { return layout(0, 0); }
FIXTURE(lay_planar_get_abi_interface) { return layout(1, 0); }
FIXTURE(lay_poly_planar_get_abi_interface) { return layout(1, 1); }
FIXTURE(lay_poly_inter_get_abi_interface) { return layout(0, 1); }

/* create succeeds but leaves the block size at 0 */
static int zero_create(void **inst, uint32_t sr, uint16_t *bs) { (void)sr; (void)bs; *inst = NULL; return 0; }
FIXTURE(block_zero_get_abi_interface) { abi_interface_t r = base(); r.create = zero_create; return r; }
/* clang-format on */
