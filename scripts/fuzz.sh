#!/usr/bin/env bash
# Builds one of the readers' libFuzzer programs (fuzz/) in build-fuzz/ with clang-14 and runs it for a set time:
#   scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#   scripts/fuzz.sh --list
# TARGET is a program's short name (json, npz, ziz, wasm, plugin, archive, recording, wav_ixml, label_file,
# mic_array, doa_take); SECONDS defaults to 300. The corpus grows in build-fuzz/fuzz/corpus/TARGET, seeded from
# fuzz/seeds/TARGET when that folder exists and, for wasm, plugin and archive, from the project's own modules
# (the kit module, the demonstration kits, the test modules built from C and from WebAssembly text) and plugin
# archives made of them, gathered in build-fuzz/fuzz/seeds/TARGET. A crash, leak, time-out or out-of-memory input
# is written to build-fuzz/fuzz/findings/TARGET/ and the script exits non-zero. Each finding belongs in the normal
# test suite as a regression case. What the code under test writes to standard output and error (a decoder's
# resync messages, a module's own prints) is dropped; libFuzzer's own lines remain. KVR_FUZZ_JOBS sets the
# build's parallelism (default 4). Never part of the default build, the tests or CI.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(json npz ziz wasm plugin archive recording wav_ixml label_file mic_array doa_take)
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

# The project's own modules as seeds of the module and archive readers.
if [[ $target == wasm || $target == plugin || $target == archive ]]; then
  cmake --build "$dir" -j "${KVR_FUZZ_JOBS:-4}" --target kvr_kit_module kvr_demo_kit_module \
    $(sed -n 's/^KVR_\(HANG\|BUDGET\)_FIXTURE_TARGETS:INTERNAL=//p' "$dir/CMakeCache.txt" | tr ';' ' ')
  modules=$dir/fuzz/seeds/modules
  rm -rf "$modules"
  mkdir -p "$modules"
  find "$dir" -name '*.kvp2' -not -path "$dir/fuzz/*" -exec cp {} "$modules/" \;
  for wat in tests/plugins/wasm_fixtures/*.wat kits/test_plugins/*.wat; do
    wat2wasm "$wat" -o "$modules/$(basename "${wat%.wat}").kvp2"
  done
  if [[ $target == archive ]]; then
    archives=$dir/fuzz/seeds/archive
    rm -rf "$archives"
    mkdir -p "$archives"
    python3 - "$modules" "$archives" <<'PY'
import pathlib, sys, tarfile, zipfile
modules, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
picked = sorted(p for p in modules.glob('*.kvp2') if p.stat().st_size < 65536)[:6]
for p in picked:
    with zipfile.ZipFile(out / (p.stem + '.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
        z.write(p, p.stem + '/' + p.name)
        z.writestr(p.stem + '/README.txt', 'plugin ' + p.stem + '\n')
    with tarfile.open(out / (p.stem + '.tar.bz2'), 'w:bz2') as t:
        t.add(p, p.name)
PY
    seeds+=("$archives")
  else
    seeds+=("$modules")
  fi
fi
# Leaks are findings; an allocation past the limit is reported as out-of-memory rather than returned as null.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
exec "$dir/fuzz/kvr_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
  -close_fd_mask=3 -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$corpus" "${seeds[@]}"
