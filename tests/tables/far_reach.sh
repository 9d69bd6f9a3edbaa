#!/usr/bin/env bash
# Where the far-frame cases' objects lie: for each debug build of a
# farframes or floats program that run_corpus.sh kept (--keep-asm), the
# index from X of the case's v and w (of floats, the far local v), from
# the frame's size in the assembly (the count after the entry routine's
# call: X lies that far below the frame's top F) and the variable's place
# in the debug information (a local that far below F, an argument that far
# above it). A case whose v or w the 8-bit
# index could reach does not test a far frame: past an array and as a
# parameter they must lie beyond X+255, past a call's result area beyond
# X+240 (the 250-byte area leaves v at X+254, where the index reaches its
# first byte but not the rest: the compiler forms the address there too).
#
#   bash tests/tables/far_reach.sh VYRSIM WORK
#
# WORK: run_corpus.sh's work folder. Prints the range of the indices of
# each context, and each object that lies too near X.
# Status: 0 when every object lies far, 1 when one does not, or no debug
# build or no far-frame case was there to look at.
set -uo pipefail
vyrsim=$1
work=$2
builds=$(ls "$work"/farframes_*/*-debug/*.h11 "$work"/floats_*/*-debug/*.h11 2>/dev/null | wc -l)
[ "$builds" -gt 0 ] || { echo "far_reach: no debug build kept under $work"; exit 1; }
report=$(for h11 in "$work"/farframes_*/*-debug/*.h11 "$work"/floats_*/*-debug/*.h11; do
    [ -f "$h11" ] || continue
    base=${h11%.h11}
    # the optimiser's output, or the code generator's without it
    os=$base.os
    [ -f "$os" ] || os=$base.gs
    echo "program $base"
    "$vyrsim" "$base.h11" vars 2>/dev/null | sed 's/^/vars /'
    awk '/^_[A-Za-z0-9_]+:$/ { name = substr($1, 2, length($1) - 2); next }
         name != "" && /^\tjsr\tc_k?en/ { entry = 1; next }
         entry && /^\tdc\.[wb]\t/ { print "frame", name, $2; entry = 0; name = ""; next }
         !/^\t\./ { entry = 0 }' "$os"
    awk '/^\/\* far .*, past .* \*\/$/ { context = $0; sub(/.*, past /, "", context); sub(/ \*\/$/, "", context); next }
         /^\/\* .* far local v .*\*\/$/ { context = "an array nearer X"; next }
         context != "" && match($0, /(^| )(t|p|fn)[0-9]+\(/) {
             f = substr($0, RSTART, RLENGTH - 1); sub(/^ /, "", f)
             print "case", f, context; context = "" }' "$base.c"
done | awk '
    function number(text,   n, i) {
        if (text !~ /^0x/) return text + 0
        for (i = 3; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", tolower(substr(text, i, 1))) - 1
        return n
    }
    $1 == "program" { delete frame; delete place; delete kind; fn = ""; next }
    $1 == "frame" { frame[$2] = $3; next }
    $1 == "vars" && NF == 2 { fn = $2; next }
    $1 == "vars" && ($2 == "argument" || $2 == "auto") {
        for (i = 3; i < NF; i++) if ($i == "value") break
        name = $(i - 1); sub(/\[.*/, "", name); sub(/^\*+/, "", name)
        place[fn, name] = number($(i + 1)); kind[fn, name] = $2; next }
    $1 == "case" {
        f = $2; context = $0; sub(/^case [^ ]+ /, "", context)
        if (!(f in frame)) { print "no frame found for " f; bad++; next }
        if (!((f, "v") in place)) { print "no place of v found in " f; bad++; next }
        limit = context ~ /result area/ ? 240 : 255
        for (j = 1; j <= 2; j++) {
            v = j == 1 ? "v" : "w"
            if (!((f, v) in place)) continue
            index_x = kind[f, v] == "argument" ? frame[f] + place[f, v] : frame[f] - place[f, v]
            if (!(context in low) || index_x < low[context]) low[context] = index_x
            if (!(context in high) || index_x > high[context]) high[context] = index_x
            count[context]++
            if (index_x <= limit) { print f ": " v " lies at X+" index_x " past " context; bad++ }
        }
    }
    END {
        for (c in low) printf "past %s: %d objects at X+%d to X+%d\n", c, count[c], low[c], high[c]
        if (length(low) == 0) { print "no far-frame case found"; bad++ }
        exit bad > 0
    }')
status=$?
echo "$report"
exit $status
