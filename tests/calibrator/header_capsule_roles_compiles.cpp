// Compiles calibrator/capsule_roles.h on its own: it must include everything it needs.
#include "calibrator/capsule_roles.h"
#include "calibrator/capsule_roles.h"  // and survive a second inclusion
