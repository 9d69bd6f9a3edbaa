#!/usr/bin/env bash
# The test tool veskcore on the delivered data and on small files:
#   veskcore_test.sh BINDIR DATADIR
set -u
bin=$1
data=$2
core=$bin/veskcore
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

# check NAME EXPECTED-STATUS EXPECTED-OUTPUT COMMAND...
check() {
  local name=$1 status=$2 expected=$3
  shift 3
  local out rc
  out=$("$@" 2>&1)
  rc=$?
  if [ "$rc" != "$status" ] || [ "$out" != "$expected" ]; then
    echo "FAILED: $name (status $rc, expected $status)"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$out")
    failures=$((failures + 1))
  fi
}

# The delivered data load without a message.
out=$("$core" defs "$bin/DEFS11.OPT")
[ $? = 0 ] && ! grep -q '^Error' <<<"$out" || { echo "FAILED: delivered DEFS11.OPT: $out"; failures=$((failures + 1)); }
# The library directory is the folder the definitions lie in, which they
# do not name: the delivered data name nothing of the build tree.
grep -qxF "Insert: \"$bin\\rt11.lib\"\\r" <<<"$out" ||
  { echo "FAILED: the default library line: $out"; failures=$((failures + 1)); }
! grep -qF "$bin" "$bin/DEFS11.OPT" "$bin/6811LKF.LKF" ||
  { echo "FAILED: the delivered data name the build folder"; failures=$((failures + 1)); }
out=$("$core" opt "$bin")
[ $? = 0 ] && ! grep -q '^Error' <<<"$out" || { echo "FAILED: delivered option files: $out"; failures=$((failures + 1)); }

# Chain order, page letters, marking.
printf 'cc11 -x\r\ng,-o1,Optimise,1\r\ng,-o2,More,2\r\nG,-v,Verbose,0\r\n' >COMP11.OPT
check "chain order and marking" 0 "header: cc11 -x
  g,-v,Verbose,0
  g,-o2,More,2
* g,-o1,Optimise,1
command: cc11 -x -o1" "$core" opt COMP11.OPT "-o1  -o1 -x"
printf 'cc11 -x\n' >COMP11.OPT
check "a header only" 0 "header: cc11 -x
command: cc11 -x" "$core" opt COMP11.OPT
printf 'cc11\ng,-o1,Optimise,1\n\ng,-o2,More,2\n' >COMP11.OPT
check "an empty line" 3 "Error: INCORRECT OPTIONS:  IN FILE: COMP11.OPT" "$core" opt COMP11.OPT

# The start-up load: each file missing in turn ends it with its message.
mkdir startup
check "no ASM11.OPT" 1 "Error: Missing Asm Options File" "$core" opt startup
printf 'ccasm\n' >startup/ASM11.OPT
check "no COMP11.OPT" 1 "Error: Missing Compiler Options File" "$core" opt startup
printf 'cc11\n' >startup/COMP11.OPT
check "no 6811LKF.LKF" 1 "Error: Missing Linker Config File" "$core" opt startup
printf '+seg .text\n' >startup/6811LKF.LKF
check "no TESK.OPT" 1 "Error: Missing Tesk Options File" "$core" opt startup

# Tool definitions without [Norvik].
printf '[Compiler]\nCmd=c\n[Assembler]\nCmd=a\n[Tesk]\nCmd=t\n[Dremo]\nCmd=d\n[Pirn]\nCmd=p\n' >DEFS11.OPT
check "no [Norvik]" 1 "Error:  Missing NORVIK Definition " "$core" defs DEFS11.OPT

# A project file printed, saved again, and the saved file printed.
cp "$data/demo.prj" demo.prj
check "project records" 0 "$(cat "$data/demo.txt")" "$core" prj demo.prj out.prj
check "saved records" 0 "$(cat "$data/demo.txt")" "$core" prj out.prj
cmp -s demo.prj out.prj || { echo "FAILED: the saved file differs"; failures=$((failures + 1)); }

# A project planned, scanned and its diagnostics read.
mkdir proj
cd proj || exit 1
printf '#include "a.h"\nint main(void)\n{\n\treturn A;\n}\n' >main.c
printf '#include "b.h"\n' >a.h
printf '#define A 1\n' >b.h
printf '[Project]\nIncPath=inc;\nExecName=prog.h11\n[Compiler]\nCmd=cc11 -x\n[Linker]\nInCmd=prog.lkf\n[Builder.Pirn]\nExec=YES\n[PROJ_DEFINES]\nNumber=1\n1=DEBUG\n[Files]\n1=main.c\n' >p.prj
check "build plan" 0 "BUILD: Assemble not Defined Skip ?? 
box: BUILDPROGRESS \"Build Project\"
total: 3
compile [Compiling main.c]
  cc11 -x -i\"inc\" -dDEBUG \"main.c\"
link [   Linking ... ]
  lomar -o \"prog.h11\" \"prog.lkf\"
tool [Hex Conversion] remove PIRN.TMP show PIRN.TMP
  pirn -o PIRN.TMP \"prog.h11\"" "$core" cmdline build p.prj
check "dependencies" 0 "main.c
  \"a.h\"
    \"b.h\"
--- .dep

main.c
		a.h
			b.h" "$core" deps p.prj
check "out of date" 0 "main.c: exists 1, out of date 1, object (none)
  header a.h
  header b.h" "$core" ood p.prj
printf 'noise\n#error ccparse main.c:4(1+1) undefined A\n#error X(y) main.c:0 whole\n#error no colon\n' >VESK.ERR
# A device is no file to show, as a missing file: nothing is read from it.
printf '#error cc11 /dev/zero:3 message\n#error cc11 gone.c:1 message\n' >>VESK.ERR
check "error lines" 0 "program ccparse file main.c line 4 column 1 length 1 selects line 4 columns 8-9
program X(y) file main.c line 0 selects line 1 columns 0-14
(no file)
program cc11 file /dev/zero line 3
Warning: Can't Locate File: /dev/zero
program cc11 file gone.c line 1
Warning: Can't Locate File: gone.c" "$core" errparse VESK.ERR
cd ..

# The browse lists of a C source, from "analyzer"'s browse file (found
# beside the other programs).
mkdir browse && cd browse || exit 1
printf 'static char *names[4];\nint (*f)();\nint add(int a, int b) { int s; s = a + b; return s; }\n' >m.c
# As the project tree's browse nodes: the parameters a and b are left out.
check "browse" 0 "Functions
  int  add()
     int  s
Variables
  static signed char  *names[4]
  int  (*f)()" env PATH="$bin:$PATH" "$core" browse m.c
printf '\trts\n' >m.s
check "browse an assembler source" 1 "no browse data (1)" "$core" browse m.s
cd ..

# A line too long for the readers (past 1 MB) is said with the file and
# its number, and the file's other lines are read.
mkdir long && cd long || exit 1
xs() { head -c "$1" /dev/zero | tr '\0' x; }
{ printf 'cc11\ng,-o1,One,1\n'; xs 2000000; printf '\ng,-o2,Two,2\n'; } >LONG.OPT
check "an option line too long" 0 "Error: $PWD/LONG.OPT:3: line too long
header: cc11
  g,-o2,Two,2
  g,-o1,One,1
command: cc11" "$core" opt LONG.OPT
{ printf '[Project]\r\nName=demo\r\nJunk='; xs 2000000; printf '\r\nDescription=kept\r\n'; } >long.prj
out=$("$core" prj long.prj 2>&1)
[ $? = 0 ] && grep -qxF "Error: $PWD/long.prj:3: line too long" <<<"$out" && grep -q 'demo' <<<"$out" &&
  grep -q 'kept' <<<"$out" || { echo "FAILED: a project line too long: ${out:0:400}"; failures=$((failures + 1)); }
printf '#error cc11 long.c:2 message\n' >LONG.ERR
{ printf 'int a;\n'; xs 2000000; printf '\n'; } >long.c
check "an error on a line too long" 0 "program cc11 file long.c line 2 selects line 2 columns 0-1024" \
  "$core" errparse LONG.ERR
# Under a memory limit (not with the sanitizers, which reserve far more
# address space), files larger than memory allows end with a message, not
# an abort: one option line of 30 MB, 30 MB of option lines, project and
# tool-definition files of 30 MB and an error file of 30 MB.
if ! nm "$core" 2>/dev/null | grep -q __asan_init; then
  { printf 'cc11\ng,'; xs 30000000; printf ',l,1\n'; } >ONE.OPT
  { printf 'cc11\n'; yes 'g,-o,label,1' | head -c 30000000; } >MANY.OPT
  { printf '[Project]\nName=demo\n'; yes 'Key=a value of the project' | head -c 30000000; } >big.prj
  { printf '[Compiler]\nCmd=c\n'; yes 'Key=value' | head -c 30000000; } >BIGDEFS.OPT
  yes '#error cc11 long.c:1 message' | head -c 30000000 >BIG.ERR
  for args in "opt ONE.OPT" "opt MANY.OPT" "prj big.prj" "defs BIGDEFS.OPT" "errparse BIG.ERR"; do
    # shellcheck disable=SC2086
    out=$( (ulimit -v 204800; "$core" $args) 2>&1 | head -c 2000)
    if grep -qiE 'terminate|bad_alloc|abort|core dumped' <<<"$out"; then
      echo "FAILED: veskcore $args under 200 MB: ${out:0:300}"
      failures=$((failures + 1))
    fi
  done
fi
cd ..

# A folder or a file that cannot be read, where a file is named: said so,
# and the status is 1 (a folder alone after opt is the start-up load there).
mkdir -p afolder
for args in "opt afolder -x" "defs afolder" "browse afolder" "errparse afolder" "prj afolder" "ood afolder" \
    "deps afolder" "cmdline make afolder" "cmdline compile afolder m.c"; do
  # shellcheck disable=SC2086
  check "veskcore $args" 1 "Error: afolder is a folder" "$core" $args
done
for args in "prj none.prj" "ood none.prj" "deps none.prj" "cmdline link none.prj" "defs NONE.OPT"; do
  # shellcheck disable=SC2086
  check "veskcore $args" 1 "Error: can't read ${args##* }: No such file or directory" "$core" $args
done

check "usage" 2 "usage: veskcore opt FILE [TEXT] | opt DIR | defs FILE | prj FILE [OUT]
       veskcore cmdline build|make|link|compile PRJ [FILE] | ood PRJ | deps PRJ | errparse FILE
       veskcore browse SOURCE" "$core"

[ $failures = 0 ] && echo "veskcore: all cases passed"
exit $((failures > 0))
