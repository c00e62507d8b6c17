// Compiles the header doa/engine_spec.h on its own: it must include everything it needs.
#include "doa/engine_spec.h"
#include "doa/engine_spec.h"  // and survive a second inclusion
