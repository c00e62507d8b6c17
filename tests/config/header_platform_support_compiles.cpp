// Compiles config/platform_support.h on its own: it must include everything it needs.
#include "config/platform_support.h"
#include "config/platform_support.h"  // and survive a second inclusion
