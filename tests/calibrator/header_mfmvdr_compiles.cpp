// Compiles calibrator/mfmvdr.h on its own: it must include everything it needs.
#include "calibrator/mfmvdr.h"
#include "calibrator/mfmvdr.h"  // and survive a second inclusion
