// Compiles calibrator/take_internal.h on its own: it must include everything it needs.
#include "calibrator/take_internal.h"
#include "calibrator/take_internal.h"  // and survive a second inclusion
