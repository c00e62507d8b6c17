// Compiles devices/serial_port_internal.h on its own: it must include everything it needs.
#include "devices/serial_port_internal.h"
#include "devices/serial_port_internal.h"  // and survive a second inclusion
