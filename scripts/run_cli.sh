#!/usr/bin/env bash
# Sets up the machine, builds the console program and its bundle folder (not the tests and benches:
# scripts/test.sh builds everything) and starts the program from that folder. (scripts/run.sh starts the GUI
# program.)
# With arguments, they go to the console program as they are; without, it renders a demonstration recording
# through a built-in kit into build/demo_out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh kvr_cli_bundle
BUILD_DIR=${KVR_BUILD_DIR:-build}
CLI="$PWD/$BUILD_DIR/bundle/KelvarinthVantrelInterfaceCli"
if (($# > 0)); then
  exec "$CLI" "$@"
fi
mkdir -p "$BUILD_DIR/demo_out"
"$CLI" --input "$BUILD_DIR/bundle/assets/demo/orv_tabletop.flac" --output "$BUILD_DIR/demo_out/orv_omni.wav" \
  --vantrel "Tabletop Vantrel (Orv)" --mode Omni
echo "Rendered build/demo_out/orv_omni.wav; the console program is $CLI (try --help)."
