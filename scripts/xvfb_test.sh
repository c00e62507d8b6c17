#!/bin/bash
# Runs a test program under a virtual X server with Mesa's software renderer: the Qt 3D suites (label gl) need
# an OpenGL context, which the offscreen platform does not give.
export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1920x1200x24" "$@"
