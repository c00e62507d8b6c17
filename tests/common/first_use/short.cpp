// libkvr_first_use_short.so of the first-use trampolines' tests; built with KVR_PROBE_FULL, the copy the
// trampolines are written from (it has kvr_short_gone).
#include "probe.h"

extern "C" {
int kvr_short_kept(int x) { return x + 1000; }
#ifdef KVR_PROBE_FULL
int kvr_short_gone(int x) { return x; }
#endif
}
