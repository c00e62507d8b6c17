// libkvr_first_use_absent.so of the first-use trampolines' tests, built where the test program never looks.
#include "probe.h"

extern "C" int kvr_absent_call(int x) { return x; }
