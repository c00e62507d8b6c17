// Compiles calibrator/json_reader.h on its own: it must include everything it needs.
#include "calibrator/json_reader.h"
#include "calibrator/json_reader.h"  // and survive a second inclusion
