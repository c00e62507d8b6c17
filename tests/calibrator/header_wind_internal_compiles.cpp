// Compiles calibrator/wind_internal.h on its own: it must include everything it needs.
#include "calibrator/wind_internal.h"
#include "calibrator/wind_internal.h"  // and survive a second inclusion
