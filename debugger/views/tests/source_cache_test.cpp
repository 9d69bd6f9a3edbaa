// Source files as the source windows draw them: the kinds by name, the
// colour pairs put into C and assembler text, and the one-line text of
// traces and listings.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "debugger/views/source_cache.h"
#include "debugger/views/source_files.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/services.h"
#include "support/tests/line_end_variants.h"
#include "view_program.h"

namespace vy {
namespace {

// One colour marker as buildcache writes it: byte 0x01 followed by the pair number. pair(1) ends a
// coloured run.
std::string pair(int n) { return std::string{'\x01', static_cast<char>(n)}; }

TEST(SourceCache, KindsByName) {
    struct Case {
        const char* name;
        uint16_t kind;
    };
    // Extensions match in any case: .c and .h are C, while .s and .asm are assembler. A name that
    // is only an extension is other, and so is a ".c" followed by more text after a backslash.
    for (const Case& c : {Case{"main.c", SRC_C}, Case{"io.H", SRC_C}, Case{"x.C", SRC_C}, Case{"crt0.s", SRC_ASM},
                          Case{"start.asm", SRC_ASM}, Case{"START.ASM", SRC_ASM}, Case{"a", SRC_OTHER},
                          Case{"notes.txt", SRC_OTHER}, Case{".c", SRC_OTHER}, Case{"b.S", SRC_ASM},
                          Case{".asm", SRC_OTHER}, Case{"dir.c\\x", SRC_OTHER}})
        EXPECT_EQ(srctype(c.name), c.kind) << c.name;
}

TEST(SourceCache, CLinesGetTheirColours) {
    struct Case {
        const char* what;
        std::string text, cached;
    };
    // Each coloured run opens with its pair and closes with pair(1). A block comment re-opens its
    // pair after every line feed and, if never closed, is closed at the end of the text. A library
    // name is coloured only when a parenthesis follows. Nothing inside strings or character
    // constants is coloured, and a string that is never closed ends at its line feed. Keywords and
    // directives must match whole words.
    for (const Case& c : {
             Case{"keyword", "int i;", pair(5) + "int" + pair(1) + " i;"},
             Case{"line comment with its line feed", "x = y; // note\nz;",
                  "x = y; " + pair(7) + "// note\n" + pair(1) + "z;"},
             Case{"block comment re-opened after each line feed", "a /* one\ntwo */ b",
                  "a " + pair(7) + "/* one\n" + pair(7) + "two */" + pair(1) + " b"},
             Case{"comment never closed runs to the end", "/* open\n", pair(7) + "/* open\n" + pair(1)},
             Case{"library function before a parenthesis", "memcpy (d, s, 2);",
                  pair(6) + "memcpy" + pair(1) + " (d, s, 2);"},
             Case{"library name not called is plain", "int memcpy;", pair(5) + "int" + pair(1) + " memcpy;"},
             Case{"no keyword inside a string", "s = \"int // x\"; int",
                  "s = \"int // x\"; " + pair(5) + "int" + pair(1)},
             Case{"escaped quote stays in the string", "\"a\\\"int\" int",
                  "\"a\\\"int\" " + pair(5) + "int" + pair(1)},
             Case{"escaped backslash ends the string", "\"a\\\\\" int", "\"a\\\\\" " + pair(5) + "int" + pair(1)},
             Case{"quote as a character constant", "c = '\"'; int", "c = '\"'; " + pair(5) + "int" + pair(1)},
             Case{"an unclosed string ends with its line", "\"open\nint", "\"open\n" + pair(5) + "int" + pair(1)},
             Case{"directive", "#include <a.h>", pair(14) + "#include" + pair(1) + " <a.h>"},
             Case{"unknown directive plain", "#inclde x", "#inclde x"},
             Case{"keyword inside a longer name is plain", "integer intx", "integer intx"},
         })
        EXPECT_EQ(buildcache(c.text, SRC_C), c.cached) << c.what;
}

TEST(SourceCache, MacrosAndTypedefsOfTheFile) {
    // The first callback is taken as the macro test (SIZE, pair 16) and the second as the typedef
    // test (word, pair 17). Without hints, both names stay plain.
    CacheHints hints{[](std::string_view w) { return w == "SIZE"; }, [](std::string_view w) { return w == "word"; }};
    EXPECT_EQ(buildcache("word a[SIZE];", SRC_C, hints),
              pair(17) + "word" + pair(1) + " a[" + pair(16) + "SIZE" + pair(1) + "];");
    EXPECT_EQ(buildcache("word a[SIZE];", SRC_C), "word a[SIZE];");
}

class SourceHints : public ViewProgramTest {};

TEST_F(SourceHints, TheMacrosOfTheFileAndTheTypedefsOfTheProgram) {
    namespace pb = progbuild;
    pb::Program p = viewprogram();
    // Only main.c defines SIZE, and definevalue matches exact names per file. The globals word and
    // count_t share one type argument and are coloured as typedefs in any file of the program;
    // total has another type argument and stays plain.
    p.files[0].defines = {{"SIZE", "16"}};
    p.files[0].globals = {pb::var("word", 17, 0, 24)};
    p.files[1].globals = {pb::var("count_t", 17, 0, 24), pb::var("total", 6, 0x40, 24)};
    ASSERT_TRUE(load(p)) << console.errors;
    EXPECT_STREQ(definevalue(findfile("main.c"), "SIZE"), "16");
    EXPECT_EQ(definevalue(findfile("util.c"), "SIZE"), nullptr);
    EXPECT_EQ(definevalue(findfile("main.c"), "SIZ"), nullptr);
    EXPECT_EQ(buildcache("word n[SIZE]; count_t c;", SRC_C, cachehints("main.c")),
              pair(17) + "word" + pair(1) + " n[" + pair(16) + "SIZE" + pair(1) + "]; " + pair(17) + "count_t" + pair(1) +
                  " c;");
    // Another file's macro is plain; a variable is no typedef; a file the
    // program does not hold colours neither.
    EXPECT_EQ(buildcache("SIZE total word", SRC_C, cachehints("util.c")), "SIZE total " + pair(17) + "word" + pair(1));
    EXPECT_EQ(buildcache("SIZE word", SRC_C, cachehints("other.c")), "SIZE word");
}

TEST(SourceCache, AssemblerLinesGetTheirColours) {
    struct Case {
        const char* what;
        std::string text, cached;
    };
    for (const Case& c : {
             // A label stays plain, mnemonics take pair 11 and directives pair 5 whatever their
             // case. A ';' comment runs through its line feed, and pair(1) closes it before the
             // next line's text. A comment with no line feed is closed at the end of the text.
             Case{"label plain, mnemonic, comment", "loop: ldaa #1 ; count\n",
                  "loop: " + pair(11) + "ldaa" + pair(1) + " #1 " + pair(7) + "; count\n" + pair(1)},
             Case{"a lone semicolon colours nothing of the next line", ";\nnop\n",
                  pair(7) + ";\n" + pair(1) + pair(11) + "nop" + pair(1) + "\n"},
             Case{"directive in any case", " ORG $100", " " + pair(5) + "ORG" + pair(1) + " $100"},
             Case{"operand separated by commas", " ldx 0,x", " " + pair(11) + "ldx" + pair(1) + " 0,x"},
             Case{"comment without a line feed", "rts;x", pair(11) + "rts" + pair(1) + pair(7) + ";x" + pair(1)},
         })
        EXPECT_EQ(buildcache(c.text, SRC_ASM), c.cached) << c.what;
}

// Other text comes back byte for byte, including the NUL and high bytes. For C and assembler,
// dropping each 0x01 together with the byte after it gives back the input. The input holds no 0x01
// of its own, so this stripping cannot be confused.
TEST(SourceCache, OtherTextAndEveryByteKept) {
    std::string bytes = "int\x02\x7f\xff;\r\n// x";
    bytes += '\0';
    bytes += "tail";
    EXPECT_EQ(buildcache(bytes, SRC_OTHER), bytes);
    // Coloured text less its pairs is the file again.
    for (uint16_t kind : {SRC_C, SRC_ASM}) {
        std::string cached = buildcache(bytes, kind), plain;
        for (std::size_t i = 0; i < cached.size(); ++i)
            if (cached[i] == '\x01') ++i;
            else plain += cached[i];
        EXPECT_EQ(plain, bytes) << kind;
    }
}

TEST(SourceCache, LongLinesAndControlBytes) {
    std::string text;
    // Three 100000-character lines with a control byte at every seventh character, followed by an
    // unclosed quote. For every kind, the output must be no shorter than the input.
    for (int line = 0; line < 3; ++line) {
        for (int i = 0; i < 100000; ++i) text += static_cast<char>(i % 7 == 0 ? i % 32 : 'a' + i % 26);
        text += '\n';
    }
    text += "\"";   // an open string at the very end
    for (uint16_t kind : {SRC_C, SRC_ASM, SRC_OTHER}) EXPECT_GE(buildcache(text, kind).size(), text.size());
}

TEST(SourceCache, OneLineAsTracesPrintIt) {
    const std::string m = "int x;\r\nvoid f(void)\n\tx=1;\nab\tc\n";
    struct Case {
        uint32_t line;
        bool withname;
        std::string text;
    };
    for (const Case& c : {
             Case{3, true, "m.c:3 | " + std::string(7, ' ') + "x=1;"},
             Case{3, false, std::string(7, ' ') + "x=1;"},
             Case{1, true, "m.c:1 | int x;"},
             Case{4, false, "ab" + std::string(5, ' ') + "c"},
             Case{5, true, "m.c:5 | "},
             Case{99, true, "m.c:99 | "},
             Case{99, false, "m.c:99"},
             Case{0, true, "m.c:0 | "},
         })
        EXPECT_EQ(srclinetext(m, "m.c", c.line, c.withname), c.text) << c.line;
    // A tab in column 7 adds nothing; a last line without its line feed.
    EXPECT_EQ(srclinetext("abcdefg\th", "t.c", 1, false), "abcdefgh");
    EXPECT_EQ(srclinetext("a\nlast", "t.c", 2, false), "last");
}

TEST(SourceCache, TheLineReaderHoldsItsFile) {
    const std::string dir = testing::TempDir() + "srcline_test";
    std::filesystem::create_directories(dir);
    const std::string name = dir + "/m.c";
    // The file is written in binary mode so its bytes are exactly as given.
    std::ofstream(name, std::ios::binary) << "int x;\n\tx=1;\n";
    EXPECT_EQ(std::string(srcline(name.c_str(), 2, true)), name + ":2 | " + std::string(7, ' ') + "x=1;");
    // Held: the file may go, its lines stay until another name is asked for.
    std::filesystem::remove(name);
    // After the file is removed, its held lines still answer for the same name, and a line past
    // the end gives only the prefix. Once srclineforget drops them, the file is read again and,
    // being gone, yields no text.
    EXPECT_EQ(std::string(srcline(name.c_str(), 1, false)), "int x;");
    EXPECT_EQ(std::string(srcline(name.c_str(), 3, true)), name + ":3 | ");
    srclineforget();
    EXPECT_EQ(std::string(srcline(name.c_str(), 1, true)), name + ":1 | ");
}

// However an editor ended the lines, and with a byte-order mark, a source
// shows the lines the compiler numbered: those of its LF text.
TEST(SourceCache, AnyLineEndsShowTheLfLines) {
    const std::string dir = testing::TempDir() + "srcline_ends_test";
    std::filesystem::create_directories(dir);
    const std::string lf = "int x;\n\nvoid f(void)\n{\n\tx = 1;\n}\n";
    for (const auto& v : vytest::line_end_variants(lf)) {
        const std::string name = dir + "/m.c";
        std::ofstream(name, std::ios::binary) << v.text;
        srclineforget();
        for (uint32_t line = 1; line <= 7; ++line)
            EXPECT_EQ(std::string(srcline(name.c_str(), line, false)), srclinetext(lf, name, line, false))
                << v.name << ", line " << line;
        // The text the windows draw: LF lines.
        std::string text;
        ASSERT_EQ(readsource(name.c_str(), text), SourceRead::ok) << v.name;
        // readsource ends its LF text with a line feed only when the variant itself ended with \n
        // or \r; otherwise the final line feed is dropped.
        const bool ended = v.text.back() == '\n' || v.text.back() == '\r';
        EXPECT_EQ(text, ended ? lf : lf.substr(0, lf.size() - 1)) << v.name;
    }
    srclineforget();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vy
