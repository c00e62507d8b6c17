/*
 * The C contract of a generalized-beamformer calibration: the three structs a kit receives as its ZIZ_CALIB
 * BLOB parameter (one kvblock_generalized_beamformer_calib_t pointing to its wind and front sub-structs,
 * strings and float32 arrays) and the macros a .ziz calibration file names. The host lays the structs out
 * for wasm32 and native plugins (plugins/ziz_calib.h); everything here is plain data, read-only for the kit.
 */
#ifndef KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_H
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_H

#include <stddef.h>
#include <stdint.h>

#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC 0x43464247u /* "GBFC" in little-endian byte order */
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SUPPORTED_VERSION_1 1

/* Bits of tuning_present: which tuning scalars (and the gate thresholds) the calibration carries. */
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_TALKER_LEVEL 1u
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_STAT_NR 2u
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_DYN_POST 4u
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_SPEECH_FLOOR 8u
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GAIN 16u
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_GATE 32u
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_SPEECH_BAND 64u

/* The speech floor (dB) that stands for a switched-off speech floor. */
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SPEECH_FLOOR_OFF (-120.0f)

/* Number of gate thresholds. */
#define KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_GATE_BANDS 4

/*
 * Channel maps of the plugin ABI: up to sixteen four-bit channel numbers in one uint64_t, entry i in bits
 * 4i..4i+3, positions past the list 0xF (no channel). The plugin ABI header defines the same names; these
 * definitions stand only where it is not included first.
 */
#ifndef KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID
#define KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID 15u
#endif
#ifndef KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID 0xFFFFFFFFFFFFFFFFull
#endif
#ifndef KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1
#define KVBLOCK_GBF_CH_(c, i) ((((uint64_t)(c)) & 0xFull) << (4 * (i)))
#define KVBLOCK_GBF_FILL_(n) (KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID << (4 * (n)))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1(c0) \
    (KVBLOCK_GBF_FILL_(1) | KVBLOCK_GBF_CH_(c0, 0))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(c0, c1) \
    (KVBLOCK_GBF_FILL_(2) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_3(c0, c1, c2) \
    (KVBLOCK_GBF_FILL_(3) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(c0, c1, c2, c3) \
    (KVBLOCK_GBF_FILL_(4) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_5(c0, c1, c2, c3, c4) \
    (KVBLOCK_GBF_FILL_(5) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_6(c0, c1, c2, c3, c4, c5) \
    (KVBLOCK_GBF_FILL_(6) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_7(c0, c1, c2, c3, c4, c5, c6) \
    (KVBLOCK_GBF_FILL_(7) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_8(c0, c1, c2, c3, c4, c5, c6, c7) \
    (KVBLOCK_GBF_FILL_(8) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6) | \
     KVBLOCK_GBF_CH_(c7, 7))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_9(c0, c1, c2, c3, c4, c5, c6, c7, c8) \
    (KVBLOCK_GBF_FILL_(9) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6) | \
     KVBLOCK_GBF_CH_(c7, 7) | KVBLOCK_GBF_CH_(c8, 8))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_10(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9) \
    (KVBLOCK_GBF_FILL_(10) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6) | \
     KVBLOCK_GBF_CH_(c7, 7) | KVBLOCK_GBF_CH_(c8, 8) | KVBLOCK_GBF_CH_(c9, 9))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_11(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10) \
    (KVBLOCK_GBF_FILL_(11) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6) | \
     KVBLOCK_GBF_CH_(c7, 7) | KVBLOCK_GBF_CH_(c8, 8) | KVBLOCK_GBF_CH_(c9, 9) | KVBLOCK_GBF_CH_(c10, 10))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_12(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11) \
    (KVBLOCK_GBF_FILL_(12) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6) | \
     KVBLOCK_GBF_CH_(c7, 7) | KVBLOCK_GBF_CH_(c8, 8) | KVBLOCK_GBF_CH_(c9, 9) | KVBLOCK_GBF_CH_(c10, 10) | \
     KVBLOCK_GBF_CH_(c11, 11))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_13(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12) \
    (KVBLOCK_GBF_FILL_(13) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6) | \
     KVBLOCK_GBF_CH_(c7, 7) | KVBLOCK_GBF_CH_(c8, 8) | KVBLOCK_GBF_CH_(c9, 9) | KVBLOCK_GBF_CH_(c10, 10) | \
     KVBLOCK_GBF_CH_(c11, 11) | KVBLOCK_GBF_CH_(c12, 12))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_14(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13) \
    (KVBLOCK_GBF_FILL_(14) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6) | \
     KVBLOCK_GBF_CH_(c7, 7) | KVBLOCK_GBF_CH_(c8, 8) | KVBLOCK_GBF_CH_(c9, 9) | KVBLOCK_GBF_CH_(c10, 10) | \
     KVBLOCK_GBF_CH_(c11, 11) | KVBLOCK_GBF_CH_(c12, 12) | KVBLOCK_GBF_CH_(c13, 13))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_15(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14) \
    (KVBLOCK_GBF_FILL_(15) | KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | \
     KVBLOCK_GBF_CH_(c3, 3) | KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6) | \
     KVBLOCK_GBF_CH_(c7, 7) | KVBLOCK_GBF_CH_(c8, 8) | KVBLOCK_GBF_CH_(c9, 9) | KVBLOCK_GBF_CH_(c10, 10) | \
     KVBLOCK_GBF_CH_(c11, 11) | KVBLOCK_GBF_CH_(c12, 12) | KVBLOCK_GBF_CH_(c13, 13) | \
     KVBLOCK_GBF_CH_(c14, 14))
#define KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_16(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15) \
    (KVBLOCK_GBF_CH_(c0, 0) | KVBLOCK_GBF_CH_(c1, 1) | KVBLOCK_GBF_CH_(c2, 2) | KVBLOCK_GBF_CH_(c3, 3) | \
     KVBLOCK_GBF_CH_(c4, 4) | KVBLOCK_GBF_CH_(c5, 5) | KVBLOCK_GBF_CH_(c6, 6) | KVBLOCK_GBF_CH_(c7, 7) | \
     KVBLOCK_GBF_CH_(c8, 8) | KVBLOCK_GBF_CH_(c9, 9) | KVBLOCK_GBF_CH_(c10, 10) | KVBLOCK_GBF_CH_(c11, 11) | \
     KVBLOCK_GBF_CH_(c12, 12) | KVBLOCK_GBF_CH_(c13, 13) | KVBLOCK_GBF_CH_(c14, 14) | \
     KVBLOCK_GBF_CH_(c15, 15))
#endif

/*
 * The three structs. Arrays are float32, row-major (last index fastest), with F = block_size + 1 bins and
 * M = nb_channels capsules: w and d hold F x M complex values as (re, im) pairs, nb, eq and kappa F values,
 * phi_prior F x M x M complex values. eq, kappa, phi_prior, wind, front, description and the wind and lobe
 * arrays may be NULL. tuning_present says which tuning scalars hold a value; the others hold 0.
 */
typedef struct kvblock_generalized_beamformer_calib_wind_t {
    float lf_ref_db;
    float gain;
    const float *lf_ref_db_per_channel;
    const float *gain_per_channel;
} kvblock_generalized_beamformer_calib_wind_t;

typedef struct kvblock_generalized_beamformer_calib_front_t {
    uint8_t omni_channel;
    uint8_t nb_gradients;
    uint64_t gradient_channel_map;
    const float *sign;
    const float *lobe;
} kvblock_generalized_beamformer_calib_front_t;

typedef struct kvblock_generalized_beamformer_calib_t {
    uint32_t magic;
    const char *name;
    const char *description;
    uint8_t version;
    uint8_t nb_channels;
    uint8_t nb_take_channels;
    uint8_t ref_channel;
    uint8_t omni_channel;
    uint16_t block_size;
    uint32_t sample_rate;
    uint32_t tuning_present;
    uint64_t take_to_calib_channel_map;
    const float *w;
    const float *d;
    const float *nb;
    const float *eq;
    const float *kappa;
    const float *phi_prior;
    float gate_thresholds[4];
    float talker_level_db;
    float stat_nr;
    float dyn_post;
    float speech_floor_db;
    float gain_db;
    const kvblock_generalized_beamformer_calib_wind_t *wind;
    const kvblock_generalized_beamformer_calib_front_t *front;
    float speech_band_db;
} kvblock_generalized_beamformer_calib_t;

/* The layouts the host writes: 112/16/24 bytes in a wasm32 plugin's memory, 160/24/32 natively (64-bit). */
#ifdef __cplusplus
#define KVBLOCK_GBF_STATIC_ASSERT_(cond, msg) static_assert(cond, msg)
#else
#define KVBLOCK_GBF_STATIC_ASSERT_(cond, msg) _Static_assert(cond, msg)
#endif
#if UINTPTR_MAX == 0xFFFFFFFFu
KVBLOCK_GBF_STATIC_ASSERT_(sizeof(kvblock_generalized_beamformer_calib_t) == 112, "wasm32 calibration layout");
KVBLOCK_GBF_STATIC_ASSERT_(sizeof(kvblock_generalized_beamformer_calib_wind_t) == 16, "wasm32 wind layout");
KVBLOCK_GBF_STATIC_ASSERT_(sizeof(kvblock_generalized_beamformer_calib_front_t) == 24, "wasm32 front layout");
KVBLOCK_GBF_STATIC_ASSERT_(offsetof(kvblock_generalized_beamformer_calib_t, take_to_calib_channel_map) == 32,
                           "wasm32 channel map offset");
KVBLOCK_GBF_STATIC_ASSERT_(offsetof(kvblock_generalized_beamformer_calib_t, speech_band_db) == 108,
                           "wasm32 speech band offset");
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
KVBLOCK_GBF_STATIC_ASSERT_(sizeof(kvblock_generalized_beamformer_calib_t) == 160, "native calibration layout");
KVBLOCK_GBF_STATIC_ASSERT_(sizeof(kvblock_generalized_beamformer_calib_wind_t) == 24, "native wind layout");
KVBLOCK_GBF_STATIC_ASSERT_(sizeof(kvblock_generalized_beamformer_calib_front_t) == 32, "native front layout");
KVBLOCK_GBF_STATIC_ASSERT_(offsetof(kvblock_generalized_beamformer_calib_t, block_size) == 30,
                           "native block size offset");
KVBLOCK_GBF_STATIC_ASSERT_(offsetof(kvblock_generalized_beamformer_calib_t, wind) == 136, "native wind offset");
KVBLOCK_GBF_STATIC_ASSERT_(offsetof(kvblock_generalized_beamformer_calib_t, speech_band_db) == 152,
                           "native speech band offset");
#endif

#endif /* KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_H */
