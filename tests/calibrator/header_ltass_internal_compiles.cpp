// Compiles calibrator/ltass_internal.h on its own: it must include everything it needs.
#include "calibrator/ltass_internal.h"
#include "calibrator/ltass_internal.h"  // and survive a second inclusion
