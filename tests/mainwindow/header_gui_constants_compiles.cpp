// The header compiles on its own.
#include "mainwindow/gui_constants.h"
