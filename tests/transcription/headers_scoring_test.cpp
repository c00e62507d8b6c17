// Proves the header compiles on its own.
#include "transcription/scoring.h"
