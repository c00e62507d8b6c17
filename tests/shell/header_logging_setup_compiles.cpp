// The header compiles on its own.
#include "shell/logging_setup.h"
