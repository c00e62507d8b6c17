// Compiles calibrator/calib.h on its own: it must include everything it needs.
#include "calibrator/calib.h"
#include "calibrator/calib.h"  // and survive a second inclusion
