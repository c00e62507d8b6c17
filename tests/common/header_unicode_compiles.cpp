// Compiles the public header common/unicode.h on its own: it must include everything it needs.
#include "common/unicode.h"
#include "common/unicode.h"  // and survive a second inclusion
