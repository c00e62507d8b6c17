// Compiles calibrator/calfile_internal.h on its own: it must include everything it needs.
#include "calibrator/calfile_internal.h"
#include "calibrator/calfile_internal.h"  // and survive a second inclusion
