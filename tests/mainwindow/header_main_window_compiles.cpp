// The header compiles on its own.
#include "mainwindow/main_window.h"
