#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Q-71 need,
# when any is missing. Safe to run again: it installs nothing that is present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  libsdl2-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libfluidsynth-dev timgm6mb-soundfont
  libespeak-ng-dev
)
if [ "${Q71_SETUP_TESTS:-0}" = 1 ]; then
  # Tests: the test build compiles with clang and its sanitizer runtimes and
  # links with lld; ccache keeps its objects for the next run; the
  # screenshot test reads pictures back with ImageMagick and netpbm; zlib is the
  # decoder benchmark's yardstick; the stand-in check reads definitions with
  # Universal Ctags.
  packages+=(clang libclang-rt-14-dev lld ccache imagemagick netpbm zlib1g-dev xvfb xauth universal-ctags)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  run=()
  [ "$(id -u)" -ne 0 ] && run=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get update -qq
  "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
