// The engines' umbrella header (and so every engine header) compiles on its own as C++.
#include "dsp/kit_dsp.h"
