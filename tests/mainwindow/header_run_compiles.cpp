// The header compiles on its own.
#include "mainwindow/run.h"
