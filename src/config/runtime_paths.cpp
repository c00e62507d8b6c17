#include "config/runtime_paths.h"
