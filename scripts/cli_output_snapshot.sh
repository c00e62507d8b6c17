#!/usr/bin/env bash
# Renders every demonstration recording through every kit and mode the console program offers, and writes one
# manifest line per run: recording, kit, mode, exit status, and SHA-256 of the output WAV, standard output and
# standard error. Two manifests made by two builds compare with `diff`; the outputs of a refactoring must match.
#
#   bash scripts/cli_output_snapshot.sh CLI MANIFEST [RECORDINGS_DIR]
#   bash scripts/cli_output_snapshot.sh --compare OLD_MANIFEST NEW_MANIFEST
set -euo pipefail

if [[ ${1:-} == --compare ]]; then
  if diff -u "$2" "$3"; then
    echo "cli_output_snapshot: $(wc -l < "$2") runs identical"
    exit 0
  fi
  echo "cli_output_snapshot: manifests differ" >&2
  exit 1
fi

CLI=$(realpath "$1")
MANIFEST=$2
RECORDINGS=$(realpath "${3:-$(dirname "$0")/../assets/demo}")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The valid options follow the error message of an unknown label, two spaces in.
list_after_error() { sed -n 's/^  //p'; }

mapfile -t KITS < <("$CLI" --input "$RECORDINGS/orv_tabletop.flac" --output "$WORK/x.wav" \
  --vantrel "(none)" --mode "(none)" 2>&1 | list_after_error)

jobs_file="$WORK/jobs"
: > "$jobs_file"
for kit in "${KITS[@]}"; do
  # A kit lists its modes only for a recording it accepts: take the union over every recording.
  mapfile -t MODES < <(for rec in "$RECORDINGS"/*.flac "$RECORDINGS"/*.wav; do
    [[ -f $rec ]] || continue
    "$CLI" --input "$rec" --output "$WORK/x.wav" --vantrel "$kit" --mode "(none)" 2>&1 | list_after_error || true
  done | awk '!seen[$0]++')
  for mode in "${MODES[@]}"; do
    for rec in "$RECORDINGS"/*.flac "$RECORDINGS"/*.wav; do
      [[ -f $rec ]] || continue
      printf '%s\t%s\t%s\n' "$rec" "$kit" "$mode" >> "$jobs_file"
    done
  done
done

# Paths of this run (output files, the recordings folder) are replaced by fixed words, so two checkouts compare.
normalise() { sed -e "s#$WORK/[0-9]*#OUT#g" -e "s#$RECORDINGS/#RECORDINGS/#g"; }

run_one() {
  local rec=$1 kit=$2 mode=$3 n=$4
  local out="$WORK/$n.wav" status=0
  "$CLI" --input "$rec" --output "$out" --vantrel "$kit" --mode "$mode" \
    > "$WORK/$n.out" 2> "$WORK/$n.err" || status=$?
  local wav_sum=-
  [[ -f $out ]] && wav_sum=$(sha256sum < "$out" | cut -c1-16)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(basename "$rec")" "$kit" "$mode" "$status" "$wav_sum" \
    "$(normalise < "$WORK/$n.out" | sha256sum | cut -c1-16)" \
    "$(normalise < "$WORK/$n.err" | sha256sum | cut -c1-16)" > "$WORK/$n.line"
  rm -f "$out"
}
export -f run_one normalise
export CLI WORK RECORDINGS

n=0
while IFS=$'\t' read -r rec kit mode; do
  n=$((n + 1))
  printf '%s\0%s\0%s\0%s\0' "$rec" "$kit" "$mode" "$n"
done < "$jobs_file" | xargs -0 -n 4 -P "$(nproc)" bash -c 'run_one "$@"' _

cat "$WORK"/*.line | LC_ALL=C sort > "$MANIFEST"
echo "cli_output_snapshot: $(wc -l < "$MANIFEST") runs written to $MANIFEST"
