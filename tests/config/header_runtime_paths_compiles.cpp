// Compiles config/runtime_paths.h on its own: it must include everything it needs.
#include "config/runtime_paths.h"
#include "config/runtime_paths.h"  // and survive a second inclusion
