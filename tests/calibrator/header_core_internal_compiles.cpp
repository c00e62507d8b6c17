// Compiles calibrator/core_internal.h on its own: it must include everything it needs.
#include "calibrator/core_internal.h"
#include "calibrator/core_internal.h"  // and survive a second inclusion
