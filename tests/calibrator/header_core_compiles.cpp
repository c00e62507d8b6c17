// Compiles calibrator/core.h on its own: it must include everything it needs.
#include "calibrator/core.h"
#include "calibrator/core.h"  // and survive a second inclusion
