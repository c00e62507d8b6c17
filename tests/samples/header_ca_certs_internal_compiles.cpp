// Compiles the header samples/ca_certs_internal.h on its own: it must include everything it needs.
#include "samples/ca_certs_internal.h"
#include "samples/ca_certs_internal.h"  // and survive a second inclusion
