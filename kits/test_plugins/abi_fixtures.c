/*
 * Test plugin: interface records and entry points that the hosts must decode, refuse or survive. Each export
 * is one case, loaded by its name; the module as a whole is never loaded with load_plugins (its first record
 * would refuse it). Built for wasm32 (and natively for the native loader's tests).
 *
 * Compile-time switches:
 *   HOSTILE_ALLOC  exports its own "calloc" and "malloc" (instead of the C library's) that return 0 or an
 *                  address outside memory for chosen requests, so the hosts' checks of allocator results
 *                  can be seen at work:
 *                    calloc of at least 16384 elements (batch buffers): 0 when g_sabotage is 1, outside
 *                    memory when it is 2 (g_sabotage is set by create of the sabotage interfaces);
 *                    calloc(1, 4) (create's scratch cells): 0 when built with HOSTILE_CELLS=1, outside
 *                    memory with HOSTILE_CELLS=2;
 *                    malloc(13): 0; malloc(17): outside memory.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kvblock_abi_interface.h"
#include "kit_export.h"
#include "fixture_base.h"

#define FIXTURE(sym) KIT_EXPORT(#sym) abi_interface_t sym(void)
#define OUTSIDE_MEMORY ((uintptr_t)0xFFFFFF00u)

static const char *fixture_version(void) { return "fixture-1.0"; }
static const char *null_version(void) { return NULL; }

/* ---- The well-formed base (fixture_base.h) ----------------------------------------------------------------- */

static const char *const ONE_NAME[] = {"Out"};

static abi_interface_t base(void) { return fixture_base("Fixtures", ONE_NAME, fixture_version); }

FIXTURE(kvblock_good_get_abi_interface) { return base(); }

/* ---- Record refusals ----------------------------------------------------------------------------------- */

FIXTURE(bad_magic_get_abi_interface) {
    abi_interface_t r = base();
    r.dll_magic = 0x12345678u;
    return r;
}
KIT_EXPORT("empty_get_abi_interface") void empty_get_abi_interface(abi_interface_t *out) { (void)out; }
FIXTURE(version0_get_abi_interface) {
    abi_interface_t r = base();
    r.abi_version = 0;
    return r;
}
FIXTURE(version4_get_abi_interface) {
    abi_interface_t r = base();
    r.abi_version = 4;
    return r;
}
FIXTURE(rates01_get_abi_interface) {
    abi_interface_t r = base();
    r.sample_rates = 0x01;
    return r;
}
FIXTURE(ratesf0_get_abi_interface) {
    abi_interface_t r = base();
    r.sample_rates = 0xF0;
    return r;
}
FIXTURE(no_inputs_get_abi_interface) {
    abi_interface_t r = base();
    r.nb_algo_inputs = 0;
    return r;
}
FIXTURE(no_outputs_get_abi_interface) {
    abi_interface_t r = base();
    r.nb_algo_outputs = 0;
    return r;
}
FIXTURE(ordering2_get_abi_interface) {
    abi_interface_t r = base();
    r.sample_ordering = 2;
    return r;
}
FIXTURE(instance2_get_abi_interface) {
    abi_interface_t r = base();
    r.instance = 2;
    return r;
}
FIXTURE(all_loopback_get_abi_interface) {
    abi_interface_t r = base();
    r.nb_algo_inputs = 4;
    r.loopback_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 2, 3);
    return r;
}
FIXTURE(null_create_get_abi_interface) {
    abi_interface_t r = base();
    r.create = NULL;
    r.destroy = NULL;
    return r;
}
FIXTURE(null_destroy_get_abi_interface) {
    abi_interface_t r = base();
    r.destroy = NULL;
    r.version = NULL;
    return r;
}
FIXTURE(null_version_get_abi_interface) {
    abi_interface_t r = base();
    r.version = NULL;
    return r;
}
FIXTURE(name_outside_get_abi_interface) {
    abi_interface_t r = base();
    r.name = (const char *)OUTSIDE_MEMORY;
    return r;
}
FIXTURE(params_outside_get_abi_interface) {
    abi_interface_t r = base();
    r.params = (const kvblock_abi_param_t *)OUTSIDE_MEMORY;
    return r;
}
FIXTURE(names_outside_get_abi_interface) {
    abi_interface_t r = base();
    r.algo_output_names = (const char *const *)OUTSIDE_MEMORY;
    return r;
}
static const kvblock_abi_param_t OPTIONS_OUTSIDE[] = {
    {.name = "Mode",
     .type = KVBLOCK_ABI_PARAM_ENUM,
     .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1,
     .writable = 1,
     .u.enumeration = {0, (const kvblock_abi_param_enum_option_t *)OUTSIDE_MEMORY, NULL}},
    {.name = NULL},
};
FIXTURE(options_outside_get_abi_interface) {
    abi_interface_t r = base();
    r.params = OPTIONS_OUTSIDE;
    return r;
}

/* ---- Record edge cases that load ------------------------------------------------------------------------ */

FIXTURE(v1_garbage_get_abi_interface) {
    abi_interface_t r = base();
    r.abi_version = 1;
    r.nb_algo_outputs = 2;
    r.algo_output_names = NULL;
    r.mode_description = (const char *)OUTSIDE_MEMORY; /* not read below version 2 */
    r.algo_output_descriptions = (const char *const *)OUTSIDE_MEMORY;
    r.loopback_to_algo_channel_map = 0x1234;
    return r;
}
FIXTURE(v2_loopback_get_abi_interface) {
    abi_interface_t r = base();
    r.abi_version = 2;
    r.nb_algo_inputs = 2;
    r.loopback_to_algo_channel_map = 0x10; /* not read below version 3 */
    return r;
}
FIXTURE(poly2_get_abi_interface) {
    abi_interface_t r = base();
    r.output_mode = 2;
    r.sample_rates = 0x03;
    return r;
}
FIXTURE(wide_get_abi_interface) {
    abi_interface_t r = base();
    r.nb_algo_inputs = 18;
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_16(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                                     15, 15);
    r.loopback_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID;
    return r;
}
FIXTURE(no_strings_get_abi_interface) {
    abi_interface_t r = base();
    r.group_name = NULL;
    r.name = NULL;
    r.version = null_version;
    return r;
}
static const char *const OUTPUT_NAMES[] = {"  Left ", "", NULL, "\t ", "Right"};
static const char *const OUTPUT_DESCS[] = {"first", NULL, "", "fourth", "fifth"};
FIXTURE(loopback_names_get_abi_interface) {
    abi_interface_t r = base();
    r.nb_algo_inputs = 4;
    r.nb_algo_outputs = 5;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_POLY;
    r.loopback_to_algo_channel_map = 0x10FF; /* inputs 0, 1 microphones; 2, 3 loopback channels 0, 1 */
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(4, 5);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 2, 3);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 15);
    r.algo_output_names = OUTPUT_NAMES;
    r.algo_output_descriptions = OUTPUT_DESCS;
    r.mode_description = "Five outputs";
    return r;
}

/* ---- Parameter table decoding --------------------------------------------------------------------------- */

static void set_float(void *inst, float v) { (void)inst, (void)v; }
static void set_int(void *inst, int32_t v) { (void)inst, (void)v; }
static void set_uint(void *inst, uint32_t v) { (void)inst, (void)v; }
static int set_blob(void *inst, const void *d, uint32_t n) { (void)inst, (void)d, (void)n; return 0; }
static const kvblock_abi_param_enum_option_t LOW_HIGH[] = {{"Low", 0}, {"High", 1}, {NULL, 5}};
static const kvblock_abi_param_t TABLE[] = {
    {.name = "Alpha", .type = 0, .applied = 1, .visible = 1, .writable = 1, .u.f = {-1.0f, 1.0f, 0.1f, set_float}},
    {.name = "Bogus", .type = 7, .applied = 1, .visible = 1, .writable = 1},
    {.name = "Beta", .type = 0, .applied = 9, .visible = 2, .writable = 0, .u.f = {0.0f, 4.0f, 2.0f, set_float}},
    {.name = "Count", .type = 2, .applied = 2, .visible = 1, .writable = 1, .u.u32 = {0, 0xFFFFFFFFu, 7, set_uint}},
    {.name = "Level", .type = 1, .applied = 0, .visible = 1, .writable = 1, .u.i32 = {-5, 5, -2, NULL}},
    {.name = "Mode", .type = 3, .applied = 1, .visible = 1, .writable = 1, .u.enumeration = {1, LOW_HIGH, set_int}},
    {.name = "Bare", .type = 3, .applied = 1, .visible = 1, .writable = 1, .u.enumeration = {3, NULL, set_int}},
    {.name = "Blob", .type = 4, .applied = 1, .visible = 1, .writable = 1, .u.blob = {7, set_blob}},
    {.name = "Alpha", .type = 0, .applied = 1, .visible = 1, .writable = 1, .u.f = {-1.0f, 1.0f, 0.5f, set_float}},
    {.name = NULL},
};
FIXTURE(params_get_abi_interface) {
    abi_interface_t r = base();
    r.params = TABLE;
    return r;
}
static const kvblock_abi_param_t EMPTY_TABLE[] = {{.name = NULL, .type = 0, .u.f = {1, 2, 3, set_float}}};
FIXTURE(params_empty_get_abi_interface) {
    abi_interface_t r = base();
    r.params = EMPTY_TABLE;
    return r;
}

/* ---- Instance creation ---------------------------------------------------------------------------------- */

/* The arity mismatch: three creation arguments declared (a FLOAT and a BLOB), create takes two. */
static int arity_create(void **inst, uint32_t sr, uint16_t *bs, float a, const void *b) {
    (void)sr, (void)a, (void)b;
    *inst = NULL;
    *bs = BASE_BLOCK;
    return 0;
}
static const kvblock_abi_param_t ARITY_PARAMS[] = {
    {.name = "A", .type = 0, .applied = 0, .visible = 1, .writable = 1, .u.f = {0, 1, 0.5f, NULL}},
    {.name = "B", .type = 4, .applied = 0, .visible = 1, .writable = 1, .u.blob = {7, NULL}},
    {.name = NULL},
};
FIXTURE(arity_get_abi_interface) {
    abi_interface_t r = base();
    r.create = (abi_create_fn)(void (*)(void))arity_create;
    r.params = ARITY_PARAMS;
    return r;
}

static int failing_create(void **inst, uint32_t sr, uint16_t *bs) {
    (void)inst, (void)sr, (void)bs;
    return 7;
}
FIXTURE(create_fails_get_abi_interface) {
    abi_interface_t r = base();
    r.create = failing_create;
    return r;
}
static int zero_block_create(void **inst, uint32_t sr, uint16_t *bs) {
    (void)inst, (void)sr, (void)bs;
    return 0;
}
FIXTURE(block_zero_get_abi_interface) {
    abi_interface_t r = base();
    r.create = zero_block_create;
    return r;
}

/* The probe: SINGLE, polyphonic, block 4; every output frame reports what the instance received.
 * Outputs: 0 creation FLOAT, 1 creation INT32 bits, 2 creation UINT32 bits, 3 creation ENUM bits, 4 creation
 * BLOB size, 5 creation BLOB first byte (-1 without a block), 6 static FLOAT, 7 dynamic INT32 bits, 8 number
 * of set calls, 9 the rate create got. */
#define PROBE_OUT 10
#define PROBE_BLOCK 4
static float g_probe[PROBE_OUT];
static float bits_of(int32_t v) {
    float f;
    memcpy(&f, &v, sizeof f);
    return f;
}
static int probe_create(uint32_t sr, uint16_t *bs, float f, int32_t i, uint32_t u, int32_t e, const uint8_t *blob,
                        uint32_t blob_size) {
    g_probe[0] = f;
    g_probe[1] = bits_of(i);
    g_probe[2] = bits_of((int32_t)u);
    g_probe[3] = bits_of(e);
    g_probe[4] = (float)blob_size;
    g_probe[5] = blob ? (float)blob[0] : -1.0f;
    g_probe[9] = (float)sr;
    *bs = PROBE_BLOCK;
    return 0;
}
static void probe_set_static(float v) { g_probe[6] = v, g_probe[8] += 1.0f; }
static void probe_set_dynamic(int32_t v) { g_probe[7] = bits_of(v), g_probe[8] += 1.0f; }
static void probe_set_never(float v) { (void)v, g_probe[8] += 100.0f; }
static void probe_process(const float *in, float *out) {
    (void)in;
    for (int t = 0; t < PROBE_BLOCK; ++t) memcpy(out + t * PROBE_OUT, g_probe, sizeof g_probe);
}
static void probe_destroy(void) {}
static const kvblock_abi_param_enum_option_t PROBE_OPTS[] = {{"Zero", 0}, {"Nine", 9}, {NULL, 0}};
static const kvblock_abi_param_t PROBE_PARAMS[] = {
    {.name = "F", .type = 0, .applied = 0, .visible = 1, .writable = 1, .u.f = {-10, 10, 1.5f, NULL}},
    {.name = "I", .type = 1, .applied = 0, .visible = 1, .writable = 1, .u.i32 = {-10, 10, -3, NULL}},
    {.name = "U", .type = 2, .applied = 0, .visible = 1, .writable = 1, .u.u32 = {0, 0xFFFFFFFFu, 4, NULL}},
    {.name = "E", .type = 3, .applied = 0, .visible = 1, .writable = 1, .u.enumeration = {9, PROBE_OPTS, NULL}},
    {.name = "B", .type = 4, .applied = 0, .visible = 1, .writable = 1, .u.blob = {7, NULL}},
    {.name = "S",
     .type = 0,
     .applied = 1,
     .visible = 1,
     .writable = 1,
     .u.f = {-10, 10, 0.25f, (kvblock_abi_set_float_fn)(void (*)(void))probe_set_static}},
    {.name = "D",
     .type = 1,
     .applied = 2,
     .visible = 1,
     .writable = 1,
     .u.i32 = {-10, 10, 5, (kvblock_abi_set_int32_fn)(void (*)(void))probe_set_dynamic}},
    {.name = "Unset", .type = 0, .applied = 1, .visible = 1, .writable = 1, .u.f = {0, 1, 0, NULL}},
    /* A creation parameter's set callback is never called. */
    {.name = "Pinned",
     .type = 0,
     .applied = 0,
     .visible = 1,
     .writable = 1,
     .u.f = {0, 1, 0, (kvblock_abi_set_float_fn)(void (*)(void))probe_set_never}},
    {.name = NULL},
};
/* create takes the Pinned value too: (sr, bs, F, I, U, E, B ptr, B size, Pinned). */
static int probe_create_full(uint32_t sr, uint16_t *bs, float f, int32_t i, uint32_t u, int32_t e,
                             const uint8_t *blob, uint32_t blob_size, float pinned) {
    (void)pinned;
    return probe_create(sr, bs, f, i, u, e, blob, blob_size);
}
FIXTURE(probe_get_abi_interface) {
    abi_interface_t r = base();
    r.instance = KVBLOCK_ABI_INSTANCE_SINGLE;
    r.nb_algo_outputs = PROBE_OUT;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_POLY;
    r.algo_output_names = NULL;
    r.create = (abi_create_fn)(void (*)(void))probe_create_full;
    r.process_block = (abi_process_block_fn)(void (*)(void))probe_process;
    r.destroy = (abi_destroy_fn)(void (*)(void))probe_destroy;
    r.params = PROBE_PARAMS;
    return r;
}

/* ---- Planar layout: 2 in / 2 out, block 4; out0 = in0, out1 = in0 + 10 * in1 ----------------------------- */

static int planar_create(void **inst, uint32_t sr, uint16_t *bs) {
    (void)sr;
    *inst = NULL;
    *bs = 4;
    return 0;
}
static void planar_process(void *inst, const float *in, float *out) {
    (void)inst;
    for (int t = 0; t < 4; ++t) {
        out[t] = in[t];
        out[4 + t] = in[t] + 10.0f * in[4 + t];
    }
}
static void planar_destroy(void *inst) { (void)inst; }
FIXTURE(planar_get_abi_interface) {
    abi_interface_t r = base();
    r.nb_algo_inputs = 2;
    r.nb_algo_outputs = 2;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_POLY;
    r.sample_ordering = KVBLOCK_ABI_ORDER_NONINTERLEAVED;
    r.create = planar_create;
    r.process_block = planar_process;
    r.destroy = planar_destroy;
    r.algo_output_names = NULL;
    return r;
}

/* ---- Traps and rejections -------------------------------------------------------------------------------- */

#define TRAP_SAMPLE 12345.0f
typedef struct {
    int trap_on_destroy;
} trapper_t;
static int trapper_create(void **inst, uint32_t sr, uint16_t *bs) {
    if (sr == 32000) __builtin_trap();
    *inst = calloc(1, sizeof(trapper_t));
    *bs = BASE_BLOCK;
    return 0;
}
static void trapper_process(void *inst, const float *in, float *out) {
    (void)inst;
    for (int t = 0; t < BASE_BLOCK; ++t) {
        if (in[t] == TRAP_SAMPLE) __builtin_trap();
        out[t] = in[t];
    }
}
static void trapper_destroy(void *inst) {
    if (((trapper_t *)inst)->trap_on_destroy) __builtin_trap();
    free(inst);
}
static void trapper_set_destroy(void *inst, int32_t v) { ((trapper_t *)inst)->trap_on_destroy = v; }
static void trapper_set_value(void *inst, float v) {
    (void)inst;
    if (v == 666.0f) __builtin_trap();
}
static int trapper_set_blob(void *inst, const void *data, uint32_t size) {
    (void)inst;
    if (size == 3) return -3;
    if (size == 5) __builtin_trap();
    return data ? 0 : 1;
}
static int trapper_set_calib(void *inst, const void *data, uint32_t size) {
    (void)inst;
    const uint32_t magic = data ? *(const uint32_t *)data : 0;
    return size >= 4 && magic == 0x43464247u ? -3 : -4; /* rejects every calibration */
}
static const kvblock_abi_param_t TRAPPER_PARAMS[] = {
    {.name = "Trap on destroy", .type = 3, .applied = 1, .visible = 1, .writable = 1,
     .u.enumeration = {0, NULL, trapper_set_destroy}},
    {.name = "Value", .type = 0, .applied = 2, .visible = 1, .writable = 1, .u.f = {0, 1000, 0, trapper_set_value}},
    {.name = "Table", .type = 4, .applied = 1, .visible = 1, .writable = 1, .u.blob = {7, trapper_set_blob}},
    {.name = "Calibration", .type = 4, .applied = 1, .visible = 1, .writable = 1,
     .u.blob = {BLOB_TYPE_ZIZ_CALIB, trapper_set_calib}},
    {.name = NULL},
};
FIXTURE(trapper_get_abi_interface) {
    abi_interface_t r = base();
    r.name = "Trapper";
    r.create = trapper_create;
    r.process_block = trapper_process;
    r.destroy = trapper_destroy;
    r.params = TRAPPER_PARAMS;
    return r;
}

/* A process_block that calls exit(5) (WASI proc_exit) on the sample 777. */
static void exiter_process(void *inst, const float *in, float *out) {
    (void)inst;
    for (int t = 0; t < BASE_BLOCK; ++t) {
        if (in[t] == 777.0f) exit(5);
        out[t] = in[t];
    }
}
FIXTURE(exiter_get_abi_interface) {
    abi_interface_t r = base();
    r.process_block = exiter_process;
    return r;
}

/* process_block of the wrong type for the loop module: (const float *) only. */
static void narrow_process(const float *in) { (void)in; }
FIXTURE(wrong_process_type_get_abi_interface) {
    abi_interface_t r = base();
    r.process_block = (abi_process_block_fn)(void (*)(void))narrow_process;
    return r;
}

/* ---- Hostile allocator ----------------------------------------------------------------------------------- */

#ifdef HOSTILE_ALLOC
#ifndef HOSTILE_CELLS
#define HOSTILE_CELLS 0
#endif
static int g_sabotage;

KIT_EXPORT("calloc") void *hostile_calloc(size_t n, size_t size) {
    if (n == 1 && size == 4 && HOSTILE_CELLS == 1) return NULL;
    if (n == 1 && size == 4 && HOSTILE_CELLS == 2) return (void *)OUTSIDE_MEMORY;
    if (n >= 16384 && g_sabotage == 1) return NULL;
    if (n >= 16384 && g_sabotage == 2) return (void *)OUTSIDE_MEMORY;
    return calloc(n, size);
}
KIT_EXPORT("malloc") void *hostile_malloc(size_t size) {
    if (size == 13) return NULL;
    if (size == 17) return (void *)OUTSIDE_MEMORY;
    return malloc(size);
}

static int sabotage1_create(void **inst, uint32_t sr, uint16_t *bs) {
    g_sabotage = 1;
    return base_create(inst, sr, bs);
}
static int sabotage2_create(void **inst, uint32_t sr, uint16_t *bs) {
    g_sabotage = 2;
    return base_create(inst, sr, bs);
}
FIXTURE(sabotage_zero_get_abi_interface) {
    abi_interface_t r = base();
    r.create = sabotage1_create;
    return r;
}
FIXTURE(sabotage_outside_get_abi_interface) {
    abi_interface_t r = base();
    r.create = sabotage2_create;
    return r;
}
#endif
