#!/usr/bin/env bash
# Runs every test program of a test build as one process with its tests in a
# shuffled order, twice (--gtest_shuffle --gtest_repeat=2, fixed seed), in the
# environment CTest gives them. Prints each failing program's tail and exits 1
# when any fails.
# Usage: run_shuffled.sh BUILD_DIR [JOBS]
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
top=$(cd "$(dirname "$0")/.." && pwd)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export Q71_VIDEO=headless XDG_STATE_HOME="$build/test-state"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp"
# Suites some of whose tests still read what an earlier test of the same
# program left behind (space-separated names, each with a space on both
# sides): CTest runs them one test per process, and they are left out here
# until each of their tests sets up and tears down what it reads. None today.
order_dependent=" "
start=$(date +%s)
# shellcheck disable=SC2016
printf '%s\n' "$build"/tests/test_* | xargs -P "$jobs" -I{} sh -c '
  suite=$1 logs=$2 skip=$3
  [ -x "$suite" ] || exit 0
  name=$(basename "$suite")
  case "$skip" in *" $name "*) exit 0 ;; esac
  cd "$(dirname "$suite")" &&
    "$suite" --gtest_shuffle --gtest_repeat=2 --gtest_random_seed=7 --gtest_brief=1 >"$logs/$name.log" 2>&1 ||
    touch "$logs/$name.failed"' _ {} "$logs" "$order_dependent" || true
failed=0
for mark in "$logs"/*.failed; do
  [ -e "$mark" ] || continue
  name=$(basename "$mark" .failed)
  echo "shuffled run failed: $name (--gtest_shuffle --gtest_repeat=2 --gtest_random_seed=7)"
  grep -E '^\[  FAILED  \]|Failure|ERROR|Sanitizer' "$logs/$name.log" | head -20 || true
  tail -5 "$logs/$name.log"
  failed=1
done
echo "shuffled runs: $(($(date +%s) - start)) s (left out, order-dependent:$order_dependent)"
exit $failed
