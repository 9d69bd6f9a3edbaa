#!/usr/bin/env bash
# Growth of the compiler passes with the size of one construct (not a
# test): each line times one pass on inputs of 1,000 to 64,000 units and
# prints the processor time per unit, which stays flat while the pass is
# linear in its input:
#  - ccopt on one function of N ifs (the code generator's assembly: a load,
#    a compare, a branch over a store, and the label), beside the same
#    function as N straight-line statements, with the ratio of the two;
#  - ccparse on a structure of N members;
#  - ccparse -e on N lines of macros that expand to 32 tokens each; and
#    last one line that asks for 2^22 tokens, which stops at the bound
#    with "macro expansion too large".
# Each time is the best of RUNS runs (user and system time).
#
#   bash tests/bench/growth_bench.sh [--bin DIR] [--runs RUNS] [N...]
#
# The default DIR is the release build of tools/build.sh (build/native/bin).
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
        -*) echo "usage: growth_bench.sh [--bin DIR] [--runs RUNS] [N...]" >&2; exit 2 ;;
        *) sizes+=("$1") ;;
    esac
    shift
done
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 2000 4000 8000 16000 32000 64000)
for p in ccparse ccopt; do
    [ -x "$bin/$p" ] || { echo "no $p in $bin: run bash tools/build.sh, or give --bin" >&2; exit 1; }
done
bin=$(cd "$bin" && pwd)
work=$(mktemp -d /tmp/growth_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# best_cpu COMMAND...: the least processor time of RUNS runs, in seconds.
best_cpu() {
    local best= t TIMEFORMAT='%3U %3S'
    for _ in $(seq "$runs"); do
        { time "$@" >/dev/null 2>run.err || true; } 2>time.txt
        t=$(awk 'END { printf "%.3f", $1 + $2 }' time.txt)
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}

# per_unit SECONDS N [START]: microseconds per unit, the time the program
# takes on an input of nothing (START) left out.
per_unit() {
    awk -v t="$1" -v n="$2" -v s="${3:-0}" 'BEGIN { t -= s; if (t < 0) t = 0; printf "%.2f", t * 1e6 / n }'
}

# The code generator's function of N ifs, or of N straight-line statements.
asm_function() {
    awk -v n="$1" -v kind="$2" 'BEGIN {
        print "\tinclude\t\"macro.h11\"\n\tswitch\t.text\n_f:\nFL:\nYTOX:\n\t.dcall\t\"2,0,_f\""
        for (i = 0; i < n; i++) {
            if (kind == "ifs")
                printf "\tldd\t_v\n\tcpd\t#%d\n\tbne\tL%d\n\tldd\t#%d\n\tstd\t_w\nL%d:\n", i, i, i, i
            else
                printf "\tldd\t_v\n\taddd\t#%d\n\tstd\t_w\n", i
        }
        print "\tnod\n\trts\nFL:\n\txdef\t_f\n\txref\t_w\n\txref\t_v\n\tend"
    }'
}

asm_function 0 ifs >empty.s
start=$(best_cpu "$bin/ccopt" -o out.s empty.s)
echo "ccopt, one function (microseconds per statement; start-up, $start s, left out):"
printf '%8s %12s %12s %8s\n' N "if" straight ratio
for n in "${sizes[@]}"; do
    asm_function "$n" ifs >ifs.s
    asm_function "$n" straight >straight.s
    a=$(best_cpu "$bin/ccopt" -o out.s ifs.s)
    b=$(best_cpu "$bin/ccopt" -o out.s straight.s)
    awk -v n="$n" -v a="$(per_unit "$a" "$n" "$start")" -v b="$(per_unit "$b" "$n" "$start")" \
        'BEGIN { printf "%8d %12s %12s %8.1f\n", n, a, b, (b > 0 ? a / b : 0) }'
done

echo 'int empty;' >empty.c
start=$(best_cpu "$bin/ccparse" -o empty.ir empty.c)
echo "ccparse, one structure (microseconds per member; start-up, $start s, left out):"
for n in "${sizes[@]}"; do
    awk -v n="$n" 'BEGIN {
        print "struct big {"
        for (i = 0; i < n; i++) printf "    char m%d;\n", i
        print "} b;\nchar first(void) { return b.m0; }"
    }' >members.c
    t=$(best_cpu "$bin/ccparse" -o members.ir members.c)
    printf '%8d %12s\n' "$n" "$(per_unit "$t" "$n" "$start")"
done

# #define A0 x, and #define Ak A(k-1) A(k-1): Ak is 2^(k+1) tokens; with
# N > 0, N lines of A4 (32 tokens each) follow, else one use of Ak.
doubling() {
    awk -v k="$1" -v n="$2" 'BEGIN {
        print "#define A0 x,"
        for (i = 1; i <= k; i++) printf "#define A%d A%d A%d\n", i, i - 1, i - 1
        if (n == 0) printf "A%d y;\n", k
        for (i = 0; i < n; i++) print "A4 y;"
    }'
}

echo "ccparse -e, lines of macros (microseconds per line of 32 tokens; start-up left out):"
for n in "${sizes[@]}"; do
    doubling 4 "$n" >macros.c
    t=$(best_cpu "$bin/ccparse" -e -o macros.i macros.c)
    printf '%8d %12s\n' "$n" "$(per_unit "$t" "$n" "$start")"
done
doubling 22 0 >bound.c
t=$(best_cpu "$bin/ccparse" -e -o bound.i bound.c)
printf '2^22 tokens asked: %s s, %s\n' "$t" "$(grep -o 'macro expansion too large' run.err | head -1)"
