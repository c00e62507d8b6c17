// Compiles calibrator/calib_internal.h on its own: it must include everything it needs.
#include "calibrator/calib_internal.h"
#include "calibrator/calib_internal.h"  // and survive a second inclusion
