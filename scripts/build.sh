#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (the staged programs and data land in build/bundle/).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${KVR_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja
cmake --build "$BUILD_DIR" -j "$(nproc)"
