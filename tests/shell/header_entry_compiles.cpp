// The header compiles on its own.
#include "shell/entry.h"
