// Compiles devices/orv_internal.h on its own: it must include everything it needs.
#include "devices/orv_internal.h"
#include "devices/orv_internal.h"  // and survive a second inclusion
