#pragma once
// The console program's kit services over the process-wide kit registry, whose own header the source
// pipeline reads. Used on the console program's one thread.
#include "cli/cli_internal.h"
#include "registry/kit_registry.h"
