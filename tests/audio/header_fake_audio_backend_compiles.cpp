// The header compiles on its own.
#include "audio/fake_audio_backend.h"
