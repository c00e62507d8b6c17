// The header compiles on its own.
#include "shell/stream_tee.h"
