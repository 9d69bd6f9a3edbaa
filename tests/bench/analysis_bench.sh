#!/usr/bin/env bash
# Benchmark of the analysis reports (not a test): generated programs of N
# functions (each calls the one before it and refers to two globals of its
# own), run to __halt; the report driver writes the all-functions ".xrf"
# and the Full ".cvg" and times each (-t). Each figure is the best of RUNS
# runs; the time per function should stay flat as N grows (the reports are
# linear in the program's size).
#
#   bash tests/bench/analysis_bench.sh [--bin DIR] [--runs RUNS] [N...]
#
# The default DIR is the release build of tools/build.sh (build/native/bin);
# the default sizes are 500, 1000 and 2000.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_start.sh"
bench_start "500 1000 2000" "cc11 vyrreport" "$@"

# The best time of RUNS runs of one report request, in seconds, as the
# report driver measures it.
best() {
    local b="" t
    for _ in $(seq "$runs"); do
        t=$("$bin/vyrreport" -t big.h11 run.cmd "$1" 2>&1 >/dev/null | awk '/^time /{print $3}')
        if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
    done
    echo "$b"
}

printf '%8s %12s %12s %14s %14s\n' functions "xrf (s)" "cvg (s)" "xrf/fn (us)" "cvg/fn (us)"
for n in "${sizes[@]}"; do
    dir=$work/p$n
    mkdir -p "$dir"
    {
        echo "int f0(void) { return 0; }"
        for i in $(seq 1 $((n - 1))); do
            echo "int v$i; int w$i;"
            echo "int f$i(void)"
            echo "{"
            echo "    v$i = w$i + 1;"
            echo "    return f$((i - 1))() + v$i;"
            echo "}"
        done
        echo "int main(void) { return f$((n - 1))() & 1; }"
    } >"$dir/big.c"
    (cd "$dir" && "$bin/cc11" -x -link -o big.h11 big.c >cc.out 2>&1) || { cat "$dir/cc.out" >&2; exit 1; }
    printf 'g __halt\n' >"$dir/run.cmd"
    cd "$dir"
    x=$(best xrf:func:all.xrf)
    c=$(best cvg:8000:full.cvg)
    cd "$work"
    printf '%8d %12.4f %12.4f %14.2f %14.2f\n' "$n" "$x" "$c" "$(echo "$x * 1000000 / $n" | bc -l)" \
        "$(echo "$c * 1000000 / $n" | bc -l)"
done
