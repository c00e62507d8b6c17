// Compiles calibrator/fixed.h on its own: it must include everything it needs.
#include "calibrator/fixed.h"
#include "calibrator/fixed.h"  // and survive a second inclusion
