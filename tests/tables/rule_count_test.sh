#!/usr/bin/env bash
# The rule count as a check (rule_count.sh --check): smallfunctions' shapes
# program, built with the optimiser and run to its end under the ABI check,
# fires every rule and hint that C can reach, so the count passes; counted
# with rules switched off in the optimiser (P0, which removes lines, and S4,
# which only rewrites them), it fails and names them, and a rule of those
# that no C reaches that fires fails it too.
#
#   bash tests/tables/rule_count_test.sh BINDIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vy_rulecount.XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
verdict() {  # name, 0 when it held
    if [ "$2" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED $1"; fi
}

VY_TABLE_CASES=shapes bash "$here/run_tables.sh" --bin "$bin" --variants opt-nodebug --work "$work/t" \
    --check-rules smallfunctions >"$work/pass.txt" 2>&1
status=$?
[ $status -eq 0 ] || cat "$work/pass.txt"
verdict "the shapes run clean and fire every rule that C reaches" $status

# ccopt with more rules switched off than its command line asks for.
off() {
    cat >"$work/ccopt_$1" <<SCRIPT
#!/usr/bin/env bash
off=$1
args=()
for a in "\$@"; do case \$a in -d*) off="\$off\${a#-d}" ;; *) args+=("\$a") ;; esac; done
exec "$bin/ccopt" -d"\$off" "\${args[@]}"
SCRIPT
    chmod +x "$work/ccopt_$1"
    echo "$work/ccopt_$1"
}
out=$(bash "$here/rule_count.sh" --check "$(off P0S4)" "$work/t/runs" 2>&1)
status=$?
[ $status -eq 1 ] && grep -q '^rule_count: reached by C but fired in no build: P0 S4$' <<<"$out"
held=$?
[ $held -eq 0 ] || echo "$out"
verdict "rules that stopped firing are named" $held

# A rule that no C reaches, firing: a program whose input has two kvol
# lines in a row (C3), counted as a build that ran clean.
mkdir -p "$work/c3/kvol/opt-nodebug"
printf 'ok   kvol opt-nodebug\n' >"$work/c3/kvol/summary.txt"
printf '_f:\nFL:\n\tkvol\n\tkvol\n\tnod\n\trts\nFL:\n' >"$work/c3/kvol/opt-nodebug/kvol.gs"
out=$(bash "$here/rule_count.sh" --check "$bin/ccopt" "$work/t/runs" "$work/c3" 2>&1)
status=$?
[ $status -eq 1 ] && grep -q '^rule_count: fired, though listed as reached by no C: C3$' <<<"$out"
held=$?
[ $held -eq 0 ] || echo "$out"
verdict "a rule listed as out of C's reach that fires is named" $held
echo "rule_count: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
