// Compiles the header samples/ca_certs.h on its own: it must include everything it needs.
#include "samples/ca_certs.h"
#include "samples/ca_certs.h"  // and survive a second inclusion
