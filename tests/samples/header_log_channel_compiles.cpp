// Compiles the header samples/log_channel.h on its own: it must include everything it needs.
#include "samples/log_channel.h"
#include "samples/log_channel.h"  // and survive a second inclusion
