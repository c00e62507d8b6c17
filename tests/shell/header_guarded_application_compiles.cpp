// The header compiles on its own.
#include "shell/guarded_application.h"
