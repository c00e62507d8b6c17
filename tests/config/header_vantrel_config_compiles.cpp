// Compiles config/vantrel_config.h on its own: it must include everything it needs.
#include "config/vantrel_config.h"
#include "config/vantrel_config.h"  // and survive a second inclusion
