// The output engine: compact notation to assembly text, numbers and label
// names, debug strings, sections and the final reference lines.
#include <gtest/gtest.h>

#include "ccgen/tests/gen_harness.h"

namespace {

using ccgen::emit_asm;
using ccgen::Gen;
using vytest::engine_text;

// One table row: the instance name, notation passed to emit_asm with no arguments, and the exact
// text engine_text must capture.
struct NotationCase {
    const char* name;
    const char* notation;
    const char* output;
};

// Each row checks one notation rule on its own. An expected output with no trailing newline means
// the text held no semicolon, so no line end was written.
const NotationCase notation_cases[] = {
    {"instructions_split_at_semicolons", " ldd #1; std 2,x;", "\tldd\t#1\n\tstd\t2,x\n"},
    {"comment_keeps_its_blanks", "/ a b;", "; a b\n"},
    {"instruction_with_comment", " tsx / frame;", "\ttsx\t; frame\n"},
    {"control_code_stem", "\x0b" "ab #1;", "\tldab\t#1\n"},
    {"every_stem", "\x08y;\x0a;\x0c" "d;\x0d" "b;\x0e" "a;\x1f" "b;", "\txgdy\n\tsex\n\tpshd\n\tclrb\n\tcmpa\n\tcomb\n"},
    {"call_code", "\x07" "c~lmul;", "\tjsr\tc_lmul\n"},
    {"c_name_drops_function_marks", "<@main <&f <^g <x <_asm", "_main\t_f\t_g\t_x\t__asm"},
    {"generated_label", ">41:;", "L41:\n"},
    {"location_counter_and_tilde", "$+2 { ~", "*+2\t~\t_"},
    {"percent_forms", "%% %x %;", "%\t%x\t%\n"},
    {"back_quote_ends_the_text", "ab`cd", "ab"},
    {"raw_mode_keeps_everything", "\x06" "a b;<c>$\x06;", "a b;<c>$\n"},
    {"no_bytes_for_code_01", "a\x01" "b", "ab"},
    {"high_bytes_as_they_stand", "\xe9\xff", "\xe9\xff"},
};

class Notation : public ::testing::TestWithParam<NotationCase> {};

// The row's notation runs through a fresh generator, and the whole captured output is compared, so
// a single extra or missing byte fails the case.
TEST_P(Notation, IsWrittenAsAssemblyText) {
    const NotationCase& c = GetParam();
    EXPECT_EQ(engine_text([&](Gen& g) { emit_asm(g, c.notation); }), c.output);
}

// The name generator makes each instance's name the row's name field, so the names must be unique
// and valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Engine, Notation, ::testing::ValuesIn(notation_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both calls share one generator. The result is 1 when the text was read to its end and 0 when a
// back quote stopped it, here after "a" was written.
TEST(Engine, ReturnsOneAtTheEndAndZeroAtABackQuote) {
    int end = -1, quote = -1;
    engine_text([&](Gen& g) {
        end = emit_asm(g, "ab");
        quote = emit_asm(g, "a`b");
    });
    EXPECT_EQ(end, 1);
    EXPECT_EQ(quote, 0);
}

// %u prints the value as 16-bit unsigned, so -1 gives 65535, and %o prints octal, so 8 gives 10.
// %n writes L and then the octal digits least significant first: 83 is octal 123 and gives L321,
// 64 gives L001, and 0 gives a bare L. label_text uses the same digits after the '>' label mark.
TEST(Engine, NumbersAndLabels) {
    EXPECT_EQ(engine_text([](Gen& g) { emit_asm(g, "%i,%i,%u,%o,%l;", -5, 32767, -1, 8, 305419896); }),
              "-5,32767,65535,10,305419896\n");
    EXPECT_EQ(engine_text([](Gen& g) { emit_asm(g, "%n %n %n %n %n;", 0, 8, 9, 64, 83); }),
              "L\tL01\tL11\tL001\tL321\n");
    EXPECT_EQ(ccgen::label_text(8), ">01");
    EXPECT_EQ(ccgen::label_text(0), ">");
}

// A %p argument is notation in its own right, so "<@main" becomes _main inside the xdef line.
TEST(Engine, TextArgumentsGoThroughTheEngine) {
    EXPECT_EQ(engine_text([](Gen& g) { emit_asm(g, " xdef %p;", "<@main"); }), "\txdef\t_main\n");
    // a missing argument writes nothing
    EXPECT_EQ(engine_text([](Gen& g) { emit_asm(g, "a%pb%ic;"); }), "ab0c\n");
}

// %E, %S, %G and %F each open a quoted debug directive. The closing quote is written only when a
// semicolon ends the line, so a later emit_asm call can finish it, as the %F case shows. %S puts a
// tilde before its name, and %~ writes a literal tilde.
TEST(Engine, DebugStringsCloseAtTheLineEnd) {
    EXPECT_EQ(engine_text([](Gen& g) { emit_asm(g, "%E%p%~%p:-%u.%u;", "\x06t.c\x06", "main", 2, 6); }),
              "\t.dentry\t\"t.c~main:-2.6\"\n");
    EXPECT_EQ(engine_text([](Gen& g) { emit_asm(g, "%S;", "name"); }), "\t.dstring\t\"~name\"\n");
    // raw text keeps blanks and semicolons; the quote comes at the line end
    EXPECT_EQ(engine_text([](Gen& g) { emit_asm(g, "%G\x06" "a b;c\x06;"); }), "\t.dfile\t\"a b;c\"\n");
    EXPECT_EQ(engine_text([](Gen& g) {
                  emit_asm(g, "%F");
                  emit_asm(g, "t.c:3-3;");
              }),
              "\t.dendfn\t\"t.c:3-3\"\n");
}

// A trailing % is held across calls. The next call's first byte 'i' completes %i, and that second
// call's argument 7 fills it.
TEST(Engine, APercentAtTheEndTakesTheNextTextsFirstByte) {
    EXPECT_EQ(engine_text([](Gen& g) {
                  emit_asm(g, "a%");
                  emit_asm(g, "ib;", 7);
              }),
              "a7b\n");
}

// The \x05 mark after a branch makes the engine write three things: the branch to a fresh label,
// an unconditional jmp to the %n target, and then the fresh label itself.
TEST(Engine, SkipOverALongJump) {
    std::string text = engine_text([](Gen& g) {
        g.label_counter = 1;  // the next label is 3
        emit_asm(g, " bge\x05 %n;", 5);
    });
    EXPECT_EQ(text, "\tbge\tL3\n\tjmp\tL5\nL3:\n");
}

// With kept_separator set, blanks and semicolons are copied as text instead of becoming tabs and
// newlines. A back quote still stops the text.
TEST(Engine, KeptSeparatorMode) {
    EXPECT_EQ(engine_text([](Gen& g) {
                  g.out.kept_separator = true;
                  emit_asm(g, "a b;c`");
              }),
              "a b;c");
}

// Two 127-byte lines, each with its newline, make 256 bytes. Each line fills one block exactly, so
// the buffer is empty before the final flush.
TEST(Engine, OutputOfExactlyTwoBlocks) {
    std::string line(127, 'x');
    std::string text = engine_text([&](Gen& g) {
        emit_asm(g, (line + ";" + line + ";").c_str());
        EXPECT_EQ(g.out.fill, 0);  // both blocks are out; the flush has nothing left
    });
    EXPECT_EQ(text.size(), 256u);
}

// ------------------------------------------------------------ sections

TEST(Sections, FirstSelectionsSwitchOrDeclare) {
    // Selecting the current section writes nothing. Data, bss and debug switch by name. Const and
    // eeprom are declared with "section" on first use and switched to later. Bsct is written as a
    // bare directive.
    std::string text = engine_text([](Gen& g) {
        ccgen::select_section(g, ccgen::OC_TEXT);  // text is current at the start
        ccgen::select_section(g, ccgen::OC_DATA);
        ccgen::select_section(g, ccgen::OC_CONST);
        ccgen::select_section(g, ccgen::OC_CONST);
        ccgen::select_section(g, ccgen::OC_BSS);
        ccgen::select_section(g, ccgen::OC_BSCT);
        ccgen::select_section(g, ccgen::OC_EEPROM);
        ccgen::select_section(g, ccgen::OC_DEBUG);
        ccgen::select_section(g, ccgen::OC_CONST);
    });
    EXPECT_EQ(text,
              "\tswitch\t.data\n"
              ".const:\tsection\n"
              "\tswitch\t.bss\n"
              "\tbsct\n"
              ".eeprom:\tsection\n"
              "\tswitch\t.debug\n"
              "\tswitch\t.const\n");
}

// With const_in_code, constants go to the current text section, so nothing is written. Under
// no_bss, the bss and data selections together produce one switch to .data.
TEST(Sections, ConstantsInCodeAndNoBss) {
    ccgen::Options o;
    o.const_in_code = true;
    o.no_bss = true;
    std::string text = engine_text(
        [](Gen& g) {
            ccgen::select_section(g, ccgen::OC_CONST);  // text is current: nothing
            ccgen::select_section(g, ccgen::OC_BSS);
            ccgen::select_section(g, ccgen::OC_DATA);
        },
        o);
    EXPECT_EQ(text, "\tswitch\t.data\n");
}

// A name given with 0x4000 serves data selections, and one given with 0 serves bss, where its
// first declaration adds .bss. The overlong name comes out cut to 13 characters, and an empty name
// restores .data. The calls leave g.errors set.
TEST(Sections, NamedSectionsAndTheirErrors) {
    std::string text = engine_text([](Gen& g) {
        ccgen::set_class_section(g, 0x4000, 0, "mydata");
        ccgen::select_section(g, ccgen::OC_DATA);
        ccgen::set_class_section(g, 0, 0, "myvars");
        ccgen::select_section(g, ccgen::OC_BSS);
        ccgen::set_class_section(g, 0x0800, ccgen::SP_FUNC, "mydata");  // was data
        ccgen::set_class_section(g, 0, 0, "averyveryverylongname");
        ccgen::set_class_section(g, 0x4000, 0, "");  // back to .data
        ccgen::select_section(g, ccgen::OC_DATA);
        ccgen::select_section(g, ccgen::OC_BSS);
        EXPECT_TRUE(g.errors);
    });
    EXPECT_EQ(text,
              ".mydata:\tsection\n"
              ".myvars:\tsection\t.bss\n"
              "\tswitch\t.data\n"
              ".averyveryvery:\tsection\t.bss\n");
}

// call_runtime writes the jsr at once and records the routine. note_runtime_ref keeps only the
// name before the semicolon. write_file_end lists runtime names, then external names, each once
// and newest first, and closes with end.
TEST(References, RuntimeRoutinesAndExternalNamesOnceEachNewestFirst) {
    std::string text = engine_text([](Gen& g) {
        ccgen::call_runtime(g, "lmul");
        ccgen::note_runtime_ref(g, "ldiv;more");
        ccgen::note_runtime_ref(g, "lmul");
        ccgen::note_extern_ref(g, "<a");
        ccgen::note_extern_ref(g, "<b");
        ccgen::note_extern_ref(g, "<a");
        ccgen::write_file_end(g);
    });
    EXPECT_EQ(text, "\tjsr\tc_lmul\n\txref\tc_ldiv\n\txref\tc_lmul\n\txref\t_b\n\txref\t_a\n\tend\n");
}

// Under static_model 1, external references are written with xref.b. write_extern_refs writes only
// that list, with no end line.
TEST(References, ZeroPageExternalNamesUnderStaticModelOne) {
    ccgen::Options o;
    o.static_model = 1;
    EXPECT_EQ(engine_text(
                  [](Gen& g) {
                      ccgen::note_extern_ref(g, "<f.L");
                      ccgen::write_extern_refs(g);
                  },
                  o),
              "\txref.b\t_f.L\n");
}

}  // namespace
