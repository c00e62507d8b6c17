// Compiles calibrator/post_filter.h on its own: it must include everything it needs.
#include "calibrator/post_filter.h"
#include "calibrator/post_filter.h"  // and survive a second inclusion
