#include "cli/kit_services_internal.h"
