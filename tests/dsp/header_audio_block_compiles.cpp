// Compiles the public header dsp/audio_block.h on its own: it must include everything it needs.
#include "dsp/audio_block.h"
#include "dsp/audio_block.h"  // and survive a second inclusion
