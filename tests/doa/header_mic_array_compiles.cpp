// Compiles the header doa/mic_array.h on its own: it must include everything it needs.
#include "doa/mic_array.h"
#include "doa/mic_array.h"  // and survive a second inclusion
