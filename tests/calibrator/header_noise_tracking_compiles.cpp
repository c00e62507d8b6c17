// Compiles calibrator/noise_tracking.h on its own: it must include everything it needs.
#include "calibrator/noise_tracking.h"
#include "calibrator/noise_tracking.h"  // and survive a second inclusion
