// Compiles calibrator/file_io_internal.h on its own: it must include everything it needs.
#include "calibrator/file_io_internal.h"
#include "calibrator/file_io_internal.h"  // and survive a second inclusion
