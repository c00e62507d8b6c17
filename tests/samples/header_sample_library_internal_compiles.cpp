// Compiles the header samples/sample_library_internal.h on its own: it must include everything it needs.
#include "samples/sample_library_internal.h"
#include "samples/sample_library_internal.h"  // and survive a second inclusion
