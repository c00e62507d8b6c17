#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (the staged programs and data land in build/bundle/).
# With arguments, builds only those targets (and what they need), e.g. kvr_cli_bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${KVR_BUILD_DIR:-build}
# KVR_WARNINGS_AS_ERRORS=ON in the environment (the test command sets it) makes every warning stop the build.
cmake -S . -B "$BUILD_DIR" -G Ninja ${KVR_WARNINGS_AS_ERRORS:+"-DKVR_WARNINGS_AS_ERRORS=$KVR_WARNINGS_AS_ERRORS"}
if (($# > 0)); then
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target "$@"
else
  cmake --build "$BUILD_DIR" -j "$(nproc)"
fi
