// Compiles calibrator/child_process_internal.h on its own: it must include everything it needs.
#include "calibrator/child_process_internal.h"
#include "calibrator/child_process_internal.h"  // and survive a second inclusion
