#!/usr/bin/env bash
# Sets up the machine, builds the GUI program and its bundle folder (not the tests and benches: scripts/test.sh
# builds everything) and starts the program from that folder. Arguments are recordings (.wav, .flac) to open at
# start. Without a display it says so and exits 1; the console program has its own command, scripts/run_cli.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset): run it in a desktop session or under xvfb-run; the console program is scripts/run_cli.sh" >&2
  exit 1
fi
bash scripts/setup.sh
bash scripts/build.sh kvr_gui_bundle
BUILD_DIR=${KVR_BUILD_DIR:-build}
exec "$PWD/$BUILD_DIR/bundle/KelvarinthVantrelInterface" "$@"
