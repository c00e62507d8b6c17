#pragma once
// The console program's kit services over the process-wide kit registry, bound to the source pipeline through
// processors::RegistryBridge. Used on the console program's one thread.
#include "cli/cli_internal.h"
#include "pipeline/registry_bridge.h"
