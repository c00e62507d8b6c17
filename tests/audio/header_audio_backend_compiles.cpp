// The header compiles on its own.
#include "audio/audio_backend.h"
