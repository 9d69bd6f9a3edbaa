#!/usr/bin/env bash
# Random programs from csmith, compiled by the chain and run in the
# simulator: every build of a program must compile without a diagnostic,
# end at __halt within a step bound, and leave the same checksum of the
# program's globals (csmith.h here maps csmith's types to a 16-bit-int C89
# target and keeps the checksum in vy_checksum).
#
#   bash tests/random/run_random.sh [options] [SEED...]
#
# The seeds: those given, else VY_RANDOM_COUNT seeds from VY_RANDOM_FIRST
# (default 1) when that variable is set (offline runs of thousands), else
# the list seeds.txt here (CI), or seeds-small.txt with --small. A program that is not valid C89 even
# without pointers (below), or that csmith fails to make, is counted as
# skipped, not run.
# Options:
#   --bin DIR          where cc11, vyrsim and the passes are
#                      (default build/native/bin, else build/test-native/bin)
#   --exe SUFFIX       suffix of those programs (.exe for the Windows build)
#   --wrapper CMD      runs each of those programs through CMD
#   --variants LIST    builds, a comma list of opt, noopt, opt-debug
#                      (default all three)
#   --steps N          step bound of each run (default 20000000)
#   --small            smaller programs (one function besides main, blocks
#                      nested two deep, simpler expressions): about a
#                      quarter of the lines, for a longer list of seeds in CI
#   --sdcc             also build each program with SDCC for the HC08 and
#                      run it in ucsim: a second opinion whose differences
#                      are listed (SDCC has faults of its own), not failures;
#                      the programs then pass no structure to or from a
#                      function and have no comma operator (SDCC's limits)
#   -j, --jobs N       programs run side by side (default 2)
#   --work DIR         keep the work files in DIR (default: a temporary
#                      folder, removed at the end)
#   --no-abi           run without the simulator's ABI check (vyrsim -abi:
#                      every function must return with the X and SP it was
#                      called with; a program that breaks it fails)
# Status: 0 when every program passed, 1 when one failed, 77 when csmith is
# missing.
set -uo pipefail
# The chain's programs start thousands of times here: they skip the leak
# check at their exit, a third of each short run, as every program a test
# starts does (the test programs keep it: cmake/test_main.cpp).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
. "$top/tests/program_runs.sh"

bin=
exe=
wrapper=()
variants="opt,noopt,opt-debug"
steps=20000000
small=0
sdcc=0
jobs=2
work=
abi=(-abi)
seeds=()

while [ $# -gt 0 ]; do
    case $1 in
        --bin) bin=$2; shift ;;
        --exe) exe=$2; shift ;;
        --wrapper) wrapper=("$2"); shift ;;
        --variants) variants=$2; shift ;;
        --steps) steps=$2; shift ;;
        --small) small=1 ;;
        --sdcc) sdcc=1 ;;
        -j|--jobs) jobs=$2; shift ;;
        --work) work=$2; shift ;;
        --no-abi) abi=() ;;
        -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        -*) echo "run_random: unknown option $1" >&2; exit 2 ;;
        *) seeds+=("$1") ;;
    esac
    shift
done

if ! command -v csmith >/dev/null; then
    echo "run_random: skipped: no csmith (tools/setup.sh installs it)"
    exit 77
fi
if [ ${#seeds[@]} -eq 0 ]; then
    if [ -n "${VY_RANDOM_COUNT:-}" ]; then
        first=${VY_RANDOM_FIRST:-1}
        for ((s = first; s < first + VY_RANDOM_COUNT; s++)); do seeds+=("$s"); done
    else
        list=$here/seeds.txt
        [ $small -eq 1 ] && list=$here/seeds-small.txt
        seeds=($(sed 's/#.*//' "$list"))
    fi
fi

if [ -z "$bin" ]; then
    for b in "$top/build/native/bin" "$top/build/test-native/bin"; do
        [ -x "$b/cc11$exe" ] && { bin=$b; break; }
    done
fi
[ -n "$bin" ] || { echo "run_random: no cc11: build first, or give --bin" >&2; exit 2; }
bin=$(cd "$bin" && pwd)
for p in cc11 ccparse ccgen ccasm lomar vyrsim; do
    [ -f "$bin/$p$exe" ] || { echo "run_random: $bin/$p$exe is missing" >&2; exit 2; }
done

if [ -z "$work" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/vy_random.XXXXXX")
    trap 'rm -rf "$work"' EXIT
else
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
fi

IFS=, read -r -a variant_list <<<"$variants"

# What csmith may use: C89 with 16-bit int and 32-bit long (no long long,
# no 64-bit arithmetic, no packed structures, no aggregate initialised from
# non-constant values). Its bit-fields are of int (signed or unsigned);
# those wider than a 16-bit int holds become fields of a long unit
# (wide_fields below).
csmith_options=(--max-array-dim 2 --no-argc --no-longlong --no-math64 --no-packed-struct --strict-const-arrays
                --no-hash-value-printf --quiet --concise)
if [ $small -eq 1 ]; then
    csmith_options+=(--max-funcs 1 --max-block-depth 2 --max-expr-complexity 5)
else
    csmith_options+=(--max-funcs 4 --max-block-depth 3)
fi
# SDCC returns no structure and takes none as an argument, and drops the
# effects of a comma's left operand: with --sdcc the programs have none.
[ $sdcc -eq 1 ] && csmith_options+=(--no-return-structs --no-arg-structs --no-comma-operators)

# csmith's bit-fields of int ("signed f0 : 23;", "const volatile unsigned
# f1 : 31;") as the target takes them: a field wider than 16 bits is put in
# a long unit ("signed long f0 : 23;"). The host compiler's check sees the
# program before (C89 knows no long bit-field).
wide_fields() {
    awk '/^ *(const )?(volatile )?(signed|unsigned) (f[0-9]+ )?: [0-9]+;/ {
             width = $0; sub(/.*: /, "", width); sub(/;.*/, "", width)
             if (width + 0 > 16) sub(/signed /, "signed long ")
         }
         { print }' "$1"
}

# The program of a seed, as p.c in the current folder: csmith's output
# without its // lines, long initialiser lines cut after commas (the front
# end takes logical lines of up to 4096 characters), bit-fields of more
# than 16 bits in long units (wide_fields). csmith converts
# between pointers to signed and unsigned types, and to types qualified at
# other levels, without a cast; C does not, and most programs with
# pointers do it somewhere. A program that the host compiler's strict C89
# check refuses is made again from the same seed without pointers; the
# kind goes to kind.txt.
generate() {
    local kind
    for kind in pointers no-pointers; do
        local extra=()
        [ $kind = no-pointers ] && extra=(--no-pointers)
        timeout 120 csmith --seed "$1" "${csmith_options[@]}" "${extra[@]}" -o raw.c >gen.log 2>&1 || return 1
        awk '/^\/\// { next }
             length($0) > 1000 && index($0, "\"") == 0 {
                 out = ""; n = 0
                 for (i = 1; i <= length($0); i++) {
                     c = substr($0, i, 1); out = out c; n++
                     if (c == "," && n > 200) { print out; out = ""; n = 0 }
                 }
                 print out; next
             }
             { print }' raw.c >p.c
        cp "$here/csmith.h" .
        if gcc -std=c89 -pedantic-errors -fsyntax-only p.c >host.log 2>&1; then
            echo $kind >kind.txt
            wide_fields p.c >fields.c && mv fields.c p.c
            return 0
        fi
    done
    return 2
}

tool() { local name=$1; shift; "${wrapper[@]}" "$bin/$name$exe" "$@"; }

# One build of p.c in the current folder, run: prints "end CHECKSUM" or
# "long" (no end within the bound) or "big" (more than the target's
# memory holds), or a failure and returns 1.
target_run() {
    local variant=$1 cc_opts=()
    case $variant in noopt*) cc_opts+=(-no) ;; esac
    case $variant in *-debug) cc_opts+=(-x) ;; esac
    local status=0
    tool cc11 "${cc_opts[@]}" -link -o p.h11 p.c >cc.log 2>&1 || status=$?
    unix_lines cc.log
    if too_big cc.log; then
        echo "big"; return 0
    fi
    if [ $status -ne 0 ] || grep -q 'PANIC\|#error' cc.log; then
        echo "cc11 ${cc_opts[*]} failed (status $status):"; head -20 cc.log; return 1
    fi
    # One run: the symbol list first (the address of __halt for the check
    # below), then the run to __halt and the values, all by symbol.
    status=0
    tool vyrsim "${abi[@]}" -start reset p.h11 syms "until=__halt,$steps" regs mem=_vy_checksum,4 mem=_vy_done,2 >run.txt 2>run.err ||
        status=$?
    unix_lines run.txt run.err
    if [ $status -ne 0 ]; then
        echo "vyrsim failed (status $status):"; cat run.err; return 1
    fi
    if grep -q 'not reached' run.txt run.err; then
        echo "long"; return 0
    fi
    # The symbol list (the address of __halt), the register line, the two
    # dumps.
    awk '
        pc == "" && !($2 in symbol) { symbol[$2] = $1 }
        /pc:/ { for (i = 1; i <= NF; i++) if ($i ~ /^pc:/) pc = tolower(substr($i, 4)); next }
        /^[0-9A-F][0-9A-F][0-9A-F][0-9A-F]  / { line[++n] = tolower($2 $3 $4 $5) }
        END {
            if (!("__halt" in symbol)) { print "no symbol __halt in the symbol list"; exit 1 }
            halt = tolower(symbol["__halt"])
            sub(/^0x/, "", halt)
            while (length(halt) < 4) halt = "0" halt
            if (pc != halt) { printf "stopped at pc %s, not at __halt (%s)\n", pc, halt; exit 1 }
            if (line[2] != "0001") { print "main ended without the checksum"; exit 1 }
            print "end " line[1]
        }' run.txt
}

# The SDCC build for the HC08, run in ucsim until main has stored the
# checksum: prints "end CHECKSUM", "long" (no end within the time bound) or
# "none" (SDCC cannot build it).
sdcc_run() {
    mkdir -p sdcc && cp p.c csmith.h sdcc/ && cd sdcc || return 1
    if ! timeout 300 sdcc -mhc08 --std-c89 --out-fmt-ihx p.c >sdcc.log 2>&1 || [ ! -f p.ihx ]; then
        echo "none"; return 0
    fi
    local checksum done_flag
    checksum=$(awk '$2 == "_vy_checksum" { print $1; exit }' p.map)
    done_flag=$(awk '$2 == "_vy_done" { print $1; exit }' p.map)
    [ -n "$checksum" ] && [ -n "$done_flag" ] || { echo "none"; return 0; }
    printf 'file "p.ihx"\nreset\nbreak rom w 0x%x\nrun\nstep 20\ndump rom 0x%x 0x%x 4\ndump rom 0x%x 0x%x 2\nkill\n' \
        $((0x$done_flag + 1)) $((0x$checksum)) $((0x$checksum + 3)) $((0x$done_flag)) $((0x$done_flag + 1)) >cmd.txt
    timeout "${sdcc_seconds:-60}" shc08 -t HC08 -C cmd.txt </dev/null >sim.txt 2>&1
    awk '/^dump rom/ { want = 1; next }
         want && /^0x/ { n++; v[n] = $2 $3 $4 $5; want = 0 }
         END {
             if (n < 2 || v[2] !~ /^0001/) { print "long"; exit }
             print "end " tolower(v[1])
         }' sim.txt
}

# One seed: its program, its builds; the outcome goes to summary.txt, one
# line: "ok", "skip" (not C89), "big" (larger than the target's memory),
# "long" (no end within the bound in every build) or "FAIL" with its
# reason below it.
run_seed() {
    local seed=$1 dir=$work/$1 variant results=() outcome
    rm -rf "$dir"
    mkdir -p "$dir"
    cd "$dir" || return
    exec >summary.txt 2>&1
    generate "$seed"
    case $? in
        0) ;;
        2) echo "skip $seed (not C89: $(grep -m1 -o 'error: .*' host.log))"; return ;;
        *) echo "skip $seed (csmith failed: $(tail -1 gen.log))"; return ;;
    esac
    for variant in "${variant_list[@]}"; do
        mkdir -p "$variant"
        cp p.c csmith.h "$variant/"
        outcome=$(cd "$variant" && target_run "$variant" 2>&1)
        if [ $? -ne 0 ]; then
            echo "FAIL $seed $variant:"; printf '%s\n' "$outcome" | sed 's/^/    /'; return
        fi
        results+=("$variant $outcome")
    done
    # The builds that ended must agree; one too big for the target's
    # memory or one that needs more steps than the bound (code without the
    # optimiser takes more) does not count against the others.
    local first= r ended=() big=0
    for r in "${results[@]}"; do
        case ${r#* } in
            big) big=$((big + 1)) ;;
            long) ;;
            *) ended+=("$r"); [ -n "$first" ] || first=${r#* } ;;
        esac
    done
    for r in "${ended[@]}"; do
        if [ "${r#* }" != "$first" ]; then
            echo "FAIL $seed: the builds disagree:"; printf '    %s\n' "${results[@]}"; return
        fi
    done
    if [ ${#ended[@]} -eq 0 ] && [ $big -eq ${#results[@]} ]; then
        echo "big  $seed (more than 64 KB of code and data)"
    elif [ ${#ended[@]} -eq 0 ]; then
        echo "long $seed (no end within $steps steps)"
    else
        echo "ok   $seed ${first#end } ($(cat kind.txt), $(wc -l <p.c) lines; ${#ended[@]} of ${#results[@]} builds ended)"
    fi
    if [ $sdcc -eq 1 ] && [ -n "$first" ]; then
        local second
        second=$(sdcc_run 2>&1 | tail -1)
        case $second in
            none) echo "sdcc $seed: cannot build" ;;
            long) echo "sdcc $seed: no end in time" ;;
            "$first") echo "sdcc $seed: agrees" ;;
            *) echo "sdcc $seed: DIFFERS: ${second#end } (ours ${first#end })" ;;
        esac
    fi
}

started=$(date +%s)
running=0
for seed in "${seeds[@]}"; do
    run_seed "$seed" &
    running=$((running + 1))
    if [ $running -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

passed=0 failed=0 skipped=0 long=0 big=0
failures=()
for seed in "${seeds[@]}"; do
    summary=$work/$seed/summary.txt
    cat "$summary"
    case $(head -c 4 "$summary") in
        'ok  ') passed=$((passed + 1)) ;;
        skip) skipped=$((skipped + 1)) ;;
        long) long=$((long + 1)) ;;
        'big ') big=$((big + 1)) ;;
        *) failed=$((failed + 1)); failures+=("$seed") ;;
    esac
done

echo "random programs: $passed passed, $failed failed, $skipped skipped, $big too big, $long without an end in $steps steps ($(($(date +%s) - started)) s)"
if [ $failed -gt 0 ]; then
    echo "  failed seeds: ${failures[*]}"
    exit 1
fi
exit 0
