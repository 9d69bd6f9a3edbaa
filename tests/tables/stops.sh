#!/usr/bin/env bash
# The generated programs that must stop, or may: each is built by the
# chain (cc11) in every build, and what the chain reports must be what the
# program's marks say, no more and no less:
#   /*! error MESSAGE */             this line must give MESSAGE
#   /*! error MESSAGE names A|B */   MESSAGE naming A or B (as a word, or
#                                    with the assembler's "_" before it),
#                                    on any line (the code generator names
#                                    the function, wherever it stops)
#   /*! may MESSAGE names A */       the same, allowed but not required
# A PANIC, a diagnostic that no mark allows, a failure without a
# diagnostic or a diagnostic with success fails the build. What a program
# that the marks let compile does, its first line says:
#   /*! compile */   compiles to an object file, nothing more: no map holds
#                    it (an initialised object of 32 KB and its image, an
#                    object of 64 KB)
#   /*! run */       is built, linked and run under the ABI check in a map
#                    for large objects (data from 0x1100, the stack below
#                    0xC000, code from 0xC000) against the host compiler,
#                    as the corpus runs (run_corpus.sh); a build that stops
#                    is judged by the marks
#   neither          must stop: its marks say where and how
#
#   bash tests/tables/stops.sh --bin DIR [--variants LIST] [-j N] [--work DIR] PROGRAM...
#
# Status: 0 when every build of every program did what its marks say, 1
# when not.
set -uo pipefail
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
exe=
. "$top/tests/program_runs.sh"

bin=
variants="opt-nodebug,noopt-nodebug,opt-debug"
jobs=2
work=
abi=()
programs=()
while [ $# -gt 0 ]; do
    case $1 in
        --bin) bin=$2; shift ;;
        --variants) variants=$2; shift ;;
        -j|--jobs) jobs=$2; shift ;;
        --work) work=$2; shift ;;
        --no-abi) abi=(--no-abi) ;;
        -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        -*) echo "stops: unknown option $1" >&2; exit 2 ;;
        *) programs+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")") ;;
    esac
    shift
done
[ -n "$bin" ] && [ -x "$bin/cc11" ] || { echo "stops: no cc11: give --bin" >&2; exit 2; }
bin=$(cd "$bin" && pwd)
[ ${#programs[@]} -gt 0 ] || exit 0
if [ -z "$work" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/vy_stops.XXXXXX")
    trap 'rm -rf "$work"' EXIT
else
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
fi
IFS=, read -r -a variant_list <<<"$variants"

# Checks one build's diagnostics (cc.log) against the program's marks.
# Prints what is wrong; "stopped" or "compiled" on the last line.
judge() {
    local src=$1 status=$2 log=$3
    awk -v status="$status" '
        FNR == NR {
            # the marks of the program
            while (match($0, /\/\*! (error|may) [^*]*\*\//)) {
                mark = substr($0, RSTART + 4, RLENGTH - 7)
                $0 = substr($0, RSTART + RLENGTH)
                kind = mark; sub(/ .*/, "", kind)
                text = substr(mark, length(kind) + 2)
                names = ""
                if (match(text, / names [^ ]+ *$/)) {
                    names = substr(text, RSTART + 7, RLENGTH - 7); sub(/ *$/, "", names)
                    text = substr(text, 1, RSTART - 1)
                }
                n++; mkind[n] = kind; mtext[n] = text; mnames[n] = names; mline[n] = FNR; seen[n] = 0
            }
            next
        }
        /PANIC/ { print "a PANIC: " $0; bad = 1; next }
        /^#error / {
            reported++
            line = $0; sub(/^#error [^ ]+ /, "", line)
            at = line; sub(/^[^:]*:/, "", at); sub(/[^0-9].*/, "", at)
            ok = 0
            for (i = 1; i <= n; i++) {
                if (index(line, mtext[i]) == 0) continue
                if (mnames[i] == "") { if (at + 0 != mline[i]) continue }
                else {
                    split(mnames[i], alt, "|"); named = 0
                    for (a in alt) {
                        w = "(^|[^A-Za-z0-9_])_?" alt[a] "([^A-Za-z0-9_]|$)"
                        if (line ~ w) named = 1
                    }
                    if (!named) continue
                }
                seen[i] = 1; ok = 1
            }
            if (!ok) { print "a diagnostic that no mark allows: " $0; bad = 1 }
        }
        END {
            for (i = 1; i <= n; i++)
                if (mkind[i] == "error" && !seen[i])
                    printf "line %d: no \"%s\"%s\n", mline[i], mtext[i], mnames[i] == "" ? "" : " naming " mnames[i]
            for (i = 1; i <= n; i++) if (mkind[i] == "error" && !seen[i]) bad = 1
            if (reported && status == 0) { print "diagnostics, yet status 0"; bad = 1 }
            if (!reported && status != 0) { print "status " status " without a diagnostic"; bad = 1 }
            print reported ? "stopped" : "compiled"
            exit bad
        }' "$src" "$log"
}

# One build's verdict from its compile log: a summary line in $dir/result,
# and $dir/compiled when it compiled where the marks allow it.
verdict() {
    local src=$1 variant=$2 dir=$3 status=$4 log=$5 verdict rc
    verdict=$(judge "$src" "$status" "$log")
    rc=$?
    if [ $rc -ne 0 ]; then
        { echo "FAIL $(basename "${src%.c}") $variant:"; echo "$verdict" | sed '$d; s/^/    /'; sed 's/^/    | /' "$log"; } >"$dir/result"
    else
        echo "ok   $(basename "${src%.c}") $variant ($(echo "$verdict" | tail -1))" >"$dir/result"
        [ "$(echo "$verdict" | tail -1)" = compiled ] && touch "$dir/compiled"
    fi
}

# One program that compiles or stops, in one build.
check_build() {
    local src=$1 variant=$2 dir=$3 opts=() status=0
    case $variant in noopt-*) opts+=(-no) ;; esac
    case $variant in *-debug) opts+=(-x) ;; esac
    mkdir -p "$dir"
    cp "$src" "$top/tests/corpus/harness.h" "$dir/"
    ( cd "$dir" && "$bin/cc11" "${opts[@]}" "$(basename "$src")" >cc.log 2>&1 ) || status=$?
    unix_lines "$dir/cc.log"
    verdict "$src" "$variant" "$dir" "$status" "$dir/cc.log"
}

runs=()
checks=()
for src in "${programs[@]}"; do
    if [ "$(head -1 "$src")" = "/*! run */" ]; then runs+=("$src"); else checks+=("$src"); fi
done

running=0
for src in "${checks[@]}"; do
    for variant in "${variant_list[@]}"; do
        check_build "$src" "$variant" "$work/$(basename "${src%.c}")/$variant" &
        running=$((running + 1))
        if [ $running -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
    done
done
wait

# The programs that run: in the map for large objects, through the
# corpus's runner, with the chain beside a driver of its own that links
# with this map instead of cc11.lkf. A build that stopped is judged by its
# marks.
if [ ${#runs[@]} -gt 0 ]; then
    large=$work/large-map
    mkdir -p "$large"
    for f in "$bin"/*; do ln -s "$f" "$large/" 2>/dev/null; done
    rm -f "$large/cc11" "$large/cc11.lkf"
    ln "$bin/cc11" "$large/cc11" 2>/dev/null || cp "$bin/cc11" "$large/cc11"
    cat >"$large/cc11.lkf" <<'EOF2'
# Programs with objects or frames of 32 KB: page zero, data and bss from
# 0x1100 (above the I/O registers), the stack below 0xC000, code and
# constants from 0xC000.
+seg .bsct -b0x0000 -id
+seg .ubsct
+seg .text -b0xC000 -n text
+seg .const -a text
+seg .data -b0x1100 -id
+seg .bss
+def __stack=0xbfff
+def __memory=end(.bss)
EOF2
    bash "$top/tests/corpus/run_corpus.sh" --bin "$large" --variants "$variants" -j "$jobs" --known none \
        --work "$work/runs" "${abi[@]}" "${runs[@]}" >"$work/runs.log" 2>&1
    for src in "${runs[@]}"; do
        name=$(basename "${src%.c}")
        for variant in "${variant_list[@]}"; do
            dir=$work/$name/$variant
            mkdir -p "$dir"
            build=$work/runs/$name/$variant
            if grep -q "^ok   $name $variant\$" "$work/runs/$name/summary.txt" 2>/dev/null; then
                echo "ok   $name $variant (ran)" >"$dir/result"
            elif [ -f "$build/cc.log" ] && head -1 "$build/log.txt" | grep -q '^cc11 '; then
                status=$(head -1 "$build/log.txt" | sed -n 's/.*(status \([0-9]*\)).*/\1/p')
                verdict "$src" "$variant" "$dir" "${status:-0}" "$build/cc.log"
                [ -e "$dir/compiled" ] && { echo "FAIL $name $variant:"; sed 's/^/    /' "$build/log.txt"; } >"$dir/result"
            else
                { echo "FAIL $name $variant:"; sed -n "/^FAIL $name/,/^\(ok\|FAIL\) /p" "$work/runs/$name/summary.txt" |
                    sed '1d; /^\(ok\|FAIL\) /d'; } >"$dir/result"
            fi
        done
    done
fi

status=0
for src in "${programs[@]}"; do
    name=$(basename "${src%.c}")
    for variant in "${variant_list[@]}"; do
        cat "$work/$name/$variant/result"
        grep -q '^FAIL' "$work/$name/$variant/result" && status=1
    done
done
echo "stops: $([ $status -eq 0 ] && echo "every build did what its marks say" || echo FAILED)"
exit $status
