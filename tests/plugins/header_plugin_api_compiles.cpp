// The shared plugin surface compiles on its own.
#include "plugins/plugin_api.h"
