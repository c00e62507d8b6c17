// Compiles calibrator/mfmvdr_internal.h on its own: it must include everything it needs.
#include "calibrator/mfmvdr_internal.h"
#include "calibrator/mfmvdr_internal.h"  // and survive a second inclusion
