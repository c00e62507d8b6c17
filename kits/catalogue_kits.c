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

/* Indexed like CAT_MODES; the DoA Array templates follow a rule (cat_chain_of). */
static const cat_chain_t CAT_CHAINS[119] = {
    /* Pellavine */
    [2] = {.engine = CAT_E_MIX_PF, .grad_mask = 0xE, .k = 1.0f},
    [4] = {.engine = CAT_E_DOA_CONTROL},
    /* Corvane */
    [8] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [9] = ADAPT(KVDSP_AB_ANTI_PLOSIVE, 0, 1),
    [10] = ADAPT(KVDSP_AB_SPEECH_FOCUS, 0, 1),
    [11] = {.engine = CAT_E_ADAPTIVE, .variant = KVDSP_AB_PLAIN, .iw = 0, .ig = 1, .iy = -1, .ai_place = CAT_AI_PARALLEL},
    [12] = PAIR_PF(1.0f),
    [16] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [17] = PAIR_PF(1.0f),
    [20] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [21] = ADAPT(KVDSP_AB_AMBIENT, 0, 1),
    /* Tembrel QM400, QM410, QR900-W, QM410 AEC */
    [25] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [26] = ADAPT(KVDSP_AB_ANTI_PLOSIVE, 0, 1),
    [27] = {.engine = CAT_E_ADAPTIVE, .variant = KVDSP_AB_PLAIN, .iw = 0, .ig = 1, .iy = -1, .ai_place = CAT_AI_PARALLEL},
    [28] = PAIR_PF(1.0f),
    [32] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [33] = ADAPT(KVDSP_AB_SPEECH_FOCUS, 0, 1),
    [34] = PAIR_PF(1.0f),
    [38] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [39] = PAIR_PF(1.5f),
    [40] = ADAPT(KVDSP_AB_AMBIENT, 0, 1),
    [41] = {.engine = CAT_E_AEC},
    /* Lisktor */
    [43] = {.engine = CAT_E_SHOTGUN},
    [44] = {.engine = CAT_E_SHOTGUN, .k = 1.2f},
    [45] = {.engine = CAT_E_SHOTGUN, .k = 1.2f, .ai_place = CAT_AI_SIDECHAIN},
    [46] = {.engine = CAT_E_SHOTGUN, .k = 1.2f, .iw = 0, .ai_place = CAT_AI_PARALLEL},
    /* Orv */
    [50] = ISTEER(0.5f, 0),
    [51] = ISTEER(0.5f, KVDSP_AI_MEDIUM),
    [52] = {.engine = CAT_E_ASL},
    [53] = ISTEER(0.25f, KVDSP_AI_MEDIUM),
    [55] = ISTEER(0.5f, 0),
    [56] = {.engine = CAT_E_DOA_CONTROL},
    /* Nimbrel (mode NN at 57 + NN): pairs are (W, Z); three-mic groups (W, Y, Z) */
    [59] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [60] = ADAPT(KVDSP_AB_AMBIENT, 0, 1),
    [62] = OWN_VOICE(0, 1),
    [65] = ADAPT(KVDSP_AB_PLAIN, 0, 1),
    [66] = ADAPT(KVDSP_AB_AMBIENT, 0, 1),
    [68] = OWN_VOICE(0, 1),
    [72] = {.engine = CAT_E_ADAPTIVE, .variant = KVDSP_AB_ROBUST, .iw = 0, .ig = 1, .iy = -1, .fixed_nr = KVDSP_AI_SMALL},
    [74] = OWN_VOICE(0, 1),
    [75] = OWN_VOICE(0, 1),
    [77] = THREE_MIC(CAT_E_ADAPTIVE),
    [78] = THREE_MIC(CAT_E_MASKED),
    [80] = OWN_VOICE(0, 2),
    [81] = OWN_VOICE(0, 2),
    [83] = THREE_MIC(CAT_E_ADAPTIVE),
    [84] = THREE_MIC(CAT_E_MASKED),
    [86] = OWN_VOICE(0, 2),
    [87] = OWN_VOICE(0, 2),
    [93] = OWN_VOICE(0, 1), /* the nose bridge's mouth cardioid as reference, the left pair's ambient beam */
    [95] = {.engine = CAT_E_MIX_PF, .grad_mask = 0xA, .k = 1.5f},
    [97] = OWN_VOICE(0, 1),
    [98] = OWN_VOICE(0, 1),
    [99] = {.engine = CAT_E_TALKER},
    /* Ostrel, Drasken, Drasken Ceiling */
    [103] = {.engine = CAT_E_MANUAL, .geometry = CAT_GEO_OSTREL},
    [104] = {.engine = CAT_E_AUTOSTEER, .geometry = CAT_GEO_OSTREL},
    [107] = {.engine = CAT_E_MANUAL, .geometry = CAT_GEO_DRASKEN},
    [108] = {.engine = CAT_E_AUTOSTEER, .geometry = CAT_GEO_DRASKEN},
    [112] = {.engine = CAT_E_MANUAL, .geometry = CAT_GEO_CEILING},
    [113] = {.engine = CAT_E_AUTOSTEER, .geometry = CAT_GEO_CEILING},
    /* Generalized Beamformer templates */
    [114] = {.engine = CAT_E_GB},
    [115] = {.engine = CAT_E_GB},
    [116] = {.engine = CAT_E_GB},
    [117] = {.engine = CAT_E_GB},
    [118] = {.engine = CAT_E_GB},
};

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
/* Each row: group, name, description, inputs, outputs, flags, rates, steering, Torvu map, WAV map, device map,
 * loopback map, parameters, output names, output descriptions, "AI" default, lookahead default (ms), and the
 * mix weights per output (the mix of CAT_E_MIX modes, the beam an engine starts from otherwise); the comment
 * above a row says what the mode computes, before the post stages. */

static const cat_mode_t CAT_MODES[175] = {
    /*   0 pellavine_00: W */
    {"XYZ + Omni Vantrel (Pellavine)", "Omni", 19, 4, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f}}},
    /*   1 pellavine_01: first-order cardioid toward Azimuth (elevation 0) */
    {"XYZ + Omni Vantrel (Pellavine)", "Linear Fixed", 3, 4, 1, CAT_PLANAR, 0x0E, CAT_STEER_PELLAVINE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_PAZ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f, 0.0f}}},
    /*   2 pellavine_02: first-order cardioid toward Azimuth with the directional post-filter (k 1.0) */
    {"XYZ + Omni Vantrel (Pellavine)", "Nonlinear Fixed", 10, 4, 1, CAT_PLANAR, 0x0E, CAT_STEER_PELLAVINE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_PAZ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f, 0.0f}}},
    /*   3 pellavine_03: first-order cardioids at +45 and -45 degrees */
    {"XYZ + Omni Vantrel (Pellavine)", "Stereo", 26, 4, 2, CAT_PLANAR | CAT_POLY, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_LEFT_RIGHT, NULL, 0, 20.0f, {{0.5f, -0.35355339059327373f, 0.3535533905932738f, 0.0f}, {0.5f, 0.35355339059327373f, 0.3535533905932738f, 0.0f}}},
    /*   4 pellavine_04: intensity-vector direction as control signal */
    {"XYZ + Omni Vantrel (Pellavine)", "DoA Control", 25, 4, 2, CAT_PLANAR | CAT_POLY, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AZIMUTH_ELEVATION, NULL, 0, 20.0f, {{0}, {0}}},
    /*   5 corvane_00: W */
    {"Boom Headset Vantrel (Corvane)", "Long Boom · Omni", 1, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /*   6 corvane_01: G */
    {"Boom Headset Vantrel (Corvane)", "Long Boom · Dipole", 2, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /*   7 corvane_02: cardioid (W+G)/2 */
    {"Boom Headset Vantrel (Corvane)", "Long Boom · Linear Cardioid", 3, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*   8 corvane_03: adaptive differential beam */
    {"Boom Headset Vantrel (Corvane)", "Long Boom · Adaptive", 5, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*   9 corvane_04: adaptive differential beam (anti-plosive) */
    {"Boom Headset Vantrel (Corvane)", "Long Boom · Adaptive Anti-Plosive", 6, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  10 corvane_05: adaptive differential beam (speech focus) */
    {"Boom Headset Vantrel (Corvane)", "Long Boom · Adaptive Speech Focus", 7, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  11 corvane_06: adaptive differential beam, "AI" in parallel (gains from the omni) */
    {"Boom Headset Vantrel (Corvane)", "Long Boom · Adaptive + AI", 8, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_AI2, OUT_BEAM, NULL, 2, 20.0f, {{0.5f, 0.5f}}},
    /*  12 corvane_07: fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.0) */
    {"Boom Headset Vantrel (Corvane)", "Long Boom · Nonlinear", 9, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  13 corvane_08: W */
    {"Boom Headset Vantrel (Corvane)", "Short Boom · Omni", 1, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /*  14 corvane_09: G */
    {"Boom Headset Vantrel (Corvane)", "Short Boom · Dipole", 2, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /*  15 corvane_10: cardioid (W+G)/2 */
    {"Boom Headset Vantrel (Corvane)", "Short Boom · Linear Cardioid", 3, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  16 corvane_11: adaptive differential beam */
    {"Boom Headset Vantrel (Corvane)", "Short Boom · Adaptive", 5, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  17 corvane_12: fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.0) */
    {"Boom Headset Vantrel (Corvane)", "Short Boom · Nonlinear", 9, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFF32ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  18 corvane_13: W */
    {"Boom Headset Vantrel (Corvane)", "Boomless · Omni", 1, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /*  19 corvane_14: G */
    {"Boom Headset Vantrel (Corvane)", "Boomless · Dipole", 2, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /*  20 corvane_15: adaptive differential beam */
    {"Boom Headset Vantrel (Corvane)", "Boomless · Adaptive", 5, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  21 corvane_16: adaptive differential beam (ambient: null adapted onto the wearer) */
    {"Boom Headset Vantrel (Corvane)", "Boomless · Ambient", 13, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFF54ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /*  22 qm400_00: W */
    {"Modules Vantrel (Tembrel) · QM400", "Omni", 1, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /*  23 qm400_01: G */
    {"Modules Vantrel (Tembrel) · QM400", "Dipole", 2, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /*  24 qm400_02: cardioid (W+G)/2 */
    {"Modules Vantrel (Tembrel) · QM400", "Linear Cardioid", 3, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  25 qm400_03: adaptive differential beam */
    {"Modules Vantrel (Tembrel) · QM400", "Adaptive", 5, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  26 qm400_04: adaptive differential beam (anti-plosive) */
    {"Modules Vantrel (Tembrel) · QM400", "Adaptive Anti-Plosive", 6, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  27 qm400_05: adaptive differential beam, "AI" in parallel (gains from the omni) */
    {"Modules Vantrel (Tembrel) · QM400", "Adaptive + AI", 8, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ_AI2, OUT_BEAM, NULL, 2, 20.0f, {{0.5f, 0.5f}}},
    /*  28 qm400_06: fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.0) */
    {"Modules Vantrel (Tembrel) · QM400", "Nonlinear", 9, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  29 qm410_00: W */
    {"Modules Vantrel (Tembrel) · QM410", "Omni", 1, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /*  30 qm410_01: G */
    {"Modules Vantrel (Tembrel) · QM410", "Dipole", 2, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /*  31 qm410_02: cardioid (W+G)/2 */
    {"Modules Vantrel (Tembrel) · QM410", "Linear Cardioid", 3, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  32 qm410_03: adaptive differential beam */
    {"Modules Vantrel (Tembrel) · QM410", "Adaptive", 5, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  33 qm410_04: adaptive differential beam (speech focus) */
    {"Modules Vantrel (Tembrel) · QM410", "Adaptive Speech Focus", 7, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  34 qm410_05: fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.0) */
    {"Modules Vantrel (Tembrel) · QM410", "Nonlinear", 9, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  35 qr900_w_00: W */
    {"Modules Vantrel (Tembrel) · QR900-W", "Omni", 1, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /*  36 qr900_w_01: G */
    {"Modules Vantrel (Tembrel) · QR900-W", "Dipole", 11, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /*  37 qr900_w_02: cardioid (W+G)/2 */
    {"Modules Vantrel (Tembrel) · QR900-W", "Linear Cardioid", 3, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  38 qr900_w_03: adaptive differential beam */
    {"Modules Vantrel (Tembrel) · QR900-W", "Adaptive Linear", 14, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  39 qr900_w_04: fixed first-order cardioid (W+G)/2 with the directional post-filter (k 1.5) */
    {"Modules Vantrel (Tembrel) · QR900-W", "Enhanced", 12, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  40 qr900_w_05: adaptive differential beam (ambient: null adapted onto the wearer) */
    {"Modules Vantrel (Tembrel) · QR900-W", "Ambient", 13, 2, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /*  41 qm410_aec_00: cardioid (W+G)/2, then the echo canceller on the loopback input */
    {"Modules Vantrel (Tembrel) · QM410 AEC", "Linear Cardioid + AEC", 4, 3, 1, CAT_HAS_EQ, 0x02, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFF0FFULL, P_EQ, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f, 0.0f}}},
    /*  42 lisktor_00: W1 */
    {"Shotgun Vantrel (Lisktor)", "Omni", 32, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /*  43 lisktor_01: delay-and-sum of the three front cardioids along the barrel */
    {"Shotgun Vantrel (Lisktor)", "Linear Shotgun", 33, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /*  44 lisktor_02: delay-and-sum of the three front cardioids along the barrel with the directional post-filter (k 1.2) */
    {"Shotgun Vantrel (Lisktor)", "Nonlinear Shotgun", 22, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /*  45 lisktor_03: delay-and-sum of the three front cardioids along the barrel with the directional post-filter (k 1.2), "AI" side-chain and on the output */
    {"Shotgun Vantrel (Lisktor)", "Nonlinear Shotgun + AI", 23, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_AI2, OUT_BEAM, NULL, 2, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /*  46 lisktor_04: delay-and-sum of the three front cardioids along the barrel with the directional post-filter (k 1.2), "AI" in parallel (gains from the omni) */
    {"Shotgun Vantrel (Lisktor)", "Nonlinear + AI Parallel", 31, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AI_AI2, OUT_BEAM, NULL, 2, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /*  47 orv_00: W */
    {"Tabletop Vantrel (Orv)", "Omni", 19, 3, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ_AGC_AGCT, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f}}},
    /*  48 orv_01: first-order front pattern chosen by Pattern */
    {"Tabletop Vantrel (Orv)", "Voice", 20, 3, 1, CAT_HAS_EQ, 0x0E, CAT_STEER_PATTERN, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_PAT_EQ_AGC_AGCT, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  49 orv_02: first-order cardioids at +45 and -45 degrees */
    {"Tabletop Vantrel (Orv)", "Stereo", 21, 3, 2, CAT_POLY | CAT_HAS_EQ, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_EQ, OUT_LEFT_RIGHT, NULL, 0, 20.0f, {{0.5f, -0.35355339059327373f, 0.3535533905932738f}, {0.5f, 0.35355339059327373f, 0.3535533905932738f}}},
    /*  50 orv_03: cardioid steered to the intensity-vector direction */
    {"Tabletop Vantrel (Orv)", "Autosteer", 27, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  51 orv_04: cardioid steered to the intensity-vector direction, then the denoiser at Medium */
    {"Tabletop Vantrel (Orv)", "Autosteer + NR", 28, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  52 orv_05: eight fixed cardioids, the loudest talker's chosen */
    {"Tabletop Vantrel (Orv)", "Autosteer Lite", 29, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  53 orv_06: hypercardioid steered to the intensity-vector direction, then the denoiser at Medium */
    {"Tabletop Vantrel (Orv)", "Far-Field Transcription", 30, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.0f, 0.75f}}},
    /*  54 orv_07: front cardioid */
    {"Tabletop Vantrel (Orv)", "Transcription Beam", 15, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  55 orv_08: cardioid steered to the intensity-vector direction */
    {"Tabletop Vantrel (Orv)", "Transcription Autosteer", 16, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  56 orv_09: intensity-vector direction as control signal */
    {"Tabletop Vantrel (Orv)", "DoA Azimuth", 24, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AZIMUTH, NULL, 0, 20.0f, {{0}}},
    /*  57 nimbrel_00: W */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Omni", 42, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /*  58 nimbrel_01: Z */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Dipole", 43, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /*  59 nimbrel_02: adaptive differential beam */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Voice Beam", 45, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  60 nimbrel_03: adaptive differential beam (ambient: null adapted onto the wearer) */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Ambient", 46, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /*  61 nimbrel_04: anti-cardioid (W-Z)/2 */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Anti-Speech", 50, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /*  62 nimbrel_05: fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple · Own-Voice Removal 32 ms", 51, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFF42ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, -0.5f}}},
    /*  63 nimbrel_06: W */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Omni", 52, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /*  64 nimbrel_07: Z */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Dipole", 53, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /*  65 nimbrel_08: adaptive differential beam */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Voice Beam", 48, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  66 nimbrel_09: adaptive differential beam (ambient: null adapted onto the wearer) */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Ambient", 49, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /*  67 nimbrel_10: anti-cardioid (W-Z)/2 */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Anti-Speech", 54, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /*  68 nimbrel_11: fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose Bridge · Own-Voice Removal 32 ms", 55, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, -0.5f}}},
    /*  69 nimbrel_12: W */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Omni", 56, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f}}},
    /*  70 nimbrel_13: Z */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Dipole", 57, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_DIPOLE, NULL, 0, 20.0f, {{0.0f, 1.0f}}},
    /*  71 nimbrel_14: mouth cardioid (W+Z)/2 */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Voice Beam", 58, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  72 nimbrel_15: adaptive differential beam (robust: coherence gain, then the denoiser at Small) */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Robust Voice Beam", 59, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /*  73 nimbrel_16: anti-cardioid (W-Z)/2 */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Anti-Speech", 60, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, -0.5f}}},
    /*  74 nimbrel_17: fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Own-Voice Removal 11 ms", 61, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA11, OUT_AMBIENT, NULL, 0, 11.0f, {{0.5f, -0.5f}}},
    /*  75 nimbrel_18: fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple · Own-Voice Removal 32 ms", 62, 2, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFF75ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, -0.5f}}},
    /*  76 nimbrel_19: W */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Omni", 64, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f}}},
    /*  77 nimbrel_20: three-mic adaptive beam (W, Y, Z) */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Voice Beam", 65, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  78 nimbrel_21: three-mic adaptive beam under the own-voice mask */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Masked Voice Beam", 66, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  79 nimbrel_22: anti-cardioid (W-Z)/2 */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Anti-Speech", 67, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, 0.0f, -0.5f}}},
    /*  80 nimbrel_23: fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Own-Voice Removal 11 ms", 68, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA11, OUT_AMBIENT, NULL, 0, 11.0f, {{0.5f, 0.0f, -0.5f}}},
    /*  81 nimbrel_24: fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Left Temple 3-Mic · Own-Voice Removal 32 ms", 69, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFF432ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, 0.0f, -0.5f}}},
    /*  82 nimbrel_25: W */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Omni", 70, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f}}},
    /*  83 nimbrel_26: three-mic adaptive beam (W, Y, Z) */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Voice Beam", 71, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  84 nimbrel_27: three-mic adaptive beam under the own-voice mask */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Masked Voice Beam", 72, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f}}},
    /*  85 nimbrel_28: anti-cardioid (W-Z)/2 */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Anti-Speech", 73, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.5f, 0.0f, -0.5f}}},
    /*  86 nimbrel_29: fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Own-Voice Removal 11 ms", 74, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA11, OUT_AMBIENT, NULL, 0, 11.0f, {{0.5f, 0.0f, -0.5f}}},
    /*  87 nimbrel_30: fixed anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Right Temple 3-Mic · Own-Voice Removal 32 ms", 75, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFF765ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.5f, 0.0f, -0.5f}}},
    /*  88 nimbrel_31: mean of the two temple mouth cardioids */
    {"Smart Glasses Vantrel (Nimbrel)", "Temples · Voice Beam", 44, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /*  89 nimbrel_32: mean of the two temple omnis */
    {"Smart Glasses Vantrel (Nimbrel)", "Temples · Front Beam", 63, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.0f, 0.5f, 0.0f}}},
    /*  90 nimbrel_33: mean of the two temple anti-cardioids */
    {"Smart Glasses Vantrel (Nimbrel)", "Temples · Anti-Speech", 76, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFF7542ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.25f, -0.25f, 0.25f, -0.25f}}},
    /*  91 nimbrel_34: mean of the nose and left mouth cardioids */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose + Left · Voice Beam", 47, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /*  92 nimbrel_35: mean of the two anti-cardioids */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose + Left · Anti-Speech", 77, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.25f, -0.25f, 0.25f, -0.25f}}},
    /*  93 nimbrel_36: left temple anti-cardioid (W-Z)/2 minus the wearer's voice estimated from the nose bridge's mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose + Left · Own-Voice Removal 32 ms", 81, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFF4210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.0f, 0.0f, 0.5f, -0.5f}}},
    /*  94 nimbrel_37: mean of the nose and right mouth cardioids */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Voice Beam", 78, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /*  95 nimbrel_38: mean of the nose and right mouth cardioids with the directional post-filter (k 1.5) */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Enhanced", 79, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /*  96 nimbrel_39: mean of the two anti-cardioids */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Anti-Speech", 80, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_AMBIENT, NULL, 0, 20.0f, {{0.25f, -0.25f, 0.25f, -0.25f}}},
    /*  97 nimbrel_40: right temple anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Own-Voice Removal 11 ms", 82, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA11, OUT_AMBIENT, NULL, 0, 11.0f, {{0.0f, 0.0f, 0.5f, -0.5f}}},
    /*  98 nimbrel_41: right temple anti-cardioid (W-Z)/2 minus the wearer's voice estimated from a mouth cardioid */
    {"Smart Glasses Vantrel (Nimbrel)", "Nose + Right · Own-Voice Removal 32 ms", 83, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFF7510ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_LA_LA32, OUT_AMBIENT, NULL, 0, 32.0f, {{0.0f, 0.0f, 0.5f, -0.5f}}},
    /*  99 nimbrel_42: talker detector */
    {"Smart Glasses Vantrel (Nimbrel)", "Talker Detector", 85, 6, 2, CAT_POLY, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF754210ULL, 0xFFFFFFFFFF754210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_WEARER_OTHERS, DESCS_1WHILETHEWEARERTALKS_1WHILESOMEONEELSETALKS, 0, 20.0f, {{0}, {0}}},
    /* 100 ostrel_00: W1 */
    {"Camera Vantrel (Halvek)", "Omni", 34, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 101 ostrel_01: Y1 */
    {"Camera Vantrel (Halvek)", "Single Cardioid", 36, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_Y1, NULL, 0, 20.0f, {{0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 102 ostrel_02: mean of Y1..Y4 */
    {"Camera Vantrel (Halvek)", "Summed Cardioids", 37, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f}}},
    /* 103 ostrel_03: delay-and-sum toward Azimuth/Elevation */
    {"Camera Vantrel (Halvek)", "Manual Beam", 39, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f}}},
    /* 104 ostrel_04: delay-and-sum steered by the talker tracker */
    {"Camera Vantrel (Halvek)", "Autosteered Cardioids", 38, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f}}},
    /* 105 drasken_00: column 0 */
    {"Camera Board Vantrel (Drasken)", "Single Cardioid", 40, 4, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_MIC1, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f}}},
    /* 106 drasken_01: mean of the four */
    {"Camera Board Vantrel (Drasken)", "Summed Cardioids", 41, 4, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* 107 drasken_02: delay-and-sum toward Azimuth/Elevation */
    {"Camera Board Vantrel (Drasken)", "Manual Beam", 39, 4, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* 108 drasken_03: delay-and-sum steered by the talker tracker */
    {"Camera Board Vantrel (Drasken)", "Autosteered Cardioids", 38, 4, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* 109 drasken_ceiling_00: W */
    {"Ceiling Array Vantrel (Drasken)", "Omni", 34, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_OMNI, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 110 drasken_ceiling_01: C1 */
    {"Ceiling Array Vantrel (Drasken)", "Single Cardioid", 36, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_C1, NULL, 0, 20.0f, {{0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 111 drasken_ceiling_02: mean of C1..C7 */
    {"Ceiling Array Vantrel (Drasken)", "Summed Cardioids", 35, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, NULL, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* 112 drasken_ceiling_03: delay-and-sum toward Azimuth/Elevation */
    {"Ceiling Array Vantrel (Drasken)", "Manual Beam", 39, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* 113 drasken_ceiling_04: delay-and-sum steered by the talker tracker */
    {"Ceiling Array Vantrel (Drasken)", "Autosteered Cardioids", 38, 8, 1, 0, 0x08, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.0f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* 114 gb_m2: calibrated filter-and-sum (the calibration's weights) */
    {"Generalized Beamformer · Calibration (2 mics)", "Calibrated Beam", 84, 2, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFF10ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.5f, 0.5f}}},
    /* 115 gb_m3: calibrated filter-and-sum (the calibration's weights) */
    {"Generalized Beamformer · Calibration (3 mics)", "Calibrated Beam", 84, 3, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.3333333333333333f, 0.3333333333333333f, 0.3333333333333333f}}},
    /* 116 gb_m4: calibrated filter-and-sum (the calibration's weights) */
    {"Generalized Beamformer · Calibration (4 mics)", "Calibrated Beam", 84, 4, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* 117 gb_m6: calibrated filter-and-sum (the calibration's weights) */
    {"Generalized Beamformer · Calibration (6 mics)", "Calibrated Beam", 84, 6, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* 118 gb_m8: calibrated filter-and-sum (the calibration's weights) */
    {"Generalized Beamformer · Calibration (8 mics)", "Calibrated Beam", 84, 8, 1, CAT_PLANAR, 0x0E, CAT_STEER_NONE, 0xFFFFFFFF76543210ULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_CALIB, OUT_BEAM, NULL, 0, 20.0f, {{0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}}},
    /* 119 doa_array_m03_0: first microphone */
    {"DoA Array · Mic Array (3 mics)", "Single Cardioid", 40, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f}}},
    /* 120 doa_array_m03_1: mean of the microphones */
    {"DoA Array · Mic Array (3 mics)", "Summed Cardioids", 41, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.3333333333333333f, 0.3333333333333333f, 0.3333333333333333f}}},
    /* 121 doa_array_m03_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (3 mics)", "Manual Beam", 39, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.3333333333333333f, 0.3333333333333333f, 0.3333333333333333f}}},
    /* 122 doa_array_m03_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (3 mics)", "Autosteered Cardioids", 38, 3, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFF210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.3333333333333333f, 0.3333333333333333f, 0.3333333333333333f}}},
    /* 123 doa_array_m04_0: first microphone */
    {"DoA Array · Mic Array (4 mics)", "Single Cardioid", 40, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f}}},
    /* 124 doa_array_m04_1: mean of the microphones */
    {"DoA Array · Mic Array (4 mics)", "Summed Cardioids", 41, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* 125 doa_array_m04_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (4 mics)", "Manual Beam", 39, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* 126 doa_array_m04_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (4 mics)", "Autosteered Cardioids", 38, 4, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFF3210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.25f, 0.25f, 0.25f, 0.25f}}},
    /* 127 doa_array_m05_0: first microphone */
    {"DoA Array · Mic Array (5 mics)", "Single Cardioid", 40, 5, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFF43210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 128 doa_array_m05_1: mean of the microphones */
    {"DoA Array · Mic Array (5 mics)", "Summed Cardioids", 41, 5, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFF43210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.2f, 0.2f, 0.2f, 0.2f, 0.2f}}},
    /* 129 doa_array_m05_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (5 mics)", "Manual Beam", 39, 5, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFF43210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.2f, 0.2f, 0.2f, 0.2f, 0.2f}}},
    /* 130 doa_array_m05_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (5 mics)", "Autosteered Cardioids", 38, 5, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFF43210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.2f, 0.2f, 0.2f, 0.2f, 0.2f}}},
    /* 131 doa_array_m06_0: first microphone */
    {"DoA Array · Mic Array (6 mics)", "Single Cardioid", 40, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 132 doa_array_m06_1: mean of the microphones */
    {"DoA Array · Mic Array (6 mics)", "Summed Cardioids", 41, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* 133 doa_array_m06_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (6 mics)", "Manual Beam", 39, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* 134 doa_array_m06_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (6 mics)", "Autosteered Cardioids", 38, 6, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFF543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f, 0.16666666666666666f}}},
    /* 135 doa_array_m07_0: first microphone */
    {"DoA Array · Mic Array (7 mics)", "Single Cardioid", 40, 7, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFF6543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 136 doa_array_m07_1: mean of the microphones */
    {"DoA Array · Mic Array (7 mics)", "Summed Cardioids", 41, 7, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFF6543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* 137 doa_array_m07_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (7 mics)", "Manual Beam", 39, 7, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFF6543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* 138 doa_array_m07_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (7 mics)", "Autosteered Cardioids", 38, 7, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFF6543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f, 0.14285714285714285f}}},
    /* 139 doa_array_m08_0: first microphone */
    {"DoA Array · Mic Array (8 mics)", "Single Cardioid", 40, 8, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 140 doa_array_m08_1: mean of the microphones */
    {"DoA Array · Mic Array (8 mics)", "Summed Cardioids", 41, 8, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}}},
    /* 141 doa_array_m08_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (8 mics)", "Manual Beam", 39, 8, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}}},
    /* 142 doa_array_m08_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (8 mics)", "Autosteered Cardioids", 38, 8, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFF76543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}}},
    /* 143 doa_array_m09_0: first microphone */
    {"DoA Array · Mic Array (9 mics)", "Single Cardioid", 40, 9, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFF876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 144 doa_array_m09_1: mean of the microphones */
    {"DoA Array · Mic Array (9 mics)", "Summed Cardioids", 41, 9, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFF876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f}}},
    /* 145 doa_array_m09_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (9 mics)", "Manual Beam", 39, 9, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFF876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f}}},
    /* 146 doa_array_m09_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (9 mics)", "Autosteered Cardioids", 38, 9, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFF876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f, 0.1111111111111111f}}},
    /* 147 doa_array_m10_0: first microphone */
    {"DoA Array · Mic Array (10 mics)", "Single Cardioid", 40, 10, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFF9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 148 doa_array_m10_1: mean of the microphones */
    {"DoA Array · Mic Array (10 mics)", "Summed Cardioids", 41, 10, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFF9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}}},
    /* 149 doa_array_m10_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (10 mics)", "Manual Beam", 39, 10, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFF9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}}},
    /* 150 doa_array_m10_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (10 mics)", "Autosteered Cardioids", 38, 10, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFF9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}}},
    /* 151 doa_array_m11_0: first microphone */
    {"DoA Array · Mic Array (11 mics)", "Single Cardioid", 40, 11, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 152 doa_array_m11_1: mean of the microphones */
    {"DoA Array · Mic Array (11 mics)", "Summed Cardioids", 41, 11, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f}}},
    /* 153 doa_array_m11_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (11 mics)", "Manual Beam", 39, 11, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f}}},
    /* 154 doa_array_m11_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (11 mics)", "Autosteered Cardioids", 38, 11, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f, 0.09090909090909091f}}},
    /* 155 doa_array_m12_0: first microphone */
    {"DoA Array · Mic Array (12 mics)", "Single Cardioid", 40, 12, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 156 doa_array_m12_1: mean of the microphones */
    {"DoA Array · Mic Array (12 mics)", "Summed Cardioids", 41, 12, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f}}},
    /* 157 doa_array_m12_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (12 mics)", "Manual Beam", 39, 12, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f}}},
    /* 158 doa_array_m12_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (12 mics)", "Autosteered Cardioids", 38, 12, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f, 0.08333333333333333f}}},
    /* 159 doa_array_m13_0: first microphone */
    {"DoA Array · Mic Array (13 mics)", "Single Cardioid", 40, 13, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 160 doa_array_m13_1: mean of the microphones */
    {"DoA Array · Mic Array (13 mics)", "Summed Cardioids", 41, 13, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f}}},
    /* 161 doa_array_m13_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (13 mics)", "Manual Beam", 39, 13, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f}}},
    /* 162 doa_array_m13_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (13 mics)", "Autosteered Cardioids", 38, 13, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFFCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f, 0.07692307692307693f}}},
    /* 163 doa_array_m14_0: first microphone */
    {"DoA Array · Mic Array (14 mics)", "Single Cardioid", 40, 14, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 164 doa_array_m14_1: mean of the microphones */
    {"DoA Array · Mic Array (14 mics)", "Summed Cardioids", 41, 14, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f}}},
    /* 165 doa_array_m14_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (14 mics)", "Manual Beam", 39, 14, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f}}},
    /* 166 doa_array_m14_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (14 mics)", "Autosteered Cardioids", 38, 14, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFFDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f, 0.07142857142857142f}}},
    /* 167 doa_array_m15_0: first microphone */
    {"DoA Array · Mic Array (15 mics)", "Single Cardioid", 40, 15, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 168 doa_array_m15_1: mean of the microphones */
    {"DoA Array · Mic Array (15 mics)", "Summed Cardioids", 41, 15, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f}}},
    /* 169 doa_array_m15_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (15 mics)", "Manual Beam", 39, 15, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f}}},
    /* 170 doa_array_m15_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (15 mics)", "Autosteered Cardioids", 38, 15, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f, 0.06666666666666667f}}},
    /* 171 doa_array_m16_0: first microphone */
    {"DoA Array · Mic Array (16 mics)", "Single Cardioid", 40, 16, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
    /* 172 doa_array_m16_1: mean of the microphones */
    {"DoA Array · Mic Array (16 mics)", "Summed Cardioids", 41, 16, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY, OUT_BEAM, NULL, 0, 20.0f, {{0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f}}},
    /* 173 doa_array_m16_2: delay-and-sum toward Azimuth/Elevation on the "Mic Array" geometry */
    {"DoA Array · Mic Array (16 mics)", "Manual Beam", 39, 16, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_AZ_EL, OUT_BEAM, NULL, 0, 20.0f, {{0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f}}},
    /* 174 doa_array_m16_3: delay-and-sum steered by the talker tracker on the "Mic Array" geometry */
    {"DoA Array · Mic Array (16 mics)", "Autosteered Cardioids", 38, 16, 1, 0, 0x0E, CAT_STEER_NONE, 0xFFFFFFFFFFFFFFFFULL, 0xFEDCBA9876543210ULL, 0xFFFFFFFFFFFFFFFFULL, KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID, P_MICARRAY_VAD, OUT_BEAM, NULL, 0, 20.0f, {{0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f}}},
};

/* ---- Generic entry points -------------------------------------------------------------------------------- */

static int cat_rate_ok(const cat_mode_t *m, uint32_t sr) {
    return (sr == 16000 && (m->rates & KVBLOCK_ABI_SR_16000)) || (sr == 32000 && (m->rates & KVBLOCK_ABI_SR_32000)) ||
           (sr == 48000 && (m->rates & KVBLOCK_ABI_SR_48000));
}

static cat_chain_t cat_chain_of(const cat_mode_t *m) {
    const long index = (long)(m - CAT_MODES);
    if (index < (long)(sizeof CAT_CHAINS / sizeof CAT_CHAINS[0])) return CAT_CHAINS[index];
    /* DoA Array templates, four modes per microphone count: "Single Cardioid", "Summed Cardioids" (mixes),
     * "Manual Beam", "Autosteered Cardioids". */
    cat_chain_t c;
    memset(&c, 0, sizeof c);
    const long k = (index - 119) % 4;
    if (k == 2) c.engine = CAT_E_MANUAL;
    if (k == 3) c.engine = CAT_E_AUTOSTEER;
    c.geometry = k >= 2 ? CAT_GEO_BLOB : CAT_GEO_NONE;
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

/* One create per mode, each with the argument list its creation parameters imply. */
static int cat_create_0(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[0], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_1(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[1], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_2(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[2], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_3(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[3], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_4(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[4], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_5(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[5], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_6(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[6], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_7(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[7], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_8(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[8], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_9(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[9], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_10(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[10], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_11(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[11], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_12(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[12], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_13(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[13], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_14(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[14], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_15(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[15], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_16(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[16], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_17(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[17], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_18(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[18], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_19(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[19], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_20(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[20], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_21(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[21], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_22(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[22], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_23(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[23], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_24(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[24], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_25(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[25], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_26(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[26], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_27(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[27], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_28(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[28], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_29(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[29], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_30(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[30], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_31(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[31], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_32(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[32], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_33(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[33], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_34(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[34], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_35(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[35], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_36(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[36], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_37(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[37], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_38(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[38], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_39(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[39], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_40(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[40], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_41(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[41], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_42(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[42], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_43(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[43], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_44(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[44], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_45(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[45], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_46(void **inst, uint32_t sr, uint16_t *bs, int32_t ai) {
    return cat_create(&CAT_MODES[46], inst, sr, bs, ai, CAT_NO_LOOKAHEAD);
}

static int cat_create_47(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[47], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_48(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[48], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_49(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[49], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_50(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[50], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_51(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[51], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_52(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[52], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_53(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[53], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_54(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[54], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_55(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[55], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_56(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[56], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_57(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[57], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_58(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[58], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_59(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[59], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_60(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[60], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_61(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[61], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_62(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[62], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_63(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[63], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_64(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[64], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_65(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[65], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_66(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[66], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_67(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[67], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_68(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[68], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_69(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[69], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_70(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[70], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_71(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[71], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_72(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[72], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_73(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[73], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_74(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[74], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_75(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[75], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_76(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[76], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_77(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[77], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_78(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[78], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_79(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[79], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_80(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[80], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_81(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[81], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_82(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[82], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_83(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[83], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_84(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[84], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_85(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[85], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_86(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[86], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_87(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[87], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_88(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[88], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_89(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[89], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_90(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[90], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_91(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[91], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_92(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[92], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_93(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[93], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_94(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[94], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_95(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[95], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_96(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[96], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_97(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[97], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_98(void **inst, uint32_t sr, uint16_t *bs, float lookahead_ms) {
    return cat_create(&CAT_MODES[98], inst, sr, bs, CAT_NO_AI, lookahead_ms);
}

static int cat_create_99(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[99], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_100(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[100], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_101(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[101], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_102(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[102], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_103(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[103], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_104(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[104], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_105(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[105], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_106(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[106], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_107(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[107], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_108(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[108], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_109(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[109], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_110(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[110], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_111(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[111], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_112(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[112], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_113(void **inst, uint32_t sr, uint16_t *bs) {
    return cat_create(&CAT_MODES[113], inst, sr, bs, CAT_NO_AI, CAT_NO_LOOKAHEAD);
}

static int cat_create_114(void **inst, uint32_t sr, uint16_t *bs, const void *calib, uint32_t size) {
    return gb_create(&CAT_MODES[114], inst, sr, bs, calib, size);
}

static int cat_create_115(void **inst, uint32_t sr, uint16_t *bs, const void *calib, uint32_t size) {
    return gb_create(&CAT_MODES[115], inst, sr, bs, calib, size);
}

static int cat_create_116(void **inst, uint32_t sr, uint16_t *bs, const void *calib, uint32_t size) {
    return gb_create(&CAT_MODES[116], inst, sr, bs, calib, size);
}

static int cat_create_117(void **inst, uint32_t sr, uint16_t *bs, const void *calib, uint32_t size) {
    return gb_create(&CAT_MODES[117], inst, sr, bs, calib, size);
}

static int cat_create_118(void **inst, uint32_t sr, uint16_t *bs, const void *calib, uint32_t size) {
    return gb_create(&CAT_MODES[118], inst, sr, bs, calib, size);
}

static int cat_create_119(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[119], inst, sr, bs, mic_array, size);
}

static int cat_create_120(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[120], inst, sr, bs, mic_array, size);
}

static int cat_create_121(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[121], inst, sr, bs, mic_array, size);
}

static int cat_create_122(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[122], inst, sr, bs, mic_array, size);
}

static int cat_create_123(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[123], inst, sr, bs, mic_array, size);
}

static int cat_create_124(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[124], inst, sr, bs, mic_array, size);
}

static int cat_create_125(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[125], inst, sr, bs, mic_array, size);
}

static int cat_create_126(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[126], inst, sr, bs, mic_array, size);
}

static int cat_create_127(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[127], inst, sr, bs, mic_array, size);
}

static int cat_create_128(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[128], inst, sr, bs, mic_array, size);
}

static int cat_create_129(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[129], inst, sr, bs, mic_array, size);
}

static int cat_create_130(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[130], inst, sr, bs, mic_array, size);
}

static int cat_create_131(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[131], inst, sr, bs, mic_array, size);
}

static int cat_create_132(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[132], inst, sr, bs, mic_array, size);
}

static int cat_create_133(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[133], inst, sr, bs, mic_array, size);
}

static int cat_create_134(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[134], inst, sr, bs, mic_array, size);
}

static int cat_create_135(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[135], inst, sr, bs, mic_array, size);
}

static int cat_create_136(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[136], inst, sr, bs, mic_array, size);
}

static int cat_create_137(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[137], inst, sr, bs, mic_array, size);
}

static int cat_create_138(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[138], inst, sr, bs, mic_array, size);
}

static int cat_create_139(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[139], inst, sr, bs, mic_array, size);
}

static int cat_create_140(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[140], inst, sr, bs, mic_array, size);
}

static int cat_create_141(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[141], inst, sr, bs, mic_array, size);
}

static int cat_create_142(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[142], inst, sr, bs, mic_array, size);
}

static int cat_create_143(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[143], inst, sr, bs, mic_array, size);
}

static int cat_create_144(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[144], inst, sr, bs, mic_array, size);
}

static int cat_create_145(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[145], inst, sr, bs, mic_array, size);
}

static int cat_create_146(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[146], inst, sr, bs, mic_array, size);
}

static int cat_create_147(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[147], inst, sr, bs, mic_array, size);
}

static int cat_create_148(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[148], inst, sr, bs, mic_array, size);
}

static int cat_create_149(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[149], inst, sr, bs, mic_array, size);
}

static int cat_create_150(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[150], inst, sr, bs, mic_array, size);
}

static int cat_create_151(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[151], inst, sr, bs, mic_array, size);
}

static int cat_create_152(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[152], inst, sr, bs, mic_array, size);
}

static int cat_create_153(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[153], inst, sr, bs, mic_array, size);
}

static int cat_create_154(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[154], inst, sr, bs, mic_array, size);
}

static int cat_create_155(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[155], inst, sr, bs, mic_array, size);
}

static int cat_create_156(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[156], inst, sr, bs, mic_array, size);
}

static int cat_create_157(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[157], inst, sr, bs, mic_array, size);
}

static int cat_create_158(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[158], inst, sr, bs, mic_array, size);
}

static int cat_create_159(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[159], inst, sr, bs, mic_array, size);
}

static int cat_create_160(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[160], inst, sr, bs, mic_array, size);
}

static int cat_create_161(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[161], inst, sr, bs, mic_array, size);
}

static int cat_create_162(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[162], inst, sr, bs, mic_array, size);
}

static int cat_create_163(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[163], inst, sr, bs, mic_array, size);
}

static int cat_create_164(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[164], inst, sr, bs, mic_array, size);
}

static int cat_create_165(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[165], inst, sr, bs, mic_array, size);
}

static int cat_create_166(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[166], inst, sr, bs, mic_array, size);
}

static int cat_create_167(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[167], inst, sr, bs, mic_array, size);
}

static int cat_create_168(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[168], inst, sr, bs, mic_array, size);
}

static int cat_create_169(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[169], inst, sr, bs, mic_array, size);
}

static int cat_create_170(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[170], inst, sr, bs, mic_array, size);
}

static int cat_create_171(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[171], inst, sr, bs, mic_array, size);
}

static int cat_create_172(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[172], inst, sr, bs, mic_array, size);
}

static int cat_create_173(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[173], inst, sr, bs, mic_array, size);
}

static int cat_create_174(void **inst, uint32_t sr, uint16_t *bs, const void *mic_array, uint32_t size) {
    return doa_array_create(&CAT_MODES[174], inst, sr, bs, mic_array, size);
}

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

KIT_EXPORT("kvblock_pellavine_00_get_abi_interface")
abi_interface_t kvblock_pellavine_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[0], (abi_create_fn)(void (*)(void))cat_create_0);
}

KIT_EXPORT("kvblock_pellavine_01_get_abi_interface")
abi_interface_t kvblock_pellavine_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[1], (abi_create_fn)(void (*)(void))cat_create_1);
}

KIT_EXPORT("kvblock_pellavine_02_get_abi_interface")
abi_interface_t kvblock_pellavine_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[2], (abi_create_fn)(void (*)(void))cat_create_2);
}

KIT_EXPORT("kvblock_pellavine_03_get_abi_interface")
abi_interface_t kvblock_pellavine_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[3], (abi_create_fn)(void (*)(void))cat_create_3);
}

KIT_EXPORT("kvblock_pellavine_04_get_abi_interface")
abi_interface_t kvblock_pellavine_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[4], (abi_create_fn)(void (*)(void))cat_create_4);
}

KIT_EXPORT("kvblock_corvane_00_get_abi_interface")
abi_interface_t kvblock_corvane_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[5], (abi_create_fn)(void (*)(void))cat_create_5);
}

KIT_EXPORT("kvblock_corvane_01_get_abi_interface")
abi_interface_t kvblock_corvane_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[6], (abi_create_fn)(void (*)(void))cat_create_6);
}

KIT_EXPORT("kvblock_corvane_02_get_abi_interface")
abi_interface_t kvblock_corvane_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[7], (abi_create_fn)(void (*)(void))cat_create_7);
}

KIT_EXPORT("kvblock_corvane_03_get_abi_interface")
abi_interface_t kvblock_corvane_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[8], (abi_create_fn)(void (*)(void))cat_create_8);
}

KIT_EXPORT("kvblock_corvane_04_get_abi_interface")
abi_interface_t kvblock_corvane_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[9], (abi_create_fn)(void (*)(void))cat_create_9);
}

KIT_EXPORT("kvblock_corvane_05_get_abi_interface")
abi_interface_t kvblock_corvane_05_get_abi_interface(void) {
    return cat_record(&CAT_MODES[10], (abi_create_fn)(void (*)(void))cat_create_10);
}

KIT_EXPORT("kvblock_corvane_06_get_abi_interface")
abi_interface_t kvblock_corvane_06_get_abi_interface(void) {
    return cat_record(&CAT_MODES[11], (abi_create_fn)(void (*)(void))cat_create_11);
}

KIT_EXPORT("kvblock_corvane_07_get_abi_interface")
abi_interface_t kvblock_corvane_07_get_abi_interface(void) {
    return cat_record(&CAT_MODES[12], (abi_create_fn)(void (*)(void))cat_create_12);
}

KIT_EXPORT("kvblock_corvane_08_get_abi_interface")
abi_interface_t kvblock_corvane_08_get_abi_interface(void) {
    return cat_record(&CAT_MODES[13], (abi_create_fn)(void (*)(void))cat_create_13);
}

KIT_EXPORT("kvblock_corvane_09_get_abi_interface")
abi_interface_t kvblock_corvane_09_get_abi_interface(void) {
    return cat_record(&CAT_MODES[14], (abi_create_fn)(void (*)(void))cat_create_14);
}

KIT_EXPORT("kvblock_corvane_10_get_abi_interface")
abi_interface_t kvblock_corvane_10_get_abi_interface(void) {
    return cat_record(&CAT_MODES[15], (abi_create_fn)(void (*)(void))cat_create_15);
}

KIT_EXPORT("kvblock_corvane_11_get_abi_interface")
abi_interface_t kvblock_corvane_11_get_abi_interface(void) {
    return cat_record(&CAT_MODES[16], (abi_create_fn)(void (*)(void))cat_create_16);
}

KIT_EXPORT("kvblock_corvane_12_get_abi_interface")
abi_interface_t kvblock_corvane_12_get_abi_interface(void) {
    return cat_record(&CAT_MODES[17], (abi_create_fn)(void (*)(void))cat_create_17);
}

KIT_EXPORT("kvblock_corvane_13_get_abi_interface")
abi_interface_t kvblock_corvane_13_get_abi_interface(void) {
    return cat_record(&CAT_MODES[18], (abi_create_fn)(void (*)(void))cat_create_18);
}

KIT_EXPORT("kvblock_corvane_14_get_abi_interface")
abi_interface_t kvblock_corvane_14_get_abi_interface(void) {
    return cat_record(&CAT_MODES[19], (abi_create_fn)(void (*)(void))cat_create_19);
}

KIT_EXPORT("kvblock_corvane_15_get_abi_interface")
abi_interface_t kvblock_corvane_15_get_abi_interface(void) {
    return cat_record(&CAT_MODES[20], (abi_create_fn)(void (*)(void))cat_create_20);
}

KIT_EXPORT("kvblock_corvane_16_get_abi_interface")
abi_interface_t kvblock_corvane_16_get_abi_interface(void) {
    return cat_record(&CAT_MODES[21], (abi_create_fn)(void (*)(void))cat_create_21);
}

KIT_EXPORT("kvblock_qm400_00_get_abi_interface")
abi_interface_t kvblock_qm400_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[22], (abi_create_fn)(void (*)(void))cat_create_22);
}

KIT_EXPORT("kvblock_qm400_01_get_abi_interface")
abi_interface_t kvblock_qm400_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[23], (abi_create_fn)(void (*)(void))cat_create_23);
}

KIT_EXPORT("kvblock_qm400_02_get_abi_interface")
abi_interface_t kvblock_qm400_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[24], (abi_create_fn)(void (*)(void))cat_create_24);
}

KIT_EXPORT("kvblock_qm400_03_get_abi_interface")
abi_interface_t kvblock_qm400_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[25], (abi_create_fn)(void (*)(void))cat_create_25);
}

KIT_EXPORT("kvblock_qm400_04_get_abi_interface")
abi_interface_t kvblock_qm400_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[26], (abi_create_fn)(void (*)(void))cat_create_26);
}

KIT_EXPORT("kvblock_qm400_05_get_abi_interface")
abi_interface_t kvblock_qm400_05_get_abi_interface(void) {
    return cat_record(&CAT_MODES[27], (abi_create_fn)(void (*)(void))cat_create_27);
}

KIT_EXPORT("kvblock_qm400_06_get_abi_interface")
abi_interface_t kvblock_qm400_06_get_abi_interface(void) {
    return cat_record(&CAT_MODES[28], (abi_create_fn)(void (*)(void))cat_create_28);
}

KIT_EXPORT("kvblock_qm410_00_get_abi_interface")
abi_interface_t kvblock_qm410_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[29], (abi_create_fn)(void (*)(void))cat_create_29);
}

KIT_EXPORT("kvblock_qm410_01_get_abi_interface")
abi_interface_t kvblock_qm410_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[30], (abi_create_fn)(void (*)(void))cat_create_30);
}

KIT_EXPORT("kvblock_qm410_02_get_abi_interface")
abi_interface_t kvblock_qm410_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[31], (abi_create_fn)(void (*)(void))cat_create_31);
}

KIT_EXPORT("kvblock_qm410_03_get_abi_interface")
abi_interface_t kvblock_qm410_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[32], (abi_create_fn)(void (*)(void))cat_create_32);
}

KIT_EXPORT("kvblock_qm410_04_get_abi_interface")
abi_interface_t kvblock_qm410_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[33], (abi_create_fn)(void (*)(void))cat_create_33);
}

KIT_EXPORT("kvblock_qm410_05_get_abi_interface")
abi_interface_t kvblock_qm410_05_get_abi_interface(void) {
    return cat_record(&CAT_MODES[34], (abi_create_fn)(void (*)(void))cat_create_34);
}

KIT_EXPORT("kvblock_qr900_w_00_get_abi_interface")
abi_interface_t kvblock_qr900_w_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[35], (abi_create_fn)(void (*)(void))cat_create_35);
}

KIT_EXPORT("kvblock_qr900_w_01_get_abi_interface")
abi_interface_t kvblock_qr900_w_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[36], (abi_create_fn)(void (*)(void))cat_create_36);
}

KIT_EXPORT("kvblock_qr900_w_02_get_abi_interface")
abi_interface_t kvblock_qr900_w_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[37], (abi_create_fn)(void (*)(void))cat_create_37);
}

KIT_EXPORT("kvblock_qr900_w_03_get_abi_interface")
abi_interface_t kvblock_qr900_w_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[38], (abi_create_fn)(void (*)(void))cat_create_38);
}

KIT_EXPORT("kvblock_qr900_w_04_get_abi_interface")
abi_interface_t kvblock_qr900_w_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[39], (abi_create_fn)(void (*)(void))cat_create_39);
}

KIT_EXPORT("kvblock_qr900_w_05_get_abi_interface")
abi_interface_t kvblock_qr900_w_05_get_abi_interface(void) {
    return cat_record(&CAT_MODES[40], (abi_create_fn)(void (*)(void))cat_create_40);
}

KIT_EXPORT("kvblock_qm410_aec_00_get_abi_interface")
abi_interface_t kvblock_qm410_aec_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[41], (abi_create_fn)(void (*)(void))cat_create_41);
}

KIT_EXPORT("kvblock_lisktor_00_get_abi_interface")
abi_interface_t kvblock_lisktor_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[42], (abi_create_fn)(void (*)(void))cat_create_42);
}

KIT_EXPORT("kvblock_lisktor_01_get_abi_interface")
abi_interface_t kvblock_lisktor_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[43], (abi_create_fn)(void (*)(void))cat_create_43);
}

KIT_EXPORT("kvblock_lisktor_02_get_abi_interface")
abi_interface_t kvblock_lisktor_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[44], (abi_create_fn)(void (*)(void))cat_create_44);
}

KIT_EXPORT("kvblock_lisktor_03_get_abi_interface")
abi_interface_t kvblock_lisktor_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[45], (abi_create_fn)(void (*)(void))cat_create_45);
}

KIT_EXPORT("kvblock_lisktor_04_get_abi_interface")
abi_interface_t kvblock_lisktor_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[46], (abi_create_fn)(void (*)(void))cat_create_46);
}

KIT_EXPORT("kvblock_orv_00_get_abi_interface")
abi_interface_t kvblock_orv_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[47], (abi_create_fn)(void (*)(void))cat_create_47);
}

KIT_EXPORT("kvblock_orv_01_get_abi_interface")
abi_interface_t kvblock_orv_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[48], (abi_create_fn)(void (*)(void))cat_create_48);
}

KIT_EXPORT("kvblock_orv_02_get_abi_interface")
abi_interface_t kvblock_orv_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[49], (abi_create_fn)(void (*)(void))cat_create_49);
}

KIT_EXPORT("kvblock_orv_03_get_abi_interface")
abi_interface_t kvblock_orv_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[50], (abi_create_fn)(void (*)(void))cat_create_50);
}

KIT_EXPORT("kvblock_orv_04_get_abi_interface")
abi_interface_t kvblock_orv_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[51], (abi_create_fn)(void (*)(void))cat_create_51);
}

KIT_EXPORT("kvblock_orv_05_get_abi_interface")
abi_interface_t kvblock_orv_05_get_abi_interface(void) {
    return cat_record(&CAT_MODES[52], (abi_create_fn)(void (*)(void))cat_create_52);
}

KIT_EXPORT("kvblock_orv_06_get_abi_interface")
abi_interface_t kvblock_orv_06_get_abi_interface(void) {
    return cat_record(&CAT_MODES[53], (abi_create_fn)(void (*)(void))cat_create_53);
}

KIT_EXPORT("kvblock_orv_07_get_abi_interface")
abi_interface_t kvblock_orv_07_get_abi_interface(void) {
    return cat_record(&CAT_MODES[54], (abi_create_fn)(void (*)(void))cat_create_54);
}

KIT_EXPORT("kvblock_orv_08_get_abi_interface")
abi_interface_t kvblock_orv_08_get_abi_interface(void) {
    return cat_record(&CAT_MODES[55], (abi_create_fn)(void (*)(void))cat_create_55);
}

KIT_EXPORT("kvblock_orv_09_get_abi_interface")
abi_interface_t kvblock_orv_09_get_abi_interface(void) {
    return cat_record(&CAT_MODES[56], (abi_create_fn)(void (*)(void))cat_create_56);
}

KIT_EXPORT("kvblock_nimbrel_00_get_abi_interface")
abi_interface_t kvblock_nimbrel_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[57], (abi_create_fn)(void (*)(void))cat_create_57);
}

KIT_EXPORT("kvblock_nimbrel_01_get_abi_interface")
abi_interface_t kvblock_nimbrel_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[58], (abi_create_fn)(void (*)(void))cat_create_58);
}

KIT_EXPORT("kvblock_nimbrel_02_get_abi_interface")
abi_interface_t kvblock_nimbrel_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[59], (abi_create_fn)(void (*)(void))cat_create_59);
}

KIT_EXPORT("kvblock_nimbrel_03_get_abi_interface")
abi_interface_t kvblock_nimbrel_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[60], (abi_create_fn)(void (*)(void))cat_create_60);
}

KIT_EXPORT("kvblock_nimbrel_04_get_abi_interface")
abi_interface_t kvblock_nimbrel_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[61], (abi_create_fn)(void (*)(void))cat_create_61);
}

KIT_EXPORT("kvblock_nimbrel_05_get_abi_interface")
abi_interface_t kvblock_nimbrel_05_get_abi_interface(void) {
    return cat_record(&CAT_MODES[62], (abi_create_fn)(void (*)(void))cat_create_62);
}

KIT_EXPORT("kvblock_nimbrel_06_get_abi_interface")
abi_interface_t kvblock_nimbrel_06_get_abi_interface(void) {
    return cat_record(&CAT_MODES[63], (abi_create_fn)(void (*)(void))cat_create_63);
}

KIT_EXPORT("kvblock_nimbrel_07_get_abi_interface")
abi_interface_t kvblock_nimbrel_07_get_abi_interface(void) {
    return cat_record(&CAT_MODES[64], (abi_create_fn)(void (*)(void))cat_create_64);
}

KIT_EXPORT("kvblock_nimbrel_08_get_abi_interface")
abi_interface_t kvblock_nimbrel_08_get_abi_interface(void) {
    return cat_record(&CAT_MODES[65], (abi_create_fn)(void (*)(void))cat_create_65);
}

KIT_EXPORT("kvblock_nimbrel_09_get_abi_interface")
abi_interface_t kvblock_nimbrel_09_get_abi_interface(void) {
    return cat_record(&CAT_MODES[66], (abi_create_fn)(void (*)(void))cat_create_66);
}

KIT_EXPORT("kvblock_nimbrel_10_get_abi_interface")
abi_interface_t kvblock_nimbrel_10_get_abi_interface(void) {
    return cat_record(&CAT_MODES[67], (abi_create_fn)(void (*)(void))cat_create_67);
}

KIT_EXPORT("kvblock_nimbrel_11_get_abi_interface")
abi_interface_t kvblock_nimbrel_11_get_abi_interface(void) {
    return cat_record(&CAT_MODES[68], (abi_create_fn)(void (*)(void))cat_create_68);
}

KIT_EXPORT("kvblock_nimbrel_12_get_abi_interface")
abi_interface_t kvblock_nimbrel_12_get_abi_interface(void) {
    return cat_record(&CAT_MODES[69], (abi_create_fn)(void (*)(void))cat_create_69);
}

KIT_EXPORT("kvblock_nimbrel_13_get_abi_interface")
abi_interface_t kvblock_nimbrel_13_get_abi_interface(void) {
    return cat_record(&CAT_MODES[70], (abi_create_fn)(void (*)(void))cat_create_70);
}

KIT_EXPORT("kvblock_nimbrel_14_get_abi_interface")
abi_interface_t kvblock_nimbrel_14_get_abi_interface(void) {
    return cat_record(&CAT_MODES[71], (abi_create_fn)(void (*)(void))cat_create_71);
}

KIT_EXPORT("kvblock_nimbrel_15_get_abi_interface")
abi_interface_t kvblock_nimbrel_15_get_abi_interface(void) {
    return cat_record(&CAT_MODES[72], (abi_create_fn)(void (*)(void))cat_create_72);
}

KIT_EXPORT("kvblock_nimbrel_16_get_abi_interface")
abi_interface_t kvblock_nimbrel_16_get_abi_interface(void) {
    return cat_record(&CAT_MODES[73], (abi_create_fn)(void (*)(void))cat_create_73);
}

KIT_EXPORT("kvblock_nimbrel_17_get_abi_interface")
abi_interface_t kvblock_nimbrel_17_get_abi_interface(void) {
    return cat_record(&CAT_MODES[74], (abi_create_fn)(void (*)(void))cat_create_74);
}

KIT_EXPORT("kvblock_nimbrel_18_get_abi_interface")
abi_interface_t kvblock_nimbrel_18_get_abi_interface(void) {
    return cat_record(&CAT_MODES[75], (abi_create_fn)(void (*)(void))cat_create_75);
}

KIT_EXPORT("kvblock_nimbrel_19_get_abi_interface")
abi_interface_t kvblock_nimbrel_19_get_abi_interface(void) {
    return cat_record(&CAT_MODES[76], (abi_create_fn)(void (*)(void))cat_create_76);
}

KIT_EXPORT("kvblock_nimbrel_20_get_abi_interface")
abi_interface_t kvblock_nimbrel_20_get_abi_interface(void) {
    return cat_record(&CAT_MODES[77], (abi_create_fn)(void (*)(void))cat_create_77);
}

KIT_EXPORT("kvblock_nimbrel_21_get_abi_interface")
abi_interface_t kvblock_nimbrel_21_get_abi_interface(void) {
    return cat_record(&CAT_MODES[78], (abi_create_fn)(void (*)(void))cat_create_78);
}

KIT_EXPORT("kvblock_nimbrel_22_get_abi_interface")
abi_interface_t kvblock_nimbrel_22_get_abi_interface(void) {
    return cat_record(&CAT_MODES[79], (abi_create_fn)(void (*)(void))cat_create_79);
}

KIT_EXPORT("kvblock_nimbrel_23_get_abi_interface")
abi_interface_t kvblock_nimbrel_23_get_abi_interface(void) {
    return cat_record(&CAT_MODES[80], (abi_create_fn)(void (*)(void))cat_create_80);
}

KIT_EXPORT("kvblock_nimbrel_24_get_abi_interface")
abi_interface_t kvblock_nimbrel_24_get_abi_interface(void) {
    return cat_record(&CAT_MODES[81], (abi_create_fn)(void (*)(void))cat_create_81);
}

KIT_EXPORT("kvblock_nimbrel_25_get_abi_interface")
abi_interface_t kvblock_nimbrel_25_get_abi_interface(void) {
    return cat_record(&CAT_MODES[82], (abi_create_fn)(void (*)(void))cat_create_82);
}

KIT_EXPORT("kvblock_nimbrel_26_get_abi_interface")
abi_interface_t kvblock_nimbrel_26_get_abi_interface(void) {
    return cat_record(&CAT_MODES[83], (abi_create_fn)(void (*)(void))cat_create_83);
}

KIT_EXPORT("kvblock_nimbrel_27_get_abi_interface")
abi_interface_t kvblock_nimbrel_27_get_abi_interface(void) {
    return cat_record(&CAT_MODES[84], (abi_create_fn)(void (*)(void))cat_create_84);
}

KIT_EXPORT("kvblock_nimbrel_28_get_abi_interface")
abi_interface_t kvblock_nimbrel_28_get_abi_interface(void) {
    return cat_record(&CAT_MODES[85], (abi_create_fn)(void (*)(void))cat_create_85);
}

KIT_EXPORT("kvblock_nimbrel_29_get_abi_interface")
abi_interface_t kvblock_nimbrel_29_get_abi_interface(void) {
    return cat_record(&CAT_MODES[86], (abi_create_fn)(void (*)(void))cat_create_86);
}

KIT_EXPORT("kvblock_nimbrel_30_get_abi_interface")
abi_interface_t kvblock_nimbrel_30_get_abi_interface(void) {
    return cat_record(&CAT_MODES[87], (abi_create_fn)(void (*)(void))cat_create_87);
}

KIT_EXPORT("kvblock_nimbrel_31_get_abi_interface")
abi_interface_t kvblock_nimbrel_31_get_abi_interface(void) {
    return cat_record(&CAT_MODES[88], (abi_create_fn)(void (*)(void))cat_create_88);
}

KIT_EXPORT("kvblock_nimbrel_32_get_abi_interface")
abi_interface_t kvblock_nimbrel_32_get_abi_interface(void) {
    return cat_record(&CAT_MODES[89], (abi_create_fn)(void (*)(void))cat_create_89);
}

KIT_EXPORT("kvblock_nimbrel_33_get_abi_interface")
abi_interface_t kvblock_nimbrel_33_get_abi_interface(void) {
    return cat_record(&CAT_MODES[90], (abi_create_fn)(void (*)(void))cat_create_90);
}

KIT_EXPORT("kvblock_nimbrel_34_get_abi_interface")
abi_interface_t kvblock_nimbrel_34_get_abi_interface(void) {
    return cat_record(&CAT_MODES[91], (abi_create_fn)(void (*)(void))cat_create_91);
}

KIT_EXPORT("kvblock_nimbrel_35_get_abi_interface")
abi_interface_t kvblock_nimbrel_35_get_abi_interface(void) {
    return cat_record(&CAT_MODES[92], (abi_create_fn)(void (*)(void))cat_create_92);
}

KIT_EXPORT("kvblock_nimbrel_36_get_abi_interface")
abi_interface_t kvblock_nimbrel_36_get_abi_interface(void) {
    return cat_record(&CAT_MODES[93], (abi_create_fn)(void (*)(void))cat_create_93);
}

KIT_EXPORT("kvblock_nimbrel_37_get_abi_interface")
abi_interface_t kvblock_nimbrel_37_get_abi_interface(void) {
    return cat_record(&CAT_MODES[94], (abi_create_fn)(void (*)(void))cat_create_94);
}

KIT_EXPORT("kvblock_nimbrel_38_get_abi_interface")
abi_interface_t kvblock_nimbrel_38_get_abi_interface(void) {
    return cat_record(&CAT_MODES[95], (abi_create_fn)(void (*)(void))cat_create_95);
}

KIT_EXPORT("kvblock_nimbrel_39_get_abi_interface")
abi_interface_t kvblock_nimbrel_39_get_abi_interface(void) {
    return cat_record(&CAT_MODES[96], (abi_create_fn)(void (*)(void))cat_create_96);
}

KIT_EXPORT("kvblock_nimbrel_40_get_abi_interface")
abi_interface_t kvblock_nimbrel_40_get_abi_interface(void) {
    return cat_record(&CAT_MODES[97], (abi_create_fn)(void (*)(void))cat_create_97);
}

KIT_EXPORT("kvblock_nimbrel_41_get_abi_interface")
abi_interface_t kvblock_nimbrel_41_get_abi_interface(void) {
    return cat_record(&CAT_MODES[98], (abi_create_fn)(void (*)(void))cat_create_98);
}

KIT_EXPORT("kvblock_nimbrel_42_get_abi_interface")
abi_interface_t kvblock_nimbrel_42_get_abi_interface(void) {
    return cat_record(&CAT_MODES[99], (abi_create_fn)(void (*)(void))cat_create_99);
}

KIT_EXPORT("kvblock_ostrel_00_get_abi_interface")
abi_interface_t kvblock_ostrel_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[100], (abi_create_fn)(void (*)(void))cat_create_100);
}

KIT_EXPORT("kvblock_ostrel_01_get_abi_interface")
abi_interface_t kvblock_ostrel_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[101], (abi_create_fn)(void (*)(void))cat_create_101);
}

KIT_EXPORT("kvblock_ostrel_02_get_abi_interface")
abi_interface_t kvblock_ostrel_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[102], (abi_create_fn)(void (*)(void))cat_create_102);
}

KIT_EXPORT("kvblock_ostrel_03_get_abi_interface")
abi_interface_t kvblock_ostrel_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[103], (abi_create_fn)(void (*)(void))cat_create_103);
}

KIT_EXPORT("kvblock_ostrel_04_get_abi_interface")
abi_interface_t kvblock_ostrel_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[104], (abi_create_fn)(void (*)(void))cat_create_104);
}

KIT_EXPORT("kvblock_drasken_00_get_abi_interface")
abi_interface_t kvblock_drasken_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[105], (abi_create_fn)(void (*)(void))cat_create_105);
}

KIT_EXPORT("kvblock_drasken_01_get_abi_interface")
abi_interface_t kvblock_drasken_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[106], (abi_create_fn)(void (*)(void))cat_create_106);
}

KIT_EXPORT("kvblock_drasken_02_get_abi_interface")
abi_interface_t kvblock_drasken_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[107], (abi_create_fn)(void (*)(void))cat_create_107);
}

KIT_EXPORT("kvblock_drasken_03_get_abi_interface")
abi_interface_t kvblock_drasken_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[108], (abi_create_fn)(void (*)(void))cat_create_108);
}

KIT_EXPORT("kvblock_drasken_ceiling_00_get_abi_interface")
abi_interface_t kvblock_drasken_ceiling_00_get_abi_interface(void) {
    return cat_record(&CAT_MODES[109], (abi_create_fn)(void (*)(void))cat_create_109);
}

KIT_EXPORT("kvblock_drasken_ceiling_01_get_abi_interface")
abi_interface_t kvblock_drasken_ceiling_01_get_abi_interface(void) {
    return cat_record(&CAT_MODES[110], (abi_create_fn)(void (*)(void))cat_create_110);
}

KIT_EXPORT("kvblock_drasken_ceiling_02_get_abi_interface")
abi_interface_t kvblock_drasken_ceiling_02_get_abi_interface(void) {
    return cat_record(&CAT_MODES[111], (abi_create_fn)(void (*)(void))cat_create_111);
}

KIT_EXPORT("kvblock_drasken_ceiling_03_get_abi_interface")
abi_interface_t kvblock_drasken_ceiling_03_get_abi_interface(void) {
    return cat_record(&CAT_MODES[112], (abi_create_fn)(void (*)(void))cat_create_112);
}

KIT_EXPORT("kvblock_drasken_ceiling_04_get_abi_interface")
abi_interface_t kvblock_drasken_ceiling_04_get_abi_interface(void) {
    return cat_record(&CAT_MODES[113], (abi_create_fn)(void (*)(void))cat_create_113);
}

KIT_EXPORT("kvblock_gb_m2_get_abi_interface")
abi_interface_t kvblock_gb_m2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[114], (abi_create_fn)(void (*)(void))cat_create_114);
}

KIT_EXPORT("kvblock_gb_m3_get_abi_interface")
abi_interface_t kvblock_gb_m3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[115], (abi_create_fn)(void (*)(void))cat_create_115);
}

KIT_EXPORT("kvblock_gb_m4_get_abi_interface")
abi_interface_t kvblock_gb_m4_get_abi_interface(void) {
    return cat_record(&CAT_MODES[116], (abi_create_fn)(void (*)(void))cat_create_116);
}

KIT_EXPORT("kvblock_gb_m6_get_abi_interface")
abi_interface_t kvblock_gb_m6_get_abi_interface(void) {
    return cat_record(&CAT_MODES[117], (abi_create_fn)(void (*)(void))cat_create_117);
}

KIT_EXPORT("kvblock_gb_m8_get_abi_interface")
abi_interface_t kvblock_gb_m8_get_abi_interface(void) {
    return cat_record(&CAT_MODES[118], (abi_create_fn)(void (*)(void))cat_create_118);
}

KIT_EXPORT("kvblock_doa_array_m03_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m03_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[119], (abi_create_fn)(void (*)(void))cat_create_119);
}

KIT_EXPORT("kvblock_doa_array_m03_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m03_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[120], (abi_create_fn)(void (*)(void))cat_create_120);
}

KIT_EXPORT("kvblock_doa_array_m03_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m03_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[121], (abi_create_fn)(void (*)(void))cat_create_121);
}

KIT_EXPORT("kvblock_doa_array_m03_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m03_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[122], (abi_create_fn)(void (*)(void))cat_create_122);
}

KIT_EXPORT("kvblock_doa_array_m04_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m04_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[123], (abi_create_fn)(void (*)(void))cat_create_123);
}

KIT_EXPORT("kvblock_doa_array_m04_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m04_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[124], (abi_create_fn)(void (*)(void))cat_create_124);
}

KIT_EXPORT("kvblock_doa_array_m04_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m04_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[125], (abi_create_fn)(void (*)(void))cat_create_125);
}

KIT_EXPORT("kvblock_doa_array_m04_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m04_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[126], (abi_create_fn)(void (*)(void))cat_create_126);
}

KIT_EXPORT("kvblock_doa_array_m05_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m05_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[127], (abi_create_fn)(void (*)(void))cat_create_127);
}

KIT_EXPORT("kvblock_doa_array_m05_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m05_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[128], (abi_create_fn)(void (*)(void))cat_create_128);
}

KIT_EXPORT("kvblock_doa_array_m05_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m05_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[129], (abi_create_fn)(void (*)(void))cat_create_129);
}

KIT_EXPORT("kvblock_doa_array_m05_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m05_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[130], (abi_create_fn)(void (*)(void))cat_create_130);
}

KIT_EXPORT("kvblock_doa_array_m06_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m06_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[131], (abi_create_fn)(void (*)(void))cat_create_131);
}

KIT_EXPORT("kvblock_doa_array_m06_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m06_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[132], (abi_create_fn)(void (*)(void))cat_create_132);
}

KIT_EXPORT("kvblock_doa_array_m06_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m06_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[133], (abi_create_fn)(void (*)(void))cat_create_133);
}

KIT_EXPORT("kvblock_doa_array_m06_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m06_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[134], (abi_create_fn)(void (*)(void))cat_create_134);
}

KIT_EXPORT("kvblock_doa_array_m07_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m07_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[135], (abi_create_fn)(void (*)(void))cat_create_135);
}

KIT_EXPORT("kvblock_doa_array_m07_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m07_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[136], (abi_create_fn)(void (*)(void))cat_create_136);
}

KIT_EXPORT("kvblock_doa_array_m07_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m07_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[137], (abi_create_fn)(void (*)(void))cat_create_137);
}

KIT_EXPORT("kvblock_doa_array_m07_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m07_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[138], (abi_create_fn)(void (*)(void))cat_create_138);
}

KIT_EXPORT("kvblock_doa_array_m08_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m08_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[139], (abi_create_fn)(void (*)(void))cat_create_139);
}

KIT_EXPORT("kvblock_doa_array_m08_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m08_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[140], (abi_create_fn)(void (*)(void))cat_create_140);
}

KIT_EXPORT("kvblock_doa_array_m08_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m08_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[141], (abi_create_fn)(void (*)(void))cat_create_141);
}

KIT_EXPORT("kvblock_doa_array_m08_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m08_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[142], (abi_create_fn)(void (*)(void))cat_create_142);
}

KIT_EXPORT("kvblock_doa_array_m09_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m09_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[143], (abi_create_fn)(void (*)(void))cat_create_143);
}

KIT_EXPORT("kvblock_doa_array_m09_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m09_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[144], (abi_create_fn)(void (*)(void))cat_create_144);
}

KIT_EXPORT("kvblock_doa_array_m09_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m09_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[145], (abi_create_fn)(void (*)(void))cat_create_145);
}

KIT_EXPORT("kvblock_doa_array_m09_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m09_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[146], (abi_create_fn)(void (*)(void))cat_create_146);
}

KIT_EXPORT("kvblock_doa_array_m10_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m10_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[147], (abi_create_fn)(void (*)(void))cat_create_147);
}

KIT_EXPORT("kvblock_doa_array_m10_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m10_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[148], (abi_create_fn)(void (*)(void))cat_create_148);
}

KIT_EXPORT("kvblock_doa_array_m10_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m10_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[149], (abi_create_fn)(void (*)(void))cat_create_149);
}

KIT_EXPORT("kvblock_doa_array_m10_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m10_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[150], (abi_create_fn)(void (*)(void))cat_create_150);
}

KIT_EXPORT("kvblock_doa_array_m11_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m11_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[151], (abi_create_fn)(void (*)(void))cat_create_151);
}

KIT_EXPORT("kvblock_doa_array_m11_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m11_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[152], (abi_create_fn)(void (*)(void))cat_create_152);
}

KIT_EXPORT("kvblock_doa_array_m11_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m11_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[153], (abi_create_fn)(void (*)(void))cat_create_153);
}

KIT_EXPORT("kvblock_doa_array_m11_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m11_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[154], (abi_create_fn)(void (*)(void))cat_create_154);
}

KIT_EXPORT("kvblock_doa_array_m12_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m12_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[155], (abi_create_fn)(void (*)(void))cat_create_155);
}

KIT_EXPORT("kvblock_doa_array_m12_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m12_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[156], (abi_create_fn)(void (*)(void))cat_create_156);
}

KIT_EXPORT("kvblock_doa_array_m12_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m12_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[157], (abi_create_fn)(void (*)(void))cat_create_157);
}

KIT_EXPORT("kvblock_doa_array_m12_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m12_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[158], (abi_create_fn)(void (*)(void))cat_create_158);
}

KIT_EXPORT("kvblock_doa_array_m13_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m13_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[159], (abi_create_fn)(void (*)(void))cat_create_159);
}

KIT_EXPORT("kvblock_doa_array_m13_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m13_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[160], (abi_create_fn)(void (*)(void))cat_create_160);
}

KIT_EXPORT("kvblock_doa_array_m13_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m13_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[161], (abi_create_fn)(void (*)(void))cat_create_161);
}

KIT_EXPORT("kvblock_doa_array_m13_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m13_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[162], (abi_create_fn)(void (*)(void))cat_create_162);
}

KIT_EXPORT("kvblock_doa_array_m14_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m14_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[163], (abi_create_fn)(void (*)(void))cat_create_163);
}

KIT_EXPORT("kvblock_doa_array_m14_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m14_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[164], (abi_create_fn)(void (*)(void))cat_create_164);
}

KIT_EXPORT("kvblock_doa_array_m14_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m14_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[165], (abi_create_fn)(void (*)(void))cat_create_165);
}

KIT_EXPORT("kvblock_doa_array_m14_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m14_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[166], (abi_create_fn)(void (*)(void))cat_create_166);
}

KIT_EXPORT("kvblock_doa_array_m15_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m15_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[167], (abi_create_fn)(void (*)(void))cat_create_167);
}

KIT_EXPORT("kvblock_doa_array_m15_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m15_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[168], (abi_create_fn)(void (*)(void))cat_create_168);
}

KIT_EXPORT("kvblock_doa_array_m15_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m15_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[169], (abi_create_fn)(void (*)(void))cat_create_169);
}

KIT_EXPORT("kvblock_doa_array_m15_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m15_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[170], (abi_create_fn)(void (*)(void))cat_create_170);
}

KIT_EXPORT("kvblock_doa_array_m16_0_get_abi_interface")
abi_interface_t kvblock_doa_array_m16_0_get_abi_interface(void) {
    return cat_record(&CAT_MODES[171], (abi_create_fn)(void (*)(void))cat_create_171);
}

KIT_EXPORT("kvblock_doa_array_m16_1_get_abi_interface")
abi_interface_t kvblock_doa_array_m16_1_get_abi_interface(void) {
    return cat_record(&CAT_MODES[172], (abi_create_fn)(void (*)(void))cat_create_172);
}

KIT_EXPORT("kvblock_doa_array_m16_2_get_abi_interface")
abi_interface_t kvblock_doa_array_m16_2_get_abi_interface(void) {
    return cat_record(&CAT_MODES[173], (abi_create_fn)(void (*)(void))cat_create_173);
}

KIT_EXPORT("kvblock_doa_array_m16_3_get_abi_interface")
abi_interface_t kvblock_doa_array_m16_3_get_abi_interface(void) {
    return cat_record(&CAT_MODES[174], (abi_create_fn)(void (*)(void))cat_create_174);
}
