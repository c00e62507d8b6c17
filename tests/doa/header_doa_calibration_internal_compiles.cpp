// Compiles the header doa/doa_calibration_internal.h on its own: it must include everything it needs.
#include "doa/doa_calibration_internal.h"
#include "doa/doa_calibration_internal.h"  // and survive a second inclusion
