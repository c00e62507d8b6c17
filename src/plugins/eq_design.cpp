#include "plugins/eq_design.h"
