#!/usr/bin/env bash
# Line ends and the byte-order mark in the readers of what a user writes:
# each program reads the variants of one small set of files (CR LF, a CR
# alone, the three mixed, with a UTF-8 byte-order mark, the last line without
# its line end) as it reads the plain LF files: the same output files, the
# same text printed, the same line named in a diagnostic.
#
#   bash tests/line_ends/line_ends_test.sh BIN READER
#
# BIN holds the programs; READER is one of
#   ccparse   C sources and an include file (the intermediate file, -e, -x)
#   ccasm     assembly with an include file and a .source listing
#   lomar     a link command file
#   vyrsim    S-records and Intel hex
#   vyrcmd    command files, and the source lines the debugger shows of a
#             program that cc11 built from the LF source (the compiler's line
#             numbers are the same for every variant: see ccparse)
#   veskcore  option files, tool definitions and a project file
set -euo pipefail
bin=$(cd "$1" && pwd)
reader=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/line_ends.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The LF files first, then the variants that tell a reader that misses one
# rule from one that keeps them all.
variants="lf crlf cr mixed bom-crlf bom-cr-noend lf-noend"

# make_variants SRC WORK NAME...: each file of SRC in WORK/NAME with NAME's line
# ends ("mixed": CR LF, CR, LF in turn, but an empty line after a CR ends
# with CR LF: a CR and the LF of an empty line are one CR LF), a byte-order
# mark before it for "bom-", without its last line end for "-noend". One
# process makes them all.
make_variants() {
    perl -e '
        my ($src, $work, @names) = @ARGV;
        opendir(my $dir, $src) or die;
        for my $file (grep { -f "$src/$_" } readdir $dir) {
            open(my $in, "<:raw", "$src/$file") or die;
            my $lf = do { local $/; <$in> };
            for my $name (@names) {
                my $kind = $name;
                my $bom = $kind =~ s/^bom-//;
                my $noend = $kind =~ s/-noend$//;
                my $t = $lf;
                if ($kind eq "crlf") { $t =~ s/\n/\r\n/g }
                elsif ($kind eq "cr") { $t =~ tr/\n/\r/ }
                elsif ($kind eq "mixed") {
                    my ($n, $last) = (0, "");
                    $t =~ s{([^\n]*)\n}{
                        my $e = ++$n % 3 == 1 ? "\r\n" : $n % 3 == 2 ? "\r" : "\n";
                        $e = "\r\n" if $e eq "\n" && $1 eq "" && $last eq "\r";
                        $last = $e;
                        "$1$e"
                    }ge;
                }
                $t =~ s/(\r\n|\r|\n)\z// if $noend;
                $t = "\xEF\xBB\xBF$t" if $bom;
                open(my $out, ">:raw", "$work/$name/$file") or die;
                print $out $t;
            }
        }' "$@"
}

# show FILE...: the sizes and checksums of files (or "(none)").
show() {
    for f in "$@"; do [ -e "$f" ] || echo "$f: (none)"; done
    cksum -- "$@" 2>/dev/null || true
}

# Each reader: `files_READER` writes the LF files into the current folder,
# `run_READER` runs the program there on them and prints what it observes,
# `expect_READER` lists lines that what the LF files gave must hold (so that
# variants that all fail alike cannot pass). A `build_READER` makes files
# from the LF files once; each variant's folder gets them as they are.

files_ccparse() {
    cat >main.c <<'EOF'
/* a source and its header, a joined line,
   a comment over lines */
#include "defs.h"
#define TWICE(x) ((x) + \
                  (x))
int table[COUNT] = { 1, 2, 3 };

int f(int a)
{
    return TWICE(a) + table[1];
}
EOF
    cat >defs.h <<'EOF'
#define COUNT 3

extern int table[COUNT];
EOF
    cat >bad.c <<'EOF'
#include "defs.h"
int g(int a)
{

    return a + missing;
}
EOF
}

run_ccparse() {
    "$bin/ccparse" -x -o main.ir main.c
    "$bin/ccparse" -e -o main.i main.c
    cat main.i
    show main.ir
    "$bin/ccparse" -o bad.ir bad.c 2>&1 || echo "status $?"
}

expect_ccparse() {
    echo 'int table[3] = { 1, 2, 3 };'
    echo '    return ((a) +                   (a)) + table[1];'
    echo '#error ccparse bad.c:5(15+7) missing undefined'
}

files_ccasm() {
    cat >main.s <<'EOF'
; a source, its include file and a macro
	include	"defs.inc"
	xref	ext
twice:	macro
	dc.b	\1,\1
	endm
start:	ldaa	#COUNT

	twice	7
	jsr	ext
	.source	"lines.c:2-3"
	rts
EOF
    cat >bad.s <<'EOF'
; an error further down
	include	"defs.inc"

	bogus
	ldaa	#COUNT
EOF
    cat >defs.inc <<'EOF'
COUNT:	equ	5
; the last line of the include file
EOF
    cat >lines.c <<'EOF'
int first;
int second;
int third;
EOF
}

run_ccasm() {
    "$bin/ccasm" -l -o main.o main.s
    cat main.ls
    show main.o
    "$bin/ccasm" bad.s 2>&1 || echo "status $?"
}

expect_ccasm() {
    printf '   1       00000005      COUNT:\tequ\t5\n'
    printf '   8                     \n'
    echo ';    3int third;'
    printf '  12  0007 39            \trts\n'
    printf '#error ccasm bad.s:4\tunknown instruction bogus\n'
}

files_lomar() {
    cat >t.lkf <<'EOF'
# a link command file: segments, objects, a definition

+seg .text -b 0x1000
a.o
+seg .data -b 0x2000
b.o
+def __stack=0x7fff
EOF
    cat >bad.lkf <<'EOF'
# a bad line further down

+seg .text -b 0x1000
a.o
+sag .data
EOF
}

build_lomar() {
    rm ./*.lkf
    printf '\txdef\t_a\n\txref\t_b\n\tswitch\t.text\n_a:\tldaa\t_b\n\trts\n' >a.s
    printf '\txdef\t_b\n\tswitch\t.data\n_b:\tdc.b\t1,2\n' >b.s
    "$bin/ccasm" a.s
    "$bin/ccasm" b.s
}

run_lomar() {
    "$bin/lomar" -o t.h11 -m t.map t.lkf
    cat t.map
    show t.h11
    "$bin/lomar" -o bad.h11 bad.lkf 2>&1 || echo "status $?"
}

expect_lomar() {
    echo '  2000  _b                       b.o'
    echo '  7FFF  __stack                  (link)'
    echo '#error lomar bad.lkf:5 unknown directive +sag'
}

files_vyrsim() {
    cat >prog.s19 <<'EOF'
S00800006C696E6573DC
S1071000862A974061

S1071004CE12343997
S9031000EC
EOF
    cat >prog.hex <<'EOF'
:04100000862A974065
:04100400CE1234399B

:00000001FF
EOF
    cat >bad.s19 <<'EOF'
S00800006C696E6573DC
S1071000862A974061

S1071004CE12343998
S9031000EC
EOF
}

run_vyrsim() {
    "$bin/vyrsim" prog.s19 mem=0x1000,8 'dis=0x1000,0x1007' step=3 regs
    "$bin/vyrsim" prog.hex mem=0x1000,8 regs
    "$bin/vyrsim" bad.s19 mem=0x1000,8 2>&1 || echo "status $?"
}

expect_vyrsim() {
    echo '1000  86 2A 97 40 CE 12 34 39'
    echo 'cc:........ a:00 b:00 x:0000 y:0000 s:0000 pc:0003 cycles:0'
    echo '#error: read error S-record/Hex, line 4'
}

files_vyrcmd() {
    cat >main.c <<'EOF'
/* a program the debugger shows */
int total;

int add(int a,
        int b)
{
    total = a + b;
    return total;
}

int main(void)
{
    return add(2, 3);
}
EOF
    cat >t.in <<'EOF'
; a command file that runs another
print main.c:4:9

input sub.in
g main.c:7
frame
x a, b
gox
EOF
    cat >sub.in <<'EOF'
print /a main.c:11:14
x total
EOF
}

build_vyrcmd() {
    "$bin/cc11" -x -link -o main.h11 main.c
    rm main.c t.in sub.in
}

run_vyrcmd() {
    "$bin/vyrcmd" t.in main.h11 2>&1 || echo "status $?"
}

expect_vyrcmd() {
    echo '5          int b)'
    echo '13      return add(2, 3);'
    echo '| add():7|    total = a + b;'
    echo '    b = 3'
    echo '#error: unknown command: gox'
    echo 'status 1'
}

files_veskcore() {
    local data=$here/../../ide/project
    cp "$data/data/COMP11.OPT" "$data/data/ASM11.OPT" "$data/data/TESK.OPT" "$data/data/DEFS11.OPT" .
    cp "$data/tests/data/demo.prj" .
    printf '+seg .text -b 0x8000\n' >6811LKF.LKF
}

run_veskcore() {
    "$bin/veskcore" opt COMP11.OPT '-v +p-ck'
    "$bin/veskcore" opt .
    local shown
    shown=$("$bin/veskcore" defs DEFS11.OPT; "$bin/veskcore" prj demo.prj)
    echo "${shown//$PWD/DIR}"
}

expect_veskcore() {
    echo '* g,+p-ck,Extra Type Checkings,3'
    echo 'command: cc11 -x +p-ck -v'
    echo 'command: tesk'
    echo 'Linker.Libs: rt11.lib'
    echo 'Dremo.Files[1]: util.c'
}

here=$(cd "$(dirname "$0")" && pwd)
declare -F "run_$reader" >/dev/null || { echo "unknown reader: $reader" >&2; exit 2; }

mkdir "$work/src" "$work/built"
(cd "$work/src" && "files_$reader")
if declare -F "build_$reader" >/dev/null; then
    cp "$work/src"/* "$work/built"
    (cd "$work/built" && "build_$reader")
fi
for v in $variants; do mkdir "$work/$v"; done
make_variants "$work/src" "$work" $variants
for v in $variants; do
    cp -r "$work/built/." "$work/$v"
    (cd "$work/$v" && "run_$reader") >"$work/$v.out" 2>&1 || echo "the run ended with status $?" >>"$work/$v.out"
done

# What the LF files gave, for a look by hand.
[ -z "${LINE_ENDS_SHOW:-}" ] || cat "$work/lf.out"

passed=0 failed=0
while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$work/lf.out"; then
        failed=$((failed + 1))
        echo "$reader, lf: no line \"$line\""
    fi
done < <("expect_$reader")
[ "$failed" = 0 ] || cat "$work/lf.out"
for v in $variants; do
    [ "$v" = lf ] && continue
    if cmp -s "$work/lf.out" "$work/$v.out"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "$reader, $v: not read as the LF files are"
        diff "$work/lf.out" "$work/$v.out" | head -20 || true
    fi
done
echo "$reader: $passed passed, $failed failed"
[ "$failed" = 0 ]
