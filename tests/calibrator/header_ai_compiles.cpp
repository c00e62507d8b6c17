// Compiles calibrator/ai.h on its own: it must include everything it needs.
#include "calibrator/ai.h"
#include "calibrator/ai.h"  // and survive a second inclusion
