/*
 * Every processing engine of the kit module, for the kit interfaces' create/process/destroy functions.
 * Each engine: a caller-owned state struct, init (rate, channels, settings), process (no allocation), reset;
 * the Generalized Beamformer alone allocates, in its create. One state per stream; not thread-safe.
 */
#ifndef KVDSP_KIT_DSP_H
#define KVDSP_KIT_DSP_H

#include "adaptive_beam.h"
#include "agc.h"
#include "autosteer_lite.h"
#include "biquad_eq.h"
#include "denoiser.h"
#include "doa_array.h"
#include "dsp_common.h"
#include "echo_canceller.h"
#include "fixed_beam.h"
#include "gb_beamformer.h"
#include "intensity_doa.h"
#include "own_voice.h"
#include "postfilter.h"
#include "srp_tracker.h"
#include "talker_detector.h"

#endif
