/*
 * The built-in kits of the kit module: every interface of every shipped kit (Corvane, Pellavine, the Tembrel
 * modules, Lisktor, Orv, Nimbrel, Ebrel, Ostrel, Drasken, Drasken Ceiling) and the Generalized Beamformer and
 * DoA Array templates, with the exact group names, interface names, channel maps, rates, parameter tables,
 * output names and mode descriptions that vantrel_config.json and the host's lookups rely on.
 *
 * Processing: each mode runs one engine of dsp/ (CAT_CHAINS below names it; modes without an entry are the
 * fixed linear mix of their table row: a column, a first-order pattern, a mean of capsules), then the "AI"
 * denoiser where the mode has one, the "Output EQ" and the AGC where the mode takes them, in that order.
 *
 * Builds for wasm32 (the kit module) and natively. Deterministic: no clocks, no I/O, no randomness;
 * per-instance state comes from malloc in create and goes in destroy (the Ebrel kit is single-instance and
 * keeps its state in module globals, one wasm instance per stream).
 */
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kvblock_abi_interface.h"
#include "kvblock_generalized_beamformer.h"
#include "kit_export.h"
#include "dsp/kit_dsp.h"

/* BLOB sub-type of the DoA Array templates' "Mic Array" geometry: n (uint32), then per microphone position
 * (3 floats, metres), facing (3 floats, unit) and pattern (float: 0 omni, 1 cardioid); 4 + 28 n bytes. */
#ifndef BLOB_TYPE_DOA_ARRAY
#define BLOB_TYPE_DOA_ARRAY 3
#endif

#define CAT_BLOCK 128      /* frames per block of every kit mode */
#define CAT_MAX_IN 16
#define CAT_MAX_OUT 2
#define CAT_NO_AI (-1)             /* the mode takes no "AI" creation value */
#define CAT_NO_LOOKAHEAD (-1.0f)   /* the mode takes no "Lookahead (ms)" creation value */

static const char *cat_version(void) { return KIT_VERSION; }

static float clamp_or(float v, float lo, float hi, float dflt) {
    if (!(v == v) || isinf(v)) return dflt;
    return v < lo ? lo : (v > hi ? hi : v);
}

/* ---- Mode table ------------------------------------------------------------------------------------------ */

enum { CAT_PLANAR = 1, CAT_POLY = 2, CAT_HAS_EQ = 4 };
/* Modes whose mix follows a parameter: a Pellavine cardioid toward "Azimuth" (degrees counter-clockwise from
 * the front), an Orv first-order front pattern chosen by "Pattern". */
enum { CAT_STEER_NONE = 0, CAT_STEER_PELLAVINE = 1, CAT_STEER_PATTERN = 2 };

typedef struct cat_mode_t {
    const char *group;
    const char *name;
    uint8_t desc;       /* index into DESC */
    uint8_t n_in, n_out;
    uint8_t flags;      /* CAT_PLANAR | CAT_POLY | CAT_HAS_EQ */
    uint8_t rates;      /* KVBLOCK_ABI_SR_* bits */
    uint8_t steer;      /* CAT_STEER_* */
    uint64_t torvu, wav, audiodev, loopback;
    const kvblock_abi_param_t *params;
    const char *const *outs;
    const char *const *out_descs;
    int32_t ai_default;
    float lookahead_default_ms;
    float w[CAT_MAX_OUT][CAT_MAX_IN]; /* output o = sum over i of w[o][i] * input i */
} cat_mode_t;

/* ---- The exported modes ---------------------------------------------------------------------------------- */
/* One row per mode of the module, in export order: X(stem, shape). A row becomes
 *   - CAT_M_<stem>, the mode's index: its row in CAT_MODES (and in CAT_CHAINS when it runs an engine);
 *   - static int cat_create_<stem>(...), the mode's create with the argument list of its shape;
 *   - abi_interface_t kvblock_<stem>_get_abi_interface(void), exported under that name, which returns the record
 *     of the mode's CAT_MODES row with that create (cat_record).
 * The shapes follow the mode's creation parameters; after (void **inst, uint32_t sr, uint16_t *bs) a create takes
 *   PLAIN        nothing more (the mode has no creation parameter),
 *   AI           int32_t ai: "AI",
 *   LOOKAHEAD    float lookahead_ms: "Lookahead (ms)",
 *   CALIBRATION  const void *calib, uint32_t size: "Calibration" (the Generalized Beamformer templates),
 *   MIC_ARRAY    const void *mic_array, uint32_t size: "Mic Array" (the DoA Array templates).
 * Adding a mode: a row here (its stem gives the export name), its row in CAT_MODES under CAT_M_<stem> and, when it
 * runs an engine, its entry in CAT_CHAINS. */
#define CAT_KIT_MODES(X)                                                                                             \
    X(pellavine_00, PLAIN) X(pellavine_01, PLAIN) X(pellavine_02, AI) X(pellavine_03, PLAIN) X(pellavine_04, PLAIN)  \
    X(corvane_00, PLAIN) X(corvane_01, PLAIN) X(corvane_02, PLAIN) X(corvane_03, AI) X(corvane_04, AI)               \
    X(corvane_05, AI) X(corvane_06, AI) X(corvane_07, AI) X(corvane_08, PLAIN) X(corvane_09, PLAIN)                  \
    X(corvane_10, PLAIN) X(corvane_11, AI) X(corvane_12, AI) X(corvane_13, PLAIN) X(corvane_14, PLAIN)               \
    X(corvane_15, AI) X(corvane_16, PLAIN)                                                                           \
    X(qm400_00, PLAIN) X(qm400_01, PLAIN) X(qm400_02, PLAIN) X(qm400_03, AI) X(qm400_04, AI) X(qm400_05, AI)         \
    X(qm400_06, AI)                                                                                                  \
    X(qm410_00, PLAIN) X(qm410_01, PLAIN) X(qm410_02, PLAIN) X(qm410_03, AI) X(qm410_04, AI) X(qm410_05, AI)         \
    X(qr900_w_00, PLAIN) X(qr900_w_01, PLAIN) X(qr900_w_02, PLAIN) X(qr900_w_03, AI) X(qr900_w_04, AI)               \
    X(qr900_w_05, PLAIN)                                                                                             \
    X(qm410_aec_00, PLAIN)                                                                                           \
    X(lisktor_00, PLAIN) X(lisktor_01, PLAIN) X(lisktor_02, AI) X(lisktor_03, AI) X(lisktor_04, AI)                  \
    X(orv_00, PLAIN) X(orv_01, PLAIN) X(orv_02, PLAIN) X(orv_03, PLAIN) X(orv_04, PLAIN) X(orv_05, PLAIN)            \
    X(orv_06, PLAIN) X(orv_07, PLAIN) X(orv_08, PLAIN) X(orv_09, PLAIN)                                              \
    X(nimbrel_00, PLAIN) X(nimbrel_01, PLAIN) X(nimbrel_02, PLAIN) X(nimbrel_03, PLAIN) X(nimbrel_04, PLAIN)         \
    X(nimbrel_05, LOOKAHEAD) X(nimbrel_06, PLAIN) X(nimbrel_07, PLAIN) X(nimbrel_08, PLAIN) X(nimbrel_09, PLAIN)     \
    X(nimbrel_10, PLAIN) X(nimbrel_11, LOOKAHEAD) X(nimbrel_12, PLAIN) X(nimbrel_13, PLAIN) X(nimbrel_14, PLAIN)     \
    X(nimbrel_15, PLAIN) X(nimbrel_16, PLAIN) X(nimbrel_17, LOOKAHEAD) X(nimbrel_18, LOOKAHEAD) X(nimbrel_19, PLAIN) \
    X(nimbrel_20, PLAIN) X(nimbrel_21, PLAIN) X(nimbrel_22, PLAIN) X(nimbrel_23, LOOKAHEAD) X(nimbrel_24, LOOKAHEAD) \
    X(nimbrel_25, PLAIN) X(nimbrel_26, PLAIN) X(nimbrel_27, PLAIN) X(nimbrel_28, PLAIN) X(nimbrel_29, LOOKAHEAD)     \
    X(nimbrel_30, LOOKAHEAD) X(nimbrel_31, PLAIN) X(nimbrel_32, PLAIN) X(nimbrel_33, PLAIN) X(nimbrel_34, PLAIN)     \
    X(nimbrel_35, PLAIN) X(nimbrel_36, LOOKAHEAD) X(nimbrel_37, PLAIN) X(nimbrel_38, PLAIN) X(nimbrel_39, PLAIN)     \
    X(nimbrel_40, LOOKAHEAD) X(nimbrel_41, LOOKAHEAD) X(nimbrel_42, PLAIN)                                           \
    X(ostrel_00, PLAIN) X(ostrel_01, PLAIN) X(ostrel_02, PLAIN) X(ostrel_03, PLAIN) X(ostrel_04, PLAIN)              \
    X(drasken_00, PLAIN) X(drasken_01, PLAIN) X(drasken_02, PLAIN) X(drasken_03, PLAIN)                              \
    X(drasken_ceiling_00, PLAIN) X(drasken_ceiling_01, PLAIN) X(drasken_ceiling_02, PLAIN)                           \
    X(drasken_ceiling_03, PLAIN) X(drasken_ceiling_04, PLAIN)                                                        \
    X(gb_m2, CALIBRATION) X(gb_m3, CALIBRATION) X(gb_m4, CALIBRATION) X(gb_m6, CALIBRATION) X(gb_m8, CALIBRATION)    \
    CAT_DOA_ARRAY_MODES(X, 03) CAT_DOA_ARRAY_MODES(X, 04) CAT_DOA_ARRAY_MODES(X, 05) CAT_DOA_ARRAY_MODES(X, 06)      \
    CAT_DOA_ARRAY_MODES(X, 07) CAT_DOA_ARRAY_MODES(X, 08) CAT_DOA_ARRAY_MODES(X, 09) CAT_DOA_ARRAY_MODES(X, 10)      \
    CAT_DOA_ARRAY_MODES(X, 11) CAT_DOA_ARRAY_MODES(X, 12) CAT_DOA_ARRAY_MODES(X, 13)                                 \
    CAT_DOA_ARRAY_MODES(X, 14) CAT_DOA_ARRAY_MODES(X, 15) CAT_DOA_ARRAY_MODES(X, 16)

/* The DoA Array templates of one microphone count (two digits), one per kind in the order of CAT_DOA_* below. */
#define CAT_DOA_ARRAY_MODES(X, mics)                                                                                 \
    X(doa_array_m##mics##_0, MIC_ARRAY) X(doa_array_m##mics##_1, MIC_ARRAY) X(doa_array_m##mics##_2, MIC_ARRAY)     \
    X(doa_array_m##mics##_3, MIC_ARRAY)

#define CAT_MODE_INDEX(stem, shape) CAT_M_##stem,
enum { CAT_KIT_MODES(CAT_MODE_INDEX) CAT_MODE_COUNT };
#undef CAT_MODE_INDEX

/* The DoA Array templates close the table, four kinds per microphone count; every mode before them has its chain
 * in CAT_CHAINS, they take theirs from their kind (cat_chain_of). */
enum { CAT_FIRST_DOA_ARRAY = CAT_M_doa_array_m03_0 };
enum {
    CAT_DOA_SINGLE = 0,     /* "Single Cardioid": the first microphone (a mix) */
    CAT_DOA_SUMMED,         /* "Summed Cardioids": the mean of the microphones (a mix) */
    CAT_DOA_MANUAL,         /* "Manual Beam": delay-and-sum toward "Azimuth"/"Elevation" */
    CAT_DOA_AUTOSTEERED,    /* "Autosteered Cardioids": delay-and-sum steered by the talker tracker */
    CAT_DOA_ARRAY_KINDS
};
#define CAT_DOA_KIND_OF(mode) (((mode) - CAT_FIRST_DOA_ARRAY) % CAT_DOA_ARRAY_KINDS)
_Static_assert(CAT_M_gb_m8 + 1 == CAT_FIRST_DOA_ARRAY, "the Generalized Beamformer templates precede the DoA Array ones");
_Static_assert(CAT_M_doa_array_m16_3 == CAT_MODE_COUNT - 1, "the DoA Array templates close the mode table");
_Static_assert(CAT_MODE_COUNT - CAT_FIRST_DOA_ARRAY == CAT_DOA_ARRAY_KINDS * (16 - 3 + 1),
               "four DoA Array templates for every microphone count from 3 to 16");
_Static_assert(CAT_DOA_KIND_OF(CAT_M_doa_array_m16_0) == CAT_DOA_SINGLE &&
                   CAT_DOA_KIND_OF(CAT_M_doa_array_m16_1) == CAT_DOA_SUMMED &&
                   CAT_DOA_KIND_OF(CAT_M_doa_array_m16_2) == CAT_DOA_MANUAL &&
                   CAT_DOA_KIND_OF(CAT_M_doa_array_m16_3) == CAT_DOA_AUTOSTEERED,
               "a DoA Array template's kind follows from its index");

/* ---- Processing chains ------------------------------------------------------------------------------------ */

/* The engine a mode runs. CAT_E_MIX: the row's fixed linear mix. */
enum {
    CAT_E_MIX = 0,
    CAT_E_ADAPTIVE,    /* adaptive differential beam on (iw, ig[, iy]) */
    CAT_E_MIX_PF,      /* the mix, then the directional post-filter against its back beam (gradients negated) */
    CAT_E_SHOTGUN,     /* delay-and-sum of the barrel's three front cardioids [+ post-filter against pair 1's rear] */
    CAT_E_AEC,         /* the mix (a cardioid), then the echo canceller on the loopback input */
    CAT_E_ISTEER,      /* intensity-vector direction steering a first-order pattern (tabletop) */
    CAT_E_ASL,         /* eight fixed cardioids, the loudest talker's chosen (tabletop) */
    CAT_E_DOA_CONTROL, /* intensity-vector direction as control signals */
    CAT_E_OWN_VOICE,   /* the mix (an ambient beam) minus the wearer's voice estimated from a mouth cardioid */
    CAT_E_TALKER,      /* talker detector: "Wearer" and "Others" */
    CAT_E_MASKED,      /* three-mic adaptive beam under the own-voice mask */
    CAT_E_MANUAL,      /* delay-and-sum toward "Azimuth"/"Elevation" */
    CAT_E_AUTOSTEER,   /* delay-and-sum steered by the talker tracker */
    CAT_E_GB           /* Generalized Beamformer (calibration weights) */
};
/* Where the "AI" denoiser sits: on the output, gains measured on the omni (iw) and applied to the beam, or on
 * the output with the post-filter measuring noise-subtracted powers. */
enum { CAT_AI_POST = 0, CAT_AI_PARALLEL, CAT_AI_SIDECHAIN };
/* Geometries of the delay-and-sum modes. */
enum { CAT_GEO_NONE = 0, CAT_GEO_OSTREL, CAT_GEO_DRASKEN, CAT_GEO_CEILING, CAT_GEO_BLOB };

typedef struct cat_chain_t {
    uint8_t engine;
    uint8_t variant;    /* adaptive beam variant (KVDSP_AB_*) */
    int8_t iw, ig, iy;  /* omni, look-axis gradient, front gradient; own voice: the reference pair's W and Z */
    uint8_t ai_place;   /* CAT_AI_* */
    uint8_t fixed_nr;   /* denoiser level applied whatever "AI" says (0: none) */
    uint8_t geometry;   /* CAT_GEO_* */
    uint16_t grad_mask; /* CAT_E_MIX_PF: inputs that are gradients */
    float k;            /* post-filter strength (0: none) */
    float a;            /* CAT_E_ISTEER: omni weight of the steered pattern */
} cat_chain_t;

#define ADAPT(v, w, g) {.engine = CAT_E_ADAPTIVE, .variant = (v), .iw = (w), .ig = (g), .iy = -1}
#define PAIR_PF(kk) {.engine = CAT_E_MIX_PF, .grad_mask = 0x2, .k = (kk)}
#define OWN_VOICE(w, z) {.engine = CAT_E_OWN_VOICE, .iw = (w), .ig = (z), .iy = -1}
#define ISTEER(aa, nr) {.engine = CAT_E_ISTEER, .a = (aa), .fixed_nr = (nr)}
#define THREE_MIC(e) {.engine = (e), .variant = KVDSP_AB_THREE_MIC, .iw = 0, .ig = 2, .iy = 1}

/* Indexed like CAT_MODES up to the last Generalized Beamformer template; the DoA Array templates follow their
 * kind (cat_chain_of). Modes without an entry run CAT_E_MIX. */
static const cat_chain_t CAT_CHAINS[] = {
    /* Pellavine */
    [CAT_M_pellavine_02] = {.engine = CAT_E_MIX_PF, .grad_mask = 0xE, .k = 1.0f},
    [CAT_M_pellavine_04] = {.engine = CAT_E_DOA_CONTROL},
    /* Corvane */
    [CAT_M_corvane_03] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [CAT_M_corvane_04] = ADAPT(KVDSP_AB_ANTI_PLOSIVE, 0, 1),
    [CAT_M_corvane_05] = ADAPT(KVDSP_AB_SPEECH_FOCUS, 0, 1),
    [CAT_M_corvane_06] = {.engine = CAT_E_ADAPTIVE, .variant = KVDSP_AB_PLAIN, .iw = 0, .ig = 1, .iy = -1, .ai_place = CAT_AI_PARALLEL},
    [CAT_M_corvane_07] = PAIR_PF(1.0f),
    [CAT_M_corvane_11] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [CAT_M_corvane_12] = PAIR_PF(1.0f),
    [CAT_M_corvane_15] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [CAT_M_corvane_16] = ADAPT(KVDSP_AB_AMBIENT, 0, 1),
    /* Tembrel QM400, QM410, QR900-W, QM410 AEC */
    [CAT_M_qm400_03] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [CAT_M_qm400_04] = ADAPT(KVDSP_AB_ANTI_PLOSIVE, 0, 1),
    [CAT_M_qm400_05] = {.engine = CAT_E_ADAPTIVE, .variant = KVDSP_AB_PLAIN, .iw = 0, .ig = 1, .iy = -1, .ai_place = CAT_AI_PARALLEL},
    [CAT_M_qm400_06] = PAIR_PF(1.0f),
    [CAT_M_qm410_03] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [CAT_M_qm410_04] = ADAPT(KVDSP_AB_SPEECH_FOCUS, 0, 1),
    [CAT_M_qm410_05] = PAIR_PF(1.0f),
    [CAT_M_qr900_w_03] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [CAT_M_qr900_w_04] = PAIR_PF(1.5f),
    [CAT_M_qr900_w_05] = ADAPT(KVDSP_AB_AMBIENT, 0, 1),
    [CAT_M_qm410_aec_00] = {.engine = CAT_E_AEC},
    /* Lisktor */
    [CAT_M_lisktor_01] = {.engine = CAT_E_SHOTGUN},
    [CAT_M_lisktor_02] = {.engine = CAT_E_SHOTGUN, .k = 1.2f},
    [CAT_M_lisktor_03] = {.engine = CAT_E_SHOTGUN, .k = 1.2f, .ai_place = CAT_AI_SIDECHAIN},
    [CAT_M_lisktor_04] = {.engine = CAT_E_SHOTGUN, .k = 1.2f, .iw = 0, .ai_place = CAT_AI_PARALLEL},
    /* Orv */
    [CAT_M_orv_03] = ISTEER(0.5f, 0),
    [CAT_M_orv_04] = ISTEER(0.5f, KVDSP_AI_MEDIUM),
    [CAT_M_orv_05] = {.engine = CAT_E_ASL},
    [CAT_M_orv_06] = ISTEER(0.25f, KVDSP_AI_MEDIUM),
    [CAT_M_orv_08] = ISTEER(0.5f, 0),
    [CAT_M_orv_09] = {.engine = CAT_E_DOA_CONTROL},
    /* Nimbrel: pairs are (W, Z); three-mic groups (W, Y, Z) */
    [CAT_M_nimbrel_02] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [CAT_M_nimbrel_03] = ADAPT(KVDSP_AB_AMBIENT, 0, 1),
    [CAT_M_nimbrel_05] = OWN_VOICE(0, 1),
    [CAT_M_nimbrel_08] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [CAT_M_nimbrel_09] = ADAPT(KVDSP_AB_AMBIENT, 0, 1),
    [CAT_M_nimbrel_11] = OWN_VOICE(0, 1),
    [CAT_M_nimbrel_15] = {.engine = CAT_E_ADAPTIVE, .variant = KVDSP_AB_ROBUST, .iw = 0, .ig = 1, .iy = -1, .fixed_nr = KVDSP_AI_SMALL},
    [CAT_M_nimbrel_17] = OWN_VOICE(0, 1),
    [CAT_M_nimbrel_18] = OWN_VOICE(0, 1),
    [CAT_M_nimbrel_20] = THREE_MIC(CAT_E_ADAPTIVE),
    [CAT_M_nimbrel_21] = THREE_MIC(CAT_E_MASKED),
    [CAT_M_nimbrel_23] = OWN_VOICE(0, 2),
    [CAT_M_nimbrel_24] = OWN_VOICE(0, 2),
    [CAT_M_nimbrel_26] = THREE_MIC(CAT_E_ADAPTIVE),
    [CAT_M_nimbrel_27] = THREE_MIC(CAT_E_MASKED),
    [CAT_M_nimbrel_29] = OWN_VOICE(0, 2),
    [CAT_M_nimbrel_30] = OWN_VOICE(0, 2),
    [CAT_M_nimbrel_36] = OWN_VOICE(0, 1), /* the nose bridge's mouth cardioid as reference, the left pair's ambient beam */
    [CAT_M_nimbrel_38] = {.engine = CAT_E_MIX_PF, .grad_mask = 0xA, .k = 1.5f},
    [CAT_M_nimbrel_40] = OWN_VOICE(0, 1),
    [CAT_M_nimbrel_41] = OWN_VOICE(0, 1),
    [CAT_M_nimbrel_42] = {.engine = CAT_E_TALKER},
    /* Ostrel, Drasken, Drasken Ceiling */
    [CAT_M_ostrel_03] = {.engine = CAT_E_MANUAL, .geometry = CAT_GEO_OSTREL},
    [CAT_M_ostrel_04] = {.engine = CAT_E_AUTOSTEER, .geometry = CAT_GEO_OSTREL},
    [CAT_M_drasken_02] = {.engine = CAT_E_MANUAL, .geometry = CAT_GEO_DRASKEN},
    [CAT_M_drasken_03] = {.engine = CAT_E_AUTOSTEER, .geometry = CAT_GEO_DRASKEN},
    [CAT_M_drasken_ceiling_03] = {.engine = CAT_E_MANUAL, .geometry = CAT_GEO_CEILING},
    [CAT_M_drasken_ceiling_04] = {.engine = CAT_E_AUTOSTEER, .geometry = CAT_GEO_CEILING},
    /* Generalized Beamformer templates */
    [CAT_M_gb_m2] = {.engine = CAT_E_GB},
    [CAT_M_gb_m3] = {.engine = CAT_E_GB},
    [CAT_M_gb_m4] = {.engine = CAT_E_GB},
    [CAT_M_gb_m6] = {.engine = CAT_E_GB},
    [CAT_M_gb_m8] = {.engine = CAT_E_GB},
};
_Static_assert(sizeof CAT_CHAINS / sizeof CAT_CHAINS[0] == CAT_FIRST_DOA_ARRAY,
               "the chain table ends at the last mode before the DoA Array templates");

/* A mix as its nonzero terms: output = sum of w[t] * input idx[t]. */
typedef struct cat_terms_t {
    int n;
    int idx[CAT_MAX_IN];
    float w[CAT_MAX_IN];
} cat_terms_t;

/* One running instance of a MULTI mode. */
typedef struct cat_inst_t {
    const cat_mode_t *m;
    cat_chain_t chain;
    uint32_t sample_rate;
    int block;                   /* frames per process_block */
    float w[CAT_MAX_OUT][CAT_MAX_IN];
    cat_terms_t mix[CAT_MAX_OUT];  /* w as terms */
    cat_terms_t omni_part, grad_part; /* CAT_E_MIX_PF: output 0's terms on omnis and on gradients */
    /* Stored parameter values (validated). */
    int32_t ai;
    float lookahead_ms;
    float azimuth_deg, elevation_deg;
    int32_t vad, pattern;
    int steer_changed;           /* "Azimuth"/"Elevation" changed since the last block */
    /* Post stages. */
    kvdsp_postfilter_t pf;
    kvdsp_denoiser_t dn;
    kvdsp_eq_t eq;
    kvdsp_agc_t agc;
    kvdsp_talker_t gate;         /* CAT_E_MASKED: the own-voice flag */
    union {
        kvdsp_adaptive_beam_t ab;
        kvdsp_aec_t aec;
        kvdsp_isteer_t isteer;
        kvdsp_autosteer_lite_t asl;
        kvdsp_idoa_t idoa;
        kvdsp_ovr_t ovr;
        kvdsp_talker_t td;
        kvdsp_das_t das;
        kvdsp_autosteer_t autosteer;
        kvdsp_gb_t *gb;
    } e;
} cat_inst_t;

static void cat_terms(const float *w, int nin, cat_terms_t *t) {
    t->n = 0;
    for (int i = 0; i < nin; ++i)
        if (w[i] != 0.0f) {
            t->idx[t->n] = i;
            t->w[t->n] = w[i];
            ++t->n;
        }
}

/* Refreshes the terms after the weights changed; the back beam of a first-order mix is the same weights with
 * the gradients' negated. */
static void cat_weights_changed(cat_inst_t *st) {
    const int nin = st->m->n_in;
    for (int o = 0; o < st->m->n_out; ++o) cat_terms(st->w[o], nin, &st->mix[o]);
    if (st->chain.engine == CAT_E_MIX_PF) {
        float omni[CAT_MAX_IN] = {0}, grad[CAT_MAX_IN] = {0};
        for (int i = 0; i < nin; ++i) {
            if (st->chain.grad_mask & (1u << i))
                grad[i] = st->w[0][i];
            else
                omni[i] = st->w[0][i];
        }
        cat_terms(omni, nin, &st->omni_part);
        cat_terms(grad, nin, &st->grad_part);
    }
}

static void cat_steer(cat_inst_t *st) {
    const cat_mode_t *m = st->m;
    if (m->steer == CAT_STEER_PELLAVINE) {
        /* Cardioid toward azimuth a in the kit's horizontal plane: (W + cos a * Y - sin a * X) / 2 with
         * inputs W, X, Y, Z (0 degrees along +Y, 90 degrees toward -X). */
        const double a = (double)st->azimuth_deg * 3.14159265358979323846 / 180.0;
        st->w[0][0] = 0.5f;
        st->w[0][1] = (float)(-0.5 * sin(a));
        st->w[0][2] = (float)(0.5 * cos(a));
        st->w[0][3] = 0.0f;
    } else if (m->steer == CAT_STEER_PATTERN) {
        /* First-order front pattern a W + (1 - a) Y with inputs W, X, Y. */
        const float a = kvdsp_pattern_omni_weight(st->pattern);
        st->w[0][0] = a;
        st->w[0][1] = 0.0f;
        st->w[0][2] = 1.0f - a;
    }
    cat_weights_changed(st);
}

/* ---- Setters of the shared parameters (MULTI shape) ------------------------------------------------------ */

static int cat_set_eq(void *inst, const void *data, uint32_t size) {
    return kvdsp_eq_set_blob(&((cat_inst_t *)inst)->eq, data, size);
}
static void cat_set_agc(void *inst, int32_t v) { kvdsp_agc_set_on(&((cat_inst_t *)inst)->agc, v); }
static void cat_set_agc_target(void *inst, float v) { kvdsp_agc_set_target(&((cat_inst_t *)inst)->agc, v); }
static void cat_set_azimuth(void *inst, float v) {
    cat_inst_t *st = (cat_inst_t *)inst;
    st->azimuth_deg = clamp_or(v, -180.0f, 180.0f, 0.0f);
    st->steer_changed = 1;
}
static void cat_set_elevation(void *inst, float v) {
    cat_inst_t *st = (cat_inst_t *)inst;
    st->elevation_deg = clamp_or(v, -90.0f, 90.0f, 0.0f);
    st->steer_changed = 1;
}
static void cat_set_pellavine_azimuth(void *inst, float v) {
    cat_inst_t *st = (cat_inst_t *)inst;
    st->azimuth_deg = clamp_or(v, 0.0f, 359.0f, 0.0f);
    cat_steer(st);
}
static void cat_set_vad(void *inst, int32_t v) {
    cat_inst_t *st = (cat_inst_t *)inst;
    st->vad = (v == 0 || v == 1) ? v : 1;
    if (st->chain.engine == CAT_E_ISTEER) kvdsp_isteer_set_vad(&st->e.isteer, st->vad);
    if (st->chain.engine == CAT_E_AUTOSTEER) kvdsp_autosteer_set_vad(&st->e.autosteer, st->vad);
}
static void cat_set_pattern(void *inst, int32_t v) {
    cat_inst_t *st = (cat_inst_t *)inst;
    st->pattern = (v >= 0 && v <= 4) ? v : 0;
    cat_steer(st);
}

static const kvblock_abi_param_enum_option_t AI_OPTIONS[] = {
    {"Off", 0}, {"Small", 1}, {"Medium", 2}, {"Large", 3}, {NULL, 0}};
static const kvblock_abi_param_enum_option_t OFF_ON[] = {{"Off", 0}, {"On", 1}, {NULL, 0}};
static const kvblock_abi_param_enum_option_t PATTERN_OPTIONS[] = {
    {"Cardioid", 0}, {"Supercardioid", 1}, {"Hypercardioid", 2}, {"Figure-8", 3}, {"Omni", 4}, {NULL, 0}};

/* ---- Mode descriptions, exact texts --------------------------------------------------------------------- */

static const char *const DESC[86] = {
    NULL,
    /*  1 */ "Outputs the equalized omnidirectional microphone\nsignal, used as a reference for performance\ncomparison.",
    /*  2 */ "Outputs the equalized dipole microphone signal,\nshowcasing the pure hardware directionality.",
    /*  3 */ "A fixed, distortionless beamformer toward the\nspeaker's mouth preserving natural voice quality.",
    /*  4 */ "The QM410 Linear Cardioid, after an echo\ncanceller that removes what the loudspeaker\nplays from both microphones.",
    /*  5 */ "A beamformer that dynamically switches polar\npatterns to minimize background noise, maintaining\nminimal distortion.",
    /*  6 */ "A beamformer that dynamically switches polar\npatterns to minimize background noise, tuned to\nremove plosives and maintain minimal distortion.",
    /*  7 */ "A beamformer that dynamically switches polar\npatterns to minimize background noise, tuned to\nbetter suppress interfering speech.",
    /*  8 */ "Combines an adaptive beamformer with an AI\ndenoiser running in parallel to achieve stronger\nnoise suppression while maintaining low CPU usage.",
    /*  9 */ "An enhanced beamformer, providing stronger\nbackground noise suppression, while introducing\nsome distortion and artifacts.",
    /* 10 */ "The fixed beam with nonlinear suppression\non top: stronger background noise\nsuppression, while introducing some\ndistortion and artifacts.",
    /* 11 */ "Outputs the equalized dipole microphone signal,\nshowcasing pure hardware directionality.",
    /* 12 */ "An enhanced beamformer providing stronger\nbackground-noise suppression.",
    /* 13 */ "An anti-speech beamformer that rejects the\nwearer's voice to capture the surrounding\nambient sound.",
    /* 14 */ "A linear beamformer that adapts its directivity\nto the surroundings.",
    /* 15 */ "A fixed beam tuned for speech-to-text: an AI\ndenoiser guides the beam but is never applied\nto the audio, preserving voice fidelity.",
    /* 16 */ "The same transcription beam, steering itself\ntoward the dominant speaker instead of a\nfixed angle.",
    /* 17 */ "Raw microphone output without any EQ applied",
    /* 18 */ "Applies an EQ to the raw vessary mic\nsample output. Tuned for a 5cm distance from\nthe user's mouth.",
    /* 19 */ "Outputs the equalized omnidirectional microphone\nsignal, used for multiple directions speech\ncapture or as a reference for performance\ncomparison.",
    /* 20 */ "Provides multiple voice pickup options to\ncapture high-quality audio while reducing\nbackground noise.",
    /* 21 */ "Uses a consistent cardioid left/right pickup\npattern to create a natural sense of space,\nideal for music, room recordings, and other\nimmersive content.",
    /* 22 */ "A nonlinear shotgun beam: stronger off-axis noise\nsuppression than Linear Shotgun, with an optional AI\ndenoiser (the AI setting).",
    /* 23 */ "The nonlinear shotgun beam with an AI denoiser feeding\nthe beamformer (side-chain) plus a second AI denoiser\non the output, for the strongest noise suppression.",
    /* 24 */ "Control signal, not audio, in the kit's axes:\nthe talker's azimuth, 0° along +Y, positive\ntoward -X, -180° to 180° as -1 to 1.",
    /* 25 */ "Stereo control signal, not audio, in the kit's\naxes. Ch1: azimuth, 0° along +Y, positive\ntoward -X, -180° to 180° as -1 to 1. Ch2:\nelevation, 0° in the X-Y plane, positive toward\n+Z, -90° to 90° as -0.5 to 0.5.",
    /* 26 */ "Two cardioid beams aimed left and right,\nrendered as a stereo pair for a natural sense\nof width and placement.",
    /* 27 */ "A beamformer that steers itself toward the\ndominant speaker instead of a fixed angle,\nwith no stationary noise suppression.",
    /* 28 */ "The same self-steering beamformer with\nstationary noise suppression added, for\nsteady background sounds like fans and hum.",
    /* 29 */ "Self-steering beam tuned for low CPU cost:\ntracks the talker with three microphones and\na lighter steering estimate than the other\nautosteering modes, trading some accuracy.",
    /* 30 */ "A far-field beam for speech-to-text: removes\nroom reverberation, steers to the talker from\nany direction, and suppresses what remains.",
    /* 31 */ "Combines a nonlinear beamformer with an AI\ndenoiser running in parallel to achieve\nstronger noise suppression while maintaining low\nCPU usage.",
    /* 32 */ "Outputs the equalized omnidirectional microphone signal,\nused as a reference for performance comparison.",
    /* 33 */ "A narrow, highly directional beamformer that\ncombines all six microphones to maximize\nfront-facing speech capture while strongly\nsuppressing off-axis noise.",
    /* 34 */ "Output of the array's omni microphone.",
    /* 35 */ "Sums the seven cardioid microphones, which\nface the room from the ceiling.",
    /* 36 */ "Output of a single cardioid microphone (Y1).",
    /* 37 */ "Sums all four cardioid microphones to make a\nnarrower beamformer.",
    /* 38 */ "Steers the beamformer toward the dominant\nspeaker.",
    /* 39 */ "Steers the beamformer toward a fixed\nazimuth and elevation (degrees, as the\nDoA window's Grid readout gives them).",
    /* 40 */ "Output of the array's first microphone.",
    /* 41 */ "Sums all the array's microphones to make a\nnarrower beamformer.",
    /* 42 */ "Outputs the equalized omnidirectional\nmicrophone from the left temple pair, used as\na reference for performance comparison.",
    /* 43 */ "Outputs the equalized dipole microphone from\nthe left temple pair, showcasing the pure\nhardware directionality.",
    /* 44 */ "A beamformer on both temples steered toward the\nwearer's mouth to enhance the user voice\nquality.",
    /* 45 */ "A beamformer on the left temple steered toward\nthe wearer's mouth to enhance the user voice\nquality.",
    /* 46 */ "A beamformer on the left temple that rejects\nthe user voice to capture the surrounding\nambient sound.",
    /* 47 */ "A beamformer on the nose bridge and left temple\nsteered toward the wearer's mouth to enhance\nthe user voice quality.",
    /* 48 */ "A beamformer on the nose bridge steered toward\nthe wearer's mouth to enhance the user voice\nquality.",
    /* 49 */ "A beamformer on the nose bridge that rejects\nthe user voice to capture the surrounding\nambient sound.",
    /* 50 */ "A fixed anti-speech beamformer on the left\ntemple pair: rejects the wearer's voice to\ncapture the surrounding ambient sound.",
    /* 51 */ "Captures everything but the wearer on the\nleft temple pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 52 */ "Outputs the equalized omnidirectional\nmicrophone from the nose bridge pair, used as\na reference for performance comparison.",
    /* 53 */ "Outputs the equalized dipole microphone from\nthe nose bridge pair, showcasing the pure\nhardware directionality.",
    /* 54 */ "A fixed anti-speech beamformer on the nose\nbridge pair: rejects the wearer's voice to\ncapture the surrounding ambient sound.",
    /* 55 */ "Captures everything but the wearer on the\nnose bridge pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 56 */ "Outputs the equalized omnidirectional\nmicrophone from the right temple pair, used\nas a reference for performance comparison.",
    /* 57 */ "Outputs the equalized dipole microphone from\nthe right temple pair, showcasing the pure\nhardware directionality.",
    /* 58 */ "A fixed, distortionless beamformer on the right\ntemple's W/Z pair, steered toward the wearer's\nmouth preserving natural voice quality.",
    /* 59 */ "A robust adaptive beam on the right temple's\nW/Z pair, blending the speech beam with coherence\ngain and stationary noise reduction.",
    /* 60 */ "A fixed anti-speech beamformer on the right\ntemple pair: rejects the wearer's voice to\ncapture the surrounding ambient sound.",
    /* 61 */ "Captures everything but the wearer on the\nright temple pair: an adaptive canceller with\n11 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 62 */ "Captures everything but the wearer on the\nright temple pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 63 */ "A fixed, front-focused beamformer combining\nboth temple pairs, aimed ahead of the wearer\nrather than at their own voice.",
    /* 64 */ "Outputs the equalized omnidirectional\nmicrophone from the left temple, used as a\nreference for performance comparison.",
    /* 65 */ "The left temple's adaptive three-mic beam\n(omni and both dipoles) steered toward the\nwearer's mouth, with no suppression mask.",
    /* 66 */ "The left temple's adaptive three-mic beam\nwith the own-voice mask: other talkers, wind\nand background noise suppressed around the\nwearer's voice.",
    /* 67 */ "A fixed anti-speech beamformer on the left\ntemple's three mics: rejects the wearer's\nvoice to capture the ambient sound.",
    /* 68 */ "Captures everything but the wearer on the\nleft temple: an adaptive canceller with\n11 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 69 */ "Captures everything but the wearer on the\nleft temple: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 70 */ "Outputs the equalized omnidirectional\nmicrophone from the right temple, used as a\nreference for performance comparison.",
    /* 71 */ "The right temple's adaptive three-mic beam\n(omni and both dipoles) steered toward the\nwearer's mouth, with no suppression mask.",
    /* 72 */ "The right temple's adaptive three-mic beam\nwith the own-voice mask: other talkers, wind\nand background noise suppressed around the\nwearer's voice.",
    /* 73 */ "A fixed anti-speech beamformer on the right\ntemple's three mics: rejects the wearer's\nvoice to capture the ambient sound.",
    /* 74 */ "Captures everything but the wearer on the\nright temple: an adaptive canceller with\n11 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 75 */ "Captures everything but the wearer on the\nright temple: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 76 */ "A fixed anti-speech beamformer on both temples'\nW/Z pairs: rejects the wearer's voice to\ncapture the surrounding ambient sound.",
    /* 77 */ "A fixed anti-speech beamformer on the nose\nbridge and left temple pairs: rejects the\nwearer's voice to capture the ambient sound.",
    /* 78 */ "A fixed, distortionless four-mic beamformer on\nthe nose bridge and right temple W/Z pairs,\npositioned toward the wearer's mouth to\npreserve natural voice quality.",
    /* 79 */ "An enhanced beam using both nose bridge and\nright temple W/Z pairs, providing stronger\nbackground-noise suppression.",
    /* 80 */ "A fixed anti-speech beamformer on the nose\nbridge and right temple pairs: rejects the\nwearer's voice to capture the ambient sound.",
    /* 81 */ "Captures everything but the wearer, from the\nleft temple pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 82 */ "Captures everything but the wearer, from the\nright temple pair: an adaptive canceller with\n11 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 83 */ "Captures everything but the wearer, from the\nright temple pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact.",
    /* 84 */ "One beamformer for arrays of up to 8 mics,\ncalibrated once from a 3QUEST take. Learns the\nroom, the talker and the reverb while it runs;\nrejects off-axis talkers with directional mics.",
    /* 85 */ "Shows who is talking instead of audio: the\nleft output goes to 1 while the wearer\ntalks, the right one while someone else\ndoes. Both stay at 0 in silence.",
};

/* ---- Parameter tables and output names ----------------------------------------------------------------- */

static const kvblock_abi_param_t P_PAZ[] = {
    {.name = "Azimuth", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.f = {0.0f, 359.0f, 0.0f, cat_set_pellavine_azimuth}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_AI_PAZ[] = {
    {.name = "AI", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 1, .writable = 1, .u.enumeration = {0, AI_OPTIONS, NULL}},
    {.name = "Azimuth", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.f = {0.0f, 359.0f, 0.0f, cat_set_pellavine_azimuth}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_AI[] = {
    {.name = "AI", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 1, .writable = 1, .u.enumeration = {0, AI_OPTIONS, NULL}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_AI_AI2[] = {
    {.name = "AI", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 1, .writable = 1, .u.enumeration = {2, AI_OPTIONS, NULL}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_EQ[] = {
    {.name = "Output EQ", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.blob = {BLOB_TYPE_BIQUADS, cat_set_eq}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_AI_EQ[] = {
    {.name = "AI", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 1, .writable = 1, .u.enumeration = {0, AI_OPTIONS, NULL}},
    {.name = "Output EQ", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.blob = {BLOB_TYPE_BIQUADS, cat_set_eq}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_AI_EQ_AI2[] = {
    {.name = "AI", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 1, .writable = 1, .u.enumeration = {2, AI_OPTIONS, NULL}},
    {.name = "Output EQ", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.blob = {BLOB_TYPE_BIQUADS, cat_set_eq}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_EQ_AGC_AGCT[] = {
    {.name = "Output EQ", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.blob = {BLOB_TYPE_BIQUADS, cat_set_eq}},
    {.name = "AGC", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC, .visible = 1, .writable = 1, .u.enumeration = {0, OFF_ON, cat_set_agc}},
    {.name = "AGC target (dBFS)", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC, .visible = 1, .writable = 1, .u.f = {-40.0f, -6.0f, -26.0f, cat_set_agc_target}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_PAT_EQ_AGC_AGCT[] = {
    {.name = "Pattern", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.enumeration = {0, PATTERN_OPTIONS, cat_set_pattern}},
    {.name = "Output EQ", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.blob = {BLOB_TYPE_BIQUADS, cat_set_eq}},
    {.name = "AGC", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC, .visible = 1, .writable = 1, .u.enumeration = {0, OFF_ON, cat_set_agc}},
    {.name = "AGC target (dBFS)", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC, .visible = 1, .writable = 1, .u.f = {-40.0f, -6.0f, -26.0f, cat_set_agc_target}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_VAD[] = {
    {.name = "VAD", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.enumeration = {1, OFF_ON, cat_set_vad}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_LA_LA32[] = {
    {.name = "Lookahead (ms)", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 1, .writable = 0, .u.f = {5.0f, 40.0f, 32.0f, NULL}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_LA_LA11[] = {
    {.name = "Lookahead (ms)", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 1, .writable = 0, .u.f = {5.0f, 40.0f, 11.0f, NULL}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_AZ_EL[] = {
    {.name = "Azimuth", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.f = {-180.0f, 180.0f, 0.0f, cat_set_azimuth}},
    {.name = "Elevation", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.f = {-90.0f, 90.0f, 0.0f, cat_set_elevation}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_CALIB[] = {
    {.name = "Calibration", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 1, .writable = 0, .u.blob = {BLOB_TYPE_ZIZ_CALIB, NULL}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_MICARRAY[] = {
    {.name = "Mic Array", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 0, .writable = 0, .u.blob = {BLOB_TYPE_DOA_ARRAY, NULL}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_MICARRAY_AZ_EL[] = {
    {.name = "Mic Array", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 0, .writable = 0, .u.blob = {BLOB_TYPE_DOA_ARRAY, NULL}},
    {.name = "Azimuth", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.f = {-180.0f, 180.0f, 0.0f, cat_set_azimuth}},
    {.name = "Elevation", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.f = {-90.0f, 90.0f, 0.0f, cat_set_elevation}},
    {.name = NULL},
};

static const kvblock_abi_param_t P_MICARRAY_VAD[] = {
    {.name = "Mic Array", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 0, .writable = 0, .u.blob = {BLOB_TYPE_DOA_ARRAY, NULL}},
    {.name = "VAD", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC, .visible = 1, .writable = 1, .u.enumeration = {1, OFF_ON, cat_set_vad}},
    {.name = NULL},
};

static const char *const OUT_OMNI[] = {"Omni"};
static const char *const OUT_BEAM[] = {"Beam"};
static const char *const OUT_LEFT_RIGHT[] = {"Left", "Right"};
static const char *const OUT_AZIMUTH_ELEVATION[] = {"Azimuth", "Elevation"};
static const char *const OUT_DIPOLE[] = {"Dipole"};
static const char *const OUT_AMBIENT[] = {"Ambient"};
static const char *const OUT_AZIMUTH[] = {"Azimuth"};
static const char *const OUT_WEARER_OTHERS[] = {"Wearer", "Others"};
static const char *const DESCS_1WHILETHEWEARERTALKS_1WHILESOMEONEELSETALKS[] = {"1 while the wearer talks", "1 while someone else talks"};
static const char *const OUT_Y1[] = {"Y1"};
static const char *const OUT_MIC1[] = {"Mic 1"};
static const char *const OUT_C1[] = {"C1"};

/* ---- The modes, in export order ------------------------------------------------------------------------ */
/* Each row, under its CAT_KIT_MODES index: group, name, description, inputs, outputs, flags, rates, steering, Torvu map, WAV map, device map,
 * loopback map, parameters, output names, output descriptions, "AI" default, lookahead default (ms), and the
 * mix weights per output (the mix of CAT_E_MIX modes, the beam an engine starts from otherwise); the comment
 * above a row says what the mode computes, before the post stages. */

static const cat_mode_t CAT_MODES[] = {
    /* W */
    [CAT_M_pellavine_00] = {"XYZ + Omni Vantrel (Pellavine)", "Omni", 19, 4, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f}}},
    /* first-order cardioid toward Azimuth (elevation 0) */
    [CAT_M_pellavine_01] = {"XYZ + Omni Vantrel (Pellavine)", "Linear Fixed", 3, 4, 1, CAT_PLANAR, 0x0E, CAT_STEER_PELLAVINE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_PAZ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f, 0.0f}}},
    /* first-order cardioid toward Azimuth with the directional post-filter (k 1.0) */
    [CAT_M_pellavine_02] = {"XYZ + Omni Vantrel (Pellavine)", "Nonlinear Fixed", 10, 4, 1, CAT_PLANAR, 0x0E, CAT_STEER_PELLAVINE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_PAZ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f, 0.0f}}},
    /* first-order cardioids at +45 and -45 degrees */
    [CAT_M_pellavine_03] = {"XYZ + Omni Vantrel (Pellavine)", "Stereo", 26, 4, 2, CAT_PLANAR | CAT_POLY, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_LEFT_RIGHT, NULL, 0, 20.0f, {{0.5f, -0.35355339059327373f, 0.3535533905932738f, 0.0f}, {0.5f, 0.35355339059327373f, 0.3535533905932738f, 0.0f}}},
    /* intensity-vector direction as control signal */
    [CAT_M_pellavine_04] = {"XYZ + Omni Vantrel (Pellavine)", "DoA Control", 25, 4, 2, CAT_PLANAR | CAT_POLY, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AZIMUTH_ELEVATION, NULL, 0, 20.0f, {{0}, {0}}},
    /* W */
    [CAT_M_corvane_00] = {"Boom Headset Vantrel (Corvane)", "Long Boom · Omni", 1, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /* G */
    [CAT_M_corvane_01] = {"Boom Headset Vantrel (Corvane)", "Long Boom · Dipole", 2, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /* cardioid (W+G)/2 */
    [CAT_M_corvane_02] = {"Boom Headset Vantrel (Corvane)", "Long Boom · Linear Cardioid", 3, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam */
    [CAT_M_corvane_03] = {"Boom Headset Vantrel (Corvane)", "Long Boom · Adaptive", 5, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam (anti-plosive) */
    [CAT_M_corvane_04] = {"Boom Headset Vantrel (Corvane)", "Long Boom · Adaptive Anti-Plosive", 6, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam (speech focus) */
    [CAT_M_corvane_05] = {"Boom Headset Vantrel (Corvane)", "Long Boom · Adaptive Speech Focus", 7, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam, "AI" in parallel (gains from the omni) */
    [CAT_M_corvane_06] = {"Boom Headset Vantrel (Corvane)", "Long Boom · Adaptive + AI", 8, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_AI2, OUT_BEAM, NULL, 2, 20.0f, {{0.5f, 0.5f}}},
    /* fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.0) */
    [CAT_M_corvane_07] = {"Boom Headset Vantrel (Corvane)", "Long Boom · Nonlinear", 9, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* W */
    [CAT_M_corvane_08] = {"Boom Headset Vantrel (Corvane)", "Short Boom · Omni", 1, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /* G */
    [CAT_M_corvane_09] = {"Boom Headset Vantrel (Corvane)", "Short Boom · Dipole", 2, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /* cardioid (W+G)/2 */
    [CAT_M_corvane_10] = {"Boom Headset Vantrel (Corvane)", "Short Boom · Linear Cardioid", 3, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam */
    [CAT_M_corvane_11] = {"Boom Headset Vantrel (Corvane)", "Short Boom · Adaptive", 5, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.0) */
    [CAT_M_corvane_12] = {"Boom Headset Vantrel (Corvane)", "Short Boom · Nonlinear", 9, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* W */
    [CAT_M_corvane_13] = {"Boom Headset Vantrel (Corvane)", "Boomless · Omni", 1, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /* G */
    [CAT_M_corvane_14] = {"Boom Headset Vantrel (Corvane)", "Boomless · Dipole", 2, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /* adaptive differential beam */
    [CAT_M_corvane_15] = {"Boom Headset Vantrel (Corvane)", "Boomless · Adaptive", 5, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam (ambient: null adapted onto the wearer) */
    [CAT_M_corvane_16] = {"Boom Headset Vantrel (Corvane)", "Boomless · Ambient", 13, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /* W */
    [CAT_M_qm400_00] = {"Modules Vantrel (Tembrel) · QM400", "Omni", 1, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /* G */
    [CAT_M_qm400_01] = {"Modules Vantrel (Tembrel) · QM400", "Dipole", 2, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /* cardioid (W+G)/2 */
    [CAT_M_qm400_02] = {"Modules Vantrel (Tembrel) · QM400", "Linear Cardioid", 3, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam */
    [CAT_M_qm400_03] = {"Modules Vantrel (Tembrel) · QM400", "Adaptive", 5, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam (anti-plosive) */
    [CAT_M_qm400_04] = {"Modules Vantrel (Tembrel) · QM400", "Adaptive Anti-Plosive", 6, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam, "AI" in parallel (gains from the omni) */
    [CAT_M_qm400_05] = {"Modules Vantrel (Tembrel) · QM400", "Adaptive + AI", 8, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ_AI2, OUT_BEAM, NULL, 2, 20.0f, {{0.5f, 0.5f}}},
    /* fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.0) */
    [CAT_M_qm400_06] = {"Modules Vantrel (Tembrel) · QM400", "Nonlinear", 9, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* W */
    [CAT_M_qm410_00] = {"Modules Vantrel (Tembrel) · QM410", "Omni", 1, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /* G */
    [CAT_M_qm410_01] = {"Modules Vantrel (Tembrel) · QM410", "Dipole", 2, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /* cardioid (W+G)/2 */
    [CAT_M_qm410_02] = {"Modules Vantrel (Tembrel) · QM410", "Linear Cardioid", 3, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam */
    [CAT_M_qm410_03] = {"Modules Vantrel (Tembrel) · QM410", "Adaptive", 5, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam (speech focus) */
    [CAT_M_qm410_04] = {"Modules Vantrel (Tembrel) · QM410", "Adaptive Speech Focus", 7, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.0) */
    [CAT_M_qm410_05] = {"Modules Vantrel (Tembrel) · QM410", "Nonlinear", 9, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* W */
    [CAT_M_qr900_w_00] = {"Modules Vantrel (Tembrel) · QR900-W", "Omni", 1, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /* G */
    [CAT_M_qr900_w_01] = {"Modules Vantrel (Tembrel) · QR900-W", "Dipole", 11, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /* cardioid (W+G)/2 */
    [CAT_M_qr900_w_02] = {"Modules Vantrel (Tembrel) · QR900-W", "Linear Cardioid", 3, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam */
    [CAT_M_qr900_w_03] = {"Modules Vantrel (Tembrel) · QR900-W", "Adaptive Linear", 14, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.5) */
    [CAT_M_qr900_w_04] = {"Modules Vantrel (Tembrel) · QR900-W", "Enhanced", 12, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam (ambient: null adapted onto the wearer) */
    [CAT_M_qr900_w_05] = {"Modules Vantrel (Tembrel) · QR900-W", "Ambient", 13, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /* cardioid (W+G)/2, then the echo canceller on the loopback input */
    [CAT_M_qm410_aec_00] = {"Modules Vantrel (Tembrel) · QM410 AEC", "Linear Cardioid + AEC", 4, 3, 1, CAT_HAS_EQ, 0x02, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFF0FFULL, P_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f, 0.0f}}},
    /* W1 */
    [CAT_M_lisktor_00] = {"Shotgun Vantrel (Lisktor)", "Omni", 32, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* delay-and-sum of the three front cardioids along the barrel */
    [CAT_M_lisktor_01] = {"Shotgun Vantrel (Lisktor)", "Linear Shotgun", 33, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* delay-and-sum of the three front cardioids along the barrel with the directional post-filter (k 1.2) */
    [CAT_M_lisktor_02] = {"Shotgun Vantrel (Lisktor)", "Nonlinear Shotgun", 22, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* delay-and-sum of the three front cardioids along the barrel with the directional post-filter (k 1.2), "AI" side-chain and on the output */
    [CAT_M_lisktor_03] = {"Shotgun Vantrel (Lisktor)", "Nonlinear Shotgun + AI", 23, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_AI2, OUT_BEAM, NULL, 2, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* delay-and-sum of the three front cardioids along the barrel with the directional post-filter (k 1.2), "AI" in parallel (gains from the omni) */
    [CAT_M_lisktor_04] = {"Shotgun Vantrel (Lisktor)", "Nonlinear + AI Parallel", 31, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_AI2, OUT_BEAM, NULL, 2, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* W */
    [CAT_M_orv_00] = {"Tabletop Vantrel (Orv)", "Omni", 19, 3, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ_AGC_AGCT, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f}}},
    /* first-order front pattern chosen by Pattern */
    [CAT_M_orv_01] = {"Tabletop Vantrel (Orv)", "Voice", 20, 3, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_PATTERN, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_PAT_EQ_AGC_AGCT, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* first-order cardioids at +45 and -45 degrees */
    [CAT_M_orv_02] = {"Tabletop Vantrel (Orv)", "Stereo", 21, 3, 2, CAT_POLY | CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_LEFT_RIGHT, NULL, 0, 20.0f, {{0.5f, -0.35355339059327373f, 0.3535533905932738f}, {0.5f, 0.35355339059327373f, 0.3535533905932738f}}},
    /* cardioid steered to the intensity-vector direction */
    [CAT_M_orv_03] = {"Tabletop Vantrel (Orv)", "Autosteer", 27, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* cardioid steered to the intensity-vector direction, then the denoiser at Medium */
    [CAT_M_orv_04] = {"Tabletop Vantrel (Orv)", "Autosteer + NR", 28, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* eight fixed cardioids, the loudest talker's chosen */
    [CAT_M_orv_05] = {"Tabletop Vantrel (Orv)", "Autosteer Lite", 29, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* hypercardioid steered to the intensity-vector direction, then the denoiser at Medium */
    [CAT_M_orv_06] = {"Tabletop Vantrel (Orv)", "Far-Field Transcription", 30, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.0f, 0.75f}}},
    /* front cardioid */
    [CAT_M_orv_07] = {"Tabletop Vantrel (Orv)", "Transcription Beam", 15, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* cardioid steered to the intensity-vector direction */
    [CAT_M_orv_08] = {"Tabletop Vantrel (Orv)", "Transcription Autosteer", 16, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* intensity-vector direction as control signal */
    [CAT_M_orv_09] = {"Tabletop Vantrel (Orv)", "DoA Azimuth", 24, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AZIMUTH, NULL, 0, 20.0f, {{0}}},
    /* W */
    [CAT_M_nimbrel_00] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Omni", 42, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /* Z */
    [CAT_M_nimbrel_01] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Dipole", 43, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /* adaptive differential beam */
    [CAT_M_nimbrel_02] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Voice Beam", 45, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam (ambient: null adapted onto the wearer) */
    [CAT_M_nimbrel_03] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Ambient", 46, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /* anti-cardioid (W-Z)/2 */
    [CAT_M_nimbrel_04] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Anti-Speech", 50, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /* fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_05] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Own-Voice Removal 32 ms", 51, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, -0.5f}}},
    /* W */
    [CAT_M_nimbrel_06] = {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Omni", 52, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /* Z */
    [CAT_M_nimbrel_07] = {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Dipole", 53, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /* adaptive differential beam */
    [CAT_M_nimbrel_08] = {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Voice Beam", 48, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam (ambient: null adapted onto the wearer) */
    [CAT_M_nimbrel_09] = {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Ambient", 49, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /* anti-cardioid (W-Z)/2 */
    [CAT_M_nimbrel_10] = {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Anti-Speech", 54, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /* fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_11] = {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Own-Voice Removal 32 ms", 55, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, -0.5f}}},
    /* W */
    [CAT_M_nimbrel_12] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Omni", 56, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /* Z */
    [CAT_M_nimbrel_13] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Dipole", 57, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /* mouth cardioid (W+Z)/2 */
    [CAT_M_nimbrel_14] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Voice Beam", 58, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* adaptive differential beam (robust: coherence gain, then the denoiser at Small) */
    [CAT_M_nimbrel_15] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Robust Voice Beam", 59, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* anti-cardioid (W-Z)/2 */
    [CAT_M_nimbrel_16] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Anti-Speech", 60, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /* fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_17] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Own-Voice Removal 11 ms", 61, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA11, OUT_AMBIENT, NULL, 0, 11.0f, {{0.5f, -0.5f}}},
    /* fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_18] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Own-Voice Removal 32 ms", 62, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, -0.5f}}},
    /* W */
    [CAT_M_nimbrel_19] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Omni", 64, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f}}},
    /* three-mic adaptive beam (W, Y, Z) */
    [CAT_M_nimbrel_20] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Voice Beam", 65, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* three-mic adaptive beam under the own-voice mask */
    [CAT_M_nimbrel_21] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Masked Voice Beam", 66, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* anti-cardioid (W-Z)/2 */
    [CAT_M_nimbrel_22] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Anti-Speech", 67, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, 0.0f, -0.5f}}},
    /* fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_23] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Own-Voice Removal 11 ms", 68, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA11, OUT_AMBIENT, NULL, 0, 11.0f, {{0.5f, 0.0f, -0.5f}}},
    /* fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_24] = {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Own-Voice Removal 32 ms", 69, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, 0.0f, -0.5f}}},
    /* W */
    [CAT_M_nimbrel_25] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Omni", 70, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f}}},
    /* three-mic adaptive beam (W, Y, Z) */
    [CAT_M_nimbrel_26] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Voice Beam", 71, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* three-mic adaptive beam under the own-voice mask */
    [CAT_M_nimbrel_27] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Masked Voice Beam", 72, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /* anti-cardioid (W-Z)/2 */
    [CAT_M_nimbrel_28] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Anti-Speech", 73, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, 0.0f, -0.5f}}},
    /* fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_29] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Own-Voice Removal 11 ms", 74, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA11, OUT_AMBIENT, NULL, 0, 11.0f, {{0.5f, 0.0f, -0.5f}}},
    /* fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_30] = {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Own-Voice Removal 32 ms", 75, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, 0.0f, -0.5f}}},
    /* mean of the two temple mouth cardioids */
    [CAT_M_nimbrel_31] = {"Smart Glasses Vantrel (Nimbrel)", "Temples · Voice Beam", 44, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* mean of the two temple omnis */
    [CAT_M_nimbrel_32] = {"Smart Glasses Vantrel (Nimbrel)", "Temples · Front Beam", 63, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f, 0.0f}}},
    /* mean of the two temple anti-cardioids */
    [CAT_M_nimbrel_33] = {"Smart Glasses Vantrel (Nimbrel)", "Temples · Anti-Speech", 76, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.25f, -0.25f, 0.25f, -0.25f}}},
    /* mean of the nose and left mouth cardioids */
    [CAT_M_nimbrel_34] = {"Smart Glasses Vantrel (Nimbrel)", "Nose + Left · Voice Beam", 47, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* mean of the two anti-cardioids */
    [CAT_M_nimbrel_35] = {"Smart Glasses Vantrel (Nimbrel)", "Nose + Left · Anti-Speech", 77, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.25f, -0.25f, 0.25f, -0.25f}}},
    /* left temple anti-cardioid (W-Z)/2 minus the wearer's voice estimated from the nose bridge's mouth cardioid */
    [CAT_M_nimbrel_36] = {"Smart Glasses Vantrel (Nimbrel)", "Nose + Left · Own-Voice Removal 32 ms", 81, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.0f, 0.0f, 0.5f, -0.5f}}},
    /* mean of the nose and right mouth cardioids */
    [CAT_M_nimbrel_37] = {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Voice Beam", 78, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* mean of the nose and right mouth cardioids with the directional post-filter (k 1.5) */
    [CAT_M_nimbrel_38] = {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Enhanced", 79, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* mean of the two anti-cardioids */
    [CAT_M_nimbrel_39] = {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Anti-Speech", 80, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.25f, -0.25f, 0.25f, -0.25f}}},
    /* right temple anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_40] = {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Own-Voice Removal 11 ms", 82, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA11, OUT_AMBIENT, NULL, 0, 11.0f, {{0.0f, 0.0f, 0.5f, -0.5f}}},
    /* right temple anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    [CAT_M_nimbrel_41] = {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Own-Voice Removal 32 ms", 83, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.0f, 0.0f, 0.5f, -0.5f}}},
    /* talker detector */
    [CAT_M_nimbrel_42] = {"Smart Glasses Vantrel (Nimbrel)", "Talker Detector", 85, 6, 2, CAT_POLY, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF754210ULL, 0xFFFFFFFFFF754210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_WEARER_OTHERS, DESCS_1WHILETHEWEARERTALKS_1WHILESOMEONEELSETALKS, 0, 20.0f, {{0}, {0}}},
    /* W1 */
    [CAT_M_ostrel_00] = {"Camera Vantrel (Halvek)", "Omni", 34, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* Y1 */
    [CAT_M_ostrel_01] = {"Camera Vantrel (Halvek)", "Single Cardioid", 36, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_Y1, NULL, 0, 20.0f, {{0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of Y1..Y4 */
    [CAT_M_ostrel_02] = {"Camera Vantrel (Halvek)", "Summed Cardioids", 37, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f}}},
    /* delay-and-sum toward Azimuth/Elevation */
    [CAT_M_ostrel_03] = {"Camera Vantrel (Halvek)", "Manual Beam", 39, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f}}},
    /* delay-and-sum steered by the talker tracker */
    [CAT_M_ostrel_04] = {"Camera Vantrel (Halvek)", "Autosteered Cardioids", 38, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f}}},
    /* column 0 */
    [CAT_M_drasken_00] = {"Camera Board Vantrel (Drasken)", "Single Cardioid", 40, 4, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_MIC1, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the four */
    [CAT_M_drasken_01] = {"Camera Board Vantrel (Drasken)", "Summed Cardioids", 41, 4, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* delay-and-sum toward Azimuth/Elevation */
    [CAT_M_drasken_02] = {"Camera Board Vantrel (Drasken)", "Manual Beam", 39, 4, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* delay-and-sum steered by the talker tracker */
    [CAT_M_drasken_03] = {"Camera Board Vantrel (Drasken)", "Autosteered Cardioids", 38, 4, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* W */
    [CAT_M_drasken_ceiling_00] = {"Ceiling Array Vantrel (Drasken)", "Omni", 34, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* C1 */
    [CAT_M_drasken_ceiling_01] = {"Ceiling Array Vantrel (Drasken)", "Single Cardioid", 36, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_C1, NULL, 0, 20.0f, {{0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of C1..C7 */
    [CAT_M_drasken_ceiling_02] = {"Ceiling Array Vantrel (Drasken)", "Summed Cardioids", 35, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* delay-and-sum toward Azimuth/Elevation */
    [CAT_M_drasken_ceiling_03] = {"Ceiling Array Vantrel (Drasken)", "Manual Beam", 39, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* delay-and-sum steered by the talker tracker */
    [CAT_M_drasken_ceiling_04] = {"Ceiling Array Vantrel (Drasken)", "Autosteered Cardioids", 38, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* calibrated filter-and-sum (the calibration's weights) */
    [CAT_M_gb_m2] = {"Generalized Beamformer · Calibration (2 mics)", "Calibrated Beam", 84, 2, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* calibrated filter-and-sum (the calibration's weights) */
    [CAT_M_gb_m3] = {"Generalized Beamformer · Calibration (3 mics)", "Calibrated Beam", 84, 3, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.3333333333333333f, 0.3333333333333333f, 0.3333333333333333f}}},
    /* calibrated filter-and-sum (the calibration's weights) */
    [CAT_M_gb_m4] = {"Generalized Beamformer · Calibration (4 mics)", "Calibrated Beam", 84, 4, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* calibrated filter-and-sum (the calibration's weights) */
    [CAT_M_gb_m6] = {"Generalized Beamformer · Calibration (6 mics)", "Calibrated Beam", 84, 6, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* calibrated filter-and-sum (the calibration's weights) */
    [CAT_M_gb_m8] = {"Generalized Beamformer · Calibration (8 mics)", "Calibrated Beam", 84, 8, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}}},
    /* first microphone */
    [CAT_M_doa_array_m03_0] = {"DoA Array · Mic Array (3 mics)", "Single Cardioid", 40, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m03_1] = {"DoA Array · Mic Array (3 mics)", "Summed Cardioids", 41, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.3333333333333333f, 0.3333333333333333f, 0.3333333333333333f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m03_2] = {"DoA Array · Mic Array (3 mics)", "Manual Beam", 39, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.3333333333333333f, 0.3333333333333333f, 0.3333333333333333f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m03_3] = {"DoA Array · Mic Array (3 mics)", "Autosteered Cardioids", 38, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.3333333333333333f, 0.3333333333333333f, 0.3333333333333333f}}},
    /* first microphone */
    [CAT_M_doa_array_m04_0] = {"DoA Array · Mic Array (4 mics)", "Single Cardioid", 40, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m04_1] = {"DoA Array · Mic Array (4 mics)", "Summed Cardioids", 41, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m04_2] = {"DoA Array · Mic Array (4 mics)", "Manual Beam", 39, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m04_3] = {"DoA Array · Mic Array (4 mics)", "Autosteered Cardioids", 38, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* first microphone */
    [CAT_M_doa_array_m05_0] = {"DoA Array · Mic Array (5 mics)", "Single Cardioid", 40, 5, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFF43210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m05_1] = {"DoA Array · Mic Array (5 mics)", "Summed Cardioids", 41, 5, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFF43210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.2f, 0.2f, 0.2f, 0.2f, 0.2f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m05_2] = {"DoA Array · Mic Array (5 mics)", "Manual Beam", 39, 5, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFF43210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.2f, 0.2f, 0.2f, 0.2f, 0.2f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m05_3] = {"DoA Array · Mic Array (5 mics)", "Autosteered Cardioids", 38, 5, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFF43210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.2f, 0.2f, 0.2f, 0.2f, 0.2f}}},
    /* first microphone */
    [CAT_M_doa_array_m06_0] = {"DoA Array · Mic Array (6 mics)", "Single Cardioid", 40, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m06_1] = {"DoA Array · Mic Array (6 mics)", "Summed Cardioids", 41, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m06_2] = {"DoA Array · Mic Array (6 mics)", "Manual Beam", 39, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m06_3] = {"DoA Array · Mic Array (6 mics)", "Autosteered Cardioids", 38, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* first microphone */
    [CAT_M_doa_array_m07_0] = {"DoA Array · Mic Array (7 mics)", "Single Cardioid", 40, 7, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFF6543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m07_1] = {"DoA Array · Mic Array (7 mics)", "Summed Cardioids", 41, 7, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFF6543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m07_2] = {"DoA Array · Mic Array (7 mics)", "Manual Beam", 39, 7, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFF6543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m07_3] = {"DoA Array · Mic Array (7 mics)", "Autosteered Cardioids", 38, 7, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFF6543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* first microphone */
    [CAT_M_doa_array_m08_0] = {"DoA Array · Mic Array (8 mics)", "Single Cardioid", 40, 8, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m08_1] = {"DoA Array · Mic Array (8 mics)", "Summed Cardioids", 41, 8, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m08_2] = {"DoA Array · Mic Array (8 mics)", "Manual Beam", 39, 8, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m08_3] = {"DoA Array · Mic Array (8 mics)", "Autosteered Cardioids", 38, 8, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}}},
    /* first microphone */
    [CAT_M_doa_array_m09_0] = {"DoA Array · Mic Array (9 mics)", "Single Cardioid", 40, 9, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFF876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m09_1] = {"DoA Array · Mic Array (9 mics)", "Summed Cardioids", 41, 9, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFF876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m09_2] = {"DoA Array · Mic Array (9 mics)", "Manual Beam", 39, 9, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFF876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m09_3] = {"DoA Array · Mic Array (9 mics)", "Autosteered Cardioids", 38, 9, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFF876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f}}},
    /* first microphone */
    [CAT_M_doa_array_m10_0] = {"DoA Array · Mic Array (10 mics)", "Single Cardioid", 40, 10, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFF9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m10_1] = {"DoA Array · Mic Array (10 mics)", "Summed Cardioids", 41, 10, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFF9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m10_2] = {"DoA Array · Mic Array (10 mics)", "Manual Beam", 39, 10, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFF9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m10_3] = {"DoA Array · Mic Array (10 mics)", "Autosteered Cardioids", 38, 10, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFF9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}}},
    /* first microphone */
    [CAT_M_doa_array_m11_0] = {"DoA Array · Mic Array (11 mics)", "Single Cardioid", 40, 11, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m11_1] = {"DoA Array · Mic Array (11 mics)", "Summed Cardioids", 41, 11, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m11_2] = {"DoA Array · Mic Array (11 mics)", "Manual Beam", 39, 11, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m11_3] = {"DoA Array · Mic Array (11 mics)", "Autosteered Cardioids", 38, 11, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f}}},
    /* first microphone */
    [CAT_M_doa_array_m12_0] = {"DoA Array · Mic Array (12 mics)", "Single Cardioid", 40, 12, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m12_1] = {"DoA Array · Mic Array (12 mics)", "Summed Cardioids", 41, 12, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m12_2] = {"DoA Array · Mic Array (12 mics)", "Manual Beam", 39, 12, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m12_3] = {"DoA Array · Mic Array (12 mics)", "Autosteered Cardioids", 38, 12, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f}}},
    /* first microphone */
    [CAT_M_doa_array_m13_0] = {"DoA Array · Mic Array (13 mics)", "Single Cardioid", 40, 13, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m13_1] = {"DoA Array · Mic Array (13 mics)", "Summed Cardioids", 41, 13, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m13_2] = {"DoA Array · Mic Array (13 mics)", "Manual Beam", 39, 13, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m13_3] = {"DoA Array · Mic Array (13 mics)", "Autosteered Cardioids", 38, 13, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f}}},
    /* first microphone */
    [CAT_M_doa_array_m14_0] = {"DoA Array · Mic Array (14 mics)", "Single Cardioid", 40, 14, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m14_1] = {"DoA Array · Mic Array (14 mics)", "Summed Cardioids", 41, 14, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m14_2] = {"DoA Array · Mic Array (14 mics)", "Manual Beam", 39, 14, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m14_3] = {"DoA Array · Mic Array (14 mics)", "Autosteered Cardioids", 38, 14, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f}}},
    /* first microphone */
    [CAT_M_doa_array_m15_0] = {"DoA Array · Mic Array (15 mics)", "Single Cardioid", 40, 15, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m15_1] = {"DoA Array · Mic Array (15 mics)", "Summed Cardioids", 41, 15, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m15_2] = {"DoA Array · Mic Array (15 mics)", "Manual Beam", 39, 15, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m15_3] = {"DoA Array · Mic Array (15 mics)", "Autosteered Cardioids", 38, 15, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f}}},
    /* first microphone */
    [CAT_M_doa_array_m16_0] = {"DoA Array · Mic Array (16 mics)", "Single Cardioid", 40, 16, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* mean of the microphones */
    [CAT_M_doa_array_m16_1] = {"DoA Array · Mic Array (16 mics)", "Summed Cardioids", 41, 16, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f}}},
    /* delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    [CAT_M_doa_array_m16_2] = {"DoA Array · Mic Array (16 mics)", "Manual Beam", 39, 16, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f}}},
    /* delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    [CAT_M_doa_array_m16_3] = {"DoA Array · Mic Array (16 mics)", "Autosteered Cardioids", 38, 16, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f}}},
};
_Static_assert(sizeof CAT_MODES / sizeof CAT_MODES[0] == CAT_MODE_COUNT, "a CAT_MODES row for every exported mode");

/* ---- Generic entry points -------------------------------------------------------------------------------- */

static int cat_rate_ok(const cat_mode_t *m, uint32_t sr) {
    return (sr == 16000 && (m->rates & KVBLOCK_ABI_SR_16000)) || (sr == 32000 && (m->rates & KVBLOCK_ABI_SR_32000)) ||
           (sr == 48000 && (m->rates & KVBLOCK_ABI_SR_48000));
}

static cat_chain_t cat_chain_of(const cat_mode_t *m) {
    const long index = (long)(m - CAT_MODES);
    if (index < (long)(sizeof CAT_CHAINS / sizeof CAT_CHAINS[0])) return CAT_CHAINS[index];
    /* DoA Array templates: the two mixes, or a delay-and-sum on the "Mic Array" geometry. */
    cat_chain_t c;
    memset(&c, 0, sizeof c);
    const long kind = CAT_DOA_KIND_OF(index);
    if (kind == CAT_DOA_MANUAL) c.engine = CAT_E_MANUAL;
    if (kind == CAT_DOA_AUTOSTEERED) c.engine = CAT_E_AUTOSTEER;
    c.geometry = kind >= CAT_DOA_MANUAL ? CAT_GEO_BLOB : CAT_GEO_NONE;
    return c;
}

/* The built-in boards (metres, array frame: +x right, +y up, +z toward the scene) and the inputs that feed
 * their capsules. */
static void cat_builtin_geometry(int geometry, kvdsp_geometry_t *g, int *idx) {
    memset(g, 0, sizeof *g);
    if (geometry == CAT_GEO_OSTREL) {
        /* Y1..Y4 cardioids facing the scene at the corners of a 48 mm square; W/Y interleaved inputs. */
        static const float P[4][2] = {{-0.024f, -0.024f}, {-0.024f, 0.024f}, {0.024f, 0.024f}, {0.024f, -0.024f}};
        g->n = 4;
        for (int i = 0; i < 4; ++i) {
            g->pos[i][0] = P[i][0];
            g->pos[i][1] = P[i][1];
            g->dir[i][2] = 1.0f;
            g->cardioid[i] = 1;
            idx[i] = 2 * i + 1;
        }
    } else if (geometry == CAT_GEO_DRASKEN) {
        static const float P[4][2] = {{0.055f, 0.021f}, {0.055f, -0.021f}, {-0.055f, -0.021f}, {-0.055f, 0.021f}};
        g->n = 4;
        for (int i = 0; i < 4; ++i) {
            g->pos[i][0] = P[i][0];
            g->pos[i][1] = P[i][1];
            g->dir[i][2] = 1.0f;
            idx[i] = i;
        }
    } else if (geometry == CAT_GEO_CEILING) {
        /* C1 at the centre facing the room; C2..C7 on a 60 mm circle, tilted 40 degrees outwards. */
        g->n = 7;
        g->dir[0][2] = 1.0f;
        g->cardioid[0] = 1;
        idx[0] = 1;
        const double tilt = 40.0 * KVDSP_DEG2RAD;
        for (int k = 1; k < 7; ++k) {
            const double phi = (double)(k - 1) * 60.0 * KVDSP_DEG2RAD;
            g->pos[k][0] = (float)(0.060 * cos(phi));
            g->pos[k][1] = (float)(0.060 * sin(phi));
            g->dir[k][0] = (float)(sin(tilt) * cos(phi));
            g->dir[k][1] = (float)(sin(tilt) * sin(phi));
            g->dir[k][2] = (float)cos(tilt);
            g->cardioid[k] = 1;
            idx[k] = k + 1;
        }
    }
}

/* Sets up the mode's engine and post stages; `geometry` is the parsed "Mic Array" of a DoA Array template
 * (NULL otherwise). Returns 0 or a create status. */
static int cat_engine_init(cat_inst_t *st, const kvdsp_geometry_t *blob_geometry) {
    const cat_chain_t *c = &st->chain;
    const float fs = (float)st->sample_rate;
    kvdsp_eq_init(&st->eq, st->m->n_out);
    kvdsp_agc_init(&st->agc, fs);
    kvdsp_dn_init(&st->dn, fs, c->fixed_nr ? c->fixed_nr : st->ai);
    kvdsp_pf_init(&st->pf, fs, c->k, c->ai_place == CAT_AI_SIDECHAIN);
    switch (c->engine) {
    case CAT_E_ADAPTIVE:
        kvdsp_ab_init(&st->e.ab, fs, c->variant, c->iw, c->ig, c->iy);
        break;
    case CAT_E_MASKED: {
        const int iw = c->iw, iz = c->ig;
        kvdsp_ab_init(&st->e.ab, fs, c->variant, c->iw, c->ig, c->iy);
        kvdsp_td_init(&st->gate, fs, 1, &iw, &iz);
        break;
    }
    case CAT_E_SHOTGUN: {
        /* The three front cardioids along the barrel (+z), 25 mm apart, pair 1 in front. */
        const float pos[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.025f}, {0.0f, 0.0f, -0.050f}};
        const int idx[3] = {0, 1, 2};
        if (kvdsp_das_init(&st->e.das, fs, 3, pos, NULL, NULL, idx, KVDSP_SOUND_SPEED) != 0) return 4;
        break;
    }
    case CAT_E_AEC:
        kvdsp_aec_init(&st->e.aec, fs);
        break;
    case CAT_E_ISTEER:
        kvdsp_isteer_init(&st->e.isteer, fs, 0, 1, 2, c->a);
        kvdsp_isteer_set_vad(&st->e.isteer, st->vad);
        break;
    case CAT_E_ASL:
        kvdsp_asl_init(&st->e.asl, fs, 0, 1, 2);
        break;
    case CAT_E_DOA_CONTROL:
        kvdsp_idoa_init(&st->e.idoa, fs);
        st->e.idoa.three_d = st->m->n_in >= 4;
        break;
    case CAT_E_OWN_VOICE:
        kvdsp_ovr_init(&st->e.ovr, fs, st->lookahead_ms, st->m->lookahead_default_ms);
        break;
    case CAT_E_TALKER: {
        const int iw[3] = {0, 2, 4}, iz[3] = {1, 3, 5};
        kvdsp_td_init(&st->e.td, fs, 3, iw, iz);
        break;
    }
    case CAT_E_MANUAL:
    case CAT_E_AUTOSTEER: {
        kvdsp_geometry_t g;
        int idx[KVDSP_SRP_MAX_MICS];
        if (blob_geometry) {
            g = *blob_geometry;
            for (int i = 0; i < g.n; ++i) idx[i] = i;
        } else {
            cat_builtin_geometry(c->geometry, &g, idx);
        }
        if (c->engine == CAT_E_MANUAL) {
            if (kvdsp_das_init(&st->e.das, fs, g.n, (const float(*)[3])g.pos, (const float(*)[3])g.dir, g.cardioid, idx,
                               KVDSP_SOUND_SPEED) != 0)
                return 3;
            st->steer_changed = 1;
        } else {
            if (kvdsp_autosteer_init(&st->e.autosteer, fs, &g, idx, KVDSP_SOUND_SPEED) != 0) return 3;
            kvdsp_autosteer_set_vad(&st->e.autosteer, st->vad);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

static cat_inst_t *cat_new(const cat_mode_t *m, uint32_t sr) {
    cat_inst_t *st = (cat_inst_t *)calloc(1, sizeof *st);
    if (!st) return NULL;
    st->m = m;
    st->chain = cat_chain_of(m);
    st->sample_rate = sr;
    st->block = CAT_BLOCK;
    memcpy(st->w, m->w, sizeof st->w);
    st->ai = m->ai_default;
    st->lookahead_ms = m->lookahead_default_ms;
    st->vad = 1;
    cat_steer(st);
    return st;
}

static void cat_destroy(void *inst) {
    cat_inst_t *st = (cat_inst_t *)inst;
    if (!st) return;
    if (st->chain.engine == CAT_E_GB) kvdsp_gb_destroy(st->e.gb);
    free(st);
}

/* `ai` and `lookahead_ms` are the creation values of modes that take them (CAT_NO_* otherwise); values out
 * of range fall back to the mode's default, a lookahead is clamped to 5..40 ms. */
static int cat_create(const cat_mode_t *m, void **inst, uint32_t sr, uint16_t *bs, int32_t ai, float lookahead_ms) {
    if (!cat_rate_ok(m, sr)) return 1;
    cat_inst_t *st = cat_new(m, sr);
    if (!st) return 6;
    if (ai != CAT_NO_AI) st->ai = (ai >= 0 && ai <= 3) ? ai : m->ai_default;
    if (lookahead_ms != CAT_NO_LOOKAHEAD)
        st->lookahead_ms = clamp_or(lookahead_ms, 5.0f, 40.0f, m->lookahead_default_ms);
    const int status = cat_engine_init(st, NULL);
    if (status != 0) {
        cat_destroy(st);
        return status;
    }
    *inst = st;
    *bs = (uint16_t)st->block;
    return 0;
}

/* Generalized Beamformer template: the engine checks the calibration block the host placed (it stays valid
 * until after destroy, and the engine keeps pointers into it) and sizes the block to the STFT hop the
 * calibration implies at the stream rate. */
static int gb_create(const cat_mode_t *m, void **inst, uint32_t sr, uint16_t *bs, const void *calib, uint32_t size) {
    kvdsp_gb_t *gb = NULL;
    uint16_t hop = 0;
    const int status = kvdsp_gb_create(&gb, sr, &hop, calib, size, m->n_in);
    if (status != KVDSP_GB_OK) return status;
    if (!cat_rate_ok(m, sr)) {
        kvdsp_gb_destroy(gb);
        return 1;
    }
    cat_inst_t *st = cat_new(m, sr);
    if (!st) {
        kvdsp_gb_destroy(gb);
        return 6;
    }
    st->e.gb = gb;
    st->block = hop;
    *inst = st;
    *bs = hop;
    return 0;
}

/* DoA Array template: checks the "Mic Array" geometry and keeps what it needs of it. */
static int doa_array_create(const cat_mode_t *m, void **inst, uint32_t sr, uint16_t *bs, const void *blob,
                            uint32_t size) {
    kvdsp_geometry_t g;
    const int parsed = kvdsp_doa_array_parse(blob, size, m->n_in, &g);
    if (parsed != KVDSP_DOA_ARRAY_OK) return parsed;
    if (!cat_rate_ok(m, sr)) return 1;
    cat_inst_t *st = cat_new(m, sr);
    if (!st) return 6;
    const int status = cat_engine_init(st, &g);
    if (status != 0) {
        cat_destroy(st);
        return status;
    }
    *inst = st;
    *bs = (uint16_t)st->block;
    return 0;
}

/* One block of a mix: dst[f] = sum of w[t] x_idx[t][f] (zero without terms). */
static void cat_mix(const cat_terms_t *t, const float *in, kvdsp_layout_t lay, float *dst, int n) {
    if (t->n == 0) {
        for (int f = 0; f < n; ++f) dst[f] = 0.0f;
        return;
    }
    kvdsp_mix_process(in, lay, t->idx, t->w, t->n, dst, n);
}

static void cat_process(void *inst, const float *in, float *out) {
    cat_inst_t *st = (cat_inst_t *)inst;
    const cat_mode_t *m = st->m;
    const cat_chain_t *c = &st->chain;
    const int nin = m->n_in, nout = m->n_out;
    const int planar = (m->flags & CAT_PLANAR) != 0;

    if (c->engine == CAT_E_GB) {
        kvdsp_gb_process(st->e.gb, in, planar ? kvdsp_planar(st->block) : kvdsp_interleaved(nin), out, 1, st->block);
        return;
    }
    /* Every other engine runs on blocks of CAT_BLOCK frames (a constant here, so that loops unroll and
     * buffers are addressed by constant offsets). */
    enum { B = CAT_BLOCK };
    const kvdsp_layout_t lay = planar ? kvdsp_planar(B) : kvdsp_interleaved(nin);

    /* Outputs are computed in place when the block layout allows (mono, or planar), else interleaved at the end. */
    float ybuf[CAT_MAX_OUT][CAT_BLOCK];
    const int direct = nout == 1 || planar;
    float *y[CAT_MAX_OUT] = {direct ? out : ybuf[0], direct ? out + B : ybuf[1]};
    float aux[4 * CAT_BLOCK];
    switch (c->engine) {
    case CAT_E_ADAPTIVE:
        kvdsp_ab_process(&st->e.ab, in, lay, y[0], 1, B);
        break;
    case CAT_E_MASKED:
        kvdsp_ab_process(&st->e.ab, in, lay, y[0], 1, B);
        kvdsp_td_process(&st->gate, in, lay, aux, NULL, 1, B);
        for (int f = 0; f < B; ++f) y[0][f] *= 0.125f + 0.875f * aux[f];
        break;
    case CAT_E_MIX_PF:
        /* Front beam = omni part + gradient part; back beam = omni part - gradient part. */
        cat_mix(&st->omni_part, in, lay, y[0], B);
        cat_mix(&st->grad_part, in, lay, aux, B);
        for (int f = 0; f < B; ++f) {
            const float o = y[0][f], g = aux[f];
            y[0][f] = o + g;
            aux[f] = o - g;
        }
        kvdsp_pf_process(&st->pf, y[0], 1, aux, 1, y[0], 1, B);
        break;
    case CAT_E_SHOTGUN:
        /* Six interleaved inputs, pairs (W, G) from the front: the delay-and-sum of the three front cardioids
         * and the post-filter against pair 1's rear cardioid, in one pass. */
        kvdsp_das_shotgun_process(&st->e.das, c->k > 0.0f ? &st->pf : NULL, in, y[0], B);
        break;
    case CAT_E_AEC:
        cat_mix(&st->mix[0], in, lay, y[0], B);
        kvdsp_aec_process(&st->e.aec, y[0], 1, in + 2 * lay.ch_step, lay.frame_step, y[0], 1, B);
        break;
    case CAT_E_ISTEER:
        kvdsp_isteer_process(&st->e.isteer, in, lay, y[0], 1, B);
        break;
    case CAT_E_ASL:
        kvdsp_asl_process(&st->e.asl, in, lay, y[0], 1, B);
        break;
    case CAT_E_DOA_CONTROL: {
        const int s = lay.frame_step;
        kvdsp_idoa_process(&st->e.idoa, in, in + lay.ch_step, in + 2 * lay.ch_step, nin >= 4 ? in + 3 * lay.ch_step : NULL,
                           s, B, 1.0f, 1.0f);
        float az = 0.0f, el = 0.0f, intensity = 0.0f;
        kvdsp_idoa_reading(&st->e.idoa, &az, &el, &intensity);
        const float v[2] = {kvdsp_idoa_azimuth_control(az), kvdsp_idoa_elevation_control(el)};
        for (int o = 0; o < nout; ++o)
            for (int f = 0; f < B; ++f) y[o][f] = v[o];
        break;
    }
    case CAT_E_OWN_VOICE: {
        /* The ambient beam (the row's two-term mix; unused terms are zero) and the reference pair's mouth
         * cardioid in one pass. */
        const cat_terms_t *t = &st->mix[0];
        const int step = lay.frame_step;
        const float *a = in + t->idx[0] * lay.ch_step, *b = in + t->idx[1] * lay.ch_step;
        const float *w = in + c->iw * lay.ch_step, *z = in + c->ig * lay.ch_step;
        const float wa = t->w[0], wb = t->w[1];
        for (int f = 0; f < B; ++f) {
            y[0][f] = wa * a[f * step] + wb * b[f * step];
            aux[f] = 0.5f * (w[f * step] + z[f * step]);
        }
        kvdsp_ovr_process(&st->e.ovr, y[0], 1, aux, 1, y[0], 1, B);
        break;
    }
    case CAT_E_TALKER:
        kvdsp_td_process(&st->e.td, in, lay, y[0], y[1], 1, B);
        break;
    case CAT_E_MANUAL:
        if (st->steer_changed) {
            float u[3];
            kvdsp_doa_direction(st->azimuth_deg, st->elevation_deg, u);
            kvdsp_das_steer(&st->e.das, u);
            st->steer_changed = 0;
        }
        kvdsp_das_process(&st->e.das, in, lay, y[0], 1, B);
        break;
    case CAT_E_AUTOSTEER:
        kvdsp_autosteer_process(&st->e.autosteer, in, lay, y[0], 1, B);
        break;
    default:
        for (int o = 0; o < nout; ++o) cat_mix(&st->mix[o], in, lay, y[o], B);
        break;
    }

    /* Post stages: "AI", "Output EQ", AGC (each a bit-exact bypass when off or flat). */
    if (c->ai_place == CAT_AI_PARALLEL)
        kvdsp_dn_process_parallel(&st->dn, in + c->iw * lay.ch_step, lay.frame_step, y[0], 1, y[0], 1, B);
    else
        kvdsp_dn_process(&st->dn, y[0], 1, y[0], 1, B);
    for (int o = 0; o < nout; ++o) kvdsp_eq_process(&st->eq, o, y[o], 1, B);
    kvdsp_agc_process(&st->agc, y[0], 1, y[0], 1, B);

    if (!direct)
        for (int f = 0; f < B; ++f) {
            out[2 * f] = ybuf[0][f];
            out[2 * f + 1] = ybuf[1][f];
        }
}

static abi_interface_t cat_record(const cat_mode_t *m, abi_create_fn create) {
    abi_interface_t r;
    memset(&r, 0, sizeof r);
    r.dll_magic = ABI_INTERFACE_MAGIC;
    r.group_name = m->group;
    r.name = m->name;
    r.abi_version = ABI_INTERFACE_SUPPORTED_VERSION_3;
    r.nb_algo_inputs = m->n_in;
    r.nb_algo_outputs = m->n_out;
    r.sample_ordering = (m->flags & CAT_PLANAR) ? KVBLOCK_ABI_ORDER_NONINTERLEAVED : KVBLOCK_ABI_ORDER_INTERLEAVED;
    r.sample_rates = m->rates;
    r.output_mode = (m->flags & CAT_POLY) ? KVBLOCK_ABI_OUTPUT_MODE_POLY : KVBLOCK_ABI_OUTPUT_MODE_MONO;
    r.instance = KVBLOCK_ABI_INSTANCE_MULTI;
    r.torvu_to_algo_channel_map = m->torvu;
    r.wav_to_algo_channel_map = m->wav;
    r.audiodev_to_algo_channel_map = m->audiodev;
    r.create = create;
    r.process_block = cat_process;
    r.destroy = cat_destroy;
    r.version = cat_version;
    r.params = m->params;
    r.algo_output_names = m->outs;
    r.mode_description = DESC[m->desc];
    r.algo_output_descriptions = m->out_descs;
    r.loopback_to_algo_channel_map = m->loopback;
    return r;
}

/* The creates of CAT_KIT_MODES, one per mode, by shape. */
#define CAT_CREATE_PLAIN(stem)                                                                                       \
    static int cat_create_##stem(void **inst, uint32_t sr, uint16_t *bs) {                                           \
        return cat_create(&CAT_MODES[CAT_M_##stem], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);                       \
    }
#define CAT_CREATE_AI(stem)                                                                                          \
    static int cat_create_##stem(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {                               \
        return cat_create(&CAT_MODES[CAT_M_##stem], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);                              \
    }
#define CAT_CREATE_LOOKAHEAD(stem)                                                                                   \
    static int cat_create_##stem(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {                       \
        return cat_create(&CAT_MODES[CAT_M_##stem], inst, sr, bs, CAT_NO_AI, lookahead_ms);                           \
    }
#define CAT_CREATE_CALIBRATION(stem)                                                                                 \
    static int cat_create_##stem(void **inst, uint32_t sr, uint16_t *bs, const void *calib, uint32_t size) {         \
        return gb_create(&CAT_MODES[CAT_M_##stem], inst, sr, bs, calib, size);                                        \
    }
#define CAT_CREATE_MIC_ARRAY(stem)                                                                                   \
    static int cat_create_##stem(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {     \
        return doa_array_create(&CAT_MODES[CAT_M_##stem], inst, sr, bs, mic_array, size);                             \
    }
#define CAT_CREATE(stem, shape) CAT_CREATE_##shape(stem)
CAT_KIT_MODES(CAT_CREATE)
#undef CAT_CREATE

/* ---- Ebrel: the single-instance microphone pair (development only) ----------------------------------------
 * State lives in module globals (one wasm instance per stream). "Raw" returns both microphones unprocessed;
 * "EQ" runs microphone 1 through the three bands with their fixed proximity correction, the "AI" denoiser,
 * the Output EQ and the AGC, then adds a -120 dBFS triangular dither from "Dither Seed"; "Debug Tap" Input
 * bypasses every stage. */

#define EBREL_GROUP "Mic Pair Vantrel (Ebrel)"

static struct {
    uint32_t sample_rate;
    uint32_t dither_state;
    float low_db, mid_db, high_db;
    int32_t debug_tap;
    kvdsp_eq_t bands;
    kvdsp_denoiser_t dn;
    kvdsp_eq_t eq;
    kvdsp_agc_t agc;
} g_ebrel;

static int ebrel_rate_ok(uint32_t sr) { return sr == 16000 || sr == 48000; }

static int ebrel_raw_create(uint32_t sr, uint16_t *bs) {
    if (!ebrel_rate_ok(sr)) return 1;
    memset(&g_ebrel, 0, sizeof g_ebrel);
    g_ebrel.sample_rate = sr;
    *bs = CAT_BLOCK;
    return 0;
}
static void ebrel_raw_process(const float *in, float *out) { memcpy(out, in, sizeof(float) * 2 * CAT_BLOCK); }
static void ebrel_destroy(void) { memset(&g_ebrel, 0, sizeof g_ebrel); }

static void ebrel_design_bands(void) {
    kvdsp_eq_design_ebrel(&g_ebrel.bands, (double)g_ebrel.sample_rate, g_ebrel.low_db, g_ebrel.mid_db, g_ebrel.high_db);
}

static int ebrel_eq_create(uint32_t sr, uint16_t *bs, int32_t ai, uint32_t seed) {
    if (!ebrel_rate_ok(sr)) return 1;
    memset(&g_ebrel, 0, sizeof g_ebrel);
    g_ebrel.sample_rate = sr;
    g_ebrel.dither_state = seed;
    kvdsp_eq_init(&g_ebrel.bands, 1);
    kvdsp_eq_init(&g_ebrel.eq, 1);
    kvdsp_dn_init(&g_ebrel.dn, (float)sr, (ai >= 0 && ai <= 3) ? ai : 0);
    kvdsp_agc_init(&g_ebrel.agc, (float)sr);
    ebrel_design_bands();
    *bs = CAT_BLOCK;
    return 0;
}

/* Uniform in [-0.5, 0.5) from the module's linear congruential generator. */
static float ebrel_uniform(void) {
    g_ebrel.dither_state = g_ebrel.dither_state * 1664525u + 1013904223u;
    return (float)(g_ebrel.dither_state >> 8) * (1.0f / 16777216.0f) - 0.5f;
}

static void ebrel_eq_process(const float *in, float *out) {
    for (int f = 0; f < CAT_BLOCK; ++f) out[f] = in[f * 2];
    if (g_ebrel.debug_tap == 1) return;
    kvdsp_eq_process(&g_ebrel.bands, 0, out, 1, CAT_BLOCK);
    kvdsp_dn_process(&g_ebrel.dn, out, 1, out, 1, CAT_BLOCK);
    kvdsp_eq_process(&g_ebrel.eq, 0, out, 1, CAT_BLOCK);
    kvdsp_agc_process(&g_ebrel.agc, out, 1, out, 1, CAT_BLOCK);
    for (int f = 0; f < CAT_BLOCK; ++f) {
        const float u1 = ebrel_uniform();
        out[f] += (u1 + ebrel_uniform()) * 1e-6f;
    }
}
static void ebrel_set_low(float v) {
    g_ebrel.low_db = clamp_or(v, -12.0f, 12.0f, 0.0f);
    ebrel_design_bands();
}
static void ebrel_set_mid(float v) {
    g_ebrel.mid_db = clamp_or(v, -12.0f, 12.0f, 0.0f);
    ebrel_design_bands();
}
static void ebrel_set_high(float v) {
    g_ebrel.high_db = clamp_or(v, -12.0f, 12.0f, 0.0f);
    ebrel_design_bands();
}
static int ebrel_set_eq(const void *data, uint32_t size) { return kvdsp_eq_set_blob(&g_ebrel.eq, data, size); }
static void ebrel_set_debug_tap(int32_t v) { g_ebrel.debug_tap = (v == 0 || v == 1) ? v : 0; }
static void ebrel_set_latency(int32_t v) { (void)v; /* informs the user; nothing to change */ }
static void ebrel_set_agc(int32_t v) { kvdsp_agc_set_on(&g_ebrel.agc, v); }
static void ebrel_set_agc_target(float v) { kvdsp_agc_set_target(&g_ebrel.agc, v); }

#define SET_F(fn) ((kvblock_abi_set_float_fn)(void (*)(void))(fn))
#define SET_I(fn) ((kvblock_abi_set_int32_fn)(void (*)(void))(fn))
#define SET_B(fn) ((kvblock_abi_set_blob_fn)(void (*)(void))(fn))

static const kvblock_abi_param_enum_option_t DEBUG_TAP_OPTIONS[] = {{"Output", 0}, {"Input", 1}, {NULL, 0}};
static const kvblock_abi_param_t EBREL_EQ_PARAMS[] = {
    {.name = "AI", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION, .visible = 1,
     .writable = 1, .u.enumeration = {0, AI_OPTIONS, NULL}},
    {.name = "Dither Seed", .type = KVBLOCK_ABI_PARAM_UINT32, .applied = KVBLOCK_ABI_PARAM_APPLIED_CREATION,
     .visible = 0, .writable = 1, .u.u32 = {0u, 4294967295u, 2463534242u, NULL}},
    {.name = "EQ Low (dB)", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1, .writable = 1, .u.f = {-12.0f, 12.0f, 0.0f, SET_F(ebrel_set_low)}},
    {.name = "EQ Mid (dB)", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1, .writable = 1, .u.f = {-12.0f, 12.0f, 0.0f, SET_F(ebrel_set_mid)}},
    {.name = "EQ High (dB)", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1, .writable = 1, .u.f = {-12.0f, 12.0f, 0.0f, SET_F(ebrel_set_high)}},
    {.name = "Output EQ", .type = KVBLOCK_ABI_PARAM_BLOB, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1, .writable = 1, .u.blob = {BLOB_TYPE_BIQUADS, SET_B(ebrel_set_eq)}},
    {.name = "Debug Tap", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 0, .writable = 1, .u.enumeration = {0, DEBUG_TAP_OPTIONS, SET_I(ebrel_set_debug_tap)}},
    {.name = "Latency (samples)", .type = KVBLOCK_ABI_PARAM_INT32, .applied = KVBLOCK_ABI_PARAM_APPLIED_STATIC,
     .visible = 1, .writable = 0, .u.i32 = {0, 0, 0, SET_I(ebrel_set_latency)}},
    {.name = "AGC", .type = KVBLOCK_ABI_PARAM_ENUM, .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC, .visible = 1,
     .writable = 1, .u.enumeration = {0, OFF_ON, SET_I(ebrel_set_agc)}},
    {.name = "AGC target (dBFS)", .type = KVBLOCK_ABI_PARAM_FLOAT, .applied = KVBLOCK_ABI_PARAM_APPLIED_DYNAMIC,
     .visible = 1, .writable = 1, .u.f = {-40.0f, -6.0f, -26.0f, SET_F(ebrel_set_agc_target)}},
    {.name = NULL},
};
static const char *const EBREL_RAW_OUTS[] = {"Mic 1", "Mic 2"};
static const char *const EBREL_EQ_OUTS[] = {"EQ"};

static abi_interface_t ebrel_record(const char *name, int desc, uint8_t n_out, uint8_t poly, abi_create_fn create,
                                    abi_process_block_fn process, const kvblock_abi_param_t *params,
                                    const char *const *outs) {
    abi_interface_t r;
    memset(&r, 0, sizeof r);
    r.dll_magic = ABI_INTERFACE_MAGIC;
    r.group_name = EBREL_GROUP;
    r.name = name;
    r.abi_version = ABI_INTERFACE_SUPPORTED_VERSION_3;
    r.nb_algo_inputs = 2;
    r.nb_algo_outputs = n_out;
    r.sample_ordering = KVBLOCK_ABI_ORDER_INTERLEAVED;
    r.sample_rates = KVBLOCK_ABI_SR_16000 | KVBLOCK_ABI_SR_48000;
    r.output_mode = poly ? KVBLOCK_ABI_OUTPUT_MODE_POLY : KVBLOCK_ABI_OUTPUT_MODE_MONO;
    r.instance = KVBLOCK_ABI_INSTANCE_SINGLE;
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
    r.create = create;
    r.process_block = process;
    r.destroy = (abi_destroy_fn)(void (*)(void))ebrel_destroy;
    r.version = cat_version;
    r.params = params;
    r.algo_output_names = outs;
    r.mode_description = DESC[desc];
    r.algo_output_descriptions = NULL;
    r.loopback_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID;
    return r;
}

KIT_EXPORT("kvblock_ebrel_00_get_abi_interface")
abi_interface_t kvblock_ebrel_00_get_abi_interface(void) {
    return ebrel_record("Raw", 17, 2, 1, (abi_create_fn)(void (*)(void))ebrel_raw_create,
                        (abi_process_block_fn)(void (*)(void))ebrel_raw_process, NULL, EBREL_RAW_OUTS);
}

KIT_EXPORT("kvblock_ebrel_01_get_abi_interface")
abi_interface_t kvblock_ebrel_01_get_abi_interface(void) {
    return ebrel_record("EQ", 18, 1, 0, (abi_create_fn)(void (*)(void))ebrel_eq_create,
                        (abi_process_block_fn)(void (*)(void))ebrel_eq_process, EBREL_EQ_PARAMS, EBREL_EQ_OUTS);
}

/* ---- Accessors of the table's modes ---------------------------------------------------------------------- */

/* The exported accessors of CAT_KIT_MODES, in table order. */
#define CAT_ACCESSOR(stem, shape)                                                                                    \
    KIT_EXPORT("kvblock_" #stem "_get_abi_interface")                                                                \
    abi_interface_t kvblock_##stem##_get_abi_interface(void) {                                                       \
        return cat_record(&CAT_MODES[CAT_M_##stem], (abi_create_fn)(void (*)(void))cat_create_##stem);               \
    }
CAT_KIT_MODES(CAT_ACCESSOR)
#undef CAT_ACCESSOR
