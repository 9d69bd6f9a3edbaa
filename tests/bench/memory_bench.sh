#!/usr/bin/env bash
# Memory of the compiler passes and the linker for the size of their input
# (not a test): each row runs one program on a small and a large input of
# one kind and prints its peak memory (the most resident memory, as
# /usr/bin/time reports it) for both and what the difference comes to per
# byte and per line of input: the cost of one more byte or line, which is
# what a stated bound limits. Kinds:
#  - C: the chain benchmark's generated C file (gen_c.sh) of 10,000 and
#    30,000 lines through ccparse, then each pass on what the one before
#    wrote (ccgen on the intermediate file, ccopt on ccgen's assembly,
#    ccasm on ccopt's), and lomar linking the object with the start-up code
#    and the runtime;
#  - empty: 1,000,000 and 4,000,000 empty lines (a C source, an assembly
#    text), the input that costs the most per byte;
#  - labels: one function of 500,000 and 2,000,000 labels, what ccopt holds
#    the most of per line;
#  - bound: 5,000,001 empty lines, where ccopt and ccasm stop with "too
#    many lines" (the peak of the stop itself).
#
#   bash tests/bench/memory_bench.sh [--bin DIR]
#
# The default DIR is the release build of tools/build.sh (build/native/bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_start.sh"
bench_start "" "ccparse ccgen ccopt ccasm lomar" "$@"
[ -x /usr/bin/time ] || { echo "memory_bench.sh needs GNU time (/usr/bin/time)" >&2; exit 1; }

# peak COMMAND...: the peak resident memory of the command in KB.
peak() {
    /usr/bin/time -f '%M' -o peak.txt "$@" >/dev/null 2>run.err || true
    tail -1 peak.txt
}

# The bytes and lines of an input (of a link command file, its object's).
measured() { case $1 in *.lkf) echo "${1%.lkf}.o" ;; *) echo "$1" ;; esac; }
bytes() { wc -c <"$(measured "$1")" | tr -d ' '; }
lines() { case $1 in *.lkf) echo 0 ;; *) wc -l <"$1" | tr -d ' ' ;; esac; }

# row PROGRAM KIND SMALL LARGE COMMAND-WITH-@: COMMAND run with @ replaced
# by SMALL, then LARGE (the input files); prints both peaks and the growth
# per byte and per line.
row() {
    local program=$1 kind=$2 small=$3 large=$4 p1 p2 db dl
    shift 4
    p1=$(peak "${@/@/$small}")
    p2=$(peak "${@/@/$large}")
    db=$(( $(bytes "$large") - $(bytes "$small") ))
    dl=$(( $(lines "$large") - $(lines "$small") ))
    awk -v p="$program" -v k="$kind" -v a="$p1" -v b="$p2" -v db="$db" -v dl="$dl" 'BEGIN {
        d = (b - a) * 1024
        printf "%-8s %-7s %10d %10d %12.2f %12s\n", p, k, a, b, d / db, (dl > 0 ? sprintf("%.1f", d / dl) : "-")
    }'
}

printf '%-8s %-7s %10s %10s %12s %12s\n' program input "small KB" "large KB" "B per byte" "B per line"

# The C chain, each pass on the output of the one before.
"$bin/ccasm" -i"$bin" -o start.o "$bin/start11.s"
for n in 10000 30000; do
    bash "$here/gen_c.sh" "$n" c$n.c
    "$bin/ccparse" -x -o c$n.ir c$n.c
    "$bin/ccgen" -o c$n.gs c$n.ir
    "$bin/ccopt" -o c$n.os c$n.gs
    "$bin/ccasm" -i"$bin" -x -o c$n.o c$n.os
    { cat "$bin/cc11.lkf"; printf 'start.o\n"c%s.o"\n"%s"\n' "$n" "$bin/rt11.lib"; } >c$n.lkf
done
row ccparse C c10000.c c30000.c "$bin/ccparse" -x -o out.ir @
row ccgen C c10000.ir c30000.ir "$bin/ccgen" -o out.gs @
row ccopt C c10000.gs c30000.gs "$bin/ccopt" -o out.os @
row ccasm C c10000.os c30000.os "$bin/ccasm" -i"$bin" -x -o out.o @
row lomar C c10000.lkf c30000.lkf "$bin/lomar" -o out.h11 @

# Empty lines.
head -c 1000000 /dev/zero | tr '\0' '\n' >e1.c
head -c 4000000 /dev/zero | tr '\0' '\n' >e4.c
cp e1.c e1.s
cp e4.c e4.s
row ccparse empty e1.c e4.c "$bin/ccparse" -o out.ir @
row ccopt empty e1.s e4.s "$bin/ccopt" -o out.os @
row ccasm empty e1.s e4.s "$bin/ccasm" -o out.o @

# One function of labels.
for n in 500000 2000000; do
    awk -v n="$n" 'BEGIN { print "FL:"; for (i = 0; i < n; i++) printf "L%d:\n", i; print "FL:" }' >l$n.s
done
row ccopt labels l500000.s l2000000.s "$bin/ccopt" -o out.os @

# The bound on lines.
head -c 5000001 /dev/zero | tr '\0' '\n' >b.s
for program in ccopt ccasm; do
    printf '%-8s %-7s %10d %s\n' "$program" bound "$(peak "$bin/$program" b.s)" "$(head -c 60 run.err)"
done
