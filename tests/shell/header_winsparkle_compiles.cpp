// The header compiles on its own.
#include "shell/winsparkle.h"
