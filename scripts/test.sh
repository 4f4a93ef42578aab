#!/usr/bin/env bash
# Sets up, builds and runs the tests. One build serves them all: clang
# compiles the libraries once under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer's coverage instrumentation; the
# fuzz targets (which alone get libFuzzer's main) and the GoogleTest suites
# link the same libraries. Every sanitizer finding stops the program. Each
# fuzz target gets a short smoke run, then the suites run (last, so their
# summary closes the output).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
Q71_SETUP_TESTS=1 "$top/scripts/setup.sh"
jobs=$(nproc)
build="$top/build-check"

# No library includes a header of a layer above it.
"$top/scripts/check_layers.sh"
# No stand-in (*_pending.*) beside its real function; PENDING: notes in our terms.
"$top/scripts/check_standins.py"

# ccache, when installed, keeps the compiled objects outside the clone (its
# default folder, or CCACHE_DIR), so a later run on the same machine reuses
# them. Paths under the clone are hashed relative to it, and the build folder
# itself is left out of the hash (ccache hashes it by default when compiling
# with debug information), so a clone in another folder reuses them too.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$top}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  # The precompiled test header is cached too.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja \
  -DQ71_TESTS=ON -DQ71_SANITIZE=ON -DQ71_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

# Fuzz targets: a bounded smoke run of each so they keep building and stay
# clean, as many at once as there are cores.
# New inputs go to a scratch folder; the target's seeds are only read.
fuzz_smoke() {
  local target=$1 name corpus status=0
  name=$(basename "$target")
  corpus=$(mktemp -d)
  local run=("$target" -runs=20000 -seed=1 -max_len=4096 "$corpus" "$(dirname "$target")/seeds/${name#fuzz_}")
  if ! "${run[@]}" >/dev/null 2>&1; then
    echo "fuzz target failed: $target"
    "${run[@]}" 2>&1 | tail -40
    status=1
  else
    echo "fuzz smoke: $name"
  fi
  rm -rf "$corpus"
  return $status
}
export -f fuzz_smoke
find "$build/fuzz" -maxdepth 1 -name 'fuzz_*' -type f -executable -print0 | sort -z |
  xargs -0 -r -n 1 -P "$jobs" bash -c 'fuzz_smoke "$0"'

# The presenter needs a display: its test runs once more under a virtual one.
if command -v xvfb-run >/dev/null 2>&1; then
  echo "presenter under a virtual display:"
  (cd "$build" && LSAN_OPTIONS="suppressions=$top/tests/lsan.supp" \
    xvfb-run -a ./tests/test_platform --gtest_filter='*Presenter*' | tail -1)
fi
# Each suite once more as one process, its tests shuffled, twice over: a test
# that reads what another left behind fails here (fixed seeds, so a failure
# repeats with the same order).
"$top/scripts/run_shuffled.sh" "$build" "$jobs"
(cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 300)
