// The public header compiles on its own.
#include "cli/cli.h"
