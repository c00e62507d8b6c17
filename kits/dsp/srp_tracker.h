/*
 * One-bit steered-response-power direction tracker: the engine behind the spaced-cardioid DoA exports and
 * the "Autosteered Cardioids" modes. Per 128-sample hop pair observed: sign bits of the microphones of the
 * evaluated pairs after the front end, either the high band (by default: a third-order high-pass at 2.5 kHz, or
 * 3.5 kHz on arrays with a tie band, above which the room's diffuse sound no longer correlates across the array,
 * steep enough that a talker's far stronger low band cannot set the signs, and a tilt of 6 dB per octave up to
 * 12 kHz so the talker's falling spectrum reads flatter across the band) or a voice band (first-order high-pass
 * and a low-pass);
 * polarity-coincidence correlation per pair (smoothed, 30 ms, onsets weighted fully and other observations by 1/10
 * (1/20 on arrays with a tie band but for the short ones (a 48 mm square), where only clear onsets count fully,
 * weaker ones by 0.5 and the onsets after the first of a run by 0.15 of that) or 1/8 while the gate is on, so
 * reverberant tails and steady sound move it little; on the long arrays three times that for one that still rises over
 * the recent level while onsets are sparse over a floor settled on a steady noise, see fw_rise);
 * per sweep: a map over a search grid evaluated a slice per hop against the correlations frozen at the sweep start, up
 * to three local-maximum peaks at least 25 degrees apart (on the long arrays, over a nearly flat map, five for the tie
 * band to choose among), a voice-activity gate from a tracked noise floor (judged per 8 hops), and three tracked
 * source slots whose output vector length is the slot's energy in [0, 1] (on the long
 * arrays, not for a steered beam, a slot that turned the same way for a second leads its output by its rate while
 * onsets are sparse and the gate's floor stands near the talker's level, see follow_slots; and a walker's pace held
 * for a while goes on, at most a few degrees past his slot, over his pauses and while the map holds his last place,
 * see pace_slots). Arrays whose
 * longest baseline lets the high band's correlation repeat inside the lag range (see kvdsp_srp_init) also correlate a
 * tie band below the high band on their longest pair (smoothed at the band's own onsets, and apart over its first
 * onsets of a run), read only to choose among the high band's top peaks (a lead there, against the opposite lag's
 * reading, together with the high band's map at its last first onset of a run, weighed against the shortfall in the
 * high band; the other peaks' confidence then held under the top's), and refine each peak between the grid's points.
 * The tie band learns its steady part (a fan's or a projector's tone, steady in level and correlated across the
 * array): its observations count by what rises above it, its readings are those of the correlations less it, and
 * they weigh less the more of the band it holds, so a tone there does not choose among the peaks.
 * On the same arrays a steady narrow band that holds the high band (above 1.2 kHz: under the high band's corner a
 * band as loud as the talker still holds most of its sign bits) is learnt from one microphone's sign bits near its
 * steady level and notched: a zero pair at its centre after the tilt (under the corner: in the second-order stage,
 * in place of its double zero at 0, which leaves the band above the corner nearly as it was), and in the tie band,
 * paid for by sweeps 16 hops longer while it is on. On the long arrays, once it comes on under the corner beside a
 * band switched on (the gate's floor risen), the slots go back to those of a second or two before it and hold while
 * the fresh map reads nothing. While a steady broadband source (a fan's whoosh) owns the long arrays' high band where
 * the track has been, the tie band's readings go into the longest pair's table, so the map carries the talker where
 * that band reads him, and the choice climbs to the high band's own peak nearby (see carry_tie); on the short arrays
 * the tie band's first onsets on both diagonals go into their tables while such a source holds most of the high
 * band (see carry_short), and where its steady correlation stands as a source's the map reads the band's correlation
 * over the observations that rise over its steady level, mostly the talker's (see rise_read). On the short arrays
 * the top peak at the side is read from its lobe's outer flank, which the room's later sound, all of it nearer the
 * front on the pairs along the axis, leaves to the direct sound (see outer_read).
 * Schedule: every hop observed and a sweep of 8 hops while that fits the per-hop instruction budget of the
 * kit module's interpreter, else sparser observations and (large grids) longer sweeps with the same time
 * constants; see kvdsp_srp_set_schedule. The tie band (every observation, two microphones) comes on top of that
 * aim, paid for by a sweep 8 hops longer while a talker is tracked (not on the short arrays, whose map of a few
 * short pairs leaves room for it), within the interpreter's 20 000.
 * Caller-owned state (about 250 KB, no allocation); one per stream; not thread-safe (setters between hops).
 * Deterministic. Directions are in the array frame: +x right, +y up, +z toward the scene.
 */
#ifndef KVDSP_SRP_TRACKER_H
#define KVDSP_SRP_TRACKER_H

#include <stdint.h>

#include "dsp_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KVDSP_SRP_HOP 128
#define KVDSP_SRP_MAX_MICS 16
#define KVDSP_SRP_MAX_POINTS 4096
#define KVDSP_SRP_MAX_PAIRS 120
#define KVDSP_SRP_EVAL_PAIRS 12    /* pairs (longest baselines) used per map point */
#define KVDSP_SRP_LAG_BUDGET 256   /* sum over pairs of 2 L + 1 */
#define KVDSP_SRP_MAX_LAG 63
#define KVDSP_SRP_SLICES 8
#define KVDSP_SRP_SLOTS 3
#define KVDSP_SRP_NEIGHBOURS 8
#define KVDSP_SRP_UPSAMPLE 8
#define KVDSP_SRP_UP_SIZE (KVDSP_SRP_LAG_BUDGET * KVDSP_SRP_UPSAMPLE + KVDSP_SRP_EVAL_PAIRS)
#define KVDSP_SRP_MAX_CANDIDATES 256
#define KVDSP_SRP_MAX_OBS_HOPS 16
#define KVDSP_SRP_MAX_SLICES 128
#define KVDSP_SRP_HOP_BUDGET 18500 /* wasm instructions per hop the schedule aims for */
#define KVDSP_SRP_TRACKED_ENERGY 0.5f /* a slot this strong holds a talker: sweeps of track_slices */
#define KVDSP_SRP_BAND_LO_HZ 2500.0f  /* default corner of the front end's high-pass */
#define KVDSP_SRP_LONG_BAND_LO_HZ 3500.0f /* the same for a high band alone on arrays with a tie band */
#define KVDSP_SRP_CORR_TAU_S 0.030     /* correlation smoothing (onsets) */
#define KVDSP_SRP_ONSET_RATIO 2.0f     /* an onset: level over twice the recent level, voice band */
#define KVDSP_SRP_QUIET_WEIGHT 0.125f  /* weight of other observations, voice band */
#define KVDSP_SRP_HIGH_ONSET_RATIO 2.5f   /* the same two for the high band (steep front end) */
#define KVDSP_SRP_HIGH_QUIET_WEIGHT 0.1f
#define KVDSP_SRP_LONG_ONSET_RATIO 3.0f    /* the same two on arrays with a tie band (see kvdsp_srp_init) */
#define KVDSP_SRP_LONG_QUIET_WEIGHT 0.05f
#define KVDSP_SRP_LONG_CLEAR_RATIO 5.0f    /* there an onset counts fully from this ratio on, */
#define KVDSP_SRP_LONG_ONSET_WEIGHT 0.5f   /* and with this weight below it; */
#define KVDSP_SRP_LONG_RUN_WEIGHT 0.15f    /* onsets after the first of a run: this share of their weight */
#define KVDSP_SRP_LEAD_ALPHA 0.5f          /* the last run of onsets alone: its later onsets averaged in by this */
#define KVDSP_SRP_LEAD_STEPS 8             /* the top peak's reading in it: this many half grid spacings each side */
#define KVDSP_SRP_LEAD_WALK_STEPS 10       /* (the long arrays toward where a walker's follower turns: this many, */
#define KVDSP_SRP_LEAD_WALK_NEAR 0.939692621f /* from a slot within 20 degrees: its cosine, */
#define KVDSP_SRP_LEAD_WALK_SIDE 0.819152f  /* and to within 55 degrees of the front: its sine) */
#define KVDSP_SRP_LEAD_UNTRACKED_STEPS 4   /* (on the long arrays before a slot is tracked: this many, */
#define KVDSP_SRP_LEAD_UNTRACKED_STEADY 0.2f /* while no steady correlation of either band reaches this */
#define KVDSP_SRP_LEAD_UNTRACKED_LOUD 0.12f /* while at least this share of the gate's reads stands over its floor */
#define KVDSP_SRP_LEAD_UNTRACKED_SIDE 0.819152f /* and within 55 degrees of the front: its sine) */
#define KVDSP_SRP_FOLLOW_TAU_S 0.15        /* the follower: a slot's direction smoothed over this, read every */
#define KVDSP_SRP_FOLLOW_HALF_S 0.5        /* this long; on while its last two such halves turned the same way */
#define KVDSP_SRP_FOLLOW_MIN_SIN 0.0261769f /* by more than 1.5 degrees (its sine) each; the output then leads */
#define KVDSP_SRP_FOLLOW_HOLD_SIN 0.00872654f /* (the long arrays: or the last half held within 0.5 degrees */
#define KVDSP_SRP_FOLLOW_HOLD_TURN_SIN 0.0523360f /* after the one before turned by more than 3 degrees) */
#define KVDSP_SRP_FOLLOW_LEAD_S 0.5        /* the slot by their rate times this, */
#define KVDSP_SRP_FOLLOW_DENSE_LEAD_S 0.25  /* (while onsets are dense: this, whatever the slot's energy, */
#define KVDSP_SRP_FOLLOW_DENSE_SHORT_S 0.15 /* and this on the short arrays), */
#define KVDSP_SRP_FOLLOW_MAX 0.174533f     /* at most 10 degrees (radians); */
#define KVDSP_SRP_FOLLOW_FRESH_FROM 0.333333f /* on the short arrays this share of it as a run of onsets starts, */
#define KVDSP_SRP_FOLLOW_FRESH_S 0.2       /* growing to all of it this long after */
#define KVDSP_SRP_FOLLOW_RUNS 3            /* only while at most this many refreshes saw a run of onsets start */
#define KVDSP_SRP_FOLLOW_LOUD 63.0957f     /* and while the share of the voice gate's reads 18 dB over its floor, */
#define KVDSP_SRP_FOLLOW_LOUD_TAU_S 2.0    /* smoothed over this, */
#define KVDSP_SRP_FOLLOW_LOUD_SHARE 0.3f   /* stays under this */
#define KVDSP_SRP_PACE_TAU_S 1.0           /* a slot's pace: its steps along the azimuth smoothed over this; */
#define KVDSP_SRP_PACE_MIN 0.10472f        /* steady from this (6 degrees a second, radians) */
#define KVDSP_SRP_PACE_HELD_S 0.6          /* held one way this long, its output leads it by the pace times */
#define KVDSP_SRP_PACE_LEAD_S 0.35         /* this (about the map's own delay behind him), */
#define KVDSP_SRP_PACE_MAX 0.139626f       /* at most 8 degrees; */
#define KVDSP_SRP_PACE_JUMP 0.174533f      /* a step of over 10 degrees, or */
#define KVDSP_SRP_PACE_GAP_S 0.5           /* this long unfed, starts the pace afresh */
#define KVDSP_SRP_COAST_HELD_S 1.2         /* a pace held this long goes on between the map's jumps and */
#define KVDSP_SRP_COAST_VOICE 0.2f         /* over his pauses (the gate under this) */
#define KVDSP_SRP_COAST_SHARE 0.5f         /* at this share of it, */
#define KVDSP_SRP_COAST_MAX 0.0698132f     /* at most 4 degrees past his slot (radians) */
#define KVDSP_SRP_PACE_BACK 0.0523599f     /* a held pace's slot stepping back over 3 degrees (radians): the map's */
#define KVDSP_SRP_PACE_BACK_S 1.0          /* top on a place he left; the pace stands for up to this long */
#define KVDSP_SRP_RISE_WEIGHT 3.0f      /* the long arrays while the follower finds onsets sparse, no slot holds a
                                        * talker, the gate's floor has settled (see floor_rest) and the high band's
                                        * steady correlation stays under KVDSP_SRP_LONG_STEADY_FROM (the
                                        * microphones' own noise, not a fan's): an observation that is no onset but
                                        * rises over the recent level counts this many times */
#define KVDSP_SRP_RISE_LOUD 0.2f        /* (and while fw_loud stays under this) */
#define KVDSP_SRP_REST_NEAR 1.26f       /* the gate's floor at rest: reads within 1 dB of it, */
#define KVDSP_SRP_REST_AWAY 6           /* after this many reads away from it (a pause), */
#define KVDSP_SRP_REST_END 3            /* the pause over this many reads away again; */
#define KVDSP_SRP_REST_SPREAD 2.0f      /* settled once two pauses in a row rest within this ratio of each other */
#define KVDSP_SRP_LEVEL_TAU_S 0.100    /* the recent level's time constant */
#define KVDSP_SRP_HIGH_LEVEL_FALL_TAU_S 0.033 /* the high band's recent level as it falls */
#define KVDSP_SRP_TIE_HP_HZ 1200.0f  /* the tie band: a second-order high-pass here and a one-pole low-pass */
#define KVDSP_SRP_TIE_LP_HZ 2200.0f
#define KVDSP_SRP_TIE_MAX_LAG 16      /* its lags at a quarter of the rate */
#define KVDSP_SRP_TIE_WINDOW 16       /* decimated samples either side of the boundary that mic i correlates */
#define KVDSP_SRP_TIE_ONSET_RATIO 1.8f    /* a tie band onset: its level over 1.8 times its recent level */
#define KVDSP_SRP_TIE_QUIET_WEIGHT 0.05f  /* weight of its other observations */
#define KVDSP_SRP_TIE_MIRROR 0.6f         /* a peak's reading in it: its value less this much of the opposite lag's */
#define KVDSP_SRP_SHAPE_WEIGHT 0.8f       /* short arrays: a peak's standing gains this much of its shape_at */
#define KVDSP_SRP_SHAPE_HALF 3            /* lags either side that shape_at compares */
#define KVDSP_SRP_TIE_PEAKS 5             /* long arrays: the peaks it may choose among (the slots read three) */
#define KVDSP_SRP_TIE_MORE 0.14f          /* while the high band's top stands under this over the mean, */
#define KVDSP_SRP_TIE_FLAT 0.1f           /* the high band's heights counting less while it stands under this, */
#define KVDSP_SRP_TIE_CLEAR 0.8f          /* for a peak it reads this high (see refresh) */
#define KVDSP_SRP_TIE_SHARE 0.7f          /* the peaks it chooses among: at least this share of the top's height */
#define KVDSP_SRP_TIE_MARGIN 0.03f        /* how much higher a peak must stand in it to take the top's place, */
#define KVDSP_SRP_TIE_DEFICIT 2.0f        /* and this many times its shortfall under the top in the high band */
#define KVDSP_SRP_TIE_FIRST_ALPHA 0.5f    /* smoothing of its correlation over its first onsets of a run alone */
#define KVDSP_SRP_TIE_CLEAR_RATIO 3.6f    /* (short arrays: by the first onset's rise, fully from this ratio on, */
#define KVDSP_SRP_TIE_WEAK_WEIGHT 0.25f   /* at least by this share) */
#define KVDSP_SRP_ONSET_MAP_WEIGHT 1.75f  /* weight of the high band's map at its last first onset of a run */
#define KVDSP_SRP_TIE_LEVEL_TAU_S 0.050   /* the tie band's recent level as it rises, */
#define KVDSP_SRP_TIE_LEVEL_FALL_TAU_S 0.0165 /* and as it falls */
#define KVDSP_SRP_HIGH_EL_FROM 0.7f       /* long arrays upright: a peak above this elevation (sine, 44 degrees) */
#define KVDSP_SRP_HIGH_EL_FULL 0.94f      /* counts for less, down to this share of its confidence from this */
#define KVDSP_SRP_HIGH_EL_WEIGHT 0.1f     /* (70 degrees) up: the ceiling's reflection of a talker, see refresh */
#define KVDSP_SRP_LOW_EL_FROM 0.82f      /* the same boards: a peak under this elevation (sine, -55 degrees) reads the */
#define KVDSP_SRP_LOW_EL_FULL 0.94f      /* high band's first onsets less in the tie band's choice, none from this (-70)
                                          * down: a sibilant's lobe of a talker above the horizon, see low_el_onsets */
#define KVDSP_SRP_TIE_OTHERS 0.7f         /* then the other peaks' confidence: at most this share of the top's */
#define KVDSP_SRP_SIDE_WIDE 0.77f         /* long arrays: a choice this far off the centre (x) yields to one on */
#define KVDSP_SRP_SIDE_LEAD 0.03f         /* the other side where the map's end there leads by this much, */
#define KVDSP_SRP_SIDE_END 0.98f          /* (to a peak this far off, at the end itself, */
#define KVDSP_SRP_SIDE_END_LEAD 0.02f     /* by this much), */
#define KVDSP_SRP_SIDE_ONSET 0.02f        /* the first onsets' map's end by this much, */
#define KVDSP_SRP_SIDE_HEIGHT 0.88f       /* and that peak stands this share of the top one's height */
#define KVDSP_SRP_SIDE_STAY 3             /* for this many refreshes after a choice that far off on one side, */
#define KVDSP_SRP_SIDE_FRONT 0.26f        /* a choice this near the centre (x) on the side the ends lean to */
#define KVDSP_SRP_SIDE_STAY_LEAD 0.025f   /* by this much yields to a peak there as far off as that one, */
#define KVDSP_SRP_SIDE_STAY_HEIGHT 0.92f  /* standing this share of the top one's height */
#define KVDSP_SRP_SIDE_STAY_DEFICIT 0.5f  /* and read at most this much under the choice */
#define KVDSP_SRP_SIDE_MEMORY 0.97f       /* (short of the end, while more choices lay there than in front, each */
                                          /* counted this much less a refresh) */
#define KVDSP_SRP_SHORT_SIDE_ALPHA 0.1f   /* short arrays: the map's ends' lean, smoothed by this (~0.9 s), */
#define KVDSP_SRP_SHORT_SIDE_LEAN 0.01f   /* moves a side choice where it leans away from it by this much, */
#define KVDSP_SRP_SHORT_SIDE_FIRST 0.5f   /* the tie band's first onsets' ends by this (the two's shares add up), */
#define KVDSP_SRP_SHORT_SIDE_WIDE 0.72f   /* a choice this far off the centre (x), */
#define KVDSP_SRP_SHORT_SIDE_HEIGHT 0.8f  /* to a peak on the other side this share of the top one's height */
#define KVDSP_SRP_SHORT_STAY 3            /* within this many refreshes of a choice that far off on one side, */
#define KVDSP_SRP_SHORT_STAY_FRONT 0.55f  /* a choice this near the centre (x) there, leaning that way, yields */
#define KVDSP_SRP_SHORT_STAY_HEIGHT 0.5f  /* to a peak there that far off standing this share of the top one's */
#define KVDSP_SRP_SHORT_OUTER_FROM 0.6f  /* short arrays: a top peak this far off the centre (x) is read from its */
#define KVDSP_SRP_SHORT_OUTER_LEVEL 0.8f /* lobe's outer flank, where the map falls under this share of its top, */
#define KVDSP_SRP_SHORT_OUTER_HALF 1.0f  /* less a lone source's half-width there (lags), see outer_read; */
#define KVDSP_SRP_SHORT_OUTER_CARRIED 0.35f /* (less this much of it as far as the tie band is carried, carry_short) */
#define KVDSP_SRP_SHORT_OUTER_RAMP 0.1f  /* (all of that from this much farther off than ..._FROM on) */
#define KVDSP_SRP_SHORT_OUTER_STEPS 24   /* at most this many quarter lags outward */
#define KVDSP_SRP_STEADY_TAU_S 0.04       /* the tie band's steady level: the least of its level smoothed over this */
#define KVDSP_SRP_STEADY_WINDOW_S 0.15    /* in the last four windows of this length, */
#define KVDSP_SRP_STEADY_BIAS 1.5f        /* times this (the smoothed level of a steady band dips under its mean); */
#define KVDSP_SRP_STEADY_NEAR 2.0f        /* observations under this many times it teach the steady correlation */
#define KVDSP_SRP_STEADY_CORR_TAU_S 0.25  /* (its time constant); */
#define KVDSP_SRP_STEADY_FROM 0.1f        /* a steady correlation this high (at its highest lag) counts in part, */
#define KVDSP_SRP_STEADY_FULL 0.25f       /* from this high fully, */
#define KVDSP_SRP_STEADY_SPREAD 0.25f     /* while the four windows' least levels stay within this ratio and twice */
#define KVDSP_SRP_STEADY_MOST 0.8f        /* (then at most this much of it is taken out); */
#define KVDSP_SRP_STEADY_DROP 4.0f        /* the band's readings fall by this much of its steady share */
#define KVDSP_SRP_HIGH_STEADY_NEAR 1.0f   /* the high band's steady part (short arrays): observations under this many
                                           * times its steady level (nt_level) teach its correlation, */
#define KVDSP_SRP_HIGH_STEADY_EVERY 4     /* (every fourth of them: it changes as slowly as the level); */
#define KVDSP_SRP_HIGH_HELD_FROM 0.6f     /* taken out while the steady level holds this share of the band's mean */
#define KVDSP_SRP_HIGH_HELD_FULL 0.9f     /* level, fully from this share (a talker alone leaves it far lower, and a
                                           * walker's reverberation in a quiet room holds about half of it) */
#define KVDSP_SRP_SHORT_HELD_LESS 0.3f    /* (the short arrays: from up to this much less a share, as far as the */
#define KVDSP_SRP_SHORT_HELD_LEVEL 0.6f   /* steady level's least over its most in the windows below stands over */
#define KVDSP_SRP_SHORT_HELD_SPAN 0.2f    /* this, fully this much above it: a fan's whoosh beside a talker) */
#define KVDSP_SRP_HIGH_MEAN_TAU_S 2.0     /* (the mean over this), */
#define KVDSP_SRP_HIGH_FLOORS 8           /* and while the steady level at the end of the last this many windows */
#define KVDSP_SRP_HIGH_FLOOR_SPREAD 0.5f  /* stays within this ratio (fully within the ratio halfway to 1) */
#define KVDSP_SRP_LONG_STEADY_FROM 0.15f  /* the long arrays: their high band's steady part counts from this high */
#define KVDSP_SRP_HIGH_AT_HELD_NONE 0.8f  /* the long arrays: nothing taken out while the steady part where the
                                           * track has been holds this share of its highest, all of it up to */
#define KVDSP_SRP_HIGH_AT_HELD_ALL 0.5f   /* this share (see high_elsewhere); a direction held counts as far as */
#define KVDSP_SRP_HIGH_ONSET_FROM 0.2f    /* the direct sound reads it from this share of its highest, */
#define KVDSP_SRP_HIGH_ONSET_SPAN 0.3f    /* fully this much above that; */
#define KVDSP_SRP_HIGH_LOUD_NONE 0.12f    /* whatever the track held, as far as the share of the gate's reads well */
#define KVDSP_SRP_HIGH_LOUD_ALL 0.06f     /* over its floor (fw_loud) falls from this toward this, */
#define KVDSP_SRP_HIGH_LOUD_MOST 0.5f     /* (at most this share of the steady part out then) */
#define KVDSP_SRP_CARRY_TAU_S 0.3         /* the long arrays: how far a steady source owns the high band where the
                                           * track has been, smoothed over this (high_owned_sm), */
#define KVDSP_SRP_CARRY_LOUD_NONE 0.24f   /* (none of it while the share of the gate's reads well over its floor */
#define KVDSP_SRP_CARRY_LOUD_ALL 0.18f    /* (fw_loud) stands this high, all of it from this low) */
#define KVDSP_SRP_CARRY_FROM 0.25f        /* counts from this high, */
#define KVDSP_SRP_CARRY_SPAN 0.4f         /* fully this much above it (high_owned); the tie band's readings then go */
#define KVDSP_SRP_CARRY_WEIGHT 2.0f       /* into the longest pair's table by this times high_owned (carry_tie), */
#define KVDSP_SRP_WANDER_SHARE_FROM 0.75f /* the long arrays beside a steady source whose level wanders (wander_owned) */
#define KVDSP_SRP_WANDER_SHARE_SPAN 0.1f  /* the high band's steady share over this (fully this much above it), */
#define KVDSP_SRP_WANDER_TIE_FROM 0.76f   /* the tie band's (tie_quiet_share) over this (fully */
#define KVDSP_SRP_WANDER_TIE_SPAN 0.06f   /* this much above it), */
#define KVDSP_SRP_WANDER_READ_FROM 0.08f  /* and the high band's steady gain, read from this high (steady_gain_of), */
#define KVDSP_SRP_WANDER_GAIN_NONE 0.6f   /* under this (fully */
#define KVDSP_SRP_WANDER_GAIN_SPAN 0.15f  /* this much under it), smoothed as high_owned_sm; it counts */
#define KVDSP_SRP_WANDER_FROM 0.1f        /* from this high, fully */
#define KVDSP_SRP_WANDER_SPAN 0.3f        /* this much above it (wander) */
#define KVDSP_SRP_CARRY_CLIMB 4           /* and the map's choice climbs to the high band's own peak within this many
                                           * grid steps */
#define KVDSP_SRP_FAN_FRONT 4             /* and there, while that source's steady part in the high band peaks on the
                                           * longest pair within this many quarters of a tie-band lag of the centre, the
                                           * tie band's reading is fitted as its lobe and one at least */
#define KVDSP_SRP_FAN_APART 1.0f          /* this many lags from it; where the two leave under */
#define KVDSP_SRP_FAN_FIT 0.7f            /* this share of the misfit of one lobe alone, */
#define KVDSP_SRP_FAN_OFF 1.0f            /* and that one lobe's best place lies this many lags or more off the
                                           * source's (a talker at the source reads as one lobe there), */
#define KVDSP_SRP_FAN_TAKE 0.6f           /* this share of the source's fitted lobe is taken out (fan_lobe_out); */
#define KVDSP_SRP_SHORT_FAN_OFF 0.5f      /* on the short arrays that place this many lags off (short_fan_lobe_out) */
#define KVDSP_SRP_SHORT_FAN_STEADY 0.25f  /* and only while the top sits on a steady source (top_steady) over this */
#define KVDSP_SRP_SHORT_FAN_REACH 16      /* its places up to this many quarter lags either side of the centre */
#define KVDSP_SRP_FAN_LOBE_PERIOD 7.5f    /* a point source's lobe there, d lags off it: cos(2 pi d / this) */
#define KVDSP_SRP_FAN_LOBE_WIDTH 4.0f     /* times exp(-(d / this)^2) */
#define KVDSP_SRP_FAN_LOBE_N (16 * KVDSP_SRP_TIE_MAX_LAG + 1) /* that lobe on a quarter-lag grid, centred */
#define KVDSP_SRP_SHORT_CARRY_FROM 0.75f /* the short arrays: while the high band's steady share stands over this */
#define KVDSP_SRP_SHORT_CARRY_SPAN 0.1f  /* (fully this much above it), as far as its steady part is taken out, */
#define KVDSP_SRP_SHORT_CARRY_WEIGHT 1.0f /* the tie band's first onsets go into the diagonals' tables by this
                                           * (see carry_short) */
#define KVDSP_SRP_SHORT_RISE_FROM 0.75f  /* the short arrays: while the high band's steady share stands over this its
                                           * rises over the steady level are learnt, */
#define KVDSP_SRP_SHORT_RISE_WEIGHT 2.0f /* each by this times the square root of the rest of its level over that
                                           * level, as corr's onsets are smoothed, */
#define KVDSP_SRP_SHORT_RISE_USE 0.8f    /* and from this share on the map reads them in its correlations' place, */
#define KVDSP_SRP_SHORT_RISE_SPAN 0.1f   /* fully this much above it, */
#define KVDSP_SRP_SHORT_RISE_SEEN 0.3f   /* as far as their weights have summed to this, */
#define KVDSP_SRP_SHORT_RISE_HEIGHT 0.07f /* and the steady correlation's highest stands over this on average
                                           * (see rise_read) */
#define KVDSP_SRP_SHORT_OWNED_FROM 0.8f   /* the short arrays: while the high band's steady share stands over this */
#define KVDSP_SRP_SHORT_OWNED_SPAN 0.1f   /* (fully this much above it) its steady part comes out at any held share
                                           * and however its level wanders (see high_read) */
#define KVDSP_SRP_SHORT_TOP_SHARE 0.7f    /* the short arrays' top on a steady source: its steady share from this, */
#define KVDSP_SRP_SHORT_TOP_SHARE_SPAN 0.1f /* fully this much above it, */
#define KVDSP_SRP_SHORT_TOP_AT 0.6f       /* and the steady correlation toward the top from this share of its */
#define KVDSP_SRP_SHORT_TOP_AT_SPAN 0.2f  /* highest, fully this much above it; a peak reading it */
#define KVDSP_SRP_SHORT_TOP_OFF 0.3f      /* this much lower then needs less of the top's height (see refresh); */
#define KVDSP_SRP_SHORT_TOP_HEIGHT 0.05f  /* while the steady correlation's highest stands over this on average */
#define KVDSP_SRP_FINE_LO_HZ 2200.0f      /* the long arrays' fine band: two second-order band-passes between these */
#define KVDSP_SRP_FINE_HI_HZ 3500.0f      /* at half the rate, on the longest pair, read while a steady */
#define KVDSP_SRP_FINE_FROM 0.1f          /* source owns the high band (high_owned_sm over this), */
#define KVDSP_SRP_FINE_WEIGHT 1.0f        /* its readings into the carry by this times the tie band's share there, */
#define KVDSP_SRP_FINE_ONSET_RATIO 4.0f   /* weighted by its own onsets: its level over this times its recent level */
#define KVDSP_SRP_FINE_SETTLE 24          /* once it has read this many observations in a row, */
#define KVDSP_SRP_FINE_RAMP 3             /* its weight rising over its first this many first onsets of its own, */
#define KVDSP_SRP_FINE_SOURCE_TOP 0.7f    /* none where the tie band reads over this share of its top at the steady
                                           * source's fine-band lag or a band period from it (see carry_tie) */
#define KVDSP_SRP_NOTCH_EVERY 2           /* the high band's notch: one microphone's sign bits read every this many
                                           * observations near the band's steady level (the band's centre from
                                           * up to KVDSP_SRP_NOTCH_MICS microphones' bits), */
#define KVDSP_SRP_NOTCH_MICS 4
#define KVDSP_SRP_NOTCH_PROBE_EVERY 16    /* and while it is on, once in this many without it (a probe); */
#define KVDSP_SRP_NOTCH_TAU_S 0.25        /* their correlations at lags 1 and 2 smoothed over this; */
#define KVDSP_SRP_NOTCH_JITTER 0.06f      /* a narrow band: each reading's lag-1 correlation within about this of the
                                           * mean (a broad band's scatters far more) */
#define KVDSP_SRP_NOTCH_ON 0.5f           /* the notch comes on once a narrow band holds this share of them while */
#define KVDSP_SRP_NOTCH_STEADY 0.5f       /* the level's four windows' least levels stay within this ratio, */
#define KVDSP_SRP_NOTCH_OFF 0.3f          /* and goes off under this share, */
#define KVDSP_SRP_NOTCH_HOLD_S 0.1        /* either once it has held for this long; */
#define KVDSP_SRP_NOTCH_LAG 48            /* a narrow band stays correlated over far more samples than speech's high
                                           * band: the sign bits' correlation near this lag, */
#define KVDSP_SRP_NOTCH_TONAL 0.55f       /* at least this much for the notch to come on (the reads
                                           * KVDSP_SRP_NOTCH_SLOW times sparser while it stays under
                                           * KVDSP_SRP_NOTCH_NEAR_TONAL), */
#define KVDSP_SRP_NOTCH_NEAR_TONAL 0.4f /* (and this much for a band under the high band's corner, see notch_learn) */
#define KVDSP_SRP_NOTCH_TIE_SHARE 0.6f  /* (there with the tie band's steady share between onsets above this) */
#define KVDSP_SRP_NOTCH_OVER_TIE_HZ 3100.0f /* (on the short arrays for a band above the tie band's low-pass and
                                             * under this, see notch_learn) */
#define KVDSP_SRP_NOTCH_TIE_AMP 0.3f /* (or there, on the long arrays, the tie band's steady correlation a sinusoid
                                      * of at least this amplitude: its centre, see tie_centre) */
#define KVDSP_SRP_NOTCH_TIE_HELD_AMP 0.15f   /* (or one of this amplitude whose centre, over the tie band's */
#define KVDSP_SRP_NOTCH_TIE_READS 8          /* last this many reads with the notch off, */
#define KVDSP_SRP_NOTCH_TIE_SPREAD_HZ 100.0f /* stays within this, and the high band's within it or unread; */
#define KVDSP_SRP_NOTCH_TIE_CLOSE 6          /* this many of them within half of it of their median is enough) */
#define KVDSP_SRP_NOTCH_HB_READS 4           /* (the high band's last this many reads within the spread stand
                                              * against it; wandering further they do not) */
#define KVDSP_SRP_NOTCH_HARM_OFF 0.35f /* (and those reads steady within this share of a turn of twice that centre: the
                                       * tone's second harmonic, where the high band's zero pair then goes) */
#define KVDSP_SRP_TONE_TIE_AMP 0.3f /* (the short arrays: a notch above the corner on a tone's harmonic, the tone read
                                    * by the tie band as a sinusoid of this amplitude: the tone then comes out of the
                                    * high band's correlations, see tone_out) */
#define KVDSP_SRP_NOTCH_SHORT_TIE_AMP 0.7f /* (on the short arrays a centre the tie band reads with a sinusoid of this
                                            * amplitude, settled as above, stands for both tests) */
#define KVDSP_SRP_NOTCH_SLOW 2
#define KVDSP_SRP_NOTCH_FLAT 0.03f    /* on the long arrays under the corner, a map whose top stays under this */
#define KVDSP_SRP_NOTCH_FLAT_FROM_S 0.15 /* from this long after the notch came on */
#define KVDSP_SRP_NOTCH_FLAT_BY_S 0.5    /* up to this long after it is flat: a pole pair then goes behind */
#define KVDSP_SRP_NOTCH_APART_FIRST 0.17f /* there, the notched bits of the pairs of the
                                          * shortest baseline agreeing at best this much over their lags by
                                          * KVDSP_SRP_NOTCH_FLAT_FROM_S, */
#define KVDSP_SRP_NOTCH_APART 0.13f       /* or this much by KVDSP_SRP_NOTCH_FLAT_BY_S: the microphones' own noise
                                          * fills them, and the pole pair goes behind as well */
#define KVDSP_SRP_NOTCH_APART_LAG 16      /* (read on a shortest baseline of at most this many lags) */
#define KVDSP_SRP_NOTCH_POLE 0.8f        /* the zero pair, of this radius */
#define KVDSP_SRP_NOTCH_QUIET_S 1.0      /* there, where the slots went back (KVDSP_SRP_BEFORE_*), they neither
                                          * follow the map nor fade for up to this long after the notch comes on
                                          * while the map's top stays under KVDSP_SRP_NOTCH_FLAT (and for
                                          * KVDSP_SRP_NOTCH_FLAT_FROM_S whatever it reads) */
#define KVDSP_SRP_BEFORE_EVERY_S 0.5     /* the slots from before a band kept this often while none is seen, the
                                          * last two, and the older put back when the notch comes on */
#define KVDSP_SRP_BEFORE_AGE_S 2.5       /* if no older than this, and the gate's noise floor has risen by */
#define KVDSP_SRP_BEFORE_FLOOR_RISE 1.6f /* this much since (a band came, not a formant of the talker's) */
#define KVDSP_SRP_NOTCH_SLICES 16         /* sweeps this many hops longer while it is on */
#define KVDSP_SRP_NOTCH_LO_HZ 1200.0f     /* and the band centred above this (the tie band's corner: lower down the
                                           * high band's front end takes a band down by more than 30 dB) */

enum { KVDSP_GRID_HALFSPHERE = 0, KVDSP_GRID_RING = 1 };
#define KVDSP_GRID_DEFAULT_HALFSPHERE 1000
#define KVDSP_GRID_DEFAULT_RING 360

typedef struct kvdsp_srp_config_t {
    int n_mics;                          /* 2..16 */
    float pos[KVDSP_SRP_MAX_MICS][3];    /* metres */
    float dir[KVDSP_SRP_MAX_MICS][3];    /* facing (cardioids) */
    uint8_t cardioid[KVDSP_SRP_MAX_MICS];
    int rows[KVDSP_SRP_MAX_MICS];        /* input channel of each microphone */
    float fs;                            /* Hz */
    float sound_speed;                   /* m/s; non-finite or <= 0 gives 343 */
    int grid_id;                         /* KVDSP_GRID_* */
    int n_points;                        /* <= 0: the grid's default; clamped to KVDSP_SRP_MAX_POINTS */
    float vad_threshold_db;              /* level over the noise floor where voice activity starts */
    /* Front end before the sign bits: a high-pass at band_lo_hz (<= 0 or non-finite: KVDSP_SRP_BAND_LO_HZ, or
     * KVDSP_SRP_LONG_BAND_LO_HZ for a high band alone on arrays with a tie band, see kvdsp_srp_init) and,
     * when band_hi_hz > 0, a low-pass there (two one-pole stages). A high band alone (no low-pass) is read
     * through a third-order (18 dB per octave) high-pass, a first-order stage and a second-order one of Q 1 at
     * the same corner, and the tilt x[n] - x[n - 2] (6 dB per octave up to a quarter of the rate, 0 at half of
     * it); under a low-pass (a voice band) the high-pass is the first-order stage alone. */
    float band_lo_hz, band_hi_hz;
    /* 1 for a steered beam: on the short arrays (see tie_short) every onset of a run counts at its full weight
     * and the top peak is read from the smoothed map alone, not moved to the last run of onsets. A beam that
     * holds the direction whose slots gathered most energy over seconds wants maps that weigh a talker's whole
     * speech: the first onsets of runs, which the direction's reading follows, lift a short square's slots on
     * the room's reflections as much as the talker's and turn the beam to them while it acquires. */
    int steady_peaks;
    /* 1 for a board standing upright facing the room (a camera's), the frame's +y the room's up: on the long
     * arrays a peak high above the horizon then counts for less (the ceiling's reflection of a talker, see
     * KVDSP_SRP_HIGH_EL_FROM). 0 for an array whose +y is not up (on a ceiling, on a table): every direction alike. */
    int upright;
} kvdsp_srp_config_t;

typedef struct kvdsp_track_t {
    float x, y, z, energy; /* (x, y, z) = energy x unit direction; all 0 for an empty slot */
} kvdsp_track_t;

typedef struct kvdsp_peak_dir_t {
    float az_deg, el_deg, strength, unused; /* azimuth atan2(x, z), elevation asin(y), map value */
} kvdsp_peak_dir_t;

/* The front end's high-pass state of one microphone: the first-order stage's last input and output, the
 * second-order stage's last input difference and its last two outputs. */
typedef struct kvdsp_srp_hp_t {
    float x1, y1, d1, q1, q2;
    float n1, n2; /* the notch's last two inputs (the tilt's outputs); with its pole pair, the section's state */
} kvdsp_srp_hp_t;

/* A band's steady level: the least of its smoothed level (ls) over the last four windows (ring, and wmin of the
 * window so far, `count` observations into it, `seen` counting the first ones while ls settles) times
 * KVDSP_SRP_STEADY_BIAS, in e. */
typedef struct kvdsp_srp_steady_t {
    float e, ls, wmin, ring[4];
    int count, at, seen;
} kvdsp_srp_steady_t;

/* The long arrays' slots before a band came (see keep_before), the gate's noise floor then, and how long ago
 * (seconds). */
typedef struct kvdsp_srp_before_t {
    float slot_dir[KVDSP_SRP_SLOTS][3], out_dir[KVDSP_SRP_SLOTS][3], slot_e[KVDSP_SRP_SLOTS];
    float floor, age;
    int held;
} kvdsp_srp_before_t;

typedef struct kvdsp_srp_t {
    kvdsp_srp_config_t cfg;
    float fs, c;
    int n_points;
    /* pairs, by decreasing baseline */
    int n_pairs, n_eval;
    int lag_reach; /* the largest lag of the evaluated pairs */
    int lags_capped; /* a pair's lags were cut to KVDSP_SRP_MAX_LAG: its baseline reaches past them */
    /* pairs sharing a baseline: lead[p] = the first pair with p's (or the opposite, mirror[p]) baseline; the map
     * looks up the n_lead leading pairs' summed tables */
    int lead[KVDSP_SRP_EVAL_PAIRS], n_lead;
    uint8_t mirror[KVDSP_SRP_EVAL_PAIRS];
    int pi[KVDSP_SRP_MAX_PAIRS], pj[KVDSP_SRP_MAX_PAIRS], lag_max[KVDSP_SRP_MAX_PAIRS], off[KVDSP_SRP_MAX_PAIRS];
    float corr[KVDSP_SRP_LAG_BUDGET]; /* smoothed correlation per lag */
    float corr_alpha;                 /* smoothing per observation (KVDSP_SRP_CORR_TAU_S) */
    int up_off[KVDSP_SRP_EVAL_PAIRS];
    /* the evaluated pairs' correlations frozen at the sweep start, 1/8-lag steps; a pair sharing a leading pair's
     * look-up adds its entries into that pair's table and leaves its own unused */
    float up[KVDSP_SRP_UP_SIZE];
    /* small grids: the entries of up[] the grid uses (index, whole lag in corr[], offset k / 8 from it) */
    int n_ref;
    uint16_t ref_q[KVDSP_SRP_UP_SIZE], ref_i[KVDSP_SRP_UP_SIZE];
    int8_t ref_k[KVDSP_SRP_UP_SIZE];
    /* schedule: one observation every obs_every hops (see kvdsp_srp_set_observation_hops); a sweep of the map
     * takes `slices` hops (8 unless the grid is too large for the per-hop budget): track_slices from a refresh
     * with a slot at KVDSP_SRP_TRACKED_ENERGY or more until every slot has decayed, else acquire_slices (arrays
     * with a tie band: 8 fewer, so a talker is found as soon as without the band's cost) */
    int obs_every, obs_phase, slices, track_slices, acquire_slices;
    int sweep_phase; /* hops since the reset, modulo track_slices, at the current sweep's start */
    int sweep_tracked, sweep_notched; /* the current sweep: of track_slices; KVDSP_SRP_NOTCH_SLICES longer */
    /* the microphones of the evaluated pairs */
    int n_used, used[KVDSP_SRP_MAX_MICS];
    /* per microphone: the front end's high-pass and the sign bits of the previous and the current hop */
    kvdsp_srp_hp_t hp[KVDSP_SRP_MAX_MICS];
    float dc_r;         /* the first-order stage's pole */
    float hp_a1, hp_a2; /* the second-order stage's denominator (steep front end) */
    int steep;          /* the second-order stage runs: a high band alone (no low-pass) */
    float lp_y1[KVDSP_SRP_MAX_MICS][2], lp_a; /* the optional low-pass, two one-pole stages (lp_a 0: none) */
    float level, level_alpha; /* recent level of the observations (mean square, 100 ms) */
    float level_fall_alpha;   /* the same as the level falls (the high band: 33 ms) */
    float quiet_alpha;        /* smoothing of observations that are no onset */
    float onset_ratio;        /* an onset: the observation's level over this many times the recent level */
    float clear_ratio;        /* an onset that counts fully (arrays with a tie band; else onset_ratio) */
    float onset_alpha;        /* smoothing of the other onsets */
    float conf_scale;         /* a peak's confidence from x = (value - mean) / (conf_scale (1 - mean)): x clamped to
                               * [0, 1]; in the high band x bends toward 1 above 0.9 (1 - e^(-10 (x - 0.9)) / 10) */
    int dc_cold; /* the last hop went unfiltered: the blocker restarts */
    int warm;    /* samples the blocker runs ahead of the first bit after a restart (a multiple of 8) */
    uint64_t bits[KVDSP_SRP_MAX_MICS][4];
    /* grid and map */
    float grid[KVDSP_SRP_MAX_POINTS][3];
    uint16_t lag_at[KVDSP_SRP_MAX_POINTS][KVDSP_SRP_EVAL_PAIRS]; /* byte offset in up[] of each point's lag,
                                                                  * per leading pair */
    /* nearby grid points (local-maximum test) as byte offsets in map[]; unused slots = the point itself */
    uint16_t nbr_at[KVDSP_SRP_MAX_POINTS][KVDSP_SRP_NEIGHBOURS];
    float map[KVDSP_SRP_MAX_POINTS];
    double map_sum; /* of this sweep's map values so far */
    uint16_t cand[KVDSP_SRP_MAX_CANDIDATES];
    int slice;
    /* voice activity */
    kvdsp_floor_vad_t vad;
    double sweep_energy; /* sum of hop mean squares since the last voice-activity update */
    int v_count;         /* hops in sweep_energy */
    int vad_hops;        /* hops since the last voice-activity update */
    float v_sum;         /* presence summed over this sweep's 8-hop windows */
    int v_windows;
    int bypass;
    float last_v; /* presence at the last map refresh */
    /* slots */
    float slot_dir[KVDSP_SRP_SLOTS][3], out_dir[KVDSP_SRP_SLOTS][3], slot_e[KVDSP_SRP_SLOTS];
    float hold_timer[KVDSP_SRP_SLOTS];
    float rate, hold_s;
    /* the follower (see follow_slots), per slot: its direction in the azimuth plane (x, z) smoothed by fw_alpha an
     * update, that at its last two reads, how many of them it holds, whether it is on and the step along the
     * azimuth its output then leads the slot by; fw_hops since the last read (fw_every apart) */
    float fw_sm[KVDSP_SRP_SLOTS][2], fw_read[KVDSP_SRP_SLOTS][2][2], fw_turn[KVDSP_SRP_SLOTS];
    /* per slot: its direction as the peaks move it without the long arrays' catch-up on untracked sweeps (see
     * lead_untracked) or past KVDSP_SRP_LEAD_STEPS toward a walker (see lead_peak_in), which the follower's and the
     * pace's leads turn on where the catch-up led it less */
    float raw_dir[KVDSP_SRP_SLOTS][3];
    int fw_n[KVDSP_SRP_SLOTS], fw_on[KVDSP_SRP_SLOTS];
    /* the long arrays' pace per slot (see pace_slots): its azimuth at its last update, its smoothed rate (radians a
     * second), the seconds since that update, how long the rate has stood over KVDSP_SRP_PACE_MIN one way and which
     * way (+-1, 0 before any), and whether the pace has started (0: afresh at the next update) */
    float pace_az[KVDSP_SRP_SLOTS], pace_rate[KVDSP_SRP_SLOTS], pace_gap[KVDSP_SRP_SLOTS], pace_held[KVDSP_SRP_SLOTS];
    float pace_sign[KVDSP_SRP_SLOTS];
    int pace_n[KVDSP_SRP_SLOTS];
    /* and how far its output has gone on past it along the azimuth at that pace while the map held his last place
     * (radians, see pace_slots) */
    float pace_coast[KVDSP_SRP_SLOTS];
    /* the seconds its slot has stood back against a held pace (0: none), pace_az then holding where it stepped
     * back from (see pace_slots) */
    float pace_back[KVDSP_SRP_SLOTS], pace_back_az[KVDSP_SRP_SLOTS]; /* and the slot's azimuth there */
    float fw_alpha, fw_alpha8, fw_k[2]; /* per refresh, per 8-hop sweep, and per sweep of acquire_slices and
                                         * of track_slices */
    int fw_use; /* the follower runs (see kvdsp_srp_init) */
    int fw_hops, fw_every;
    int fw_runs[2]; /* refreshes that saw a run of onsets start in this half and in the last */
    float fw_age;   /* seconds since a refresh last saw a run of onsets start (the short arrays, see follow_out) */
    float fw_loud, fw_loud_alpha; /* the share of the gate's reads well over its floor, smoothed by this a read */
    int fw_sparse;  /* the follower's last read found onsets sparse */
    int fw_dense;   /* it found them dense: its lead then goes for a slot of any energy (see follow_slots) */
    int fw_rise;    /* quiet observations rising over the recent level count KVDSP_SRP_RISE_WEIGHT times */
    /* the gate's floor at rest (see floor_rest): the least floor of the pause it is in, the floor the pauses rest at
     * (the least since one rested far under it), whether it is in a pause, reads since the last one near the floor
     * (at most KVDSP_SRP_REST_AWAY), and whether a pause has rested with the one before since */
    float rest_lo, rest_ref;
    int rest_in, rest_away, rest_settled;
    float sweep_rate, sweep_gain, sweep_decay; /* per-refresh slot constants (see kvdsp_srp_set_schedule) */
    float sweep_k[2][3]; /* the same three for sweeps of acquire_slices [0] and of track_slices [1] */
    kvdsp_peak_dir_t peaks[2];
    float best_dir[3];   /* strongest peak of the last refresh */
    float best_conf;     /* its confidence in [0, 1] */
    int refreshes;       /* completed map refreshes */
    int ever_tracked;    /* a slot was tracked since the reset (see refresh) */
    int side_at, side_sign; /* the refresh of the last choice KVDSP_SRP_SIDE_WIDE (short arrays:
                             * KVDSP_SRP_SHORT_SIDE_WIDE) off the centre and its side (+-1; 0 before any) */
    float side_votes[3]; /* long arrays: the choices at the left, in front and at the right (KVDSP_SRP_SIDE_WIDE),
                          * each counted KVDSP_SRP_SIDE_MEMORY less a refresh (see side_stay) */
    /* peak refinement: per evaluated pair, the baseline x fs / c (its lag toward u is u . lag_base); the grid's
     * spacing in radians */
    float lag_base[KVDSP_SRP_EVAL_PAIRS][3];
    float spacing;
    /* the tie band: sums of four samples of the longest pair's two microphones through a second-order high-pass
     * and a one-pole low-pass, sign bits of decimated samples t in [-32, 32) around an observation's boundary at
     * bit t + 32, and their smoothed correlation, every observation; a short square's other diagonal (tie_pairs
     * 2) only at the band's first onsets of a run */
    int tie;                               /* on for this array */
    int tie_short;                         /* the longest baseline aliases only above KVDSP_SRP_BAND_LO_HZ: the
                                            * high band's onsets, weights and sweeps kept (see kvdsp_srp_init) */
    int tie_half;                          /* decimated samples with bits each side of the boundary */
    int tie_lag;                           /* the largest lag at a quarter of the rate */
    int tie_pairs;                         /* its pairs: the longest, and on a short square the other diagonal */
    int tie_mic[2][2];                     /* their microphones */
    float tie_base[2][3];                  /* their baselines x (fs / 4) / c */
    float tie_b0, tie_a1, tie_a2, tie_lp;  /* the high-pass (numerator b0 (1, -2, 1)) and the low-pass */
    float tie_z[4][7];                     /* per microphone: the high-pass's last inputs and outputs, the low-pass,
                                            * the notch's last two inputs */
    uint64_t tie_bits[4];
    /* the second pair's sums of four samples of the half before the boundary, run through the band only for an
     * observation that needs its correlation (the first onset of a run, one near the steady level) */
    float tie_held[2][KVDSP_SRP_HOP / 4];
    int tie_held_n;
    float tie_corr[2][2 * KVDSP_SRP_TIE_MAX_LAG + 1];  /* per pair */
    float tie_first[2][2 * KVDSP_SRP_TIE_MAX_LAG + 1]; /* the same over the band's first onsets of a run alone */
    /* the tie band's onsets: the sum of squares of the observation's two halves so far, its recent level (rising
     * and falling twice as fast as the high band's) */
    float tie_energy, tie_level, tie_level_alpha, tie_level_fall_alpha;
    int tie_on;            /* the tie band's half before the next observation's boundary is in */
    int tie_was_onset;     /* the tie band's last observation was an onset */
    int onset_run;         /* 1 within a run of onsets, after its first observation (arrays with a tie band) */
    int onset_seen;        /* a run of onsets started since the last refresh (see follow_slots) */
    float onset_corr[KVDSP_SRP_LAG_BUDGET]; /* the high band's correlation of the last first onset of a run alone */
    float lead_corr[KVDSP_SRP_LAG_BUDGET];  /* the same over the last run of onsets (see lead_peak) */
    /* the high band's steady part (a fan's broadband noise, which above the tie band can hold more of the band than
     * a talker's speech): the correlation of the observations near its steady level (nt_level), that level's share
     * of the observations smoothed as corr is, how much of it is taken out (high_gain, at a sweep's start) and corr
     * less it as the map reads it */
    float high_steady[KVDSP_SRP_LAG_BUDGET];
    float high_share, high_gain, high_steady_alpha;
    /* the short arrays beside a steady source that owns the high band: its correlation over the observations that
     * rise over the steady level alone (see rise_read) */
    float high_rise[KVDSP_SRP_LAG_BUDGET];
    float high_rise_seen; /* how far it has been learnt: its observations' weights summed, toward 1 */
    int high_rise_on;     /* it is learnt (from the last sweep's start on) */
    float high_mean, high_mean_alpha; /* the band's mean level over KVDSP_SRP_HIGH_MEAN_TAU_S */
    int high_teach; /* near observations since the last one that taught high_steady */
    float high_floor[KVDSP_SRP_HIGH_FLOORS]; /* the steady level at the end of each of the last windows, */
    int high_floor_at, high_floors;          /* the next one's slot, how many are held */
    float high_held[KVDSP_SRP_HIGH_FLOORS][3]; /* the long arrays: the strongest slot's direction then (0 0 0: none) */
    int high_on;    /* the high band's steady part is learnt and taken out (not for a steered beam) */
    float high_eff[KVDSP_SRP_LAG_BUDGET];
    /* the long arrays: how far a steady source owns the high band where the track has been (the steady gain before
     * high_elsewhere's guard, less that guard), smoothed, and the share of the carry it makes (see carry_tie);
     * whether this sweep's table carries the tie band's readings and what they added to the longest pair's */
    float high_owned_sm, high_owned;
    float wander_sm, wander; /* see wander_owned */
    int carry_on, carry_slices; /* carry_alpha: high_owned_sm's smoothing per sweep of carry_slices hops */
    float carry_alpha;
    float carried[KVDSP_SRP_MAX_LAG * 2 * KVDSP_SRP_UPSAMPLE + 1];
    float fan_lobe[KVDSP_SRP_FAN_LOBE_N]; /* a point source's lobe in the tie band, entry k at (k - N / 2) / 4 lags */
    float fan_s11[8 * KVDSP_SRP_TIE_MAX_LAG - 7]; /* its sums of squares over the band's inner lags, per quarter lag */
    /* its products with the lobe at the source's lag over those lags, per quarter lag of the source near the
     * front and of the lobe */
    float fan_s12[2 * KVDSP_SRP_FAN_FRONT + 1][8 * KVDSP_SRP_TIE_MAX_LAG - 7];
    /* the short arrays': the products of the lobe at each of its places with the lobe at each of the source's
     * (short_fan_lobe_out), by the source's place, then the lobe's, each from -reach (4 (Lt - 1)) on */
    float fan_s12_short[(2 * KVDSP_SRP_SHORT_FAN_REACH + 1) * (2 * KVDSP_SRP_SHORT_FAN_REACH + 1)];
    /* the fine band (the long arrays, see carry_tie): its two band-passes' state per microphone of the longest
     * pair (last two inputs, then each section's last two outputs), its sign bits as the tie band's, whether the
     * next observation reads it, the observations it has read in a row, its steady level and correlations (all
     * observations, first onsets of a run, near the steady level) and the steady level's shares of the first two */
    int fine, fine_on, fine_run, fine_lag, fine_half; /* fine_lag, fine_half: as tie_lag and tie_half at half the rate */
    int fine_was_onset; /* its last observation was an onset of its own */
    int fine_firsts;    /* its own first onsets since it came on, up to KVDSP_SRP_FINE_RAMP */
    float fine_f0;      /* its centre (Hz) */
    float fine_level;   /* its recent level (see KVDSP_SRP_FINE_ONSET_RATIO) */
    float fine_b0, fine_a1, fine_a2;
    float fine_z[2][6];
    uint64_t fine_bits[2];
    kvdsp_srp_steady_t fine_steady_level;
    float fine_share, fine_first_share, fine_gain; /* fine_gain: how much of the steady part is out (at a sweep) */
    float fine_corr[2 * KVDSP_SRP_TIE_MAX_LAG + 1];
    float fine_first[2 * KVDSP_SRP_TIE_MAX_LAG + 1];
    float fine_steady[2 * KVDSP_SRP_TIE_MAX_LAG + 1];
    /* the tie band's steady part (a fan's or a projector's tone, which that band reads where a talker's voiced
     * syllables lie): its steady level, the correlation of the observations near it (tie_steady), that level's
     * share of the observations smoothed as tie_corr and tie_first are, how much of it is taken out (tie_gain),
     * and the two correlations less it (tie_eff, at a refresh) */
    kvdsp_srp_steady_t tie_steady_level;
    float steady_alpha, steady_corr_alpha;
    int steady_window; /* observations per window */
    float tie_share, tie_first_share, tie_gain;
    float top_steady; /* the short arrays: how far the last refresh's top sat on a steady source (top_on_steady) */
    float side_lean; /* the short arrays' high band's map's ends, the right one less the left, smoothed (see
                      * short_side_choice) */
    int side_turn;   /* side_lean's update: every other refresh */
    float tie_quiet_share, tie_quiet_alpha; /* the steady share of the observations that are no onsets, smoothed
                                             * over KVDSP_SRP_NOTCH_TAU_S (the notch's test under the corner on
                                             * the long arrays; 0 on the short ones) */
    float tie_steady[2][2 * KVDSP_SRP_TIE_MAX_LAG + 1];
    float tie_eff[2][2][2 * KVDSP_SRP_TIE_MAX_LAG + 1]; /* per pair: tie_corr and tie_first less the steady part */
    /* the high band's notch (arrays with a tie band): a zero pair at the centre of a steady narrow band (a fan's or a
     * projector's tone) after the tilt, on (notch 1) while the band holds most of the high band near its steady
     * level; nt_c = 2 cos w of its centre. Learnt from the first microphone's sign bits near the band's steady
     * level (nt_level): their correlations at lags 1 and 2 (nt_r, smoothed, as correlations of the band by the
     * arcsine law), the mean and the variance of each reading's lag-1 one, and the band's envelope's correlation
     * near KVDSP_SRP_NOTCH_LAG from the smoothed correlations nt_lr there (and at half that lag), whose phase gives
     * the centre nt_wf (the fit's cos w: nt_cw; the phase's turn from the half lag's, and its turn from the
     * recurrence of the correlations nt_fr there); nt_tc = 2 cos 4w,
     * the tie band's zero pair at a quarter of the rate. */
    int notch;
    float nt_c, nt_cw, nt_tc, nt_wf;
    float nt_hw; /* on the long arrays, where the high band's zero pair sits apart from the tie band's (nt_wf): a
                  * tone's second harmonic, which the high band holds while the tie band holds the tone; 0: none */
    kvdsp_srp_steady_t nt_level;
    float nt_r[2], nt_alpha, nt_alpha_fast, nt_alpha_slow, nt_m, nt_v, nt_lr[4], nt_tonal;
    float nt_lo;        /* KVDSP_SRP_NOTCH_LO_HZ in radians per sample */
    float nt_tie_spread; /* KVDSP_SRP_NOTCH_TIE_SPREAD_HZ in radians per sample */
    float nt_over_lo, nt_over_hi; /* KVDSP_SRP_TIE_LP_HZ and KVDSP_SRP_NOTCH_OVER_TIE_HZ in radians per sample */
    float nt_fr[6];        /* smoothed correlations at lags near KVDSP_SRP_NOTCH_LAG, for a first centre */
    float nt_lc[4];        /* nt_lr averaged over the microphones a slot reads, for the centre (nt_lr: E) */
    float nt_g, nt_corner; /* 2 - 2 cos w; the high band's corner in radians per sample */
    int nt_stage;          /* the band under the corner on a short array: its zero pair in the second-order
                            * stage (nt_g); on a long one (3): a pole pair behind the zero pair (nt_pc) */
    float nt_pc;           /* 2 rho cos w, rho = KVDSP_SRP_NOTCH_POLE */
    int nt_flat_test;      /* on a long array under the corner: the hops since the notch came on (0: no test) */
    int nt_flat_from, nt_flat_by; /* KVDSP_SRP_NOTCH_FLAT_FROM_S and _BY_S in hops */
    int nt_quiet, nt_quiet_by;    /* the same array and notch, the slots put back: the hops since it came on
                                   * while under nt_quiet_by (KVDSP_SRP_NOTCH_QUIET_S in hops; else 0: the slots
                                   * run as ever) */
    float nt_top;          /* the map's highest top over those hops from nt_flat_from on */
    int nt_short[2], nt_n_short; /* the evaluated pairs of the shortest baseline (up to two; none where it spans
                                  * more than KVDSP_SRP_NOTCH_APART_LAG lags) */
    float nt_agree[2][2 * KVDSP_SRP_NOTCH_APART_LAG + 1]; /* their notched bits' mean correlation per lag over the
                                                            * observations since the notch came on (long arrays) */
    int nt_agree_n, nt_agree_reads; /* those observations; the agreement's reads so far (0, 1 or 2) */
    int nt_seen, nt_phase, nt_near, nt_count, nt_hold;
    int nt_tie; /* on with the centre the tie band read (see tie_centre): held there while it stays on */
    float nt_tie_w[KVDSP_SRP_NOTCH_TIE_READS]; /* the tie band's last centres read while the notch is off, */
    int nt_tie_at, nt_tie_n;                   /* the next one's slot and how many are held */
    float nt_hb_w[KVDSP_SRP_NOTCH_HB_READS];   /* the high band's last centres read while the notch is off, */
    int nt_hb_at, nt_hb_n;                     /* their next slot and how many are held */
    kvdsp_srp_before_t before[2];              /* long arrays: the last two kept while no band was seen, */
    int before_at;                             /* the newer one's index, */
    float before_clock;                        /* and the seconds since it was kept; */
    kvdsp_srp_before_t before_strong;          /* the strongest kept within KVDSP_SRP_BEFORE_AGE_S, */
    int nt_back;                               /* and whether the slots went back as this notch came on */
} kvdsp_srp_t;

/* Fills direction k (0-based) of grid grid_id with n points, computed in float32 exactly as the host draws it. */
void kvdsp_srp_grid_point(int grid_id, int n, int k, float u[3]);

/* Returns 0, or -1 for a configuration it cannot run (count, non-finite values, zero facing vector). */
int kvdsp_srp_init(kvdsp_srp_t *s, const kvdsp_srp_config_t *cfg);
/* Clears histories, map, gate and slots; keeps the configuration and the rate, hold and gate settings. */
void kvdsp_srp_reset(kvdsp_srp_t *s);
/* Smoothing factor toward new observations, clamped to [0.01, 1]; non-finite values are ignored. */
void kvdsp_srp_set_rate(kvdsp_srp_t *s, float rate);
/* Output hold in seconds, clamped to [0, 1]; non-finite = 0 (off). */
void kvdsp_srp_set_hold(kvdsp_srp_t *s, float seconds);
/* 0: voice-activity gate active; anything else: gate bypassed (presence 1). */
void kvdsp_srp_set_bypass(kvdsp_srp_t *s, int32_t mask);
/* Schedule (init picks the cheapest-first one that keeps the estimated cost within KVDSP_SRP_HOP_BUDGET):
 * obs_hops in [1, KVDSP_SRP_MAX_OBS_HOPS] = hops per correlation observation (with k > 1 only every k-th hop
 * pair is correlated, the DC blocker and sign bits running on the hops that observation needs); sweep_hops =
 * hops per map refresh, rounded up to a multiple of 8 in [8, KVDSP_SRP_MAX_SLICES]. Time constants (correlation
 * smoothing, slot rate, energy smoothing and decay) stay those of 8-hop sweeps. Restarts the sweep; every sweep
 * then takes sweep_hops, tracked or not. */
void kvdsp_srp_set_schedule(kvdsp_srp_t *s, int obs_hops, int sweep_hops);
/* A smoothing factor per 8-hop sweep converted to one per sweep of this schedule. */
float kvdsp_srp_per_sweep(const kvdsp_srp_t *s, float a);
/* One hop of KVDSP_SRP_HOP frames; microphone m reads channel cfg.rows[m] of `in`. Always fills tracks
 * (3 records) and, when dirs is not NULL, the two strongest peaks. */
void kvdsp_srp_process_hop(kvdsp_srp_t *s, const float *in, kvdsp_layout_t lay, kvdsp_track_t tracks[3],
                           kvdsp_peak_dir_t *dirs);

#ifdef __cplusplus
}
#endif

#endif
