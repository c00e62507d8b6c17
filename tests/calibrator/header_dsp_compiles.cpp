// Compiles calibrator/dsp.h on its own: it must include everything it needs.
#include "calibrator/dsp.h"
#include "calibrator/dsp.h"  // and survive a second inclusion
