#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, runs and tests with, and (in a git work tree) points git at
# the tree's hooks (scripts/enable_hooks.sh).
# Idempotent and non-interactive: when every package is already there it only checks and returns.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git
  # GUI
  qt6-base-dev qt6-3d-dev qt6-serialport-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  # Qt's own texts (file dialogs, standard buttons, context menus) in the interface's languages
  qt6-translations-l10n
  libqcustomplot-dev libqcustomplot2.1-qt6 libgl-dev
  # the monitor button asks fontconfig which font draws its symbol
  libfontconfig-dev
  # Qt 3D's CMake package needs Qt OpenGL's, which Debian ships apart
  libqt6opengl6-dev
  # audio, media, data
  portaudio19-dev libsndfile1-dev libopencv-dev libnetcdf-dev libhdf5-dev zlib1g-dev libbz2-dev libarchive-dev
  # numerics
  libfftw3-dev libeigen3-dev
  # text, net, system
  nlohmann-json3-dev libicu-dev libcurl4-openssl-dev libssl-dev libffi-dev ca-certificates
  # WebAssembly (clang: also the compiled tier's C compiler, which looks for "clang" first)
  wabt clang-14 clang lld-14 wasi-libc libclang-rt-14-dev-wasm32
  # tests and benchmarks (libsoxr: the resampler bench's peer; libxtst: the seat bench's clicks through the X server)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri espeak-ng sox libsoxr-dev libxtst-dev
  # the catalogue check and the translation scripts
  python3
  # formatting and static checks of the sources (.clang-format, .clang-tidy; CI runs them: .ci/check_changes)
  clang-format-14 clang-tidy-14
  # the readers' fuzzing build (scripts/fuzz.sh): libFuzzer and the sanitizers' runtimes of clang-14
  libclang-rt-14-dev
  # fonts for the interface's seven languages (Latin, Devanagari in core; Chinese, Japanese, Korean in cjk)
  # and the symbols the windows draw
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#PACKAGES[@]} packages present"
  bash "$(dirname "$0")/enable_hooks.sh"
  exit 0
fi

echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
SUDO=()
if [[ $(id -u) -ne 0 ]]; then SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
# The tree's git hooks (the format check of what a commit stages), when the tree is a git work tree.
bash "$(dirname "$0")/enable_hooks.sh"
