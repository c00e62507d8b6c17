/*
 * Geometry-driven array modes ("Single Cardioid", "Summed Cardioids", "Manual Beam", "Autosteered
 * Cardioids") of the camera kits and the DoA Array templates: the "Mic Array" blob reader with its create
 * status codes, and the autosteered beam (the tracker core on a 64-point half-sphere, observing once per 16
 * hops in the voice band, or the high band on short arrays, and refreshing its map once per 32, or 64 beyond 4
 * microphones, steering delay-and-sum toward the direction its sources have held longest).
 * Caller-owned state (the autosteered beam holds a tracker: about 250 KB), no allocation; one per stream;
 * not thread-safe. Deterministic.
 */
#ifndef KVDSP_DOA_ARRAY_H
#define KVDSP_DOA_ARRAY_H

#include <stdint.h>

#include "fixed_beam.h"
#include "srp_tracker.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Create status codes of the DoA Array templates. */
enum { KVDSP_DOA_ARRAY_OK = 0, KVDSP_DOA_ARRAY_NO_BLOB = 2, KVDSP_DOA_ARRAY_MALFORMED = 3 };

typedef struct kvdsp_geometry_t {
    int n;
    float pos[KVDSP_SRP_MAX_MICS][3]; /* metres, array frame */
    float dir[KVDSP_SRP_MAX_MICS][3]; /* unit facing */
    uint8_t cardioid[KVDSP_SRP_MAX_MICS];
} kvdsp_geometry_t;

/* Reads a "Mic Array" blob (uint32 n, then per microphone x, y, z, dx, dy, dz, pattern as float32,
 * little-endian, 4 + 28 n bytes) for a template of n_inputs inputs. NULL blob: 2. Size other than
 * 4 + 28 n_inputs, stored n other than n_inputs, a non-finite value, a zero facing vector or a pattern other
 * than 0 / 1: 3. On success fills g (facing normalised) and returns 0; on failure g is untouched. */
int kvdsp_doa_array_parse(const void *blob, uint32_t size, int n_inputs, kvdsp_geometry_t *g);

#define KVDSP_AUTOSTEER_OBS_HOPS 16   /* tracker schedule of the autosteered beam (kvdsp_srp_set_schedule) */
#define KVDSP_AUTOSTEER_SWEEP_HOPS 32
#define KVDSP_AUTOSTEER_SWEEP_HOPS_LARGE 64 /* arrays of more than 4 microphones: their map costs more */
#define KVDSP_AUTOSTEER_BAND_LO_HZ 300.0f  /* the tracker's front end for the beam: the voice band */
#define KVDSP_AUTOSTEER_BAND_HI_HZ 2000.0f
/* Short arrays read the tracker's high band instead: those whose longest baseline is no longer than the wavelength
 * at KVDSP_AUTOSTEER_SHORT_RATIO times the high band's default corner (KVDSP_SRP_BAND_LO_HZ: about 91 mm; a longer
 * one's high band carries an alias of every source nearly as high as the source, see kvdsp_srp_init), of at most
 * KVDSP_AUTOSTEER_NOTCH_MAX_MICS microphones (the high band's front end costs more per microphone). On such a
 * baseline the voice band's correlation peaks span most of the lag range and the room's reverberant low band,
 * which still correlates across it, draws them toward the front: near a wall a 48 mm square reads a talker at
 * 60 degrees between 0 and 45. */
#define KVDSP_AUTOSTEER_SHORT_RATIO 1.5f

/* The direction the beam steers to: each map refresh adds every tracker slot's energy to the direction it points
 * (KVDSP_AUTOSTEER_DIRS remembered, a slot within KVDSP_AUTOSTEER_DIR_COS of one adding to it and drawing it half
 * way toward itself, else taking the place of the weakest), all of them decaying with a time constant of
 * KVDSP_AUTOSTEER_HELD_TAU_S; the beam turns toward the strongest. A talker's syllables return to his direction
 * refresh after refresh, while an alias or a reflection one burst reads stands out for a refresh or two: the
 * beam no longer jumps to it. */
#define KVDSP_AUTOSTEER_DIRS 6
#define KVDSP_AUTOSTEER_DIR_COS 0.93969262f /* 20 degrees */
#define KVDSP_AUTOSTEER_HELD_TAU_S 0.8
/* Where the beam reads the high band (the short arrays), each direction also counts those within
 * KVDSP_AUTOSTEER_POOL_COS of it: there a talker's syllables read over a wider spread, a talker at 60 degrees
 * on a 48 mm square at 62 and at 82 by turns, two directions each holding less than an alias on the other side
 * holds alone. */
#define KVDSP_AUTOSTEER_POOL_COS 0.8660254f /* 30 degrees */
/* There, too, a steady band near or inside the high band holds the map's peaks and the level the speech gate
 * reads: the beam turns at every refresh toward the held direction whose own beam swings most with speech. The
 * beam toward each held direction (the microphones summed at whole-sample delays) is read over the
 * observations' hops from sample KVDSP_AUTOSTEER_BEAM_FROM on; its power per refresh has a mean (time constant
 * KVDSP_AUTOSTEER_SWING_TAU_S) and a floor (the least, rising by KVDSP_AUTOSTEER_SWING_RISE_DB per second), and
 * a direction counts its pooled energy times (mean / floor) to the power KVDSP_AUTOSTEER_SWING_POWER: a steady
 * band's beam stays near its floor, the beam that holds the talker over it rises and falls with his syllables. */
#define KVDSP_AUTOSTEER_BEAM_FROM 16
#define KVDSP_AUTOSTEER_BEAM_EVERY 4 /* of its samples the beams read every this many */
#define KVDSP_AUTOSTEER_BEAM_MAX_MICS 4 /* on larger arrays the frame's budget leaves no room for the beams */
/* The voice band's map on a long array is drawn toward the front by the room, and a steady band there holds it:
 * those beams are read too, on every hop, every KVDSP_AUTOSTEER_LONG_BEAM_EVERY-th sample. A narrow band's
 * envelope keeps its level for a few milliseconds: read on only two neighbouring hops per observation, as on the
 * short arrays, a refresh sees it about twice, and its power swings between refreshes nearly as much as a
 * talker's syllables; read on every hop it stays near its floor. */
#define KVDSP_AUTOSTEER_LONG_BEAM_EVERY 32
#define KVDSP_AUTOSTEER_SWING_TAU_S 0.5
#define KVDSP_AUTOSTEER_SWING_RISE_DB 1.5
#define KVDSP_AUTOSTEER_SWING_POWER 4
#define KVDSP_AUTOSTEER_SWING_GATE 2.0f /* the beam turns once the chosen beam's mean stands this over its floor */
/* A floor that the least power its beam read over the last KVDSP_AUTOSTEER_SWING_QUIET_WINDOWS windows of
 * KVDSP_AUTOSTEER_SWING_QUIET_S (and the current one) stands KVDSP_AUTOSTEER_SWING_QUIET_LIFT times over jumps to
 * that least: a band switched on during the take lifts every beam, its own the most, and over floors learnt before
 * it, rising 1.5 dB a second, each beam swung as a talker's does, the band's the most, for ten seconds and more. The
 * talker's pauses between his words set the least within the windows, and his beam swings over the band's level as
 * it did over the room's. Lifted at any margin, the Drasken's beam beside tones and bands there from the start lost
 * 0.5 - 4.7 dB in 6 scenes of 96. */
#define KVDSP_AUTOSTEER_SWING_QUIET_WINDOWS 3
#define KVDSP_AUTOSTEER_SWING_QUIET_S 0.5
#define KVDSP_AUTOSTEER_SWING_QUIET_LIFT 4.0f /* 6 dB */
/* Beside the held directions fixed probes compete by the same swing, their beams read over the same hops: a
 * steady band can hold every slot of the map while a far talker's syllables stay under it, and no held direction
 * points near him. A probe whose beam swings KVDSP_AUTOSTEER_PROBE_OVER times more than the chosen held direction's
 * takes its place. */
#define KVDSP_AUTOSTEER_PROBE_DEG 30 /* over the front half (-90 to +90) */
#define KVDSP_AUTOSTEER_PROBES (180 / KVDSP_AUTOSTEER_PROBE_DEG + 1)
#define KVDSP_AUTOSTEER_PROBE_OVER 1.26f /* 1 dB */
/* A steady band's envelope fades over a few hops: read on only the observations' two hops, a refresh sees it about
 * twice, its floor falls into the fades and its beam swings about as much as a talker's. So on the short arrays,
 * while a steady narrow band is seen (a notch holds it, the beam's own or the tracker's high band's, or the
 * tracker's high band reads an envelope correlated far out, KVDSP_SRP_NOTCH_NEAR_TONAL, before its notch comes on)
 * and for KVDSP_AUTOSTEER_SPREAD_HOLD refreshes after, the beams read the same number of samples spread across the
 * refresh: every KVDSP_AUTOSTEER_SPREAD_HOPS-th hop, every KVDSP_AUTOSTEER_SPREAD_EVERY-th sample, beside those on
 * the observations' hops, which go on, each schedule with its own mean and floor. A beam's swing is then the lesser
 * of the two: a talker's syllables swing his beam on both, a steady band's fades only on the observations' hops,
 * while the spread reads alone, beside a band under 2 kHz, at times swing a probe on the band's side as much as the
 * one beside the talker. The band's beam then stays near its floor, and a probe that swings more than
 * the chosen held direction at all takes its place (KVDSP_AUTOSTEER_SPREAD_PROBE_OVER). Only while the band holds
 * every beam near its floor, though: once even the probe that swings least on the spread reads stands
 * KVDSP_AUTOSTEER_SPREAD_SWING over its floor the talker rises well over the band in every beam, its fades no longer
 * matter, and the swings are the observations' hops' alone (where his syllables swing his beam the most, their mean
 * and floor never learnt on another schedule), until even the least-swinging probe falls under
 * KVDSP_AUTOSTEER_SPREAD_UNDER there: the talker has paused and the band's fades swing its beam again (held on the
 * hops' reads until the band was gone, the beam turned to the band in his pauses). The spread reads go on meanwhile,
 * so their means and floors are ready when the swings are theirs again; they start afresh only with a band newly
 * seen. While the swings are the spread reads', the speech gate opens at KVDSP_AUTOSTEER_SPREAD_GATE: those reads
 * smooth a talker's syllables too (his beam swings 1.4 - 1.8 there where the hops read 4.5 - 6), and at
 * KVDSP_AUTOSTEER_SWING_GATE the beam stayed ahead for his first seconds beside the band. */
#define KVDSP_AUTOSTEER_SPREAD_HOPS 2
/* a stride that does not divide the hop: each read hop starts at another phase of a tone's cycle (at a stride of 16
 * a 3 kHz tone at 48 kHz, one cycle per stride, was read at one phase alone, 1.5 kHz at two) */
#define KVDSP_AUTOSTEER_SPREAD_EVERY 15
#define KVDSP_AUTOSTEER_SPREAD_HOLD 24 /* about 2 s at 48 kHz */
#define KVDSP_AUTOSTEER_SPREAD_PROBE_OVER 1.0f
#define KVDSP_AUTOSTEER_SPREAD_SWING 3.0f /* 4.8 dB */
#define KVDSP_AUTOSTEER_SPREAD_UNDER 2.4f /* 3.8 dB */
#define KVDSP_AUTOSTEER_SPREAD_GATE 1.6f
/* On the long arrays a talker beside a band near 1 kHz swings the held directions the room draws toward the front
 * (their beams still catch much of him) nearly as much as the probe beside him: at 1 dB the probe seldom won and the
 * beam stayed 1.1 - 1.2 dB short of the one held on him. */
#define KVDSP_AUTOSTEER_LONG_PROBE_OVER 1.15f /* 0.6 dB */

/* A steady narrow band (a fan's or a projector's tone) taken out of what the tracker reads: the spectrum of the
 * first microphone near its floor. Every other observation its two hops are summed down to at most
 * KVDSP_AUTOSTEER_NOTCH_RATE_HZ and differenced; where the second hop's level is near the floor, its correlation
 * at KVDSP_AUTOSTEER_NOTCH_LAGS lags (reaching into the first hop) teaches the band, read under a Hann window at
 * KVDSP_AUTOSTEER_NOTCH_BINS frequencies between the two below; where a peak there stands
 * KVDSP_AUTOSTEER_NOTCH_PEAK times over the mean of the spectrum KVDSP_AUTOSTEER_NOTCH_SIDE_HZ either side of it,
 * a notch KVDSP_AUTOSTEER_NOTCH_BW_HZ wide sits on it. */
#define KVDSP_AUTOSTEER_NOTCH_BW_HZ 600.0f
#define KVDSP_AUTOSTEER_NOTCH_PEAK 12.0f
/* Once on, the notch stays while the band stands this many times over its sides: a talker's speech in the hops
 * near the floor fills the spectrum around a band as loud as he is, and the band's peak over its sides falls
 * under KVDSP_AUTOSTEER_NOTCH_PEAK while he speaks, just when the band must stay out of the tracker's reads. */
#define KVDSP_AUTOSTEER_NOTCH_HOLD 4.0f
#define KVDSP_AUTOSTEER_NOTCH_SIDE_HZ 500.0f
#define KVDSP_AUTOSTEER_NOTCH_RATE_HZ 9600.0 /* the decimated rate: the stream's over a power of two, at most this */
/* The most microphones an autosteered stream notches a steady band for: on larger arrays the notch, run on every
 * microphone the tracker reads, does not fit the live stream's instruction budget, and the band is not learnt. */
#define KVDSP_AUTOSTEER_NOTCH_MAX_MICS 5
#define KVDSP_AUTOSTEER_NOTCH_LO_HZ 100.0f
#define KVDSP_AUTOSTEER_NOTCH_HI_HZ 2700.0f
#define KVDSP_AUTOSTEER_NOTCH_BINS 40
#define KVDSP_AUTOSTEER_NOTCH_LAGS 16
#define KVDSP_AUTOSTEER_NOTCH_NEAR 2.0f /* hops under this many times the floor teach the band */
#define KVDSP_AUTOSTEER_NOTCH_TAU_S 0.3 /* the band's time constant */
/* The band is read every other observation, or (where those are over sqrt 2 times this apart) more often, halving
 * the hops between reads down to no fewer than 4: at 48 kHz every other observation, at 16 kHz every 8 hops (64 ms),
 * a design after four hops that taught. */
#define KVDSP_AUTOSTEER_NOTCH_READ_S 0.085
/* A notch goes on only where the band is steady: each bin's lowest level over the last KVDSP_AUTOSTEER_NOTCH_WINDOWS
 * windows of KVDSP_AUTOSTEER_NOTCH_WINDOW_S of hops that taught (and the current one) at least
 * KVDSP_AUTOSTEER_NOTCH_STEADY of its level now. A fan's tone holds its level through all of them; a talker's formant
 * or his echoes, read in the hops near the floor while he speaks, fall away in his pauses. */
#define KVDSP_AUTOSTEER_NOTCH_WINDOWS 3
#define KVDSP_AUTOSTEER_NOTCH_WINDOW_S 0.5
#define KVDSP_AUTOSTEER_NOTCH_STEADY 0.5f

typedef struct kvdsp_steady_notch_t {
    int decim;                /* samples summed per decimated sample (a power of two) */
    float dc_r, dc_x1, dc_y1; /* the decimated samples' DC blocker */
    float last;               /* the last of them (differencing) */
    int side;                 /* bins in KVDSP_AUTOSTEER_NOTCH_SIDE_HZ */
    int cycle;                /* observations since the last one read (every other one is) */
    int read_hops;            /* hops between reads: twice the observation's, or a divisor of it */
    int design_reads;         /* hops that taught per design */
    int busy_from;            /* the first hop of the observation's cycle that reads the band or feeds the tracker */
    float hist[2 * KVDSP_SRP_HOP]; /* the decimated samples of the observation's two hops */
    float r[KVDSP_AUTOSTEER_NOTCH_LAGS + 1], alpha; /* smoothed correlation, smoothing per hop that teaches */
    int started;
    float floor, rise; /* the hops' floor (mean square), rising by `rise` per hop read */
    float cosines[KVDSP_AUTOSTEER_NOTCH_BINS][KVDSP_AUTOSTEER_NOTCH_LAGS]; /* per bin: 2 cos(l w) under the Hann window, l = 1..L */
    float bin_hz[KVDSP_AUTOSTEER_NOTCH_BINS];
    int designs;              /* hops taught since the last design */
    float low[KVDSP_AUTOSTEER_NOTCH_WINDOWS + 1][KVDSP_AUTOSTEER_NOTCH_BINS]; /* per window: each bin's lowest; the
                                                                             * last row the current window's */
    int window_reads, window_taught, windows; /* hops taught per window, in the current one, windows complete */
    int on;                   /* the notch runs: b (1, b1, 1), a (1, a1, a2), centred at hz */
    float b1, a1, a2, hz;
    float z[KVDSP_SRP_MAX_MICS][4]; /* per microphone: the last two inputs and outputs */
} kvdsp_steady_notch_t;

/* The least of a beam's refresh powers per window (KVDSP_AUTOSTEER_SWING_QUIET_S), the current one last. */
typedef struct kvdsp_swing_quiet_t {
    float least[KVDSP_AUTOSTEER_SWING_QUIET_WINDOWS + 1];
    int windows; /* complete since the floor was learnt afresh */
} kvdsp_swing_quiet_t;

typedef struct kvdsp_autosteer_t {
    kvdsp_srp_t srp;
    kvdsp_das_t das;
    int vad_on;
    int seen_refreshes;
    float steer[3];
    float step; /* steering move per refresh: 0.3 per 8 hops */
    int n_mics, idx[KVDSP_SRP_MAX_MICS];
    kvdsp_steady_notch_t notch;
    float held_dir[KVDSP_AUTOSTEER_DIRS][3]; /* directions the slots have pointed, */
    float held[KVDSP_AUTOSTEER_DIRS];        /* their summed slot energy (0: unused) */
    float held_decay;                        /* per refresh */
    /* where the beams are read (beams): the beam toward each held direction, its power since the last refresh,
     * its mean and floor over the refreshes (floor 0: none yet), each microphone's delay toward it (samples) */
    float held_pow[KVDSP_AUTOSTEER_DIRS], held_mean[KVDSP_AUTOSTEER_DIRS], held_low[KVDSP_AUTOSTEER_DIRS];
    int held_lag[KVDSP_AUTOSTEER_DIRS][KVDSP_SRP_MAX_MICS];
    int held_cut[KVDSP_AUTOSTEER_DIRS][KVDSP_AUTOSTEER_BEAM_MAX_MICS]; /* each microphone's start in a hop for that beam (frame steps) */
    float swing_alpha, swing_rise; /* per refresh */
    float swing;                   /* the chosen direction's mean over floor at the last refresh (0: none) */
    /* the probes (KVDSP_AUTOSTEER_PROBE_DEG): directions, delays, beam power since the last refresh, the swing's
     * mean and floor */
    float probe_dir[KVDSP_AUTOSTEER_PROBES][3];
    int probe_lag[KVDSP_AUTOSTEER_PROBES][KVDSP_SRP_MAX_MICS], n_probes;
    int probe_cut[KVDSP_AUTOSTEER_PROBES][KVDSP_AUTOSTEER_BEAM_MAX_MICS];
    float probe_pow[KVDSP_AUTOSTEER_PROBES], probe_mean[KVDSP_AUTOSTEER_PROBES], probe_low[KVDSP_AUTOSTEER_PROBES];
    int pools;                               /* directions count their neighbours (KVDSP_AUTOSTEER_POOL_COS) */
    int beams;                               /* the held directions' beams are read (KVDSP_AUTOSTEER_SWING_POWER) */
    /* the beams' reads across the refresh (KVDSP_AUTOSTEER_SPREAD_HOLD, made while spread_left > 0): refreshes left
     * since a steady band was last seen, the talker over it in every beam (KVDSP_AUTOSTEER_SPREAD_SWING and _UNDER),
     * and the swings the spread reads' */
    int spread_left, spread_over, spread;
    /* the spread reads' own beam powers, means and floors, beside the observations' hops' (held_pow ...), which go
     * on all the while: a floor learnt on one schedule is not the other's */
    float held_spow[KVDSP_AUTOSTEER_DIRS], held_smean[KVDSP_AUTOSTEER_DIRS], held_slow[KVDSP_AUTOSTEER_DIRS];
    float probe_spow[KVDSP_AUTOSTEER_PROBES], probe_smean[KVDSP_AUTOSTEER_PROBES], probe_slow[KVDSP_AUTOSTEER_PROBES];
    /* each beam's least over the last windows, per schedule as the floors (held_low, probe_low, held_slow,
     * probe_slow; KVDSP_AUTOSTEER_SWING_QUIET_WINDOWS); refreshes per window and in the current one */
    kvdsp_swing_quiet_t held_quiet[KVDSP_AUTOSTEER_DIRS], probe_quiet[KVDSP_AUTOSTEER_PROBES];
    kvdsp_swing_quiet_t held_squiet[KVDSP_AUTOSTEER_DIRS], probe_squiet[KVDSP_AUTOSTEER_PROBES];
    int quiet_every, quiet_at;
    int notches;                                    /* the stream learns and notches a steady band */
    int reads_feed;                                 /* the tracker reads feed this hop, else the input */
    float feed[KVDSP_SRP_MAX_MICS * KVDSP_SRP_HOP]; /* the notch's output (planar, microphone m on row m) */
} kvdsp_autosteer_t;

/* Inputs idx[i] of the stream feed microphone i of g. Starts steered straight ahead (+z), VAD "On".
 * Returns 0, or -1 for a geometry the engines refuse. */
int kvdsp_autosteer_init(kvdsp_autosteer_t *s, float fs, const kvdsp_geometry_t *g, const int *idx, float sound_speed);
void kvdsp_autosteer_reset(kvdsp_autosteer_t *s);
/* "VAD": 1 = steer only while speech is present, 0 = always; other values are the default (1). */
void kvdsp_autosteer_set_vad(kvdsp_autosteer_t *s, int32_t on);
/* Blocks of KVDSP_SRP_HOP frames update the steering; other sizes are beamformed without tracking. */
void kvdsp_autosteer_process(kvdsp_autosteer_t *s, const float *in, kvdsp_layout_t lay, float *out, int out_stride,
                             int n);

#ifdef __cplusplus
}
#endif

#endif
