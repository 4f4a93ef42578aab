#!/usr/bin/env bash
# Each span routine's pixel rate as a fraction of memcpy's byte rate over the
# same target (processor time, medians of the repetitions, one core), with
# the floor it must reach; then the plane clipper and the 300 query re-runs.
# Usage: bench/spans.sh [release build folder] [core] [repetitions]
set -euo pipefail
build=${1:-build-release}
core=${2:-0}
reps=${3:-5}
program="$build/bench/bench_spans"
if [ ! -x "$program" ]; then
    echo "$program is missing (a Release build with -DQ71_BENCH=ON)" >&2
    exit 1
fi
taskset -c "$core" "$program" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | grep -E '_median"' | awk -F, '
    function ns(time, unit) { return unit == "us" ? time * 1000 : unit == "ms" ? time * 1e6 : time }
    function floor_of(name) {
        if (name == "FlatSpan") return 2
        if (name ~ /^(FillSpan|Query)/) return 4
        if (name == "ShadedSpan") return 40
        if (name ~ /Perspective/) return 200
        if (name ~ /^(Texture|Transparent)SpanAffine/) return 64
        return 100
    }
    { gsub(/"/, "", $1); name = $1; sub(/_median$/, "", name); sub(/^BM_/, "", name); cpu[name] = ns($4, $5); bytes[name] = $6; order[++n] = name }
    END {
        for (i = 1; i <= n; ++i) {
            name = order[i]
            if (name == "Memcpy") continue
            if (name == "ClipPolygonToPlanes") { printf "%-36s %10.0f ns a polygon (10 vertices, 11 planes)\n", name, cpu[name]; continue }
            if (name == "RunVisibilityQueries") { printf "%-36s %10.1f us for 300 queries\n", name, cpu[name] / 1e3; continue }
            ratio = bytes["Memcpy"] / bytes[name]
            printf "%-36s 1/%-7.1f of memcpy (floor 1/%d) %s\n", name, ratio, floor_of(name), ratio <= floor_of(name) ? "ok" : "BELOW"
        }
    }'
