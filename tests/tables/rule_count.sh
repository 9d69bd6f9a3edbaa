#!/usr/bin/env bash
# Which of the optimiser's rules and hints fire in programs that ran clean:
# the code generator's output (.gs) of each optimised build that passed
# (run_corpus.sh's "ok" lines, its files kept with --keep-asm) goes through
# `ccopt -c`, which keeps each line a rule removed as a comment naming the
# rule ("***** P0"); the optimiser uses every hint line of its input (noa,
# nod, noy: the registers a call or return leaves unread) and drops it; the
# Y-to-X renaming of a function marked YTOX shows as the function's Y lines
# become X lines. The rules and hints are those that `ccopt -rules` lists,
# so that one that never fires shows with 0.
#
#   bash tests/tables/rule_count.sh [--probe] [--check] CCOPT WORK...
#
# CCOPT: the ccopt program; WORK: run_corpus.sh work folders. Prints one
# line per rule or hint, "CODE  COUNT  FILES" (the lines it removed or the
# functions renamed, and in how many programs), the hints by name, then
# those that never fired. A rule that only rewrites lines removes none:
# with --probe each rule that removed nothing is switched off (ccopt -d)
# on each program until the output changes, and those that change it are
# listed as rewriting (a run of ccopt per rule and program).
#
# --check (which probes too) makes the count a test: it fails (status 1)
# when a rule or hint that C can reach fired in none of the builds, or when
# one of those that no C reaches fired. smallfunctions' shapes program
# (gen_smallfunctions smallfunctions shapes) reaches every other one.
set -uo pipefail
probe=0
check=0
while [ $# -gt 0 ]; do
    case $1 in
        --probe) probe=1 ;;
        --check) check=1; probe=1 ;;
        *) break ;;
    esac
    shift
done
ccopt=$1
shift

# The rules that no C reaches: the code generator never writes their input
# (gen_smallfunctions.cpp says why for each).
unreachable="A2 C3 C5 D0 I2"

# Every rule code (T2's two rules are one code), then the hints.
listed=$("$ccopt" -rules) || { echo "rule_count: $ccopt -rules failed" >&2; exit 2; }
rules=$(grep '^[A-Z][0-9]$' <<<"$listed" | sort -u)
hints=$(grep '^[a-z]*$' <<<"$listed")
[ -n "$rules" ] || { echo "rule_count: $ccopt lists no rule" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vy_rules.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
files=0
for work in "$@"; do
    for summary in "$work"/*/summary.txt; do
        [ -f "$summary" ] || continue
        dir=${summary%/summary.txt}
        name=${dir##*/}
        for variant in $(sed -n "s/^ok   $name \(opt-[a-z]*\)\$/\1/p" "$summary"); do
            gs=$dir/$variant/$name.gs
            [ -f "$gs" ] || continue
            files=$((files + 1))
            "$ccopt" -c -o "$scratch/$files.os" "$gs" >/dev/null 2>&1 || continue
            cp "$gs" "$scratch/$files.gs"
        done
    done
done

# The removals by rule, the hints used, and the renamed functions: a
# function of the input marked YTOX whose Y lines all became X lines (the
# input's Y lines with X named instead found in the output, and no Y line
# left there).
hintline="^\t($(echo $hints | tr ' ' '|'))([ \t]|\$)"
awk -v rules="$rules" -v hints="$hints" -v files="$files" -v hintline="$hintline" '
    function isy(text) { return text ~ /^\t(aby|cpy|dey|iny|ldy|pshy|puly|sty|xgdy|tsy|tys)([ \t]|$)/ || text ~ /,y(,|$)/ }
    function tox(text) {
        sub(/^\t(aby|cpy|dey|iny|ldy|pshy|puly|sty|xgdy|tsy|tys)/, "&#", text)
        sub(/y#/, "x", text)
        sub(/,y(,|$)/, ",x&", text); sub(/,x,y/, ",x", text)
        return text
    }
    FNR == 1 { file = FILENAME; fn = "" }
    # the input: the functions marked YTOX and their Y lines
    FILENAME ~ /\.gs$/ {
        if ($0 ~ /^_[_A-Za-z0-9]*:/) { fn = $0; sub(/:.*/, "", fn); next }
        if ($0 == "YTOX:") marked[file, fn] = 1
        if ($0 ~ hintline) { hn = $0; sub(/^\t/, "", hn); sub(/[ \t].*/, "", hn); count[hn]++; seen[hn, file] = 1 }
        if (isy($0)) { ylines[file, fn] = ylines[file, fn] "\n" tox($0) }
        next
    }
    {
        if ($0 ~ /^_[_A-Za-z0-9]*:/) { fn = $0; sub(/:.*/, "", fn); next }
        base = file; sub(/\.os$/, ".gs", base)
        if ($0 ~ /^;\*\*\*\*\* /) {
            n = split($0, w, /\*\*\*\*\* /)
            if (n >= 3) { code = w[3]; sub(/[ \t]+$/, "", code); count[code]++; seen[code, file] = 1 }
            next
        }
        if (isy($0)) keepsy[base, fn] = 1
        else outlines[base, fn] = outlines[base, fn] "\n" $0
    }
    END {
        for (k in marked) {
            if (!(k in ylines) || (k in keepsy)) continue
            m = split(ylines[k], want, "\n")
            for (i = 2; i <= m; i++) if (index(outlines[k] "\n", "\n" want[i] "\n")) { split(k, fk, SUBSEP); count["YTOX"]++; seen["YTOX", fk[1]] = 1; break }
        }
        for (k in seen) { split(k, p, SUBSEP); programs[p[1]]++ }
        printf "optimiser rules and hints in %d optimised builds that ran clean (lines removed or functions renamed, builds):\n", files
        n = split(rules, r, "\n"); line = ""; never = ""
        for (i = 1; i <= n; i++) {
            line = line sprintf("  %-4s %5d %3d", r[i], count[r[i]] + 0, programs[r[i]] + 0)
            if (i % 4 == 0) { print line; line = "" }
            if (!count[r[i]]) never = never " " r[i]
        }
        if (line != "") print line
        n = split(hints " YTOX", h, /[ \n]+/); line = "  hints:"
        for (i = 1; i <= n; i++) {
            if (h[i] == "") continue
            line = line sprintf("  %s %d %d", h[i], count[h[i]] + 0, programs[h[i]] + 0)
            if (!count[h[i]]) never = never " " h[i]
        }
        print line
        print "  never fired:" (never == "" ? " none" : never)
    }' $(for ((i = 1; i <= files; i++)); do [ -f "$scratch/$i.os" ] && echo "$scratch/$i.gs $scratch/$i.os"; done) |
    tee "$scratch/table.txt"

rewriting=
if [ $probe -eq 1 ]; then
    # Whether the output of any program changes with the codes switched off.
    changes() {
        for ((i = 1; i <= files; i++)); do
            [ -f "$scratch/$i.gs" ] || continue
            [ -f "$scratch/$i.plain" ] || "$ccopt" -o "$scratch/$i.plain" "$scratch/$i.gs" >/dev/null 2>&1
            "$ccopt" -d"$1" -o "$scratch/probe.os" "$scratch/$i.gs" >/dev/null 2>&1
            cmp -s "$scratch/probe.os" "$scratch/$i.plain" || return 0
        done
        return 1
    }
    never=$(sed -n 's/^  never fired://p' "$scratch/table.txt")
    # The rules that no C reaches are tried together first: one run, in
    # the usual case that none of them fired.
    quiet=
    for code in $unreachable; do case " $never " in *" $code "*) quiet=$quiet$code ;; esac; done
    [ -n "$quiet" ] && ! changes "$quiet" && never=$(for code in $never; do case " $unreachable " in *" $code "*) ;; *) echo "$code" ;; esac; done)
    for code in $never; do
        case $code in [A-Z][0-9]) ;; *) continue ;; esac
        changes "$code" && rewriting="$rewriting $code"
    done
    echo "  fired without removing a line:${rewriting:- none}"
fi
[ $check -eq 1 ] || exit 0

fired() { case " $rewriting " in *" $1 "*) return 0 ;; esac; ! grep -q "^  never fired:.* $1\( \|\$\)" "$scratch/table.txt"; }
missing= unexpected=
for code in $rules $hints YTOX; do
    case " $unreachable " in
        *" $code "*) fired "$code" && unexpected="$unexpected $code" ;;
        *) fired "$code" || missing="$missing $code" ;;
    esac
done
status=0
[ $files -gt 0 ] || { echo "rule_count: no optimised build ran clean"; status=1; }
[ -z "$missing" ] || { echo "rule_count: reached by C but fired in no build:$missing"; status=1; }
[ -z "$unexpected" ] || { echo "rule_count: fired, though listed as reached by no C:$unexpected"; status=1; }
exit $status
