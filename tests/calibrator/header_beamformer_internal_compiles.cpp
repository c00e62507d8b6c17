// Compiles calibrator/beamformer_internal.h on its own: it must include everything it needs.
#include "calibrator/beamformer_internal.h"
#include "calibrator/beamformer_internal.h"  // and survive a second inclusion
