// Compiles calibrator/ubf_config.h on its own: it must include everything it needs.
#include "calibrator/ubf_config.h"
#include "calibrator/ubf_config.h"  // and survive a second inclusion
