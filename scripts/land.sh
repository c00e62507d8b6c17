#!/usr/bin/env bash
# Lands a branch on main through the checks:
#   scripts/land.sh [--tests] BRANCH "SUBJECT"
# merges BRANCH into main's current commit in a scratch worktree of its own (--no-ff, SUBJECT the merge's
# subject: what the branch brings, neither "Merge branch ..." nor a subject opening with the branch's name), runs
# there the format check, the naming check, the build (warnings as errors) and the bugprone and override check on
# the lines the branch touches (.ci/check_changes format, names and tidy), with --tests also the test suite, and
# only then moves main to the merge: a fast-forward, refused when main moved meanwhile. A worktree that has main
# checked out is fast-forwarded in place (refused when it holds uncommitted changes), so its files follow.
# Any failing step leaves main where it was and says which step failed.
# The scratch worktree and its build folder are kept for the next landing (an incremental build):
# $KVR_LAND_DIR, by default a folder of the temporary directory named after the repository. One landing at a
# time per repository (a lock in that folder). $KVR_LAND_JOBS: the build's parallel jobs (the processor count).
set -euo pipefail

usage() {
  echo "usage: scripts/land.sh [--tests] BRANCH \"SUBJECT\"" >&2
  exit 2
}
tests=0
if [[ ${1:-} == --tests ]]; then
  tests=1
  shift
fi
(($# == 2)) || usage
branch=$1
subject=$2

fail() {
  echo "land: $*" >&2
  exit 1
}

common=$(git rev-parse --path-format=absolute --git-common-dir) || fail "not inside a git repository"
branch_commit=$(git rev-parse --verify --quiet "refs/heads/$branch^{commit}") ||
  fail "no branch named $branch"
[[ $branch != main ]] || fail "main is what a branch lands on"
first_line=${subject%%$'\n'*}
if [[ -z ${first_line//[[:space:]]/} ]]; then
  fail "the merge needs a subject that says what the branch brings"
fi
if [[ $first_line =~ ^Merge\ (branch|remote-tracking\ branch|commit)\  ]]; then
  fail "\"$first_line\" names the merge, not what the branch brings: say what it brings"
fi
if [[ ${first_line,,} == "${branch,,}" || ${first_line,,} == "${branch,,}"[^[:alnum:]_-]* ]]; then
  fail "\"$first_line\" opens with the branch's name: say what the branch brings"
fi

land_dir=${KVR_LAND_DIR:-${TMPDIR:-/tmp}/kvr-land-$(id -u)-$(printf '%s' "$common" | cksum | cut -d' ' -f1)}
mkdir -p "$land_dir"
exec 9>"$land_dir/lock"
flock -n 9 || fail "another landing runs in $land_dir"
tree=$land_dir/tree
build=$land_dir/build

main_before=$(git rev-parse --verify "refs/heads/main^{commit}")
if git merge-base --is-ancestor "$branch_commit" "$main_before"; then
  fail "$branch brings nothing main does not hold already"
fi

# The scratch worktree at main's commit, detached (main itself stays where it is until the end).
git worktree prune
if [[ -e $tree/.git ]] && git -C "$tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$tree" merge --abort >/dev/null 2>&1 || true
  git -C "$tree" checkout --quiet --detach --force "$main_before"
  git -C "$tree" clean -fdq
else
  rm -rf "$tree"
  git worktree add --quiet --detach "$tree" "$main_before"
fi
echo "land: merging $branch ($(git rev-parse --short "$branch_commit")) into main ($(git rev-parse --short "$main_before")) in $tree"
if ! git -C "$tree" merge --quiet --no-ff --no-edit -m "$subject" "$branch_commit"; then
  git -C "$tree" merge --abort >/dev/null 2>&1 || true
  fail "$branch does not merge into main without conflicts: merge main into the branch first; main is unchanged"
fi
merge=$(git -C "$tree" rev-parse HEAD)

step() {
  local what=$1 start=$SECONDS
  shift
  echo "land: $what"
  if ! (cd "$tree" && "$@"); then
    fail "$what failed on the merge of $branch; main is unchanged ($(git rev-parse --short "$main_before"))"
  fi
  echo "land: $what passed ($((SECONDS - start)) s)"
}
configure() {
  local launchers=()
  if command -v ccache >/dev/null; then
    launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$build" -G Ninja -DKVR_WARNINGS_AS_ERRORS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    "${launchers[@]}" >"$land_dir/configure.log" 2>&1 || {
    tail -n 40 "$land_dir/configure.log" >&2
    return 1
  }
  cmake --build "$build" -j "${KVR_LAND_JOBS:-$(nproc)}"
}
step "the format check" bash .ci/check_changes format
step "the naming check" bash .ci/check_changes names
step "the build" configure
step "the bugprone and override check" env KVR_CI_BASE="$main_before" KVR_BUILD_DIR="$build" bash .ci/check_changes tidy
if ((tests)); then
  step "the tests" env QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
fi

# Main moves only from the commit the checks started from to the merge.
holder=$(git worktree list --porcelain | awk '/^worktree /{w=substr($0, 10)} $0 == "branch refs/heads/main" {print w}')
if [[ -n $holder ]]; then
  if [[ -n $(git -C "$holder" status --porcelain --untracked-files=no) ]]; then
    fail "main is checked out in $holder with uncommitted changes; main is unchanged (the merge is $merge)"
  fi
  if [[ $(git -C "$holder" rev-parse HEAD) != "$main_before" ]]; then
    fail "main moved while the checks ran; main is unchanged: land again"
  fi
  git -C "$holder" merge --quiet --ff-only "$merge" ||
    fail "main moved while the checks ran; main is unchanged: land again"
else
  git update-ref -m "land: $first_line" refs/heads/main "$merge" "$main_before" ||
    fail "main moved while the checks ran; main is unchanged: land again"
fi
echo "land: main is now $(git rev-parse --short "$merge"): $first_line"
