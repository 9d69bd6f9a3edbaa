// The expression evaluator: values, types and errors of expressions, the
// names it resolves, assignment, and the printer of its values.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/numtext.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/sink.h"
#include "debugger/engine/typecode.h"
#include "debugger/target/memory.h"
#include "debugger/target/messages.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/target/typed_values.h"
#include "engine_fixture.h"
#include "sample_program.h"
#include "support/tests/text_repeat.h"

namespace vy {
namespace {

// Every test starts with the sample program loaded, the register image and cycle counter at zero,
// and no pending command-window text.
class Evaluator : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        loadsample();
        // Zeroed registers are what let the register cases read "$d", "$cc" and "$s" as 0.
        regs = RegImage{};
        *timeptr = 0;
        shown();
    }
    void TearDown() override {
        // Clears any name lookup a test installed, such as NestedNames, in case that test ended
        // before resetting it.
        setnames(nullptr);
        EngineTest::TearDown();
    }
};

// The result of Expression: error is a message number, 0 meaning success, and isfloat tells which
// of integer or real holds the value.
struct Value {
    int error = 0;
    int isfloat = 0;
    int32_t integer = 0;
    double real = 0;
};

using vytest::repeat;

// flag is passed straight to Expression; the WithoutEvaluating test shows that 0 keeps memory from
// being read or written.
Value evaluate(const std::string& text, int flag = 1) {
    Value v;
    v.error = Expression(flag, text.c_str(), &v.isfloat, &v.integer, &v.real);
    return v;
}

// What putresult prints for an expression, read back through the capture
// (so aggregates print inline).
std::string printed(const std::string& text, char letter = 0) {
    const char* p = text.c_str();
    int error = 0;
    // xexpr parses and evaluates from p, advancing it, and sets error; the record is printed and
    // freed whether or not an error occurred.
    ResultRecord* r = xexpr(&p, &error, 1);
    WinSetFakeIo();
    char* out = WinitFakeIo();
    putresult(r, letter);
    // out is copied while the capture is still active, before WinStopFakeIo.
    std::string shown = out;
    WinStopFakeIo();
    WinSetFakeIo();
    xfree(r);
    return error ? "error " + std::to_string(error) : shown;
}

TEST_F(Evaluator, IntegerExpressionsFollowCsPrecedenceAndConversions) {
    // Worked cases: "-7/2" truncates toward zero to -3; "'ab'" packs to 0x6162; "0x10+010+0b11" is
    // 16+8+3=27; "(char)300" is 300-256=44; "(short)70000" is 70000-65536=4464; and "(unsigned)-1"
    // is 65535, so unsigned int is 16 bits wide.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"1+2*3", 7}, {"(1+2)*3", 9}, {"7/2", 3}, {"-7/2", -3}, {"-7%2", -1}, {"1<<4|1", 17},
        {"6&3^1", 3}, {"1||0&&0", 1}, {"2<3==1", 1}, {"5>3>1", 0}, {"10-4-3", 3}, {"2*3%4", 2},
        {"'ab'", 0x6162}, {"'a'", 97}, {"''", 0}, {"0x10+010+0b11", 27}, {"12l", 12}, {"~0", -1}, {"!5", 0},
        {"!0", 1}, {"- -3", 3}, {"-(-3)", 3}, {"+4", 4}, {"#7", 7},
        // 32-bit arithmetic without a trap: wrap, INT_MIN / -1, wide shifts.
        {"2147483647+1", INT_MIN}, {"-2147483647-1", INT_MIN}, {"(-2147483647-1)/-1", INT_MIN},
        {"(-2147483647-1)%-1", 0}, {"65536*65536", 0}, {"1<<31", INT_MIN}, {"1<<32", 0}, {"1<<40", 0},
        {"-1>>40", -1}, {"-8>>1", -4}, {"1 << -1", 0},
        // unsigned long takes part: the operation is unsigned.
        {"(unsigned long)-1>>31", 1}, {"(unsigned long)-1 > 1", 1}, {"-1 > (unsigned long)1", 1}, {"-1 > 1", 0},
        {"(unsigned long)-1/2", INT_MAX}, {"(unsigned long)7 % (unsigned long)-1", 7},
        // Casts cut and extend.
        {"(char)300", 44}, {"(unsigned char)-1", 255}, {"(signed char)200", -56}, {"(short)70000", 4464},
        {"(int)-70000", -4464}, {"(unsigned)-1", 65535}, {"(unsigned short int)70000", 4464},
        {"(long)70000*2", 140000}, {"(unsigned long int)-2", -2}, {"(const volatile int)1", 1},
        {"(int)2.9", 2}, {"(long)-2.9", -2}, {"(char)3e10", 255},
        // The comparison of doubles and the truth of floating operands.
        {"1.5 < 2", 1}, {"2.0 == 2", 1}, {"0.5 && 1", 1}, {"0.0 || 0", 0},
    };
    // Every integer case must succeed and must stay integral, even where a floating operand takes
    // part, as in "1.5 < 2".
    for (const Case& c : cases) {
        Value v = evaluate(c.text);
        EXPECT_EQ(v.error, 0) << c.text;
        EXPECT_EQ(v.isfloat, 0) << c.text;
        EXPECT_EQ(v.integer, c.value) << c.text;
    }
}

TEST_F(Evaluator, ConstantsTakeCsTypesWithA16BitInt) {
    // The type shows in the natural format (an int prints its low 16 bits
    // signed) and in the conversions of the operators it meets: an
    // unsigned int turns an int operand unsigned and wraps at 65536; a long
    // holds every unsigned int.
    struct Printed {
        const char* text;
        const char* shown;
    } printedcases[] = {
        {"0x7fff", "32767"}, {"0xbeef", "48879"}, {"0x8000", "32768"}, {"0xffff", "65535"},
        {"0x10000", "65536"}, {"0xffffffff", "4294967295"}, {"0177777", "65535"}, {"0b1000000000000000", "32768"},
        {"32767", "32767"}, {"32768", "32768"}, {"40000", "40000"}, {"2147483648", "2147483648"},
        {"10u", "10"}, {"65535U", "65535"}, {"65536u", "65536"}, {"10l", "10"}, {"10ul", "10"}, {"10LU", "10"},
        {"-1", "-1"}, {"-0x8000", "32768"}, {"-32768", "-32768"}, {"-1u", "65535"},
        {"10uu", "error 13"}, {"10ll", "error 13"}, {"12x", "error 13"}, {"0x1g", "error 13"},
        // Beyond unsigned long a constant fits no type: refused, never cut.
        {"4294967295", "4294967295"}, {"4294967296", "error 180"}, {"0x100000000", "error 180"},
        {"040000000000", "error 180"}, {"99999999999999999999", "error 180"}, {"-4294967296", "error 180"},
        {"4294967296u", "error 180"}, {"1 + 4294967296", "error 180"},
    };
    // 0x8000 is beyond a 16-bit int, so it becomes unsigned int and prints as 32768. "-0x8000"
    // negates that unsigned value and wraps back to 32768. Decimal 40000 becomes long. Anything
    // above 32 bits is error 180.
    for (const Printed& c : printedcases) EXPECT_EQ(printed(c.text), c.shown) << c.text;

    // "-1 < 0x8000" is 0 because -1 converts to unsigned 65535, while "-1 < 32768" is 1 because
    // decimal 32768 is a long. "sizeof(long) - 5" is 4-5, which wraps to 0xffff, so sizeof yields
    // unsigned int.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"-1 < 0x8000", 0}, {"-1 < 32768", 1}, {"-1 < 1u", 0}, {"-1 < 1l", 1}, {"-1 < 1ul", 0},
        {"0xffff + 1", 0}, {"0x8000 * 2", 0}, {"0xfffe / -2", 1}, {"-0x8000 > 0", 1}, {"0x8000 == -32768", 0},
        {"0x8000 == (int)-32768", 1}, {"0x8000 >> 1", 0x4000}, {"0x8000 << 1", 0}, {"0xffff >> 16", 0},
        {"~0x8000", 0x7fff}, {"!0x10000", 0}, {"0x8000 + 0x10000", 0x18000}, {"sizeof(int) - 3 < 0", 0},
        {"sizeof(long) - 5", 0xffff}, {"(unsigned short)1 - 2", 0xffff},
    };
    for (const Case& c : cases) {
        Value v = evaluate(c.text);
        EXPECT_EQ(v.error, 0) << c.text;
        EXPECT_EQ(v.integer, c.value) << c.text;
    }
}

TEST_F(Evaluator, FloatingExpressions) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5}, {"1.5e3", 1500}, {"2E-1", 0.2}, {"1.5*2", 3}, {"1/2.0", 0.5}, {"-1.5", -1.5},
        {"1.5+1", 2.5}, {"(float)0.1", static_cast<double>(0.1f)}, {"(double)3", 3}, {"(unsigned long)-1 + 0.0", 4294967295.0},
        {"f", 1.5}, {"d", -2.25}, {"f * 2 + d", 0.75},
    };
    // f and d come from the sample program as 1.5 and -2.25, so "f * 2 + d" is 3-2.25=0.75.
    // "(float)0.1" must equal the single-precision rounding of 0.1.
    for (const Case& c : cases) {
        Value v = evaluate(c.text);
        EXPECT_EQ(v.error, 0) << c.text;
        EXPECT_EQ(v.isfloat, 1) << c.text;
        EXPECT_EQ(v.real, c.value) << c.text;
    }
}

TEST_F(Evaluator, ErrorsAreMessageNumbers) {
    struct Case {
        const char* text;
        int error;
    } cases[] = {
        {"1/0", MSG_ZERODIVIDE}, {"1%0", MSG_ZERODIVIDE}, {"1.0/0", MSG_ZERODIVIDE}, {"1/(2-2)", MSG_ZERODIVIDE},
        {"(", MSG_SYNTAX}, {"1+", MSG_SYNTAX}, {"(1", MSG_SYNTAX}, {"'ab", MSG_SYNTAX}, {"", MSG_SYNTAX},
        {")", MSG_SYNTAX}, {"1 + )", MSG_SYNTAX}, {"@5", MSG_SYNTAX}, {"arr[1", MSG_SYNTAX},
        {"nosuch", MSG_NOACCESS}, {"$foo", MSG_NOACCESS}, {"nosuch()", MSG_NOACCESS}, {"f.c:nosuch", MSG_NOACCESS},
        {"$sp", MSG_NOACCESS}, {"$ccr", MSG_NOACCESS},   // the register names are a b cc d x y s pc
        {"h.c:x", MSG_FILENOTFOUND}, {"g.c:x", MSG_NOACCESS}, {"f.c:10", MSG_BADVARIABLE}, {".5", MSG_BADVARIABLE},
        {"&$a", MSG_NOTADDRESSABLE}, {"&3", MSG_NOTADDRESSABLE}, {"&$time", MSG_NOTADDRESSABLE},
        {"&r", MSG_NOACCESS}, {"r", MSG_NOACCESS}, {"main():nosuch", MSG_NOACCESS}, {"nomain():x", MSG_NOFUNCTION},
        {"3 = 4", MSG_NOTUPDATABLE}, {"s = 1", MSG_ILLEGALTYPE}, {"arr = 0", MSG_NOTUPDATABLE},
        {"1.5 % 2", MSG_ILLEGALOP}, {"1.5 << 1", MSG_ILLEGALOP}, {"p * 2", MSG_ILLEGALOP}, {"p && q", MSG_ILLEGALOP},
        {"~1.5", MSG_ILLEGALTYPE}, {"!d", MSG_ILLEGALTYPE}, {"*3", MSG_ILLEGALTYPE}, {"3[1]", MSG_ILLEGALTYPE},
        {"arr[1.5]", MSG_ILLEGALTYPE}, {"p + q", MSG_ILLEGALTYPE}, {"1 - p", MSG_ILLEGALTYPE}, {"s + 1", MSG_ILLEGALTYPE},
        {"-s", MSG_ILLEGALTYPE}, {"p[#]", MSG_ILLEGALTYPE}, {"arr[1#-1]", MSG_ILLEGALTYPE}, {"p < str", MSG_ILLEGALTYPE},
        {"p = str", MSG_ILLEGALTYPE}, {"p = 1", MSG_ILLEGALTYPE}, {"arr.x", MSG_ILLEGALTYPE}, {"p + 1.5", MSG_ILLEGALTYPE},
        {"s.z", MSG_UNKNOWNFIELD}, {"ps->z", MSG_UNKNOWNFIELD},
        {"(struct point)s", MSG_SYNTAX}, {"(int)c", MSG_SYNTAX}, {"(struct point *)1.5", MSG_SYNTAX},
        {"1 2", MSG_BADEXTENSION}, {"1 ? 2", MSG_BADEXTENSION}, {"1 , 2", MSG_BADEXTENSION},
        // No code of the program runs: a call, by name or through a
        // pointer, is refused (its arguments passed over whole).
        {"main(1, 2)", MSG_NOCALLS}, {"helper (3) + 1", MSG_NOCALLS}, {"(*main)(1)", MSG_NOCALLS},
        {"fn(1, (2))", MSG_NOCALLS}, {"(*fn)()", MSG_NOCALLS}, {"fn()", MSG_NOCALLS}, {"fn(1", MSG_NOCALLS},
    };
    // Only the message number is compared. "1/(2-2)" reports division by zero once the divisor has
    // been computed, not only for a literal 0.
    for (const Case& c : cases) EXPECT_EQ(evaluate(c.text).error, c.error) << c.text;
}

TEST_F(Evaluator, NestingOfAnyDepthEndsInAMessage) {
    // 100000 openers; every text in the list must stop with MSG_NESTING instead of exhausting the
    // stack, including through casts, "*&" pairs, subscripts and sizeof.
    const std::string n(100000, '(');
    const std::string close(100000, ')');
    for (const std::string& text : {n + "1" + close, n + "1", std::string(100000, '-') + "1",
                                    std::string(100000, '!') + "1", std::string(100000, '*') + "p",
                                    repeat("*&", 50000) + "s", repeat("arr[", 100000) + "0",
                                    std::string(30000, '(') + std::string(30000, '~') + "(int)(char)1",
                                    "sizeof(" + n + "1" + close + ")"}) {
        EXPECT_EQ(evaluate(text).error, MSG_NESTING) << text.substr(0, 20);
    }
    // Deep but within bounds, and long but flat.
    EXPECT_EQ(evaluate(std::string(100, '(') + "7" + std::string(100, ')')).integer, 7);
    std::string sum = "1";
    // Length alone is not depth: 50000 "+1" terms after the first 1 give 50001.
    for (int i = 0; i < 50000; ++i) sum += "+1";
    EXPECT_EQ(evaluate(sum).integer, 50001);
    std::string names = "arr[0]";
    // arr[0] is 1, so 20001 of its copies sum to 20001.
    for (int i = 0; i < 20000; ++i) names += "+arr[0]";
    EXPECT_EQ(evaluate(names).integer, 20001);
}

TEST_F(Evaluator, AssignmentAssociatesToTheLeft) {
    // .a = .b = 5 assigns .b to .a and then 5 to the result, .a.
    EXPECT_EQ(evaluate(".b = 7").integer, 7);
    Value v = evaluate(".a = .b = 5");
    EXPECT_EQ(v.error, 0);
    EXPECT_EQ(v.integer, 5);
    EXPECT_EQ(evaluate(".a").integer, 5);
    EXPECT_EQ(evaluate(".b").integer, 7);
    // Debugger variable .a is kept as the symbol "..a", whose value must be 5 as well.
    EXPECT_EQ(rensym("..a")->value, 5u);
}

TEST_F(Evaluator, AssignmentWritesRegistersCounterVariablesAndMemory) {
    // 0x1234 into the 8-bit a leaves 0x34, and the assignment's value is the stored 0x34.
    EXPECT_EQ(evaluate("$a = 0x1234").integer, 0x34);   // an 8-bit register keeps 8 bits
    EXPECT_EQ(regs.a, 0x34);
    // $D spans a and b: 0xABCD puts high byte 0xAB in a and low byte 0xCD in b.
    EXPECT_EQ(evaluate("$D = 0xABCD").error, 0);
    EXPECT_EQ(regs.a, 0xAB);
    EXPECT_EQ(regs.b, 0xCD);
    // regschanged is still 0 after the writes to a and D and must be 1 after the pc write.
    EXPECT_EQ(headless.regschanged, 0u);
    EXPECT_EQ(evaluate("$PC = 0x8000").integer, 0x8000);   // either case (E3)
    EXPECT_EQ(getpc(), 0x8000);
    EXPECT_EQ(headless.regschanged, 1u);
    // $pc is 0x8000 at this point, so $s becomes 0x7FFF.
    EXPECT_EQ(evaluate("$s = $pc - 1").error, 0);
    EXPECT_EQ(regs.sp, 0x7FFF);
    EXPECT_EQ(evaluate("$cc = 0xD0").integer, 0xD0);

    // Writing $time sets both the counter behind timeptr and RunStartCycles.
    EXPECT_EQ(evaluate("$time = 1000").error, 0);
    EXPECT_EQ(*timeptr, 1000u);
    EXPECT_EQ(RunStartCycles, 1000u);
    EXPECT_EQ(evaluate("$time * 2").integer, 2000);

    // Memory is big-endian: 0x1234 puts 0x12 at 0x200 and 0x34 at 0x201.
    EXPECT_EQ(evaluate("*(unsigned short *)0x200 = 0x1234").integer, 0x1234);
    EXPECT_EQ(rdbyte(0x200), 0x12);
    EXPECT_EQ(rdbyte(0x201), 0x34);
    EXPECT_EQ(evaluate("*(char *)0x202 = 300").integer, 44);   // the value the object holds
    EXPECT_EQ(evaluate("*(signed char *)0x202 = 200").integer, -56);
    EXPECT_EQ(evaluate("*(long *)0x204 = -2").integer, -2);
    EXPECT_EQ(rdlong(0x204), 0xFFFFFFFEu);
    // Floats are stored in IEEE form: single 1.5 is 0x3FC00000, and the first long of double 3.0
    // is 0x40080000.
    EXPECT_EQ(evaluate("*(float *)0x208 = 1.5").real, 1.5);
    EXPECT_EQ(rdlong(0x208), 0x3FC00000u);
    EXPECT_EQ(evaluate("*(double *)0x210 = 3").real, 3.0);
    EXPECT_EQ(rdlong(0x210), 0x40080000u);

    // C variables: members, elements, pointers, bit-fields (the other bits kept).
    EXPECT_EQ(evaluate("s.y = 9").integer, 9);
    EXPECT_EQ(rdword(0x322), 9);
    // arr[3] is 4; it lands in ps->x, which sits at 0x320 next to s.y at 0x322.
    EXPECT_EQ(evaluate("ps->x = arr[3]").integer, 4);
    EXPECT_EQ(rdword(0x320), 4);
    EXPECT_EQ(evaluate("p = q").error, 0);
    // Pointer assignment copies q's value, 0x300, into p's word at 0x310.
    EXPECT_EQ(rdword(0x310), 0x300);
    EXPECT_EQ(evaluate("p = 0").integer, 0);
    EXPECT_EQ(evaluate("bits").integer, 7);
    // bits holds 7 before and 2 after; the byte at 0x370 must read 0xA0, with the bits outside the
    // field unchanged.
    EXPECT_EQ(evaluate("bits = 2").integer, 2);
    EXPECT_EQ(rdbyte(0x370), 0xA0);
    EXPECT_EQ(evaluate("uc = 300").integer, 44);
    EXPECT_EQ(evaluate("d = 1").real, 1.0);

    // An assignment after an error does nothing.
    EXPECT_EQ(evaluate("*(char *)0x220 = 1/0").error, MSG_ZERODIVIDE);
    EXPECT_EQ(rdbyte(0x220), 0);
}

TEST_F(Evaluator, WithoutEvaluatingNoMemoryIsReadOrWritten) {
    // Registers, the counter and debugger variables are still used.
    EXPECT_EQ(evaluate("$b = 3", 0).error, 0);
    EXPECT_EQ(regs.b, 3);
    EXPECT_EQ(evaluate(".w = 4", 0).error, 0);
    EXPECT_EQ(evaluate(".w").integer, 4);
    Value v = evaluate("*(char *)0x230 = 5", 0);
    EXPECT_EQ(v.error, 0);
    EXPECT_EQ(rdbyte(0x230), 0);
    // With flag 0 a memory operand reads as 0; with flag 1 arr[1] reads its real 2.
    EXPECT_EQ(evaluate("arr[1]", 0).integer, 0);
    EXPECT_EQ(evaluate("arr[1]").integer, 2);
    // A divisor read from memory is not known, so not zero.
    EXPECT_EQ(evaluate("1 / arr[1]", 0).error, 0);
    EXPECT_EQ(evaluate("sizeof(arr) / 0", 0).error, MSG_ZERODIVIDE);
}

TEST_F(Evaluator, RegistersInEitherCaseTheCounterAndDebuggerVariables) {
    regs.x = 0x1234;
    regs.pc = 0xE000;
    *timeptr = 0x12345678;
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"$x", 0x1234}, {"$X", 0x1234}, {"$pc", 0xE000}, {"$PC", 0xE000}, {"$d", 0}, {"$cc", 0}, {"$s", 0},
        {"$time", 0x12345678}, {"$TIME", 0x12345678}, {".fresh", 0}, {"$x + 1", 0x1235},
    };
    for (const Case& c : cases) EXPECT_EQ(evaluate(c.text).integer, c.value) << c.text;
    // The first read of .fresh yields 0 and creates the symbol "..fresh".
    EXPECT_NE(rensym("..fresh"), nullptr);   // created by its first use
    // Thirty-two bits, not cut for hexadecimal or unsigned output (E15).
    EXPECT_EQ(printed("$time", 'x'), "0x12345678");
    EXPECT_EQ(printed("$time"), "305419896");
    EXPECT_EQ(evaluate(".v = 100000").error, 0);
    EXPECT_EQ(printed(".v"), "100000");
    EXPECT_EQ(printed(".v", 'x'), "0x186a0");
    EXPECT_EQ(printed("$pc"), "0xe000");
}

// The memory dialogs' reader: the value's low 32 bits, the evaluator's
// error, or -1 when text follows the expression.
TEST_F(Evaluator, EvalNumberGivesTheValueOrWhyNot) {
    struct Case {
        const char* text;
        uint32_t value;
        int error;
    } cases[] = {
        {"0x10+2", 18, 0}, {"-1", 0xFFFFFFFFu, 0}, {"3.9*2", 7, 0}, {"12x", 0, MSG_SYNTAX}, {"1 2", 0, -1},
        {"nosuch", 0, MSG_NOACCESS}, {"", 0, MSG_SYNTAX}, {"1/0", 0, MSG_ZERODIVIDE},
    };
    for (const Case& c : cases) {
        // error starts at 99 so every case proves EvalNumber set it. "3.9*2" is 7.8 and gives 7;
        // "-1" gives 0xFFFFFFFF; "1 2" gives -1 because text follows.
        int error = 99;
        EXPECT_EQ(EvalNumber(c.text, error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    defsym("TIMER", 0x1000);
    uint32_t value = 0;
    // expressionorsymbol accepts an expression over symbols, here 0x1000+0x10=0x1010, and returns
    // false for an unknown name.
    EXPECT_TRUE(expressionorsymbol("TIMER+0x10", value));
    EXPECT_EQ(value, 0x1010u);
    EXPECT_FALSE(expressionorsymbol("nosuch", value));
}

TEST_F(Evaluator, SymbolsByNameAndUnderscoreName) {
    defsym("TIMER", 0x1000);
    defsym("_count", 0x1002);
    wrbyte(0x1002, 0x9C);
    EXPECT_EQ(evaluate("TIMER").integer, 0x1000);
    EXPECT_EQ(evaluate("TIMER + 2").integer, 0x1002);
    // defsym named "_count" is still found as "count", and it reads as an unsigned char: 0x9C is
    // 156.
    EXPECT_EQ(evaluate("count").integer, 0x9C);   // an unsigned char at the symbol
    EXPECT_EQ(evaluate("&count").integer, 0x1002);
    EXPECT_EQ(evaluate("count = 7").integer, 7);
    EXPECT_EQ(rdbyte(0x1002), 7);
    // A bare symbol used as an lvalue writes an int, so the word at 0x1000 becomes 0x55.
    EXPECT_EQ(evaluate("TIMER = 0x55").error, 0);   // a symbol is written as an int at its value
    EXPECT_EQ(rdword(0x1000), 0x55);
}

TEST_F(Evaluator, ProgramVariablesArraysStructuresAndPointers) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"arr[0]", 1}, {"arr[3]", 4}, {"*arr", 1}, {"*(arr + 2)", 3}, {"arr + 1", 0x302}, {"1 + arr", 0x302},
        {"&arr[2]", 0x304}, {"*p", 4}, {"p[-1]", 3}, {"p - q", 3}, {"q - p", -3}, {"p - 1", 0x304},
        {"p > q", 1}, {"p == &arr[3]", 1}, {"s.x", 5}, {"s.y", -1}, {"ps->y", -1}, {"(*ps).x", 5},
        {"pts[1].y", 4}, {"pts[0].y + pts[1].x", 5}, {"&pts[1]", 0x33C}, {"&pts[1].y", 0x33E},
        {"buf[1]", 'e'}, {"*str", 'h'}, {"str[4]", 'o'}, {"c", 1}, {"c + 1", 2}, {"uc", 200}, {"sc", -1},
        {"main", 0x8000}, {"main()", 0x8000}, {"f.c:arr[1]", 2}, {"main():calls", 12}, {"calls", 0},
        {"sizeof(arr)", 8}, {"sizeof(s)", 4}, {"sizeof(struct point)", 4}, {"sizeof(point_t *)", 2},
        {"sizeof(char)", 1}, {"sizeof(long)", 4}, {"sizeof(double)", 8}, {"sizeof(pts)", 8}, {"sizeof pts", 0},
        {"((struct point *)0x320)->y", -1}, {"((point_t *)0x338)[1].x", 3}, {"(enum color)2", 0},
        {"*(int *)&s", 5}, {"(long)&arr[1]", 0x302},
    };
    // ints are 2 bytes, so "arr + 1" is 0x302. "p - q" is (0x306-0x300)/2 = 3 elements. &pts[1] is
    // 0x338+4 = 0x33C.
    for (const Case& c : cases) {
        Value v = evaluate(c.text);
        std::string t = c.text;
        if (t == "sizeof pts") {
            EXPECT_EQ(v.error, MSG_NOACCESS);   // without "(" it is a name
            continue;
        }
        if (t == "calls") {
            EXPECT_EQ(v.error, MSG_NOACCESS);   // a static of a function is not file-level
            continue;
        }
        if (t == "(enum color)2") {
            EXPECT_EQ(v.error, MSG_SYNTAX);   // an enumeration takes a cast only with '*'
            continue;
        }
        EXPECT_EQ(v.error, 0) << c.text;
        EXPECT_EQ(v.integer, c.value) << c.text;
    }
}

TEST_F(Evaluator, XexprCutsTheTextAndKeepsTheStorageKindBehindIt) {
    // Leading blanks and the ':' are skipped and the trailing blanks trimmed. Counting characters,
    // the ';' is at offset 15, where p must stop.
    const char* text = "  :arr[1] + 2  ; x 3";
    const char* p = text;
    int error = -1;
    ResultRecord* r = xexpr(&p, &error, 1);
    EXPECT_EQ(error, 0);
    EXPECT_STREQ(r->text, "arr[1] + 2");
    // The byte after the text's terminator holds the storage kind; this computed sum must carry 9
    // and size 0.
    EXPECT_EQ(r->text[std::strlen(r->text) + 1], 9);   // computed: 9
    EXPECT_EQ(p, text + 15);                           // at the ';'
    EXPECT_EQ(r->size, 0u);
    xfree(r);

    p = "s.y, 1";
    r = xexpr(&p, &error, 1);
    EXPECT_STREQ(r->text, "s.y");
    // A member read from memory records ST_MEMORY, the address 0x322 and a size of 2 bytes.
    EXPECT_EQ(r->text[4], ST_MEMORY);
    EXPECT_EQ(r->address, 0x322);
    EXPECT_EQ(r->size, 2u);
    EXPECT_STREQ(p, ", 1");
    xfree(r);

    // '=' ends the expression while assignment is off (the update command).
    exprassign = false;
    p = "s.y == 1 = 2";
    r = xexpr(&p, &error, 1);
    exprassign = true;
    EXPECT_STREQ(r->text, "s.y == 1");
    EXPECT_STREQ(p, "= 2");
    xfree(r);

    // A call refused is the expression whole, its arguments with it.
    p = "fn(1, (2)) + 1, 3";
    r = xexpr(&p, &error, 1);
    EXPECT_EQ(error, MSG_NOCALLS);
    EXPECT_STREQ(r->text, "fn(1, (2)) + 1");
    EXPECT_STREQ(p, ", 3");
    xfree(r);

    // Each terminator ends an expression without being taken.
    for (const char* t : {"7\"", "7,", "7;", "7?", "7{"}) {
        p = t;
        r = xexpr(&p, &error, 1);
        EXPECT_EQ(p, t + 1) << t;
        EXPECT_EQ(r->value.integer, 7);
        xfree(r);
    }
    // xfree must accept nullptr.
    xfree(nullptr);
}

// A program whose name lookup evaluates an expression of its own, as a
// monitor refreshed in the middle of a command would.
class NestedNames : public ProgramNames {
public:
    // The inner expression names an unknown variable, which would call variable again; inside
    // stops that recursion after one level.
    int variable(const char* file, const char* function, const char* name, bool evaluate, VarRef& var) override {
        if (!inside) {
            inside = true;
            int isfloat = 0;
            int32_t integer = 0;
            double real = 0;
            nested = Expression(1, "1/0 + nosuch", &isfloat, &integer, &real);
            inside = false;
        }
        // Defers to the base lookup, so the outer expression still resolves the sample program's
        // names.
        return ProgramNames::variable(file, function, name, evaluate, var);
    }
    // Records the inner evaluation's error, which the test expects to be MSG_ZERODIVIDE.
    int nested = 0;
    bool inside = false;
};

TEST_F(Evaluator, NestedEvaluationsKeepTheOuterState) {
    NestedNames nested;
    setnames(&nested);
    // The inner error must not leak into the outer result: arr[2] is 3, so the outer value is 30
    // with error 0.
    Value v = evaluate("arr[2] * 10", 1);
    EXPECT_EQ(nested.nested, MSG_ZERODIVIDE);
    EXPECT_EQ(v.error, 0);
    EXPECT_EQ(v.integer, 30);
    // Once the override is active, an outer evaluation still reports its own error.
    v = evaluate("(arr[1] + 2) * 1/0");
    EXPECT_EQ(v.error, MSG_ZERODIVIDE);
    setnames(nullptr);
}

TEST_F(Evaluator, FormatLetters) {
    struct Case {
        const char* text;
        char letter;
        const char* shown;
    } cases[] = {
        {"(unsigned char)200", 'x', "0xc8"}, {"(signed char)-1", 'u', "255"}, {"-1", 'u', "65535"},
        {"-1", 'x', "0xffff"}, {"(long)-1", 'x', "0xffffffff"}, {"-1", 'h', "ffffffff"}, {"-1", 'd', "-1"},
        {"(unsigned long)-1", 'd', "-1"}, {"5", 'b', "0b101"}, {"(char)-1", 'b', "0b11111111"}, {"8", 'o', "010"},
        {"65", 'c', "A"}, {"65", 'C', "'A'"}, {"10", 'C', "'\\n'"}, {"200", 'C', "'\\310'"}, {"39", 'C', "'''"},
        {"0x12345", 0, "74565"}, {"0x12345", 'd', "74565"}, {"(long)0x12345", 0, "74565"}, {"(unsigned)40000", 0, "40000"},
        {"-1", 0, "-1"}, {"(unsigned char)200", 0, "200"}, {"(signed char)200", 0, "-56"}, {"1.5", 'x', "0x1"},
        {"p", 0, "0x306"}, {"p", 'x', "0x306"}, {"nil", 0, "NULL"}, {"nil", 'S', "NULL"}, {"(char *)0", 0, "NULL"},
        {"str", 'S', "\"hello\""}, {"str", 's', "hello"}, {"buf", 'S', "\"hello\""}, {"buf", 's', "hello"},
        {"p", 'S', "0x306"}, {"main", 0, "(main)"}, {"(int (*)())0", 0, "error 54"}, {"c", 0, "green"},
        {"c + 0", 0, "1"}, {"*(enum color *)0x362", 0, "-14081 (unknown enum value)"}, {"f", 0, "1.5"}, {"d", 0, "-2.25"},
        {"s", 0, "{x=5, y=-1}"}, {"s", 'x', "{x=0x5, y=0xffff}"}, {"pts[1]", 0, "{x=3, y=4}"}, {"arr", 0, "@0x300"},
        {"arr[#]", 0, "{1, 2, 3, 4}"}, {"arr[1#2]", 'x', "{0x2, 0x3}"}, {"p[-3#3]", 0, "{1, 2, 3}"},
        {"pts[#]", 0, "{{x=1, y=2}, {x=3, y=4}}"}, {"arr[2#0]", 0, "3"}, {"#arr[#]", 0, "1"},
    };
    // Worked cases: -1 under 'u' is 65535, a 16-bit int; under 'h' it is ffffffff with no prefix;
    // 200 under 'C' is the octal escape '\310'; an enum value with no name prints as the number
    // followed by "(unknown enum value)".
    for (const Case& c : cases) EXPECT_EQ(printed(c.text, c.letter), c.shown) << c.text << " /" << c.letter;

    // A long string is cut at 80 characters, ending in "...".
    std::string cut = printed("longstr", 's');
    ASSERT_EQ(cut.size(), 80u);
    EXPECT_EQ(cut.substr(0, 10), "abcdefghij");
    EXPECT_EQ(cut.substr(77), "...");
    std::string quoted = printed("longstr", 'S');
    EXPECT_EQ(quoted.size(), 82u);
    EXPECT_EQ(quoted.substr(quoted.size() - 4), "...\"");
    // Escapes count toward the limit.
    for (int i = 0; i < 60; ++i) wrbyte(static_cast<uint16_t>(0x500 + i), 1);
    wrbyte(0x500 + 60, 0);
    std::string controls = printed("(char *)0x500", 'S');
    EXPECT_EQ(controls.size(), 82u);
    EXPECT_EQ(controls.substr(0, 9), "\"\\001\\001");
}

TEST_F(Evaluator, TheNaturalFormatIsInTheDefaultRadix) {
    struct Case {
        // A menu command number passed to setradix; the expected strings show how each one prints.
        int radix;   // the menu command of Setup > Default Int Format
        const char* text;
        char letter;
        const char* shown;
    } cases[] = {
        {462, "-1", 0, "0xffff"}, {462, "(signed char)-1", 0, "0xff"}, {462, "(long)0x12345", 0, "0x12345"},
        {462, "(unsigned char)200", 0, "0xc8"}, {462, "s", 0, "{x=0x5, y=0xffff}"},
        {462, "arr[#]", 0, "{0x1, 0x2, 0x3, 0x4}"}, {461, "8", 0, "010"}, {461, "(long)-1", 0, "037777777777"},
        {463, "5", 0, "0b101"}, {463, "uc", 0, "0b11001000"}, {462, ".big", 0, "0x12345"}, {460, ".big", 0, "74565"},
        // A letter, a pointer, an enumeration, a float, a bit-field, a
        // register and the cycle counter keep their own formats.
        {462, "8", 'd', "8"}, {462, "p", 0, "0x306"}, {462, "c", 0, "green"}, {462, "f", 0, "1.5"},
        {462, "bits", 0, "7"}, {463, "$a", 0, "0x0"}, {462, "$time", 0, "0"},
        {460, "-1", 0, "-1"}, {460, "uc", 0, "200"},
    };
    evaluate(".big = 0x12345");
    for (const Case& c : cases) {
        setradix(c.radix);
        EXPECT_EQ(printed(c.text, c.letter), c.shown) << c.text << " /" << c.letter << " after command " << c.radix;
    }
    // Goes back to command 460, under whose cases -1 prints as -1, so the radix of the last case
    // does not stay in effect.
    setradix(460);
}

TEST_F(Evaluator, AggregatesOpenBrowsersUnlessTheOutputIsInline) {
    // Without a busy command window, s and arr open browsers and echo no value; arr[#] and s.x
    // print inline after their commands.
    EXPECT_EQ(run("x s\nx arr\nx arr[#]\nx s.x\n"), "x s\nx arr\nx arr[#]\n    arr[#] = {1, 2, 3, 4}\nx s.x\n    s.x = 5\n");
    ASSERT_EQ(headless.browsed.size(), 2u);
    EXPECT_EQ(headless.browsed[0], "struct s /-");
    EXPECT_EQ(headless.browsed[1], "array arr /-");
    // A busy command window makes aggregates print inline, so the browser count stays at 2.
    headless.cmdwindowbusy = true;
    EXPECT_EQ(run("x /x s\nx arr\n"), "x /x s\n{x=0x5, y=0xffff}\nx arr\n@0x300\n");
    EXPECT_EQ(headless.browsed.size(), 2u);
}

TEST_F(Evaluator, EscapedCharacters) {
    struct Case {
        char c;
        const char* text;
    } cases[] = {
        {'a', "a"}, {' ', " "}, {'~', "~"}, {'\a', "\\a"}, {'\b', "\\b"}, {'\f', "\\f"}, {'\n', "\\n"},
        {'\r', "\\r"}, {'\t', "\\t"}, {'\v', "\\v"}, {'\0', "\\000"}, {'\x1b', "\\033"}, {'\x7f', "\\177"},
        {'\xff', "\\377"},
    };
    for (const Case& c : cases) {
        // Four bytes hold the longest escape, a backslash plus three octal digits such as "\377";
        // escchar returns the count it wrote.
        char out[4];
        int n = escchar(out, c.c);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), c.text) << static_cast<int>(c.c);
    }
}

TEST_F(Evaluator, FloatsPrintInTheShortForm) {
    // Ten significant digits, rounded at the last one: 0.3 is not
    // 0.2999999999.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1234.0, "1234.0"}, {15000000.0, "1.5e+7"}, {0.5, "0.5"}, {0.0, "0.0"},
        {-2.5, "-2.5"}, {1e100, "1.0e+100"}, {1e-100, "1.0e-100"},
        {123456.0, "123456.0"}, {1234567.0, "1234567.0"}, {12345678.0, "1.2345678e+7"},
        {0.001, "0.001"}, {1e-5, "1.0e-5"}, {0.000123, "0.000123"}, {7.0, "7.0"},
        {1.0 / 0.0, "inf"}, {-1.0 / 0.0, "-inf"}, {std::nan(""), "nan"},
        {0.0001234, "0.0001234"}, {0.3, "0.3"}, {1234567.8, "1234567.8"},
        {3.4028234663852886e+38, "3.402823466e+38"}, {2.0 / 3.0, "0.6666666666"},
    };
    // 1234567.0 stays in fixed form while 12345678.0 becomes 1.2345678e+7, and 2.0/3.0 stops at
    // ten significant digits: 0.6666666666.
    for (const Case& c : cases) EXPECT_STREQ(floattext(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace vy
