// Compiles calibrator/ltass.h on its own: it must include everything it needs.
#include "calibrator/ltass.h"
#include "calibrator/ltass.h"  // and survive a second inclusion
