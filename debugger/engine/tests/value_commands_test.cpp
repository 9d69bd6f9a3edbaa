// The value commands x, u and mess, and the memory commands dump, fill and
// mm, as lines of a command file.
#include <cstring>
#include <string>

#include "debugger/engine/headless.h"
#include "debugger/engine/memory_ops.h"
#include "debugger/engine/names.h"
#include "debugger/engine/runstate.h"
#include "debugger/target/memory.h"
#include "debugger/target/messages.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "engine_fixture.h"
#include "sample_program.h"

namespace vy {
namespace {

class Commands : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        regs = RegImage{};
        *timeptr = 0;
        // Clears every address 0x0000 to 0xFFFF; the counter is uint32_t so the loop can end after
        // 0xFFFF, where a uint16_t counter would wrap to 0 and never stop.
        for (uint32_t a = 0; a < 0x10000; ++a) wrbyte(static_cast<uint16_t>(a), 0);
    }
    void TearDown() override {
        // Drops any names object a test installed, since such an object (a RegisterNames below)
        // lives on that test's stack and must not outlive it.
        setnames(nullptr);
        EngineTest::TearDown();
    }

    struct Case {
        const char* line;
        const char* shown;   // after the echo of the line
    };
    // Each line is run with a newline added, and the whole output must be the echoed line followed
    // by shown; e.g. {"x 1, 2", "    1 = 1\n    2 = 2\n"} expects "x 1, 2\n    1 = 1\n    2 =
    // 2\n". The line is streamed into the failure message to name the failing case.
    void check(std::initializer_list<Case> cases) {
        for (const Case& c : cases)
            EXPECT_EQ(run(std::string(c.line) + "\n"), std::string(c.line) + "\n" + c.shown) << c.line;
    }
};

TEST_F(Commands, Eval) {
    // TIMER names 0x1000, which holds 0x12345678, so the format options below can read it as a
    // word or a byte.
    defsym("TIMER", 0x1000);
    wrlong(0x1000, 0x12345678);
    // An error stops the rest of its command but not the next command after ';' ("x 1, nosuch, 3;
    // x 4" never prints 3 but does print 4). /f:w TIMER reads the word 0x1234 = 4660 and /F:B the
    // byte 0x12, the high-order bytes first. TIMER+1 is not a bare name, so /f:w prints the value
    // 4097 itself.
    check({
        {"x 1+2*3", "    1+2*3 = 7\n"},
        {"x 1, 2", "    1 = 1\n    2 = 2\n"},
        {"eval 3,4", "    3 = 3\n    4 = 4\n"},
        {"x /x 'ab'", "    'ab' = 0x6162\n"},
        {"x /X /d 255", "    255 = 255\n"},
        {"x /Xd 255", "    255 = 255\n"},
        {"x /q 5", ""},
        {"x /q .q = 9; x .q", "    .q = 9\n"},
        {"x /c 65, /s 1", "    65 = 'A'\n#error: syntax error: /s\n"},
        {"x /o 8", "    8 = 010\n"},
        {"x /b 5", "    5 = 0b101\n"},
        {"x /u -1", "    -1 = 65535\n"},
        {"x /h -1", "    -1 = ffffffff\n"},
        {"x 1/0", "#error: zero divide: 1/0\n"},
        {"x 1/0; x 2", "#error: zero divide: 1/0\n    2 = 2\n"},
        {"x 1, nosuch, 3; x 4", "    1 = 1\n#error: variable can't be accessed: nosuch\n    4 = 4\n"},
        {"x", "#error: syntax error: \n"},
        {"x /z 1", "#error: Unknown Option z 1\n"},
        {"x /f 1", "#error:  Wrong option \n"},
        {"x /f:q 1", "#error: Wrong Format for /F: f:q 1\n"},
        {"x 0.0001, 1234.0, 15000000.0", "    0.0001 = 0.0001\n    1234.0 = 1234.0\n    15000000.0 = 1.5e+7\n"},
        {"x TIMER", "    TIMER = 4096\n"},
        {"x /x TIMER", "    TIMER = 0x1000\n"},
        {"x /f:w TIMER", "    [TIMER].w = 4660\n"},
        {"x /F:B /x TIMER", "    [TIMER].b = 0x12\n"},
        {"x /f:l /x TIMER", "    [TIMER].l = 0x12345678\n"},
        {"x /f:w TIMER+1", "    TIMER+1 = 4097\n"},
        {"x $time", "    $time = 0\n"},
    });
}

// Names that know a register variable r, found without an address.
class RegisterNames : public ProgramNames {
public:
    int variable(const char* file, const char* function, const char* name, bool evaluate, VarRef& var) override {
        // Any name but r is passed on to the sample program's names unchanged.
        if (std::strcmp(name, "r") != 0) return ProgramNames::variable(file, function, name, evaluate, var);
        // Returning MSG_NOTADDRESSABLE with a filled VarRef lets x read r's value while &r is
        // refused.
        var = {0, 24, nullptr, 0, 4};
        return MSG_NOTADDRESSABLE;
    }
};

TEST_F(Commands, EvalAcceptsARegisterVariableWithoutAnAddress) {
    loadsample();
    shown();
    RegisterNames names;
    setnames(&names);
    // The other names still resolve through ProgramNames; the index 1#2 prints two elements, {2,
    // 3}.
    check({
        {"x r", "    r = 0\n"},
        {"x &r", "#error: not an addressable variable: &r\n"},
        {"x s.y, arr[1#2]", "    s.y = -1\n    arr[1#2] = {2, 3}\n"},
    });
}

TEST_F(Commands, Update) {
    // The cases show that registers print in hex and $time in decimal, that '=' may be left out,
    // and that "updat" and "update" both name u. The two strings "ab", "cd" are stored one after
    // the other as "abcd".
    check({
        {"u $a = 5", "    machine register $a = 0x0 => 0x5\n"},
        {"u $a 6", "    machine register $a = 0x5 => 0x6\n"},
        {"updat $x = $a * 2", "    machine register $x = 0x0 => 0xc\n"},
        {"update $pc = 0x8000", "    machine register $pc = 0x0 => 0x8000\n"},
        {"u $time = 1000", "    timing register $time = 0 => 1000\n"},
        {"u .v = 7; x .v", "    .v = 0 => 7\n    .v = 7\n"},
        {"u .big = (long)100000; x /x .big", "    .big = 0 => 100000\n    .big = 0x186a0\n"},
        {"u (.w) = 3; x .w", "    (.w) = 0 => 3\n    .w = 3\n"},
        {"u *(unsigned short *)0x200 = 0x1234", "    static unsigned short  *(unsigned short *)0x200 = 0 => 4660\n"},
        {"u *(double *)0x210 = 2", "    static double  *(double *)0x210 = 0.0 => 2.0\n"},
        {"u *(char *)0x220 = 1.5", "    static unsigned char  *(char *)0x220 = 0 => 1\n"},
        {"u 3 = 4", "#error: expression not updatable: 3\n"},
        {"u nosuch = 4", "#error: variable can't be accessed: nosuch\n"},
        {"u $a = 1/0", "#error: zero divide: 1/0\n"},
        {"u (char *)0x300 = \"ab\", \"cd\"", "    unsigned char  @near *(char *)0x300 = \"\" => \"abcd\"\n"},
        {"u (char *)0x300 \"x\\ty\\n\"", "    unsigned char  @near *(char *)0x300 = \"abcd\" => \"x\\ty\\n\"\n"},
        {"u 5 = \"ab\"", "#error: illegal type: 5\n"},
    });
    EXPECT_EQ(regs.a, 6);
    EXPECT_EQ(regs.x, 12);
    EXPECT_EQ(getpc(), 0x8000);
    // The four register stores leave regschanged at exactly 1, not one per store.
    EXPECT_EQ(headless.regschanged, 1u);
    EXPECT_EQ(*timeptr, 1000u);
    // Setting $time also moves RunStartCycles to the same 1000.
    EXPECT_EQ(RunStartCycles, 1000u);
    // The value .v is kept as the symbol "..v".
    EXPECT_EQ(rensym("..v")->value, 7u);
    EXPECT_EQ(rdword(0x200), 0x1234);
    // A double 2.0 begins with the bytes 40 00 00 00, which rdlong reads high byte first.
    EXPECT_EQ(rdlong(0x210), 0x40000000u);
    EXPECT_EQ(rdbyte(0x220), 1);
    // The bytes are 'x' 0x78, tab 0x09, 'y' 0x79, newline 0x0A, read high byte first.
    EXPECT_EQ(rdlong(0x300), 0x7809790Au);   // "x\ty\n" over "abcd", no NUL written
    EXPECT_GT(headless.memupdates, 0u);
}

TEST_F(Commands, UpdateOfProgramVariables) {
    loadsample();
    shown();
    // The right side is looked up on its own, so bare calls fails where main():calls works. An
    // enumerator name is not a variable, but 2 is stored and shown as blue. Whole structs, arrays
    // and functions are refused.
    check({
        {"u s.x = 9", "    static int  s.x = 5 => 9\n"},
        {"u buf \"ab\", \"cd\"", "    static signed char  buf[8] = \"hello\" => \"abcd\"\n"},
        {"u str = \"HE\"", "    extern signed char  @near *str = \"abcdo\" => \"HE\"\n"},
        {"u main():calls = calls + 1", "#error: variable can't be accessed: calls + 1\n"},
        {"u main():calls = main():calls + 1", "    static auto int  main():calls = 12 => 13\n"},
        {"u c = blue", "#error: variable can't be accessed: blue\n"},
        {"u c = 2; x c", "    static (int) enum color c = green => blue\n    c = blue\n"},
        {"u s = 1", "#error: expression not updatable: s\n"},
        {"u arr = 1", "#error: expression not updatable: arr\n"},
        {"u main = 1", "#error: expression not updatable: main\n"},
        {"u s.x = \"a\"", "#error: illegal type: s.x\n"},
    });
    EXPECT_EQ(rdword(0x320), 9);
    // The earlier output "abcdo" shows that str points at the bytes that buf's "abcd" overwrote in
    // "hello"; "HE" then lands over the first two of them.
    EXPECT_EQ(rdlong(0x340), 0x48456364u);   // "HEcd": the string goes where str points
    EXPECT_EQ(rdword(0x350), 0x340);          // and str itself stays
}

TEST_F(Commands, UpdatePrintsTheValueStoredNotTheValueGiven) {
    // What the object holds after the store: cut to a byte, sign-extended,
    // cut to a 3-bit field, cut to an 8-bit register, rounded to a float
    // (0.1f is 0.100000001490116...).
    loadsample();
    shown();
    // 300 mod 256 = 44; 200 as a signed byte is -56; 9 cut to 3 bits is 1; 70000 mod 65536 = 4464,
    // so int here is 16 bits.
    check({
        {"u uc = 300", "    extern unsigned char  uc = 200 => 44\n"},
        {"u sc = 200", "    extern signed char  sc = -1 => -56\n"},
        {"u bits = 9", "    extern char bit-field  bits = 7 => 1\n"},
        {"u $a = 300", "    machine register $a = 0x0 => 0x2c\n"},
        {"u f = 0.1", "    extern float  f = 1.5 => 0.1000000014\n"},
        {"u s.x = 70000", "    static int  s.x = 5 => 4464\n"},
    });
    EXPECT_EQ(rdbyte(0x362), 44);
    EXPECT_EQ(regs.a, 44);
}

TEST_F(Commands, UpdateAsksTheUser) {
    // Each '?' takes the next queued answer, so the third '?' finds none and fails with an empty
    // syntax error.
    headless.answers = {"40 + 2", "typed"};
    check({
        {"u $b = ?", "    machine register $b = 0x0 => 0x2a\n"},
        {"u (char *)0x300 = ?s", "    unsigned char  @near *(char *)0x300 = \"\" => \"typed\"\n"},
        {"u $b = ?", "#error: syntax error: \n"},
    });
    EXPECT_EQ(regs.b, 42);
    // Each answer is asked for with its own prompt, and the third '?' still prompts even though no
    // answer is left.
    EXPECT_EQ(headless.prompts, (std::vector<std::string>{"Enter Expression", "Enter String", "Enter Expression"}));
    // After the prompts the left status pane is set back to "Command".
    EXPECT_EQ(headless.leftstatus, "Command");
}

TEST_F(Commands, Mess) {
    wrbyte(0x300, 'h'), wrbyte(0x301, 'i');
    // mess formats like printf: the comma before the arguments may be left out, %% prints '%', an
    // unknown %q prints q, and %S with nothing left prints S. A failing argument prints the text
    // so far and then the error. With no closing newline, the next output continues on the same
    // line.
    check({
        {"mess \"i=%d\\n\", 5", "i=5\n"},
        {"mess \"i=%d\\n\" 5", "i=5\n"},
        {"mess \"%x %o %b %u\\n\", 255, 8, 5, -1", "0xff 010 0b101 65535\n"},
        {"mess \"[%s|%c|%h|%S]\\n\", (char *)0x300, 65, 255", "[hi|A|ff|S]\n"},
        {"mess \"100%% %q\\n\"", "100% q\n"},
        {"mess \"tab\\there\\n\"", "tab\there\n"},
        {"mess \"quote \\\" inside\\n\"", "quote \" inside\n"},
        {"mess \"no end\"; x 1", "no end    1 = 1\n"},
        {"mess \"a=%d b=%d\\n\", 1, 1/0", "a=1 b=#error: zero divide\n"},
        {"mess i", "#error: Missing \" \n"},
        {"mess", "#error: Missing \" \n"},
        {"mess \"unclosed", "unclosed"},
    });
}

TEST_F(Commands, Dump) {
    for (int i = 0; i < 32; ++i) wrbyte(static_cast<uint16_t>(0x100 + i), static_cast<uint8_t>(0x41 + i));
    // 0x0A and 0xC1 show how /a prints bytes: 0x0A prints as '.' and 0xC1 prints as 'A', its top
    // bit dropped.
    wrbyte(0x105, 0x0A);
    wrbyte(0x106, 0xC1);
    // Dump always prints whole 16-byte lines from the start, so "0x100, 1" still prints 16 bytes
    // and "0x108, 17" prints two lines. An end address must lie past the start: 0x1000 0x1000 is
    // refused, though a size of 1 is accepted.
    check({
        {"dump 0x100 0x10f", "0100 41 42 43 44 45 0a c1 48 49 4a 4b 4c 4d 4e 4f 50 \n"},
        {"dump 0x100, 16", "0100 41 42 43 44 45 0a c1 48 49 4a 4b 4c 4d 4e 4f 50 \n"},
        {"dump 0x100, 1", "0100 41 42 43 44 45 0a c1 48 49 4a 4b 4c 4d 4e 4f 50 \n"},
        {"dump 0x108, 17",
         "0108 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 57 58 \n"
         "0118 59 5a 5b 5c 5d 5e 5f 60 00 00 00 00 00 00 00 00 \n"},
        {"dump /a 0x100 0x101", "0100 41 42 43 44 45 0a c1 48 49 4a 4b 4c 4d 4e 4f 50 ABCDE.AHIJKLMNOP\n"},
        {"dump /w 0x100 0x101", "0100 4142 4344 450a c148 494a 4b4c 4d4e 4f50 \n"},
        {"dump /l 0x100 0x101", "0100 41424344 450ac148 494a4b4c 4d4e4f50 \n"},
        {"dump /f:d 0x100 0x101", "0100 065 066 067 068 069 010 193 072 073 074 075 076 077 078 079 080 \n"},
        {"dump /f:o /w 0x100 0x101",
         "0100 040502 041504 042412 140510 044512 045514 046516 047520 \n"},
        {"dump /F:B /l 0x100 0x101",
         "0100 01000001010000100100001101000100 01000101000010101100000101001000 "
         "01001001010010100100101101001100 01001101010011100100111101010000 \n"},
        {"dump 0x1000 0x1000", "#error:  Wrong Range for DUMP \n"},
        {"dump 0x100, 0", "#error:  Wrong Range for DUMP \n"},
        {"dump 0x100, -4", "#error:  Wrong Range for DUMP \n"},
        {"dump 0x100 0x50", "#error:  Wrong Range for DUMP \n"},
        {"dump", "#error:  Wrong Start Address for DUMP \n"},
        {"dump 0x10000 0x10010", "#error:  Wrong Start Address for DUMP \n"},
        {"dump nosuch 0x10", "#error:  Wrong Start Address for DUMP \n"},
        {"dump 0x100", "#error:  Wrong Size or End Address for DUMP \n"},
        {"dump 0x100,", "#error:  Wrong Size or End Address for DUMP \n"},
        {"dump /q 1", "#error:  333 Unknown Option q 1\n"},
        {"dump /f 1", "#error:  Wrong option \n"},
        {"dump /f:x 1", "#error:  Wrong Option for /F \n"},
        {"dump 0xfff0, 0x100", "fff0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \n"},
        {"dump 0xfff8 0xffffffff",
         "fff8 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \n"},   // 16 bytes a line, wrapping to 0
    });
}

TEST_F(Commands, FillAndModify) {
    // fill takes a count or an end address followed by the filler; /v repeats a long value. mm
    // stores one value, cut to its size: 300 becomes 0x2c. Where options are written together, the
    // last size or base wins: /b/w writes a word and /d/x prints hex. 0x0102 and 0x0304 print in
    // decimal as 258 and 772.
    check({
        {"fill 0x100, 16, 0xaa", ""},
        {"dump 0x100 0x10f", "0100 aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa \n"},
        {"fill 0x100, 0, 5", "#error:  Illegal count (zero) \n"},
        {"fill 0x100 0x0ff 1", "#error:  Wrong Range for FILL \n"},
        {"fill 0x100, -3, 1", "#error:  Wrong Range for FILL \n"},
        {"fill 0x100, 4", "#error:  Missing Filler Value \n"},
        {"fill 0x100 0x103", "#error:  Missing Filler Value \n"},
        {"fill /x 0x100, 4, 1", "#error:  Unknown Option \n"},
        {"fill", "#error:  Wrong Start Address for FILL \n"},
        {"fill 0x100", "#error:  Wrong Size or End Address for FILL \n"},
        {"fill 0x104 0x104 7", ""},
        {"fill /w 0x108, 4, 0x1234", ""},
        {"fill /l /v 0x110 0x117 0x11223344", ""},
        {"dump 0x100 0x10f", "0100 aa aa aa aa 07 aa aa aa 12 34 12 34 aa aa aa aa \n"},
        {"dump 0x110 0x110", "#error:  Wrong Range for DUMP \n"},
        {"dump 0x110, 1", "0110 11 22 33 44 11 22 33 44 00 00 00 00 00 00 00 00 \n"},
        {"fill 0xfffe, 100, 0x5a", ""},
        {"fill /w 0xffff 0xffff 0xbeef", ""},
        {"mm /w 0x200 0x1234", ""},
        {"dump 0x200 0x201", "0200 12 34 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \n"},
        {"mm 0x203, 300", ""},
        {"mm /l 0x204, -1", ""},
        {"dump 0x200, 8", "0200 12 34 00 2c ff ff ff ff 00 00 00 00 00 00 00 00 \n"},
        {"mm 0x200", "#error:  Missing Value \n"},
        {"mm", "#error:  Wrong Start Address for FILL \n"},
        {"mm 0x10000 1", "#error:  Wrong Start Address for FILL \n"},
        {"mm /y 0x200 1", "#error:  Unknown Option \n"},
        // option groups written together
        {"fill /w/r 0x300, 2", ""},
        {"fill /l/v 0x308, 4, 0x01020304", ""},
        {"dump /w/f:d 0x308, 4", "0308 00258 00772 00000 00000 00000 00000 00000 00000 \n"},
        {"mm /b/w 0x30c 0xabcd", ""},
        {"x /d/x *(short *)0x30c", "    *(short *)0x30c = 0xabcd\n"},
    });
    EXPECT_EQ(rdbyte(0xFFFE), 0x5A);
    // The word 0xbeef stored at 0xFFFF puts its high byte at the top of memory and its low byte at
    // 0.
    EXPECT_EQ(rdbyte(0xFFFF), 0xBE);   // a word at the top wraps to address 0
    EXPECT_EQ(rdbyte(0x0000), 0xEF);
    // Each successful fill and mm counts at least one memory update.
    EXPECT_GE(headless.memupdates, 7u);
}

TEST_F(Commands, RandomFillsTakeNumbersUpTo32767) {
    // This fills the words from 0x1000 to 0x1fff with random numbers.
    run("fill /r /w 0x1000 0x1fff\n");
    int nonzero = 0;
    for (uint16_t a = 0x1000; a < 0x2000; a += 2) {
        // Each random word is at most 0x7FFF.
        EXPECT_LE(rdword(a), 0x7FFF);
        nonzero += rdword(a) != 0;
    }
    // More than 1000 of the 2048 words must be nonzero, so the fill cannot have left the range
    // mostly untouched.
    EXPECT_GT(nonzero, 1000);
    // The fill ends at 0x1fff and leaves 0x2000 unchanged.
    EXPECT_EQ(rdbyte(0x2000), 0);
    // A byte fill keeps the low byte.
    EXPECT_TRUE(fillmem(0x3000, 0x30FF, 1, true, 0, true));
}

// For each base and each size of 1, 2 or 4 bytes this checks the digit count: hex gives 2, 4 and
// 8, and decimal gives 3, 5 and 12. It also checks the format string used for that base.
TEST_F(Commands, DisplayBases) {
    struct Case {
        int base, size, digits;
        const char* format;
    } cases[] = {
        {BASE_BINARY, 1, 8, "%+0nzl"}, {BASE_BINARY, 2, 16, "%+0nzl"}, {BASE_BINARY, 4, 32, "%+0nzl"},
        {BASE_OCTAL, 1, 3, "%+0nol"}, {BASE_OCTAL, 2, 6, "%+0nol"}, {BASE_OCTAL, 4, 12, "%+0nol"},
        {BASE_DECIMAL, 1, 3, "%+0nl"}, {BASE_DECIMAL, 2, 5, "%+0nl"}, {BASE_DECIMAL, 4, 12, "%+0nl"},
        {BASE_HEX, 1, 2, "%+0nhl"}, {BASE_HEX, 2, 4, "%+0nhl"}, {BASE_HEX, 4, 8, "%+0nhl"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(basedigits(c.base, c.size), c.digits);
        // A cell is its digits plus one separating space, e.g. "41 " in a byte dump is 3 wide.
        EXPECT_EQ(cellwidth(c.base, c.size), c.digits + 1);
        EXPECT_STREQ(baseformat(c.base), c.format);
    }
}

}  // namespace
}  // namespace vy
