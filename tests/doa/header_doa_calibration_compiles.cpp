// Compiles the header doa/doa_calibration.h on its own: it must include everything it needs.
#include "doa/doa_calibration.h"
#include "doa/doa_calibration.h"  // and survive a second inclusion
