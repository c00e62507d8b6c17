// Compiles calibrator/post_filter_internal.h on its own: it must include everything it needs.
#include "calibrator/post_filter_internal.h"
#include "calibrator/post_filter_internal.h"  // and survive a second inclusion
