/*
 * kvblock_abi_interface.h: the vantrel-kit ABI, the binary contract between the host and a kit plugin.
 *
 * A plugin exports one accessor per algorithm interface, `abi_interface_t kvblock_<block>_get_abi_interface(void)`,
 * which fills the interface record below. Every other entry point is reached through the record. The same
 * header builds wasm32 modules (clang --target=wasm32-wasi: 4-byte pointers, function pointers are indices
 * into the exported `__indirect_function_table`) and 64-bit native plugins (gcc, x86-64); natural C alignment
 * gives both layouts, which the static asserts at the end pin down. Plain C11, also valid C++.
 *
 * Ownership: every string, table and array a record points to is static data of the plugin; the host never
 * frees them. Blocks the host hands to `create` and BLOB setters follow the lifetimes noted at
 * kvblock_abi_param_t.
 */
#ifndef KVBLOCK_ABI_INTERFACE_H
#define KVBLOCK_ABI_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Record identity ------------------------------------------------------------------------------------ */

#define ABI_INTERFACE_MAGIC                0xB692ABC0u
#define ABI_INTERFACE_SUPPORTED_VERSION_1  1 /* the record up to algo_output_names */
#define ABI_INTERFACE_SUPPORTED_VERSION_2  2 /* adds mode_description and algo_output_descriptions */
#define ABI_INTERFACE_SUPPORTED_VERSION_3  3 /* adds loopback_to_algo_channel_map */
#define ABI_INTERFACE_CURRENT_VERSION      ABI_INTERFACE_SUPPORTED_VERSION_3

/* Room after the known fields in the host's buffer, so a record of a later revision still lands inside it. */
#define KVBLOCK_ABI_RESERVED_BYTES 4096

/* ---- Channel maps ----------------------------------------------------------------------------------------
 * 16 nibbles, one per algorithm input: input i takes source channel (map >> 4*i) & 0xF, 0xF = no channel.
 * KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_<n>(c0, ..., c(n-1)) sets the first n positions and leaves the rest at
 * 0xF. A loopback map of an interface without loopback inputs is KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID. */

#define KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID     15u
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID 0xFFFFFFFFFFFFFFFFull

#define KVBLOCK_ABI_CH_(c, i) (((uint64_t)(c) & 0xFull) << (4 * (i)))
#define KVBLOCK_ABI_FILL_(n)  (KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID << (4 * (n)))

#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1(c0) (KVBLOCK_ABI_FILL_(1) | KVBLOCK_ABI_CH_(c0, 0))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(c0, c1) \
    (KVBLOCK_ABI_FILL_(2) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_3(c0, c1, c2) \
    (KVBLOCK_ABI_FILL_(3) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(c0, c1, c2, c3)                                                \
    (KVBLOCK_ABI_FILL_(4) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_5(c0, c1, c2, c3, c4)                                            \
    (KVBLOCK_ABI_FILL_(5) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_6(c0, c1, c2, c3, c4, c5)                                        \
    (KVBLOCK_ABI_FILL_(6) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_7(c0, c1, c2, c3, c4, c5, c6)                                    \
    (KVBLOCK_ABI_FILL_(7) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_8(c0, c1, c2, c3, c4, c5, c6, c7)                                \
    (KVBLOCK_ABI_FILL_(8) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6) | \
     KVBLOCK_ABI_CH_(c7, 7))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_9(c0, c1, c2, c3, c4, c5, c6, c7, c8)                            \
    (KVBLOCK_ABI_FILL_(9) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6) | \
     KVBLOCK_ABI_CH_(c7, 7) | KVBLOCK_ABI_CH_(c8, 8))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_10(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9)                        \
    (KVBLOCK_ABI_FILL_(10) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6) |  \
     KVBLOCK_ABI_CH_(c7, 7) | KVBLOCK_ABI_CH_(c8, 8) | KVBLOCK_ABI_CH_(c9, 9))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_11(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10)                   \
    (KVBLOCK_ABI_FILL_(11) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6) |  \
     KVBLOCK_ABI_CH_(c7, 7) | KVBLOCK_ABI_CH_(c8, 8) | KVBLOCK_ABI_CH_(c9, 9) | KVBLOCK_ABI_CH_(c10, 10))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_12(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11)              \
    (KVBLOCK_ABI_FILL_(12) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6) |  \
     KVBLOCK_ABI_CH_(c7, 7) | KVBLOCK_ABI_CH_(c8, 8) | KVBLOCK_ABI_CH_(c9, 9) | KVBLOCK_ABI_CH_(c10, 10) | \
     KVBLOCK_ABI_CH_(c11, 11))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_13(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12)         \
    (KVBLOCK_ABI_FILL_(13) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6) |  \
     KVBLOCK_ABI_CH_(c7, 7) | KVBLOCK_ABI_CH_(c8, 8) | KVBLOCK_ABI_CH_(c9, 9) | KVBLOCK_ABI_CH_(c10, 10) | \
     KVBLOCK_ABI_CH_(c11, 11) | KVBLOCK_ABI_CH_(c12, 12))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_14(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13)    \
    (KVBLOCK_ABI_FILL_(14) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6) |  \
     KVBLOCK_ABI_CH_(c7, 7) | KVBLOCK_ABI_CH_(c8, 8) | KVBLOCK_ABI_CH_(c9, 9) | KVBLOCK_ABI_CH_(c10, 10) | \
     KVBLOCK_ABI_CH_(c11, 11) | KVBLOCK_ABI_CH_(c12, 12) | KVBLOCK_ABI_CH_(c13, 13))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_15(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13,    \
                                             c14)                                                          \
    (KVBLOCK_ABI_FILL_(15) | KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | \
     KVBLOCK_ABI_CH_(c3, 3) | KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6) |  \
     KVBLOCK_ABI_CH_(c7, 7) | KVBLOCK_ABI_CH_(c8, 8) | KVBLOCK_ABI_CH_(c9, 9) | KVBLOCK_ABI_CH_(c10, 10) | \
     KVBLOCK_ABI_CH_(c11, 11) | KVBLOCK_ABI_CH_(c12, 12) | KVBLOCK_ABI_CH_(c13, 13) | KVBLOCK_ABI_CH_(c14, 14))
/* All 16 positions given: no fill (a shift by 64 bits would be undefined). */
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_16(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13,    \
                                             c14, c15)                                                     \
    (KVBLOCK_ABI_CH_(c0, 0) | KVBLOCK_ABI_CH_(c1, 1) | KVBLOCK_ABI_CH_(c2, 2) | KVBLOCK_ABI_CH_(c3, 3) |  \
     KVBLOCK_ABI_CH_(c4, 4) | KVBLOCK_ABI_CH_(c5, 5) | KVBLOCK_ABI_CH_(c6, 6) | KVBLOCK_ABI_CH_(c7, 7) |  \
     KVBLOCK_ABI_CH_(c8, 8) | KVBLOCK_ABI_CH_(c9, 9) | KVBLOCK_ABI_CH_(c10, 10) | KVBLOCK_ABI_CH_(c11, 11) | \
     KVBLOCK_ABI_CH_(c12, 12) | KVBLOCK_ABI_CH_(c13, 13) | KVBLOCK_ABI_CH_(c14, 14) | KVBLOCK_ABI_CH_(c15, 15))

/* ---- Codes of the record's one-byte fields ------------------------------------------------------------ */

/* sample_rates bits; the host ignores every other bit. */
enum { KVBLOCK_ABI_SR_16000 = 0x02, KVBLOCK_ABI_SR_32000 = 0x04, KVBLOCK_ABI_SR_48000 = 0x08 };
#define KVBLOCK_ABI_SR_ALL (KVBLOCK_ABI_SR_16000 | KVBLOCK_ABI_SR_32000 | KVBLOCK_ABI_SR_48000)

/* sample_ordering: the layout of both the input and the output block. With C channels and B frames,
 * interleaved puts frame f of channel c at element f*C + c, planar (non-interleaved) at c*B + f. */
enum { KVBLOCK_ABI_ORDER_INTERLEAVED = 0, KVBLOCK_ABI_ORDER_NONINTERLEAVED = 1 };

/* output_mode: mono hands the host one selected output, poly every output together. */
enum { KVBLOCK_ABI_OUTPUT_MODE_MONO = 0, KVBLOCK_ABI_OUTPUT_MODE_POLY = 1 };

/* instance: SINGLE keeps its state in module globals and takes no handle; MULTI is re-entrant and takes the
 * handle `create` wrote as the first argument of every instance entry point. */
enum { KVBLOCK_ABI_INSTANCE_SINGLE = 0, KVBLOCK_ABI_INSTANCE_MULTI = 1 };

/* ---- Parameters ------------------------------------------------------------------------------------------ */

enum {
    KVBLOCK_ABI_PARAM_FLOAT = 0,  /* float value */
    KVBLOCK_ABI_PARAM_INT32 = 1,  /* int32_t value */
    KVBLOCK_ABI_PARAM_UINT32 = 2, /* uint32_t value */
    KVBLOCK_ABI_PARAM_ENUM = 3,   /* int32_t value chosen from labelled options */
    KVBLOCK_ABI_PARAM_BLOB = 4    /* a block of bytes, handed over as (address, size) */
};

/* When a value is applied: CREATION values are extra arguments of `create` (their `set` is NULL); STATIC and
 * DYNAMIC values go through `set` after `create`, before the first block. */
enum {
    KVBLOCK_ABI_PARAM_APPLIED_CREATION = 0,
    KVBLOCK_ABI_PARAM_APPLIED_STATIC = 1,
    KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC = 2
};

enum { KVBLOCK_ABI_PARAM_VISIBLE_NO = 0, KVBLOCK_ABI_PARAM_VISIBLE_YES = 1 };
enum { KVBLOCK_ABI_PARAM_WRITABLE_NO = 0, KVBLOCK_ABI_PARAM_WRITABLE_YES = 1 };

/* BLOB sub-types. ZIZ_CALIB: a generalized-beamformer calibration struct (see
 * kvblock_generalized_beamformer.h); the host keeps it valid until after `destroy`, so the instance may
 * keep pointers into it. BIQUADS: N sections of five little-endian floats b0, b1, b2, a1, a2; bytes given to
 * a `set` are valid only during the call, so copy them. Enumerators rather than macros, so that C++ code may
 * include this header beside its own namespaced constants of the same names. */
enum { BLOB_TYPE_ZIZ_CALIB = 1, BLOB_TYPE_BIQUADS = 2 };

/* One option of an ENUM parameter; a NULL name ends the option list. */
typedef struct kvblock_abi_param_enum_option_t {
    const char *name;
    int32_t value;
} kvblock_abi_param_enum_option_t;

/* Setter shapes as stored in the table (MULTI shape). A SINGLE plugin stores setters without the handle
 * through a cast; the host calls each slot with the shape the record's `instance` code implies. */
typedef void (*kvblock_abi_set_float_fn)(void *inst, float value);
typedef void (*kvblock_abi_set_int32_fn)(void *inst, int32_t value);
typedef void (*kvblock_abi_set_uint32_fn)(void *inst, uint32_t value);
typedef int (*kvblock_abi_set_blob_fn)(void *inst, const void *data, uint32_t size); /* 0 = accepted */

/* One parameter; the table ends with an entry whose name is NULL. */
typedef struct kvblock_abi_param_t {
    const char *name;
    uint8_t type;     /* KVBLOCK_ABI_PARAM_* */
    uint8_t applied;  /* KVBLOCK_ABI_PARAM_APPLIED_* */
    uint8_t visible;  /* 1 = shown to the user */
    uint8_t writable; /* 1 = the user may change it */
    union {
        struct {
            float min, max, default_value;
            kvblock_abi_set_float_fn set;
        } f;
        struct {
            int32_t min, max, default_value;
            kvblock_abi_set_int32_fn set;
        } i32;
        struct {
            uint32_t min, max, default_value;
            kvblock_abi_set_uint32_fn set;
        } u32;
        struct {
            int32_t default_value;
            const kvblock_abi_param_enum_option_t *options; /* NULL = no options */
            kvblock_abi_set_int32_fn set;
        } enumeration;
        struct {
            uint8_t type; /* BLOB_TYPE_* */
            kvblock_abi_set_blob_fn set;
        } blob;
    } u;
} kvblock_abi_param_t;

/* ---- Entry points (MULTI shapes; see the call shapes below) ---------------------------------------------
 *
 *   create         MULTI  int (void **inst, uint32_t sample_rate, uint16_t *block_size, <creation args>)
 *                  SINGLE int (uint32_t sample_rate, uint16_t *block_size, <creation args>)
 *                  0 = success; writes the handle (MULTI) and the block size in frames (1..65535).
 *                  Creation args, one per CREATION parameter in table order: FLOAT float, INT32/ENUM int32_t,
 *                  UINT32 uint32_t, BLOB (const void *data, uint32_t size) or (NULL, 0).
 *   process_block  MULTI  void (void *inst, const float *in, float *out)   SINGLE void (const float *, float *)
 *                  in: block_size x nb_algo_inputs floats, out: block_size x nb_algo_outputs floats.
 *   destroy        MULTI  void (void *inst)                                SINGLE void (void)
 *   version        const char *(void): the build's version text, the same for every interface of a module.
 *
 * The record holds every entry point with its MULTI shape and no creation arguments; a plugin stores its
 * real functions through a cast. On wasm32 the table entry keeps the function's real type, which is what the
 * host checks and calls. */
typedef int (*abi_create_fn)(void **inst, uint32_t sample_rate, uint16_t *block_size);
typedef void (*abi_process_block_fn)(void *inst, const float *in, float *out);
typedef void (*abi_destroy_fn)(void *inst);
typedef const char *(*abi_version_fn)(void);

/* ---- The interface record ------------------------------------------------------------------------------ */

typedef struct abi_interface_t {
    uint32_t dll_magic;              /* ABI_INTERFACE_MAGIC */
    const char *group_name;          /* family the algorithm groups under; may be NULL */
    const char *name;                /* the algorithm (variant) name; may be NULL */
    uint8_t abi_version;             /* ABI_INTERFACE_SUPPORTED_VERSION_1..3 */
    uint8_t nb_algo_inputs;          /* >= 1 */
    uint8_t nb_algo_outputs;         /* >= 1 */
    uint8_t sample_ordering;         /* KVBLOCK_ABI_ORDER_* */
    uint8_t sample_rates;            /* KVBLOCK_ABI_SR_* bits */
    uint8_t output_mode;             /* KVBLOCK_ABI_OUTPUT_MODE_* */
    uint8_t instance;                /* KVBLOCK_ABI_INSTANCE_* */
    uint64_t torvu_to_algo_channel_map;    /* Torvu capture channel per input (read at microphone inputs) */
    uint64_t wav_to_algo_channel_map;      /* file channel per input (read at every input) */
    uint64_t audiodev_to_algo_channel_map; /* generic device channel per input (microphone inputs) */
    abi_create_fn create;
    abi_process_block_fn process_block;
    abi_destroy_fn destroy;
    abi_version_fn version;
    const kvblock_abi_param_t *params;                /* NULL = no parameters */
    const char *const *algo_output_names;             /* nb_algo_outputs entries, or NULL */
    /* since version 2 */
    const char *mode_description;                     /* or NULL */
    const char *const *algo_output_descriptions;      /* nb_algo_outputs entries, or NULL */
    /* since version 3: host loopback channel per input, 0xF for a microphone input */
    uint64_t loopback_to_algo_channel_map;
    uint8_t _abi_reserved[KVBLOCK_ABI_RESERVED_BYTES]; /* zero in the host's buffer */
} abi_interface_t;

/* The accessor every interface exports (the name must contain "get_abi_interface"). */
typedef abi_interface_t (*abi_get_interface_fn)(void);

/* ---- Layout checks: the offsets the hosts read ----------------------------------------------------------- */

#ifdef __cplusplus
#define KVBLOCK_ABI_STATIC_ASSERT_(cond, msg) static_assert(cond, msg)
#else
#define KVBLOCK_ABI_STATIC_ASSERT_(cond, msg) _Static_assert(cond, msg)
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu /* wasm32 */
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, group_name) == 4, "wasm32 record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, abi_version) == 12, "wasm32 record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, instance) == 18, "wasm32 record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, torvu_to_algo_channel_map) == 24, "wasm32 record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, create) == 48, "wasm32 record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, params) == 64, "wasm32 record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, mode_description) == 72, "wasm32 record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, loopback_to_algo_channel_map) == 80, "wasm32 record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, _abi_reserved) == 88, "wasm32 record layout");
KVBLOCK_ABI_STATIC_ASSERT_(sizeof(abi_interface_t) == 4184, "wasm32 record size");
KVBLOCK_ABI_STATIC_ASSERT_(sizeof(kvblock_abi_param_t) == 24, "wasm32 parameter entry size");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u) == 8, "wasm32 parameter entry layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u.f.set) == 20, "wasm32 parameter entry layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u.enumeration.options) == 12, "wasm32 parameter entry");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u.enumeration.set) == 16, "wasm32 parameter entry");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u.blob.set) == 12, "wasm32 parameter entry layout");
KVBLOCK_ABI_STATIC_ASSERT_(sizeof(kvblock_abi_param_enum_option_t) == 8, "wasm32 enum option size");
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu /* 64-bit native */
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, group_name) == 8, "native record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, abi_version) == 24, "native record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, instance) == 30, "native record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, torvu_to_algo_channel_map) == 32, "native record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, create) == 56, "native record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, params) == 88, "native record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, mode_description) == 104, "native record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, loopback_to_algo_channel_map) == 120, "native record layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(abi_interface_t, _abi_reserved) == 128, "native record layout");
KVBLOCK_ABI_STATIC_ASSERT_(sizeof(abi_interface_t) == 4224, "native record size");
KVBLOCK_ABI_STATIC_ASSERT_(sizeof(kvblock_abi_param_t) == 40, "native parameter entry size");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u) == 16, "native parameter entry layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u.f.set) == 32, "native parameter entry layout");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u.enumeration.options) == 24, "native parameter entry");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u.enumeration.set) == 32, "native parameter entry");
KVBLOCK_ABI_STATIC_ASSERT_(offsetof(kvblock_abi_param_t, u.blob.set) == 24, "native parameter entry layout");
KVBLOCK_ABI_STATIC_ASSERT_(sizeof(kvblock_abi_param_enum_option_t) == 16, "native enum option size");
#endif

#ifdef __cplusplus
}
#endif

#endif /* KVBLOCK_ABI_INTERFACE_H */
