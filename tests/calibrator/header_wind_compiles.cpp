// Compiles calibrator/wind.h on its own: it must include everything it needs.
#include "calibrator/wind.h"
#include "calibrator/wind.h"  // and survive a second inclusion
