// Compiles calibrator/level_stages_internal.h on its own: it must include everything it needs.
#include "calibrator/level_stages_internal.h"
#include "calibrator/level_stages_internal.h"  // and survive a second inclusion
