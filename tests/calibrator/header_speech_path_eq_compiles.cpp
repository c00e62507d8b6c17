// Compiles calibrator/speech_path_eq.h on its own: it must include everything it needs.
#include "calibrator/speech_path_eq.h"
#include "calibrator/speech_path_eq.h"  // and survive a second inclusion
