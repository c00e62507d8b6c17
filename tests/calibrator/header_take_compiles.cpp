// Compiles calibrator/take.h on its own: it must include everything it needs.
#include "calibrator/take.h"
#include "calibrator/take.h"  // and survive a second inclusion
