// The lexer: constants and their types, escapes, keywords, joined strings,
// assembly text and token positions.
#include "ccparse/driver.h"
#include "ccparse/lexer.h"
#include "ccparse/tests/front_harness.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace vy::cc;
using vytest::LexRun;

struct ConstCase {
    const char* text;
    int kind;
    std::uint32_t value;
    const char* errors;  // the message part of the diagnostic, or ""
    std::vector<std::string> options = {};
};

// Each case is lexed alone on one line and must give exactly one token, even when it is diagnosed.
// ASSERT_EQ returns from this function, so the first case with the wrong token count also skips
// every case after it in the list.
void check_constants(const std::vector<ConstCase>& cases) {
    for (const ConstCase& c : cases) {
        LexRun run = vytest::lex(std::string(c.text) + "\n", c.options);
        // The lexer's errors are streamed after the text so that a failing count shows why.
        ASSERT_EQ(run.tokens.size(), 1u) << c.text << " " << run.errors;
        EXPECT_EQ(run.tokens[0].kind, c.kind) << c.text;
        // Only integer kinds have their value compared, and only its low 32 bits. Real cases put 0
        // in `value` and have their values checked elsewhere.
        if (is_int_constant(c.kind)) {
            EXPECT_EQ(static_cast<std::uint32_t>(run.tokens[0].value), c.value) << c.text;
        }
        std::string expected = *c.errors ? std::string("#error ccparse t.c:1(0+") + std::to_string(std::string(c.text).size()) +
                                               ") " + c.errors + "\n"
                                         : "";
        EXPECT_EQ(run.errors, expected) << c.text;
    }
}

// The table fixes the type rules. Decimal constants up to 32768 are int, larger ones are long, and
// 4294967295 is unsigned long. Hex and octal constants past 0x7FFF become unsigned int, and past
// 0xFFFF they become long. A U suffix on 70000 and an L suffix on 0x80000001 both give unsigned
// long.
TEST(Lexer, IntegerConstantTypes) {
    check_constants({
        {"0", K_INT_CONST, 0, ""},
        {"32767", K_INT_CONST, 32767, ""},
        {"32768", K_INT_CONST, 32768, ""},  // the decimal 32768 stays int here
        {"32769", K_LONG_CONST, 32769, ""},
        {"65536", K_LONG_CONST, 65536, ""},
        {"2147483648", K_LONG_CONST, 0x80000000u, ""},
        {"4294967295", K_ULONG_CONST, 0xFFFFFFFFu, ""},
        {"0x7FFF", K_INT_CONST, 0x7FFF, ""},
        {"0x8000", K_UINT_CONST, 0x8000, ""},
        {"0177777", K_UINT_CONST, 0xFFFF, ""},
        {"0b1010", K_INT_CONST, 10, ""},
        {"0x10000", K_LONG_CONST, 0x10000, ""},
        {"0x80000000", K_LONG_CONST, 0x80000000u, ""},
        {"0xFFFFFFFF", K_ULONG_CONST, 0xFFFFFFFFu, ""},
        {"10u", K_UINT_CONST, 10, ""},
        {"70000U", K_ULONG_CONST, 70000, ""},
        {"10l", K_LONG_CONST, 10, ""},
        {"0x80000001L", K_ULONG_CONST, 0x80000001u, ""},
        {"10ul", K_ULONG_CONST, 10, ""},
        {"10LU", K_ULONG_CONST, 10, ""},
    });
}

// A bad constant still yields one token, with the kind and value listed here. For example,
// "0x123456789" keeps its low 32 bits, 0x23456789, as a long, while "4294967296" gives int 0.
TEST(Lexer, IntegerConstantErrors) {
    check_constants({
        {"10uu", K_UINT_CONST, 10, "bad integer constant "},
        {"12ab", K_INT_CONST, 12, "bad integer constant "},
        {"09", K_INT_CONST, 0, "bad integer constant "},
        {"0x", K_INT_CONST, 0, "bad integer constant "},
        {"0xg", K_INT_CONST, 0, "invalid hexadecimal number"},
        {"0b2", K_INT_CONST, 0, "invalid binary number"},
        {"4294967296", K_INT_CONST, 0, "integer constant too large"},
        {"0x123456789", K_LONG_CONST, 0x23456789u, "integer constant too large"},
    });
}

// An s suffix gives a short real, f a float and L a long double. With "-f", unsuffixed and L
// constants become float, but S stays a short real.
TEST(Lexer, RealConstants) {
    check_constants({
        {"1.5", K_DOUBLE_CONST, 0, ""},
        {".5e3", K_DOUBLE_CONST, 0, ""},
        {"2.0s", K_SHORT_REAL, 0, ""},
        {"2.0f", K_FLOAT_CONST, 0, ""},
        {"2.0L", K_LDOUBLE_CONST, 0, ""},
        {"2.0", K_FLOAT_CONST, 0, "", {"-f"}},
        {"2.0L", K_FLOAT_CONST, 0, "", {"-f"}},
        {"2.0S", K_SHORT_REAL, 0, "", {"-f"}},
        {"1.5e", K_DOUBLE_CONST, 0, "missing exponent in real"},
        {"1e400", K_DOUBLE_CONST, 0, "exponent overflow in real"},
        {"1.0fl", K_DOUBLE_CONST, 0, "bad real constant 1.0fl"},
    });
    // Each entry pairs a text with the double that the token's `real` field must hold.
    struct Value {
        const char* text;
        double value;
    } values[] = {{"1.5", 1.5}, {"12.5e-1", 1.25}, {"1e10", 1e10}, {"0.001", 0.001}, {"1e-400", 0.0}, {"3e+2", 300.0}};
    for (const Value& v : values) {
        LexRun run = vytest::lex(std::string(v.text) + "\n");
        ASSERT_EQ(run.tokens.size(), 1u);
        // EXPECT_DOUBLE_EQ allows a few units of last place. Exact bits are checked in
        // RealConstantsAreTheNearestValue.
        EXPECT_DOUBLE_EQ(run.tokens[0].real, v.value) << v.text;
    }
}

// Real constants are the nearest value of their type to their digits, ties
// to even, as the host's strtod and strtof read them: the ends of the range,
// subnormals, the halfway points between neighbouring values and the digits
// just either side of them, and long digit strings.
#ifndef _WIN32
std::string exact_text(long double x) {
    // The buffer leaves room for 800 fraction digits plus the sign, the leading digit and the
    // exponent.
    char text[1200];
    std::snprintf(text, sizeof text, "%.800Le", x);  // every digit of the exact value
    std::string s = text;
    std::size_t e = s.find('e');
    // Trailing zeros of the mantissa are cut just before the 'e', so the text ends at its last
    // nonzero digit. For 0.5 the '.' is the last kept character, which gives "5.e-01".
    std::size_t last = s.find_last_not_of('0', e - 1);
    return s.substr(0, last + 1) + s.substr(e);
}

// The decimal digits of `text` (the form "d.ddde±x") moved one unit in the
// last digit place up or down, with the exponent kept.
std::string next_digits(std::string text, bool up) {
    // The loop steps leftward from the digit before 'e', skipping the point and carrying through
    // 9s or borrowing through 0s. For example, "1.29e+00" up becomes "1.30e+00", and "1.30e+00"
    // down becomes "1.29e+00".
    std::size_t e = text.find('e');
    for (std::size_t i = e; i-- > 0;) {
        if (text[i] == '.') continue;
        if (up ? text[i] != '9' : text[i] != '0') {
            text[i] = static_cast<char>(text[i] + (up ? 1 : -1));
            return text;
        }
        text[i] = up ? '0' : '9';
    }
    return text;
}

// The halfway points between each of `seeds` and 200 random finite values
// and their next neighbours up, and the digits just either side of them.
template <class Real, class Bits>
void add_halfway_texts(std::vector<std::string>& texts, std::vector<Real> seeds, Bits finite_mask) {
    // A fixed seed gives the same random values on every run.
    std::mt19937_64 random(64);
    for (int i = 0; i < 200; ++i) {
        // Random bits masked by `finite_mask` are reinterpreted as a Real through memcpy.
        Bits bits = static_cast<Bits>(random()) & finite_mask;
        Real x;
        std::memcpy(&x, &bits, sizeof x);
        seeds.push_back(x);
    }
    for (Real x : seeds) {
        // The next value up is skipped when it is infinite, as it is for the largest finite seed,
        // because the midpoint would not be finite.
        Real next = std::nextafter(x, std::numeric_limits<Real>::infinity());
        if (!std::isfinite(next)) continue;
        // The exact midpoint is a tie that ties-to-even must settle. The texts one digit above and
        // below it must round up and down respectively.
        std::string half = exact_text((static_cast<long double>(x) + next) / 2);
        texts.push_back(half);
        texts.push_back(next_digits(half, true));
        texts.push_back(next_digits(half, false));
    }
}

// Fixed texts cover the top of the range and just beyond it, the smallest normal and subnormal
// values and the halfway points near them, underflow to zero, overflow, and long runs of leading
// zeros or digits.
std::vector<std::string> hard_double_texts() {
    std::vector<std::string> texts = {
        "1.7976931348623157e308", "1.7976931348623158e308", "1.79769313486231580793728971405301e308",
        "1.797693134862315807937289714053e308", "2.2250738585072014e-308", "2.2250738585072011e-308",
        "2.2250738585072012e-308", "1e308", "1e-307", "1e-308", "1e-320", "4.9406564584124654e-324", "5e-324",
        "2.4703282292062328e-324", "2.4703282292062327e-324", "2.4703282292062327208828439643411068618252990130716238221279284125033775364e-324",
        "1e23", "8.589973e9", "9007199254740993.0", "9007199254740993.0000000001", "9007199254740992.9999999999",
        "0.1", "0.3", "1.5e-1", "123456789012345678901234567890e-10", "7.038531e-26", "1448997445238699.0",
        "3.0540412816717059e-16", "6.2e-310", "4.5e15", "30078505129381147446200e0", "0.000001e310",
        "000000000000000000000000000000000001.5", ".000000000000000000000000000000000000000000000001e48",
        "179769313486231570000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000.0",
        "1e-350", "1e309", "123.456e-400", "0.0e-9999", "0e200"};
    // The seeds add the halfway points at the range ends, at 1, near 0.1, at 1e22 and 1e23, and at
    // 2^53, where doubles begin to step by 2.
    add_halfway_texts<double, std::uint64_t>(texts, {DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 1.0, 0.1, 1e22, 1e23,
                                                     9007199254740992.0, std::nextafter(DBL_MIN, 0.0), 3 * DBL_TRUE_MIN},
                                             0x7FEFFFFFFFFFFFFFull);
    // long random digit strings at every scale
    std::mt19937_64 random(65);
    // Each string has 1 to 120 random digits, and its exponent runs from -340 to 299.
    for (int i = 0; i < 200; ++i) {
        std::string t;
        int digits = 1 + static_cast<int>(random() % 120);
        for (int k = 0; k < digits; ++k) t += static_cast<char>('0' + random() % 10);
        // The point may go before the first digit or after the last, so both ".123" and "123."
        // forms occur.
        t.insert(random() % (t.size() + 1), ".");
        int exponent = static_cast<int>(random() % 640) - 340;
        texts.push_back(t + "e" + std::to_string(exponent));
    }
    return texts;
}

// These texts are lexed with an "f" suffix and compared against strtof.
std::vector<std::string> hard_float_texts() {
    std::vector<std::string> texts = {"3.40282347e38", "3.4028235e38", "3.40282357e38", "1.17549435e-38",
                                      "1.4e-45", "7e-46", "1.00000017881393432617187499", "16777217.0",
                                      "0.1", "8.589973e9", "1e39", "1e-50"};
    add_halfway_texts<float, std::uint32_t>(texts, {FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 1.0f, 0.1f, 16777216.0f},
                                            0x7F7FFFFFu);
    return texts;
}

// Lexes every text followed by `suffix` and compares each value's bits with
// the host's `reference` of the text.
template <class Real>
void check_nearest(const std::vector<std::string>& texts, const char* suffix, int kind, Real (*reference)(const char*, char**)) {
    // All texts go into one source, one per line, and are lexed in a single run.
    std::string source;
    for (const std::string& t : texts) source += t + suffix + "\n";
    LexRun run = vytest::lex(source);
    // The token count must match so that token i lines up with texts[i].
    ASSERT_EQ(run.tokens.size(), texts.size()) << run.errors;
    EXPECT_EQ(run.errors, "");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The reference result is widened to double. A float converts to double exactly, so the
        // same 8-byte bit comparison works for both kinds.
        double want = reference(texts[i].c_str(), nullptr);
        std::uint64_t got_bits, want_bits;
        // Bits are compared rather than values, so a wrong tie or a wrong zero sign both fail.
        std::memcpy(&got_bits, &run.tokens[i].real, 8);
        std::memcpy(&want_bits, &want, 8);
        EXPECT_EQ(run.tokens[i].kind, kind) << texts[i];
        EXPECT_EQ(got_bits, want_bits) << texts[i];
    }
}
#endif

TEST(Lexer, RealConstantsAreTheNearestValue) {
#ifdef _WIN32
    GTEST_SKIP() << "the host's strtod is the reference only on the native build";
#else
    check_nearest<double>(hard_double_texts(), "", K_DOUBLE_CONST, std::strtod);
    check_nearest<float>(hard_float_texts(), "f", K_FLOAT_CONST, std::strtof);
#endif
}

// A multi-character constant packs its bytes from the left, so 'ab' is 0x61 << 8 | 0x62 = 0x6162.
// '\377' extends its sign to 0xFFFFFFFF unless "-u" is given, in which case it is 255. An unknown
// escape such as '\q' keeps its backslash as a byte of its own.
TEST(Lexer, CharacterConstants) {
    check_constants({
        {"'a'", K_INT_CONST, 'a', ""},
        {"'ab'", K_INT_CONST, 0x6162, ""},
        {"'\\377'", K_INT_CONST, 0xFFFFFFFFu, ""},
        {"'\\377'", K_INT_CONST, 255, "", {"-u"}},
        {"'\\x41'", K_INT_CONST, 0x41, ""},
        {"'\\n'", K_INT_CONST, 10, ""},
        {"'\\a\\b\\f'", K_INT_CONST, 0x07080C, ""},
        {"'\\q'", K_INT_CONST, ('\\' << 8) | 'q', ""},
        {"'\\x'", K_INT_CONST, 0, "invalid hexadecimal character"},
        {"'\\x123456789'", K_INT_CONST, 0x23456789u, "hexadecimal constant too large"},
    });
}

TEST(Lexer, StringsJoinAndDecode) {
    // Adjacent strings join into one. "\x41" and "\101" both decode to 'A', and the embedded "\0"
    // is kept, so the result is compared as a 5-byte string.
    LexRun run = vytest::lex("\"ab\" \"cd\";\n\"e\\x41\\101\\0z\"\n");
    ASSERT_EQ(run.tokens.size(), 3u);
    EXPECT_EQ(run.tokens[0].kind, K_STRING);
    EXPECT_EQ(run.tokens[0].text, "abcd");
    EXPECT_EQ(run.tokens[1].kind, K_SEMI);
    EXPECT_EQ(run.tokens[2].text, std::string("eAA\0z", 5));
    // Strings on consecutive lines are one constant too.
    run = vytest::lex("\"x\"\n\n\"y\"\n");
    ASSERT_EQ(run.tokens.size(), 1u);
    EXPECT_EQ(run.tokens[0].text, "xy");
}

TEST(Lexer, KeywordsNamesAndPunctuators) {
    // "_int" and "intx" are names, not the keyword. ".." is two dots, and "\#" is K_BSHASH. The
    // empty error output shows that '@' is a token and not a bad character.
    LexRun run = vytest::lex("auto while unsigned _int intx int @ ... .. -> <<= >>= ## \\# | || |= sizeof\n");
    std::vector<int> kinds;
    for (const auto& t : run.tokens) kinds.push_back(t.kind);
    EXPECT_EQ(kinds, (std::vector<int>{K_AUTO, K_WHILE, K_UNSIGNED, K_IDENT, K_IDENT, K_INT, K_AT, K_ELLIPSIS, K_DOT,
                                       K_DOT, K_ARROW, K_SHL_ASSIGN, K_SHR_ASSIGN, K_HASHHASH, K_BSHASH, K_PIPE, K_OROR,
                                       K_OR_ASSIGN, K_SIZEOF}));
    EXPECT_EQ(run.tokens[3].text, "_int");
    EXPECT_EQ(run.errors, "");
}

TEST(Lexer, BadCharactersAreSkipped) {
    // Each bad character is reported at its 0-based column and then dropped, leaving only 'a' and
    // 'b'. These diagnostics carry no span.
    LexRun run = vytest::lex("a $ ` \\ b\n");
    ASSERT_EQ(run.tokens.size(), 2u);
    EXPECT_EQ(run.errors,
              "#error ccparse t.c:1(2) bad character $\n#error ccparse t.c:1(4) bad character `\n"
              "#error ccparse t.c:1(6) bad character \\\n");
}

TEST(Lexer, PositionsFollowPhysicalLines) {
    LexRun run = vytest::lex("\tab  cd\\\n  ef\n#define M x + y\n  M\n");
    ASSERT_EQ(run.tokens.size(), 6u);
    // Formats a token's position as "line:column+span".
    auto where = [&](std::size_t i) {
        return std::to_string(run.tokens[i].line) + ":" + std::to_string(run.tokens[i].column) + "+" +
               std::to_string(run.tokens[i].span);
    };
    EXPECT_EQ(where(0), "1:1+2");
    EXPECT_EQ(where(1), "1:5+2");
    EXPECT_EQ(where(2), "2:2+2");  // on the joined line
    EXPECT_EQ(where(3), "4:2+1");  // expansion tokens stand where the macro was named
    EXPECT_EQ(where(5), "4:2+1");
}

TEST(Lexer, AssemblyLinesMerge) {
    // The lines between #asm and #endasm, each with its newline, form a single K_ASM token,
    // without the directive lines. The 'int' between the two blocks keeps them as separate tokens.
    LexRun run = vytest::lex("#asm\n ldaa #1\n staa 0\n#endasm\nint\n#asm\n nop\n#endasm\n");
    ASSERT_EQ(run.tokens.size(), 3u);
    EXPECT_EQ(run.tokens[0].kind, K_ASM);
    EXPECT_EQ(run.tokens[0].text, " ldaa #1\n staa 0\n");
    EXPECT_EQ(run.tokens[1].kind, K_INT);
    EXPECT_EQ(run.tokens[2].text, " nop\n");
}

TEST(Lexer, SlashSlashPasteEndsTheLine) {
    // Pasting '/' and '/' makes "//", which comments out the rest of the expanded line. So "b c"
    // is dropped, and only 'a' and then 'd' remain.
    LexRun run = vytest::lex("#define C / ## /\na C b c\nd\n");
    ASSERT_EQ(run.tokens.size(), 2u);
    EXPECT_EQ(run.tokens[0].text, "a");
    EXPECT_EQ(run.tokens[1].text, "d");
}

// At most three tokens can be given back at once. After a to d are read and three are given back,
// reading once leaves two given back, and two more pushes reach a fourth. The fourth throws
// ToolExit with status 1, reports "token overflow" and leaves no t.ir behind.
TEST(Lexer, FourthGivenBackTokenIsFatal) {
    vytest::TempDir dir;
    dir.write("t.c", "a b c d e\n");
    vytest::Args args({"ccparse", "-o", dir.file("t.ir"), dir.file("t.c")});
    vytest::ToolHarness harness;
    int status = -1;
    // The front end is started on real arguments so that nexttoken and ungettoken work on t.c.
    ASSERT_TRUE(front_end_begin(args.argc(), args.argv(), &status));
    for (int i = 0; i < 4; ++i) nexttoken();
    ungettoken();
    ungettoken();
    ungettoken();
    EXPECT_EQ(nexttoken().name->text, "b");  // given back tokens come again in order
    ungettoken();
    try {
        ungettoken();
        // This line is reached only if the fourth ungettoken returns.
        ADD_FAILURE() << "no end";
    } catch (const vy::ToolExit& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    EXPECT_NE(harness.errors().find("token overflow"), std::string::npos);
    EXPECT_FALSE(dir.exists("t.ir"));
}

}  // namespace
