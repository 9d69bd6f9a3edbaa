#!/usr/bin/env bash
# The test driver end to end: load an S-record file, run to an address,
# show registers, memory and disassembly; a damaged file gives status 1.
# Runs with memory events and breakpoints, and the limits of a run.
# With the assembler: an absolute program with its symbols, lines and
# variables; a mistyped start symbol and a damaged object are refused; a
# program with frames built as the compiler builds them and its debug tree
# steps by source line into, over and out of a call, with its call stack and
# variables; the ABI check on calls that keep X and SP and on each way of
# breaking it.
set -euo pipefail
sim=$1
asm=${2:-}
programs=$(cd "$(dirname "$0")/programs" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
passed=0
failed=0
check() {   # name, expected output, command...
  local name=$1 expected=$2 out
  shift 2
  out=$("$@" 2>&1) || true
  if [ "$out" = "$expected" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $name: unexpected output:"; echo "$out"
  fi
}

refused() {   # name, status, error, command...
  local name=$1 want=$2 error=$3 status=0 err
  shift 3
  err=$("$@" 2>&1 >/dev/null) || status=$?
  if [ "$status" -eq "$want" ] && [ "$err" = "$error" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "FAILED $name: status $status, $err"
  fi
}

printf 'S10A800086054A26FD9720C6\r\nS90380007C\r\n' > prog.s19
check "until, regs, mem and dis" 'T: 0x8000
cc:.X.I.Z.. a:00 b:00 x:0000 y:0000 s:0000 pc:8007 cycles:30
0020  00
8000  86 05           ldaa  #0x05
8002  4A              deca  
8003  26 FD           bne   0x8002
8005  97 20           staa  <0x20' \
  "$sim" prog.s19 reset pc=0x8000 until=0x8007 regs mem=0x20,1 dis=0x8000,0x8007

printf 'S10A800086054A26FD97ZZC6\n' > bad.s19
status=0
err=$("$sim" bad.s19 regs 2>&1) || status=$?
if [ "$status" -eq 1 ] && [ "$err" = "#error: read error S-record/Hex, line 1" ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); echo "FAILED damaged file: status $status, $err"
fi
# An endless raw image is refused at once instead of wrapping for ever.
if [ -r /dev/zero ]; then
  refused "endless raw image" 1 '#error: ***** absolute *****
#error: read error absolu: /dev/zero: file too large' timeout 60 "$sim" -raw 0 /dev/zero regs
fi
# Control bytes of a command stay inside its one error line.
status=0
err=$("$sim" - "$(printf 'bad\033[2J\rcmd')" 2>&1 >/dev/null) || status=$?
first=$(printf '%s\n' "$err" | head -1)
if [ "$status" -eq 2 ] && [ "$first" = 'vyrsim: bad command: bad\x1B[2J\x0Dcmd' ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); echo "FAILED control bytes in a command: status $status, $first"
fi

# 8000 ldaa #5; 8002 deca; 8003 bne 8002; 8005 staa <0x20; 8007 std <0x22;
# 8009 no instruction. The byte store of staa is a recorded access, which
# memory events do not see; the word store of std goes through them.
printf 'S10E800086054A26FD9720DD22CD03F3\nS90380007C\n' > run.s19
check "run to no instruction" 'T: 0x8000
no instruction at 0x8009
13 instructions
cc:.....Z.. a:00 b:00 x:0000 y:0000 s:0000 pc:8009 cycles:34' \
  "$sim" run.s19 pc=0x8000 run regs
check "write event on the second byte of a word" 'T: 0x8000
event 1 at 0x0023 (write)
13 instructions' \
  "$sim" run.s19 pc=0x8000 event=w:0x23 run
check "write event that a recorded byte store does not meet" 'T: 0x8000
event 1 at 0x0022 (write)
13 instructions' \
  "$sim" run.s19 pc=0x8000 event=w:0x20,0x22 run
check "breakpoint" 'T: 0x8000
event 2 at 0x8005 (execution)
11 instructions
cc:.....Z.. a:00 b:00 x:0000 y:0000 s:0000 pc:8005 cycles:27' \
  "$sim" run.s19 pc=0x8000 event=r:0x9000,0x90ff break=0x8005 run regs
check "run from a breakpoint goes on" 'T: 0x8000
event 1 at 0x8005 (execution)
11 instructions
no instruction at 0x8009
2 instructions' \
  "$sim" run.s19 pc=0x8000 break=0x8005 run run
check "deleted breakpoint and a run with a count" 'T: 0x8000
stopped after 5 steps
5 instructions' \
  "$sim" run.s19 pc=0x8000 break=0x8005 delete=1 run=5
check "any-address read event" 'T: 0x8000
event 1 at 0x8001 (read)
1 instruction' \
  "$sim" run.s19 pc=0x8000 event=r:* run
check "until says when it stops short" 'T: 0x8000
until: 0x9000 not reached after 4 steps' \
  "$sim" run.s19 pc=0x8000 until=0x9000,4
for bad in event=x:1 event=r:0x30,0x20 event=r event=rw:0x10000 break=0x10000; do
  status=0
  "$sim" run.s19 "$bad" >/dev/null 2>&1 || status=$?
  if [ "$status" -eq 2 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED $bad: status $status"; fi
done

if [ -n "$asm" ]; then
  printf '\torg\t$C000\nentry:\tldaa\t#1\n\tjsr\tsub\n\tbra\tentry\nsub:\trts\ntab:\tdc.b\t1,2\n\tswitch\t.data\n\torg\t$0040\nvar:\tds.b\t4\n' > t.s
  "$asm" -a -xx -pl t.s
  check "object with symbols, lines and variables" '    T: 0xc000 (10)  D: 0x40 (4)
entry point at 0xc000 
0x40    var
0xc000  entry
0xc007  sub
0xc008  tab
t.s  lines 1-9
0xc000  t.s:2  
0xc002  t.s:3  
0xc005  t.s:4  
0xc007  t.s:5  
t.s (file)
  static unsigned long  var  value 0x40 size 4
  static unsigned short  tab  value 0xC008 size 2
  local   entry  value 0xC000 size 0
  local   sub  value 0xC007 size 0
C000  86 01           ldaa  #0x01
C002  BD C0 07        jsr   sub
C005  20 F9           bra   entry' \
    "$sim" t.o syms files lines vars dis=0xC000,0xC006
  refused "mistyped start" 1 "#error: invalid entry point: nosuch" "$sim" -start nosuch t.o regs
  # Addresses by their symbols: a run to sub, the word at tab.
  check "addresses named by symbols" '    T: 0xc000 (10)  D: 0x40 (4)
entry point at 0xc000 
cc:........ a:01 b:00 x:0000 y:0000 s:fffe pc:c007 cycles:8
C008  01 02' "$sim" t.o pc=entry reg=s:0 until=sub,10 regs mem=tab,2
  refused "an unknown symbol" 2 "vyrsim: no symbol nosuch: until=nosuch,10" "$sim" t.o until=nosuch,10 regs
  head -c 40 t.o > cut.o
  refused "damaged object" 1 "#error: read error object file: short section record 1" "$sim" cut.o regs
  cp "$programs/twice.s" twice.s
  "$asm" -a twice.s
  check "line steps, the call stack and variables" '    T: 0x8000 (54)  D: 0x0 (0)
entry point at 0x8000 

t.c:11 main
t.c:5 twice
twice(n = 21) t.c:5
main() t.c:11
  argument int  n = 21
  auto int  r = 0
t.c:12 main
0100  00 2A
main() t.c:12' \
    "$sim" twice.o line=2 stack locals out mem=0x100,2 stack
  check "steps over a call" '    T: 0x8000 (54)  D: 0x0 (0)
entry point at 0x8000 

t.c:11 main
t.c:12 main
t.c:13 main' \
    "$sim" twice.o over=3
  # The ABI check (-abi): calls that keep X and SP and come back to their
  # return address (past an inline operand), a routine that moves SP, a
  # dispatch that never returns, a routine whose helper changes X, an
  # interrupt and a call on another stack pass; each way of breaking it (another X, another SP, a return
  # elsewhere, a return address released, a routine back short of its
  # inline operand) ends the run with status 1, naming the callee. reset,
  # pc= and reg=s: forget the calls before them. Without -abi the same run
  # goes on.
  cp "$programs/abi_calls.s" abi.s
  "$asm" -a -pl abi.s
  abirun() { local entry=$1; shift; "$sim" "$@" abi.o pc=$entry reg=s:0x7fff reg=x:0x1234 until=done,100 regs; }
  check "the ABI kept" '#error: no debug symbol table
    T: 0x8000 (32768)  D: 0x0 (0)
entry point at 0x8000 

cc:.....Z.. a:00 b:00 x:1234 y:800b s:7fff pc:804b cycles:161' abirun good -abi
  abiregs() { abirun "$1" -abi 2>&1 | tail -1; }
  check "a call on another stack, returned before the switch back" \
    'cc:........ a:00 b:00 x:1234 y:0000 s:7fff pc:804b cycles:32' abiregs switched
  while IFS='|' read -r entry fault; do
    refused "ABI broken: $entry" 1 "#error: no debug symbol table
vyrsim: abi check: $fault" abirun "$entry" -abi
  done <<'CASES'
xbad|clobber called at 0x8013 returned at 0x8056 to 0x8016 with X 0x2000, SP 0x7FFF (at the call X 0x1234, SP 0x7FFF, return to 0x8016)
spbad|dropper called at 0x801D returned at 0x8059 to 0x804B with X 0x1234, SP 0x7FFF (at the call X 0x1234, SP 0x7FFD, return to 0x8020)
routinebad|c_bad called at 0x8022 returned at 0x808A to 0x8025 with X 0x0000, SP 0x7FFF (at the call X 0x1234, SP 0x7FFF, return to 0x8025)
irqbad|interrupt handler badirq entered from 0x802E returned at 0x8092 to 0x802E with X 0x0000, SP 0x7FFF (at the call X 0x1234, SP 0x7FFF, return to 0x802E)
elsewhere|leaves called at 0x8030 returned at 0x8062 to 0x804B with X 0x1234, SP 0x7FFF (at the call X 0x1234, SP 0x7FFF, return to 0x8033)
released|drops called at 0x8035 released its return address: a call at 0x8065 with SP 0x7FFF (at the call X 0x1234, SP 0x7FFF, return to 0x8038)
inlinebad|c_idivb called at 0x803A returned at 0x808B to 0x803D with X 0x1234, SP 0x7FFF (at the call X 0x1234, SP 0x7FFF, return to 0x803E)
CASES
  # Stopped inside a call, the program goes on from elsewhere: a return
  # without a call after pc= and after a reset (stale), the call's return
  # after SP was moved (leaves).
  forgotten() { "$sim" -abi abi.o pc=$1 reg=s:0x7fff reg=x:0x1234 until=$2 "${@:3}" until=done,100 regs 2>&1 | tail -1; }
  check "pc= forgets the calls" 'cc:....N... a:80 b:4b x:1234 y:0000 s:7ffd pc:804b cycles:20' forgotten good keeps pc=stale
  check "reg=s: forgets the calls" 'cc:....N... a:80 b:4b x:1234 y:7ff1 s:7ff2 pc:804b cycles:24' forgotten elsewhere leaves reg=s:0x7ff0
  check "reset forgets the calls" 'cc:.X.IN... a:80 b:4b x:0000 y:0000 s:0000 pc:804b cycles:20' forgotten good keeps reset
  check "no ABI check without -abi" '#error: no debug symbol table
    T: 0x8000 (32768)  D: 0x0 (0)
entry point at 0x8000 

cc:........ a:00 b:00 x:2000 y:0000 s:7fff pc:804b cycles:17' abirun xbad
fi
echo "vyrsim: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
