#!/usr/bin/env bash
# Builds one of the readers' libFuzzer programs (fuzz/) in build-fuzz/ with clang-14 and runs it for a set time:
#   scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#   scripts/fuzz.sh --list
# TARGET is a program's short name (json, npz, ziz, wasm, archive, recording, wav_ixml, label_file, mic_array,
# doa_take); SECONDS defaults to 300. The corpus grows in build-fuzz/fuzz/corpus/TARGET (seeded from
# fuzz/seeds/TARGET when that folder exists); a crash, leak, time-out or out-of-memory input is written to
# build-fuzz/fuzz/findings/TARGET/ and the script exits non-zero. Each finding belongs in the normal test suite as
# a regression case. KVR_FUZZ_JOBS sets the build's parallelism (default 4). Never part of the default build,
# the tests or CI.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(json npz ziz wasm archive recording wav_ixml label_file mic_array doa_take)
if [[ ${1:-} == --list || -z ${1:-} ]]; then
  printf '%s\n' "${targets[@]}"
  [[ -n ${1:-} ]] && exit 0
  echo "usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=${2:-300}
shift
(($# > 0)) && shift
if [[ ! " ${targets[*]} " == *" $target "* ]]; then
  echo "fuzz: unknown target '$target' (scripts/fuzz.sh --list)" >&2
  exit 2
fi

dir=build-fuzz
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [[ ! -f $dir/CMakeCache.txt ]]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DKVR_FUZZ=ON -DKVR_BUILD_TESTS=OFF -DKVR_BUILD_BENCH=OFF \
    "${launcher[@]}"
fi
cmake --build "$dir" -j "${KVR_FUZZ_JOBS:-4}" --target "kvr_fuzz_$target"

corpus=$dir/fuzz/corpus/$target
findings=$dir/fuzz/findings/$target
mkdir -p "$corpus" "$findings"
seeds=()
if [[ -d fuzz/seeds/$target ]]; then seeds=("fuzz/seeds/$target"); fi
# Leaks are findings; an allocation past the limit is reported as out-of-memory rather than returned as null.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
exec "$dir/fuzz/kvr_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$corpus" "${seeds[@]}"
