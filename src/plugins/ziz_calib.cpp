#include "plugins/ziz_calib.h"
