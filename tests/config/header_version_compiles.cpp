// Compiles config/version.h on its own: it must include everything it needs.
#include "config/version.h"
#include "config/version.h"  // and survive a second inclusion
