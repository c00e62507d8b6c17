#!/usr/bin/env bash
# Sets up the machine, builds everything with warnings as errors and runs every test suite. CI (.ci/run) runs
# exactly this, between its checks of the lines a change touches.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
KVR_WARNINGS_AS_ERRORS=ON bash scripts/build.sh
BUILD_DIR=${KVR_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
