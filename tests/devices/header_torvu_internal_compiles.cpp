// Compiles devices/torvu_internal.h on its own: it must include everything it needs.
#include "devices/torvu_internal.h"
#include "devices/torvu_internal.h"  // and survive a second inclusion
