// Compiles calibrator/linalg.h on its own: it must include everything it needs.
#include "calibrator/linalg.h"
#include "calibrator/linalg.h"  // and survive a second inclusion
