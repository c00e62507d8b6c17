#!/usr/bin/env bash
# Checks that staged programs hold no path of the source tree: a shipped program must never look in the build
# machine's source folder, nor carry its name in debug information or messages.
#
#   bash scripts/check_no_source_paths.sh SOURCE_ROOT PROGRAM...
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: check_no_source_paths.sh SOURCE_ROOT PROGRAM..." >&2
  exit 2
fi
root=${1%/}
shift
status=0
for program in "$@"; do
  if [[ ! -f $program ]]; then
    echo "check_no_source_paths: $program: no such file" >&2
    status=1
    continue
  fi
  hits=$(strings -a "$program" | grep -F -c -- "$root" || true)
  if [[ $hits -ne 0 ]]; then
    echo "check_no_source_paths: $program holds $hits strings naming $root, first:" >&2
    strings -a "$program" | grep -F -- "$root" | head -3 >&2
    status=1
  else
    echo "check_no_source_paths: $(basename "$program") holds no path of $root"
  fi
done
exit $status
