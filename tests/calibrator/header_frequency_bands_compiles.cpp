// Compiles calibrator/frequency_bands.h on its own: it must include everything it needs.
#include "calibrator/frequency_bands.h"
#include "calibrator/frequency_bands.h"  // and survive a second inclusion
