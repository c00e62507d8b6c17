// Compiles calibrator/calfile.h on its own: it must include everything it needs.
#include "calibrator/calfile.h"
#include "calibrator/calfile.h"  // and survive a second inclusion
