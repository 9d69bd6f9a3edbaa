#!/usr/bin/env bash
# Benchmark of work that must stay linear in the size of its input (not a
# test). For each size N:
#  - watch: N watch commands through vyrcmd (code events at N addresses; past
#    32,768 the commands change the events already there);
#  - dwatch: N data-event commands through vyrcmd on a compiled program (the
#    first half makes data events, the second half suspends them by number);
#  - project load: a saved project of N files loaded by projectbench;
#  - error lines: veskcore errparse on N diagnostics naming the lines of one
#    source of N lines.
# Each figure is the best of RUNS runs, less the best time of the same
# program on an empty input (its start), in seconds and in microseconds per
# item: the time per item should stay flat as N grows.
#
#   bash tests/bench/large_inputs_bench.sh [--bin DIR] [--runs RUNS] [N...]
#
# The default DIR is the release build of tools/build.sh (build/native/bin);
# the default sizes are 1000, 4000, 16000 and 64000.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
bin=$top/build/native/bin
runs=3
sizes=()
while [ $# -gt 0 ]; do
    case $1 in
        --bin) bin=$2; shift ;;
        --runs) runs=$2; shift ;;
        [0-9]*) sizes+=("$1") ;;
        *) echo "usage: large_inputs_bench.sh [--bin DIR] [--runs RUNS] [N...]" >&2; exit 2 ;;
    esac
    shift
done
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 4000 16000 64000)
for p in cc11 vyrcmd veskcore projectbench; do
    [ -x "$bin/$p" ] || { echo "no $p in $bin: run bash tools/build.sh, or give --bin" >&2; exit 1; }
done
bin=$(cd "$bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The best wall time of RUNS runs of a command, in seconds.
best() {
    local b="" start end t
    for _ in $(seq "$runs"); do
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
    done
    echo "$b"
}

# The best load time that projectbench reports for a project of N files.
best_load() {
    local b="" t
    for _ in $(seq "$runs"); do
        t=$("$bin/projectbench" "$1" | awk 'NR == 2 { print $5 }')
        if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
    done
    echo "$b"
}

printf 'int g;\nint main(void)\n{\n    g = 3;\n    return g;\n}\n' >g.c
"$bin/cc11" -x -link -o g.h11 g.c >cc.out 2>&1 || { cat cc.out >&2; exit 1; }

row() {  # row WHAT N SECONDS START
    local t
    t=$(echo "$3 - ${4:-0}" | bc -l)
    if [ "$(echo "$t < 0" | bc -l)" = 1 ]; then t=0; fi
    printf '%-14s %8d %10.3f %12.2f\n' "$1" "$2" "$t" "$(echo "$t * 1000000 / $2" | bc -l)"
}

: >empty.in
: >EMPTY.ERR
start_cmd=$(best "$bin/vyrcmd" empty.in)
start_prog=$(best "$bin/vyrcmd" empty.in g.h11)
start_err=$(best "$bin/veskcore" errparse EMPTY.ERR)

printf '%-14s %8s %10s %12s\n' "work" "N" "seconds" "us per item"
for n in "${sizes[@]}"; do
    awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) printf "watch /C:2 @0x%04x\n", i % 32768 + 0x100 }' >w.in
    row watch "$n" "$(best "$bin/vyrcmd" w.in)" "$start_cmd"

    awk -v n="$n" 'BEGIN { h = int(n / 2); for (i = 0; i < n - h; i++) print "dwatch g";
                           for (i = 1; i <= h; i++) print "dwatch /s " i }' >dw.in
    row dwatch "$n" "$(best "$bin/vyrcmd" dw.in g.h11)" "$start_prog"

    row "project load" "$n" "$(best_load "$n")"

    awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "int v%d = %d;\n", i, i }' >src.c
    awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "#error ccparse src.c:%d(4+2) message\n", i }' >VESK.ERR
    row "error lines" "$n" "$(best "$bin/veskcore" errparse VESK.ERR)" "$start_err"
done
