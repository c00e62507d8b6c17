// Compiles devices/serial_port.h on its own: it must include everything it needs.
#include "devices/serial_port.h"
#include "devices/serial_port.h"  // and survive a second inclusion
