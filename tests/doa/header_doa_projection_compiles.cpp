// Compiles the header doa/doa_projection.h on its own: it must include everything it needs.
#include "doa/doa_projection.h"
#include "doa/doa_projection.h"  // and survive a second inclusion
