#!/usr/bin/env bash
# Draws the device picture of the live DoA window, pellavine_front.png, at the repository top (committed; the
# bundle copies it beside the programs). Run it again only when the drawing changes.
#
#   scripts/make_pellavine_picture.sh [build folder]   (default: build)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target kvr_make_pellavine_picture -j4
QT_QPA_PLATFORM=offscreen "$build/src/views/doa_sphere/kvr_make_pellavine_picture" "$root/pellavine_front.png"
