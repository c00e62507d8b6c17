// Compiles the header doa/mic_array_internal.h on its own: it must include everything it needs.
#include "doa/mic_array_internal.h"
#include "doa/mic_array_internal.h"  // and survive a second inclusion
