#!/usr/bin/env bash
# Makes the demonstration calibrations shipped in ziz_calibrations/: two Generalized Beamformer calibrations
# (a W/G pair and an omni with three figure-eights, 48 kHz, block size 512) measured by generate_calibration
# from generated labelled takes, so that a development build lists Generalized Beamformer kits. The files are
# committed; the bundle copies the folder. Run it again only when the calibrator or the .ziz format changes
# (a run takes a minute or two). The takes are seeded, so the measured values repeat; only the "created" line
# of each file's description changes.
# It also writes the demonstration take assets/demo/pair_3quest_take/: a 17-second labelled take of a W/G pair
# at 16 kHz, 16-bit, that Tools > Generate Generalized Beamformer Calibration turns into a .ziz.
#
#   scripts/make_demo_calibrations.sh [build folder] [output folder]   (defaults: build, ziz_calibrations)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/ziz_calibrations}"
cmake --build "$build" --target make_demo_calibrations -j4
mkdir -p "$out"
"$build/tests/calibrator/make_demo_calibrations" "$out"

take="$root/assets/demo/pair_3quest_take"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tests/calibrator/make_demo_calibrations" --take "$work" >/dev/null
mkdir -p "$take"
for f in demo_dut.wav demo_reference.wav; do
  sox -R "$work/$f" -b 16 -e signed-integer "$take/$f"
done
cp "$work/demo_labels.txt" "$take/demo_labels.txt"
echo "wrote $take ($(du -sk "$take" | cut -f1) KB)"
