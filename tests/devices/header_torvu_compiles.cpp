// Compiles devices/torvu.h on its own: it must include everything it needs.
#include "devices/torvu.h"
#include "devices/torvu.h"  // and survive a second inclusion
