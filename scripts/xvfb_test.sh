#!/bin/bash
# Runs a test program under a virtual X server with Mesa's software renderer: the Qt 3D suites (label gl) need
# an OpenGL context, which the offscreen platform does not give. The server picks a free display itself and
# names it once it accepts connections, so test programs started side by side never share or race for one.
# KVR_XVFB_SCREEN sets the screen (width x height x depth, default 1920x1200x24).
set -u
export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${KVR_XVFB_SCREEN:-1920x1200x24}" -nolisten tcp 3>"$displayfile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 200); do
    [ -s "$displayfile" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
display=$(head -n 1 "$displayfile")
if [ -z "$display" ]; then
    echo "xvfb_test: the virtual X server did not start" >&2
    exit 1
fi
DISPLAY=":$display" "$@"
