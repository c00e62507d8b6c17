// Compiles calibrator/npy_internal.h on its own: it must include everything it needs.
#include "calibrator/npy_internal.h"
#include "calibrator/npy_internal.h"  // and survive a second inclusion
