// Compiles calibrator/nd_array.h on its own: it must include everything it needs.
#include "calibrator/nd_array.h"
#include "calibrator/nd_array.h"  // and survive a second inclusion
