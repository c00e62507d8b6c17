// Compiles the public header dsp/resampler.h on its own: it must include everything it needs.
#include "dsp/resampler.h"
#include "dsp/resampler.h"  // and survive a second inclusion
