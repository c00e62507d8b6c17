// Compiles calibrator/ai_internal.h on its own: it must include everything it needs.
#include "calibrator/ai_internal.h"
#include "calibrator/ai_internal.h"  // and survive a second inclusion
