// Compiles registry/kit_registry.h on its own: it must include everything it needs.
#include "registry/kit_registry.h"
#include "registry/kit_registry.h"  // and survive a second inclusion
