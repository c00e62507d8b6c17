// Compiles calibrator/stages.h on its own: it must include everything it needs.
#include "calibrator/stages.h"
#include "calibrator/stages.h"  // and survive a second inclusion
