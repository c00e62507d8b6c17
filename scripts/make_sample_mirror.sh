#!/usr/bin/env bash
# Builds the sample mirror shipped beside the programs: the demonstration recordings of assets/demo named
# after their kits' texts in the Vantrel dropdown, a generic 3QUEST clip with its labels sidecar, and the two
# echo-reference clips under aec_playback/ ("Speech" spoken by espeak-ng, "Pink Noise" from sox). Every file
# is stamped with its SHA-256 before its extension, and sample_audio.manifest.json lists them all, so the
# Samples menu and the echo-reference menu work offline from this mirror.
#
#   scripts/make_sample_mirror.sh <mirror folder> <manifest file>
#
# Deterministic (sox in repeatable mode); needs espeak-ng, sox and sha256sum.
set -euo pipefail

out="$1"
manifest="$2"
here="$(cd "$(dirname "$0")/.." && pwd)"
demo="$here/assets/demo"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rm -rf "$out"
mkdir -p "$out/aec_playback" "$(dirname "$manifest")"
keys=()

# Copies $1 into the mirror as the key $2 (a path below the mirror) stamped with its digest.
stamp() {
  local source="$1" key="$2"
  local sha dir base stem ext stamped
  sha="$(sha256sum "$source" | cut -d' ' -f1)"
  dir="$(dirname "$key")"
  base="$(basename "$key")"
  stem="${base%.*}"
  ext="${base##*.}"
  stamped="$stem.$sha.$ext"
  if [ "$dir" = "." ]; then key="$stamped"; else key="$dir/$stamped"; fi
  cp "$source" "$out/$key"
  keys+=("$key")
}

dot=$'\xc2\xb7'
stamp "$demo/corvane_boom_headset.flac" "Boom Headset Vantrel (Corvane).flac"
# The Pellavine's clip is its 48 kHz take, so Tools > Apply DoA to Recording (which runs at 48 kHz) accepts it.
stamp "$demo/pellavine_xyz_omni_48k.flac" "XYZ + Omni Vantrel (Pellavine).flac"
stamp "$demo/tembrel_module.flac" "Modules Vantrel (Tembrel) $dot QM400.flac"
stamp "$demo/lisktor_shotgun.flac" "Shotgun Vantrel (Lisktor).flac"
stamp "$demo/orv_tabletop.flac" "Tabletop Vantrel (Orv).flac"
stamp "$demo/nimbrel_glasses.flac" "Smart Glasses Vantrel (Nimbrel).flac"
stamp "$demo/halvek_camera_board.flac" "Camera Vantrel (Halvek).flac"
stamp "$demo/drasken_camera_board.flac" "Camera Board Vantrel (Drasken).flac"

# A generic clip under a 3QUEST condition's name, with Audacity labels for its Section list.
stamp "$demo/tembrel_module.flac" "Standard 3QUEST.flac"
printf '0.000000\t1.000000\tStandard 3QUEST first half\n1.000000\t2.000000\tStandard 3QUEST second half\n' \
  > "$work/Standard 3QUEST_labels.txt"
stamp "$work/Standard 3QUEST_labels.txt" "Standard 3QUEST_labels.txt"

# The echo-reference clips: mono, 48 kHz, 16-bit.
espeak-ng -v en -s 150 -w "$work/speech_raw.wav" \
  "This is the loudspeaker playback of the echo cancelling demonstration. Talk over it to hear it removed."
sox -R "$work/speech_raw.wav" -r 48000 -c 1 -b 16 "$work/Speech.wav"
sox -R -n -r 48000 -c 1 -b 16 "$work/Pink Noise.wav" synth 4 pinknoise vol 0.3
stamp "$work/Speech.wav" "aec_playback/Speech.wav"
stamp "$work/Pink Noise.wav" "aec_playback/Pink Noise.wav"

{
  printf '{\n  "format_version": 1,\n  "files": [\n'
  n=${#keys[@]}
  for i in "${!keys[@]}"; do
    sep=","
    [ "$i" -eq $((n - 1)) ] && sep=""
    printf '    "%s"%s\n' "${keys[$i]}" "$sep"
  done
  printf '  ]\n}\n'
} > "$manifest"
