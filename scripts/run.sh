#!/usr/bin/env bash
# Sets up the machine, builds everything and starts the programs from the staged bundle folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${KVR_BUILD_DIR:-build}
echo "Built into $BUILD_DIR/bundle. The programs are not built yet; nothing to start."
