// Proves the header compiles on its own.
#include "transcription/model_loading.h"
