// Compiles devices/usb_identity_internal.h on its own: it must include everything it needs.
#include "devices/usb_identity_internal.h"
#include "devices/usb_identity_internal.h"  // and survive a second inclusion
