// Each header of the console program compiles on its own.
#include "cli/cli.h"
