// Compiles config/platform_internal.h on its own: it must include everything it needs.
#include "config/platform_internal.h"
#include "config/platform_internal.h"  // and survive a second inclusion
