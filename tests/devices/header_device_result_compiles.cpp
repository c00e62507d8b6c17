// Compiles devices/device_result.h on its own: it must include everything it needs.
#include "devices/device_result.h"
#include "devices/device_result.h"  // and survive a second inclusion
