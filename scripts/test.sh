#!/usr/bin/env bash
# Sets up, builds and runs the tests: the GoogleTest suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, after a short run of
# each fuzz target built with clang's libFuzzer (the suites run last so their
# summary closes the output).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
Q71_SETUP_TESTS=1 "$top/scripts/setup.sh"
jobs=$(nproc)

# No library includes a header of a layer above it.
"$top/scripts/check_layers.sh"

# Fuzz targets: a bounded smoke run so they keep building and stay clean.
if ls "$top"/fuzz/*.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DQ71_FUZZ=ON >/dev/null
  cmake --build "$top/build-fuzz" -j "$jobs"
  for target in "$top"/build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    echo "fuzz smoke: $(basename "$target")"
    # New inputs go to a scratch folder; the target's seeds are only read.
    name=$(basename "$target"); corpus=$(mktemp -d)
    run=("$target" -runs=20000 -seed=1 -max_len=4096 "$corpus" "$top/build-fuzz/fuzz/seeds/${name#fuzz_}")
    "${run[@]}" >/dev/null 2>&1 || { echo "fuzz target failed: $target"; "${run[@]}" 2>&1 | tail -40; exit 1; }
    rm -rf "$corpus"
  done
fi

cmake -S "$top" -B "$top/build-test" -G Ninja -DQ71_TESTS=ON -DQ71_SANITIZE=ON >/dev/null
cmake --build "$top/build-test" -j "$jobs"
# The presenter needs a display: its test runs once more under a virtual one.
if command -v xvfb-run >/dev/null 2>&1; then
  echo "presenter under a virtual display:"
    (cd "$top/build-test" && LSAN_OPTIONS="suppressions=$top/tests/lsan.supp" \
    xvfb-run -a ./tests/test_platform --gtest_filter='*Presenter*' | tail -1)
fi
(cd "$top/build-test" && ctest -j "$jobs" --output-on-failure --timeout 300)
