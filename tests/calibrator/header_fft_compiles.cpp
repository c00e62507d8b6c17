// Compiles calibrator/fft.h on its own: it must include everything it needs.
#include "calibrator/fft.h"
#include "calibrator/fft.h"  // and survive a second inclusion
