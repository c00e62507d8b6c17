// Proves the header compiles on its own.
#include "transcription/speech_engine.h"
