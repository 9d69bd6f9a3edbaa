#!/usr/bin/env bash
# The random runner's "too big": a program whose code and data the 64 KB of
# the target cannot hold is no fault of the chain. The linker says so in
# one of a few ways; each is told apart from a real failure. (The lines are
# the linker's own, from programs of the random runs: seed 951676 built
# without the optimiser overlapped only the reset vector.)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../program_runs.sh"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failures=0
check() {
    local expected=$1 text=$2 got=fault
    printf '%s\n' "$text" >"$log"
    too_big "$log" && got=big
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $expected expected, $got found: $text"
        failures=$((failures + 1))
    fi
}
check big   '#error lomar p.st~:0 segment .reset (0xFFFE-0xFFFF) overlaps segment .const (0xF3A1-0xFFFF)'
check big   '#error lomar p.st~:0 segment .reset (0xFFFE-0xFFFF) overlaps segment text (0x8000-0x10C8C)'
check big   '#error lomar p.lk~:9 segment text ends at 0x10C8D, beyond 64 KB'
check big   '#error lomar p.lk~:10 segment .const ends at 0x11985, beyond 64 KB'
check fault '#error lomar p.lk~:0 symbol _f not defined'
check fault '#error ccgen p.c:12 PANIC! VOID'
check fault '#error lomar p.st~:0 segment .data (0x0100-0x01FF) overlaps segment .bss (0x0180-0x0200)'
check fault ''
[ $failures -eq 0 ] && echo "too big: every line told apart"
[ $failures -eq 0 ]
