// The evaluator and the value printer against outside references: the host
// C++ compiler's 32-bit arithmetic with C's conversions, the host's
// printf("%.10e"), and the bytes of an S-record file made by the GNU
// binutils for the 68HC11. Skipped when a tool is missing.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/evaluator.h"
#include "debugger/target/loader.h"
#include "debugger/target/messages.h"
#include "debugger/target/services.h"
#include "engine_fixture.h"

namespace vy {
namespace {

using Oracle = EngineTest;

bool have(const char* tool) {
    std::string command = std::string(tool) + " --version >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

int count(const char* variable, int fallback) {
    if (const char* n = std::getenv(variable)) return std::atoi(n);
    return fallback;
}

// An expression in the evaluator's words and in the host's. The host
// compiles C++ with a 32-bit int, so its side names C's types with a 16-bit
// int by bit-precise integers, which the host converts by C's usual
// arithmetic conversions without promoting them to its own int: I is int,
// U unsigned int, L long, UL unsigned long. The host computes division,
// remainder, shifts, the logical operators and the signed 16-bit additions,
// subtractions, products and negations in functions that hold C's
// conversions and the evaluator's rules where C has none (a zero divisor,
// INT_MIN / -1 of a long, shifts of the width or more, both operands of &&
// and || evaluated) and that mark an int that overflows 16 bits: C leaves
// that undefined, and the evaluator keeps 32 bits for an int.
struct Expr {
    std::string ours, host;
};

// The type C gives an integer constant with a 16-bit int and a 32-bit long
// (C89 3.1.3.2): unsuffixed decimal int, long, unsigned long; unsuffixed
// octal or hexadecimal int, unsigned int, long, unsigned long; with u
// unsigned int, unsigned long; with l long, unsigned long; with both
// unsigned long.
std::string constanttype(uint32_t value, bool decimal, bool u, bool l) {
    if (u && l) return "UL";
    if (u) return value <= 0xFFFF ? "U" : "UL";
    if (!l && value <= 0x7FFF) return "I";
    if (!l && !decimal && value <= 0xFFFF) return "U";
    return value <= 0x7FFFFFFF ? "L" : "UL";
}

class Generator {
public:
    explicit Generator(uint32_t seed) : random(seed) {}

    // A constant (negated when negative: C has no negative constants).
    // Without `ints`, none of type int: a chain of them has no parentheses
    // for the overflow checks.
    Expr leaf(bool ints = true) {
        for (;;) {
            Expr e = constant();
            if (ints || e.host.find("((I)") == std::string::npos) return e;
        }
    }

    Expr tree(int depth) {
        if (depth == 0 || random() % 4 == 0) return leaf();
        static const char* const casts[][2] = {
            {"(long)", "(L)"}, {"(unsigned long)", "(UL)"}, {"(short)", "(I)"}, {"(unsigned short)", "(U)"},
            {"(char)", "(I)(uint8_t)"}, {"(signed char)", "(I)(int8_t)"}, {"(int)", "(I)"}, {"(unsigned)", "(U)"},
        };
        static const char* const unary[][2] = {{"-", "NEG"}, {"~", "~"}, {"!", "NOT"}};
        static const char* const bitwise[] = {"&", "^", "|"};
        static const char* const relations[] = {"<", "<=", ">", ">=", "==", "!="};
        static const char* const calls[][2] = {
            {"+", "ADD"}, {"-", "SUB"}, {"*", "MUL"}, {"/", "DIV"}, {"%", "MOD"}, {"<<", "SHL"}, {">>", "SHR"},
            {"&&", "AND"}, {"||", "OR"},
        };
        Expr a = tree(depth - 1);
        switch (random() % 8) {
        case 0: {
            const auto& c = casts[random() % std::size(casts)];
            return {std::string(c[0]) + "(" + a.ours + ")", std::string("(") + c[1] + "(" + a.host + "))"};
        }
        case 1: {
            const auto& c = unary[random() % std::size(unary)];
            return {std::string(c[0]) + "(" + a.ours + ")", std::string(c[1]) + "(" + a.host + ")"};
        }
        case 2:
        case 3:
        case 4: {
            const auto& c = calls[random() % std::size(calls)];
            Expr b = tree(depth - 1);
            return {"(" + a.ours + ") " + c[0] + " (" + b.ours + ")", std::string(c[1]) + "(" + a.host + ", " + b.host + ")"};
        }
        case 5: {
            std::string op = bitwise[random() % std::size(bitwise)];
            Expr b = tree(depth - 1);
            return {"(" + a.ours + ") " + op + " (" + b.ours + ")", "((" + a.host + ") " + op + " (" + b.host + "))"};
        }
        default: {
            std::string op = relations[random() % std::size(relations)];
            Expr b = tree(depth - 1);
            return {"(" + a.ours + ") " + op + " (" + b.ours + ")", "(I)((" + a.host + ") " + op + " (" + b.host + "))"};
        }
        }
    }

    // Constants joined by infix operators without parentheses: C's
    // precedence and left-to-right grouping decide in both. No constant is
    // an int, so no sum or product can overflow one; and no comparison
    // takes part (the host's gives a bool, which its own int takes up).
    Expr chain() {
        static const char* const infix[] = {"+", "-", "*", "&", "^", "|"};
        Expr e = leaf(false);
        for (int n = 1 + static_cast<int>(random() % 6); n > 0; --n) {
            std::string op = infix[random() % std::size(infix)];
            Expr b = leaf(false);
            e = {e.ours + " " + op + " " + b.ours, e.host + " " + op + " " + b.host};
        }
        e.host = "(" + e.host + ")";
        return e;
    }

private:
    Expr constant() {
        uint32_t value = 0;
        bool decimal = true, negative = false;
        std::string digits, suffix;
        switch (random() % 6) {
        case 0:   // a 32-bit decimal
            value = random();
            negative = random() % 2;
            break;
        case 1:   // a small decimal
            value = random() % 41;
            negative = random() % 2;
            break;
        case 2:   // a 32-bit hexadecimal
        case 3: {   // a 16-bit hexadecimal or octal
            value = random();
            if (random() % 4 == 3) value &= 0xFFFF;
            decimal = false;
            char text[16];
            std::snprintf(text, sizeof text, random() % 3 ? "0x%" PRIx32 : "0%" PRIo32, value);
            digits = text;
            break;
        }
        default: {   // a decimal with suffixes
            value = random() % 2 ? random() % 0x10000 : random();
            static const char* const suffixes[] = {"u", "l", "ul", "LU", "U"};
            suffix = suffixes[random() % std::size(suffixes)];
            break;
        }
        }
        if (decimal) digits = std::to_string(value);
        bool u = suffix.find_first_of("uU") != std::string::npos, l = suffix.find_first_of("lL") != std::string::npos;
        std::string type = constanttype(value, decimal, u, l);
        Expr e{digits + suffix, "((" + type + ")" + std::to_string(value) + "ULL)"};
        if (negative) e = {"(-" + e.ours + ")", "NEG(" + e.host + ")"};
        return e;
    }

    std::mt19937 random;
};

const char* hostprelude = R"(#include <cstdint>
#include <cstdio>
typedef _BitInt(16) I;
typedef unsigned _BitInt(16) U;
typedef _BitInt(32) L;
typedef unsigned _BitInt(32) UL;
static bool zero, undefined;
template <class C> constexpr bool issigned = C(-1) < C(0);
template <class C> constexpr int width = int(sizeof(C)) * 8;
// The result of a signed operation of C: one that overflows an int is
// undefined (a long wraps, as -fwrapv and the evaluator make it).
template <class C> C checked(long long exact) {
    if (issigned<C> && width<C> == 16 && (exact < -32768 || exact > 32767)) undefined = true;
    return C(exact);
}
template <class A, class B> auto ADD(A a, B b) {
    using C = decltype(a + b);
    return issigned<C> ? checked<C>((long long)C(a) + (long long)C(b)) : C(a + b);
}
template <class A, class B> auto SUB(A a, B b) {
    using C = decltype(a - b);
    return issigned<C> ? checked<C>((long long)C(a) - (long long)C(b)) : C(a - b);
}
template <class A, class B> auto MUL(A a, B b) {
    using C = decltype(a * b);
    return issigned<C> ? checked<C>((long long)C(a) * (long long)C(b)) : C(a * b);
}
template <class A> auto NEG(A a) { return issigned<A> ? checked<A>(-(long long)a) : A(-a); }
template <class A> I NOT(A a) { return I(!a); }
template <class A, class B> auto DIV(A a, B b) {
    using C = decltype(a / b);
    if (b == 0) { zero = true; return C(a); }
    if (issigned<C> && C(b) == -1) return checked<C>(-(long long)C(a));
    return C(a / b);
}
template <class A, class B> auto MOD(A a, B b) {
    using C = decltype(a % b);
    if (b == 0) { zero = true; return C(a); }
    if (issigned<C> && C(b) == -1) return C(0);
    return C(a % b);
}
template <class A, class B> A SHL(A a, B b) {
    unsigned long long n = (unsigned long long)(UL)b;
    if (n >= width<A>) {
        if (issigned<A> && width<A> == 16) undefined = true;
        return A(0);
    }
    return issigned<A> ? checked<A>((long long)a * (1LL << n)) : A(a << n);
}
template <class A, class B> A SHR(A a, B b) {
    unsigned long long n = (unsigned long long)(UL)b;
    return n >= width<A> ? A(a < 0 ? -1 : 0) : A(a >> n);
}
template <class A, class B> I AND(A a, B b) { return I(bool(a) & bool(b)); }
template <class A, class B> I OR(A a, B b) { return I(bool(a) | bool(b)); }
#define E(x) { zero = undefined = false; auto v = (x); std::printf("%d %d %u\n", zero ? 1 : 0, undefined ? 1 : 0, unsigned((UL)v)); }
int main() {
)";

TEST_F(Oracle, IntegerResultsEqualTheHostCompilers) {
    if (!have("clang++")) GTEST_SKIP() << "no clang++ (the host's bit-precise integers)";
    Generator g(1234);
    std::vector<Expr> exprs;
    int n = count("VY_ORACLE_EXPRESSIONS", 1200);
    for (int i = 0; i < n; ++i) exprs.push_back(i % 4 == 3 ? g.chain() : g.tree(1 + i % 6));
    {
        std::ofstream host("host.cpp");
        host << hostprelude;
        for (const Expr& e : exprs) host << "E(" << e.host << ")\n";
        host << "}\n";
    }
    ASSERT_EQ(std::system("clang++ -std=c++20 -O0 -fwrapv -w host.cpp -o host && ./host >host.out"), 0);
    std::ifstream results("host.out");
    int checked = 0, zerodivides = 0, undefineds = 0;
    for (const Expr& e : exprs) {
        int zero = 0, undefined = 0;
        uint32_t expected = 0;
        ASSERT_TRUE(results >> zero >> undefined >> expected) << e.host;
        int isfloat = 0;
        int32_t value = 0;
        double real = 0;
        int error = Expression(1, e.ours.c_str(), &isfloat, &value, &real);
        if (undefined) {
            ++undefineds;
            continue;
        }
        if (zero) {
            EXPECT_EQ(error, MSG_ZERODIVIDE) << e.ours;
            ++zerodivides;
            continue;
        }
        EXPECT_EQ(error, 0) << e.ours;
        EXPECT_EQ(isfloat, 0) << e.ours;
        EXPECT_EQ(static_cast<uint32_t>(value), expected) << e.ours << "\n   host: " << e.host;
        ++checked;
    }
    EXPECT_GT(checked, n / 2) << undefineds << " overflowed an int";
    EXPECT_GT(zerodivides, 0);
    std::printf("%d checked, %d zero divisors, %d overflowed an int\n", checked, zerodivides, undefineds);
}

// The evaluator's short form of a floating value, from the host's text of
// the same value with ten significant digits.
std::string shortform(const std::string& host) {
    std::size_t e = host.find('e');
    std::string sign = host[0] == '-' ? "-" : "";
    std::string mantissa = host.substr(sign.size(), e - sign.size());   // d.dddddddddd
    int exponent = std::atoi(host.c_str() + e + 1);
    std::string digits = mantissa.substr(0, 1) + mantissa.substr(2, 9);   // ten digits, the eleventh dropped
    std::size_t last = digits.find_last_not_of('0');
    std::string kept = digits.substr(0, last == std::string::npos ? 1 : last + 1);
    if (exponent < 0 && exponent > -5) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + kept;
    if (exponent >= 0 && exponent < 7) {
        std::string whole = kept;
        if (whole.size() < static_cast<std::size_t>(exponent) + 1) whole.resize(static_cast<std::size_t>(exponent) + 1, '0');
        std::string fraction = whole.substr(static_cast<std::size_t>(exponent) + 1);
        return sign + whole.substr(0, static_cast<std::size_t>(exponent) + 1) + "." + (fraction.empty() ? "0" : fraction);
    }
    std::string fraction = kept.size() > 1 ? kept.substr(1) : "0";
    return sign + kept.substr(0, 1) + "." + fraction + "e" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

TEST_F(Oracle, FloatsEqualTheHostsPrintfTrimmed) {
    std::mt19937_64 random(99);
    int n = count("VY_ORACLE_FLOATS", 20000);
    for (int i = 0; i < n; ++i) {
        double x = 0;
        if (i % 2) {
            uint64_t bits = random();
            std::memcpy(&x, &bits, sizeof x);
            if (!std::isfinite(x)) continue;
        } else {
            // Values near the decimal forms users type.
            x = static_cast<double>(random() % 2000000) * std::pow(10.0, static_cast<int>(random() % 24) - 14);
            if (random() % 2) x = -x;
        }
        if (x == 0) continue;
        char host[64];
        std::snprintf(host, sizeof host, "%.10e", x);
        EXPECT_EQ(floattext(x), shortform(host)) << host;
    }
}

TEST_F(Oracle, MemoryThroughExpressionsEqualsTheBytesOfAnSRecordFile) {
    if (!have("m68hc11-as") || !have("m68hc11-objcopy")) GTEST_SKIP() << "no binutils for the 68HC11";
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(300);
    {
        std::ofstream s("data.s");
        s << "\t.text\nstart:\n";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(random());
            s << "\t.byte " << static_cast<int>(bytes[i]) << "\n";
        }
    }
    ASSERT_EQ(std::system("m68hc11-as -o data.o data.s && m68hc11-ld -Ttext 0xB000 -e start -o data.elf data.o"
                          " && m68hc11-objcopy -O srec data.elf data.s19 && m68hc11-objcopy -O binary data.elf data.bin"),
              0);
    std::ifstream bin("data.bin", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file, bytes);
    ldprog("data.s19", 0, 0, 0, 0);
    ASSERT_FALSE(LoadFailed);
    auto eval = [](const std::string& text) {
        int isfloat = 0;
        int32_t value = 0;
        double real = 0;
        EXPECT_EQ(Expression(1, text.c_str(), &isfloat, &value, &real), 0) << text;
        return static_cast<uint32_t>(value);
    };
    for (std::size_t i = 0; i + 4 <= file.size(); ++i) {
        std::string at = "(0xB000 + " + std::to_string(i) + ")";
        uint32_t word = static_cast<uint32_t>(file[i]) << 8 | file[i + 1];
        uint32_t longword = word << 16 | static_cast<uint32_t>(file[i + 2]) << 8 | file[i + 3];
        EXPECT_EQ(eval("*(unsigned char *)" + at), file[i]) << i;
        EXPECT_EQ(eval("((unsigned char *)0xB000)[" + std::to_string(i) + "]"), file[i]) << i;
        EXPECT_EQ(eval("*(unsigned short *)" + at), word) << i;
        EXPECT_EQ(eval("*(unsigned long *)" + at), longword) << i;
        EXPECT_EQ(eval("*(signed char *)" + at), static_cast<uint32_t>(static_cast<int8_t>(file[i]))) << i;
    }
}

}  // namespace
}  // namespace vy
