// Compiles the public header common/errors.h on its own: it must include everything it needs.
#include "common/errors.h"
#include "common/errors.h"  // and survive a second inclusion
