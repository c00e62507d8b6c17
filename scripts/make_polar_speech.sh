#!/usr/bin/env bash
# Makes the speech stimulus of the polar-pattern computation, assets/polar/speech.flac: about 12 seconds of
# clean synthetic speech (espeak-ng, two voices, short pauses between sentences), mono, 48 kHz, 16-bit FLAC,
# peaking at -3 dBFS. Deterministic: sox runs in repeatable mode.
#
#   scripts/make_polar_speech.sh [output file]     (default: assets/polar/speech.flac beside this script's parent)
#
# Needs espeak-ng and sox (both in the test dependencies of scripts/setup.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../assets/polar/speech.flac}"
mkdir -p "$(dirname "$out")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

SENTENCES=(
  "en|The north wind and the sun were arguing which of them was stronger."
  "en+f3|A traveller came along, wrapped in a warm cloak."
  "en|They agreed that the one who first made him take it off would be the stronger."
  "en+f3|Then the sun shone out warmly, and at once the traveller took off his cloak."
)

parts=()
i=0
for entry in "${SENTENCES[@]}"; do
  IFS='|' read -r voice text <<<"$entry"
  espeak-ng -v "$voice" -s 160 -w "$work/s$i.wav" "$text"
  sox -R "$work/s$i.wav" -r 48000 -c 1 -b 32 -e floating-point "$work/p$i.wav" rate -v 48000 pad 0 0.35
  parts+=("$work/p$i.wav")
  i=$((i + 1))
done
sox -R "${parts[@]}" "$work/all.wav"
sox -R "$work/all.wav" -b 16 -C 8 "$out" gain -n -3 trim 0 12
soxi "$out"
