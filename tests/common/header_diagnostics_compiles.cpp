// Compiles the public header common/diagnostics.h on its own: it must include everything it needs.
#include "common/diagnostics.h"
#include "common/diagnostics.h"  // and survive a second inclusion
