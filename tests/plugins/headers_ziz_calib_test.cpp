// The public calibration header compiles on its own.
#include "plugins/ziz_calib.h"
