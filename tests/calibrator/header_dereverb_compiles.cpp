// Compiles calibrator/dereverb.h on its own: it must include everything it needs.
#include "calibrator/dereverb.h"
#include "calibrator/dereverb.h"  // and survive a second inclusion
