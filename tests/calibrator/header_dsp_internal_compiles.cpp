// Compiles calibrator/dsp_internal.h on its own: it must include everything it needs.
#include "calibrator/dsp_internal.h"
#include "calibrator/dsp_internal.h"  // and survive a second inclusion
