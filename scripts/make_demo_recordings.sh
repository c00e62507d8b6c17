#!/usr/bin/env bash
# Makes the demonstration recordings shipped in assets/demo/: one short synthetic multichannel take per kit,
# at the kit's channel count and a rate it runs at. A sentence spoken by espeak-ng reaches every capsule of a
# small simulated array with its own propagation delay (a far-field talker at a fixed direction, 343 m/s) and
# gain, over low-level independent noise per capsule; the channels are merged into one 16-bit FLAC file.
# Deterministic: sox runs in repeatable mode, so the same tools give the same files.
#
#   scripts/make_demo_recordings.sh [output folder]     (default: assets/demo beside this script's parent)
#
# The Pellavine's direction-of-arrival take (pellavine_xyz_omni_48k.flac) is a coincident first-order array
# instead: the omni W and the figure-eights X, Y, Z hear the talker at once, each with its directional gain, so
# the direction-of-arrival (Tools > Apply DoA to Recording, which runs at 48 kHz) finds the talker where it was
# placed: 60 degrees to the left of straight ahead (counter-clockwise seen from above), 20 degrees up.
#
# Needs espeak-ng and sox (both in the test dependencies of scripts/setup.sh). Each file stays well under
# 300 KB: 2 seconds (1 s for the 48 kHz-only kits), FLAC at its highest compression, noise at -70 dBFS.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../assets/demo}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

SENTENCE="Hello from the array. Can you hear me?"
AZIMUTH_DEG=30      # talker direction in the array plane, degrees from the array's +x axis

# name | rate | seconds | capsule x,y positions in millimetres (one per channel, in channel order) | per-channel gains
KITS=(
  "pellavine_xyz_omni|16000|2|0,0 5,0 0,5 0,0|1.0 0.7 0.5 0.2"
  # Each boom's omni and gradient sit at one point, as in the kit (the Boomless ambient beam nulls the talker).
  "corvane_boom_headset|16000|2|0,0 0,0 30,0 30,0 60,0 60,0|1.0 0.8 0.9 0.7 0.6 0.5"
  "tembrel_module|16000|2|0,0 10,0|1.0 0.8"
  "lisktor_shotgun|16000|2|0,0 10,0 40,0 50,0 80,0 90,0|1.0 0.8 1.0 0.8 1.0 0.8"
  "orv_tabletop|16000|2|0,0 20,0 0,20|1.0 0.9 0.9"
  # The glasses' talker is the wearer: each pair's omni and gradients sit at one point, the Z gradients point at
  # the mouth (the omni's gain) and the front Y gradients across it (a tenth of the omni: the mouth a little
  # ahead of straight below), so the voice beams pass it and the anti-speech beams cancel it.
  "nimbrel_glasses|16000|2|0,0 0,0 -70,0 -70,0 -70,0 70,0 70,0 70,0|0.9 0.9 1.0 0.1 1.0 1.0 0.1 1.0"
  "halvek_camera_board|48000|1|-24,-24 -24,-24 -24,24 -24,24 24,24 24,24 24,-24 24,-24|1.0 0.8 1.0 0.8 1.0 0.8 1.0 0.8"
  "drasken_camera_board|48000|1|55,21 55,-21 -55,-21 -55,21|1.0 1.0 1.0 1.0"
)

espeak-ng -v en -s 150 -w "$work/speech.wav" "$SENTENCE"

for entry in "${KITS[@]}"; do
  IFS='|' read -r name rate seconds positions gains <<<"$entry"
  read -r -a pos <<<"$positions"
  read -r -a gain <<<"$gains"
  n=${#pos[@]}
  sox -R "$work/speech.wav" -r "$rate" -c 1 -b 32 -e floating-point "$work/speech_$rate.wav" \
      rate -v "$rate" pad 0.15 "$seconds" trim 0 "$seconds"
  # One long noise run; each capsule takes its own stretch of it, so the channels' noise is uncorrelated.
  sox -R -n -r "$rate" -c 1 -b 32 -e floating-point "$work/noise.wav" \
      synth "$(awk -v s="$seconds" -v n="$n" 'BEGIN { print s * (n + 1) }')" whitenoise vol 0.0003
  channels=()
  for ((c = 0; c < n; c++)); do
    IFS=',' read -r x y <<<"${pos[$c]}"
    # Arrival relative to the array origin: capsules nearer the talker hear it first. A constant 1 ms offset
    # keeps every delay positive.
    delay=$(awk -v x="$x" -v y="$y" -v az="$AZIMUTH_DEG" \
      'BEGIN { a = az * 3.14159265358979 / 180; printf "%.6f", 0.001 - (x * cos(a) + y * sin(a)) / 1000 / 343 }')
    sox -R "$work/speech_$rate.wav" "$work/talk_$c.wav" delay "$delay" vol "${gain[$c]}" trim 0 "$seconds"
    sox -R "$work/noise.wav" "$work/noise_$c.wav" trim "$(awk -v s="$seconds" -v c="$c" 'BEGIN { print s * c }')" "$seconds"
    sox -R -m "$work/talk_$c.wav" "$work/noise_$c.wav" "$work/ch_$c.wav"
    channels+=("$work/ch_$c.wav")
  done
  if ((n == 1)); then
    sox -R "${channels[0]}" -b 16 -C 8 "$out/$name.flac"
  else
    sox -R -M "${channels[@]}" -b 16 -C 8 "$out/$name.flac"
  fi
  echo "wrote $out/$name.flac ($n ch, $rate Hz, $(stat -c %s "$out/$name.flac") bytes)"
done

# The Pellavine at 48 kHz: W omni, X toward the device's right, Y straight ahead, Z up.
name=pellavine_xyz_omni_48k
rate=48000
seconds=2
read -r -a gain <<<"$(awk 'BEGIN { d = 3.14159265358979 / 180; az = 60 * d; el = 20 * d
  printf "1.0 %.6f %.6f %.6f", -sin(az) * cos(el), cos(az) * cos(el), sin(el) }')"
sox -R "$work/speech.wav" -r "$rate" -c 1 -b 32 -e floating-point "$work/speech_$rate.wav" \
    rate -v "$rate" pad 0.15 "$seconds" trim 0 "$seconds"
sox -R -n -r "$rate" -c 1 -b 32 -e floating-point "$work/noise.wav" synth "$((seconds * 5))" whitenoise vol 0.0003
channels=()
for c in 0 1 2 3; do
  sox -R "$work/speech_$rate.wav" "$work/talk_$c.wav" vol "${gain[$c]}" trim 0 "$seconds"
  sox -R "$work/noise.wav" "$work/noise_$c.wav" trim "$((seconds * c))" "$seconds"
  sox -R -m "$work/talk_$c.wav" "$work/noise_$c.wav" "$work/ch_$c.wav"
  channels+=("$work/ch_$c.wav")
done
sox -R -M "${channels[@]}" -b 16 -C 8 "$out/$name.flac"
echo "wrote $out/$name.flac (4 ch, $rate Hz, $(stat -c %s "$out/$name.flac") bytes)"
