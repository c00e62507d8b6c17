// Compiles calibrator/capsule_roles_internal.h on its own: it must include everything it needs.
#include "calibrator/capsule_roles_internal.h"
#include "calibrator/capsule_roles_internal.h"  // and survive a second inclusion
