#!/usr/bin/env bash
# The drawing paths that must scale, each as a ratio of two benchmarks of one
# run on one core (processor time, medians of the repetitions):
#   - the draw list's fitted complexity from 500 to 20,000 items, and a frame
#     of 5,000 items (sort, replacement past 3,000, flush) in ms;
#   - the shaded span's pixel rate as a fraction of the flat span's;
#   - the 640 x 480 to 800 x 600 stretch against the 1:1 copy of 800 x 600.
# Usage: bench/drawpaths.sh [release build folder] [core] [repetitions]
set -euo pipefail
build=${1:-build-release}
core=${2:-0}
reps=${3:-5}
for program in bench_drawlist bench_fillrate bench_text2d; do
    if [ ! -x "$build/bench/$program" ]; then
        echo "$build/bench/$program is missing (a Release build with -DQ71_BENCH=ON)" >&2
        exit 1
    fi
done
run() {  # program, filter: the CSV rows of the medians and the fitted complexity
    taskset -c "$core" "$build/bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$reps" \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep -E '_median"|_BigO"'
}
{
    run bench_drawlist 'BM_DrawListFrame'
    run bench_fillrate 'BM_(Flat|Shaded)FullScreen'
    run bench_text2d 'BM_StretchMemory'
} | awk -F, '
    function ns(time, unit) { return unit == "us" ? time * 1000 : unit == "ms" ? time * 1e6 : time }
    { gsub(/"/, "", $1) }
    $1 ~ /_BigO$/ { bigO = $5; next }
    { name = $1; sub(/_median$/, "", name); cpu[name] = ns($4, $5) }
    END {
        printf "draw list: complexity O(%s); 5,000 items %.3f ms, 3,000 items %.3f ms\n", bigO,
            cpu["BM_DrawListFrame/5000"] / 1e6, cpu["BM_DrawListFrame/3000"] / 1e6
        printf "shaded span: 1/%.2f of the flat span pixel rate (flat %.1f us, shaded %.1f us a screen)\n",
            cpu["BM_ShadedFullScreen"] / cpu["BM_FlatFullScreen"], cpu["BM_FlatFullScreen"] / 1e3,
            cpu["BM_ShadedFullScreen"] / 1e3
        printf "stretch 1.25x: %.2f x the 1:1 copy (1:1 %.1f us, 640x480 to 800x600 %.1f us)\n",
            cpu["BM_StretchMemory640x480To800x600"] / cpu["BM_StretchMemory800x600"],
            cpu["BM_StretchMemory800x600"] / 1e3, cpu["BM_StretchMemory640x480To800x600"] / 1e3
    }'
