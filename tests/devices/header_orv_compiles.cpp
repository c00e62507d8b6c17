// Compiles devices/orv.h on its own: it must include everything it needs.
#include "devices/orv.h"
#include "devices/orv.h"  // and survive a second inclusion
