// Compiles calibrator/sound_file_internal.h on its own: it must include everything it needs.
#include "calibrator/sound_file_internal.h"
#include "calibrator/sound_file_internal.h"  // and survive a second inclusion
