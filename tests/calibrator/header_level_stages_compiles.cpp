// Compiles calibrator/level_stages.h on its own: it must include everything it needs.
#include "calibrator/level_stages.h"
#include "calibrator/level_stages.h"  // and survive a second inclusion
