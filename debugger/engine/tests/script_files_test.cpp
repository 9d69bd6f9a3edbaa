// Script file channels: the commands, the output engine against the host's
// printf, and the input engine.
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/print_format.h"
#include "debugger/engine/scan_format.h"
#include "debugger/engine/script_files.h"
#include "engine_fixture.h"

namespace vy {
namespace {

using ScriptFiles = EngineTest;

// Number of generated cases; both generated tests use it, and the first requires more than a
// quarter of it to be compared.
int scriptcases() { return generatedcases(5000); }

// ---------------------------------------------------------------------------
// The commands

TEST_F(ScriptFiles, OpenWriteCloseAndTheirReports) {
    // Only the "#error" lines of a run are compared, in order, each with its newline. The row
    // "fclose 4294967296; fclose" shows that the wide number is one unknown channel and that ';'
    // starts the next command.
    struct Case {
        const char* lines;
        const char* shown;
    } cases[] = {
        {"fopen /C:1 o.txt\nfwrite /C:1 \"%d %x\\n\", 10, 255\nfclose 1\n", ""},
        {"fopen /C:1 x.txt\nfopen /C:1 x.txt\nfclose /c:1\n", "#error: Channel 1 already used\n"},
        {"fclose 7\n", "#error: Unknown Channel:7\n"},
        {"rewind /C:12\n", "#error: Unknown Channel:12\n"},
        {"fclose /x1\n", "#error: Wrong option /x1\n"},
        {"fopen o.txt\n", "#error:  Missing channel \n"},
        {"fopen /C o.txt\n", "#error: Wrong option C o.txt\n"},
        // a channel number is there and fits 32 bits; the digits of a wider
        // one belong to it, never to a further command
        {"fopen /C: o.txt\n", "#error: Wrong option C: o.txt\n"},
        {"fopen /C:4294967297 o.txt\n", "#error: Wrong option C:4294967297 o.txt\n"},
        {"fclose 99999999999\n", "#error: Unknown Channel:99999999999\n"},
        {"fclose 4294967296; fclose\n", "#error: Unknown Channel:4294967296\n#error:  Missing channel \n"},
        {"fopen /c:5/a q.txt\nfwrite /c:5 \"x\"\nfclose 5\n", ""},
        {"fopen /Q:1 o.txt\n", "#error: Unknown Option Q:1 o.txt\n"},
        {"fopen /c:3 nodir/o.txt\n", "#error: Can't Open:nodir/o.txt\n"},
        {"fopen /c:3 p.txt\nfwrite /c:3 \"%d\", 1, 2\nfwrite /c:3 \"%d %d\", 1\n"
         "fwrite /c:4 \"x\"\nfwrite \"x\"\nfwrite /a /c:3 \"x\"\nfwrite /c:3 x\nfwrite /c:3 \"abc\nfclose 3\n",
         "#error: Too many arguments: 2\n"
         "#error: Format Error (or missing args) at: %d\n"
         "#error:  Unknown Channel: 4\n"
         "#error:  Missing channel \n"
         "#error: Unknown Option a /c:3 \"x\"\n"
         "#error: Missing Format \n"
         "#error: Invalid Format: abc\n"},
        {"remove nosuch.txt\n", "#error: Can't remove file: nosuch.txt\n"},
    };
    // The flag is raised around all the rows and lowered after them, so later tests start with it
    // false.
    CmdFileRunning = true;
    for (const Case& c : cases) {
        // The lines themselves are shown as they run; the reports among them.
        std::string shown = run(c.lines);
        std::string actual;
        // Walks the output one line at a time and keeps each line that starts with "#error",
        // newline included.
        for (std::size_t at = 0; at < shown.size();) {
            std::size_t end = shown.find('\n', at);
            std::string line = shown.substr(at, end - at + 1);
            if (line.rfind("#error", 0) == 0) actual += line;
            at = end + 1;
        }
        EXPECT_EQ(actual, c.shown) << c.lines;
    }
    CmdFileRunning = false;
    // Only the first row opens o.txt; every other row that names it is refused, so the file holds
    // that row's output.
    EXPECT_EQ(lflines(read("o.txt")), "10 ff\n");
}

TEST_F(ScriptFiles, OpeningKeepsOrAppendsAndRewindReadsAgain) {
    // Opening an existing file without /a writes from its start without cutting it, so "XY" over
    // "abcdef" leaves "XYcdef". /a writes at the end instead.
    write("o.txt", "abcdef\n");
    run("fopen /C:1 o.txt\nfwrite /C:1 \"XY\"\nfclose 1\n");
    EXPECT_EQ(lflines(read("o.txt")), "XYcdef\n");
    run("fopen /a/c:2 o.txt\nfwrite /C:2 \"%d\\n\", 42\nfclose /C:2\n");
    EXPECT_EQ(lflines(read("o.txt")), "XYcdef\n42\n");
    // rewind goes back to the start, so "t" lands over the "o" of "one". Once every channel is
    // closed, the channel list is empty again.
    run("fopen /c:3 new.txt\nfwrite /c:3 \"one\"; rewind 3; fwrite /c:3 \"t\"; fclose 3\n");
    EXPECT_EQ(read("new.txt"), "tne");
    run("remove new.txt\n");
    EXPECT_FALSE(exists("new.txt"));
    EXPECT_EQ(channels, nullptr);
}

TEST_F(ScriptFiles, WriteStepsOverEscapesAndPercents) {
    // The text written is "a", a tab, "b", one backslash, "%sg", the 'A' of octal \101 and a
    // newline.
    run("fopen /c:1 e.txt\nfwrite /c:1 \"a\\tb\\\\%%%s%g\\101\\n\"\nfclose 1\n");
    EXPECT_EQ(lflines(read("e.txt")), "a\tb\\%sgA\n");
    // '*' takes the width or precision from the arguments. 5 and 1 give "    1"; -4 and 2 give "2
    // " left-aligned; precision 3 and 7 give "007".
    run("fopen /c:1 f.txt\nfwrite /c:1 \"%*d|%-*d|%.*d\", 5, 1, -4, 2, 3, 7\nfclose 1\n");
    EXPECT_EQ(read("f.txt"), "    1|2   |007");
}

// ---------------------------------------------------------------------------
// The output engine against the host's printf, where the rules agree

struct Generated {
    // A drawn case: the engine's conversion, its value, and the same conversion as a host printf
    // format built from the same fields.
    PrintConversion conversion;
    ScriptValue value;
    std::string hostformat;
};

// Draws from mt19937 with a fixed seed, so each test sees the same sequence of cases on every run.
// make returns false for cases where C's printf has rules of its own, and callers skip those.
class ConversionGenerator {
public:
    explicit ConversionGenerator(uint32_t seed) : random_(seed) {}

    // A conversion and a value on which C's printf follows the same rules.
    bool make(Generated& g) {
        PrintConversion& c = g.conversion;
        c = PrintConversion{};
        c.letter = "diuoxXceEf"[pick(10)];
        c.left = pick(4) == 0;
        // '+' and ' ' only where they mean something (the Windows C library
        // does not ignore them on unsigned conversions as C says).
        bool sign = std::strchr("dieEf", c.letter) != nullptr;
        c.plus = sign && pick(4) == 0;
        c.space = sign && pick(4) == 0;
        c.alternate = pick(4) == 0;
        // '0' is drawn only without '-', since C ignores '0' next to '-'.
        c.zero = !c.left && pick(3) == 0;
        // Width is 0 to 15, or none, half of the time; precision is 0 to 9, or -1 for none.
        c.width = pick(2) ? static_cast<int>(pick(16)) : 0;
        c.precision = pick(2) ? static_cast<int>(pick(10)) : -1;
        bool floating = c.letter == 'e' || c.letter == 'E' || c.letter == 'f';
        g.value = ScriptValue{};
        if (floating && pick(2)) {
            g.value.real = true;
            if (pick(2)) {
                // n / 2^m: ties of the rounding among them.
                g.value.floating = static_cast<double>(static_cast<int32_t>(random_() % 2000001) - 1000000) / (1 << pick(4));
            } else {
                std::uniform_real_distribution<double> any(-1e6, 1e6);
                // Uniform in ±1e6, scaled down by 10^0 to 10^7.
                g.value.floating = any(random_) / std::pow(10.0, pick(8));
            }
            if (pick(20) == 0) g.value.floating = -0.0;
        } else {
            // Integers are small (-10 to 9), any 32-bit value, or 0 to 99999, one way in three
            // each.
            switch (pick(3)) {
            case 0: g.value.integer = static_cast<int32_t>(pick(20)) - 10; break;
            case 1: g.value.integer = static_cast<int32_t>(random_()); break;
            default: g.value.integer = static_cast<int32_t>(pick(100000)); break;
            }
        }
        // Where C's printf has rules of its own.
        int32_t v = g.value.integer;
        if (!floating) {
            if (c.precision >= 0 && c.zero) return false;                  // C ignores '0' then
            if (c.precision == 0 && v == 0) return false;                  // C prints no digit
            if (c.alternate && v == 0 && c.letter != 'd') return false;    // C prints "0"
            if (c.alternate && c.letter == 'o' && c.precision > 0) return false;
            // %c only for printable ASCII 32 to 126, and never with '0'.
            if (c.letter == 'c' && (c.zero || (v & 0xFF) < 32 || (v & 0xFF) > 126)) return false;
        } else {
            if (c.alternate) return false;                                  // C keeps the point
            double x = g.value.real ? g.value.floating : v;
            if (!within17(x, c)) return false;
        }
        // Rebuilds the flags in C's order, so host() formats the same conversion.
        std::string f = "%";
        if (c.left) f += '-';
        if (c.plus) f += '+';
        if (c.space) f += ' ';
        if (c.alternate) f += '#';
        if (c.zero) f += '0';
        if (c.width) f += std::to_string(c.width);
        if (c.precision >= 0) f += "." + std::to_string(c.precision);
        f += c.letter;
        g.hostformat = f;
        return true;
    }

private:
    // Picks uniformly enough from 0 to n-1; n must not be 0.
    uint32_t pick(uint32_t n) { return random_() % n; }

    // At most 17 significant digits printed: the formatter keeps no more.
    static bool within17(double x, const PrintConversion& c) {
        // With the default precision of 6, %e prints 1 + p significant digits. %f prints the
        // integer digits plus p. For example, 123456.7 with %.12f has floor(log10) + 1 = 6 integer
        // digits, and 6 + 12 = 18 is over the limit, so the case is dropped; |x| < 1 counts 0
        // integer digits.
        int p = c.precision < 0 ? 6 : c.precision;
        if (c.letter != 'f') return p + 1 <= 17;
        int integer = std::fabs(x) < 1 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
        return integer + p <= 17;
    }

    std::mt19937 random_;
};

// %e, %E and %f get a double, an integer value converted to one; the other letters get the int32
// itself. Widths and precisions drawn stay far below the 512-byte buffer.
std::string host(const Generated& g) {
    char buffer[512];
    const PrintConversion& c = g.conversion;
    if (c.letter == 'e' || c.letter == 'E' || c.letter == 'f')
        std::snprintf(buffer, sizeof buffer, g.hostformat.c_str(),
                      g.value.real ? g.value.floating : static_cast<double>(g.value.integer));
    else
        std::snprintf(buffer, sizeof buffer, g.hostformat.c_str(), g.value.integer);
    return buffer;
}

TEST_F(ScriptFiles, ConversionsAgreeWithTheHostPrintf) {
    ConversionGenerator generate(1109);
    int compared = 0;
    for (int i = 0, n = scriptcases(); i < n; ++i) {
        Generated g;
        if (!generate.make(g)) continue;
        ++compared;
        SCOPED_TRACE(g.hostformat + " of " +
                     (g.value.real ? std::to_string(g.value.floating) : std::to_string(g.value.integer)));
        // The engine's formatting of the same conversion and value must match the host's text
        // exactly.
        EXPECT_EQ(formatvalue(g.conversion, g.value), host(g));
    }
    // At least a quarter of the draws must survive the filters, so the comparison cannot pass by
    // skipping nearly everything.
    EXPECT_GT(compared, scriptcases() / 4);
}

TEST_F(ScriptFiles, WrittenFormatsAgreeWithTheHostPrintf) {
    // Whole formats through fwrite, their arguments through the evaluator.
    ConversionGenerator generate(2109);
    std::string lines = "fopen /c:1 host.txt\n", expected;
    for (int i = 0, n = scriptcases() / 10; i < n; ++i) {
        Generated g;
        if (!generate.make(g)) continue;
        // Only values written as a plain literal on the command line are kept; INT32_MIN and reals
        // with the sign bit set, -0.0 among them, are left out.
        if (g.value.integer == INT32_MIN || (g.value.real && std::signbit(g.value.floating))) continue;
        char argument[64];
        // %.17g carries every digit of the double into the command text.
        if (g.value.real) std::snprintf(argument, sizeof argument, "%.17g", g.value.floating);
        else std::snprintf(argument, sizeof argument, "%d", g.value.integer);
        // One fwrite per case. The angle brackets make padding at either end show in the
        // comparison.
        lines += "fwrite /c:1 \"<" + g.hostformat + ">\\n\", " + argument + "\n";
        expected += "<" + host(g) + ">\n";
    }
    lines += "fclose 1\n";
    CmdFileRunning = true;
    std::string shown = run(lines);
    CmdFileRunning = false;
    EXPECT_EQ(shown.find("#error"), std::string::npos) << shown;
    EXPECT_EQ(lflines(read("host.txt")), expected);
}

TEST_F(ScriptFiles, ConversionsOfTheDesign) {
    // Builds a real-valued conversion with only the letter, width and precision set; every flag
    // stays at its default.
    auto f = [](const char* letter, double x, int width, int precision) {
        PrintConversion c;
        c.letter = *letter;
        c.width = width;
        c.precision = precision;
        ScriptValue v;
        v.real = true;
        v.floating = x;
        return formatvalue(c, v);
    };
    EXPECT_EQ(f("f", 2.5, 5, 2), " 2.50");
    EXPECT_EQ(f("f", 2.5, 0, -1), "2.500000");
    EXPECT_EQ(f("e", 1234.5, 0, 2), "1.23e+03");
    EXPECT_EQ(f("E", 0.5, 0, 0), "5E-01");
    // %.40f of 1.0 is "1." and 21 digits; %.40e is "1.", 17 digits and "e+00".
    EXPECT_EQ(f("f", 1.0, 0, 40).size(), 1u + 1 + 21);    // at most 21 digits
    EXPECT_EQ(f("e", 1.0, 0, 40).size(), 1u + 1 + 17 + 4);
    PrintConversion p;
    p.letter = 'p';
    ScriptValue v;
    v.integer = 255;
    // 'p' prints the value in decimal; with '#' it prints lowercase hexadecimal after "0x".
    EXPECT_EQ(formatvalue(p, v), "255");
    p.alternate = true;
    EXPECT_EQ(formatvalue(p, v), "0xff");
    PrintConversion d;
    d.zero = true;
    d.width = 6;
    d.precision = 3;
    v.integer = -5;
    EXPECT_EQ(formatvalue(d, v), "-00005");   // zero padding after the sign, whatever the precision
}

// ---------------------------------------------------------------------------
// The input engine

using Stores = std::vector<std::pair<std::string, std::string>>;

// What scanformat returned, each store as an argument text with its value text in order, and what
// is left of the format and of the argument list.
struct Scan {
    int result;
    Stores stores;
    std::string formatleft, argumentsleft;
};

Scan scan(const std::string& input, const std::string& format, const std::string& arguments) {
    std::FILE* f = std::fopen("in.txt", "wb");
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
    f = std::fopen("in.txt", "rb");
    Scan s;
    const char* fp = format.c_str();
    const char* ap = arguments.c_str();
    s.result = scanformat(
        f, fp, ap,
        [](void* context, const std::string& argument, const std::string& value) {
            static_cast<Stores*>(context)->emplace_back(argument, value);
        },
        &s.stores);
    std::fclose(f);
    s.formatleft = fp;
    s.argumentsleft = ap;
    return s;
}

TEST_F(ScriptFiles, ReadingValues) {
    // Traced rows: negative values are stored after an '=' ("=-17"), and %hd stores hexadecimal
    // padded to "0xff   ". %u takes nine digits at most, so "99999999999" gives 999999999, then
    // 99. %c, %s and sets store one character code per argument; %s also stores the code that
    // ended the word (32), and a set stores a 0. %n stores the 5 characters taken. An incomplete
    // exponent gives -1 at the end of input and 0 before more input. The result counts stores, %n
    // included.
    struct Case {
        const char* name;
        const char* input;
        const char* format;
        const char* arguments;
        int result;
        Stores stores;
        const char* formatleft;
    } cases[] = {
        {"a decimal number", "42", "%d", ".v", 1, {{".v", "42"}}, ""},
        {"negative, with the '=' that keeps it apart", "  -17x", "%d", "i", 1, {{"i", "=-17"}}, ""},
        {"a blank needs white space", "1 2", "%d %d", "a, b", 2, {{"a", "1"}, {"b", "2"}}, ""},
        {"no white space for the blank", "1,2", "%d %d", "a, b", 1, {{"a", "1"}}, " %d"},
        {"literal characters", "x=5;", "x=%d;", "v", 1, {{"v", "5"}}, ""},
        {"a mismatch ends it", "y=5", "x=%d", "v", 0, {}, "x=%d"},
        {"bases", "0x1f 017 12 ff 777", "%i %i %u %x %o", "a,b,c,d,e", 5,
         {{"a", "31"}, {"b", "15"}, {"c", "12"}, {"d", "255"}, {"e", "511"}}, ""},
        {"a width", "12345", "%2d%d", "a, b", 2, {{"a", "12"}, {"b", "345"}}, ""},
        {"stored as hexadecimal", "255", "%hd", "r", 1, {{"r", "0xff   "}}, ""},
        {"32 bits at most", "99999999999", "%u%u", "a, b", 2, {{"a", "999999999"}, {"b", "99"}}, ""},
        {"a pointer", "0x8000", "%p", "p", 1, {{"p", "32768"}}, ""},
        {"three characters", "abc", "%3c", "s[0], s[1], s[2]", 3, {{"s[0]", "97"}, {"s[1]", "98"}, {"s[2]", "99"}}, ""},
        {"a word and what ended it", " hi there", "%s", "a,b,c", 3, {{"a", "104"}, {"b", "105"}, {"c", "32"}}, ""},
        {"a set and its end mark", "aab!", "%[ab]", "a,b,c,d,e", 4,
         {{"a", "97"}, {"b", "97"}, {"c", "98"}, {"d", "0"}}, ""},
        {"a set not wanted", "xy1", "%[^0123456789]", "a,b,c", 3, {{"a", "120"}, {"b", "121"}, {"c", "0"}}, ""},
        {"floating numbers as read", "1.5e3 -2. .5", "%f %e %g", "a,b,c", 3,
         {{"a", "1.5e3"}, {"b", "=-2."}, {"c", ".5"}}, ""},
        {"an incomplete exponent", "1e+", "%f", "a", -1, {}, "%f"},
        {"an incomplete exponent before more", "1e+ 2", "%f", "a", 0, {}, "%f"},
        {"characters taken", "ab 12", "%*s %d%n", "x, n", 2, {{"x", "12"}, {"n", "5"}}, ""},
        {"percent", "%7", "%%%d", "v", 1, {{"v", "7"}}, ""},
        {"nothing read", "", "%d", "v", -1, {}, "%d"},
        {"no digits", "abc", "%d", "v", 0, {}, "%d"},
        {"missing argument", "1 2", "%d %d", "a", 1, {{"a", "1"}}, "%d"},
        {"an unknown conversion", "1", "%q", "a", 0, {}, "%q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scan s = scan(c.input, c.format, c.arguments);
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.stores, c.stores);
        EXPECT_EQ(s.formatleft, c.formatleft);
    }
}

TEST_F(ScriptFiles, ReadingLeavesTheArgumentsNotUsed) {
    // %d uses "a" and its comma, leaving " b; x 1".
    Scan s = scan("7", "%d", "a, b; x 1");
    EXPECT_EQ(s.argumentsleft, " b; x 1");
    CmdFileRunning = true;
    write("n.txt", "7\n");
    // A format wanting more than the one argument reports "Format Error", and an empty format
    // given two arguments reports them as "Too many arguments".
    std::string shown = run("fopen /c:1 n.txt\nfread /c:1 \"%d %d\", .a\nfread /c:1 \"\", .a, .b\nfclose 1\n");
    CmdFileRunning = false;
    EXPECT_NE(shown.find("#error: Format Error (or missing args) at: %d\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("#error: Too many arguments: .a, .b\n"), std::string::npos) << shown;
}

}  // namespace
}  // namespace vy
