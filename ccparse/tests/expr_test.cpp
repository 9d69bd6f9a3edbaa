// Expressions: the trees the expression layer builds, after the narrowing
// pass, as the intermediate file holds them (irdump's trees in a compact
// form: "(op:type operands)", leaves "name:type", constants "value:type").
// Each table row is one expression line of a small source (see
// vytest::trees), with the declarations of `expr_decls` before it.
#include "ccparse/tests/front_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <regex>
#include <sstream>

namespace {

// One table row: an expression line of the source and the compact tree expected for it.
struct TreeCase {
    const char* line;  // "expr: ...;", "test: ...;", "discard: ...;", "expr8: ...;"
    const char* tree;  // the compact tree
};

const char* const expr_decls =
    "int x, y, z, a[10], *p, *q; char c, *cp; unsigned char u; unsigned w; long l, *pl; unsigned long ul;\n"
    "float f; double d; short sh; int fn(int, char); int fk(); void fv(void); int fe(int, ...);\n"
    "struct S { int a; char b; long m; unsigned f3:3, g5:5; unsigned b1:1; } s, *ps;\n"
    "volatile int vi; volatile long vl; int @far *fp;\n";

// All rows go into one source that is compiled once. The count check makes sure each line gave
// exactly one tree, so trees can be matched to rows by index. Options are passed to the compiler
// unchanged.
void check_trees(const std::vector<TreeCase>& cases, std::vector<std::string> options = {}) {
    std::string source = expr_decls;
    for (const TreeCase& c : cases) source += std::string(c.line) + "\n";
    vytest::TreeRun run = vytest::trees(source, options);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.trees.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(vytest::compact(run.trees[i]), cases[i].tree) << cases[i].line;
}

// The compact trees of the expression lines after `expr_decls` and `more`.
std::vector<std::string> compact_trees(const std::string& more) {
    vytest::TreeRun run = vytest::trees(std::string(expr_decls) + more);
    // This is an EXPECT, not an ASSERT, so a failing run returns whatever trees it has and the
    // caller's comparison shows the difference.
    EXPECT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> trees;
    for (const std::string& t : run.trees) trees.push_back(vytest::compact(t));
    return trees;
}

TEST(Expressions, ConstantsCarryTheirTypes) {
    // The expected values show a 2-byte int and a 4-byte long. So 32768 is a long while hex 0x8000
    // is an unsigned int, and 1 << 15 and -32768 / -1 wrap to -32768. The sizeof row adds
    // sizeof(long) 4, sizeof x 2, sizeof "abc" 4 and sizeof a 20 to get 30.
    check_trees({
        {"expr: -32768;", "-32768:int"},
        {"expr: 32768;", "32768:long"},
        {"expr: -(32768);", "-32768:long"},
        {"expr: - -32768;", "-32768:int"},
        {"expr: -2147483648;", "-2147483648:long"},
        {"expr: 2147483648;", "2147483648:ulong"},
        {"expr: 0x7FFF;", "32767:int"},
        {"expr: 0x8000;", "32768:uint"},
        {"expr: 0;", "0:int"},
        {"expr: 65535;", "65535:long"},
        {"expr: 0xFFFFFFFF;", "4294967295:ulong"},
        {"expr: 'ab';", "24930:int"},
        {"expr: '\\377';", "-1:int"},
        {"expr: 10ul;", "10:ulong"},
        {"expr: (unsigned char)300;", "44:uchar"},
        {"expr: (char)200;", "-56:char"},
        {"expr: (long)-1 + 0u;", "-1:long"},
        {"expr: -1 + 0u;", "65535:uint"},
        {"expr: sizeof(long) + sizeof x + sizeof \"abc\" + sizeof a;", "30:uint"},
        {"expr: sizeof @(char) + sizeof @ a;", "4:uint"},
        {"expr: 3 * 4 - 20 / 3 % 4;", "10:int"},
        {"expr: 1 << 15;", "-32768:int"},
        {"expr: 1 << 16;", "0:int"},
        {"expr: -1 >> 40;", "-1:int"},
        {"expr: 0x8000 >> 15;", "1:uint"},
        {"expr: (-2147483647L - 1) / -1;", "-2147483648:long"},
        {"expr: (-2147483647L - 1) % -1;", "0:long"},
        {"expr: -32768 / -1;", "-32768:int"},
        {"expr: 1 ? 2 : 3L;", "2:long"},
        {"expr: 0 ? c : 3;", "3:int"},
        {"expr: (1, 2);", "2:int"},
        {"expr: !5 + !0 + ~0;", "0:int"},
        {"expr: 2.5 * 2;", "L6:double@0x8000"},
        {"expr: (int)2.9 + (int)-2.9;", "0:int"},
        {"expr: 3 < 4 && 4 > 5 || !0;", "1:int"},
    });
}

TEST(Expressions, RewritesWhileBuilding) {
    // Only "x = x op e" and the commutative "x = e op x" become compound assignments. "x = y - x"
    // and "x = y << x" stay plain. The a[f3()] row stays a plain '=' with both calls kept, because
    // a '+=' would make the call run once. Comparisons with a constant fold when the object's type
    // cannot reach the constant: an unsigned char is never 300, and a 3-bit field never exceeds 7.
    check_trees({
        {"expr: x = x + 1;", "(+=:int x:int 1:int)"},
        {"expr: x = 1 + x;", "(+=:int x:int 1:int)"},
        {"expr: x = x - y;", "(-=:int x:int y:int)"},
        {"expr: x = y - x;", "(=:int x:int (-:int y:int x:int))"},
        {"expr: x = x * y;", "(*=:int x:int y:int)"},
        {"expr: x = y << x;", "(=:int x:int (<<:int y:int x:int))"},
        {"expr: c = c + 1;", "(+=:char c:char 1:char)"},
        {"expr: x = (char)x + 1;", "(=:int x:int (+:int (cast:int x+1:char) 1:int))"},
        {"expr: p = p + 1;", "(+=:ptr[0x0000] p:ptr[0x0000] 2:int)"},
        {"expr: a[f3()] = a[f3()] + 1;", "(=:int (ind:int (+:ptr[0x0000] &a:ptr[0x0000] (*:int (call:int f3:int) "
                                          "2:int))) (+:int (ind:int (+:ptr[0x0000] &a:ptr[0x0000] (*:int (call:int "
                                          "f3:int) 2:int))) 1:int))"},
        {"expr: -(x - y);", "(-:int y:int x:int)"},
        {"expr: - -x;", "x:int"},
        {"expr: ~~x;", "x:int"},
        {"expr: ++x;", "(+=:int x:int 1:int)"},
        {"expr: --p;", "(-=:ptr[0x0000] p:ptr[0x0000] 2:int)"},
        {"expr: x++;", "(post++:int x:int 1:int)"},
        {"expr: pl--;", "(post--:ptr[0x0000] pl:ptr[0x0000] 4:int)"},
        {"discard: x++;", "(+=:int x:int 1:int)"},
        {"discard: x++, y--;", "(,:int (+=:int x:int 1:int) (-=:int y:int 1:int))"},
        {"expr: x & ~x;", "0:int"},
        {"expr: x | ~x;", "-1:int"},
        {"expr: (x << 2) ^ (y << 2);", "(<<:int (^:int x:int y:int) 2:char)"},
        {"expr: (x, y);", "y:int"},
        {"expr: (fk(), y);", "(,:int (call:int fk:int) y:int)"},
        {"expr: 3 < x;", "(>:int x:int 3:int)"},
        {"expr: 3 >= x;", "(<=:int x:int 3:int)"},
        {"expr: f == 0.0;", "(==:int f:float 0:int)"},
        {"expr: u == 300;", "0:int"},
        {"expr: u != 300;", "1:int"},
        {"expr: c < 200;", "1:int"},
        {"expr: s.f3 > 8;", "0:int"},
        {"expr: (u = 1) == 300;", "(,:int (cast:int (=:uchar u:uchar 1:uchar)) 0:int)"},
    });
}

TEST(Expressions, AndOrOfComparisonsCombine) {
    // Two comparisons of the same operands in the same order merge into one comparison or a
    // constant. "x < y || y < x" has its operands swapped and stays as written. Volatile reads are
    // never merged, so each read is kept.
    check_trees({
        {"expr: x < y && x >= y;", "0:int"},
        {"expr: x >= y && x <= y;", "(==:int x:int y:int)"},
        {"expr: x != y && x < y;", "(<:int x:int y:int)"},
        {"expr: x <= y && x != y;", "(<:int x:int y:int)"},
        {"expr: x < y || x == y;", "(<=:int x:int y:int)"},
        {"expr: x > y || x <= y;", "1:int"},
        {"expr: x < y || x > y;", "(!=:int x:int y:int)"},
        {"expr: x < y || y < x;", "(||:int (<:int x:int y:int) (<:int y:int x:int))"},
        {"expr: x && x;", "(!=:int x:int 0:int)"},
        {"expr: 0 && fk();", "0:int"},
        {"expr: 1 || fk();", "1:int"},
        {"expr: 1 && x;", "(!=:int x:int 0:int)"},
        {"expr: x && 0;", "0:int"},
        {"expr: fk() && 0;", "(&&:int (!=:int (call:int fk:int) 0:int) 0:int)"},
        {"expr: x || 0;", "(!=:int x:int 0:int)"},
        {"expr: vi < 1 && vi >= 1;", "(&&:int (<:int vi:int@0x4000 1:int) (>=:int vi:int@0x4000 1:int))"},
    });
}

TEST(Expressions, PointersMembersAndCalls) {
    // Integer offsets are scaled by the element size: 2 for int, 4 for long. Constant addresses
    // fold into a symbol plus an offset, as in "&a+4". Member offsets show that S has no padding,
    // with m at 3. A prototyped char parameter takes the constant as char, while unprototyped fk
    // widens char to int and float to double.
    check_trees({
        {"expr: p + 3;", "(+:ptr[0x0000] p:ptr[0x0000] 6:int)"},
        {"expr: pl + 3;", "(+:ptr[0x0000] pl:ptr[0x0000] 12:int)"},
        {"expr: 3 + pl;", "(+:ptr[0x0000] pl:ptr[0x0000] 12:int)"},
        {"expr: p + x;", "(+:ptr[0x0000] p:ptr[0x0000] (*:int x:int 2:int))"},
        {"expr: cp + c;", "(+:ptr[0x0000] cp:ptr[0x0000] (cast:int c:char))"},
        {"expr: cp + u;", "(+:ptr[0x0000] cp:ptr[0x0000] u:uchar)"},
        {"expr: cp + l;", "(+:ptr[0x0000] cp:ptr[0x0000] l+2:int)"},
        {"expr: p - q;", "(/:int (-:int p:ptr[0x0000] q:ptr[0x0000]) 2:int)"},
        {"expr: &a[7] - &a[2];", "5:int"},
        {"expr: &a[0] - &a[-1];", "1:int"},
        {"expr: a + 2;", "&a+4:ptr[0x0000]"},
        {"expr: &a[2];", "&a+4:ptr[0x0000]"},
        {"expr: *&x;", "x:int"},
        {"expr: &*p;", "p:ptr[0x0000]"},
        {"expr: a[3];", "a+6:int"},
        {"expr: 3[a];", "a+6:int"},
        {"expr: *fp;", "(ind:int@0x3000 fp:ptr[0x3000])"},
        {"expr: s.b;", "s+2:char"},
        {"expr: s.m;", "s+3:long"},
        {"expr: ps->m;", "(ind:long (+:ptr[0x0000] ps:ptr[0x0000] 3:int))"},
        {"expr: ps->a;", "(ind:int (cast:ptr[0x0000] ps:ptr[0x0000]))"},
        {"expr: (&s)->b;", "s+2:char"},
        {"expr: s.g5;", "s+8:cfield[3:5]"},
        {"expr: s.b1;", "s+7:cfield[0:1]"},
        {"expr: fn(1, 2);", "(call:int fn:int (arg:int 1:int 2:int))"},
        {"expr: fn(l, c);", "(call:int fn:int (arg:int l+2:int c:char))"},
        {"expr: fn(x, 3L);", "(call:int fn:int (arg:int x:int 3:char))"},
        {"expr: fk(c, f, p);", "(call:int fk:int (arg:int (cast:int c:char) (arg:int (cast:double f:float) "
                               "p:ptr[0x0000])))"},
        {"expr: fe(1, c);", "(call:int fe:int (arg:int 1:int (cast:int c:char)))"},
        {"expr: fv();", "(call:uchar fv:int)"},
        {"expr: undeclared(x);", "(call:int undeclared:int x:int)"},
        {"expr: (*fn)(1, 2);", "(call:int fn:int (arg:int 1:int 2:int))"},
        {"expr: x ? c : l;", "(?::long (!=:int x:int 0:int) (cast:long c:char) l:long)"},
        {"expr: x ? p : 0;", "(?::ptr[0x0000] (!=:int x:int 0:int) p:ptr[0x0000] 0:ptr[0x0000])"},
        {"expr: \"abc\" + 1;", "&L2+1:ptr[0x0000]"},
    });
}

TEST(Expressions, Tests) {
    // A test compares its operand with zero of the operand's own type. '!' turns into the opposite
    // comparison, and over && it is pushed inside as an || of the negated operands.
    check_trees({
        {"test: x;", "(!=:int x:int 0:int)"},
        {"test: c;", "(!=:int (cast:int c:char) 0:int)"},
        {"test: p;", "(!=:int p:ptr[0x0000] 0:ptr[0x0000])"},
        {"test: f;", "(!=:int f:float 0:int)"},
        {"test: x < y;", "(<:int x:int y:int)"},
        {"test: 7;", "1:int"},  // a constant test is its truth value
        {"test: 2.5;", "1:int"},
        {"test: (fk(), x);", "(,:int (call:int fk:int) (!=:int x:int 0:int))"},
        {"test: !x;", "(==:int x:int 0:int)"},
        {"test: !(x < y && c);", "(||:int (>=:int x:int y:int) (==:int (cast:int c:char) 0:int))"},
        {"test: !!p;", "(!=:int p:ptr[0x0000] 0:ptr[0x0000])"},
    });
}

// The narrowing pass: the width each consumer needs.
TEST(Expressions, Narrowing) {
    // The consumer's width decides what is read. Storing to char reads only the last byte of l
    // (l+3) or of x (x+1), and x >> 8 becomes a read of x's first byte. Division and volatile
    // objects are not narrowed: the full-width result is computed and then cast. The expr8 and
    // expr16 lines ask for a char- or int-wide result. A shift of l that is not a whole number of
    // bytes, such as 20, stays a shift of the int at l.
    check_trees({
        {"expr: c = l;", "(=:char c:char l+3:char)"},
        {"expr: c = x >> 8;", "(=:char c:char x:char)"},
        {"expr: c = x & 0x0F;", "(=:char c:char (&:char x+1:char 15:uchar))"},
        {"expr: x = x & 0x0F;", "(&=:int x:int 15:int)"},
        {"expr: y = x & 0x0F;", "(=:int y:int (cast:uint (&:uchar x+1:char 15:uchar)))"},
        {"expr: c = x + y * 3;", "(=:char c:char (+:char x+1:char (*:char y+1:char 3:char)))"},
        {"expr: c = x / y;", "(=:char c:char (cast:char (/:int x:int y:int)))"},
        {"expr: c = (x / y) + 1;", "(=:char c:char (cast:char (+:int (/:int x:int y:int) 1:int)))"},
        {"expr: x = l + 1;", "(=:int x:int (+:int l+2:int 1:int))"},
        {"expr: x = ul >> 16;", "(=:int x:int ul:int)"},
        {"expr8: l >> 8;", "l+2:char"},
        {"expr16: l >> 8;", "l+1:int"},
        {"expr8: l >> 16;", "l+1:char"},
        {"expr16: l >> 16;", "l:int"},
        {"expr16: l >> 24;", "(cast:int l:char)"},
        {"expr16: l >> 20;", "(>>:int l:int 4:int)"},
        {"expr16: l << 8;", "(<<:int l+2:int 8:int)"},
        {"expr8: x >> 8;", "x:char"},
        {"expr8: x >> 4;", "(>>:int x:int 4:char)"},
        {"expr: c = vl;", "(=:char c:char (cast:char vl:long@0x4000))"},
        {"expr: c = vi & 3;", "(=:char c:char (cast:char (&:int vi:int@0x4000 3:int)))"},
        {"expr: c += x;", "(+=:char c:char x+1:char)"},
        {"expr: c /= x;", "(/=:char c:char x:int)"},
        {"expr: x = c < y;", "(=:int x:int (<:int (cast:int c:char) y:int))"},
        {"expr8: x < y;", "(<:uchar x:int y:int)"},
        {"expr: c = s.g5;", "(=:char c:char (cast:char s+8:cfield[3:5]))"},
        {"expr: x = p[l];", "(=:int x:int (ind:int (+:ptr[0x0000] p:ptr[0x0000] (*:int l+2:int 2:int))))"},
        {"expr: u = cp[u];", "(=:uchar u:uchar (cast:uchar (ind:char (+:ptr[0x0000] cp:ptr[0x0000] u:uchar))))"},
        {"expr: c = (char)(x + l);", "(=:char c:char (+:char x+1:char l+3:char))"},
        {"expr: x = (unsigned)y;", "(=:int x:int y:int)"},
        {"expr: x = (unsigned)(y >> 1);", "(=:int x:int (cast:int (>>:int y:int 1:char)))"},
    });
}

// Reads of const objects with known values, and characters of string
// literals, are their values (unless -nc).
TEST(Expressions, ConstReplacement) {
    // The source holds fifteen expression lines, in the order of the expected list below. The
    // union member, the volatile const k, the extern const without an initialiser and the read
    // through *cp are not replaced by values.
    const char* source =
        "const int k = 5; const int ck[2] = {7, 8}; const char cs[] = \"hi\";\n"
        "const struct { int a; char b; unsigned f:3, g:5; union { int i; char c; } u; } cst = {1, 2, 3, 4, {5}};\n"
        "const long cl = 0x12345678; volatile const int vk = 9; extern const int ek; int *const cp = &ek;\n"
        "int x; long y;\n"
        "expr: x = k;\nexpr: x = ck[1];\nexpr: x = ck[3];\nexpr: x = \"abc\"[1];\nexpr: x = \"abc\"[3];\n"
        "expr: x = cs[1];\nexpr: x = cst.b;\nexpr: x = cst.g;\nexpr: x = cst.u.i;\nexpr: y = cl;\n"
        "expr: x = *(char *)&cl;\nexpr: x = vk;\nexpr: x = ek;\nexpr: x = *cp;\nexpr: k + ck[0] * 2;\n";
    vytest::TreeRun run = vytest::trees(source);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> trees;
    for (const std::string& t : run.trees) trees.push_back(vytest::compact(t));
    EXPECT_EQ(trees, (std::vector<std::string>{
                         "(=:int x:int 5:int)", "(=:int x:int 8:int)", "(=:int x:int 0:int)",
                         "(=:int x:int 98:int)", "(=:int x:int 0:int)", "(=:int x:int 105:int)",
                         "(=:int x:int 2:int)", "(=:int x:int 4:int)",
                         "(=:int x:int (ind:int@0x8000 &cst+5:ptr[0x8000]))", "(=:long y:long 305419896:long)",
                         "(=:int x:int (cast:int cl:char))", "(=:int x:int vk:int@0xc000)",
                         "(=:int x:int ek:int@0x8000)", "(=:int x:int ek:int)", "19:int"}));
    // With -nc the same reads stay reads: k from memory and the string's character at L2+1.
    run = vytest::trees("const int k = 5; int x;\nexpr: x = k;\nexpr: x = \"abc\"[1];\n", {"-nc"});
    ASSERT_EQ(run.trees.size(), 2u);
    EXPECT_EQ(vytest::compact(run.trees[0]), "(=:int x:int k:int@0x8000)");
    EXPECT_EQ(vytest::compact(run.trees[1]), "(=:int x:int (cast:int L2+1:char))");
}

// What the tree writer rewrites: values nobody uses, casts to void, the
// in-place forms, _asm calls.
TEST(Expressions, TreeWriterRewrites) {
    // When a value is never used, only its side effects remain. Assigning an object its own
    // negation or complement becomes an in-place form, but only for the same object: "l = -x"
    // stays an assignment. A 1-bit field set to its own "== 0" becomes a not-in-place.
    check_trees({
        {"expr: (fk() < y, z = 1);", "(,:int (,:int (call:int fk:int) y:int) (=:int z:int 1:int))"},
        {"expr: (fk() && y, z);", "(,:int (,:int (,:int (call:int fk:int) 0:int) (,:int y:int 0:int)) z:int)"},
        {"expr: (fk() || (z = 1), y);", "(,:int (||:int (!=:int (call:int fk:int) 0:int) (!=:int (=:int z:int "
                                        "1:int) 0:int)) y:int)"},
        {"expr: x = -x;", "(neg-in-place:int x:int)"},
        {"expr: c = -c;", "(neg-in-place:char c:char)"},
        {"expr: x = ~x;", "(not-in-place:int x:int)"},
        {"expr: l = -l;", "(neg-in-place:long l:long)"},
        {"expr: l = -x;", "(=:long l:long (cast:long (neg:int x:int)))"},
        {"expr: s.b1 = s.b1 == 0;", "(not-in-place:cfield[0:1] s+7:cfield[0:1])"},
        {"expr: (void)fk();", "(call:int fk:int)"},
        {"expr: _asm(\"nop\");", "(asm:int _asm:int text=\"nop\")"},
        {"expr: _asm(\"ldaa %a\", x);", "(asm:int _asm:int text=\"ldaa %a\" x:int)"},
    });
}

// One error case: the source after expr_decls, the expected messages and optional compiler
// options.
struct ExprErrorCase {
    std::string source;
    const char* messages;  // "line:message|..."
    std::vector<std::string> options = {};
};

void check_expr_errors(const std::vector<ExprErrorCase>& cases) {
    for (const ExprErrorCase& c : cases) {
        vytest::TreeRun run = vytest::trees(expr_decls + c.source, c.options);
        EXPECT_EQ(vytest::messages(run.errors), c.messages) << c.source;
        // An empty message string means a clean run, so the status must be 0. Any message means
        // status 1.
        EXPECT_EQ(run.status, *c.messages ? 1 : 0) << c.source;
    }
}

// Every type error has its message and status 1; parsing goes on with a
// substitute.
TEST(Expressions, TypeErrors) {
    // Each case is compiled on its own, so every message comes from that one line.
    check_expr_errors({
        {"expr: -s;", "5:invalid operand type"},
        {"expr: ~f;", "5:invalid operand type"},
        {"expr: !s;", "5:invalid operand type"},
        {"expr: +p;", "5:invalid arithmetic operand"},
        {"expr: *x;", "5:invalid indirection operand"},
        {"expr: *(void *)p;", "5:invalid indirection operand"},
        {"expr: &5;", "5:invalid lvalue"},
        {"expr: &(x + 1);", "5:invalid address expression"},
        {"expr: &s.b1;", "5:invalid address type"},
        {"expr: x = s;", "5:incompatible struct/union assignment"},
        {"expr: 3 = x;", "5:invalid lvalue"},
        {"const int k = 1;\nexpr: k = 2;", "6:const assignment"},
        {"expr: a = p;", "5:invalid assignment type"},
        {"struct T { int b; } t;\nexpr: s = t;", "6:incompatible types in struct/union assignment"},
        {"expr: s += s;", "5:invalid struct/union operation"},
        {"struct U *up, *vp;\nexpr: *up = *vp;", "6:incomplete type for assignment"},
        {"expr: p = cp;", "5:incompatible pointer types"},
        {"expr: p = 5;", "5:incompatible pointer types"},
        {"expr: p += p;", "5:incompatible pointer operand"},
        {"expr: p *= 2;", "5:incompatible pointer operation"},
        {"expr: x = p;", "5:incompatible pointer assignment"},
        {"expr: x = fv();", "5:illegal void usage"},
        {"expr: f %= 2;", "5:invalid floating point operation"},
        {"expr: x <<= f;", "5:invalid shift count type"},
        {"expr: x >>= p;", "5:invalid shift count type"},
        {"expr: f <<= 1;", "5:invalid floating point operation"},
        {"expr: fv() + 1;", "5:illegal void operation"},
        {"expr: s + 1;", "5:incompatible struct/union operation"},
        {"expr: f % 2;", "5:invalid floating point operation"},
        {"expr: f << 1;", "5:invalid floating point operation"},
        {"expr: p * 2;", "5:invalid pointer operation"},
        {"expr: 1 - p;", "5:invalid pointer operation"},
        {"expr: p - cp;", "5:invalid pointer types"},
        {"expr: p + f;", "5:invalid pointer operand"},
        {"void *vp;\nexpr: vp + 1;", "6:invalid void pointer"},
        {"expr: p < 5;", "5:incompatible compare types"},
        {"expr: p == cp;", "5:incompatible compare types"},
        {"expr: x ? p : s;", "5:incompatible operand types"},
        {"expr: s ? 1 : 2;", "5:invalid ? test expression"},
        {"expr: s && x;", "5:invalid conditional operand"},
        {"typedef int TD;\nexpr: TD;", "6:invalid typedef usage"},
        {"expr: s.zz;", "5:zz not a member"},
        {"expr: x.a;", "5:bad struct/union operand"},
        {"expr: ps.a;", "5:bad struct/union operand"},
        {"struct U *up;\nexpr: up->a;", "6:undefined struct/union"},
        {"expr: s.;", "5:missing member name"},
        {"expr: fn(1, 2, 3);", "5:too many arguments"},
        {"expr: fn(1);", "5:missing argument"},
        {"expr: fn(p, 1);", "5:incompatible argument type"},
        {"expr: fn(s, 1);", "5:incompatible argument type"},
        {"expr: x(1);", "5:invalid function type"},
        {"struct U fu(void);\nexpr: fu();", "6:incomplete struct/union type"},
        {"expr: (struct S)x;", "5:invalid cast type"},
        {"expr: (int[2])x;", "5:invalid cast type"},
        {"expr: (int *)f;", "5:invalid pointer cast operand"},
        {"expr: (char)s;", "5:invalid cast operand"},
        {"expr: (int *)fp;", "5:invalid narrow pointer cast"},
        {"expr: (char)p;", "5:invalid narrow pointer cast"},
        {"expr: (int x)3;", "5:name unexpected in abstract type"},
        {"expr: sizeof s.b1;", "5:invalid sizeof(type)"},
        {"expr: a[];", "5:missing array subscript"},
        {"expr: ();", "5:missing expression"},
        {"expr: x + ;", "5:missing expression"},
        {"expr: x + int;", "5:invalid expression"},
        {"expr: (x ? : 1);", "5:missing ? test expression"},
        {"expr: (x ? 1 2);", "5:missing :|5:missing )"},
        {"expr: (x + 1;", "5:missing )|5:missing ;"},
        {"expr: zz + 1;", "5:zz undefined"},
        {"int g(int a[N], int b);\nexpr: g(0, 1);", "5:invalid constant expression|5:N undefined"},
        {"expr: x / 0;", "5:zero divide"},
        {"expr: x % (1 - 1);", "5:zero modulus"},
        {"expr: x / 0.0;", "5:zero divide"},
    });
}

// A cast has its own type, also when it only adds or drops qualifiers of
// what a pointer points to: through it an object is writable, const or
// volatile as the cast says.
TEST(Expressions, CastsKeepTheirOwnType) {
    const std::string k = "const char *kp; const char **kpp; const struct C { char ch[4]; } *kc; const int ck = 3;\n";
    check_expr_errors({
        {k + "expr: *(char *)kp = 1;", ""},
        {k + "expr: *(char *)(kp + 1) = 1;", ""},
        {k + "expr: ((char *)kc->ch)[x] = 0;", ""},
        {k + "expr: **(char **)kpp = 1;", ""},
        {k + "expr: *(int *)&ck = 4;", ""},
        {k + "expr: *kp = 1;", "6:const assignment"},
        {k + "expr: *(const int *)p = 1;", "6:const assignment"},
        {k + "expr: *(const char *)cp = 1;", "6:const assignment"},
    });
    // A cast to a pointer to volatile makes the read volatile, and a cast that drops volatile
    // makes it a plain read of vi.
    check_trees({
        {"expr: *(volatile int *)p;", "(ind:int@0x4000 p:ptr[0x4000])"},
        {"expr: x = *(volatile int *)p;", "(=:int x:int (ind:int@0x4000 p:ptr[0x4000]))"},
        {"expr: x = *(int *)&vi;", "(=:int x:int vi:int)"},
    });
}

// Pointer differences over objects of 32768 to 65535 bytes: the byte
// distance keeps its 17th bit before it is divided, also when the front end
// folds it (an index scaled past 32767 bytes wraps in an int).
TEST(Expressions, PointerDifferencesPastAnIntsBytes) {
    // The byte distances are past 32767 and are divided with their 17th bit kept. &big[16500] -
    // &big[0] is 33000 bytes, / 2 = 16500. 0x9000 - 0x1000 is 32768 bytes, / 2 = 16384. 0xF00F -
    // 0x0F is 61440 bytes, / 3 = 20480.
    const std::string big = "int big[16600]; struct T3 { char b[3]; } t3[11000]; long lg[8300];\n";
    EXPECT_EQ(compact_trees(big + "expr: &big[16500] - &big[0];\nexpr: &big[0] - &big[16500];\n"
                                  "expr: &t3[10999] - t3;\nexpr: &lg[8249] - &lg[0];\n"
                                  "expr: (int *)0x9000 - (int *)0x1000;\nexpr: (long *)0x1000 - (long *)0x9000;\n"
                                  "expr: (struct T3 *)0xF00F - (struct T3 *)0x0F;\n"),
              (std::vector<std::string>{"16500:int", "-16500:int", "10999:int", "8249:int", "16384:int",
                                               "-8192:int", "20480:int"}));
}

// Bit-fields declared `signed` read back sign-extended; plain and unsigned
// ones stay unsigned.
TEST(Expressions, SignedBitFields) {
    const std::string g = "struct G { signed int a:3; int b:3; signed char c:2; signed long w:20; } sg;\n";
    // A signed field of width n reads as (v ^ 2^(n-1)) - 2^(n-1). For a:3 that is 4, so a raw 7
    // gives (7 ^ 4) - 4 = -1. For w:20 it is 524288.
    EXPECT_EQ(compact_trees(g + "expr: x = sg.a;\nexpr: x = sg.b;\nexpr: l = sg.w;\nexpr: x = sg.c + 1;\n"
                                "expr: x = sg.a++;\nexpr: sg.a == -1;\n"),
              (std::vector<std::string>{
                         "(=:int x:int (-:int (^:int (cast:int sg+1:cfield[0:3s]) 4:int) 4:int))",
                         "(=:int x:int (cast:int sg+1:cfield[3:3]))",
                         "(=:long l:long (-:long (^:long (cast:long sg+3:lfield[0:20s]) 524288:long) 524288:long))",
                         "(=:int x:int (+:int (-:int (^:int (cast:int sg+2:cfield[0:2s]) 2:int) 2:int) 1:int))",
                         "(=:int x:int (-:int (^:int (cast:int (post++:field[0:3s] sg+1:cfield[0:3s] 1:field[0:3s])) "
                         "4:int) 4:int))",
                         "(==:int (-:int (^:int (cast:int sg+1:cfield[0:3s]) 4:int) 4:int) -1:int)"}));
    // Under -ck a signed 3-bit field holds -4 to 3, and the plain b:3 holds 0 to 7, so comparing
    // it with -1 is out of range.
    check_expr_errors({
        {g + "expr: sg.a = -4;", "", {"-ck"}},
        {g + "expr: sg.a = -5;", "6:value out of range", {"-ck"}},
        {g + "expr: sg.a = 4;", "6:value out of range", {"-ck"}},
        {g + "expr: sg.b = 7;", "", {"-ck"}},
        {g + "expr: sg.a == -1;", "", {"-ck"}},
        {g + "expr: sg.b == -1;", "6:compare out of range", {"-ck"}},
        {g + "expr: sg.a == 4;", "6:compare out of range", {"-ck"}},
        {g + "expr: sg.a < -5;", "6:compare out of range", {"-ck"}},
    });
}

// A field of an enumeration with a negative member is signed, as its
// underlying type is: its enumerators round-trip and -ck finds a store and
// a compare in range (or both out of it); a field of an enumeration without
// one is unsigned. Postfix ++ and -- give a value of the type a read of the
// field gives (a plain short field narrower than 16 bits: an int).
TEST(Expressions, EnumerationFieldsAndSteps) {
    // E has the negative member NEG, so e:3 is signed. P has none, so p:3 is unsigned. WL needs 17
    // signed bits, which gives the top value 65536 in the w:17 read.
    const std::string e = "enum E { NEG = -2, ZERO, POS = 3 }; enum P { PA, PB = 6 }; enum W { WL = -40000L, WH };\n"
                          "struct EF { enum E e:3; enum P p:3; enum W w:17; short s:10; } se;\n";
    EXPECT_EQ(compact_trees(e + "expr: x = se.e;\nexpr: x = se.p;\nexpr: l = se.w;\nexpr: se.e == NEG;\n"
                                "expr: x = se.s++ - 10;\nexpr: x = se.e--;\n"),
              (std::vector<std::string>{
                  "(=:int x:int (-:int (^:int (cast:int se:cfield[0:3s]) 4:int) 4:int))",
                  "(=:int x:int (cast:int se:cfield[3:3i]))",
                  "(=:long l:long (-:long (^:long (cast:long se+1:lfield[0:17s]) 65536:long) 65536:long))",
                  "(==:int (-:int (^:int (cast:int se:cfield[0:3s]) 4:int) 4:int) -2:int)",
                  "(=:int x:int (-:int (cast:int (post++:field[0:10i] se+5:field[0:10i] 1:field[0:10i])) 10:int))",
                  "(=:int x:int (-:int (^:int (cast:int (post--:cfield[0:3s] se:cfield[0:3s] 1:cfield[0:3s])) 4:int) "
                  "4:int))"}));
    check_expr_errors({
        {e + "expr: se.e = NEG;", "", {"-ck"}},
        {e + "expr: se.e == NEG;", "", {"-ck"}},
        {e + "expr: se.w = WL;", "", {"-ck"}},
        {e + "expr: se.e = 4;", "7:value out of range", {"-ck"}},
        {e + "expr: se.e == 4;", "7:compare out of range", {"-ck"}},
        {e + "expr: se.p = PB;", "", {"-ck"}},
        {e + "expr: se.p == -1;", "7:compare out of range", {"-ck"}},
    });
}

// A typedef carries `signed` (through another typedef, with qualifiers on
// either side), so its fields are signed: the intermediate file marks them
// ("s"), reads are sign-extended, and a compound assignment keeps its
// operator for the code generator, which reads the marked field signed.
TEST(Expressions, SignedBitFieldsThroughTypedefs) {
    const std::string t =
        "typedef signed int SI; typedef SI SI2; typedef const signed char CSC; typedef signed long SL;\n"
        "typedef int PI; typedef unsigned UI; typedef volatile SI VSI;\n"
        "struct T { SI a:5; SI2 b:4; const SI c:3; CSC d:3; SL e:20; PI f:5; UI g:5; VSI h:6; signed short i:7; } st;\n";
    std::vector<std::string> trees =
        compact_trees(t + "expr: x = st.a;\nexpr: x = st.b;\nexpr: x = st.c;\nexpr: x = st.d;\n"
                          "expr: l = st.e;\nexpr: x = st.f;\nexpr: x = st.g;\nexpr: x = st.h;\n"
                          "expr: x = st.i;\nexpr: st.a /= 3;\n");
    // Builds the expected sign-extension tree for a field read. top is 2^(width-1): 16 for a:5, 8
    // for b:4, 4 for c:3 and d:3, 32 for h:6, 64 for i:7.
    auto sext = [](const std::string& field, const char* type, const char* top) {
        return std::string("(-:") + type + " (^:" + type + " (cast:" + type + " " + field + ") " + top + ":" + type +
               ") " + top + ":" + type + ")";
    };
    EXPECT_EQ(trees, (std::vector<std::string>{
                         "(=:int x:int " + sext("st+1:cfield[0:5s]", "int", "16") + ")",
                         "(=:int x:int " + sext("st:field[5:4s]", "int", "8") + ")",
                         "(=:int x:int " + sext("(ind:cfield@0x8000[1:3s] &st:ptr[0x8000])", "int", "4") + ")",
                         "(=:int x:int " + sext("(ind:cfield@0x8000[0:3s] &st+2:ptr[0x8000])", "int", "4") + ")",
                         "(=:long l:long " + sext("st+3:lfield[0:20s]", "long", "524288") + ")",
                         "(=:int x:int (cast:int st+8:cfield[0:5]))",
                         "(=:int x:int (cast:int st+7:field[5:5]))",
                         "(=:int x:int " + sext("(ind:field@0x4000[10:6s] &st+7:ptr[0x4000])", "int", "32") + ")",
                         "(=:int x:int " + sext("st+10:cfield[0:7s]", "int", "64") + ")",
                         "(/=:field[0:5s] st+1:cfield[0:5s] 3:int)"}));
    // a:5 is signed and holds -16 to 15. f:5 comes through a plain int typedef, so it is unsigned
    // and holds 0 to 31.
    check_expr_errors({
        {t + "expr: st.a = -16;", "", {"-ck"}},
        {t + "expr: st.a = 16;", "8:value out of range", {"-ck"}},
        {t + "expr: st.f = 31;", "", {"-ck"}},
        {t + "expr: st.b == -8;", "", {"-ck"}},
        {t + "expr: st.f == -1;", "8:compare out of range", {"-ck"}},
    });
}

TEST(Expressions, CheckingOptions) {
    // -np lets the narrowing pointer casts pass, and -p asks for a prototype for every call except
    // _asm. -ck checks stores and compares against the target's range: a signed char takes -128
    // but not -129. With -nw an argument is not widened, so 300 for fn's char parameter is out of
    // range.
    check_expr_errors({
        {"expr: (int *)fp;", "", {"-np"}},
        {"expr: (char)p;", "", {"-np"}},
        {"expr: u == 300;", "5:compare out of range", {"-ck"}},
        {"test: x = 5;", "5:constant assignment in a test", {"-ck"}},
        {"expr: (int)3e10;", "5:float value too large for integer cast", {"-ck"}},
        {"expr: (int)-3e9;", "5:float value too large for integer cast", {"-ck"}},
        {"expr: (long)4e9;", "", {"-ck"}},
        {"expr: fk(1);", "5:missing prototype", {"-p"}},
        {"expr: _asm(\"nop\");", "", {"-p"}},
        {"expr: c = 300;", "5:value out of range", {"-ck"}},
        {"expr: c = -129;", "5:value out of range", {"-ck"}},
        {"expr: c = -128;", "", {"-ck"}},
        {"expr: u = 255;", "", {"-ck"}},
        {"expr: c = x;", "5:truncating assignment", {"-ck"}},
        {"expr: x = c;", "", {"-ck"}},
        {"expr: x = f;", "5:truncating assignment", {"-ck"}},
        {"expr: fn(1, 300);", "5:value out of range", {"-ck", "-nw"}},
        {"expr: _asm();", "5:missing _asm() argument"},
        {"expr: _asm(x);", "5:bad _asm() argument type"},
        {"expr: _asm(\"" + std::string(300, 'a') + "\");", "5:_asm string too long"},
    });
}

// Hostile depths end with "nesting too deep", never with a crash: the
// parser's recursion and the depth of the trees are bounded.
TEST(Expressions, DeepNestingIsBounded) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // Each level sits on its own line, so a depth of 100000 also makes a source of 100000 lines.
    const int depth = 100000;
    const std::string deep[] = {
        "expr: " + repeat("(\n", depth) + "x" + repeat(")\n", depth) + ";",
        "expr: " + repeat("-\n", depth) + "x;",
        "expr: " + repeat("!\n", depth) + "x;",
        "expr: " + repeat("(int)\n", depth) + "x;",
        "expr: " + repeat("x =\n", depth) + "1;",
        "expr: " + repeat("x ?\n", depth) + "1" + repeat(" : 2\n", depth) + ";",
        "expr: " + repeat("a[\n", depth) + "1" + repeat("]\n", depth) + ";",
        "expr: " + repeat("fn(\n", depth) + "1" + repeat(", 2)\n", depth) + ";",
        "expr: x" + repeat(" + x\n", depth) + ";",
        "expr: fk()" + repeat(", fk()\n", depth) + ";",
        "expr: fe(1" + repeat(", x\n", depth) + ");",
        // Types as long: every pass over a type follows its chain.
        "char v" + repeat("[1]\n", depth) + ";",
        "int " + repeat("*\n", depth) + "v;",
    };
    for (const std::string& source : deep) {
        // "int after;" follows each deep case, so the parser must recover and carry on after the
        // nesting error.
        vytest::TreeRun run = vytest::trees(std::string(expr_decls) + source + "\nint after;\n");
        EXPECT_EQ(run.status, 1) << source.substr(0, 60);
        EXPECT_NE(run.errors.find("nesting too deep"), std::string::npos)
            << source.substr(0, 60) << "\n" << run.errors.substr(0, 300);
    }
    // Braces deeper than the type are an error at the second brace of a
    // scalar; a type nested that deep through structure members is read
    // without recursion, and its initialiser is bounded.
    for (const char* type : {"int", "int v[1]", "struct S"}) {
        // "int v[1]" already names v. The other two types get " v" appended.
        std::string decl = std::string(type) + (std::string(type).find('[') == std::string::npos ? " v" : "");
        vytest::TreeRun run =
            vytest::trees(std::string(expr_decls) + decl + " = " + repeat("{\n", depth) + "1" + repeat("}\n", depth) + ";\n");
        EXPECT_EQ(run.status, 1) << type;
        EXPECT_NE(run.errors.find("invalid expression"), std::string::npos) << type << run.errors.substr(0, 300);
    }
    // A chain of 100000 struct types, each holding the one before it, nests the type as deep as
    // the initialiser's braces.
    std::string chain = "struct s0 { int x; };\n";
    for (int i = 1; i < depth; ++i)
        chain += "struct s" + std::to_string(i) + " { struct s" + std::to_string(i - 1) + " a; };\n";
    vytest::TreeRun nested = vytest::trees(chain + "struct s" + std::to_string(depth - 1) + " v = " +
                                           repeat("{\n", depth) + "1" + repeat("}\n", depth) + ";\n");
    EXPECT_EQ(nested.status, 1);
    EXPECT_NE(nested.errors.find("nesting too deep"), std::string::npos) << nested.errors.substr(0, 300);

    // A long sum of constants folds as it goes: no depth at all.
    vytest::TreeRun run = vytest::trees(std::string(expr_decls) + "expr: 1" + repeat(" + 1\n", depth) + ";\n");
    ASSERT_EQ(run.status, 0) << run.errors.substr(0, 300);
    EXPECT_EQ(vytest::compact(run.trees[0]), "-31071:int");
}

}  // namespace

namespace {

// Random expressions over objects of every kind, valid and not, through
// the whole chain: parse, check, fold, narrow at every demand, write. The
// run ends with status 0 or 1, every error line is a diagnostic, and a
// file that was kept decodes record by record.
class ExpressionFuzzer {
public:
    // The generator draws everything from one seeded std::mt19937, so a seed always produces the
    // same expressions.
    explicit ExpressionFuzzer(unsigned seed) : random_(seed) {}

    // With `valid`, only what type-checks: integer objects and operators.
    std::string expression(int depth, bool valid) {
        // At any depth a leaf comes with chance 1 in 5. The default branch covers picks 8 to 11,
        // so binary operators are the most common node.
        if (depth <= 0 || pick(5) == 0) return leaf(valid);
        switch (pick(12)) {
        case 0: {
            std::string op = pick_of(valid ? int_unary_ops : unary_ops);
            // In valid mode ++ and -- are applied straight to an integer lvalue, since stepping an
            // rvalue is an error.
            if (valid && (op == "++" || op == "--")) return op + pick_of(int_lvalues);
            return op + " " + expression(depth - 1, valid);
        }
        case 1: return "(" + pick_of(valid ? int_types : types) + ")" + expression(depth - 1, valid);
        case 2:
            return expression(depth - 1, valid) + " ? " + expression(depth - 1, valid) + " : " +
                   expression(depth - 1, valid);
        case 3: return "(" + expression(depth - 1, valid) + ", " + expression(depth - 1, valid) + ")";
        case 4:
            return "(" + pick_of(valid ? int_lvalues : lvalues) + " " + pick_of(valid ? int_assign_ops : assign_ops) +
                   " " + expression(depth - 1, valid) + ")";
        case 5:
            return pick_of(valid ? int_functions : functions) + "(" + expression(depth - 1, valid) + ", " +
                   expression(depth - 1, valid) + ")";
        case 6: return pick_of(valid ? int_lvalues : lvalues) + pick_of(valid ? int_postfix_ops : postfix_ops);
        // In valid mode sizeof is only taken of an integer type name, so it never sees an
        // expression.
        case 7: return valid ? "sizeof(" + pick_of(int_types) + ")" : "sizeof " + expression(depth - 1, valid);
        default: {
            std::string op = pick_of(binary_ops);
            // A divisor that is never 0 where the expression must be valid.
            std::string right = expression(depth - 1, valid);
            // "| 1" makes the divisor odd, so neither its value nor its folding can be zero. Valid
            // lines therefore never give "zero divide" or "zero modulus".
            if (valid && (op == "/" || op == "%")) right = "((" + right + ") | 1)";
            return "(" + expression(depth - 1, valid) + " " + op + " " + right + ")";
        }
        }
    }

    std::string line(bool valid) {
        static const char* const modes[] = {"expr", "expr8", "expr8u", "expr16", "expr16u", "expr32", "discard", "test"};
        // The mode is one of eight, and the depth is 1 to 5.
        std::string text =
            std::string(modes[pick(8)]) + ": " + expression(1 + static_cast<int>(pick(5)), valid) + ";";
        // Now and then a token dropped, doubled or replaced.
        if (!valid && pick(8) == 0 && text.size() > 8) {
            // at ranges from 6 to size - 2. The final ';' is never touched, and neither is a
            // six-character prefix such as "expr: " or "test: ". Longer mode prefixes can be
            // damaged.
            std::size_t at = 6 + pick(static_cast<unsigned>(text.size() - 7));
            switch (pick(3)) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(at, text.substr(at, 1)); break;
            default: text[at] = "()[]{}+-*/,;?:~!&|^<>=.'\"0x@"[pick(29)]; break;
            }
        }
        return text;
    }

private:
    std::mt19937 random_;
    // n must not be zero.
    unsigned pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
    std::string pick_of(const std::vector<std::string>& list) { return list[pick(static_cast<unsigned>(list.size()))]; }

    std::string leaf(bool valid) {
        switch (pick(4)) {
        // Numbers up to 69999 reach past the int range, so some leaves become long constants.
        case 0: return std::to_string(random_() % 70000);
        case 1: return pick_of(valid ? int_constants : constants);
        default: return pick_of(valid ? int_lvalues : lvalues);
        }
    }

    const std::vector<std::string> unary_ops = {"-", "~", "!", "+", "*", "&", "++", "--"};
    const std::vector<std::string> int_unary_ops = {"-", "~", "!", "+", "++", "--"};
    const std::vector<std::string> postfix_ops = {"++", "--", "[1]", "[x]", ".a", "->m", "(1)"};
    const std::vector<std::string> int_postfix_ops = {"++", "--"};
    const std::vector<std::string> binary_ops = {"+", "-", "*", "/", "%", "<<", ">>", "<", "<=", ">", ">=",
                                                 "==", "!=", "&", "^", "|", "&&", "||"};
    const std::vector<std::string> assign_ops = {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=", "^=", "|="};
    // /= and %= are left out because the right operand of an assignment is not kept off zero.
    const std::vector<std::string> int_assign_ops = {"=", "+=", "-=", "*=", "<<=", ">>=", "&=", "^=", "|="};
    const std::vector<std::string> types = {"char", "unsigned char", "int", "unsigned", "long", "unsigned long",
                                            "float", "double", "char *", "int *", "long @far *", "void", "struct S",
                                            "short", "void *"};
    const std::vector<std::string> int_types = {"char", "unsigned char", "int", "unsigned", "long",
                                                "unsigned long", "short", "unsigned short"};
    // x and undeclared are in the list so that calls of a non-function and of an undeclared name
    // occur.
    const std::vector<std::string> functions = {"fn", "fk", "fe", "fv", "_asm", "(*fp)", "x", "undeclared"};
    const std::vector<std::string> int_functions = {"fn", "fk", "fe"};
    // "0 / 0" and "1 % 0" provoke zero-divide errors. k and ck[1] need the prelude's const
    // declarations.
    const std::vector<std::string> constants = {"0", "1", "-1", "0x8000", "32768", "2147483648", "1.5", "0.0",
                                                "'a'", "\"str\"", "k", "ck[1]", "1L", "255u", "0 / 0", "1 % 0"};
    const std::vector<std::string> int_constants = {"0", "1", "-1", "0x8000", "32768", "2147483648", "'a'", "k",
                                                    "ck[1]", "1L", "255u", "0xFFFFFFFF", "sizeof(long)"};
    const std::vector<std::string> lvalues = {"x", "y", "c", "u", "w", "l", "ul", "f", "d", "sh", "p", "cp",
                                              "pl", "a[2]", "a[x]", "s.a", "s.b", "s.m", "s.f3", "s.g5", "s.b1",
                                              "ps->m", "ps->b1", "*p", "vi", "vl", "*fp", "s", "a", "fn"};
    const std::vector<std::string> int_lvalues = {"x", "y", "c", "u", "w", "l", "ul", "sh", "a[2]", "a[x]",
                                                  "a[l]", "cp[u]", "s.a", "s.b", "s.m", "s.f3", "s.g5", "s.b1",
                                                  "ps->m", "ps->b1", "*p", "vi", "vl", "*fp", "pl[c]"};
};

TEST(Expressions, RandomExpressionsEndWithDiagnosticsAndDecodableFiles) {
    // VY_EXPR_FUZZ_CASES sets the number of files. Without it the default is 20 on Windows and 150
    // elsewhere.
    const char* env = std::getenv("VY_EXPR_FUZZ_CASES");
#ifdef _WIN32
    int files = env ? std::atoi(env) : 20;
#else
    int files = env ? std::atoi(env) : 150;
#endif
    // VY_EXPR_FUZZ_SEED sets the seed, read with atoi, and defaults to 11. The same value gives
    // the same files.
    ExpressionFuzzer fuzzer(static_cast<unsigned>(std::getenv("VY_EXPR_FUZZ_SEED") ? std::atoi(std::getenv("VY_EXPR_FUZZ_SEED")) : 11));
    // Three accepted forms: "file:line message", "file:line(column) message" and
    // "file:line(column+length) message".
    const std::regex error_line(R"(#error ccparse [^\n]*:[0-9]+( |\([0-9]+\) |\([0-9]+\+[0-9]+\) )[^\n]*)");
    std::string prelude = std::string(expr_decls) + "const int k = 3; const int ck[2] = {1, 2}; int fa[] = {1, 2};\n";
    int kept = 0;
    for (int i = 0; i < files; ++i) {
        std::string source = prelude;
        // Even-numbered files are built only from valid lines, odd-numbered ones from lines that
        // may be invalid.
        bool valid = i % 2 == 0;
        for (int n = 0; n < 40; ++n) source += fuzzer.line(valid) + "\n";
        vytest::TreeRun run = vytest::trees(source);
        // Any failure below reports the whole generated source with it.
        SCOPED_TRACE(source);
        ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status;
        std::istringstream errors(run.errors);
        // Every line the compiler writes as an error must match one of the diagnostic forms.
        for (std::string l; std::getline(errors, l);) ASSERT_TRUE(std::regex_match(l, error_line)) << l;
        if (valid) {
            EXPECT_EQ(run.status, 0) << run.errors.substr(0, 500);
        }
        // A run without errors must leave an intermediate file that decodes, with one tree for
        // each of the 40 lines.
        if (run.status == 0) {
            ++kept;
            ASSERT_TRUE(run.ir_ok);
            EXPECT_EQ(run.trees.size(), 40u);
        }
    }
    // Prints how many files compiled without errors, out of how many were tried.
    std::printf("%d of %d files without errors\n", kept, files);
}

}  // namespace
