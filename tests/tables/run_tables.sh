#!/usr/bin/env bash
# The generated table tests: gen_tables writes the cases of a kind as
# corpus programs, and tests/corpus/run_corpus.sh runs them: the host
# compiler with fixed-width types gives the expected values, every build
# of the chain must report the same.
#
#   bash tests/tables/run_tables.sh [options] KIND...
#
# KIND: conversions (every conversion between the integer types and to
# float and double, of every operand form, in every use), logicals (&&,
# || and ! over constant, comma and plain operands), farframes (every type
# and operation on a local beyond X+255, and trees of float and double
# operations there), floats (float and double in every expression position
# with constants of every type, a leaf of a tree of 32 products among them)
# or arguments (every calling convention, nested calls, addresses of
# parameters); a kind with a
# generator of its own, gen_KIND beside gen_tables, is written by it:
# branches (loops and conditionals of sizes about a short branch's reach),
# smallfunctions (one-line functions that change state outside their frame
# and return it, called in loops, through pointers and in expressions, and
# the shapes that the optimiser's rarer rules rewrite), oneobject (one
# object on both sides of an assignment, of every type, operator and form),
# bitfields (fields of every spelling, unit, width and position under every
# operator, reached in every way, their neighbours and the locals beside
# the temporaries checked), structvalues (structure values made by calls stored
# into every kind of destination that the callee reads, overlapping it at
# every offset), qualcasts (casts that add and drop const and volatile at
# the pointer, the pointed-to type or both, and stores through them that
# must stop), sizeedges (objects, frames and sizeof at 32767, 32768, 65535
# and 65536 bytes: they compute right or stop naming what is too large, and
# pointer arithmetic across such distances runs right). A
# generator's programs in stops/ must stop, or may, as their marks say
# (stops.sh). The programs run under the simulator's ABI check;
# of farframes and floats, the debug builds show where each far local lies
# from X (far_reach.sh).
# VY_TABLE_CASES sets the cases of each kind: a number, or "all" (default:
# the first round, which meets every combination once; see gen_tables.cpp).
# Options:
#   --bin DIR          where gen_tables, cc11, vyrsim and the passes are
#                      (default build/native/bin, else build/test-native/bin)
#   --variants LIST    builds, as run_corpus.sh takes them (default
#                      opt-nodebug,noopt-nodebug,opt-debug)
#   --part I/N         only the programs I, I+N, I+2N, ... of each kind
#   -j, --jobs N       programs run side by side (default 2)
#   --work DIR         keep the programs and work files in DIR
#   --no-abi           run without the simulator's ABI check
#   --check-rules      fail too when a rule that C can reach fired in no
#                      optimised build (rule_count.sh --check)
#   --no-rules         leave out the count of the rules (the test entries:
#                      tables_rules makes the count a check of its own)
# At the end it prints which of the optimiser's rules and hints fired in the
# optimised builds that passed (rule_count.sh), those that never did last;
# with VY_RULE_PROBE=1 also the rules that only rewrite lines.
# Status: 0 when every case passed (and, with --check-rules, the count
# held), 1 when not.
set -uo pipefail
# The chain's programs start thousands of times here: they skip the leak
# check at their exit, a third of each short run, as every program a test
# starts does (the test programs keep it: cmake/test_main.cpp).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

bin=
variants="opt-nodebug,noopt-nodebug,opt-debug"
part=1/1
jobs=2
work=
abi=()
count=(${VY_RULE_PROBE:+--probe})
rules=1
kinds=()
while [ $# -gt 0 ]; do
    case $1 in
        --bin) bin=$2; shift ;;
        --variants) variants=$2; shift ;;
        --part) part=$2; shift ;;
        -j|--jobs) jobs=$2; shift ;;
        --work) work=$2; shift ;;
        --no-abi) abi=(--no-abi) ;;
        --check-rules) count=(--check) ;;
        --no-rules) rules=0 ;;
        -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        -*) echo "run_tables: unknown option $1" >&2; exit 2 ;;
        *) kinds+=("$1") ;;
    esac
    shift
done
[ ${#kinds[@]} -gt 0 ] || { echo "run_tables: no kind (conversions, logicals, farframes, floats, arguments, branches, smallfunctions, oneobject, bitfields, structvalues, qualcasts, sizeedges)" >&2; exit 2; }

if [ -z "$bin" ]; then
    for b in "$top/build/native/bin" "$top/build/test-native/bin"; do
        [ -x "$b/gen_tables" ] && { bin=$b; break; }
    done
fi
[ -n "$bin" ] && [ -x "$bin/gen_tables" ] || { echo "run_tables: no gen_tables: build first, or give --bin" >&2; exit 2; }

if [ -z "$work" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/vy_tables.XXXXXX")
    trap 'rm -rf "$work"' EXIT
else
    mkdir -p "$work"
fi
index=${part%/*}
parts=${part#*/}

programs=()
stops=()
for kind in "${kinds[@]}"; do
    mkdir -p "$work/$kind"
    generator=$bin/gen_tables
    [ -x "$bin/gen_$kind" ] && generator=$bin/gen_$kind
    "$generator" "$kind" ${VY_TABLE_CASES:+"$VY_TABLE_CASES"} "$work/$kind" || exit 2
    # the programs that run, then those that must stop or may (stops/),
    # dealt to the parts in one count
    n=0
    for f in "$work/$kind"/*.c "$work/$kind"/stops/*.c; do
        [ -f "$f" ] || continue
        n=$((n + 1))
        [ $(((n - 1) % parts + 1)) -eq "$index" ] || continue
        case $f in */stops/*) stops+=("$f") ;; *) programs+=("$f") ;; esac
    done
done
[ ${#programs[@]} -gt 0 ] || [ ${#stops[@]} -gt 0 ] || { echo "run_tables: no program in part $part"; exit 0; }
status=0
if [ ${#programs[@]} -gt 0 ]; then
    bash "$top/tests/corpus/run_corpus.sh" --bin "$bin" --variants "$variants" -j "$jobs" --work "$work/runs" "${abi[@]}" \
        --keep-asm "${programs[@]}" || status=1
fi
if [ ${#stops[@]} -gt 0 ]; then
    bash "$here/stops.sh" --bin "$bin" --variants "$variants" -j "$jobs" --work "$work/stops" "${abi[@]}" "${stops[@]}" ||
        status=1
fi
# the far-frame cases' objects lie where the 8-bit index does not reach
case " ${kinds[*]} ,$variants," in
    *" farframes "*-debug,* | *" floats "*-debug,*) bash "$here/far_reach.sh" "$bin/vyrsim" "$work/runs" || status=1 ;;
esac
if [ $rules -eq 1 ] && [ -x "$bin/ccopt" ] && [ -d "$work/runs" ]; then
    bash "$here/rule_count.sh" "${count[@]}" "$bin/ccopt" "$work/runs" || status=1
fi
exit $status
