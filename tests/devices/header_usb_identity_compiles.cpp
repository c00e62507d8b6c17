// Compiles devices/usb_identity.h on its own: it must include everything it needs.
#include "devices/usb_identity.h"
#include "devices/usb_identity.h"  // and survive a second inclusion
