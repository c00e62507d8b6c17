// Compiles calibrator/stats.h on its own: it must include everything it needs.
#include "calibrator/stats.h"
#include "calibrator/stats.h"  // and survive a second inclusion
