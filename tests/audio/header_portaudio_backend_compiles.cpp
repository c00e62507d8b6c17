// The header compiles on its own.
#include "audio/portaudio_backend.h"
