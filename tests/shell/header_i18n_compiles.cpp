// The header compiles on its own.
#include "shell/i18n.h"
