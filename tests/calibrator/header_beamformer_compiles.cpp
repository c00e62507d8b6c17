// Compiles calibrator/beamformer.h on its own: it must include everything it needs.
#include "calibrator/beamformer.h"
#include "calibrator/beamformer.h"  // and survive a second inclusion
