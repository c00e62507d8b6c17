// Compiles the header samples/sample_library.h on its own: it must include everything it needs.
#include "samples/sample_library.h"
#include "samples/sample_library.h"  // and survive a second inclusion
