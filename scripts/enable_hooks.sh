#!/usr/bin/env bash
# Points git at the tree's own hooks (scripts/hooks: the format check of the staged files before a commit), in
# this repository's configuration only, and only when the tree is a git work tree of its own (a source archive
# or an exported tree has none, and nothing changes there). scripts/setup.sh runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
command -v git >/dev/null || exit 0
top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) || exit 0
[[ $(cd "$top" && pwd -P) == "$root" ]] || exit 0
if [[ $(git -C "$root" config --local --get core.hooksPath || true) != scripts/hooks ]]; then
  git -C "$root" config --local core.hooksPath scripts/hooks
  echo "setup: git runs the tree's hooks (scripts/hooks) in $root"
fi
