// Compiles calibrator/ziz.h on its own: it must include everything it needs.
#include "calibrator/ziz.h"
#include "calibrator/ziz.h"  // and survive a second inclusion
